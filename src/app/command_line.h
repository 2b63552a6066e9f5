#pragma once
// velk's command line: an optional flight plan to open and, for developers,
// "--screenshot FILE". An argument is a path as the bytes the program was
// given, whatever they are: a folder whose name is not UTF-8 is named
// byte for byte. Standard library only.
#include <filesystem>

namespace velk {

struct CommandLine {
  // Made absolute against the working folder: the plan is kept by its full
  // path (the recent list and the status line show it), whatever folder the
  // program was started from. Empty when none is named.
  std::filesystem::path plan;
  // Where the picture of the main window goes; empty when none is asked for.
  std::filesystem::path screenshot;
};

// `argv` as the window system left it, its own options taken out.
CommandLine ReadCommandLine(int argc, const char* const* argv);

}  // namespace velk
