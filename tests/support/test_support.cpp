/*
 * Test fixtures for the suites: child processes that are always reaped, folders and environment
 * variables tied to a scope, a wait for the file clock to move, and writers killed at chosen file
 * steps. The kill helpers share the globals below with RecordOrKill, the hook put into the
 * file-step seam. KillAtEveryFileStep first runs the writer in this process with no kill, which
 * records every step name. It then forks one child per step, with the step's index set before the
 * fork, so that the child's hook kills it there. KillAtFileStep does the same through a name
 * prefix instead of an index.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/file_ops.h"

namespace velk::test {

namespace {

// Where RecordOrKill appends each step's name; null when nothing records.
std::vector<std::string>* g_steps = nullptr;
// Counts the steps seen since it was last zeroed; the first step is number 0.
int g_stepNumber = 0;
// The step number to kill at; -1 matches no step, since the counter starts at 0 and only grows.
int g_killAt = -1;
// A step-name prefix to kill at; empty matches nothing.
std::string g_killAtName;

// Builds the step name from the step and the file's last path part ("rename b.txt"), records it,
// and ends the whole process with SIGKILL on a match, so nothing after that step runs in it.
bool RecordOrKill(std::string_view step, const std::filesystem::path& path) {
  const std::string name = std::string(step) + " " + path.filename().string();
  if (g_steps) g_steps->push_back(name);
  // Example: recorded steps {"write a.txt", "rename a.txt"} and g_killAt 1 kill at the rename.
  // rfind(name, 0) == 0 is a prefix test, so "unlink .velk-set-" matches every unlink of such a
  // file.
  if (g_stepNumber++ == g_killAt || (!g_killAtName.empty() && name.rfind(g_killAtName, 0) == 0)) ::kill(::getpid(), SIGKILL);
  return false;
}

// Runs `write` in a child process with the seam set to kill it; true when
// it was killed.
bool KilledInChild(const std::function<void()>& write) {
  // g_killAt and g_killAtName keep the values the parent set before the fork. g_steps is cleared
  // because the child's copy of the parent's vector would record only into memory the parent never
  // sees.
  Child child([&] {
    g_steps = nullptr;
    g_stepNumber = 0;
    SetFileStepHook(RecordOrKill);
    write();
    return 0;
  });
  // Only a signal counts as killed: a child that ran to the end exits 0, and kNoStatus is an exit
  // with 126.
  return WIFSIGNALED(child.Wait());
}

// The status of a child that could not be made or waited for: an exit
// with 126, neither a success nor a kill.
constexpr int kNoStatus = 126 << 8;

}  // namespace

Child::Child(const std::function<int()>& body) {
  // Flushes stdio first, so output buffered before the fork is not written a second time by the
  // child.
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    // Stays 125 when body throws. _exit then ends the child without running the parent's exit
    // handlers or flushing its copied stdio buffers.
    int code = 125;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  // A failed fork gets a status at once, so Wait returns it and the destructor kills and waits for
  // nothing.
  if (pid_ < 0) {
    ADD_FAILURE() << "cannot start a child process";
    status_ = kNoStatus;
  }
}

Child::~Child() {
  // Skips a child already waited for, one whose fork failed, and one moved from (pid -1).
  if (pid_ <= 0 || status_) return;
  ::kill(pid_, SIGKILL);
  Wait();
}

int Child::Wait() {
  if (status_) return *status_;
  int status = 0;
  pid_t waited;
  // Waits again when a signal interrupts waitpid.
  while ((waited = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
  }
  // Any other waitpid failure is kept as kNoStatus, so later calls return it without waiting
  // again.
  status_ = waited == pid_ ? status : kNoStatus;
  return *status_;
}

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  // On an error the iterator is at its end, so a missing or unreadable folder gives an empty set.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
  return names;
}

void WaitForLaterFileTime(const std::filesystem::path& earlier) {
  struct stat was {};
  if (::lstat(earlier.c_str(), &was) != 0)
    throw std::runtime_error("cannot look at " + earlier.string() + ": " + std::strerror(errno));
  const std::filesystem::path folder = earlier.has_parent_path() ? earlier.parent_path() : ".";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    // A file without a name where the file system makes those, so that
    // the folder shows nothing of the wait; else one removed at once.
    std::string probe;
    // An unnamed file leaves no entry in the folder; where the file system refuses O_TMPFILE, a
    // named mkstemp file is made instead and unlinked just after.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
      probe = (folder / ".clock-probe-XXXXXX").string();
      fd = ::mkstemp(probe.data());
    }
    if (fd < 0) throw std::runtime_error("cannot make a file in " + folder.string() + ": " + std::strerror(errno));
    struct stat now {};
    const bool looked = ::fstat(fd, &now) == 0;
    ::close(fd);
    if (!probe.empty()) ::unlink(probe.c_str());
    if (!looked) throw std::runtime_error("cannot look at a file made in " + folder.string());
    // Compares seconds first, then nanoseconds. Example: earlier ctime 5.900 s and probe 5.900 s
    // is not later, so it loops; a probe at 6.000 s returns.
    if (now.st_ctim.tv_sec != was.st_ctim.tv_sec ? now.st_ctim.tv_sec > was.st_ctim.tv_sec
                                                 : now.st_ctim.tv_nsec > was.st_ctim.tv_nsec)
      return;
    if (std::chrono::steady_clock::now() > until)
      throw std::runtime_error("the file clock of " + folder.string() + " did not move for 10 seconds");
    // Short sleeps keep the wait close to the clock's step; the 10 s deadline above ends it.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void EditInPlaceKeepingSizeAndTime(const std::filesystem::path& file) {
  // Waits first, so the edit's change time is later than the file's last change.
  WaitForLaterFileTime(file);
  const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file);
  // value() throws when the file cannot be read.
  std::string bytes = ReadFile(file).value();
  // Example: 10 bytes change index 5. An 'X' there becomes 'Y' and anything else becomes 'X', so
  // the byte always differs.
  bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == 'X' ? 'Y' : 'X';
  // Opened for input and output, so the stream does not truncate and the size stays the same.
  std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << bytes;
  // Puts back the modification time read before the edit; only the change time shows it.
  std::filesystem::last_write_time(file, modified);
}

std::vector<std::string> KillAtEveryFileStep(const std::function<void()>& reset, const std::function<void()>& write,
                                             const std::function<void(const std::string& step)>& check) {
  std::vector<std::string> steps;
  // The recording run starts from the same files that each killed run gets.
  reset();
  g_steps = &steps;
  g_stepNumber = 0;
  g_killAt = -1;
  {
    // Scoped, so the hook is off again before the children are forked; each child sets its own.
    const ScopedFileStepHook hook(RecordOrKill);
    write();
  }
  // Cleared before forking, since the vector is local and only this process records into it.
  g_steps = nullptr;
  for (size_t i = 0; i < steps.size(); ++i) {
    reset();
    // Set before KilledInChild forks, so the child inherits the index of step i.
    g_killAt = static_cast<int>(i);
    EXPECT_TRUE(KilledInChild(write)) << "not killed at " << steps[i];
    g_killAt = -1;
    check(steps[i]);
  }
  return steps;
}

void KillAtFileStep(const std::string& step, const std::function<void()>& write) {
  g_killAtName = step;
  EXPECT_TRUE(KilledInChild(write)) << "not killed at " << step;
  g_killAtName.clear();
}

// Takes the lock without waiting, then recovers.
SetRecovery RecoverSet(const std::filesystem::path& folder) {
  SetFolder set(folder);
  set.LockWithin(std::chrono::milliseconds(0));
  return set.Recover();
}

// Example: "Removed what ... left; b.txt was removed" keeps "b.txt was removed" (7 is the length
// of " left; ") and returns true for "b.txt". Otherwise the claims are whatever precedes " after
// an interrupted run of ". The name must occur exactly once and be followed by the removal
// wording.
bool SaysOnlyRemoved(const std::string& line, const std::string& name) {
  // What the line says of the targets: after "left; " where the run's files
  // were cleared away, else before the run it names.
  const size_t left = line.find(" left; ");
  const std::string claims = line.starts_with("Removed what ") && left != std::string::npos
                                 ? line.substr(left + 7)
                                 : line.substr(0, line.find(" after an interrupted run of "));
  if (claims == name + " was removed") return true;
  const size_t at = claims.find(name);
  if (at == std::string::npos || claims.find(name, at + 1) != std::string::npos) return false;
  return claims.substr(at + name.size()).starts_with(" is not there: it was removed since the run");
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "velk-test-XXXXXX").string();
  // mkdtemp puts its random letters in place of the X's in tmpl.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Gives the owner all permissions on the top folder again, so a test that took them away does
  // not keep remove_all out; errors are ignored.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

ProgramFolder::ProgramFolder() {
  namespace fs = std::filesystem;
  const fs::path tools = ToolsDir();
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(tools, ec)) {
    const std::string name = entry.path().filename().string();
    // Copies only the entries named VELK_* and Help, whole folders included; the tools are linked
    // below, and only those that exist.
    if (name.rfind("VELK_", 0) == 0 || name == "Help")
      fs::copy(entry.path(), path() / name, fs::copy_options::recursive);
  }
  for (const char* tool : {"orvane", "ulvane"})
    if (fs::exists(tools / tool)) fs::create_symlink(tools / tool, path() / tool);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  // Truncates, so a longer earlier file leaves no bytes behind.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // nullopt only when the file cannot be opened; an empty file gives an empty string.
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

ScopedEnv::ScopedEnv(const std::string& name, const std::optional<std::string>& value)
    : name_(name) {
  // Remembers whether the variable was set at all, so the destructor can unset it rather than set
  // it empty.
  if (const char* old = std::getenv(name.c_str())) old_ = old;
  if (value) ::setenv(name.c_str(), value->c_str(), 1);
  else ::unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

std::filesystem::path SourceDir() {
  // The environment variable wins over the build's default.
  if (const char* s = std::getenv("VELK_SOURCE_DIR")) return std::filesystem::path(s);
  return std::filesystem::path(VELK_DEFAULT_SOURCE_DIR);
}

std::filesystem::path ToolsDir() {
  if (const char* s = std::getenv("VELK_TOOLS_DIR")) return std::filesystem::path(s);
  return std::filesystem::path(VELK_DEFAULT_TOOLS_DIR);
}

}  // namespace velk::test
