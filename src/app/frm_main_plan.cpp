// The main window's handling of the plan as a whole: opening and saving it,
// undo, the recent lists, the aircraft trees, the tab switch, the selection
// commands and the switch menus.
#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "aircraft_editors/ui/frm_aircraft_edit.h"
#include "aircraft_editors/ui/frm_fs_aircraft_edit.h"
#include "app/frm_main.h"
#include "app/plan_files.h"
#include "app/recent_files.h"
#include "data/aircraft_airport_files.h"
#include "data/flight_plan_file.h"
#include "data/installed_aircraft.h"
#include "data/plan_records.h"
#include "data/program_state.h"
#include "gui/aircraft_tree_view.h"
#include "gui/frm_progress.h"
#include "platform/file_dialog.h"
#include "platform/folder_list.h"
#include "platform/message_box.h"
#include "platform/qt/qt_text.h"
#include "platform/set_messages.h"
#include "platform/shown_name.h"
#include "search/ui/plan_corrections.h"
#include "search/ui/search_tab.h"
#include "shuffle/ui/shuffle_commands.h"

namespace velk {
namespace {

// Base text of the Shuffle tab's label. UpdateShuffleAircraftLabel appends the count, so with 12
// aircraft checked it reads "&Select Aircraft to use for the Flightplan (12 aircraft selected)".
// EnterNoPlanState puts back the bare text. The '&' marks the label's keyboard mnemonic in Qt.
constexpr const char* kShuffleLabel = "&Select Aircraft to use for the Flightplan";
// Said when the simulator folder has no aircraft the trees could show: the
// opening cannot go on, and without a word the user would not know why.
constexpr const char* kNoInstalledAircraftMessage =
    "No FS2002 Aircraft found. Please check the Flight Simulator folder.";
// Base of the save error; WithSetFailure adds what went wrong. It is used only when no folder
// failed to list, since a folder that failed to list has a message of its own.
constexpr const char* kSaveFailedMessage = "Errors occured during saving Flightplan.";
// Combined with WithPathLookedFor so the user sees which path was tried.
constexpr const char* kPlanNotFoundMessage = "Flightplan file not found.";
// Saving a plan into another plan's folder would replace that plan's
// aircraft list.
constexpr const char* kReplaceAircraftFileQuestion =
    "The destination folder already contains an 'Aircraft.txt' of another Flightplan. "
    "Would you like to replace it?";

// After the save gave up on files another program kept changing: the plan
// is not lost, and the user learns how to get it saved.
constexpr const char* kKeptChangingMessage =
    "The Flightplan was not saved; it is still in VELK. Close the other program, then save again.";

// Watches the main window's keys (Enter presses the tab's default button;
// Delete and Insert act on the lists) and the mouse over the two trees.
class PlanEventFilter : public QObject {
 public:
  // Parenting the filter to the main window ties its lifetime to the window. ConnectPlanCommands
  // installs it on the whole application.
  explicit PlanEventFilter(frmMain* main) : QObject(main), main_(main) {}

  // Because the filter sees events for every object in the program, each case first narrows them
  // down to the main window or the two tree viewports. Returning false lets the event go on as
  // usual; true consumes it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride: return MenuShortcutWins(watched, static_cast<QKeyEvent*>(event));
      case QEvent::KeyPress: return KeyPress(watched, static_cast<QKeyEvent*>(event));
      case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Holding a key sends auto-repeated releases; only the final real one counts, so Delete
        // clicks once. Key events can also reach parents of the focused widget, and the focus
        // check makes sure each press is handled only once. InMain leaves keys in dialogs alone.
        if (!key->isAutoRepeat() && watched == QApplication::focusWidget() && InMain(watched))
          main_->KeyReleased(key->key());
        return false;
      }
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        // Mouse events go to a tree's viewport rather than to the tree itself, so only those two
        // viewports are matched.
        QTreeWidget* tree = TreeOfViewport(watched);
        if (!tree) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // position() is in viewport coordinates, which is what QTreeWidget::itemAt and mapToGlobal
        // in the handlers expect.
        if (event->type() == QEvent::MouseMove)
          main_->TreeMouseMove(tree, mouse->position().toPoint());
        else
          main_->TreeMouseUp(tree, mouse->button(), mouse->position().toPoint());
        // Not consumed, so the tree still gets its normal clicks and selection.
        return false;
      }
      case QEvent::ContextMenu:
        // The Select menu comes on the right button's release.
        return TreeOfViewport(watched) != nullptr;
      default: return false;
    }
  }

 private:
  // True only for widgets whose top-level window is the main window. Non-widget objects and
  // controls in other windows give false.
  bool InMain(QObject* object) const {
    auto* w = qobject_cast<QWidget*>(object);
    return w && w->window() == main_;
  }

  // Maps a watched viewport back to its tree; it gives null for anything else.
  QTreeWidget* TreeOfViewport(QObject* watched) const {
    if (watched == main_->tvShuffleAircraft->viewport()) return main_->tvShuffleAircraft;
    if (watched == main_->tvMoveAircrafts->viewport()) return main_->tvMoveAircrafts;
    return nullptr;
  }

  // A text field claims the keys of its own editing commands (Ctrl+Z is
  // its undo) before any shortcut is looked at. The main window's menu
  // shortcuts come first, as menu accelerators do on Windows: the field does
  // not get to claim a key that an enabled menu entry has; while the entry
  // is disabled the field keeps its key.
  bool MenuShortcutWins(QObject* watched, QKeyEvent* key) {
    // The window itself is not a text field and never claims keys, so it is skipped.
    if (!InMain(watched) || watched == main_) return false;
    // The combination includes the modifiers; Ctrl+Z pressed compares equal to an action whose
    // shortcut is Ctrl+Z.
    const QKeySequence pressed(key->keyCombination());
    // findChildren searches recursively, so every action owned below the window is checked,
    // including menu entries. The scan runs on each ShortcutOverride.
    for (QAction* action : main_->findChildren<QAction*>()) {
      if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
        // Ignoring a ShortcutOverride tells Qt the field does not want the key, so the shortcut
        // system gets it. Returning true keeps the field from seeing the override at all.
        key->ignore();
        return true;
      }
    }
    return false;
  }

  // Only Return and Enter are handled here; Delete and Insert are handled on release.
  bool KeyPress(QObject* watched, QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (watched != QApplication::focusWidget() || !InMain(watched)) return false;
    // A focused button handles Enter itself, and multi-line editors need Enter for new lines, so
    // these keep the key.
    if (qobject_cast<QAbstractButton*>(watched) || qobject_cast<QTextEdit*>(watched) ||
        qobject_cast<QPlainTextEdit*>(watched))
      return false;
    // A missing, disabled or hidden default button leaves Enter with the field.
    QPushButton* button = main_->DefaultButton();
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    button->click();
    // Consumed, so the field does not also act on the same Enter.
    return true;
  }

  frmMain* main_;
};

}  // namespace

// Each call adds another set of connections and another application-wide filter, so this must run
// only once per window.
void frmMain::ConnectPlanCommands() {
  connect(mnuFileLoad, &QAction::triggered, this, [this] { LoadFlightplan(""); });
  connect(mnuFileSave, &QAction::triggered, this, &frmMain::SaveFlightplanCommand);
  connect(mnuFileSaveAs, &QAction::triggered, this, &frmMain::SaveFlightplanAsCommand);
  for (QAction* item : mnuRecentFlightPlanItems)
    connect(item, &QAction::triggered, this, [this, item] { LoadFlightplan(ToPath(item->data().toString()).native()); });
  connect(mnuToolsUndo, &QAction::triggered, this, &frmMain::Undo);
  connect(mnuToolsAircraftEditor, &QAction::triggered, this, [this] { frmFSAircraftEdit::Run(*this); });
  connect(mnuToolsEditPlanAircraft, &QAction::triggered, this, [this] { frmAircraftEdit::Run(*this); });

  for (QTreeWidget* tree : {tvShuffleAircraft, tvMoveAircrafts}) {
    // Tracking on the viewport makes MouseMove arrive without a pressed button, which the tooltips
    // in TreeMouseMove need.
    tree->viewport()->setMouseTracking(true);
    // No built-in context menu; TreeMouseUp shows the Select menu instead.
    tree->setContextMenuPolicy(Qt::PreventContextMenu);
    connect(tree, &QTreeWidget::itemChanged, this, [this, tree](QTreeWidgetItem* item, int) {
      // itemChanged also fires for text changes and for check states set by the refresh code. An
      // id outside the model means the item has no node.
      int id = AircraftTreeNodeId(item);
      AircraftTree& model = tree == tvShuffleAircraft ? shuffleTree_ : moveTree_;
      if (id < 0 || id >= model.Size()) return;
      bool checked = item->checkState(0) == Qt::Checked;
      // When RefreshAircraftTree in NodeCheck writes check states back, itemChanged fires again;
      // the model already matches, so this returns and no loop starts.
      if (model.Node(id).Checked == checked) return;
      model.Node(id).Checked = checked;
      NodeCheck(tree, id);
    });
  }
  // RebuildAircraftTree compares the index with the combo's stored Tag, so a signal that leaves
  // the view unchanged does no work.
  connect(cmMoveView, &QComboBox::currentIndexChanged, this, [this] { RebuildAircraftTree(tvMoveAircrafts); });
  connect(cmShufflerView, &QComboBox::currentIndexChanged, this,
          [this] { RebuildAircraftTree(tvShuffleAircraft); });

  // selectingTab_ is set while the code switches tabs itself; ShowSelectedTab is then already
  // running and is not re-entered.
  connect(tabMain, &QTabWidget::currentChanged, this, [this] {
    if (!selectingTab_) ShowSelectedTab();
  });
  // Clicking the tab that is already current emits no currentChanged. This puts the default button
  // and focus back for it.
  connect(tabMain, &QTabWidget::tabBarClicked, this, [this](int index) {
    if (index == tabMain->currentIndex()) ShowSelectedTab();
  });

  connect(mnuSelectAll, &QAction::triggered, this, &frmMain::SelectAllCommand);
  connect(mnuDeselectAll, &QAction::triggered, this, &frmMain::DeselectAllCommand);
  connect(mnuInverseSelection, &QAction::triggered, this, &frmMain::InverseSelectionCommand);

  // While a long operation pumps events, the menus can still fire; IsBusy keeps a tool from
  // starting in the middle of one.
  connect(mnuToolsAirlinesCFG, &QAction::triggered, this, [this] {
    if (!IsBusy()) CreateNewAirlineConfig(*this);
  });
  connect(mnuToolsAirportsTXT, &QAction::triggered, this, [this] {
    if (!IsBusy()) CreateNewAirportsFile(*this);
  });
  connect(mnuToolsFPAirportsTXT, &QAction::triggered, this, [this] {
    if (!IsBusy()) CreateFlightplanAirportsFile(*this);
  });

  ConnectSwitchCommands();
  // The filter is owned by this window through its parent.
  qApp->installEventFilter(new PlanEventFilter(this));
}

void frmMain::ConnectTabControllers() {
  // searchTab_ must exist before EnterNoPlanState or LoadFlightplan run, since both call into it.
  searchTab_ = std::make_unique<SearchTab>(ExportTabControls(), *this);
  connect(searchTab_.get(), &SearchTab::selectMenuRequested, this, [this](const QPoint& at) {
    lvExPreview->setFocus();
    // selectTarget_ makes the Select menu commands act on the preview list even if focus moves
    // while the menu is open. Each command clears it again.
    selectTarget_ = lvExPreview;
    mnuSelect->popup(at);
  });
  const std::pair<QAction*, SearchMode> reports[] = {
      {mnuReportsNotFound, SearchMode::AircraftNotFound},  {mnuReportsDuplicateFlights, SearchMode::Duplicates},
      {mnuReportsUnknownAirports, SearchMode::UnknownAirports}, {mnuReportsWrongFL, SearchMode::WrongFlightLevel},
      {mnuReportsWrongTime, SearchMode::WrongTime}};
  for (const auto& [item, mode] : reports)
    connect(item, &QAction::triggered, this, [this, mode = mode] { searchTab_->ReportCommand(mode); });
  connect(mnuToolsCheckFT, &QAction::triggered, this, [this] { CorrectAllFlightTimes(*this); });
}

// ---- File dialogs -------------------------------------------------------------

std::string frmMain::ShowOpenDialog(const std::string& title, const std::string& initDir,
                                    const std::string& filter, int filterIndex,
                                    const std::string& fileName, int flags) {
  // An empty result means the dialog was cancelled; every caller returns on it.
  FileDialogRequest r;
  r.title = title;
  r.initDir = initDir;
  r.filter = filter;
  r.filterIndex = filterIndex;
  r.fileName = fileName;
  r.flags = flags;
  r.owner = this;
  return ShowFileDialog(r);
}

std::string frmMain::ShowSaveDialog(const std::string& title, const std::string& initDir,
                                    const std::string& filter, int filterIndex,
                                    const std::string& fileName, const std::string& defaultExt,
                                    int flags) {
  FileDialogRequest r;
  // Differs from the open request only in save and defaultExt.
  r.save = true;
  r.title = title;
  r.initDir = initDir;
  r.filter = filter;
  r.filterIndex = filterIndex;
  r.fileName = fileName;
  r.defaultExt = defaultExt;
  r.flags = flags;
  r.owner = this;
  return ShowFileDialog(r);
}

// ---- Opening ------------------------------------------------------------------

void frmMain::DisablePlanCommands() {
  // Save comes back only through MarkPlanModified.
  mnuFileSave->setEnabled(false);
  // Save As needs a plan that was read whole: after a failed opening it
  // would write empty files over the chosen ones.
  mnuFileSaveAs->setEnabled(false);
  // The Move tab buttons.
  for (QPushButton* b : {cmdMove, cmdMovePercent, cmdMoveSave, cmdMoveExecute, cmdMoveLoad}) b->setEnabled(false);
  mnuToolsCompileCurrent->setEnabled(false);
  mnuToolsFPAirportsTXT->setEnabled(false);
  // The Shuffle tab buttons.
  for (QPushButton* b : {cmdShuffle, cmdACTypeDat, cmdCalcStartNumber}) b->setEnabled(false);
  for (QAction* a : {mnuToolsRemoveMinus, mnuToolsRandPerc, mnuToolsRandFlightNumbers, mnuToolsRandPlan,
                     mnuToolsCheckFL, mnuToolsCheckFT, mnuToolsReports->menuAction(), mnuToolsEditPlanAircraft})
    a->setEnabled(false);
}

// Puts the window into the no-plan state after an opening that did not finish.
void frmMain::EnterNoPlanState() {
  // The rows of the tabs name flights of the plan that is gone; they must
  // not be used on whatever the arrays hold now.
  DisablePlanCommands();
  searchTab_->EnterNoPlan();
  ResetTimetable();
  cmdTTShow->setEnabled(false);
  // The Move tab's airport choices came from the old plan.
  cmSource->clear();
  cmDest->clear();
  lblShuffleAircraft->setText(kShuffleLabel);
  SetStatusText("");
}

// An empty request asks for a file. Order matters: save or drop changes, pick the file, repair and
// lock its folder's set, check that it exists, then read. Only after that is it shown and added to
// the recent list.
void frmMain::LoadFlightplan(const std::string& requested) {
  ProgramState& g = Program();
  PlanState& plan = Plan();
  if (g.PlanModified) {
    int answer = ShowMessageBox("Save the modified Flightplan?", kMbYesNoCancel | kMbIconQuestion,
                                kProgramTitle, this);
    // Cancel, or closing the box, leaves the current plan as it was.
    if (answer != kIdYes && answer != kIdNo) return;
    if (answer == kIdYes) {
      BeginBusy();
      bool saved = SaveFlightplan();
      EndBusy();
      // The changes must not be dropped when they could not be saved.
      if (!saved) return;
    }
  }
  std::string path = requested;
  if (path.empty()) {
    // The dialog starts at the current plan's path.
    path = ShowOpenDialog("Open Flightplan", "", kTextFileFilter, 1, plan.FlightplanPath, kOpenDialogFlags);
    if (path.empty()) return;
  }
  // The plan's files are read under the lock of their folder, so that no
  // other run replaces them meanwhile; a set of them that a killed run left
  // half replaced is made whole before the plan is even looked for.
  const std::filesystem::path planPath(path);
  const std::filesystem::path folder = planPath.parent_path();
  // The set covers the plan file and the airports and aircraft files next to it in the same
  // folder.
  auto set = std::make_unique<SetFolder>(
      folder, std::vector<std::filesystem::path>{planPath, folder / kAirportsFileName, folder / kAircraftFileName});
  BeginBusy();
  set->LockWithin(kSetLockWait);
  const SetRecovery recovered = set->Recover();
  EndBusy();
  // If ShowSetReading returns false, it has told the user and nothing more is done.
  if (!ShowSetReading(recovered, "The Flightplan was not opened.", this)) return;
  if (!PlanFileExists(path)) {
    ShowMessageBox(WithPathLookedFor(kPlanNotFoundMessage, planPath), kMbOk | kMbIconExclamation, kProgramTitle,
                   this);
    return;
  }
  // The path is stored only after the file is found, so a failed pick keeps the old plan's path.
  plan.FlightplanPath = path;

  // The plan is marked unloaded and its commands are disabled before the arrays are emptied, so
  // nothing acts on a half-read plan.
  plan.PlanLoaded = false;
  g.PlanModified = false;
  DisablePlanCommands();
  BeginBusy();
  // Lets the disabled commands and busy state paint before the long read starts.
  QCoreApplication::processEvents();

  bool opened = false;
  bool noInstalledAircraft = false;
  bool aircraftMissing = false;
  std::filesystem::path unlistedAircraft;
  {
    // A seven-step bar that starts at step 1.
    LongOperation op(*this, "Cleaning Memory...", 7, 1);
    ClearUndo();
    EmptyPlan(plan);
    shuffleTree_.Clear();
    moveTree_.Clear();
    ShowAircraftTrees();

    op.Step("Reading Airport configuration...", 2);
    ReadAirportsTxt();
    // Each stage runs only if the one before produced data. With no airports read, no aircraft or
    // flights are read either, Flights stays empty from EmptyPlan, opened stays false, and the
    // no-plan state follows.
    if (!plan.Airports.empty()) {
      op.Step("Reading Aircraft configuration...", 3);
      ReadAircraftTxt();
    }
    if (!plan.Airports.empty() && !plan.PlanAircraftList.empty()) {
      op.Step("Reading Flightplan...", 4);
      // The reader reports its own share of the bar, from 0 to 100.
      op.SetMax(100);
      ReadFlightPlans(op.ValueCallback());
    }
    // The files are remembered before the SetFolder is destroyed, while the read is still covered
    // by it.
    RememberPlanFiles(plan);
    set.reset();
    if (!plan.Flights.empty()) {
      // Back to the seven-step scale after the reader's 0 to 100.
      op.SetMax(7);
      op.Step("Detecting FS2002 Aircraft...", 5);
      // unlistedAircraft receives the folder that could not be listed, if any.
      LoadFSAircraft(false, &unlistedAircraft);
      // A plan opens only with flights and at least one installed aircraft.
      noInstalledAircraft = plan.FSAircraftList.empty();
      opened = !noInstalledAircraft;
    }
    if (opened) {
      op.Step("Refreshing...", 6);
      // Both trees are filled using the views currently chosen in their combos.
      FillAircraftTrees(moveTree_, cmMoveView->currentIndex(), shuffleTree_, cmShufflerView->currentIndex(), plan);
      ShowAircraftTrees();
      ResetTimetable();
      ResetSearchResults();
      FillMoveAirports();
      UpdateShuffleTab();
      for (QAction* a : {mnuToolsEditPlanAircraft, mnuToolsRemoveMinus, mnuToolsRandPerc, mnuToolsRandFlightNumbers,
                         mnuToolsRandPlan, mnuToolsCheckFL, mnuToolsCheckFT, mnuToolsReports->menuAction()})
        a->setEnabled(true);
      mnuFileSaveAs->setEnabled(true);
      plan.PlanLoaded = true;
      UpdateShuffleAircraftLabel();
      SetStatusText(QString("Flightplan loaded with %1 flights [%2].")
                        .arg(plan.Flights.size())
                        .arg(FromName(plan.FlightplanPath)));
      // The missing-aircraft check runs only when the Aircraft Check switch is on.
      aircraftMissing = g.AircraftCheck && PlanAircraftMissing(plan);
    } else {
      EnterNoPlanState();
    }
  }

  // The installed aircraft are fewer than there are: the plan still opens,
  // but the user learns which folder is to blame.
  if (!unlistedAircraft.empty())
    ShowMessageBox(ListFailedMessage(unlistedAircraft), kMbOk | kMbIconExclamation, kProgramTitle, this);
  // Only a plan that opened joins the recent list.
  if (opened) {
    AddRecentFlightplan(plan.FlightplanPath);
    if (aircraftMissing) {
      int answer = ShowMessageBox(
          "Some aircraft could not been found on your system. Would you like to see all related flights?",
          kMbYesNo | kMbIconExclamation, kProgramTitle, this);
      // If the user declines, no tab switch happens here.
      if (answer == kIdYes) searchTab_->RunReport(SearchMode::AircraftNotFound);
    } else {
      ShowSelectedTab();
    }
  } else if (noInstalledAircraft) {
    ShowMessageBox(kNoInstalledAircraftMessage, kMbOk | kMbIconExclamation, kProgramTitle, this);
  }
  // Ended after the messages, so the window stays busy until the user has seen them.
  EndBusy();
  Reactivate();
}

// ---- Saving -------------------------------------------------------------------

bool frmMain::SaveFlightplan() {
  // Returns true only when every file was written. LoadFlightplan and Save As both rely on that
  // result.
  PlanState& plan = Plan();
  // Without a plan read whole there is nothing that may replace the files.
  SetFailure failure;
  SetRecovery recovered;
  std::filesystem::path unlisted;
  std::vector<std::string> copiesNotMade;
  // Called when files on disk have changed since they were read; the user's answer decides whether
  // they are replaced.
  auto overwrite = [this](const std::vector<ChangedFile>& changed) {
    return AskOverwriteChanged(changed, this);
  };
  // With no plan loaded, WritePlanFiles is never called and failure keeps its default value.
  const bool written =
      plan.PlanLoaded && WritePlanFiles(plan, overwrite, &failure, &recovered, &unlisted, &copiesNotMade);
  // A repaired half-replaced set is reported whether or not the write succeeded.
  ShowSetRecovery(recovered, this);
  // Not to replace what another program wrote was the user's choice.
  if (!written && failure.step == SetFailure::Step::kDeclined) return false;
  if (!written) {
    // A folder that could not be listed is reported in place of the general failure.
    std::string message = unlisted.empty() ? WithSetFailure(kSaveFailedMessage, failure) : ListFailedMessage(unlisted);
    // The hint is added only when the files changed again on more than one try and no mixed set
    // was left behind.
    if (failure.step == SetFailure::Step::kChangedMeanwhile && failure.tries > 1 && failure.mixed.empty())
      message += std::string("\n") + kKeptChangingMessage;
    ShowMessageBox(message, kMbOk | kMbIconExclamation, kProgramTitle, this);
    return false;
  }
  Program().PlanModified = false;
  // Nothing is left unsaved, so Save is disabled until the next change.
  mnuFileSave->setEnabled(false);
  // The user asked for the backups: one that is missing is never passed
  // over in silence.
  ShowMessageBox(WithCopiesNotMade("Successfully saved modified Flightplan.", copiesNotMade),
                 kMbOk | (copiesNotMade.empty() ? kMbIconInformation : kMbIconExclamation), kProgramTitle, this);
  return true;
}

// The result is not needed here; SaveFlightplan has already told the user.
void frmMain::SaveFlightplanCommand() {
  BeginBusy();
  QCoreApplication::processEvents();
  SaveFlightplan();
  EndBusy();
}

// Asks for a new path, checks whether that folder holds another plan's aircraft list, then saves
// under the new path.
void frmMain::SaveFlightplanAsCommand() {
  PlanState& plan = Plan();
  std::string path = ShowSaveDialog("Save Flightplan as...", "", kTextFileFilter, 1, plan.FlightplanPath, "",
                                    kSaveDialogFlags);
  if (path.empty()) return;
  // No value means the destination folder could not be checked, and the folder is named.
  std::optional<bool> replaces = SaveAsReplacesOtherAircraftFile(plan.FlightplanPath, path);
  if (!replaces) {
    ShowMessageBox(ListFailedMessage(std::filesystem::path(path).parent_path()), kMbOk | kMbIconExclamation,
                   kProgramTitle, this);
    return;
  }
  if (*replaces &&
      ShowMessageBox(kReplaceAircraftFileQuestion, kMbYesNo | kMbIconExclamation, kProgramTitle, this) != kIdYes)
    return;
  // SaveFlightplan writes to plan.FlightplanPath, so the new path is set before the call and the
  // old one is kept to put back.
  std::string previous = plan.FlightplanPath;
  plan.FlightplanPath = path;
  AddRecentFlightplan(path);
  BeginBusy();
  QCoreApplication::processEvents();
  // A plan that could not be written stays where it was.
  if (!SaveFlightplan()) plan.FlightplanPath = previous;
  EndBusy();
}

// Every change to the plan must come through here so Save and the close prompt know about it.
void frmMain::MarkPlanModified() {
  Program().PlanModified = true;
  mnuFileSave->setEnabled(true);
}

// ---- Undo -----------------------------------------------------------------------

void frmMain::SaveUndo() {
  // With undo off no snapshot is taken. The Undo entry's state follows whether Save kept one.
  if (!Program().UndoEnabled) return;
  mnuToolsUndo->setEnabled(undo_.Save(Plan()));
}

void frmMain::ClearUndo() {
  undo_.Clear();
  mnuToolsUndo->setEnabled(false);
}

void frmMain::Undo() {
  // Does nothing when no snapshot is held.
  if (!undo_.Held()) return;
  BeginBusy();
  QCoreApplication::processEvents();
  {
    LongOperation op(*this, "Undo...", 3, 1);
    // Only one level: after a restore the snapshot is dropped, so Undo becomes unavailable.
    undo_.Restore(Plan());
    ClearUndo();
    op.Step("Refreshing...", 2);
    // All plan arrays were replaced, so every view built from them is rebuilt.
    RebuildAircraftTrees();
    ResetTimetable();
    ResetSearchResults();
    FillMoveAirports();
    UpdateShuffleTab();
  }
  // The plan in memory now differs from the one saved last (also when the
  // change undone was saved), so closing must ask again.
  MarkPlanModified();
  ShowMessageBox("Successfully completed undo.", kMbOk | kMbIconInformation, kProgramTitle, this);
  EndBusy();
}

// ---- Recent files ---------------------------------------------------------------

void frmMain::AddRecentFlightplan(const std::string& path) {
  // The menu is refreshed at once so the new entry shows.
  AddRecentPath(RecentFlightplans, path);
  RefreshRecentFlightplansMenu();
}

void frmMain::AddRecentProject(const std::string& path) {
  AddRecentPath(RecentProjects, path);
  RefreshRecentProjectsMenu();
}

// ---- Aircraft trees ---------------------------------------------------------------

void frmMain::ShowAircraftTrees() {
  ShowAircraftTree(tvShuffleAircraft, shuffleTree_);
  ShowAircraftTree(tvMoveAircrafts, moveTree_);
}

void frmMain::UpdateShuffleAircraftLabel() {
  // Counts the aircraft selected in the Shuffle tree, e.g. 3 gives "(3 aircraft selected)" after
  // the base text.
  lblShuffleAircraft->setText(
      QString("%1 (%2 aircraft selected)").arg(kShuffleLabel).arg(shuffleTree_.CountSelectedAircraft()));
}

void frmMain::RebuildAircraftTrees() {
  // Turning off painting during the fill avoids a repaint for each item.
  setUpdatesEnabled(false);
  int checked = FillAircraftTrees(moveTree_, cmMoveView->currentIndex(), shuffleTree_,
                                  cmShufflerView->currentIndex(), Plan());
  ShowAircraftTrees();
  setUpdatesEnabled(true);
  // Each plan aircraft checked in the Shuffle tree counts again; with none
  // the label keeps what it said.
  if (Plan().PlanLoaded && checked > 0) UpdateShuffleAircraftLabel();
}

// The combo's "Tag" property holds the last index built, as a string. Index 2 with Tag "2"
// rebuilds nothing; the first call finds no Tag and builds. With no flights only the Tag is
// stored.
void frmMain::RebuildAircraftTree(QTreeWidget* widget) {
  QComboBox* chooser = widget == tvMoveAircrafts ? cmMoveView : cmShufflerView;
  int index = chooser->currentIndex();
  if (QString::number(index) != chooser->property("Tag").toString() && !Plan().Flights.empty()) {
    BeginBusy();
    setUpdatesEnabled(false);
    AircraftTree& tree = widget == tvMoveAircrafts ? moveTree_ : shuffleTree_;
    RebuildTreeForView(tree, index, Plan());
    ShowAircraftTree(widget, tree);
    if (widget == tvShuffleAircraft && Plan().PlanLoaded) UpdateShuffleAircraftLabel();
    setUpdatesEnabled(true);
    EndBusy();
  }
  chooser->setProperty("Tag", QString::number(index));
}

// Refreshing the widget changes check states and fires itemChanged, which calls back here;
// NodeCheckBusy stops that nested call.
void frmMain::NodeCheck(QTreeWidget* widget, int node) {
  if (NodeCheckBusy) return;
  NodeCheckBusy = true;
  bool shuffle = widget == tvShuffleAircraft;
  AircraftTree& tree = shuffle ? shuffleTree_ : moveTree_;
  if (node >= 0 && node < tree.Size()) {
    tree.NodeCheck(node);
    RefreshAircraftTree(widget, tree);
    if (shuffle && Plan().PlanLoaded) UpdateShuffleAircraftLabel();
  }
  NodeCheckBusy = false;
}

void frmMain::TreeMouseMove(QTreeWidget* widget, const QPoint& position) {
  const AircraftTree& tree = widget == tvShuffleAircraft ? shuffleTree_ : moveTree_;
  int id = AircraftTreeNodeId(widget->itemAt(position));
  // An empty tip when no node is under the cursor hides the tooltip.
  QString tip = FromMessage(id < 0 ? std::string() : tree.Tooltip(id, Plan().FSAircraftList));
  widget->setToolTip(tip);
  // Set on both the tree and its viewport, since the viewport is the widget under the mouse.
  widget->viewport()->setToolTip(tip);
}

void frmMain::TreeMouseUp(QTreeWidget* widget, Qt::MouseButton button, const QPoint& position) {
  // The Select menu appears only on a right-button release and only when the plan has flights.
  if (button != Qt::RightButton || Plan().Flights.empty()) return;
  widget->setFocus();
  selectTarget_ = widget;
  mnuSelect->popup(widget->viewport()->mapToGlobal(position));
}

// ---- Tabs -----------------------------------------------------------------------------

void frmMain::ShowSelectedTab() {
  // Tabs are found by their data key, not by position, so their order can change.
  QString key = tabMain->tabBar()->tabData(tabMain->currentIndex()).toString();
  struct Row {
    const char* key;
    QWidget* frame;
    QPushButton* button;
    QWidget* raise;  // the control raised above the others, if any
  };
  const Row rows[] = {{"SHUFFLE", picShuffle, cmdShuffle, tvShuffleAircraft},
                      {"MOVE", picMove, cmdMove, nullptr},
                      {"EXPORT", picExport, cmdPreview, nullptr},
                      {"PROJECT", picProject, cmdProjectCompile, lvProject},
                      {"TIMETABLE", picTimetable, cmdTTShow, nullptr}};
  for (const Row& row : rows) {
    if (key != row.key) continue;
    int index = tabMain->indexOf(row.frame);
    // selectingTab_ keeps the currentChanged handler from re-entering this.
    if (index >= 0 && tabMain->currentIndex() != index) {
      selectingTab_ = true;
      tabMain->setCurrentIndex(index);
      selectingTab_ = false;
    }
    // Only one button is the default at a time; the previous one loses it.
    if (defaultButton_) defaultButton_->setDefault(false);
    defaultButton_ = row.button;
    // Shown as the default; the window's key filter presses it on Enter.
    defaultButton_->setDefault(true);
    if (row.raise) row.raise->raise();
    // A field that cannot take the focus now leaves it where it is.
    QWidget* focus = TabFocusField();
    if (focus && focus->isEnabled() && focus->isVisible()) focus->setFocus();
    break;
  }
}

QWidget* frmMain::TabFocusField() const {
  // The Shuffle and Project tabs raise their list instead.
  QWidget* page = tabMain->currentWidget();
  // The field that gets focus on each tab shown.
  if (page == picMove) return cmSource;
  if (page == picExport) return txtExDeparture;
  if (page == picTimetable) return txtTTAirport;
  return nullptr;
}

// If no tab has the key, the current tab is still shown again.
void frmMain::SelectTab(const QString& key) {
  for (int i = 0; i < tabMain->count(); ++i) {
    if (tabMain->tabBar()->tabData(i).toString() != key) continue;
    selectingTab_ = true;
    tabMain->setCurrentIndex(i);
    selectingTab_ = false;
    break;
  }
  ShowSelectedTab();
}

// ---- Selection commands -----------------------------------------------------------------

void frmMain::DeselectAllSearchResults() { lvExPreview->clearSelection(); }
void frmMain::DeselectAllTimetable() { lvTimetable->clearSelection(); }
void frmMain::DeselectAllProjects() { lvProject->clearSelection(); }

// A menu popup sets selectTarget_; a keyboard shortcut has none, so the focused widget is used.
QWidget* frmMain::SelectTarget() const {
  if (selectTarget_) return selectTarget_;
  return QApplication::focusWidget();
}

QTreeWidget* frmMain::SelectTree(QWidget* target) const {
  // Returns only one of the two aircraft trees; any other widget gives null.
  if (target == tvShuffleAircraft || target == tvMoveAircrafts) return static_cast<QTreeWidget*>(target);
  return nullptr;
}

void frmMain::SelectAllCommand() {
  QWidget* target = SelectTarget();
  // Cleared at once, so the next command goes by the focus again.
  selectTarget_ = nullptr;
  if (target == lvExPreview) {
    lvExPreview->selectAll();
  } else if (QTreeWidget* widget = SelectTree(target)) {
    AircraftTree& tree = widget == tvShuffleAircraft ? shuffleTree_ : moveTree_;
    tree.SelectAll();
    RefreshAircraftTree(widget, tree);
    if (widget == tvShuffleAircraft) UpdateShuffleAircraftLabel();
  }
}

void frmMain::DeselectAllCommand() {
  QWidget* target = SelectTarget();
  selectTarget_ = nullptr;
  if (target == lvExPreview) {
    lvExPreview->clearSelection();
  } else if (QTreeWidget* widget = SelectTree(target)) {
    AircraftTree& tree = widget == tvShuffleAircraft ? shuffleTree_ : moveTree_;
    tree.DeselectAll();
    RefreshAircraftTree(widget, tree);
    // Everything was deselected, so the count is set to 0 directly instead of being counted.
    if (widget == tvShuffleAircraft) lblShuffleAircraft->setText(QString("%1 (0 aircraft selected)").arg(kShuffleLabel));
  }
}

void frmMain::InverseSelectionCommand() {
  QWidget* target = SelectTarget();
  selectTarget_ = nullptr;
  if (target == lvExPreview) {
    QAbstractItemModel* rows = lvExPreview->model();
    // Toggling whole rows across the full range flips each row: with 5 rows and rows 1 and 3
    // selected, rows 0, 2 and 4 end up selected. An empty list is skipped because index(-1, 0) is
    // invalid.
    if (rows->rowCount() > 0)
      lvExPreview->selectionModel()->select(
          QItemSelection(rows->index(0, 0), rows->index(rows->rowCount() - 1, 0)),
          QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
  } else if (QTreeWidget* widget = SelectTree(target)) {
    AircraftTree& tree = widget == tvShuffleAircraft ? shuffleTree_ : moveTree_;
    tree.InverseSelection();
    RefreshAircraftTree(widget, tree);
    if (widget == tvShuffleAircraft) UpdateShuffleAircraftLabel();
  }
}

// Called from the filter on a real key release. Delete and Insert click the remove and add buttons
// of the focused list, but only when those buttons are enabled.
void frmMain::KeyReleased(int key) {
  if (key != Qt::Key_Delete && key != Qt::Key_Insert) return;
  QWidget* focus = QApplication::focusWidget();
  QPushButton* remove = nullptr;
  QPushButton* add = nullptr;
  if (focus == lvExPreview) {
    remove = cmdDeleteFlight;
    add = cmdAddFlight;
  } else if (focus == lvProject) {
    remove = cmdProjectDelete;
    add = cmdProjectAdd;
  } else {
    return;
  }
  if (key == Qt::Key_Delete && remove->isEnabled())
    remove->click();
  else if (key == Qt::Key_Insert && add->isEnabled())
    add->click();
}

// ---- Switches, turn-around times and help -------------------------------------------------

void frmMain::ConnectSwitchCommands() {
  // The lambdas capture g by reference, so they use the same ProgramState object that Program()
  // returns.
  ProgramState& g = Program();
  connect(mnuToolsACCheck, &QAction::triggered, this, [this, &g] {
    g.AircraftCheck = !g.AircraftCheck;
    mnuToolsACCheck->setChecked(g.AircraftCheck);
  });
  connect(mnuToolsBackupPlan, &QAction::triggered, this, [this] {
    // The plan backup switch lives in the plan state; the other switches live in the program
    // state.
    Plan().BackupPlan = !Plan().BackupPlan;
    mnuToolsBackupPlan->setChecked(Plan().BackupPlan);
  });
  connect(mnuToolsBackupAircraft, &QAction::triggered, this, [this, &g] {
    g.BackupAircraft = !g.BackupAircraft;
    mnuToolsBackupAircraft->setChecked(g.BackupAircraft);
  });
  // The menu entry itself holds this switch; the click has flipped it.
  connect(mnuToolsDebug, &QAction::triggered, this, [this, &g] { g.DebugEnabled = mnuToolsDebug->isChecked(); });
  connect(mnuToolsUndoOn, &QAction::triggered, this, [this, &g] {
    g.UndoEnabled = !g.UndoEnabled;
    mnuToolsUndoOn->setChecked(g.UndoEnabled);
    // Turning undo off also drops any snapshot held, and disables Undo.
    if (!g.UndoEnabled) ClearUndo();
  });

  // kTurnAroundOff stands for the Off entry. Each handler sets the value and marks only its own
  // entry checked in the menu.
  const std::pair<QAction*, int> minimum[] = {{mnuTAOff, kTurnAroundOff}, {mnuTA30, 30}, {mnuTA45, 45},
                                              {mnuTA60, 60},              {mnuTA90, 90}, {mnuTA120, 120}};
  for (const auto& [item, value] : minimum) {
    connect(item, &QAction::triggered, this, [this, item = item, value = value] {
      Program().MinTurnAround = value;
      for (QAction* a : mnuTA->actions()) a->setChecked(a == item);
    });
  }
  const std::pair<QAction*, int> maximum[] = {{mnuMaxTAOff, kTurnAroundOff}, {mnuMaxTA1, 1}, {mnuMaxTA2, 2},
                                              {mnuMaxTA4, 4},   {mnuMaxTA8, 8},   {mnuMaxTA12, 12},
                                              {mnuMaxTA18, 18}, {mnuMaxTA24, 24}};
  for (const auto& [item, value] : maximum) {
    connect(item, &QAction::triggered, this, [this, item = item, value = value] {
      Program().MaxTurnAround = value;
      for (QAction* a : mnuMaxTA->actions()) a->setChecked(a == item);
    });
  }

  connect(mnuHelpContents, &QAction::triggered, this, [this] {
    // The help index is looked for next to the program.
    std::filesystem::path page = ProgramFolder() / "Help" / "index.html";
    std::error_code ec;
    // Without the pages there is nothing to open, and nothing to say; a page
    // that nothing could open (no desktop launcher, or one that found no
    // viewer) is named, or F1 would seem to do nothing.
    if (!std::filesystem::is_regular_file(page, ec)) return;
    // OpenDocument reports back through the callback. The QPointer becomes null if the window is
    // gone by then, so no message is shown on a destroyed window.
    OpenDocument(page.string(), [page, owner = QPointer<frmMain>(this)](bool opened) {
      if (!opened && owner)
        ShowMessageBox("Couldn't open the help page " + QuotedPath(page) + ".",
                       kMbOk | kMbIconExclamation, kProgramTitle, owner);
    });
  });
}

}  // namespace velk
