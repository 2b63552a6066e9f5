/*
 * Checks and derives values for the aircraft editor's fields: whole numbers typed as text, class
 * names, feet from metres and plain file names. It also plans renames on disk for an aircraft's
 * model folder, texture folder and .air file. Each plan (RenameOnDisk) holds the existing source,
 * left empty when there is none, the target found in any case of its name, and whether a copy can
 * be offered. CopyFolderWhole builds the copy in a temporary folder beside the target and only
 * then gives it the target's name, without replacing anything, while RemoveLeftoverFolderCopies
 * clears temporaries that stopped copies left behind.
 */
#include "aircraft_editors/aircraft_fields.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include "data/class_config.h"
#include "data/text_number.h"
#include "platform/ascii_text.h"
#include "platform/file_ops.h"
#include "platform/shown_name.h"
#include "platform/sim_location.h"
#include "platform/text_file.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& p) {
  // The error_code overload turns a failing query into false instead of an exception, and an empty
  // path is false without asking the file system.
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

fs::path AircraftFolder(const FSAircraft& aircraft) { return fs::path(aircraft.CfgFile).parent_path(); }

// `from` is kept only when it is an existing folder. A copy is offered only when that source
// exists and the target is not already a folder.
RenameOnDisk FolderRename(fs::path from, fs::path to) {
  RenameOnDisk r;
  if (IsFolder(from)) r.from = std::move(from);
  r.offerCopy = !IsFolder(to) && !r.from.empty();
  r.to = std::move(to);
  return r;
}

// <base>/<stem> or <base>/<stem>.<suffix>, an existing folder found in any
// case of its name.
fs::path SuffixedFolder(const fs::path& base, const std::string& stem, const std::string& suffix) {
  // With an empty suffix the plain stem is used: "texture" with "" gives base/texture, and with
  // "blue" gives base/texture.blue.
  return ResolvePathNoCase(base, suffix.empty() ? stem : stem + "." + suffix);
}

std::string WithAirExtension(const std::string& name) {
  // The extension test ignores case, so "jet.AIR" stays as it is while "jet" becomes "jet.air".
  if (name.size() >= 4 && EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".air")) return name;
  return name + ".air";
}

}  // namespace

std::string ClassDisplayName(int aircraftClass) {
  std::string_view name = AircraftClassName(aircraftClass);
  return name.empty() ? "Unknown" : std::string(name);
}

WholeNumberText CheckPositiveWholeNumber(std::string_view text, int maximum) {
  WholeNumberText r;
  std::optional<double> value = text_number::ParseDecimal(text);
  if (!value) return r;
  // Rounds half to even: "2.5" gives 2, "3.5" gives 4, and "0.5" gives 0, which is NotPositive.
  // Text that is no decimal returns `r` with its defaults.
  std::int64_t whole = text_number::RoundHalfEven(*value);
  if (whole < 1) {
    r.check = WholeNumberCheck::NotPositive;
  } else if (whole > maximum) {
    r.check = WholeNumberCheck::TooLarge;
  } else {
    r.check = WholeNumberCheck::Ok;
    r.value = static_cast<int>(whole);
  }
  return r;
}

std::string FeetText(int metres) {
  // Uses 3.281 feet per metre with half-even rounding: 100 m is 328.1, shown as "328ft".
  return std::to_string(text_number::RoundHalfEven(metres * 3.281)) + "ft";
}

bool IsPlainFileName(std::string_view text) {
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    // Rejects control characters and DEL, then the characters Windows forbids in names, and after
    // the loop "." and "..".
    if (u < 0x20 || u == 0x7F) return false;
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  return text != "." && text != "..";
}

RenameOnDisk ModelFolderRename(const FSAircraft& aircraft, const std::string& text) {
  fs::path old;
  // The old model folder is the model file's parent only when that file exists. Otherwise `from`
  // stays empty and no copy is offered.
  if (IsFile(aircraft.ModelFile)) old = fs::path(aircraft.ModelFile).parent_path();
  return FolderRename(old, SuffixedFolder(AircraftFolder(aircraft), "model", text));
}

RenameOnDisk TextureFolderRename(const FSAircraft& aircraft, const std::string& text) {
  fs::path folder = AircraftFolder(aircraft);
  return FolderRename(SuffixedFolder(folder, "texture", aircraft.Texture), SuffixedFolder(folder, "texture", text));
}

RenameOnDisk AirFileRename(const FSAircraft& aircraft, const std::string& text) {
  fs::path folder = AircraftFolder(aircraft);
  RenameOnDisk r;
  fs::path from = ResolvePathNoCase(folder, WithAirExtension(aircraft.Sim));
  if (IsFile(from)) r.from = std::move(from);
  r.to = ResolvePathNoCase(folder, WithAirExtension(text));
  // Mirrors FolderRename, but tests for files instead of folders.
  r.offerCopy = !IsFile(r.to) && !r.from.empty();
  return r;
}

bool CopyFolderWhole(const fs::path& from, const fs::path& to, FolderCopy* report) {
  FolderCopy own;
  FolderCopy& copy = report ? *report : own;
  // Reset first, so a reused report never keeps entries from an earlier call.
  copy = FolderCopy{from, to, {}, {}, {}};
  // What stops the copy before its first entry concerns `to` as a whole.
  auto refuse = [&](const std::string& why) {
    copy.file = to;
    // An empty reason takes errno's text, so each caller sets errno before refuse({}).
    copy.reason = why.empty() ? std::strerror(errno) : why;
    return false;
  };
  auto unreadable = [&] { return refuse(QuotedPath(from) + " could not be read: " + std::strerror(errno)); };
  // Both folders are reached through links of the user's own only: another
  // user's could lead the copy out of any folder of the user's, or into one.
  WriteTarget source;
  WriteTarget place;
  std::string why;
  if (to.empty()) {
    errno = EINVAL;
    return refuse({});
  }
  if (!source.Open(from, &why)) return why.empty() ? unreadable() : refuse(why);
  if (!place.OpenName(to, &why)) return refuse(why);
  struct stat st {};
  // Something already named `to` is reported as EEXIST. Any error from Look other than ENOENT also
  // refuses.
  if (place.Look(st)) errno = EEXIST;
  if (errno != ENOENT) return refuse({});
  // O_NOFOLLOW with O_DIRECTORY means the source name must be a real folder, not a link.
  const int in = ::openat(source.folder(), source.name().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return unreadable();
  const fs::path dir = place.file().parent_path();
  // What copies killed here before left goes first; the folder of this
  // one is held until it has its name or is gone.
  RemoveLeftoverCopies(place.folder(), dir);
  std::string temporary;
  FolderLock held;
  // On failure, errno explains the refusal, and `in` is still closed.
  const int out = MakeCopyFolderIn(place.folder(), place.name(), temporary, held, dir);
  if (out < 0) {
    refuse({});
    ::close(in);
    return false;
  }
  // The mode is set only after the contents are in place, derived from the source through
  // CopyMode. refuse returns false, which ends the chain.
  bool ok = CopyFolderContents(in, out, dir / temporary, copy) &&
            ((::fstat(in, &st) == 0 && ::fchmod(out, CopyMode(st.st_mode)) == 0) || refuse({}));
  ::close(in);
  ::close(out);
  // Never over a folder that appeared meanwhile: the user's, or another run's.
  if (ok) {
    const RenameResult given = RenameNoReplace(temporary, place.name(), place.folder());
    if (given == RenameResult::kExists) errno = EEXIST;
    ok = given == RenameResult::kRenamed || refuse({});
  }
  // Any failure after the temporary exists removes it, so the target name never holds a partial
  // copy.
  if (!ok) RemoveTreeAt(place.folder(), temporary, dir / temporary);
  return ok;
}

void RemoveLeftoverFolderCopies(const std::vector<FSAircraft>& list) {
  std::set<fs::path> folders;
  for (const FSAircraft& aircraft : list)
    if (!aircraft.CfgFile.empty()) folders.insert(AircraftFolder(aircraft));
  for (const fs::path& folder : folders) RemoveLeftoverCopies(folder);
}

}  // namespace velk
