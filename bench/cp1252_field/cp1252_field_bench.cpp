// Times a paste (Ctrl+V) of 20,000 different CJK letters, none of which
// Windows-1252 holds, into a line field and a text box limited to that code
// page, each against the same paste into an unlimited one of its kind in
// the same run: from the key until the field has taken the paste and is
// painted. The limited fields leave every letter out and name the first
// ten; the unlimited ones take them all. Then as many letters, CJK and
// Latin in turn, of which the limited fields keep the Latin half.
// Each figure is the best of several runs.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/cp1252_field.h"
#include "window_plan/window_plan.h"

namespace {

// Ctrl+V as the keyboard sends it, and the window's work until painted.
void Paste(QWidget* field) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(field, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier);
  QApplication::sendEvent(field, &release);
  QCoreApplication::processEvents();
  field->repaint();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const int letters = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  if (letters < 1 || letters > 0x5000) {
    std::fprintf(stderr, "letters: 1 to %d\n", 0x5000);
    return 1;
  }
  QApplication app(argc, argv);
  QString cjk;
  QString mixed;
  QString latin;
  for (int i = 0; i < letters; ++i) {
    cjk += QChar(0x4E00 + i);
    const QChar kept('a' + i % 26);
    mixed += i % 2 ? kept : QChar(0x4E00 + i);
    if (i % 2) latin += kept;
  }

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* limitedLine = new QLineEdit;
  auto* plainLine = new QLineEdit;
  auto* limitedText = new QPlainTextEdit;
  auto* plainText = new QPlainTextEdit;
  for (QWidget* w : std::initializer_list<QWidget*>{limitedLine, plainLine, limitedText, plainText})
    layout->addWidget(w);
  velk::LimitToWindows1252(limitedLine);
  velk::LimitToWindows1252(limitedText);
  window.resize(600, 500);
  window.show();
  QCoreApplication::processEvents();

  QApplication::setActiveWindow(&window);
  // Each run starts afresh: the field emptied and entered anew, so that a
  // limited field's note has named nothing yet.
  auto time = [&](QWidget* field, auto clear) {
    return velk::bench::BestMs(runs, [&] {
      clear();
      window.setFocus();
      field->setFocus();
      Paste(field);
    });
  };
  std::printf("paste of %d letters, all CJK and different, or CJK and Latin in turn; best of %d runs\n", letters,
              runs);
  bool held = true;
  for (const QString* pasted : {&cjk, &mixed}) {
    QApplication::clipboard()->setText(*pasted);
    const double plainLineMs = time(plainLine, [&] { plainLine->clear(); });
    const double limitedLineMs = time(limitedLine, [&] { limitedLine->clear(); });
    const double plainTextMs = time(plainText, [&] { plainText->clear(); });
    const double limitedTextMs = time(limitedText, [&] { limitedText->clear(); });
    const QString kept = pasted == &cjk ? QString() : latin;
    held = held && plainLine->text() == *pasted && plainText->toPlainText() == *pasted &&
           limitedLine->text() == kept && limitedText->toPlainText() == kept;
    const char* what = pasted == &cjk ? "CJK" : "CJK and Latin";
    std::printf("%-14s line field, unlimited:   %8.1f ms\n", what, plainLineMs);
    std::printf("%-14s line field, limited:     %8.1f ms (ratio %.2f)\n", what, limitedLineMs,
                limitedLineMs / plainLineMs);
    std::printf("%-14s text box, unlimited:     %8.1f ms\n", what, plainTextMs);
    std::printf("%-14s text box, limited:       %8.1f ms (ratio %.2f)\n", what, limitedTextMs,
                limitedTextMs / plainTextMs);
  }
  if (!held || velk::LeftOutNotice(limitedText).isEmpty()) {
    std::fprintf(stderr, "the fields do not hold what they should\n");
    return 1;
  }
  std::printf("target: each ratio at most 3\n");
  return 0;
}
