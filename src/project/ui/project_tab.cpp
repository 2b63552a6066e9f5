/*
 * Keeps the open project (its entries, path and modified flag) and mirrors the entries as rows of
 * the project list. Each row shows display forms of its paths and keeps the plan path's bytes as
 * its key and the aircraft path's bytes in a second data role. selectedKey_ ties the edit boxes to
 * the row shown: description, plan and aircraft changes find both the row and the entry by that
 * key and change them together. changingRows_ keeps selection handling quiet while rows are added,
 * selected or removed in bulk. New and Open first settle unsaved changes; Compile and Merge pass
 * the entries to BuildProject with a progress that drives the host's progress window.
 */
#include "project/ui/project_tab.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <system_error>

#include "data/flight_plan_file.h"
#include "gui/frm_progress.h"
#include "gui/plan_host.h"
#include "platform/message_box.h"
#include "platform/qt/cp1252_field.h"
#include "platform/qt/qt_text.h"
#include "platform/set_messages.h"
#include "project/console_tools.h"
#include "project/project_build.h"
#include "project/ui/file_choice.h"

namespace velk {
namespace fs = std::filesystem;

namespace {

// A row shows its paths as they stand alone (FromName); its data keeps
// them byte for byte: the plan's path is the row's key.
constexpr int kKeyRole = Qt::UserRole;
// Both data roles sit on column 0 whatever column is shown, and RowKey and RowAircraft read them
// back as raw bytes.
constexpr int kAircraftRole = Qt::UserRole + 1;
constexpr int kDescriptionColumn = 0;
constexpr int kPlanColumn = 1;
constexpr int kAircraftColumn = 2;

std::string RowKey(const QTreeWidgetItem* row) { return row->data(0, kKeyRole).toByteArray().toStdString(); }
std::string RowAircraft(const QTreeWidgetItem* row) {
  return row->data(0, kAircraftRole).toByteArray().toStdString();
}

// The progress window of a merge or compile, inside the main window.
class TabBuildProgress : public BuildProgress {
 public:
  explicit TabBuildProgress(PlanHost& host) : host_(host) {}

  // The bar gets one step per entry plus one for the compile. With 3 entries max_ is 4:
  // Entry(0..2) shows 1..3 and Compiling shows 4.
  void Merging(int entryCount) override {
    frmProgress* p = host_.Progress();
    p->SetCaption("Merging Flightplans...");
    max_ = entryCount + 1;
    p->SetMax(max_);
    p->SetValue(0);
    p->show();
    p->raise();
    // The build runs on this thread, so events are processed here to let the progress window
    // paint.
    QCoreApplication::processEvents();
  }
  void Entry(int index) override {
    host_.Progress()->SetValue(index + 1);
    QCoreApplication::processEvents();
  }
  void Compiling() override {
    frmProgress* p = host_.Progress();
    p->SetValue(max_);
    p->SetCaption("Compiling Project...");
    QCoreApplication::processEvents();
  }
  // Called by BuildProject's ProgressScope on every way out once merging has begun.
  void Finished() override {
    host_.UnloadProgress();
    QCoreApplication::processEvents();
  }

 private:
  PlanHost& host_;
  int max_ = 1;
};

}  // namespace

ProjectTab::ProjectTab(const ProjectControls& controls, PlanHost& host, QObject* parent)
    : QObject(parent), c_(controls), host_(host) {
  // The paths change only through their "..." buttons.
  c_.txtProjectFile->setReadOnly(true);
  c_.txtProjectAC->setReadOnly(true);
  // Rows are ordered only by ColumnClick and Resort, never by the widget itself.
  c_.lvProject->setSortingEnabled(false);
  // Clickable sections let header clicks reach ColumnClick.
  c_.lvProject->header()->setSectionsClickable(true);

  // Nothing starts while the main window is busy with another command.
  auto guarded = [this](void (ProjectTab::*command)()) {
    return [this, command] {
      if (!host_.IsBusy()) (this->*command)();
    };
  };
  connect(c_.mnuFileNewProject, &QAction::triggered, this, guarded(&ProjectTab::NewProject));
  // Open passes an empty path, which makes LoadProject ask for a file. Save and Save as are
  // wrapped by hand because guarded takes only commands returning void.
  connect(c_.mnuFileOpenProject, &QAction::triggered, this, [this] {
    if (!host_.IsBusy()) LoadProject("");
  });
  connect(c_.mnuFileSaveProject, &QAction::triggered, this, [this] {
    if (!host_.IsBusy()) SaveProjectCommand();
  });
  connect(c_.mnuFileSaveProjectAs, &QAction::triggered, this, [this] {
    if (!host_.IsBusy()) SaveProjectAs();
  });
  connect(c_.cmdProjectAdd, &QPushButton::clicked, this, guarded(&ProjectTab::AddEntry));
  connect(c_.cmdProjectDelete, &QPushButton::clicked, this, guarded(&ProjectTab::DeleteEntries));
  connect(c_.cmdProjectFile, &QPushButton::clicked, this, guarded(&ProjectTab::ReplacePlanFile));
  connect(c_.cmdProjectAC, &QPushButton::clicked, this, guarded(&ProjectTab::ReplaceAircraftFile));
  connect(c_.cmdProjectCompile, &QPushButton::clicked, this, guarded(&ProjectTab::Compile));
  connect(c_.cmdProjectMerge, &QPushButton::clicked, this, guarded(&ProjectTab::Merge));
  // Bulk row changes set changingRows_ and call UpdateRowSelection once themselves.
  connect(c_.lvProject, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!changingRows_) UpdateRowSelection();
  });
  connect(c_.lvProject->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClick(column); });
  // The filter commits the description when its box loses focus.
  c_.txtProjectDescription->installEventFilter(this);
  LimitToWindows1252(c_.txtProjectDescription);
}

bool ProjectTab::eventFilter(QObject* watched, QEvent* event) {
  // The base filter's answer is returned, so the focus-out is still delivered to the box.
  if (watched == c_.txtProjectDescription && event->type() == QEvent::FocusOut) CommitDescription();
  return QObject::eventFilter(watched, event);
}

// ---- Questions and saving -------------------------------------------------------

bool ProjectTab::SettleModifiedProject() {
  // An unmodified project needs no question.
  if (!modified_) return true;
  int answer = ShowMessageBox(kSaveProjectQuestion, kMbYesNoCancel | kMbIconQuestion, kProgramTitle, host_.Window());
  if (answer == kIdNo) return true;
  // Cancel, or a closed box, returns false so the caller keeps the current project.
  if (answer != kIdYes) return false;
  // A project that was not saved after all must not be dropped.
  return SaveProjectCommand();
}

bool ProjectTab::SaveProjectCommand() {
  // A project that was never saved has no path, so Save works as Save as.
  if (projectPath_.empty()) return SaveProjectAs();
  BusyFrame busy(host_);
  return SaveProject();
}

bool ProjectTab::SaveProjectAs() {
  std::string path = ChooseFileToSave(host_, "Save Project as...", kProjectFilter, projectPath_);
  if (path.empty()) return false;
  // The old path is kept so it can be restored if writing to the new one fails.
  std::string previous = projectPath_;
  projectPath_ = path;
  bool saved;
  {
    BusyFrame busy(host_);
    saved = SaveProject();
  }
  // A file that could not be written is not the project's file.
  if (!saved) {
    projectPath_ = previous;
    return false;
  }
  // Only a project that was actually written is reported as recent.
  emit RecentProject(projectPath_);
  return true;
}

bool ProjectTab::SaveProject() {
  // A description still being typed is committed first, so it is saved even though its box never
  // lost focus.
  CommitDescription();
  QCoreApplication::processEvents();
  if (!WriteProjectFile(fs::path(projectPath_), project_)) {
    ShowMessageBox(kProjectSaveFailedMessage, kMbOk | kMbIconCritical, kProgramTitle, host_.Window());
    return false;
  }
  // The Save menu stays disabled until the next MarkModified.
  modified_ = false;
  c_.mnuFileSaveProject->setEnabled(false);
  ShowMessageBox(kProjectSavedMessage, kMbOk | kMbIconInformation, kProgramTitle, host_.Window());
  return true;
}

// ---- New and open -----------------------------------------------------------------

void ProjectTab::NewProject() {
  // Unsaved changes to the current project are settled first; cancelling leaves everything as it
  // was.
  if (!SettleModifiedProject()) return;
  ClearRows();
  project_ = ProjectFile{};
  // A new project counts as modified, so leaving it asks to save it.
  modified_ = true;
  c_.mnuFileSaveProject->setEnabled(true);
  c_.mnuFileSaveProjectAs->setEnabled(true);
  c_.cmdProjectAdd->setEnabled(true);
  // These buttons stay disabled until a row is selected.
  for (QPushButton* b : {c_.cmdProjectCompile, c_.cmdProjectMerge, c_.cmdProjectDelete}) b->setEnabled(false);
  host_.SelectTab("PROJECT");
  // With no path, the next Save goes through Save as.
  projectPath_.clear();
  UpdateRowSelection();
}

void ProjectTab::LoadProject(const std::string& requested) {
  if (!SettleModifiedProject()) return;
  std::string path = requested;
  if (!path.empty()) {
    std::error_code ec;
    // A given path must be an existing regular file; an error from the check counts as not found.
    if (!fs::is_regular_file(fs::path(path), ec)) {
      ShowMessageBox(WithPathLookedFor(kProjectNotFoundMessage, path), kMbOk | kMbIconCritical, kProgramTitle,
                     host_.Window());
      return;
    }
  } else {
    path = ChooseFileToOpen(host_, "Open Project", kProjectFilter, projectPath_);
    if (path.empty()) return;
  }
  // A file that is not a whole project leaves the open project as it was.
  std::optional<ProjectFile> read = ReadProjectFile(fs::path(path));
  if (!read) {
    ShowMessageBox(kProjectDamagedMessage, kMbOk | kMbIconCritical, kProgramTitle, host_.Window());
    return;
  }

  // Nothing of the open project changes until the new file has been read whole.
  projectPath_ = path;
  modified_ = false;
  c_.mnuFileSaveProject->setEnabled(false);
  c_.mnuFileSaveProjectAs->setEnabled(true);
  BusyFrame busy(host_);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ClearRows();
  // Sorting is reset, so the rows appear in the file's order.
  sorted_ = false;
  c_.lvProject->header()->setSortIndicatorShown(false);
  project_ = std::move(*read);
  // Adding and selecting rows would otherwise call UpdateRowSelection for each row; it is called
  // once at the end instead.
  changingRows_ = true;
  for (const ProjectEntry& e : project_.Entries) AddRow(e);
  // The first entry is shown, as a freshly filled list selects its first
  // row: Compile, Merge and Delete work without a click into the list.
  if (QTreeWidgetItem* first = c_.lvProject->topLevelItem(0)) {
    c_.lvProject->setCurrentItem(first);
    first->setSelected(true);
  }
  changingRows_ = false;
  c_.cmdProjectAdd->setEnabled(true);
  bool any = !project_.Entries.empty();
  // Compile, Merge and Delete are enabled only when the project has entries.
  for (QPushButton* b : {c_.cmdProjectCompile, c_.cmdProjectMerge, c_.cmdProjectDelete}) b->setEnabled(any);
  host_.SelectTab("PROJECT");
  host_.SetStatusText(QString("Project loaded with %1 entries [%2].")
                          .arg(project_.Entries.size())
                          .arg(FromName(projectPath_)));
  UpdateRowSelection();
  emit RecentProject(projectPath_);
}

// Drops rows and entries without asking to save; the path and modified flag are left as they are.
void ProjectTab::Release() {
  ClearRows();
  project_.Entries.clear();
}

// ---- Rows --------------------------------------------------------------------------

QTreeWidgetItem* ProjectTab::FindRow(const std::string& key) const {
  // A linear scan comparing raw key bytes, returning the first match or nullptr.
  for (int i = 0; i < c_.lvProject->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = c_.lvProject->topLevelItem(i);
    if (RowKey(row) == key) return row;
  }
  return nullptr;
}

// Prefers the current item when it is selected, otherwise the first selected item, otherwise
// nullptr.
QTreeWidgetItem* ProjectTab::SelectedRow() const {
  QTreeWidgetItem* current = c_.lvProject->currentItem();
  if (current && current->isSelected()) return current;
  QList<QTreeWidgetItem*> selected = c_.lvProject->selectedItems();
  return selected.isEmpty() ? nullptr : selected.front();
}

// The row is appended at the end; callers that keep a sort order call Resort afterwards.
QTreeWidgetItem* ProjectTab::AddRow(const ProjectEntry& e) {
  auto* row = new QTreeWidgetItem;
  row->setText(kDescriptionColumn, FromPlanText(e.Description));
  row->setText(kPlanColumn, FromName(e.PlanFile));
  row->setText(kAircraftColumn, FromName(e.AircraftFile));
  row->setData(0, kKeyRole, QByteArray::fromStdString(e.PlanFile));
  row->setData(0, kAircraftRole, QByteArray::fromStdString(e.AircraftFile));
  c_.lvProject->addTopLevelItem(row);
  return row;
}

// Returns the first entry with this plan path. AddEntry and ReplacePlanFile refuse paths that a
// row already has.
ProjectEntry* ProjectTab::FindEntry(const std::string& planFile) {
  for (ProjectEntry& e : project_.Entries)
    if (e.PlanFile == planFile) return &e;
  return nullptr;
}

void ProjectTab::ClearRows() {
  // Clearing the list changes its selection, which must not commit a description into a row about
  // to vanish.
  changingRows_ = true;
  c_.lvProject->clear();
  changingRows_ = false;
  // The box shows nothing of the next project, whatever its keys.
  selectedKey_.clear();
}

void ProjectTab::MarkModified() {
  modified_ = true;
  c_.mnuFileSaveProject->setEnabled(true);
}

void ProjectTab::UpdateRowSelection() {
  // A description typed for the row shown until now is not lost when the
  // frame shows another one without the box having lost the focus.
  CommitDescription();
  QTreeWidgetItem* row = SelectedRow();
  const bool shown = row != nullptr;
  // All of these are enabled only while a row is shown.
  for (QWidget* w : std::initializer_list<QWidget*>{
           c_.cmdProjectCompile, c_.cmdProjectMerge, c_.cmdProjectDelete, c_.frProject, c_.lblProjectFile,
           c_.lblProjectDescription, c_.txtProjectDescription, c_.lblProjectAC, c_.cmdProjectFile, c_.cmdProjectAC})
    w->setEnabled(shown);
  // With no row shown, the boxes are emptied and the key is dropped, so CommitDescription does
  // nothing.
  if (!shown) {
    c_.txtProjectDescription->clear();
    c_.txtProjectFile->clear();
    c_.txtProjectAC->clear();
    selectedKey_.clear();
    return;
  }
  c_.txtProjectDescription->setText(row->text(kDescriptionColumn));
  c_.txtProjectFile->setText(row->text(kPlanColumn));
  c_.txtProjectAC->setText(row->text(kAircraftColumn));
  c_.txtProjectDescription->selectAll();
  c_.txtProjectAC->selectAll();
  // Set last, after the commit above has used the previous key.
  selectedKey_ = RowKey(row);
}

void ProjectTab::ColumnClick(int column) {
  // Clicking the sorted column again reverses the order; another column sorts ascending. Clicking
  // the plan column twice gives ascending, then descending.
  if (sorted_ && column == sortColumn_) {
    descending_ = !descending_;
  } else {
    sortColumn_ = column;
    descending_ = false;
    sorted_ = true;
  }
  Resort();
  if (QTreeWidgetItem* row = SelectedRow()) c_.lvProject->scrollToItem(row);
}

void ProjectTab::Resort() {
  // Does nothing until a column has been clicked, so rows added before that stay in the order
  // added.
  if (!sorted_) return;
  Qt::SortOrder order = descending_ ? Qt::DescendingOrder : Qt::AscendingOrder;
  c_.lvProject->sortItems(sortColumn_, order);
  c_.lvProject->header()->setSortIndicatorShown(true);
  c_.lvProject->header()->setSortIndicator(sortColumn_, order);
}

// ---- Editing -----------------------------------------------------------------------

void ProjectTab::AddEntry() {
  std::string path = ChooseFileToOpen(host_, "Project - Choose Flightplan", kTextFileFilter, "");
  if (path.empty()) return;
  // A path already in the list, compared byte for byte, is refused.
  if (FindRow(path)) {
    ShowMessageBox(kPlanAlreadyInProjectMessage, kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
    return;
  }
  ProjectEntry entry;
  entry.PlanFile = path;
  // The plan's own aircraft list, when its folder has one.
  fs::path aircraft = FileInFolder(fs::path(path).parent_path(), kAircraftName);
  std::error_code ec;
  if (fs::is_regular_file(aircraft, ec)) entry.AircraftFile = aircraft.string();
  project_.Entries.push_back(entry);

  changingRows_ = true;
  // Cleared so that only the new row ends up selected.
  c_.lvProject->clearSelection();
  QTreeWidgetItem* row = AddRow(entry);
  Resort();
  c_.lvProject->setCurrentItem(row);
  row->setSelected(true);
  changingRows_ = false;
  c_.lvProject->scrollToItem(row);
  UpdateRowSelection();
  MarkModified();
}

void ProjectTab::DeleteEntries() {
  // Anything but Yes leaves the project unchanged.
  if (ShowMessageBox(kRemoveEntriesQuestion, kMbYesNo | kMbIconQuestion, kProgramTitle, host_.Window()) != kIdYes)
    return;
  changingRows_ = true;
  // Deleting an item removes it from the list; every selected row goes.
  for (QTreeWidgetItem* row : c_.lvProject->selectedItems()) delete row;
  changingRows_ = false;
  // The entries follow the list as it is shown; each keeps its flag.
  std::vector<ProjectEntry> kept;
  for (int i = 0; i < c_.lvProject->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = c_.lvProject->topLevelItem(i);
    ProjectEntry e;
    e.Description = ToPlanText(row->text(kDescriptionColumn));
    e.PlanFile = RowKey(row);
    e.AircraftFile = RowAircraft(row);
    if (const ProjectEntry* old = FindEntry(e.PlanFile)) {
      e.AircraftFile = old->AircraftFile;
      e.Flag = old->Flag;
    }
    kept.push_back(std::move(e));
  }
  project_.Entries = std::move(kept);
  UpdateRowSelection();
  MarkModified();
}

void ProjectTab::ReplacePlanFile() {
  const std::string current = selectedKey_;
  std::string path = ChooseFileToOpen(host_, "Project - Choose Flightplan", kTextFileFilter, current);
  // Cancelling, or choosing the same file, changes nothing.
  if (path.empty() || path == current) return;
  if (FindRow(path)) {
    ShowMessageBox(kPlanAlreadyInProjectMessage, kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
    return;
  }
  // The box shows the new path before the row is looked up.
  c_.txtProjectFile->setText(FromName(path));
  QTreeWidgetItem* row = FindRow(selectedKey_);
  // Without a row only the box changes, and the project is not marked modified.
  if (!row || RowKey(row) == path) return;
  MarkModified();
  row->setText(kPlanColumn, FromName(path));
  row->setData(0, kKeyRole, QByteArray::fromStdString(path));
  // The entry is found by the old key, so it is renamed before selectedKey_ moves to the new path.
  if (ProjectEntry* e = FindEntry(selectedKey_)) e->PlanFile = path;
  selectedKey_ = path;
  Resort();
}

void ProjectTab::ReplaceAircraftFile() {
  QTreeWidgetItem* row = FindRow(selectedKey_);
  // The current aircraft path comes from the row's stored bytes, not from the box.
  const std::string current = row ? RowAircraft(row) : std::string();
  std::string path = ChooseFileToOpen(host_, "Project - Choose Aircraft file", kTextFileFilter, current);
  if (path.empty() || path == current) return;
  c_.txtProjectAC->setText(FromName(path));
  if (!row) return;
  ProjectEntry* e = FindEntry(selectedKey_);
  // An entry that already holds this path is not marked modified.
  if (e && e->AircraftFile == path) return;
  MarkModified();
  row->setText(kAircraftColumn, FromName(path));
  row->setData(0, kAircraftRole, QByteArray::fromStdString(path));
  if (e) e->AircraftFile = path;
  Resort();
}

void ProjectTab::CommitDescription() {
  QTreeWidgetItem* row = FindRow(selectedKey_);
  // No row is shown (selectedKey_ empty or unknown), so there is nothing to commit.
  if (!row) return;
  QString text = c_.txtProjectDescription->text();
  // Unchanged text does not mark the project modified.
  if (text == row->text(kDescriptionColumn)) return;
  MarkModified();
  row->setText(kDescriptionColumn, text);
  // The row keeps the QString, while the entry gets the text converted by ToPlanText.
  if (ProjectEntry* e = FindEntry(selectedKey_)) e->Description = ToPlanText(text);
  Resort();
}

// ---- Merge and compile ---------------------------------------------------------------

bool ProjectTab::Build(bool mergeOnly, std::vector<std::string>* copiesNotMade) {
  BuildRequest request;
  request.ProjectPath = projectPath_;
  // The build works on a copy of the entries, as they are at this moment.
  request.Entries = project_.Entries;
  request.MergeOnly = mergeOnly;
  request.ProgramFolder = host_.ProgramFolder();
  request.ShowCompiler = c_.mnuToolsShowCompiler->isChecked();
  request.BackupPlan = host_.Plan().BackupPlan;
  TabBuildProgress progress(host_);
  BuildResult result = BuildProject(request, progress);
  // What the recovery found is shown before the outcome, and also on success.
  ShowSetRecovery(result.Recovered, host_.Window());
  // Copies not made are handed back for any outcome.
  if (copiesNotMade) *copiesNotMade = result.CopiesNotMade;
  if (result.Outcome == BuildOutcome::kDone) return true;
  BuildMessage message = BuildFailureMessage(result);
  ShowMessageBox(message.Text, message.Style, kProgramTitle, host_.Window());
  return false;
}

void ProjectTab::Compile() {
  // Checked here as well, so a missing compiler gets the project's own message before anything is
  // shown as busy.
  if (!ToolPresent(host_.ProgramFolder(), kCompilerProgram)) {
    ShowMessageBox(WithPathLookedFor(kProjectCompilerMissingMessage, host_.ProgramFolder() / kCompilerProgram),
                   kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
    return;
  }
  BusyFrame busy(host_);
  QCoreApplication::processEvents();
  if (Build(false))
    ShowMessageBox(kProjectCompiledMessage, kMbOk | kMbIconInformation, kProgramTitle, host_.Window());
}

void ProjectTab::Merge() {
  BusyFrame busy(host_);
  QCoreApplication::processEvents();
  std::vector<std::string> copiesNotMade;
  // The success message names backups that could not be made, with an exclamation icon when there
  // are any.
  if (Build(true, &copiesNotMade))
    ShowMessageBox(WithCopiesNotMade(kProjectMergedMessage, copiesNotMade),
                   kMbOk | (copiesNotMade.empty() ? kMbIconInformation : kMbIconExclamation), kProgramTitle,
                   host_.Window());
}

}  // namespace velk
