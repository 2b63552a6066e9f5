// The Edit Flight dialog as a user works it: what EditFlight writes back
// (only an accepted OK), the boxes' checks when the focus leaves them and
// the keys.
#include "flight_editor/ui/frm_flight_edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include <gtest/gtest.h>

#include "flight_editor/flight_editor_fixture.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "platform/qt/modal_dialog.h"
#include "platform/qt/cp1252_field.h"
#include "support/fake_plan_host.h"
#include "support/test_support.h"
#include "support/typing.h"

namespace velk {
namespace {

using test::FlightEditorPlan;

// Each test starts from a plan with DailyRing and WeeklyRing in both Flights and WorkList, all
// three checks on, times shown in GMT and turnaround checks off.
class FlightEditDialogTest : public ::testing::Test {
 protected:
  FlightEditDialogTest() {
    host_.plan = Plan();
    host_.plan.Flights = {FlightEditorPlan::DailyRing(), FlightEditorPlan::WeeklyRing()};
    // WorkList starts as a copy, so a test can see which of the two lists an edit reached.
    host_.plan.WorkList = host_.plan.Flights;
    host_.plan.WorkListIndex = {0, 1};
    program_.CheckAircraftRange = program_.CheckFlightLevels = program_.CheckFlightTimes = true;
    program_.FlightEditZone = "GMT";
    program_.MinTurnAround = program_.MaxTurnAround = kTurnAroundOff;
  }

  // Runs EditFlight with `drive` working the dialog.
  std::string Edit(int index, bool inWorkList, int selectLeg, std::function<void(frmFlightEdit&)> drive) {
    // The script runs once the dialog is shown modally; it waits for the window to be active so
    // focus and key events reach it, and a failed ASSERT only leaves the lambda.
    ScriptedModalDialogs modal([&](QDialog& d) {
      auto& dialog = dynamic_cast<frmFlightEdit&>(d);
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      drive(dialog);
    });
    // EditFlight returns the aircraft name on an accepted OK and an empty text otherwise, as the
    // tests below expect.
    std::string result = EditFlight(host_, program_, index, inWorkList, selectLeg);
    // The number of modal dialogs shown, so a test can tell whether the dialog opened at all.
    shown_ = modal.Shown();
    return result;
  }

  // Types into a box as the user does: focus, select all, keys.
  static void Type(QLineEdit* box, const QString& text) {
    // Focus with a tab reason and select everything, so the typed text replaces the box's contents
    // and leaving the box later runs its check.
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
  }

  FlightEditorPlan plan_;
  test::FakePlanHost host_;
  ProgramState program_;
  ScriptedMessageBoxes boxes_;
  int shown_ = 0;
};

TEST_F(FlightEditDialogTest, CancelDropsEveryEditButKeepsTheSwitches) {
  std::string result = Edit(0, true, -1, [](frmFlightEdit& d) {
    Type(d.txtReg, "CHANGED");
    d.txtLevel->setFocus(Qt::TabFocusReason);  // the registration is stored in the copy
    EXPECT_EQ(d.Session().Work().Registration, "CHANGED");
    // The switch is written to program_ even on Cancel, unlike the edit.
    d.ckAircraftRange->setChecked(false);
    d.cmdCancel->click();
  });
  EXPECT_EQ(result, "");
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(host_.plan.WorkList[0], FlightEditorPlan::DailyRing());
  EXPECT_FALSE(program_.CheckAircraftRange);
  EXPECT_TRUE(program_.CheckFlightLevels);
  // Cancel neither saves an undo step nor marks the plan modified.
  EXPECT_EQ(host_.undoSaves, 0);
  EXPECT_EQ(host_.modifiedMarks, 0);
}

TEST_F(FlightEditDialogTest, EscapeAndTheCloseButtonAreCancel) {
  // Way 0 cancels with Escape, way 1 with the title-bar close.
  for (int way = 0; way < 2; ++way) {
    std::string result = Edit(1, false, -1, [&](frmFlightEdit& d) {
      // An edit that must be dropped.
      d.Session().CommitRegistration("X");
      d.ckFlightTimes->setChecked(way == 0);
      if (way == 0) QTest::keyClick(&d, Qt::Key_Escape);
      else d.close();
    });
    EXPECT_EQ(result, "");
    EXPECT_EQ(host_.plan.Flights[1], FlightEditorPlan::WeeklyRing());
    // The switch keeps what each way set: true after Escape, false after close.
    EXPECT_EQ(program_.CheckFlightTimes, way == 0);
  }
}

TEST_F(FlightEditDialogTest, OkWritesTheCopyBackIntoTheEntryItCameFrom) {
  std::string result = Edit(0, true, -1, [](frmFlightEdit& d) {
    d.ckAircraftRange->setChecked(false);  // leg 2 is beyond the jet's range
    Type(d.txtReg, "D-EFGH");
    d.cmdOK->click();  // stores the box first
  });
  EXPECT_EQ(result, "Jet One");
  EXPECT_EQ(host_.plan.WorkList[0].Registration, "D-EFGH");
  EXPECT_EQ(host_.plan.Flights[0], FlightEditorPlan::DailyRing());  // the caller copies it on
  EXPECT_FALSE(program_.CheckAircraftRange);
  EXPECT_TRUE(boxes_.Shown().empty());

  // With inWorkList false the index selects from Flights; the flag is still false after the call.
  bool inWorkList = false;
  ScriptedModalDialogs modal([](QDialog& d) { dynamic_cast<frmFlightEdit&>(d).cmdOK->click(); });
  EXPECT_EQ(EditFlight(host_, program_, 1, inWorkList, -1), "Jet One");
  EXPECT_FALSE(inWorkList);
}

TEST_F(FlightEditDialogTest, ANoToAWarningKeepsTheDialogOpenOnItsLeg) {
  // The first message box gets No; later ones get the default Yes.
  boxes_.Answer(kIdNo);
  std::string result = Edit(0, true, -1, [](frmFlightEdit& d) {
    // The range check is still on, so the warning for leg 2 appears and the No keeps the dialog
    // open.
    d.cmdOK->click();
    EXPECT_TRUE(d.isVisible());
    // The list moves to the leg the warning was about, row 1, and its airports are loaded into the
    // boxes.
    EXPECT_EQ(d.lvLegs->currentItem(), d.lvLegs->topLevelItem(1));
    EXPECT_EQ(d.cmDeparture->currentText(), "BBBB");
    EXPECT_EQ(d.cmArrival->currentText(), "DDDD");
    d.cmdOK->click();  // Yes this time (the default answer)
  });
  EXPECT_EQ(result, "Jet One");
  ASSERT_EQ(boxes_.Shown().size(), 2u);
  EXPECT_EQ(boxes_.Shown()[0].buttons, 308);
  EXPECT_EQ(boxes_.Shown()[0].title, "VELK");
}

TEST_F(FlightEditDialogTest, ARefusedBoxShowsItsMessageKeepsTheFocusAndStoresNothing) {
  Edit(0, true, 1, [this](frmFlightEdit& d) {
    // 5 is below the 10 to 999 range, so leaving the box refuses it.
    Type(d.txtLevel, "5");
    d.txtNumber->setFocus(Qt::TabFocusReason);
    // Lets the focus change and the check it starts run before the results are asserted.
    QApplication::processEvents();
    ASSERT_EQ(boxes_.Prompts(), std::vector<std::string>{"Flight Level has to be a value between 10 and 999"});
    EXPECT_EQ(boxes_.Shown()[0].buttons, 48);
    EXPECT_EQ(QApplication::focusWidget(), d.txtLevel);
    // The refused value is not stored; the leg keeps its 120.
    EXPECT_EQ(d.Session().Work().Legs[1].FlightLevel, "120");
    // OK refuses the same way and stays open.
    d.cmdOK->click();
    EXPECT_EQ(boxes_.Prompts().size(), 2u);
    EXPECT_TRUE(d.isVisible());
    Type(d.txtLevel, "35");
    d.txtNumber->setFocus(Qt::TabFocusReason);
    // 35 is accepted and padded to three digits in the session, the box and the list row.
    EXPECT_EQ(d.Session().Work().Legs[1].FlightLevel, "035");
    EXPECT_EQ(d.txtLevel->text(), "035");
    EXPECT_EQ(d.lvLegs->topLevelItem(1)->text(5), "FL035");
    // Leaving a box without changing it checks nothing.
    d.txtPercent->setFocus(Qt::TabFocusReason);
    // Focus passes through txtPercent and txtReg without edits, so the prompt count stays at 2.
    d.txtReg->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(boxes_.Prompts().size(), 2u);
    d.cmdCancel->click();
  });
}

TEST_F(FlightEditDialogTest, GoingToCancelChecksNothing) {
  std::string result = Edit(0, true, -1, [this](frmFlightEdit& d) {
    Type(d.txtTime, "99:99");
    // Moving to Cancel with 99:99 typed shows nothing, so Cancel can be reached with an invalid
    // entry in a box.
    d.cmdCancel->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(boxes_.Shown().empty());
    d.cmdCancel->click();
  });
  EXPECT_EQ(result, "");
}

// The controls reach the edit session (whose arithmetic its own tests work
// through) and the list and boxes follow it.
TEST_F(FlightEditDialogTest, ControlsReachTheSessionAndTheViewFollows) {
  // A zone two hours ahead of GMT: 6/22:00:00 GMT plus two hours passes the end of the week and
  // shows as 0/00:00:00.
  program_.FlightEditZone = "GMT +02:00";
  Edit(1, true, 2, [this](frmFlightEdit& d) {
    EXPECT_EQ(d.windowTitle(), "Edit Flight");
    EXPECT_EQ(d.cmPeriod->currentText(), "WEEK");
    EXPECT_TRUE(d.opIFR->isChecked());
    EXPECT_EQ(d.lvLegs->currentItem(), d.lvLegs->topLevelItem(2));
    EXPECT_EQ(d.lvLegs->topLevelItem(2)->text(2), "0/00:00:00");  // 6/22:00:00 GMT
    EXPECT_EQ(d.cmDay->currentText(), "Sunday");
    EXPECT_EQ(d.frLeg->title(), QString("Edit Le&g properties - Distance 120nm - Course 270") + QChar(0xB0) +
                                    " - FL100-300 +020");
    // Another zone shows the stored times anew and is remembered.
    d.cmZone->setCurrentText("GMT");
    // setCurrentText does not emit activated, so the test emits it as a user's pick would.
    emit d.cmZone->activated(d.cmZone->currentIndex());
    EXPECT_EQ(d.lvLegs->topLevelItem(2)->text(2), "6/22:00:00");
    // Day 6 shows as Saturday, where day 0 under +02:00 showed as Sunday.
    EXPECT_EQ(d.cmDay->currentText(), "Saturday");
    EXPECT_EQ(program_.FlightEditZone, "GMT");
    // Another row loads its leg.
    d.lvLegs->setCurrentItem(d.lvLegs->topLevelItem(0));
    EXPECT_EQ(d.txtTime->text(), "08:00:00");
    EXPECT_FALSE(d.cmdDelete->isEnabled());
    // Typing the departure moves the arrival at once; leaving stores it.
    Type(d.txtTime, "9:15");
    // The arrival moves at once and keeps the leg's 30 minutes, 09:15 giving 09:45; the list row
    // keeps 1/08:00:00 until the box is left.
    EXPECT_EQ(d.txtETA->text(), "09:45:00");
    EXPECT_EQ(d.lvLegs->topLevelItem(0)->text(2), "1/08:00:00");
    d.lvLegs->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(d.txtTime->text(), "09:15:00");
    // The stored time gets its day prefix back, here 1.
    EXPECT_EQ(d.Session().Work().Legs[0].DepartureTime, "1/09:15:00");
    // A No to leaving the week shows the week again; a Yes strips the days.
    boxes_.Answer(kIdNo);
    // Index 0 picked with activated as a user would; the queued No brings WEEK back, and the
    // second pick gets the default Yes.
    d.cmPeriod->setCurrentIndex(0);
    emit d.cmPeriod->activated(0);
    EXPECT_EQ(d.cmPeriod->currentText(), "WEEK");
    d.cmPeriod->setCurrentIndex(0);
    emit d.cmPeriod->activated(0);
    EXPECT_EQ(d.cmPeriod->currentText(), "1Hr");
    // Without the week the time has no day prefix and the day box is off.
    EXPECT_EQ(d.lvLegs->topLevelItem(0)->text(2), "09:15:00");
    EXPECT_FALSE(d.cmDay->isEnabled());
    d.cmdCancel->click();
  });
}

TEST_F(FlightEditDialogTest, TheLegListKeysAddAndDeleteLegs) {
  Edit(0, true, 1, [this](frmFlightEdit& d) {
    d.lvLegs->setFocus(Qt::TabFocusReason);
    // Insert adds a leg after the current row 1, so the new leg is row 2 and the count goes from 3
    // to 4.
    QTest::keyClick(d.lvLegs, Qt::Key_Insert);
    EXPECT_EQ(d.lvLegs->topLevelItemCount(), 4);
    EXPECT_EQ(d.lvLegs->currentItem(), d.lvLegs->topLevelItem(2));
    // A new leg starts with flight number 0000.
    EXPECT_EQ(d.txtNumber->text(), "0000");
    boxes_.Answer(kIdNo);
    // The queued No keeps the leg; the next Delete gets the default Yes and removes it.
    QTest::keyClick(d.lvLegs, Qt::Key_Delete);
    EXPECT_EQ(d.lvLegs->topLevelItemCount(), 4);
    QTest::keyClick(d.lvLegs, Qt::Key_Delete);
    EXPECT_EQ(d.lvLegs->topLevelItemCount(), 3);
    EXPECT_EQ(boxes_.Prompts(), (std::vector<std::string>{"Are you sure to delete the leg?",
                                                          "Are you sure to delete the leg?"}));
    // The last row: Delete is off and the key does nothing.
    d.lvLegs->setCurrentItem(d.lvLegs->topLevelItem(2));
    EXPECT_FALSE(d.cmdDelete->isEnabled());
    // No confirmation is asked, so the prompt count stays at 2.
    QTest::keyClick(d.lvLegs, Qt::Key_Delete);
    EXPECT_EQ(boxes_.Prompts().size(), 2u);
    // The keys belong to the list only.
    d.txtReg->setFocus(Qt::TabFocusReason);
    // Insert in the registration box adds no leg.
    QTest::keyClick(d.txtReg, Qt::Key_Insert);
    EXPECT_EQ(d.lvLegs->topLevelItemCount(), 3);
    d.cmdCancel->click();
  });
  // The inserted and deleted legs were in the copy only, so Cancel leaves the flight as it was.
  EXPECT_EQ(host_.plan.WorkList[0], FlightEditorPlan::DailyRing());
}

TEST_F(FlightEditDialogTest, PrintSendsTheFlightToThePrinterOnce) {
  ScriptedPrinter printer;
  // Answers are used in order: the first print is cancelled, the second printed, the third fails.
  printer.Answer(PrintResult::Cancelled);
  printer.Answer(PrintResult::Printed);
  printer.Answer(PrintResult::Failed);
  Edit(0, true, -1, [this](frmFlightEdit& d) {
    d.cmdPrint->click();
    // A cancelled print shows no box.
    EXPECT_TRUE(boxes_.Shown().empty());
    Type(d.txtReg, "G-PRNT");
    d.cmdPrint->click();  // the box is stored first
    d.cmdPrint->click();
    d.cmdCancel->click();
  });
  ASSERT_EQ(printer.Jobs().size(), 3u);
  // The second job, sent after G-PRNT was typed, carries the new registration in its first line.
  const PrintRequest& job = printer.Jobs()[1];
  EXPECT_EQ(job.dialogTitle, "Flight Editor - Print");
  EXPECT_EQ(job.fontName, "Courier New");
  EXPECT_EQ(job.pointSize, 10);
  EXPECT_EQ(job.text.substr(0, 42), "Jet One (AC#1) - G-PRNT/50%/24Hr/IFR\r\n\t\tAA");
  // Only the failed third job shows a message.
  EXPECT_EQ(boxes_.Prompts(), std::vector<std::string>{"An error occured during printing the Flight."});
  EXPECT_EQ(boxes_.Shown()[0].buttons, 16);
}

TEST_F(FlightEditDialogTest, ChoicesAndSwitchesOfTheLegReachTheFlight) {
  std::string result = Edit(0, true, 0, [](frmFlightEdit& d) {
    // Picking CCCC as leg 0's arrival makes it the departure in row 1 too.
    int c = d.cmArrival->findText("CCCC");
    d.cmArrival->setCurrentIndex(c);
    emit d.cmArrival->activated(c);
    EXPECT_EQ(d.lvLegs->topLevelItem(1)->text(0), "CCCC");
    d.cmAircraft->setCurrentIndex(1);
    emit d.cmAircraft->activated(1);
    // The second aircraft gives leg 0 an arrival of 08:45:00.
    EXPECT_EQ(d.txtETA->text(), "08:45:00");
    d.ckFixedETA->click();
    // Fixing the arrival makes the ETA box editable.
    EXPECT_TRUE(d.txtETA->isEnabled());
    d.ckUseNumber->click();
    // Range check off, so OK stores without a warning.
    d.ckAircraftRange->setChecked(false);
    d.cmdOK->click();
  });
  EXPECT_EQ(result, "Prop Two");
  const Flight& f = host_.plan.WorkList[0];
  EXPECT_EQ(f.AircraftId, "AC#2");
  EXPECT_EQ(f.Legs[0].DestinationIcao, "CCCC");
  EXPECT_TRUE(f.Legs[0].FixedArrival);
  EXPECT_EQ(f.Legs[0].UseFlightNumber, "R");
}

// A letter the plan cannot hold, typed or pasted last, costs the box none of
// its edit: leaving the box and OK store what the box shows. The note at the
// box covers no button.
TEST_F(FlightEditDialogTest, ALetterLeftOutOfTheRegistrationOrNumberKeepsTheEdit) {
  Edit(0, true, 0, [](frmFlightEdit& d) {
    d.ckAircraftRange->setChecked(false);
    d.txtReg->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d.txtReg, Qt::Key_End);
    QTest::keyClick(d.txtReg, Qt::Key_Backspace);
    QTest::keyClick(d.txtReg, Qt::Key_Backspace);
    // End and two backspaces leave N1; of QЖ only Q is kept, since Ж has no Windows-1252 byte.
    test::TypeText(d.txtReg, QString::fromUtf8("QЖ"));
    EXPECT_EQ(d.txtReg->text(), "N1Q");
    // The field's backstop, which sets a text anew, clears the flag: what
    // the box shows is the edit all the same.
    d.txtReg->setModified(false);
    // The notice names the dropped letter.
    EXPECT_EQ(LeftOutNotice(d.txtReg), QString::fromUtf8("Ж cannot be written into a Windows-1252 file."));
    auto* note = d.findChild<QLabel*>("lblLeftOut");
    ASSERT_NE(note, nullptr);
    const QRect placed(note->mapTo(&d, QPoint(0, 0)), note->size());
    // Every visible button's rectangle, in dialog coordinates, must miss the note's.
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
      EXPECT_FALSE(b->isVisible() && QRect(b->mapTo(&d, QPoint(0, 0)), b->size()).intersects(placed))
          << b->objectName().toStdString();
    d.txtNumber->setFocus(Qt::TabFocusReason);
    d.txtNumber->selectAll();
    // A paste loses its letter the same way: 77Л leaves 77.
    test::PasteText(d.txtNumber, QString::fromUtf8("77Л"));
    EXPECT_EQ(d.txtNumber->text(), "77");
    d.cmdOK->click();
  });
  // The text each box showed was stored on OK.
  EXPECT_EQ(host_.plan.WorkList[0].Registration, "N1Q");
  EXPECT_EQ(host_.plan.WorkList[0].Legs[0].FlightNumber, "77");

  Edit(0, true, -1, [](frmFlightEdit& d) {
    d.ckAircraftRange->setChecked(false);
    d.txtReg->setFocus(Qt::TabFocusReason);
    d.txtReg->selectAll();
    // The dropped letter sits in the middle here; the letters around it close up to D-XY.
    test::PasteText(d.txtReg, QString::fromUtf8("D-БXY"));
    d.cmdOK->click();
  });
  EXPECT_EQ(host_.plan.WorkList[0].Registration, "D-XY");
}

TEST_F(FlightEditDialogTest, AnIndexOutsideTheListOpensNothing) {
  // Index 2 is past the two flights and -1 is before them; nothing opens, the result is empty and
  // no dialog is counted.
  EXPECT_EQ(Edit(2, true, -1, [](frmFlightEdit&) {}), "");
  EXPECT_EQ(Edit(-1, false, -1, [](frmFlightEdit&) {}), "");
  EXPECT_EQ(shown_, 0);
}

}  // namespace
}  // namespace velk
