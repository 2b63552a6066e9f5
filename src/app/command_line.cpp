/*
 * Takes out the first "--screenshot FILE" pair and uses the first other argument as the plan, made
 * absolute against the working folder.
 */
#include "app/command_line.h"

#include <string_view>
#include <system_error>
#include <vector>

namespace velk {

CommandLine ReadCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  std::vector<std::string_view> rest;
  for (int i = 1; i < argc; ++i) {
    // Only the first pair with a following argument counts; a later one is an ordinary argument.
    if (std::string_view(argv[i]) == "--screenshot" && i + 1 < argc && line.screenshot.empty()) {
      line.screenshot = argv[++i];
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (rest.empty() || rest.front().empty()) return line;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(rest.front()), ec);
  // If the path cannot be made absolute, it is kept as given.
  line.plan = ec ? std::filesystem::path(rest.front()) : absolute.lexically_normal();
  return line;
}

}  // namespace velk
