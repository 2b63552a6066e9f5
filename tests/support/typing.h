#pragma once
// Types text into a widget key by key, as a keyboard of any script would
// (QTest::keyClicks takes Latin-1 only), and pastes as the user does.
#include <QApplication>
#include <QClipboard>
#include <QString>
#include <QTest>
#include <QWidget>

namespace velk::test {

inline void TypeText(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
    i += n;
  }
}

// Puts `text` on the clipboard and presses Ctrl+V in `widget`.
inline void PasteText(QWidget* widget, const QString& text) {
  QApplication::clipboard()->setText(text);
  QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
  // The application takes its keyboard state from the test's key presses
  // only, so Ctrl would stay held for every later click: a bare Shift
  // press lets it go.
  QTest::keyClick(widget, Qt::Key_Shift);
}

}  // namespace velk::test
