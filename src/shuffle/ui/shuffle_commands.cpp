/*
 * Menu commands that connect the shuffle and the scenery-based file generators to the main window.
 * ShuffleTraffic loads the scenery into the program's shared list and runs RunShuffle. Its
 * progress callbacks drive the progress window and pump events. It then writes the debug logs and
 * reports errors in a fixed order. The generators share GenerateFromScenery, which loads the
 * scenery into a local list and writes one file. Every message box goes through Tell, with the
 * program title and the main window as owner.
 */
#include "shuffle/ui/shuffle_commands.h"

#include <QCoreApplication>
#include <optional>
#include <vector>

#include "data/aircraft_types_file.h"
#include "data/program_state.h"
#include "data/scenery_airports.h"
#include "gui/frm_progress.h"
#include "gui/scenery_progress.h"
#include "platform/message_box.h"
#include "platform/qt/qt_text.h"
#include "platform/text_codec.h"
#include "platform/text_file.h"
#include "shuffle/scenery_files.h"
#include "shuffle/shuffle_logs.h"

namespace velk {
namespace {

constexpr const char* kNoInstalledAircraftMessage = "No FS Aircraft detected.";
constexpr const char* kGettingSceneryStep = "Getting FS2002 Scenery...";
// Why a log of a plan that has no file of its own is not written.
constexpr const char* kNoPlanFileReason = "the Flightplan has no file";

// A new step in the progress window; window events run after it.
void Step(PlanHost& host, const QString& caption, std::optional<int> value = std::nullopt) {
  host.Progress()->SetCaption(caption);
  if (value) host.Progress()->SetValue(*value);
  QCoreApplication::processEvents();
}

void Tell(PlanHost& host, const std::string& text, int icon) {
  ShowMessageBox(text, kMbOk | icon, kProgramTitle, host.Window());
}

// The frame every generator runs in: busy, the progress window with its
// first step, the scenery loaded into a list of the generator's own, the
// file written, then the progress window gone before the closing message.
void GenerateFromScenery(PlanHost& host, const char* fileName, const std::filesystem::path& path,
                         const std::function<std::string(const std::vector<SceneryAirport>&)>& text) {
  BusyFrame busy(host);
  std::optional<LongOperation> operation;
  operation.emplace(host, kGettingSceneryStep, 2, 1);
  std::vector<SceneryAirport> scenery;
  LoadSceneryAirports(scenery, WindowSceneryContext(host));
  if (scenery.empty()) {
    Tell(host, kNoSceneryMessage, kMbIconExclamation);
    return;
  }
  std::string why;
  bool written = WriteFileAtomic(path, text(scenery), &why);
  // Closing the progress window before the result message keeps the box from appearing under it.
  operation.reset();
  if (written) {
    Tell(host, std::string("Successfully generated '") + fileName + "'.", kMbIconInformation);
  } else {
    Tell(host, WriteFailedMessage(path, why), kMbIconExclamation);
  }
}

}  // namespace

// The counts are cleared first, so every path that returns false leaves them at zero. Only a
// completed run copies them back.
bool ShuffleTraffic(PlanHost& host, const ShuffleOptions& options, int& removedCount, int& assignedCount) {
  removedCount = 0;
  assignedCount = 0;
  Step(host, kGettingSceneryStep);
  // The program-wide scenery list is filled, not a local one, so the run and later commands see
  // the same airports.
  std::vector<SceneryAirport>& scenery = SceneryAirports();
  LoadSceneryAirports(scenery, WindowSceneryContext(host));

  ShuffleProgress progress;
  // Captions arrive in plan text and are converted for the window.
  progress.Caption = [&host](const std::string& text) { Step(host, FromPlanText(text)); };
  progress.Maximum = [&host](int maximum) { host.Progress()->SetMax(maximum); };
  progress.Value = [&host](int value) {
    host.Progress()->SetValue(value);
    QCoreApplication::processEvents();
  };

  const std::filesystem::path planPath = host.Plan().FlightplanPath;
  std::optional<ShuffleLogFile> log;
  // A trace is collected only with the Debug switch; RunShuffle gets a null log otherwise.
  if (options.DebugEnabled) log.emplace();
  ShuffleResult result =
      RunShuffle(host.Plan(), scenery, ProgramLocationTables(), options, log ? &*log : nullptr, progress);
  if (result.Status == ShuffleStatus::kNoScenery) {
    Tell(host, kNoSceneryMessage, kMbIconExclamation);
    return false;
  }

  // The trace goes out also after an error: it shows how far the run got.
  // Each file that could not be written is told with its reason.
  std::vector<std::string> failed;
  if (log) {
    const std::filesystem::path folder = ShuffleLogFolder(planPath);
    // The reason is preset so that an empty plan path, which skips Save through the short circuit,
    // is reported as the plan having no file. A failing Save overwrites it with its own reason.
    std::string why = kNoPlanFileReason;
    if (planPath.empty() || !log->Save(folder / kShuffleLogFileName, &why))
      failed.push_back(WriteFailedMessage(folder / kShuffleLogFileName, why));
    why = kNoPlanFileReason;
    // The result log is written only after a completed run; the trace is written even after a
    // failure.
    if (result.Completed() &&
        (planPath.empty() || !WriteShuffleResult(planPath, ProgramLocationTables(), result.NoAirline, &why)))
      failed.push_back(WriteFailedMessage(folder / kShuffleResultFileName, why));
  }
  // The run's error comes first, converted from Windows-1252 because it quotes plan text. The
  // write failures follow it, one box each.
  if (!result.Completed()) Tell(host, Cp1252ToUtf8(result.Error), kMbIconCritical);
  for (const std::string& message : failed) Tell(host, message, kMbIconExclamation);
  if (!result.Completed()) return false;
  removedCount = result.RemovedCount;
  assignedCount = result.AssignedCount;
  return true;
}

// Writes the installed aircraft that pass IsUsableAircraft and whose leaf in `shuffleTree` exists
// and is checked. An aircraft with no leaf (FindLeaf below 0) is left out. With no installed
// aircraft at all, only the message is shown.
void CreateAircraftTypesFile(PlanHost& host, const AircraftTree& shuffleTree) {
  BusyFrame busy(host);
  std::optional<LongOperation> operation;
  operation.emplace(host, "Writing...", 2, 1);
  const std::vector<FSAircraft>& installed = host.Plan().FSAircraftList;
  if (installed.empty()) {
    Tell(host, kNoInstalledAircraftMessage, kMbIconExclamation);
    return;
  }
  operation->Step("Writing...", 2);
  std::vector<const FSAircraft*> ticked;
  for (const FSAircraft& a : installed) {
    if (!IsUsableAircraft(a)) continue;
    int leaf = shuffleTree.FindLeaf(LeafKey(a.Title));
    if (leaf >= 0 && shuffleTree.Node(leaf).Checked) ticked.push_back(&a);
  }
  const std::filesystem::path folder = host.ProgramFolder();
  std::string why;
  // The file goes to the program folder, and a failure message names that full path.
  bool written = WriteAircraftTypesFile(folder, ticked, &why);
  operation.reset();
  if (written) {
    Tell(host, std::string("Successfully generated '") + kAircraftTypesFileName + "'.", kMbIconInformation);
  } else {
    Tell(host, WriteFailedMessage(folder / kAircraftTypesFileName, why), kMbIconExclamation);
  }
}

void CreateNewAirlineConfig(PlanHost& host) {
  GenerateFromScenery(host, kNewAirlineConfigFileName, host.ProgramFolder() / kNewAirlineConfigFileName,
                      NewAirlineConfigText);
}

void CreateNewAirportsFile(PlanHost& host) {
  GenerateFromScenery(host, kNewAirportsFileName, host.ProgramFolder() / kNewAirportsFileName, NewAirportsText);
}

// The file is placed by FlightplanAirportsPath from the plan's path. The generator reads the
// plan's flight list by reference after the scenery is loaded, showing its own step first.
void CreateFlightplanAirportsFile(PlanHost& host) {
  const std::vector<Flight>& flights = host.Plan().Flights;
  GenerateFromScenery(host, kFlightplanAirportsFileName, FlightplanAirportsPath(host.Plan().FlightplanPath),
                      [&host, &flights](const std::vector<SceneryAirport>& scenery) {
                        Step(host, "Analyzing Flightplan...", 2);
                        return FlightplanAirportsText(flights, scenery);
                      });
}

}  // namespace velk
