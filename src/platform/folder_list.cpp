/*
 * Lists folders with failures returned as values rather than thrown. ListFolder collects entries
 * through the error_code overloads of directory_iterator, and ForEachEntry walks the names of an
 * open descriptor through a second descriptor and readdir. A process-wide hook, set by
 * SetFolderListFault, can inject an error before each entry of ListFolder.
 */
#include "platform/folder_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_ops.h"
#include "platform/shown_name.h"

namespace velk {
namespace {

// A function-local static, so the hook exists on first use.
FolderListFault& Fault() {
  static FolderListFault fault;
  return fault;
}

}  // namespace

bool ListFolder(const std::filesystem::path& folder, std::vector<std::filesystem::directory_entry>& entries,
                std::error_code& error) {
  entries.clear();
  error.clear();
  std::filesystem::directory_iterator it(folder, error);
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    // The hook's error lands in `error`, ending the loop with what was listed so far; after three
    // entries it is asked with 3.
    if (Fault() && (error = Fault()(folder, entries.size()))) break;
    entries.push_back(*it);
  }
  return !error;
}

bool ForEachEntry(int folder, const std::function<bool(const std::string&)>& each) {
  // A listing of its own, so that the reading position of `folder` stays.
  const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return false;
  DIR* dir = ::fdopendir(listed);
  if (!dir) {
    CloseKeepingErrno(listed);
    return false;
  }
  bool ok = true;
  for (;;) {
    // readdir gives null both at the end and on failure, so errno is cleared first to tell them
    // apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      ok = errno == 0;
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!each(name)) {
      ok = false;
      break;
    }
  }
  // Saved because closedir may change errno, which would hide the listing's reason from the
  // caller.
  const int err = errno;
  ::closedir(dir);
  errno = err;
  return ok;
}

std::string ListFailedMessage(const std::filesystem::path& folder) {
  return "Could not list folder " + QuotedPath(folder) + ".";
}

void SetFolderListFault(FolderListFault fault) { Fault() = std::move(fault); }

}  // namespace velk
