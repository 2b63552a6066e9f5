#include "platform/qt/cp1252_field.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "platform/input_box.h"
#include "platform/qt/modal_dialog.h"
#include "platform/qt/qt_dialogs.h"
#include "support/typing.h"

namespace velk {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct Form {
  QWidget window;
  QVBoxLayout layout{&window};
  QLineEdit line;
  QComboBox combo;
  QPlainTextEdit text;
  QPushButton other{"Other"};

  Form() {
    combo.setEditable(true);
    for (QWidget* w : std::initializer_list<QWidget*>{&line, &combo, &text, &other}) layout.addWidget(w);
    LimitToWindows1252(&line);
    LimitToWindows1252(&combo);
    LimitToWindows1252(&text);
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
  }
};

// Letter by letter: what the code page lacks stays out, the notice at the
// field gathers it until the user leaves the field; the code page's own
// letters, € and Œ among them, go in.
TEST(Cp1252Field, TypedLettersTheCodePageLacksAreLeftOutAndNamedAtTheField) {
  Form f;
  f.line.setFocus();
  test::TypeText(&f.line, U("Лето 2026"));
  EXPECT_EQ(f.line.text(), " 2026");
  EXPECT_EQ(LeftOutNotice(&f.line), U("Л, е, т and о cannot be written into a Windows-1252 file."));
  test::TypeText(&f.line, U(" Café Œuvre € ÿ"));
  EXPECT_EQ(f.line.text(), U(" 2026 Café Œuvre € ÿ"));
  auto* label = f.window.findChild<QLabel*>("lblLeftOut");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  // Under the field, inside the window.
  EXPECT_GE(label->y(), f.line.geometry().bottom());
  EXPECT_LE(label->geometry().right(), f.window.width());

  f.other.setFocus();
  EXPECT_EQ(LeftOutNotice(&f.line), "");
  EXPECT_FALSE(label->isVisible());
  f.line.setFocus();
  test::TypeText(&f.line, U("ж"));
  EXPECT_EQ(LeftOutNotice(&f.line), U("ж cannot be written into a Windows-1252 file."));
}

// A paste keeps all that the code page holds, in its place; an accent given
// as a mark of its own joins its letter; invisible characters and emoji are
// named; the cursor ends behind what was pasted.
TEST(Cp1252Field, APasteKeepsTheRestAndSaysWhatWasLeftOut) {
  Form f;
  f.line.setFocus();
  f.line.setText("[]");
  f.line.setCursorPosition(1);
  QApplication::clipboard()->setText(U("Zürich Москва €\u200B😀 Cafe\u0301"));
  QTest::keyClick(&f.line, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.line.text(), U("[Zürich  € Café]"));
  EXPECT_EQ(f.line.cursorPosition(), f.line.text().size() - 1);
  EXPECT_EQ(LeftOutNotice(&f.line),
            U("М, о, с, к, в, а, U+200B and 😀 cannot be written into a Windows-1252 file."));

  // Back in the field later, a paste of many letters counts those beyond
  // the tenth.
  f.other.setFocus();
  f.line.setFocus();
  f.line.clear();
  f.line.insert(U("абвгдеёжзийкл"));
  EXPECT_EQ(f.line.text(), "");
  EXPECT_EQ(LeftOutNotice(&f.line), U("а, б, в, г, д, е, ё, ж, з, и and 3 other characters cannot be "
                                     "written into a Windows-1252 file."));
}

TEST(Cp1252Field, EditableComboAndTextBoxTakeTheSameLimit) {
  Form f;
  f.combo.setFocus();
  test::TypeText(&f.combo, U("Аэрофлот Air"));
  EXPECT_EQ(f.combo.currentText(), " Air");
  EXPECT_TRUE(LeftOutNotice(&f.combo).startsWith(U("А, э, р, о, ф, л and т cannot")));

  // Lines stay lines; the letters left out go with the paste's own undo step.
  f.text.setFocus();
  f.text.setPlainText("x");
  f.text.moveCursor(QTextCursor::End);
  f.text.insertPlainText(U("\nЛето\n2026 é€"));
  EXPECT_EQ(f.text.toPlainText(), U("x\n\n2026 é€"));
  EXPECT_EQ(LeftOutNotice(&f.text), U("Л, е, т and о cannot be written into a Windows-1252 file."));
  f.text.undo();
  EXPECT_EQ(f.text.toPlainText(), "x");
}

// The real input box: an answer bound for a file takes no letter the file
// cannot hold and says so in the box; other boxes are left alone.
TEST(Cp1252Field, AnInputBoxWhoseAnswerGoesIntoAFileTellsAtOnce) {
  InputBoxHandler previous = SetInputBoxHandler(nullptr);
  InstallQtInputBoxHandler();
  QString notice;
  bool limited = false;
  ScriptedModalDialogs dialogs([&](QDialog& box) {
    auto* line = box.findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    limited = line->validator() != nullptr;
    line->setFocus();
    line->selectAll();
    test::TypeText(line, U("Лето 2026"));
    notice = LeftOutNotice(line);
    box.accept();
  });
  InputBoxRequest request;
  request.prompt = "Enter the new title";
  request.intoFile = true;
  EXPECT_EQ(ShowInputBox(request), std::optional<std::string>(" 2026"));
  EXPECT_EQ(notice, U("Л, е, т and о cannot be written into a Windows-1252 file."));
  EXPECT_TRUE(limited);
  request.intoFile = false;
  ShowInputBox(request);
  EXPECT_FALSE(limited);
  SetInputBoxHandler(previous);
}

}  // namespace
}  // namespace velk
