/*
 * A Qt dialog that edits one flight through a FlightEditSession, which holds all the flight's
 * state and rules. Each user action calls one session operation and then ShowSession, which
 * redraws every control from the session and touches only those whose content differs. Text boxes
 * are committed when they lose focus, or before OK, Print, Add and Delete act. Each committed text
 * is first checked by the session's Check functions, and any refusal is reported through
 * prompter_. EditFlight shows the dialog modally and, when it is accepted, writes the session's
 * edited flight back into the plan list it came from.
 */
#include "flight_editor/ui/frm_flight_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "data/times_zones.h"
#include "flight_editor/flight_printout.h"
#include "gui/plan_host.h"
#include "platform/printer.h"
#include "platform/qt/cp1252_field.h"
#include "platform/qt/modal_dialog.h"
#include "platform/qt/qt_text.h"

namespace velk {
namespace {

// Sets the object name and hands the widget back, so a widget can be created, named and assigned
// in one expression.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// The buddy lets the caption's & shortcut move the focus to `buddy`.
QLabel* Label(const char* name, const char* caption, QWidget* buddy) {
  auto* label = Named(new QLabel(caption), name);
  label->setBuddy(buddy);
  return label;
}

// Buttons take no focus from a click, so a box keeps its pending text
// until the button's own action checks it (OK, Print, Add, Delete) or drops
// it (Cancel, Undo); Enter presses no button behind the user's back.
QPushButton* Button(const char* name, const char* caption) {
  auto* button = Named(new QPushButton(caption), name);
  button->setAutoDefault(false);
  button->setDefault(false);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

// Sets a box's text only when it differs, so a box the user is typing in
// keeps its cursor. The length limit holds for typing only: a longer stored
// text is still shown whole.
void SetBoxText(QLineEdit* box, const std::string& text, int limit = 0) {
  QString q = FromPlanText(text);
  if (box->text() == q) return;
  // For example, with a limit of 4 and a stored number "12345", the maximum length becomes 5, so
  // the stored text is not cut.
  if (limit > 0) box->setMaxLength(std::max<int>(limit, static_cast<int>(q.size())));
  box->setText(q);
}

// Rebuilds the list only when its items differ, so ShowSession can call this on every redraw
// without clearing the current choice each time.
void SetItems(QComboBox* box, const std::vector<std::string>& items) {
  bool same = box->count() == static_cast<int>(items.size());
  for (int i = 0; same && i < box->count(); ++i) same = box->itemText(i) == FromPlanText(items[i]);
  if (same) return;
  box->clear();
  for (const std::string& item : items) box->addItem(FromPlanText(item));
}

void Select(QComboBox* box, const std::string& text) {
  // An empty text, or one that findText does not find (-1), leaves nothing selected.
  box->setCurrentIndex(text.empty() ? -1 : box->findText(FromPlanText(text)));
}

}  // namespace

frmFlightEdit::frmFlightEdit(const PlanState& plan, const Flight& flight, ProgramState& program, int selectLeg,
                             QWidget* owner)
    : QDialog(owner), program_(program), prompter_(this) {
  setObjectName("frmFlightEdit");
  setWindowTitle("Edit Flight");
  // The controls must exist before the switches are set and before the session is shown in them.
  BuildControls();
  ckAircraftRange->setChecked(program_.CheckAircraftRange);
  ckFlightLevel->setChecked(program_.CheckFlightLevels);
  ckFlightTimes->setChecked(program_.CheckFlightTimes);
  session_ = std::make_unique<FlightEditSession>(plan, flight, program_.FlightEditZone, selectLeg);
  // The session is shown before Connect runs, so filling the controls the first time cannot reach
  // a handler.
  ShowSession();
  Connect();
  // Scrolls the leg chosen by `selectLeg` into view when the dialog opens.
  if (lvLegs->currentItem()) lvLegs->scrollToItem(lvLegs->currentItem());
}

frmFlightEdit::~frmFlightEdit() = default;

void frmFlightEdit::BuildControls() {
  auto* layout = new QVBoxLayout(this);

  frFlight = Named(new QGroupBox("Edit &Flight properties"), "frFlight");
  auto* flightGrid = new QGridLayout(frFlight);
  cmAircraft = Named(new QComboBox, "cmAircraft");
  cmAircraft->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  cmAircraft->setMinimumContentsLength(40);
  lblAircraft = Label("lblAircraft", "&Aircraft", cmAircraft);
  txtReg = Named(new QLineEdit, "txtReg");
  lblReg = Label("lblReg", "Re&gistration", txtReg);
  txtPercent = Named(new QLineEdit, "txtPercent");
  txtPercent->setMaxLength(2);
  txtPercent->setMaximumWidth(48);
  lblPercent = Label("lblPercent", "Per&cent", txtPercent);
  cmPeriod = Named(new QComboBox, "cmPeriod");
  // Each period item carries its hours as item data.
  for (const FlightPeriod& p : kFlightPeriods) cmPeriod->addItem(p.text, p.hours);
  lblPeriod = Label("lblPeriod", "&Period", cmPeriod);
  cmZone = Named(new QComboBox, "cmZone");
  for (const char* zone : kTimeZoneNames) cmZone->addItem(zone);
  lblZone = Label("lblZone", "Time &Zone", cmZone);
  frFlightType = Named(new QGroupBox("Flight Type"), "frFlightType");
  auto* typeRow = new QHBoxLayout(frFlightType);
  opIFR = Named(new QRadioButton("&IFR"), "opIFR");
  opVFR = Named(new QRadioButton("&VFR"), "opVFR");
  typeRow->addWidget(opIFR);
  typeRow->addWidget(opVFR);
  txtReg->setMaximumWidth(160);
  flightGrid->addWidget(lblAircraft, 0, 0);
  flightGrid->addWidget(cmAircraft, 0, 1, 1, 6);
  flightGrid->addWidget(lblReg, 1, 0);
  flightGrid->addWidget(txtReg, 1, 1);
  flightGrid->addWidget(lblPercent, 1, 2);
  flightGrid->addWidget(txtPercent, 1, 3);
  flightGrid->addWidget(lblPeriod, 1, 4);
  flightGrid->addWidget(cmPeriod, 1, 5);
  flightGrid->addWidget(lblZone, 2, 0);
  flightGrid->addWidget(cmZone, 2, 1);
  flightGrid->addWidget(frFlightType, 2, 2, 1, 4);
  flightGrid->setColumnStretch(6, 1);
  layout->addWidget(frFlight);

  lvLegs = Named(new QTreeWidget, "lvLegs");
  lvLegs->setColumnCount(6);
  lvLegs->setHeaderLabels({"From", "To", "Depart", "Arrive", "Flight Number", "Flight Level"});
  lvLegs->setRootIsDecorated(false);
  lvLegs->setUniformRowHeights(true);
  lvLegs->setAllColumnsShowFocus(true);
  lvLegs->setSelectionMode(QAbstractItemView::SingleSelection);
  lvLegs->setSortingEnabled(false);
  lvLegs->header()->setSectionsClickable(false);
  lvLegs->setMinimumHeight(140);
  lblLegs = Label("lblLegs", "&Legs", lvLegs);
  cmdAdd = Button("cmdAdd", "Add");
  cmdDelete = Button("cmdDelete", "Delete");
  auto* legsRow = new QHBoxLayout;
  legsRow->addWidget(lblLegs);
  legsRow->addStretch(1);
  legsRow->addWidget(cmdAdd);
  legsRow->addWidget(cmdDelete);
  layout->addLayout(legsRow);
  layout->addWidget(lvLegs, 1);

  frLeg = Named(new QGroupBox(kLegFrameCaption), "frLeg");
  auto* legGrid = new QGridLayout(frLeg);
  cmDeparture = Named(new QComboBox, "cmDeparture");
  lblDeparture = Label("lblDeparture", "&From", cmDeparture);
  cmArrival = Named(new QComboBox, "cmArrival");
  lblArrival = Label("lblArrival", "T&o", cmArrival);
  txtTime = Named(new QLineEdit, "txtTime");
  lblTime = Label("lblTime", "&Time", txtTime);
  cmDay = Named(new QComboBox, "cmDay");
  // Each day item carries its index 0 to 6, which is also what the activated signal passes to
  // SetDay.
  for (int d = 0; d < 7; ++d) cmDay->addItem(kDayNames[d], d);
  lblDay = Label("lblDay", "Da&y", cmDay);
  txtLevel = Named(new QLineEdit, "txtLevel");
  txtLevel->setMaxLength(3);
  lblLevel = Label("lblLevel", "Flig&ht Level", txtLevel);
  txtNumber = Named(new QLineEdit, "txtNumber");
  txtNumber->setMaxLength(4);
  lblNumber = Label("lblNumber", "Flight &Number", txtNumber);
  ckUseNumber = Named(new QCheckBox("Use Flight N&umber"), "ckUseNumber");
  ckFixedETA = Named(new QCheckBox("Fi&xed ETA"), "ckFixedETA");
  txtETA = Named(new QLineEdit, "txtETA");
  lblETA = Label("lblETA", "&ETA", txtETA);
  legGrid->addWidget(lblDeparture, 0, 0);
  legGrid->addWidget(cmDeparture, 0, 1);
  legGrid->addWidget(lblArrival, 0, 2);
  legGrid->addWidget(cmArrival, 0, 3);
  legGrid->addWidget(lblTime, 0, 4);
  legGrid->addWidget(txtTime, 0, 5);
  legGrid->addWidget(lblDay, 0, 6);
  legGrid->addWidget(cmDay, 0, 7);
  legGrid->addWidget(lblLevel, 1, 0);
  legGrid->addWidget(txtLevel, 1, 1);
  legGrid->addWidget(lblNumber, 1, 2);
  legGrid->addWidget(txtNumber, 1, 3);
  legGrid->addWidget(lblETA, 1, 4);
  legGrid->addWidget(txtETA, 1, 5);
  legGrid->addWidget(ckFixedETA, 1, 6, 1, 2);
  legGrid->addWidget(ckUseNumber, 2, 2, 1, 2);
  for (int c : {1, 3, 5, 7}) legGrid->setColumnStretch(c, 1);
  layout->addWidget(frLeg);

  ckAircraftRange = Named(new QCheckBox("check Aircraft range"), "ckAircraftRange");
  ckFlightLevel = Named(new QCheckBox("check Flight Levels"), "ckFlightLevel");
  ckFlightTimes = Named(new QCheckBox("check Flight Times"), "ckFlightTimes");
  auto* checkRow = new QHBoxLayout;
  checkRow->addWidget(ckAircraftRange);
  checkRow->addWidget(ckFlightLevel);
  checkRow->addWidget(ckFlightTimes);
  checkRow->addStretch(1);
  layout->addLayout(checkRow);

  cmdUndo = Button("cmdUndo", "Undo");
  cmdPrint = Button("cmdPrint", "Print");
  cmdOK = Button("cmdOK", "OK");
  cmdCancel = Button("cmdCancel", "Cancel");
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addWidget(cmdUndo);
  buttonRow->addWidget(cmdPrint);
  buttonRow->addStretch(1);
  buttonRow->addWidget(cmdOK);
  buttonRow->addWidget(cmdCancel);
  layout->addLayout(buttonRow);

  // The filter commits these boxes when they lose focus, and on lvLegs it turns Delete and Insert
  // into the Delete and Add buttons.
  for (QLineEdit* box : {txtReg, txtPercent, txtTime, txtLevel, txtNumber, txtETA}) box->installEventFilter(this);
  // Written into the plan as typed; the others are checked as numbers and times.
  for (QLineEdit* box : {txtReg, txtNumber}) LimitToWindows1252(box);
  lvLegs->installEventFilter(this);
  setTabOrder(cmAircraft, txtReg);
}

void frmFlightEdit::Connect() {
  connect(cmdOK, &QPushButton::clicked, this, &frmFlightEdit::OnOk);
  connect(cmdCancel, &QPushButton::clicked, this, &frmFlightEdit::reject);
  connect(cmdUndo, &QPushButton::clicked, this, &frmFlightEdit::OnUndo);
  connect(lvLegs, &QTreeWidget::currentItemChanged, this, &frmFlightEdit::OnLegChosen);
  connect(cmZone, &QComboBox::activated, this, &frmFlightEdit::OnZone);
  // textEdited fires only for the user's typing, not for setText, so the redraw that SetBoxText
  // does here does not feed back into EditTime.
  connect(txtTime, &QLineEdit::textEdited, this, [this](const QString& text) {
    session_->EditTime(ToPlanText(text));
    ShowSession();
  });
  connect(txtETA, &QLineEdit::textEdited, this, [this](const QString& text) {
    session_->EditEta(ToPlanText(text));
    ShowSession();
  });
  // The session's operations that need nothing from the controls but
  // what the signal brings.
  auto act = [this](auto operation) {
    return [this, operation](auto... args) {
      operation(*session_, args...);
      ShowSession();
    };
  };
  connect(cmdAdd, &QPushButton::clicked, this, [this] {
    // A refused box keeps the focus and nothing is added; Delete below behaves the same way.
    if (!CommitFocusedBox()) return;
    session_->AddLeg();
    ShowSession();
  });
  connect(cmdDelete, &QPushButton::clicked, this, [this] {
    if (!CommitFocusedBox()) return;
    session_->DeleteLeg(prompter_);
    ShowSession();
  });
  connect(cmdPrint, &QPushButton::clicked, this, &frmFlightEdit::OnPrint);
  // The airport is passed as the combo box's current text, not as the index the signal brings.
  connect(cmDeparture, &QComboBox::activated, this, act([this](FlightEditSession& s, int) {
            s.SetDepartureAirport(ToPlanText(cmDeparture->currentText()));
          }));
  connect(cmArrival, &QComboBox::activated, this, act([this](FlightEditSession& s, int) {
            s.SetDestinationAirport(ToPlanText(cmArrival->currentText()));
          }));
  connect(cmDay, &QComboBox::activated, this, act([](FlightEditSession& s, int day) { s.SetDay(day); }));
  connect(cmAircraft, &QComboBox::activated, this,
          act([](FlightEditSession& s, int item) { s.SelectAircraft(item); }));
  connect(cmPeriod, &QComboBox::activated, this,
          act([this](FlightEditSession& s, int item) { s.SelectPeriod(item, prompter_); }));
  connect(ckFixedETA, &QCheckBox::clicked, this, act([](FlightEditSession& s, bool on) { s.SetFixedEta(on); }));
  connect(ckUseNumber, &QCheckBox::clicked, this, act([](FlightEditSession& s, bool on) { s.SetUseNumber(on); }));
  connect(opIFR, &QRadioButton::clicked, this, [this] {
    session_->SetIfr(true);
    ShowSession();
  });
  connect(opVFR, &QRadioButton::clicked, this, [this] {
    session_->SetIfr(false);
    ShowSession();
  });
}

void frmFlightEdit::ShowSession() {
  const FlightEditSession& s = *session_;
  // Blocks the list's signals so that the setCurrentItem below does not call OnLegChosen again
  // while the dialog is being redrawn.
  const QSignalBlocker blockList(lvLegs);

  std::vector<std::string> aircraft;
  for (const AircraftItem& item : s.AircraftItems()) aircraft.push_back(item.text);
  SetItems(cmAircraft, aircraft);
  cmAircraft->setCurrentIndex(s.SelectedAircraftItem());
  SetItems(cmDeparture, s.AirportItems());
  SetItems(cmArrival, s.AirportItems());
  SetBoxText(txtReg, s.RegistrationText());
  SetBoxText(txtPercent, s.PercentText(), 2);
  cmPeriod->setCurrentIndex(s.PeriodItem());
  Select(cmZone, s.Zone());
  opIFR->setChecked(s.IsIfr());
  opVFR->setChecked(!s.IsIfr());

  std::vector<LegRow> rows = s.Rows();
  // Items are recreated only when the number of legs changes; otherwise the existing rows are
  // updated cell by cell below, which keeps the list's scroll position.
  if (lvLegs->topLevelItemCount() != static_cast<int>(rows.size())) {
    lvLegs->clear();
    for (size_t i = 0; i < rows.size(); ++i) {
      auto* item = new QTreeWidgetItem(lvLegs);
      // Each item carries its row index as "#0", "#1" and so on under Qt::UserRole.
      item->setData(0, Qt::UserRole, QString("#%1").arg(i));
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    QTreeWidgetItem* item = lvLegs->topLevelItem(static_cast<int>(i));
    const LegRow& r = rows[i];
    const std::string* cells[] = {&r.From, &r.To, &r.Depart, &r.Arrive, &r.FlightNumber, &r.FlightLevel};
    for (int c = 0; c < 6; ++c) {
      QString text = FromPlanText(*cells[c]);
      if (item->text(c) != text) item->setText(c, text);
    }
  }
  QTreeWidgetItem* current = s.SelectedLeg() >= 0 ? lvLegs->topLevelItem(s.SelectedLeg()) : nullptr;
  // Also re-selects a current item that has lost its selection highlight.
  if (lvLegs->currentItem() != current || (current && !current->isSelected())) {
    lvLegs->setCurrentItem(current);
    if (current) lvLegs->scrollToItem(current);
  }
  // With no selected leg in the session, no row stays highlighted.
  if (!current) lvLegs->clearSelection();

  const LegFrame& f = s.Frame();
  frLeg->setTitle(FromPlanText(f.caption));
  frLeg->setEnabled(f.enabled);
  // The day and the ETA are left out because the frame enables them on their own flags below.
  for (QWidget* w : std::initializer_list<QWidget*>{lblDeparture, cmDeparture, lblArrival, cmArrival, lblTime,
                                                    txtTime, lblLevel, txtLevel, lblNumber, txtNumber, ckUseNumber,
                                                    ckFixedETA})
    w->setEnabled(f.enabled);
  Select(cmDeparture, f.departure);
  Select(cmArrival, f.arrival);
  SetBoxText(txtTime, f.time);
  cmDay->setCurrentIndex(f.day);
  lblDay->setEnabled(f.dayEnabled);
  cmDay->setEnabled(f.dayEnabled);
  SetBoxText(txtLevel, f.level, 3);
  SetBoxText(txtNumber, f.number, 4);
  ckUseNumber->setChecked(f.useNumber);
  ckFixedETA->setChecked(f.fixedEta);
  lblETA->setEnabled(f.etaEnabled);
  txtETA->setEnabled(f.etaEnabled);
  SetBoxText(txtETA, f.eta);
  cmdAdd->setEnabled(f.addEnabled);
  cmdDelete->setEnabled(f.deleteEnabled);
}

// Returns false when the box's text is refused; the box then keeps the focus with its text
// selected. An unchanged box is true at once, with nothing committed.
bool frmFlightEdit::CommitBox(QLineEdit* box) {
  std::string text = ToPlanText(box->text());
  // A box that shows what is stored is an edit when its text differs: a
  // field that left a letter out may have cleared its modified flag. A time
  // goes to the session as it is typed, so only its flag tells it is new.
  const FlightEditSession& s = *session_;
  const std::string* stored = box == txtReg       ? &s.RegistrationText()
                              : box == txtPercent ? &s.PercentText()
                              : box == txtLevel   ? &s.Frame().level
                              : box == txtNumber  ? &s.Frame().number
                                                  : nullptr;
  // Time and ETA have no stored text to compare, so only their modified flag decides.
  if (stored ? text == *stored : !box->isModified()) return true;
  std::optional<std::string> refused;
  if (box == txtTime || box == txtETA) refused = FlightEditSession::CheckTime(text);
  if (box == txtLevel) refused = FlightEditSession::CheckLevel(text);
  if (box == txtPercent) refused = FlightEditSession::CheckPercent(text);
  if (box == txtReg) refused = FlightEditSession::CheckRegistration(text);
  if (box == txtNumber) refused = FlightEditSession::CheckFlightNumber(text);
  if (refused) {
    // Marks the message box as open, so the focus-out it causes does not start a second commit of
    // the same box through eventFilter.
    refusing_ = true;
    prompter_.Ask(*refused, kMbOk | kMbIconExclamation);
    refusing_ = false;
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    // The message box may hand the focus back to where the click went once
    // it is gone; the box takes it again after that.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
    return false;
  }
  // The time already went to the session through EditTime while it was typed; this step makes it
  // the departure. The ETA likewise went through EditEta, so for that box only the modified flag
  // is cleared.
  if (box == txtTime) session_->CommitDeparture();
  if (box == txtLevel) session_->CommitLevel(text);
  if (box == txtNumber) session_->CommitNumber(text);
  if (box == txtPercent) session_->CommitPercent(text);
  if (box == txtReg) session_->CommitRegistration(text);
  box->setModified(false);
  ShowSession();
  return true;
}

// When the focus is not on a text box of this dialog, nothing is pending and the result is true.
bool frmFlightEdit::CommitFocusedBox() {
  auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!box || box->window() != this) return true;
  return CommitBox(box);
}

bool frmFlightEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !refusing_) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching windows or opening a menu is no leaving of the box, and the
    // focus going to Cancel drops the text anyway.
    if (box && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        QApplication::focusWidget() != cmdCancel)
      CommitBox(box);
  }
  // Only key releases that are not auto-repeats count, so holding Delete deletes one leg at a
  // time. A button that is disabled is not clicked.
  if (watched == lvLegs && event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat() && key->key() == Qt::Key_Delete && cmdDelete->isEnabled()) cmdDelete->click();
    if (!key->isAutoRepeat() && key->key() == Qt::Key_Insert && cmdAdd->isEnabled()) cmdAdd->click();
  }
  // The event always goes on to the base filter; this filter only adds to it.
  return QDialog::eventFilter(watched, event);
}

// The three check switches are kept for the program both on OK and on cancel.
void frmFlightEdit::StoreSwitches() {
  program_.CheckAircraftRange = ckAircraftRange->isChecked();
  program_.CheckFlightLevels = ckFlightLevel->isChecked();
  program_.CheckFlightTimes = ckFlightTimes->isChecked();
}

// Cancel, Escape and closing the window all end here; outcome_ is reset to its default and any
// pending box text is dropped, not committed.
void frmFlightEdit::reject() {
  outcome_ = {};
  StoreSwitches();
  QDialog::reject();
}

void frmFlightEdit::OnOk() {
  if (!CommitFocusedBox()) return;
  // The session runs its OK checks with the switches as they are now ticked, not as they were when
  // the dialog opened.
  session_->checks = {ckAircraftRange->isChecked(), ckFlightLevel->isChecked(), ckFlightTimes->isChecked()};
  OkOutcome outcome = session_->RunOkChecks(prompter_, {program_.MinTurnAround, program_.MaxTurnAround});
  // The dialog is redrawn whether or not the checks passed, so whatever the checks changed in the
  // session is shown.
  ShowSession();
  if (!outcome.accepted) return;
  outcome_ = outcome;
  StoreSwitches();
  accept();
}

void frmFlightEdit::OnPrint() {
  if (!CommitFocusedBox()) return;
  const FlightEditSession& s = *session_;
  std::string aircraft;
  // With no aircraft selected, the printout gets an empty aircraft text.
  if (s.SelectedAircraftItem() >= 0) aircraft = s.AircraftItems()[s.SelectedAircraftItem()].text;
  PrintRequest request;
  request.dialogTitle = kFlightPrintDialogTitle;
  request.text = FlightPrintout(s.Work(), aircraft);
  request.owner = this;
  if (PrintText(request) == PrintResult::Failed)
    prompter_.Ask(kFlightPrintFailedMessage, kMbOk | kMbIconCritical);
}

// No box is committed first, so the text pending in the focused box is dropped, as the Button
// comment describes.
void frmFlightEdit::OnUndo() {
  session_->Undo();
  ShowSession();
}

void frmFlightEdit::OnLegChosen() {
  QTreeWidgetItem* item = lvLegs->currentItem();
  // -1 tells the session that no leg is chosen.
  session_->SelectLeg(item ? lvLegs->indexOfTopLevelItem(item) : -1);
  ShowSession();
}

void frmFlightEdit::OnZone(int index) {
  session_->SelectZone(ToPlanText(cmZone->itemText(index)));
  // The zone is also kept in the program state, so the next flight edit opens with it.
  program_.FlightEditZone = session_->Zone();
  ShowSession();
}

std::string EditFlight(PlanHost& host, ProgramState& program, int flightIndex, bool& fromWorkList, int selectLeg) {
  PlanState& plan = host.Plan();
  const std::vector<Flight>& source = fromWorkList ? plan.WorkList : plan.Flights;
  // An index outside the chosen list opens no dialog and returns an empty result.
  if (flightIndex < 0 || flightIndex >= static_cast<int>(source.size())) return {};
  std::unique_ptr<frmFlightEdit> dialog;
  {
    // The busy frame covers only building the dialog, which reads the whole plan into the session.
    BusyFrame busy(host);
    dialog = std::make_unique<frmFlightEdit>(plan, source[static_cast<size_t>(flightIndex)], program, selectLeg,
                                             host.Window());
  }
  // A caller's busy frame shows the hourglass; the user works in the dialog.
  bool busy = host.IsBusy();
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  ExecModal(*dialog);
  if (busy) QApplication::restoreOverrideCursor();
  if (!dialog->Outcome().accepted) return {};
  std::vector<Flight>& target = fromWorkList ? plan.WorkList : plan.Flights;
  // The index is checked again against the list before the edited flight is written into it.
  if (flightIndex >= static_cast<int>(target.size())) return {};
  target[static_cast<size_t>(flightIndex)] = dialog->Session().Work();
  // The text the OK checks gave back; an empty string when the dialog was cancelled.
  return dialog->Outcome().result;
}

}  // namespace velk
