#include "project/ui/compile_commands.h"

#include <QAction>
#include <QCoreApplication>

#include "data/aircraft_airport_files.h"
#include "data/flight_plan_file.h"
#include "data/program_state.h"
#include "gui/plan_host.h"
#include "platform/folder_list.h"
#include "platform/message_box.h"
#include "platform/set_messages.h"
#include "project/console_tools.h"
#include "project/ui/file_choice.h"

namespace velk {

CompileCommands::CompileCommands(const CompileControls& controls, PlanHost& host, QObject* parent)
    : QObject(parent), c_(controls), host_(host) {
  // Wraps a member command so that IsBusy is asked each time the action fires, not when it is
  // connected.
  auto guarded = [this](void (CompileCommands::*command)()) {
    return [this, command] {
      if (!host_.IsBusy()) (this->*command)();
    };
  };
  connect(c_.mnuToolsCompile, &QAction::triggered, this, guarded(&CompileCommands::CompileFlightplan));
  connect(c_.mnuToolsCompileCurrent, &QAction::triggered, this,
          guarded(&CompileCommands::CompileCurrentFlightplan));
  connect(c_.mnuToolsDecompile, &QAction::triggered, this, guarded(&CompileCommands::DecompileFlightplan));
}

bool CompileCommands::CompilerPresent() {
  if (ToolPresent(host_.ProgramFolder(), kCompilerProgram)) return true;
  // The message names the full path where the compiler was looked for.
  ShowMessageBox(WithPathLookedFor(kCompilerMissingMessage, host_.ProgramFolder() / kCompilerProgram),
                 kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
  return false;
}

void CompileCommands::CompileFlightplan() {
  if (!CompilerPresent()) return;
  const std::string& loaded = host_.Plan().FlightplanPath;
  // The chooser starts at the loaded plan's path, or at the default flight plans name when no plan
  // has a path.
  std::string path =
      ChooseFileToOpen(host_, "Compile - Choose Flightplan", kTextFileFilter, loaded.empty() ? kFlightPlansName : loaded);
  if (path.empty()) return;
  Compile(path);
}

void CompileCommands::CompileCurrentFlightplan() {
  if (!CompilerPresent()) return;
  // Only an unsaved plan raises the question.
  if (Program().PlanModified) {
    int answer = ShowMessageBox(kSaveBeforeCompileQuestion, kMbYesNoCancel | kMbIconQuestion, kProgramTitle,
                                host_.Window());
    // Cancel, or a closed box, stops the command. No compiles the file on disk as it stands.
    if (answer != kIdYes && answer != kIdNo) return;
    if (answer == kIdYes) {
      // The busy frame and processEvents let the window show that it is busy before the save
      // starts.
      BusyFrame busy(host_);
      QCoreApplication::processEvents();
      // The file on disk is not the plan the user meant to compile.
      if (!host_.SaveFlightplan()) return;
    }
  }
  // Read after any save. An empty path means there is no plan file to compile, so nothing happens.
  const std::string path = host_.Plan().FlightplanPath;
  if (path.empty()) return;
  Compile(path);
}

void CompileCommands::Compile(const std::string& planFile) {
  BusyFrame busy(host_);
  QCoreApplication::processEvents();
  SetRecovery recovered;
  std::filesystem::path unlisted;
  UnreadInput unread;
  CompileOutcome outcome = CompilePlanFile(host_.ProgramFolder(), std::filesystem::path(planFile),
                                           c_.mnuToolsShowCompiler->isChecked(), &recovered, &unlisted, &unread);
  // When ShowSetReading returns false the plan was not compiled, and nothing more is shown.
  if (!ShowSetReading(recovered, "The Flightplan was not compiled.", host_.Window())) return;
  // A folder that could not be listed is reported instead of the outcome.
  if (!unlisted.empty()) {
    ShowMessageBox(ListFailedMessage(unlisted), kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
    return;
  }
  switch (outcome) {
    case CompileOutcome::kAircraftMissing:
      ShowMessageBox(WithReadFailure(kAircraftTxtMissingMessage, kAircraftUnreadableMessage, unread.file, unread.read),
                     kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
      break;
    case CompileOutcome::kAirportsMissing:
      ShowMessageBox(WithReadFailure(kAirportsTxtMissingMessage, kAirportsUnreadableMessage, unread.file, unread.read),
                     kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
      break;
    case CompileOutcome::kPlanMissing:
      ShowMessageBox(WithChosenFileReadFailure(kFlightplanUnreadableMessage, unread.file, unread.read),
                     kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
      break;
    // This outcome gets no message of its own in this switch.
    case CompileOutcome::kNotRead: break;
    case CompileOutcome::kFailed:
      ShowMessageBox(kCompileFailedMessage, kMbOk | kMbIconCritical, kProgramTitle, host_.Window());
      break;
    case CompileOutcome::kCompiled:
      ShowMessageBox(kCompiledMessage, kMbOk | kMbIconInformation, kProgramTitle, host_.Window());
      break;
  }
}

void CompileCommands::DecompileFlightplan() {
  if (!ToolPresent(host_.ProgramFolder(), kDecompilerProgram)) {
    ShowMessageBox(WithPathLookedFor(kDecompilerMissingMessage, host_.ProgramFolder() / kDecompilerProgram),
                   kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
    return;
  }
  // The chooser asks for a file to save to, offering the default flight plans name.
  std::string path = ChooseFileToSave(host_, "Decompile - Choose Output File", kTextFileFilter, kFlightPlansName);
  if (path.empty()) return;
  BusyFrame busy(host_);
  QCoreApplication::processEvents();
  SetFailure failure;
  SetRecovery recovered;
  std::filesystem::path unlisted;
  const bool decompiled = DecompileTo(host_.ProgramFolder(), std::filesystem::path(path),
                                      c_.mnuToolsShowCompiler->isChecked(), &failure, &recovered, &unlisted);
  ShowSetRecovery(recovered, host_.Window());
  // Success comes first, then an unlisted folder, and only then the writer's failure reason.
  if (decompiled)
    ShowMessageBox(kDecompiledMessage, kMbOk | kMbIconInformation, kProgramTitle, host_.Window());
  else if (!unlisted.empty())
    ShowMessageBox(ListFailedMessage(unlisted), kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
  else
    ShowMessageBox(WithSetFailure(kDecompileFailedMessage, failure), kMbOk | kMbIconCritical, kProgramTitle,
                   host_.Window());
}

}  // namespace velk
