#pragma once
// Fields whose text is written into a Windows-1252 file (a plan, an aircraft
// list, an aircraft.cfg, a project) take only what that code page holds. A
// character it lacks is left out as it is typed, pasted, dropped or put in by
// an input method, the rest of the text is kept, and a notice at the field
// says which characters were left out and why; nothing turns into "?" on its
// way to the file unseen. What is kept goes in as typing puts it in: the
// field keeps its undo history, counts as modified and reports the edit
// (textEdited). A field's length limit applies to what is kept, and the
// notice names what it cut off.
#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace velk {

// Attach once, when the form builds the field; the limit lives as long as
// the field. A combo box must be editable.
void LimitToWindows1252(QLineEdit* field);
void LimitToWindows1252(QComboBox* field);
void LimitToWindows1252(QPlainTextEdit* field);

// The notice shown at `field` now, e.g. "Л, е (U+0435), т and о (U+043E)
// cannot be written into a Windows-1252 file." (a letter that looks like
// one of the code page's is named by its code too); "" when none is shown.
// It gathers what was left out until the user leaves the field.
QString LeftOutNotice(const QWidget* field);

}  // namespace velk
