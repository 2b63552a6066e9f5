#include "platform/qt/cp1252_field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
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
  // Letters that look like the code page's own are named by their code too.
  EXPECT_EQ(LeftOutNotice(&f.line), U("Л, е (U+0435), т and о (U+043E) cannot be written into a Windows-1252 file."));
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
  QApplication::clipboard()->setText(U("Zürich Москва €\u200B😀ｐ Cafe\u0301"));
  QTest::keyClick(&f.line, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(f.line.text(), U("[Zürich  € Café]"));
  EXPECT_EQ(f.line.cursorPosition(), f.line.text().size() - 1);
  EXPECT_EQ(LeftOutNotice(&f.line), U("М (U+041C), о (U+043E), с (U+0441), к, в, а (U+0430), U+200B, 😀 and ｐ (U+FF50) "
                                     "cannot be written into a Windows-1252 file."));

  // Back in the field later, a paste of many letters counts those beyond
  // the tenth.
  f.other.setFocus();
  f.line.setFocus();
  f.line.clear();
  test::PasteText(&f.line, U("бвгдёжзийклмнпＡ"));
  EXPECT_EQ(f.line.text(), "");
  EXPECT_EQ(LeftOutNotice(&f.line), U("б, в, г, д, ё, ж, з, и, й, к and 5 other characters cannot be "
                                     "written into a Windows-1252 file."));
}

TEST(Cp1252Field, EditableComboAndTextBoxTakeTheSameLimit) {
  Form f;
  f.combo.setFocus();
  test::TypeText(&f.combo, U("Аэрофлот Air"));
  EXPECT_EQ(f.combo.currentText(), " Air");
  EXPECT_TRUE(LeftOutNotice(&f.combo).startsWith(U("А (U+0410), э, р (U+0440), о (U+043E), ф, л and т cannot")));

  // Lines stay lines; the letters left out go with the paste's own undo step.
  f.text.setFocus();
  f.text.setPlainText("x");
  f.text.moveCursor(QTextCursor::End);
  f.text.insertPlainText(U("\nЛето\n2026 é€"));
  EXPECT_EQ(f.text.toPlainText(), U("x\n\n2026 é€"));
  EXPECT_EQ(LeftOutNotice(&f.text), U("Л, е (U+0435), т and о (U+043E) cannot be written into a Windows-1252 file."));
  f.text.undo();
  EXPECT_EQ(f.text.toPlainText(), "x");
  // An accent typed as a key of its own joins the letter before it, in the
  // box as in a line, once typed or already there.
  test::TypeText(&f.text, U("Cafe\u0301"));
  EXPECT_EQ(f.text.toPlainText(), U("xCafé"));
  f.line.setFocus();
  f.line.setText("Cafe");
  test::TypeText(&f.line, U("\u0301"));
  EXPECT_EQ(f.line.text(), U("Café"));
  QTest::keyClick(&f.line, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.line.text(), "Cafe");
}

// What a paste leaves out costs the field nothing of an edit: the field
// counts as edited and says so, and Ctrl+Z takes the paste back whole,
// after the typing that followed it and before the typing that came first.
TEST(Cp1252Field, APasteThatLeftLettersOutIsAnEditWithItsOwnUndoStep) {
  Form f;
  f.line.setFocus();
  QStringList edited;
  QObject::connect(&f.line, &QLineEdit::textEdited, [&](const QString& text) { edited << text; });
  test::TypeText(&f.line, "Summer 2026");
  f.line.setModified(false);
  f.line.selectAll();
  test::PasteText(&f.line, U("Лето 1"));
  EXPECT_EQ(f.line.text(), " 1");
  EXPECT_TRUE(f.line.isModified());
  EXPECT_EQ(edited.back(), " 1");
  test::TypeText(&f.line, "x");
  test::PasteText(&f.line, U("!Ж"));
  EXPECT_EQ(f.line.text(), " 1x!");
  for (const char* before : {" 1x", " 1", "Summer 2026"}) {
    QTest::keyClick(&f.line, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.line.text(), before);
  }

  // Nothing of it kept: the field stays as it was.
  f.line.selectAll();
  test::PasteText(&f.line, U("Лето"));
  EXPECT_EQ(f.line.text(), "Summer 2026");
  EXPECT_EQ(f.line.selectedText(), "Summer 2026");
}

// The length limit takes what is left after the letters the code page
// lacks are out, and the note names what it cut off.
TEST(Cp1252Field, ALimitedLengthTakesEveryLetterThatFitsAndTellsWhatDidNot) {
  Form f;
  f.line.setFocus();
  f.line.setMaxLength(7);
  test::PasteText(&f.line, U("Ж-ABCDEF"));
  EXPECT_EQ(f.line.text(), "-ABCDEF");
  EXPECT_EQ(LeftOutNotice(&f.line), U("Ж cannot be written into a Windows-1252 file."));
  f.line.clear();
  test::PasteText(&f.line, U("Ж-ABCDEFGH"));
  EXPECT_EQ(f.line.text(), "-ABCDEF");
  EXPECT_EQ(LeftOutNotice(&f.line),
            U("Ж cannot be written into a Windows-1252 file. The field holds 7 characters: \"GH\" was left out."));
  test::TypeText(&f.line, "I");
  EXPECT_EQ(f.line.text(), "-ABCDEF");
  EXPECT_TRUE(LeftOutNotice(&f.line).endsWith(U("The field holds 7 characters: \"I\" was left out.")));

  f.other.setFocus();
  f.line.setFocus();
  f.line.setMaxLength(4);
  f.line.clear();
  test::PasteText(&f.line, QString(20, 'x'));
  EXPECT_EQ(LeftOutNotice(&f.line), U("The field holds 4 characters: the last 16 were left out."));
}

// Every other way text comes in goes the same way: the field's own menu,
// a drop from another program and an input method.
TEST(Cp1252Field, TheMenuADropAndAnInputMethodLeaveOutWhatTypingLeavesOut) {
  Form f;
  f.line.setFocus();
  f.line.setText("ab");
  f.line.setModified(false);
  QApplication::clipboard()->setText(U("Жc"));
  QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(2, 2), f.line.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&f.line, &menuAsked);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  QAction* paste = nullptr;
  for (QAction* action : menu->actions())
    if (action->text().startsWith("&Paste")) paste = action;
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  menu->close();
  EXPECT_EQ(f.line.text(), "abc");
  EXPECT_TRUE(f.line.isModified());

  QMimeData dragged;
  dragged.setText(U("dЖ"));
  const QPointF end(f.line.width() - 4, 4);
  QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f.line, &enter);
  QDropEvent drop(end, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&f.line, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(f.line.text(), "abcd");

  QInputMethodEvent composed;
  composed.setCommitString(U("Жe"));
  QApplication::sendEvent(&f.line, &composed);
  EXPECT_EQ(f.line.text(), "abcde");
  EXPECT_EQ(LeftOutNotice(&f.line), U("Ж cannot be written into a Windows-1252 file."));
  for (const char* before : {"abcd", "abc", "ab"}) {
    f.line.undo();
    EXPECT_EQ(f.line.text(), before);
  }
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
    // The box makes room for the note: it lies over none of its buttons,
    // nor over the field.
    if (auto* note = box.findChild<QLabel*>("lblLeftOut")) {
      const QRect placed(note->mapTo(&box, QPoint(0, 0)), note->size());
      EXPECT_TRUE(note->isVisible() && box.rect().contains(placed));
      EXPECT_GT(placed.top(), line->geometry().bottom());
      // Every line of it is seen: the box grew by the height it wraps to.
      EXPECT_GE(note->height(), note->heightForWidth(note->width()));
      const QList<QAbstractButton*> buttons = box.findChildren<QAbstractButton*>();
      EXPECT_FALSE(buttons.isEmpty());
      for (QAbstractButton* b : buttons)
        EXPECT_FALSE(QRect(b->mapTo(&box, QPoint(0, 0)), b->size()).intersects(placed)) << b->text().toStdString();
    } else {
      EXPECT_FALSE(limited);
    }
    box.accept();
  });
  InputBoxRequest request;
  request.prompt = "Enter the new title";
  request.intoFile = true;
  EXPECT_EQ(ShowInputBox(request), std::optional<std::string>(" 2026"));
  EXPECT_EQ(notice, U("Л, е (U+0435), т and о (U+043E) cannot be written into a Windows-1252 file."));
  EXPECT_TRUE(limited);
  request.intoFile = false;
  ShowInputBox(request);
  EXPECT_FALSE(limited);
  SetInputBoxHandler(previous);
}

}  // namespace
}  // namespace velk
