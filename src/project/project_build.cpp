/*
 * Builds a project in a fixed order of checks: a saved project, at least one aircraft file, a
 * readable Airports.txt in the project folder, and the compiler (unless only merging). After that,
 * each entry's plan and aircraft files are read folder by folder under that folder's set lock and
 * fed to one ProjectMerger. A merge writes the merged flight plans and aircraft text over the
 * project's own files as one set, with optional backup copies. A compile writes them, with a copy
 * of Airports.txt, into a RunFolder and runs the compiler there. What every set recovery found is
 * gathered by Merge into the result, and BuildFailureMessage turns each outcome into a text and an
 * icon style.
 */
#include "project/project_build.h"

#include <optional>
#include <system_error>

#include "data/flight_plan_file.h"
#include "platform/file_set.h"
#include "platform/folder_list.h"
#include "platform/message_box.h"
#include "platform/set_messages.h"
#include "platform/text_file.h"
#include "project/console_tools.h"
#include "project/project_merge.h"

namespace velk {
namespace fs = std::filesystem;

namespace {

// The texts BuildFailureMessage pairs with outcomes; some are passed on with a path or a read
// result to the message builders rather than shown alone.
constexpr const char* kNotSavedMessage = "Please save the VELK Project before you start compiling/merging.";
constexpr const char* kNoAircraftFileMessage = "At least one Aircraft file should be assigned to the Project.";
constexpr const char* kAirportsMissingMessage = "File 'AIRPORTS.TXT' not found in Project folder.";
constexpr const char* kAirportsUnreadableMessage = "File 'AIRPORTS.TXT' in Project folder could not be read.";
constexpr const char* kVelkFolderCompilerMissingMessage = "File 'orvane' not found in VELK folder.";
constexpr const char* kMergeFailedMessage = "Errors occured during merging Project.";
constexpr const char* kProjectCompileFailedMessage = "Errors occured during compiling Project.";

// Ends the progress on every way out of the merge and compile steps.
class ProgressScope {
 public:
  // Built only after every precondition has passed, right before Merging, so Finished ends a
  // progress that was actually started.
  explicit ProgressScope(BuildProgress& progress) : progress_(progress) {}
  // Runs on every return of BuildProject from the entry loop onward: a read refusal, a write
  // failure, the compile result.
  ~ProgressScope() { progress_.Finished(); }
  // Not copyable, so Finished runs once per scope.
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  BuildProgress& progress_;
};

// Adds what a recovery found to `into`; a recovery whose set may not be
// read decides why the merge stops.
void Merge(SetRecovery& into, const SetRecovery& r) {
  // Lines keep their order across recoveries, and attention stays set once any recovery raised it.
  into.lines.insert(into.lines.end(), r.lines.begin(), r.lines.end());
  into.attention = into.attention || r.attention;
  // A readable recovery adds only lines and attention. An unreadable one overwrites busy,
  // unfinished, asides and folder, so the last unreadable recovery decides why the merge stops.
  if (r.Readable()) return;
  into.busy = r.busy;
  into.unfinished = r.unfinished;
  into.asides = r.asides;
  into.folder = r.folder;
}

// Reads the files of an entry, those of one folder under that folder's
// lock, after a recovery there: never one file of a set with another of
// the set that replaced it. `texts` receives them in the order of `files`;
// false, with `recovered` saying why, when a folder's set may not be read,
// or with `failed` naming the file that could not be read and `unread` why.
bool ReadEntryFiles(const std::vector<fs::path>& files, std::vector<FileBytes>& texts, SetRecovery& recovered,
                    fs::path& failed, KnownRead& unread) {
  // Sized to `files` so that texts[k] always belongs to files[k], whatever order the folders are
  // read in.
  texts.clear();
  texts.resize(files.size());
  // Files are grouped by parent folder. For {a/plan.txt, b/ac.txt} two sets are locked and
  // recovered in turn; for {a/plan.txt, a/ac.txt} one lock covers both.
  std::vector<bool> done(files.size(), false);
  for (size_t i = 0; i < files.size(); ++i) {
    if (done[i]) continue;
    const fs::path folder = files[i].parent_path();
    std::vector<fs::path> together;
    // Files before i are all done already, so the search starts at i and takes every unread file
    // of the same folder.
    for (size_t k = i; k < files.size(); ++k)
      if (!done[k] && files[k].parent_path() == folder) together.push_back(files[k]);
    SetFolder set(folder, together);
    set.LockWithin(kSetLockWait);
    // Merged into the caller's recovery before the readability check, so a refusal's reasons reach
    // the caller.
    const SetRecovery r = set.Recover();
    Merge(recovered, r);
    // Returns with `failed` left empty; the caller uses that emptiness to tell a refused set from
    // an unreadable file.
    if (!r.Readable()) return false;
    for (size_t k = i; k < files.size(); ++k) {
      if (done[k] || files[k].parent_path() != folder) continue;
      KnownFile known;
      // The KnownFile is not kept; only the bytes and the read result matter here.
      unread = ReadKnownFile(files[k], texts[k], known);
      // The first unreadable file stops the whole entry, and later texts stay empty.
      if (unread != RegularReadResult::kOk) {
        failed = files[k];
        return false;
      }
      done[k] = true;
    }
  }
  return true;
}

}  // namespace

BuildResult BuildProject(const BuildRequest& request, BuildProgress& progress) {
  // An empty project path means the project was never saved.
  if (request.ProjectPath.empty()) return {BuildOutcome::kNotSaved, {}};
  const fs::path projectFolder = fs::path(request.ProjectPath).parent_path();
  bool anyAircraft = false;
  // One aircraft file anywhere in the project is enough; entries without one are still merged,
  // only without aircraft text.
  for (const ProjectEntry& e : request.Entries) anyAircraft = anyAircraft || !e.AircraftFile.empty();
  if (!anyAircraft) return {BuildOutcome::kNoAircraftFile, {}};
  // A merge leaves the project's Airports.txt where it is; it only has to be
  // there, a file that can be read. A folder that could not be listed tells nothing about whether it
  // is.
  fs::path unlisted;
  const fs::path airports = FileInFolder(projectFolder, kAirportsName, &unlisted);
  // An empty result means the folder itself could not be listed, and `unlisted` then names it.
  if (airports.empty()) return {BuildOutcome::kFolderUnlisted, unlisted.string()};
  {
    FileBytes bytes;
    KnownFile known;
    // The result is prepared with the path; the bytes read are dropped, since the file only has to
    // be readable here.
    BuildResult missing{BuildOutcome::kAirportsMissing, airports.string()};
    missing.Unread = ReadKnownFile(airports, bytes, known);
    if (missing.Unread != RegularReadResult::kOk) return missing;
  }
  // The compiler is needed only for a compile, so a merge skips this check.
  if (!request.MergeOnly && !ToolPresent(request.ProgramFolder, kCompilerProgram))
    return {BuildOutcome::kCompilerMissing, (request.ProgramFolder / kCompilerProgram).string()};

  ProgressScope scope(progress);
  // The count goes to the progress so it can size its bar for the entries plus the compile step.
  progress.Merging(static_cast<int>(request.Entries.size()));
  ProjectMerger merger;
  SetRecovery recovered;
  for (size_t i = 0; i < request.Entries.size(); ++i) {
    const ProjectEntry& e = request.Entries[i];
    progress.Entry(static_cast<int>(i));
    // Each entry is opened on the merger before its texts are added.
    merger.BeginEntry();
    // The plan is always files[0] and the aircraft file files[1] when present; the checks below
    // and texts[1] rely on this order.
    std::vector<fs::path> files{fs::path(e.PlanFile)};
    if (!e.AircraftFile.empty()) files.push_back(fs::path(e.AircraftFile));
    std::vector<FileBytes> texts;
    fs::path failed;
    KnownRead unread;
    if (!ReadEntryFiles(files, texts, recovered, failed, unread)) {
      BuildResult result{BuildOutcome::kEntryNotRead, {}, recovered, {}};
      // No failed file: a set refused reading, and the gathered recovery explains why.
      if (failed.empty()) return result;
      result.Outcome = failed == files[0] ? BuildOutcome::kPlanFileMissing : BuildOutcome::kAircraftFileMissing;
      result.File = failed.string();
      result.Unread = unread;
      return result;
    }
    // For each entry the aircraft text goes to the merger before the plan text.
    if (!e.AircraftFile.empty()) merger.AddAircraftText(texts[1].view());
    merger.AddFlightPlanText(texts[0].view());
  }

  if (request.MergeOnly) {
    // Existing files keep their spelling; both are replaced or neither.
    fs::path aircraftTarget = FileInFolder(projectFolder, kAircraftName, &unlisted);
    // The plan target is looked up only when the aircraft target was found. Either lookup failing
    // leaves planTarget empty, with `unlisted` from whichever failed.
    fs::path planTarget = aircraftTarget.empty() ? fs::path() : FileInFolder(projectFolder, kFlightPlansName, &unlisted);
    if (planTarget.empty()) return {BuildOutcome::kFolderUnlisted, unlisted.string(), recovered, {}};
    BuildResult result;
    SetOptions options;
    // Backups that could not be made are reported through the result even when the write succeeds.
    options.copiesNotMade = &result.CopiesNotMade;
    if (request.BackupPlan) {
      // Each target gets its own backup, named by adding kBackupSuffix to its path.
      for (const fs::path& target : {aircraftTarget, planTarget})
        options.copies.emplace_back(target, target.string() + kBackupSuffix);
    }
    SetRecovery written;
    // The plan file is first in the set and the aircraft file second; the reason for any failure
    // goes to result.Failure.
    if (!ReplaceFilesInTurn({{planTarget, merger.FlightPlansText()}, {aircraftTarget, merger.AircraftText()}},
                            &result.Failure, &written, options))
      result.Outcome = BuildOutcome::kWriteFailed;
    // Whatever the writer's recovery found is kept, whether the write succeeded or not.
    Merge(recovered, written);
    result.Recovered = recovered;
    return result;
  }

  RunFolder run;
  // Steps run in order and stop at the first failure: make the run folder, copy Airports.txt,
  // write flight plans, write aircraft.
  if (!run.Made() || !CopyInputFile(airports, run.Path() / kAirportsName) ||
      !WriteFileAtomic(run.Path() / kFlightPlansName, merger.FlightPlansText()) ||
      !WriteFileAtomic(run.Path() / kAircraftName, merger.AircraftText()))
    return {BuildOutcome::kWriteFailed, {}};
  progress.Compiling();
  // Exit code 0 is the only code taken as a successful compile.
  int code = RunCompiler(request.ProgramFolder, run.Path(), request.ShowCompiler);
  return {code == 0 ? BuildOutcome::kDone : BuildOutcome::kCompileFailed, {}, recovered, {}};
}

BuildMessage BuildFailureMessage(const BuildResult& result) {
  // Failed preconditions and reads get an exclamation icon; failed writes and compiles get a
  // critical one.
  const int warn = kMbOk | kMbIconExclamation;
  const int stop = kMbOk | kMbIconCritical;
  switch (result.Outcome) {
    case BuildOutcome::kDone: return {};
    case BuildOutcome::kNotSaved: return {kNotSavedMessage, warn};
    case BuildOutcome::kNoAircraftFile: return {kNoAircraftFileMessage, warn};
    case BuildOutcome::kAirportsMissing:
      return {WithReadFailure(kAirportsMissingMessage, kAirportsUnreadableMessage, result.File, result.Unread), warn};
    case BuildOutcome::kFolderUnlisted: return {ListFailedMessage(result.File), warn};
    case BuildOutcome::kCompilerMissing: return {WithPathLookedFor(kVelkFolderCompilerMissingMessage, result.File), warn};
    case BuildOutcome::kAircraftFileMissing:
    case BuildOutcome::kPlanFileMissing:
      return {WithChosenFileReadFailure(kMergeFailedMessage, result.File, result.Unread), warn};
    case BuildOutcome::kEntryNotRead:
      // The merge message is followed by a blank line and the refusal text of the recovered sets.
      return {std::string(kMergeFailedMessage) + "\n\n" + result.Recovered.Refusal(), warn};
    case BuildOutcome::kWriteFailed: return {WithSetFailure(kMergeFailedMessage, result.Failure), stop};
    case BuildOutcome::kCompileFailed: return {kProjectCompileFailedMessage, stop};
  }
  // Reached only for an Outcome value outside the listed ones.
  return {};
}

}  // namespace velk
