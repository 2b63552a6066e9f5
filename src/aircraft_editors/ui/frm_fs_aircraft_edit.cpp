/*
 * Lists the installed aircraft records and edits their aircraft.cfg values through editor_, which
 * holds the entries and every pending change until Save or Undo. Load reads the list, fills the
 * name combos, opens editor_ and builds the tree, whose rows each carry their entry's index so
 * rows and entries stay tied through sorting. A field's value is stored when it loses the focus
 * (eventFilter, then CommitField, then a Store or Choose method), and a refused value takes the
 * focus back. The updating_, committing_, closing_ and refused_ flags keep code that fills
 * controls, shows message boxes or closes the window from storing anything or re-entering. Run
 * shows the dialog modally and rebuilds the host's views when something was saved or the list was
 * read differently.
 */
#include "aircraft_editors/ui/frm_fs_aircraft_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "aircraft_editors/aircraft_fields.h"
#include "aircraft_editors/class_assignment.h"
#include "aircraft_editors/ui/frm_text_edit.h"
#include "data/aircraft_types_file.h"
#include "data/class_config.h"
#include "data/installed_aircraft.h"
#include "data/name_lists.h"
#include "data/program_state.h"
#include "gui/frm_progress.h"
#include "gui/list_row.h"
#include "gui/plan_host.h"
#include "gui/window_wait.h"
#include "platform/file_dialog.h"
#include "platform/folder_list.h"
#include "platform/input_box.h"
#include "platform/message_box.h"
#include "platform/qt/cp1252_field.h"
#include "platform/qt/modal_dialog.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_text.h"
#include "platform/set_messages.h"
#include "platform/shown_name.h"
#include "platform/text_file.h"

namespace velk {
namespace {

// Column order follows the header labels set in BuildControls; kColErrors exists only while the
// plan reports aircraft errors.
enum Column { kColTitle = 0, kColType = 1, kColModel = 2, kColAirline = 3, kColClass = 4, kColErrors = 5 };
// Column 0 of each row holds its entry's index in editor_, so a row still finds its entry after
// any sort.
constexpr int kIndexRole = Qt::UserRole;
// The errors column keeps this fixed width: FillAircraftList sizes every other column to its
// contents but not this one.
constexpr int kErrorsWidth = 3500 / 15;

// The name of the folder that a record of an unlisted folder stands for.
std::string UnlistedFolderName(const FSAircraft& a) {
  // The parent folder's name: a CfgFile of "Planes/B737/aircraft.cfg" gives "B737".
  return std::filesystem::path(a.CfgFile).parent_path().filename().native();
}

// A red cell marks a value that is not known; otherwise the foreground role is cleared rather than
// set, so the cell returns to the view's default colour when a refreshed row is no longer in
// error.
void SetCell(QTreeWidgetItem* row, int column, const QString& text, bool red) {
  row->setText(column, text);
  if (red)
    row->setForeground(column, QBrush(QColor(255, 0, 0)));
  else
    row->setData(column, Qt::ForegroundRole, QVariant());
}

void SetCell(QTreeWidgetItem* row, int column, const std::string& text, bool red) {
  SetCell(row, column, FromPlanText(text), red);
}

// An empty value is never marked: only a non-empty name that the lookup does not hold counts as
// unknown.
bool Unknown(const std::string& lookup, const std::string& value) {
  return !value.empty() && !NameIsKnown(lookup, value);
}

// Blanks around a typed name are dropped, as the user cannot see them.
std::string TrimmedText(const QLineEdit* box) {
  // Only spaces are dropped, not tabs: "  B737 " gives "B737", and a text of spaces only gives an
  // empty string.
  std::string text = ToPlanText(box->text());
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// The three values that tell one record from another; the defaulted == compares all three.
struct Identity {
  std::string cfg, section, title;
  bool operator==(const Identity&) const = default;
};

// Kept in list order: vectors compare position by position, so a list read in another order counts
// as changed.
std::vector<Identity> Identities(const std::vector<FSAircraft>& list) {
  std::vector<Identity> ids;
  ids.reserve(list.size());
  for (const FSAircraft& a : list) ids.push_back({a.CfgFile, a.Section, a.Title});
  return ids;
}

}  // namespace

// Without an owner the dialog sits over the host's window; editor_ is built from the plan's
// aircraft list and the class configuration and defaults.
frmFSAircraftEdit::frmFSAircraftEdit(PlanHost& host, QWidget* owner)
    : QDialog(owner ? owner : host.Window()),
      host_(host),
      editor_(host.Plan().FSAircraftList, ClassAircraftConfig(), ClassDefaults()) {
  setObjectName("frmFSAircraftEdit");
  setWindowTitle(kCaption);
  BuildControls();
}

frmFSAircraftEdit::~frmFSAircraftEdit() = default;

// Creates the widgets, lays them out and connects them; nothing shows data until Load.
void frmFSAircraftEdit::BuildControls() {
  // A red caption marks a field whose value goes to every variation of the aircraft.cfg.
  auto label = [this](const char* name, const char* caption, bool red = false) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(name);
    // These values go to every variation of the aircraft.cfg.
    if (red) l->setStyleSheet("color: rgb(255, 0, 0);");
    return l;
  };
  // Every field gets the dialog as its event filter and joins fields_, which drives the focus-out
  // commits and CommitFocusedField's search.
  auto line = [this](const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->installEventFilter(this);
    fields_.push_back(e);
    return e;
  };
  // NoInsert keeps typed text out of the combo's list; only the entry's value changes.
  auto combo = [this](const char* name, bool editable) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable) c->setInsertPolicy(QComboBox::NoInsert);
    c->installEventFilter(this);
    fields_.push_back(c);
    return c;
  };

  lblProject = label("lblProject", "Available &Aircraft");
  lvAircrafts = new QTreeWidget(this);
  lvAircrafts->setObjectName("lvAircrafts");
  lvAircrafts->setRootIsDecorated(false);
  lvAircrafts->setUniformRowHeights(true);
  lvAircrafts->setAllColumnsShowFocus(true);
  lvAircrafts->setSelectionMode(QAbstractItemView::SingleSelection);
  lvAircrafts->setHeaderLabels({"Title", "ATC Type", "ATC Model", "Airline", "Class"});
  lvAircrafts->header()->setSectionsClickable(true);
  lvAircrafts->header()->setSortIndicatorShown(true);
  // The list starts sorted ascending by title, matching the initial sortColumn_ and sortOrder_
  // that FillAircraftList applies.
  lvAircrafts->header()->setSortIndicator(0, Qt::AscendingOrder);
  lblProject->setBuddy(lvAircrafts);

  frAircraft = new QGroupBox("Edit Aircraft (red colored captions mean that their values are used for all variations)", this);
  frAircraft->setObjectName("frAircraft");

  lblTitle = label("lblTitle", "&Title");
  txtTitle = line("txtTitle");
  lblATCType = label("lblATCType", "ATC T&ype", true);
  cmATCType = combo("cmATCType", true);
  lblATCModel = label("lblATCModel", "ATC &Model", true);
  cmATCModel = combo("cmATCModel", true);
  lblAirline = label("lblAirline", "Air&line");
  cmAirline = combo("cmAirline", true);
  lblClass = label("lblClass", "Aircraft &Class");
  cmClass = combo("cmClass", false);
  // "Unknown" comes first with data 0; the class items follow in class order, each carrying its
  // class number, which ChooseClass reads back from the item data.
  cmClass->addItem("Unknown", 0);
  for (int c = kClassNotUsed; c <= kClassHugeJet; ++c) cmClass->addItem(FromPlanText(ClassDisplayName(c)), c);
  lblATCID = label("lblATCID", "ATC &ID");
  txtATCID = line("txtATCID");
  lblFlightNumber = label("lblFlightNumber", "ATC Flight &Number");
  txtFlightNumber = line("txtFlightNumber");
  lblManufacturer = label("lblManufacturer", "&UI Manufacturer");
  txtManufacturer = line("txtManufacturer");
  lblType = label("lblType", "UI Typ&e");
  txtType = line("txtType");
  lblVariation = label("lblVariation", "UI &Variation");
  txtVariation = line("txtVariation");
  lblSpeed = label("lblSpeed", "Cruise &Speed", true);
  txtSpeed = line("txtSpeed");
  lblRadius = label("lblRadius", "&Radius (m)");
  txtRadius = line("txtRadius");
  lblModelFile = label("lblModelFile", "M&odel");
  txtModelFile = line("txtModelFile");
  lblSim = label("lblSim", "AIR &File");
  txtSim = line("txtSim");
  lblTexture = label("lblTexture", "Te&xture");
  txtTexture = line("txtTexture");
  // What is typed goes into the aircraft.cfg files as it stands; the two
  // numbers are checked as numbers.
  for (QWidget* f : fields_) {
    if (f == txtSpeed || f == txtRadius) continue;
    if (auto* box = qobject_cast<QLineEdit*>(f)) LimitToWindows1252(box);
    if (auto* box = qobject_cast<QComboBox*>(f); box && box->isEditable()) LimitToWindows1252(box);
  }
  ckHeavy = new QCheckBox("&Heavy", this);
  ckHeavy->setObjectName("ckHeavy");
  ckVisualDamage = new QCheckBox("Visual Dama&ge", this);
  ckVisualDamage->setObjectName("ckVisualDamage");
  cmdEditDescription = new QPushButton("&Description", this);
  cmdEditDescription->setObjectName("cmdEditDescription");
  cmdEditPerformance = new QPushButton("&Performance", this);
  cmdEditPerformance->setObjectName("cmdEditPerformance");

  // Each label becomes its field's buddy so its mnemonic moves the focus there; the array's order
  // is the grid's order.
  const std::pair<QLabel*, QWidget*> pairs[] = {
      {lblTitle, txtTitle},       {lblATCType, cmATCType},          {lblATCModel, cmATCModel},
      {lblAirline, cmAirline},    {lblClass, cmClass},              {lblATCID, txtATCID},
      {lblFlightNumber, txtFlightNumber}, {lblManufacturer, txtManufacturer}, {lblType, txtType},
      {lblVariation, txtVariation}, {lblSpeed, txtSpeed},           {lblRadius, txtRadius},
      {lblModelFile, txtModelFile}, {lblSim, txtSim},               {lblTexture, txtTexture}};
  auto* grid = new QGridLayout(frAircraft);
  // Three columns of label/field pairs; the title takes a whole line.
  grid->addWidget(lblTitle, 0, 0);
  grid->addWidget(txtTitle, 0, 1, 1, 5);
  int at = 0;
  // Fields fill three pairs to a row below the title: at 0 goes to row 1, columns 0 and 1; at 3
  // starts row 2 again at column 0.
  for (const auto& [l, f] : pairs) {
    l->setParent(frAircraft);
    f->setParent(frAircraft);
    l->setBuddy(f);
    if (l == lblTitle) continue;
    int row = 1 + at / 3;
    int col = (at % 3) * 2;
    grid->addWidget(l, row, col);
    grid->addWidget(f, row, col + 1);
    ++at;
  }
  // The row after the last filled one, rounding up: the fourteen pairs after the title leave at at
  // 14, filling rows 1 to 5, so last is 1 + 16 / 3 = 6.
  int last = 1 + (at + 2) / 3;
  for (QWidget* w : std::initializer_list<QWidget*>{ckHeavy, ckVisualDamage, cmdEditDescription, cmdEditPerformance})
    w->setParent(frAircraft);
  auto* checks = new QHBoxLayout;
  checks->addWidget(ckHeavy);
  checks->addWidget(ckVisualDamage);
  checks->addStretch();
  checks->addWidget(cmdEditDescription);
  checks->addWidget(cmdEditPerformance);
  grid->addLayout(checks, last, 0, 1, 6);
  // Only the field columns stretch; the label columns keep their size.
  for (int c : {1, 3, 5}) grid->setColumnStretch(c, 1);

  cmdACTypeDat = new QPushButton("Create 'AircraftTypes.dat'", this);
  cmdACTypeDat->setObjectName("cmdACTypeDat");
  // Only Save is the default button, so Enter in a field saves and never exports, undoes or
  // closes.
  cmdACTypeDat->setAutoDefault(false);
  cmdSave = new QPushButton("Save", this);
  cmdSave->setObjectName("cmdSave");
  cmdSave->setDefault(true);
  // Save and Undo stay off until EnableSaveUndo runs after a stored change; reject reads an
  // enabled Save as unsaved edits.
  cmdSave->setEnabled(false);
  cmdUndo = new QPushButton("Undo", this);
  cmdUndo->setObjectName("cmdUndo");
  cmdUndo->setAutoDefault(false);
  cmdUndo->setEnabled(false);
  // Close runs reject, as Escape and the window's close do, so every way out goes through the save
  // question.
  cmdCancel = new QPushButton("Close", this);
  cmdCancel->setObjectName("cmdCancel");
  cmdCancel->setAutoDefault(false);
  for (QPushButton* b : {cmdEditDescription, cmdEditPerformance}) b->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdACTypeDat);
  buttons->addStretch();
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdUndo);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblProject);
  layout->addWidget(lvAircrafts, 1);
  layout->addWidget(frAircraft);
  layout->addLayout(buttons);
  resize(820, 640);

  // Code that changes the current row holds updating_, so only the user's row changes show a new
  // entry.
  connect(lvAircrafts, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
            if (updating_) return;
            // The click that took the focus from a refused field does not
            // move to another row: the field keeps the focus and its text.
            if (refused_) {
              // Setting the previous row raises this signal again; updating_ makes that second
              // call return at once.
              updating_ = true;
              lvAircrafts->setCurrentItem(previous);
              updating_ = false;
              return;
            }
            ShowEntry(current);
          });
  connect(lvAircrafts->header(), &QHeaderView::sectionClicked, this, &frmFSAircraftEdit::SortByColumn);
  // A double click opens the shown entry's aircraft.cfg.
  connect(lvAircrafts, &QTreeWidget::itemDoubleClicked, this, [this] { OpenAircraftCfg(); });
  connect(cmdEditDescription, &QPushButton::clicked, this, &frmFSAircraftEdit::EditDescription);
  connect(cmdEditPerformance, &QPushButton::clicked, this, &frmFSAircraftEdit::EditPerformance);
  connect(cmdSave, &QPushButton::clicked, this, &frmFSAircraftEdit::SaveChanges);
  connect(cmdUndo, &QPushButton::clicked, this, &frmFSAircraftEdit::UndoChanges);
  connect(cmdCancel, &QPushButton::clicked, this, &frmFSAircraftEdit::reject);
  connect(cmdACTypeDat, &QPushButton::clicked, this, &frmFSAircraftEdit::ExportAircraftTypes);
  // activated comes from the user only; code that fills a combo stores nothing.
  connect(cmAirline, &QComboBox::activated, this, &frmFSAircraftEdit::ChooseAirline);
  connect(cmATCType, &QComboBox::activated, this, &frmFSAircraftEdit::ChooseAtcType);
  connect(cmATCModel, &QComboBox::activated, this, &frmFSAircraftEdit::ChooseAtcModel);
  connect(cmClass, &QComboBox::activated, this, &frmFSAircraftEdit::ChooseClass);
  // clicked comes only from the user, so ShowEntry's setChecked stores nothing.
  connect(ckHeavy, &QCheckBox::clicked, this, &frmFSAircraftEdit::CheckHeavy);
  connect(ckVisualDamage, &QCheckBox::clicked, this, &frmFSAircraftEdit::CheckVisualDamage);
}

// ---- Opening --------------------------------------------------------------------

bool frmFSAircraftEdit::Load() {
  PlanState& plan = host_.Plan();
  // The identities before reloading, compared after it to set listChanged_.
  std::vector<Identity> before = Identities(plan.FSAircraftList);
  LongOperation op(host_, "Detecting FS2002 Aircraft...", 3, 1);
  std::filesystem::path unlisted;
  // Any folder that could not be listed comes back in unlisted and is reported below.
  LoadFSAircraft(plan, true, &unlisted);
  // A model or texture folder copy killed part way left its unfinished
  // copy hidden in the aircraft's folder.
  RemoveLeftoverFolderCopies(plan.FSAircraftList);
  // The trees and the shuffle address installed aircraft by their place in
  // the list: a list read differently must make them be built again.
  listChanged_ = Identities(plan.FSAircraftList) != before;
  if (!unlisted.empty())
    ShowMessageBox(ListFailedMessage(unlisted), kMbOk | kMbIconExclamation, kProgramTitle, host_.Window());
  // With no aircraft the dialog is not shown; listChanged_ is already set, so DialogResult can
  // still ask for a refresh.
  if (plan.FSAircraftList.empty()) return false;
  op.Step("Refreshing...", 2);
  // updating_ stays set while the name combos are refilled, so refilling them stores nothing.
  updating_ = true;
  const std::pair<QComboBox*, const std::vector<std::string>*> lists[] = {
      {cmAirline, &AirlineNames()}, {cmATCModel, &ATCModelNames()}, {cmATCType, &ATCTypeNames()}};
  for (const auto& [box, names] : lists) {
    box->clear();
    for (const std::string& name : *names) box->addItem(FromPlanText(name));
  }
  updating_ = false;
  // editor_ must be opened before FillAircraftList, which reads its entries.
  editor_.Open();
  FillAircraftList();
  return true;
}

int frmFSAircraftEdit::ShowDialog() {
  // The result comes from DialogResult even when Load returned false and the dialog never showed.
  if (Load()) ExecModal(*this);
  return DialogResult();
}

// 1 when a save took place or the list was read differently; Run refreshes the host only on 1.
int frmFSAircraftEdit::DialogResult() const { return editor_.ChangesSaved() || listChanged_ ? 1 : 0; }

void frmFSAircraftEdit::Run(PlanHost& host) {
  // A busy host opens no editor.
  if (host.IsBusy()) return;
  int result = 0;
  {
    // The block ends the dialog's life before the host's views are rebuilt.
    frmFSAircraftEdit editor(host);
    result = editor.ShowDialog();
  }
  // Without a plan the trees and tabs show nothing of the installed
  // aircraft, and the next opening fills them.
  if (result != 1 || !host.Plan().PlanLoaded) return;
  LongOperation op(host, "Refreshing...", 2, 1);
  host.RebuildAircraftTrees();
  host.ResetTimetable();
  host.ResetSearchResults();
  host.FillMoveAirports();
  host.UpdateShuffleTab();
}

// ---- The list -------------------------------------------------------------------

void frmFSAircraftEdit::FillAircraftList() {
  // Rows are rebuilt from editor_ under updating_, so clearing the tree and setting its current
  // row show no entry on the way.
  updating_ = true;
  lvAircrafts->clear();
  bool errors = host_.Plan().FSAircraftErrors;
  // The errors column is there only while the plan reports errors.
  lvAircrafts->setColumnCount(errors ? 6 : 5);
  if (errors) {
    lvAircrafts->headerItem()->setText(kColErrors, "Errors");
    lvAircrafts->setColumnWidth(kColErrors, kErrorsWidth);
  }
  std::vector<QTreeWidgetItem*> rows;
  for (size_t i = 0; i < editor_.Size(); ++i) {
    // Entries that are not listed get no row, so RowOf finds none for them.
    if (!editor_.Listed(i)) continue;
    auto* row = new ListRow;
    row->setData(0, kIndexRole, static_cast<qulonglong>(i));
    rows.push_back(row);
  }
  // All rows are added in one batch, then each is filled from its entry.
  QList<QTreeWidgetItem*> items(rows.begin(), rows.end());
  lvAircrafts->addTopLevelItems(items);
  for (QTreeWidgetItem* row : rows) RefreshRow(row);
  // A sort by an errors column that is gone falls back to the title.
  if (sortColumn_ >= lvAircrafts->columnCount()) sortColumn_ = kColTitle;
  lvAircrafts->sortItems(sortColumn_, sortOrder_);
  lvAircrafts->header()->setSortIndicator(sortColumn_, sortOrder_);
  for (int c = kColTitle; c < kColErrors; ++c) lvAircrafts->resizeColumnToContents(c);
  QTreeWidgetItem* first = lvAircrafts->topLevelItem(0);
  // The first row of the sorted list becomes current; with no rows, first is null and ShowEntry
  // clears and disables the edit area.
  if (first) lvAircrafts->setCurrentItem(first);
  updating_ = false;
  ShowEntry(first);
}

void frmFSAircraftEdit::RefreshRow(QTreeWidgetItem* row) {
  // The row's cells are rewritten from its entry, including the red marks.
  const FSAircraft& a = editor_.Entry(IndexOf(row));
  // A folder that could not be listed has no title of its own: it stands
  // under its name as the file system holds it, as its error names it.
  if (a.Unreadable) {
    SetCell(row, kColTitle, FromName(UnlistedFolderName(a)), false);
  } else {
    SetCell(row, kColTitle, a.Title, false);
  }
  SetCell(row, kColType, a.ATCType, Unknown(ATCTypeNameLookup(), a.ATCType));
  SetCell(row, kColModel, a.ATCModel, Unknown(ATCModelNameLookup(), a.ATCModel));
  SetCell(row, kColAirline, a.ATCAirline, Unknown(AirlineNameLookup(), a.ATCAirline));
  // The class cell is red when the class has no name.
  SetCell(row, kColClass, ClassDisplayName(a.Class), AircraftClassName(a.Class).empty());
  // Error text is written only when the errors column exists and the entry has errors.
  if (lvAircrafts->columnCount() > kColErrors && !a.Errors.empty())
    SetCell(row, kColErrors, FromMessage(a.Errors), true);
}

void frmFSAircraftEdit::RefreshRows(const std::vector<size_t>& indexes) {
  for (size_t i : indexes) {
    if (QTreeWidgetItem* row = RowOf(i)) RefreshRow(row);
  }
}

// A linear search over the rows for the one holding index; null when that entry has no row.
QTreeWidgetItem* frmFSAircraftEdit::RowOf(size_t index) const {
  for (int r = 0; r < lvAircrafts->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = lvAircrafts->topLevelItem(r);
    if (IndexOf(row) == index) return row;
  }
  return nullptr;
}

size_t frmFSAircraftEdit::IndexOf(const QTreeWidgetItem* row) {
  return static_cast<size_t>(row->data(0, kIndexRole).toULongLong());
}

QTreeWidgetItem* frmFSAircraftEdit::CurrentRow() const {
  // currentKey_ is "#" and the index of the entry in the edit fields, as ShowEntry sets it: "#12"
  // gives row 12's entry. An empty key means no entry is shown.
  if (currentKey_.empty()) return nullptr;
  return RowOf(std::stoul(currentKey_.substr(1)));
}

long frmFSAircraftEdit::CurrentIndex() const {
  QTreeWidgetItem* row = CurrentRow();
  // -1 when no entry is shown; every Store and Choose method does nothing then.
  return row ? static_cast<long>(IndexOf(row)) : -1;
}

void frmFSAircraftEdit::SortByColumn(int column) {
  // A second click on the sorted column reverses the order; a new column starts ascending.
  if (column == sortColumn_)
    sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  else
    sortColumn_ = column, sortOrder_ = Qt::AscendingOrder;
  lvAircrafts->sortItems(sortColumn_, sortOrder_);
  lvAircrafts->header()->setSortIndicator(sortColumn_, sortOrder_);
  // The current row is kept in view after the sort moves it.
  if (QTreeWidgetItem* current = lvAircrafts->currentItem()) lvAircrafts->scrollToItem(current);
}

void frmFSAircraftEdit::OpenAircraftCfg() {
  // The path is copied so the callback keeps its own, whatever entry is shown by then.
  const std::string path = shownCfgFile_;
  if (path.empty()) return;
  // If the callback runs after the dialog is gone, the QPointer is null and no message is shown.
  OpenDocument(path, [editor = QPointer<frmFSAircraftEdit>(this), path](bool opened) {
    if (!opened && editor) editor->Ask(kOpenFailedMessage + QuotedPath(path) + ".", kMbOk | kMbIconExclamation);
  });
}

// ---- Showing an entry --------------------------------------------------------------

void frmFSAircraftEdit::EnableEditArea(bool enabled) {
  // The group and each of its direct child widgets follow enabled; ShowEntry calls ShowRadius
  // afterwards, which can turn the radius off again.
  frAircraft->setEnabled(enabled);
  for (QObject* child : frAircraft->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) w->setEnabled(enabled);
  }
}

void frmFSAircraftEdit::ShowRadius(const FSAircraft& entry) {
  // A Radius of -1 means no radius is known: the field is emptied and disabled, and StoreRadius
  // then stores nothing.
  bool known = entry.Radius != -1;
  lblRadius->setEnabled(known);
  txtRadius->setEnabled(known);
  txtRadius->setText(known ? QString::number(entry.Radius) : QString());
  txtRadius->setToolTip(known ? FromPlanText(FeetText(entry.Radius)) : QString());
}

void frmFSAircraftEdit::ShowEntry(QTreeWidgetItem* row) {
  updating_ = true;
  // With no row every line edit and combo text is emptied, the class shows Unknown and the edit
  // area is disabled.
  if (!row) {
    EnableEditArea(false);
    for (QWidget* f : fields_) {
      if (auto* box = qobject_cast<QLineEdit*>(f)) box->clear();
    }
    for (QComboBox* box : {cmATCType, cmATCModel, cmAirline}) box->setEditText(QString());
    cmClass->setCurrentIndex(0);
    ckHeavy->setChecked(false);
    ckVisualDamage->setChecked(false);
    txtRadius->setToolTip(QString());
    lvAircrafts->setToolTip(QString());
    // An empty key makes CommitField and every store do nothing until another entry is shown.
    currentKey_.clear();
    updating_ = false;
    return;
  }
  EnableEditArea(true);
  const FSAircraft& a = editor_.Entry(IndexOf(row));
  // The record's own title, as a save would write it. A folder that could
  // not be listed has none: the field stays empty and names the folder as
  // the list does, in the grey of a hint, which is no title to store back.
  txtTitle->setText(FromPlanText(a.Title));
  txtTitle->setPlaceholderText(a.Unreadable ? FromName(UnlistedFolderName(a)) : QString());
  // The airline text is taken from the row's cell, which RefreshRow wrote from the entry's
  // airline.
  cmAirline->setEditText(row->text(kColAirline));
  // A class without a name shows as Unknown at index 0.
  cmClass->setCurrentIndex(AircraftClassName(a.Class).empty() ? 0 : a.Class);
  cmATCModel->setEditText(FromPlanText(a.ATCModel));
  cmATCType->setEditText(FromPlanText(a.ATCType));
  txtATCID->setText(FromPlanText(a.ATCId));
  txtFlightNumber->setText(FromPlanText(a.ATCFlightNumber));
  txtManufacturer->setText(FromPlanText(a.UIManufacturer));
  txtType->setText(FromPlanText(a.UIType));
  txtVariation->setText(FromPlanText(a.UIVariation));
  txtSpeed->setText(QString::number(a.CfgCruiseSpeed));
  ckVisualDamage->setChecked(a.VisualDamage);
  ckHeavy->setChecked(a.ATCHeavy);
  txtModelFile->setText(FromPlanText(a.Model));
  txtSim->setText(FromPlanText(a.Sim));
  txtTexture->setText(FromPlanText(a.Texture));
  // Typing replaces the whole text of the field with the focus; the others
  // select theirs when tabbed into.
  if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()); box && box->window() == this)
    box->selectAll();
  ShowRadius(a);
  // The tooltip shows the entry's file as it stands alone; a double click
  // opens the file itself.
  shownCfgFile_ = a.CfgFile;
  lvAircrafts->setToolTip(FromName(a.CfgFile));
  // The key is set last, once every field shows this entry.
  currentKey_ = "#" + std::to_string(IndexOf(row));
  updating_ = false;
}

// ---- Committing fields ---------------------------------------------------------------

bool frmFSAircraftEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Another application, or a combo's own drop-down list, taking the
    // focus is not the user leaving the field.
    bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    auto* field = qobject_cast<QWidget*>(watched);
    auto* box = qobject_cast<QComboBox*>(watched);
    if (leaving && box && box->isEditable() && !committing_ && !updating_ && !closing_ && ShowsStoredValue(box)) {
      // Leaving a box as it was shown is no edit. The combo would put the
      // list's spelling of its text in its place (it matches without regard
      // to case) and report that as a choice, rewriting the entry's own
      // spelling and classifying it again; it keeps its text instead.
      const QString shown = box->currentText();
      {
        const QSignalBlocker quiet(box);
        // The combo gets its own focus-out with its signals blocked, so it does its own focus
        // handling but reports no choice; returning true keeps the event from reaching it twice.
        static_cast<QObject*>(box)->event(event);
      }
      if (box->currentText() != shown) box->setEditText(shown);
      return true;
    }
    // A refused value sets refused_ and, once the current focus change is done, gives the field
    // the focus back; until then the row-change handler puts the previous row back. The timer runs
    // in the field's context, so it is dropped if the field is destroyed.
    if (leaving && field && !committing_ && !updating_ && !closing_ && !CommitField(field)) {
      refused_ = true;
      QTimer::singleShot(0, field, [this, field] {
        refused_ = false;
        field->setFocus();
        if (auto* box = qobject_cast<QLineEdit*>(field)) box->selectAll();
      });
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The combo's text is compared with the value stored for that box exactly, case included, so
// typing "b737" over a stored "B737" counts as an edit. A box that is neither the type nor the
// model combo is taken as the airline combo.
bool frmFSAircraftEdit::ShowsStoredValue(const QComboBox* box) const {
  long i = CurrentIndex();
  if (i < 0) return false;
  const FSAircraft& a = editor_.Entry(static_cast<size_t>(i));
  const std::string& stored = box == cmATCType ? a.ATCType : box == cmATCModel ? a.ATCModel : a.ATCAirline;
  return ToPlanText(box->currentText()) == stored;
}

bool frmFSAircraftEdit::CommitFocusedField() {
  QWidget* focus = QApplication::focusWidget();
  // The walk goes up through the parents, as an editable combo's inner line edit is not in fields_
  // but its combo is.
  for (QWidget* w = focus; w; w = w->parentWidget()) {
    if (std::find(fields_.begin(), fields_.end(), w) == fields_.end()) continue;
    // The first field found decides: a stored value gives true, a refused one takes the focus back
    // and gives false. With no field in the focus chain the answer is true.
    if (CommitField(w)) return true;
    w->setFocus();
    return false;
  }
  return true;
}

bool frmFSAircraftEdit::CommitField(QWidget* field) {
  // Re-entry, filling by code or no shown entry stores nothing and counts as success; committing_
  // also covers the focus moves that the message boxes of a refusal cause.
  if (committing_ || updating_ || currentKey_.empty()) return true;
  committing_ = true;
  bool ok = true;
  // Only the speed and the radius can refuse their value; every other store always succeeds. The
  // check boxes are not here, as they store on their click.
  if (field == txtSpeed) ok = StoreSpeed();
  else if (field == txtRadius) ok = StoreRadius();
  else if (field == txtTitle) StoreText(txtTitle, AircraftText::Title);
  else if (field == txtATCID) StoreText(txtATCID, AircraftText::ATCId);
  else if (field == txtFlightNumber) StoreText(txtFlightNumber, AircraftText::ATCFlightNumber);
  else if (field == txtManufacturer) StoreText(txtManufacturer, AircraftText::UIManufacturer);
  else if (field == txtType) StoreText(txtType, AircraftText::UIType);
  else if (field == txtVariation) StoreText(txtVariation, AircraftText::UIVariation);
  else if (field == txtModelFile) StoreName(NameField::Model);
  else if (field == txtTexture) StoreName(NameField::Texture);
  else if (field == txtSim) StoreName(NameField::Sim);
  else if (field == cmAirline) ChooseAirline();
  else if (field == cmATCType) ChooseAtcType();
  else if (field == cmATCModel) ChooseAtcModel();
  else if (field == cmClass) ChooseClass();
  committing_ = false;
  return ok;
}

void frmFSAircraftEdit::StoreText(QLineEdit* box, AircraftText field) {
  long i = CurrentIndex();
  if (i < 0) return;
  // A false return from SetText leaves Save and Undo as they are.
  if (!editor_.SetText(static_cast<size_t>(i), field, ToPlanText(box->text()))) return;
  // The title is also shown in the list, so its row is redrawn.
  if (field == AircraftText::Title) RefreshRows({static_cast<size_t>(i)});
  EnableSaveUndo();
}

bool frmFSAircraftEdit::StoreSpeed() {
  long i = CurrentIndex();
  if (i < 0) return true;
  WholeNumberText n = CheckPositiveWholeNumber(ToPlanText(txtSpeed->text()), kMaxCruiseSpeed);
  // An invalid speed is reported and refused, so the focus comes back to the field.
  switch (n.check) {
    case WholeNumberCheck::NotNumeric: Ask(kSpeedNotNumeric, kMbOk | kMbIconExclamation); return false;
    case WholeNumberCheck::NotPositive: Ask(kSpeedNotPositive, kMbOk | kMbIconExclamation); return false;
    case WholeNumberCheck::TooLarge: Ask(kSpeedTooLarge, kMbOk | kMbIconExclamation); return false;
    case WholeNumberCheck::Ok: break;
  }
  // Compared as text: "250.0" for a stored 250 is an edit too.
  if (txtSpeed->text() == QString::number(editor_.Entry(static_cast<size_t>(i)).CfgCruiseSpeed)) return true;
  // The cruise speed can reach more than one entry; each entry it touched gets its row redrawn.
  RefreshRows(editor_.SetCruiseSpeed(static_cast<size_t>(i), n.value, true));
  // The field is rewritten from the checked number, so "250.0" shows as "250".
  txtSpeed->setText(QString::number(n.value));
  EnableSaveUndo();
  return true;
}

bool frmFSAircraftEdit::StoreRadius() {
  long i = CurrentIndex();
  // A disabled field means no known radius; nothing is stored and nothing refused.
  if (i < 0 || !txtRadius->isEnabled()) return true;
  WholeNumberText n = CheckPositiveWholeNumber(ToPlanText(txtRadius->text()), kMaxModelRadius);
  switch (n.check) {
    case WholeNumberCheck::NotNumeric: Ask(kRadiusNotNumeric, kMbOk | kMbIconExclamation); return false;
    case WholeNumberCheck::NotPositive: Ask(kRadiusNotPositive, kMbOk | kMbIconExclamation); return false;
    case WholeNumberCheck::TooLarge: Ask(kRadiusTooLarge, kMbOk | kMbIconExclamation); return false;
    case WholeNumberCheck::Ok: break;
  }
  std::vector<size_t> touched = editor_.SetRadius(static_cast<size_t>(i), n.value);
  // The feet tooltip follows the radius stored in the entry, whether or not anything changed.
  txtRadius->setToolTip(FromPlanText(FeetText(editor_.Entry(static_cast<size_t>(i)).Radius)));
  // Save and Undo turn on only when SetRadius reports entries it changed.
  if (!touched.empty()) EnableSaveUndo();
  return true;
}

void frmFSAircraftEdit::StoreName(NameField field) {
  long i = CurrentIndex();
  if (i < 0) return;
  const FSAircraft& a = editor_.Entry(static_cast<size_t>(i));
  QLineEdit* box = field == NameField::Model ? txtModelFile : field == NameField::Texture ? txtTexture : txtSim;
  const std::string& stored = field == NameField::Model ? a.Model : field == NameField::Texture ? a.Texture : a.Sim;
  // The trimmed text is written back at once, so a name that differs only by spaces is no edit.
  std::string text = TrimmedText(box);
  box->setText(FromPlanText(text));
  if (text == stored) return;
  // restore puts the stored name back in the box after any refusal, cancel or failed copy.
  auto restore = [&] { box->setText(FromPlanText(stored)); };
  // Only a plain file name is taken for a model folder, texture folder or AIR file.
  if (!IsPlainFileName(text)) {
    Ask(kBadNameMessage, kMbOk | kMbIconExclamation);
    return restore();
  }
  RenameOnDisk rename = field == NameField::Model     ? ModelFolderRename(a, text)
                        : field == NameField::Texture ? TextureFolderRename(a, text)
                                                      : AirFileRename(a, text);
  if (rename.offerCopy) {
    const char* question = field == NameField::Model     ? kModelCopyQuestion
                           : field == NameField::Texture ? kTextureCopyQuestion
                                                         : kAirCopyQuestion;
    int answer = Ask(question, kMbYesNoCancel | kMbIconQuestion);
    // Any answer but Yes or No cancels and keeps the old name.
    if (answer != kIdYes && answer != kIdNo) return restore();
    // A copy that failed leaves the old name: the new one would point the
    // aircraft.cfg at a folder or file that is not there.
    FolderCopy copy;
    copy.file = rename.to;
    // No keeps the name change without copying; Yes copies the AIR file as one file and a model or
    // texture folder as a whole. copy.file starts as the target, so a failure message names it
    // unless the copy names another file.
    bool copied = answer == kIdNo || (field == NameField::Sim ? CopyFileOnce(rename.from, rename.to, &copy.reason)
                                                              : CopyFolderWhole(rename.from, rename.to, &copy));
    if (!copied) {
      Ask(WithWriteFailure(kCopyFailedMessage, copy.file, copy.reason), kMbOk | kMbIconCritical);
      return restore();
    }
    // A copy that left some files out still goes ahead; the files left out are listed.
    if (!copy.leftOut.empty()) {
      std::string files;
      for (const std::string& f : copy.leftOut) files += "\r\n" + f;
      Ask(kCopyLeftOutMessage + files, kMbOk | kMbIconExclamation);
    }
  }
  const size_t index = static_cast<size_t>(i);
  if (field == NameField::Model) {
    editor_.SetModel(index, text);
    // The radius field is shown again from the entry once the new model is set.
    ShowRadius(a);
  } else if (field == NameField::Texture) {
    editor_.SetTexture(index, text);
  } else {
    editor_.SetSim(index, text);
  }
  EnableSaveUndo();
}

// ---- Combo boxes and check boxes --------------------------------------------------------

void frmFSAircraftEdit::ChooseAirline() {
  if (updating_) return;
  long i = CurrentIndex();
  if (i < 0) return;
  // A false return means nothing changed, so no row is redrawn and Save and Undo stay as they are.
  if (!editor_.SetText(static_cast<size_t>(i), AircraftText::ATCAirline, ToPlanText(cmAirline->currentText()))) return;
  RefreshRows({static_cast<size_t>(i)});
  EnableSaveUndo();
}

void frmFSAircraftEdit::ChooseAtcType() { ChooseAtcCode(false); }

void frmFSAircraftEdit::ChooseAtcModel() { ChooseAtcCode(true); }

void frmFSAircraftEdit::ChooseAtcCode(bool model) {
  if (updating_) return;
  long i = CurrentIndex();
  if (i < 0) return;
  const size_t index = static_cast<size_t>(i);
  // A new ATC type or model can reach several entries and give them a new class; an empty result
  // means nothing changed.
  std::vector<size_t> touched = model ? editor_.SetAtcModel(index, ToPlanText(cmATCModel->currentText()))
                                      : editor_.SetAtcType(index, ToPlanText(cmATCType->currentText()));
  if (touched.empty()) return;
  RefreshRows(touched);
  // The class follows the new code; the combo shows it.
  updating_ = true;
  int cls = editor_.Entry(index).Class;
  cmClass->setCurrentIndex(AircraftClassName(cls).empty() ? 0 : cls);
  updating_ = false;
  EnableSaveUndo();
}

void frmFSAircraftEdit::CheckHeavy() {
  if (updating_) return;
  long i = CurrentIndex();
  // The flag is stored on the click; a false return from SetFlag leaves Save and Undo as they are.
  if (i >= 0 && editor_.SetFlag(static_cast<size_t>(i), AircraftFlag::Heavy, ckHeavy->isChecked())) EnableSaveUndo();
}

void frmFSAircraftEdit::CheckVisualDamage() {
  if (updating_) return;
  long i = CurrentIndex();
  if (i >= 0 && editor_.SetFlag(static_cast<size_t>(i), AircraftFlag::VisualDamage, ckVisualDamage->isChecked()))
    EnableSaveUndo();
}

void frmFSAircraftEdit::ChooseClass() {
  if (updating_) return;
  QTreeWidgetItem* row = CurrentRow();
  if (!row) return;
  // The class cell matching the combo means no change, so the focus-out commit of an untouched
  // class combo does nothing.
  if (row->text(kColClass) == cmClass->currentText()) return;
  const size_t i = IndexOf(row);
  const int oldClass = editor_.Entry(i).Class;
  const int newClass = cmClass->currentData().toInt();
  // revert shows the entry's old class again under updating_, so showing it stores nothing.
  auto revert = [&] {
    updating_ = true;
    cmClass->setCurrentIndex(AircraftClassName(oldClass).empty() ? 0 : oldClass);
    updating_ = false;
  };
  // No aircraft can be given the class "Unknown".
  if (newClass == kClassNone) return revert();
  ClassChoice choice = editor_.ChooseClass(i, newClass);
  // An entry that cannot be moved to another class is refused and keeps its class.
  if (choice == ClassChoice::EntryNotMovable) {
    Ask(kEntryNotMovableMessage, kMbOk | kMbIconExclamation);
    return revert();
  }
  // The class cell is set at once, and pending paints run before any prompt; user input is left
  // out so no click slips in meanwhile.
  SetCell(row, kColClass, ToPlanText(cmClass->currentText()), false);
  EnableSaveUndo();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  // A class that needs a new entry asks for its identifier: Cancel leaves the loop, a refused text
  // is reported and asked for again with the typed text kept, and no identifier without a refusal
  // creates no entry.
  if (choice == ClassChoice::NeedsNewEntry) {
    std::string shown = ClassText(editor_.Entry(i));
    for (;;) {
      std::optional<std::string> answer = AskOver(*this, kNewEntryPrompt, kNewEntryTitle, shown, 4, true);
      if (!answer) break;
      bool refused = false;
      std::optional<std::string> id = NewClassEntryId(*answer, newClass, refused);
      if (refused) {
        Ask(kBadEntryMessage, kMbOk | kMbIconExclamation);
        shown = *answer;
        continue;
      }
      if (id) editor_.CreateClassEntry(newClass, *id);
      break;
    }
  }

  WindowWait wait(*this);
  // Classes are derived again for the whole list, and each entry whose class changed has its row
  // redrawn, then this row, then the fields of the tree's current row.
  RefreshRows(editor_.RederiveClasses());
  RefreshRows({i});
  ShowEntry(lvAircrafts->currentItem());
}

// ---- Commands ------------------------------------------------------------------------

void frmFSAircraftEdit::EditDescription() {
  // A refused value in the focused field stops the command and keeps the focus there.
  if (!CommitFocusedField()) return;
  QTreeWidgetItem* row = lvAircrafts->currentItem();
  if (!row) return;
  size_t i = IndexOf(row);
  std::string edited = frmTextEdit::EditText(editor_.Entry(i).Description, "Description", this);
  // An empty text, or one equal to the stored text, stores nothing.
  if (edited.empty() || edited == editor_.Entry(i).Description) return;
  editor_.SetText(i, AircraftText::Description, edited);
  EnableSaveUndo();
}

void frmFSAircraftEdit::EditPerformance() {
  if (!CommitFocusedField()) return;
  QTreeWidgetItem* row = lvAircrafts->currentItem();
  if (!row) return;
  size_t i = IndexOf(row);
  std::string edited = frmTextEdit::EditText(editor_.Entry(i).Performance, "Performance", this);
  if (edited.empty() || edited == editor_.Entry(i).Performance) return;
  editor_.SetPerformance(i, edited);
  EnableSaveUndo();
}

bool frmFSAircraftEdit::SaveChanges() {
  // A refused focused value stops the save; the returned false tells reject to keep the window
  // open.
  if (!CommitFocusedField()) return false;
  AircraftSaveResult result;
  {
    WindowWait wait(*this);
    result = editor_.Save(host_.ProgramFolder(), Program().BackupAircraft);
  }
  // After a failed save Save and Undo stay on so the edits can be saved again; the message names
  // the file that failed and what was already written.
  if (!result.ok) {
    Ask(WithAlreadySaved(WithWriteFailure(kSaveFailedMessage, result.file, result.reason), result.saved),
        kMbOk | kMbIconCritical);
    cmdUndo->setEnabled(true);
    cmdSave->setEnabled(true);
    return false;
  }
  cmdUndo->setEnabled(false);
  cmdSave->setEnabled(false);
  // Model files that are missing are listed after a save that succeeded.
  if (!result.missingModelFiles.empty()) {
    std::string files;
    for (const std::string& f : result.missingModelFiles) files += "\r\n" + QuotedPath(f);
    Ask(kMissingModelMessage + files, kMbOk | kMbIconExclamation);
  }
  return true;
}

void frmFSAircraftEdit::UndoChanges() {
  WindowWait wait(*this);
  // editor_ restores the entries and the list is rebuilt from them, so every row and field shows
  // the restored values.
  editor_.Undo();
  FillAircraftList();
  cmdUndo->setEnabled(false);
  cmdSave->setEnabled(false);
}

void frmFSAircraftEdit::ExportAircraftTypes() {
  bool written = false;
  std::string reason;
  {
    WindowWait wait(*this);
    LongOperation op(host_, "Writing...", 2, 1);
    op.SetValue(2);
    // The file is written into the program folder from editor_'s export list; reason receives the
    // cause of a failure.
    written = WriteAircraftTypesFile(host_.ProgramFolder(), editor_.TypesExportList(), &reason);
  }
  // A file that could not be written is said, not passed over in silence.
  if (written)
    Ask(kTypesWrittenMessage, kMbOk | kMbIconInformation);
  else
    Ask(WithWriteFailure(kTypesFailedMessage, host_.ProgramFolder() / kAircraftTypesFileName, reason),
        kMbOk | kMbIconCritical);
}

void frmFSAircraftEdit::reject() {
  // closing_ makes a second close during the first one do nothing; eventFilter ignores focus-outs
  // while it is set.
  if (closing_) return;
  if (!CommitFocusedField()) return;
  // An enabled Save means edits that are not saved.
  if (cmdSave->isEnabled()) {
    int answer = Ask(kSaveQuestion, kMbYesNoCancel | kMbIconQuestion);
    if (answer == kIdYes) {
      // A save that failed keeps the window open with the edits in it.
      if (!SaveChanges()) return;
    } else if (answer == kIdNo) {
      // Unsaved edits must not live on in the program's list (the shuffle
      // and the trees would use them), nor unsaved class moves reach the
      // next save.
      UndoChanges();
    } else {
      // Cancel keeps the window open with its edits.
      return;
    }
  }
  closing_ = true;
  QDialog::reject();
  closing_ = false;
}

// Save and Undo turn on together; an enabled Save is the only mark of unsaved edits that reject
// reads.
void frmFSAircraftEdit::EnableSaveUndo() {
  cmdSave->setEnabled(true);
  cmdUndo->setEnabled(true);
}

// A message box over this dialog, returning the id of the button the user pressed.
int frmFSAircraftEdit::Ask(const std::string& prompt, int style) {
  return ShowMessageBox(prompt, style, kProgramTitle, this);
}


}  // namespace velk
