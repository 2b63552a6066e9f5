#include "platform/qt/cp1252_field.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>
#include <vector>

#include "platform/text_codec.h"

namespace velk {
namespace {

// Beyond this many, the notice counts the rest instead of listing them.
constexpr qsizetype kMostListed = 10;

// A piece of the text to replace: [start, end) by `with` ("" to leave out).
struct Cut {
  qsizetype start;
  qsizetype end;
  QString with;
};

// In a text box, the document's own paragraph and line breaks stand for the
// line ends that its plain text gives back.
bool Holds(char32_t cp, bool lineBreaks) {
  return CodePointToCp1252(cp) >= 0 || (lineBreaks && (cp == QChar::ParagraphSeparator || cp == QChar::LineSeparator));
}

// Marks, blanks and controls cannot be seen on their own: they are named by
// their code.
QString Shown(char32_t cp) {
  switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
      return QString("U+%1").arg(static_cast<uint>(cp), 4, 16, QChar('0')).toUpper();
    default:
      return QString::fromUcs4(&cp, 1);
  }
}

std::vector<Cut> Cuts(const QString& text, QStringList& leftOut, bool lineBreaks) {
  std::vector<Cut> cuts;
  for (qsizetype i = 0; i < text.size();) {
    char32_t cp = text.at(i).unicode();
    qsizetype n = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      n = 2;
    }
    if (Holds(cp, lineBreaks)) {
      i += n;
      continue;
    }
    // An accent typed or pasted as a mark of its own, after a letter that
    // the code page has with that accent, is kept as that letter.
    if (i > 0 && QChar::isMark(cp) && (cuts.empty() || cuts.back().end < i)) {
      const QString joined = text.mid(i - 1, 1 + n).normalized(QString::NormalizationForm_C);
      if (joined.size() == 1 && Holds(joined.at(0).unicode(), false)) {
        cuts.push_back({i - 1, i + n, joined});
        i += n;
        continue;
      }
    }
    const QString shown = Shown(cp);
    if (!leftOut.contains(shown)) leftOut << shown;
    cuts.push_back({i, i + n, QString()});
    i += n;
  }
  return cuts;
}

// "Л, е, т and о cannot be written into a Windows-1252 file."
QString LeftOutWords(const QStringList& leftOut) {
  if (leftOut.isEmpty()) return QString();
  QString list;
  if (leftOut.size() == 1) {
    list = leftOut.front();
  } else if (leftOut.size() <= kMostListed) {
    list = leftOut.mid(0, leftOut.size() - 1).join(", ") + " and " + leftOut.back();
  } else {
    list = leftOut.mid(0, kMostListed).join(", ") +
           QString(" and %1 other characters").arg(leftOut.size() - kMostListed);
  }
  return list + " cannot be written into a Windows-1252 file.";
}

// The notice at one field: made when a first character is left out, shown
// under the field (above it, or over its lower edge, where the window has
// no room below), and gone when the user leaves the field.
class LeftOutNote : public QObject {
 public:
  LeftOutNote(QWidget* field, QWidget* input) : QObject(field), field_(field) {
    field->installEventFilter(this);
    if (input != field) input->installEventFilter(this);
  }

  void Add(const QStringList& characters) {
    for (const QString& c : characters)
      if (!leftOut_.contains(c)) leftOut_ << c;
    if (!label_) {
      label_ = new QLabel(field_->window());
      label_->setObjectName("lblLeftOut");
      label_->setTextFormat(Qt::PlainText);
      label_->setWordWrap(true);
      label_->setMargin(3);
      label_->setFrameShape(QFrame::Box);
      label_->setAutoFillBackground(true);
      // It lies over other controls for a while: clicks go through it.
      label_->setAttribute(Qt::WA_TransparentForMouseEvents);
      QPalette palette = label_->palette();
      palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
      palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
      label_->setPalette(palette);
    }
    label_->setText(LeftOutWords(leftOut_));
    Place();
    label_->raise();
    label_->show();
  }

  QString Text() const { return label_ && !label_->isHidden() ? label_->text() : QString(); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::FocusOut: {
        // A paste from the field's own menu, or another program taken up
        // for a moment, is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) Clear();
        break;
      }
      case QEvent::Hide:
        Clear();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        if (!Text().isEmpty()) Place();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Clear() {
    leftOut_.clear();
    if (label_) label_->hide();
  }

  void Place() {
    QWidget* window = field_->window();
    const QPoint at = field_->mapTo(window, QPoint(0, 0));
    const int width = std::max(40, std::min(std::max(field_->width(), 280), window->width() - 8));
    const int height = label_->heightForWidth(width);
    const int x = std::clamp(at.x(), 0, std::max(0, window->width() - width - 4));
    int y = at.y() + field_->height() + 1;
    if (y + height > window->height()) y = at.y() - height - 1;
    if (y < 0) y = at.y() + field_->height() - height;
    label_->setGeometry(x, y, width, height);
  }

  QWidget* field_;
  QPointer<QLabel> label_;
  QStringList leftOut_;
};

LeftOutNote* NoteOf(const QWidget* field) {
  if (!field) return nullptr;
  for (QObject* child : field->children())
    if (auto* note = dynamic_cast<LeftOutNote*>(child)) return note;
  return nullptr;
}

// `text` with the cuts made; `pos`, a place in `text`, moves with the text
// before it (a place inside a cut goes behind what replaced it).
QString Apply(const QString& text, const std::vector<Cut>& cuts, int& pos) {
  QString kept;
  kept.reserve(text.size());
  qsizetype from = 0;
  qsizetype cursor = -1;
  for (const Cut& c : cuts) {
    if (cursor < 0 && pos <= c.start) cursor = kept.size() + (pos - from);
    kept += QStringView(text).mid(from, c.start - from);
    kept += c.with;
    if (cursor < 0 && pos < c.end) cursor = kept.size();
    from = c.end;
  }
  if (cursor < 0) cursor = kept.size() + (pos - from);
  kept += QStringView(text).mid(from);
  pos = static_cast<int>(cursor);
  return kept;
}

// A line's text is checked as it changes, whether typed, pasted, dropped or
// put in by an input method; what is left out is told at the field.
class Cp1252Validator : public QValidator {
 public:
  Cp1252Validator(LeftOutNote* note, QObject* parent) : QValidator(parent), note_(note) {}

  State validate(QString& input, int& pos) const override {
    QStringList leftOut;
    const std::vector<Cut> cuts = Cuts(input, leftOut, false);
    if (cuts.empty()) return Acceptable;
    input = Apply(input, cuts, pos);
    if (!leftOut.isEmpty()) note_->Add(leftOut);
    return Acceptable;
  }

 private:
  LeftOutNote* note_;
};

}  // namespace

void LimitToWindows1252(QLineEdit* field) {
  auto* note = new LeftOutNote(field, field);
  field->setValidator(new Cp1252Validator(note, field));
}

void LimitToWindows1252(QComboBox* field) {
  QLineEdit* line = field->lineEdit();
  if (!line) return;
  auto* note = new LeftOutNote(field, line);
  field->setValidator(new Cp1252Validator(note, field));
}

void LimitToWindows1252(QPlainTextEdit* field) {
  auto* note = new LeftOutNote(field, field);
  auto check = [field, note](int position, int, int added) {
    if (added <= 0) return;
    QTextDocument* document = field->document();
    // The document's last position is its closing paragraph mark.
    const int end = std::min(position + added, document->characterCount() - 1);
    if (end <= position) return;
    QTextCursor range(document);
    range.setPosition(position);
    range.setPosition(end, QTextCursor::KeepAnchor);
    QStringList leftOut;
    const std::vector<Cut> cuts = Cuts(range.selectedText(), leftOut, true);
    if (cuts.empty()) return;
    // Taken back with the edit that brought them: one undo step for both.
    QTextCursor edit(document);
    edit.joinPreviousEditBlock();
    for (auto c = cuts.rbegin(); c != cuts.rend(); ++c) {
      edit.setPosition(position + static_cast<int>(c->start));
      edit.setPosition(position + static_cast<int>(c->end), QTextCursor::KeepAnchor);
      if (c->with.isEmpty())
        edit.removeSelectedText();
      else
        edit.insertText(c->with);
    }
    edit.endEditBlock();
    if (!leftOut.isEmpty()) note->Add(leftOut);
  };
  QObject::connect(field->document(), &QTextDocument::contentsChange, note, check);
}

QString LeftOutNotice(const QWidget* field) {
  const LeftOutNote* note = NoteOf(field);
  return note ? note->Text() : QString();
}

}  // namespace velk
