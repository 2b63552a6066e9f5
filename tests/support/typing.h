#pragma once
// Types text into a widget key by key, as a keyboard of any script would:
// QTest::keyClicks takes Latin-1 only.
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

}  // namespace velk::test
