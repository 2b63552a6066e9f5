#include "platform/qt/cp1252_field.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/text_codec.h"

namespace velk {
namespace {

// "Л, е (U+0435), т and о (U+043E) cannot be written into a Windows-1252 file."
constexpr const char* kLeftOutMessage = "%1 cannot be written into a Windows-1252 file.";
constexpr const char* kManyLeftOutMessage = "%1 and %2 other characters";
// What the length limit left out of an edit, quoted while it is short.
constexpr const char* kCutOffMessage = "The field holds %1 characters: \"%2\" was left out.";
constexpr const char* kLongCutOffMessage = "The field holds %1 characters: the last %2 were left out.";

// Beyond this many, the notice counts the rest instead of listing them.
constexpr qsizetype kMostListed = 10;
// A text cut off by the length limit is quoted up to this length.
constexpr qsizetype kMostQuoted = 12;

// Letters of other scripts, and Latin letters the code page lacks, that a
// reader takes for letters it has ("у and р" reads as "y and p").
constexpr char32_t kLookAlikes[] = {
    // Latin
    0x0131, 0x01C0, 0x0251, 0x0261, 0x0269, 0x026A, 0x028F,
    // Greek
    0x0391, 0x0392, 0x0395, 0x0396, 0x0397, 0x0399, 0x039A, 0x039C, 0x039D, 0x039F, 0x03A1, 0x03A4, 0x03A5,
    0x03A7, 0x03B1, 0x03B3, 0x03B9, 0x03BA, 0x03BD, 0x03BF, 0x03C1, 0x03C5, 0x03C7, 0x03D2, 0x03F2, 0x03F3,
    // Cyrillic
    0x0405, 0x0406, 0x0408, 0x0410, 0x0412, 0x0415, 0x0417, 0x041A, 0x041C, 0x041D, 0x041E, 0x0420, 0x0421,
    0x0422, 0x0423, 0x0425, 0x042C, 0x0430, 0x0435, 0x043E, 0x0440, 0x0441, 0x0443, 0x0445, 0x044C, 0x0455,
    0x0456, 0x0458, 0x04AE, 0x04AF, 0x04BA, 0x04BB, 0x04C0, 0x04CF, 0x0501, 0x051A, 0x051B, 0x051C, 0x051D,
    // Armenian
    0x0555, 0x0566, 0x0570, 0x0578, 0x057D, 0x0581, 0x0585};

bool LooksLatin(char32_t cp) {
  if (std::find(std::begin(kLookAlikes), std::end(kLookAlikes), cp) != std::end(kLookAlikes)) return true;
  // Cherokee and Lisu: most of their letters are drawn as Latin capitals.
  if ((cp >= 0x13A0 && cp <= 0x13F5) || (cp >= 0xAB70 && cp <= 0xABBF) || (cp >= 0xA4D0 && cp <= 0xA4FD)) return true;
  // Fullwidth, mathematical, circled and other compatibility forms of plain
  // letters and digits ("Ａ", "𝐀", "Ⅻ").
  const QString self = QString::fromUcs4(&cp, 1);
  const QString plain = self.normalized(QString::NormalizationForm_KD);
  if (plain == self || plain.isEmpty()) return false;
  return std::all_of(plain.begin(), plain.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
}

// In a text box, the document's own paragraph and line breaks stand for the
// line ends that its plain text gives back.
bool Holds(char32_t cp, bool lineBreaks) {
  return CodePointToCp1252(cp) >= 0 || (lineBreaks && (cp == QChar::ParagraphSeparator || cp == QChar::LineSeparator));
}

// Marks, blanks and controls cannot be seen on their own: they are named by
// their code; a letter that looks like one the code page has is named by
// its code as well.
QString Shown(char32_t cp) {
  const QString code = QString("U+%1").arg(static_cast<uint>(cp), 4, 16, QChar('0')).toUpper();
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
      return code;
    default:
      break;
  }
  const QString self = QString::fromUcs4(&cp, 1);
  return LooksLatin(cp) ? self + " (" + code + ")" : self;
}

// A piece of the text to replace: [start, end) by `with` ("" to leave out).
struct Cut {
  qsizetype start;
  qsizetype end;
  QString with;
};

struct Scan {
  std::vector<Cut> cuts;
  std::vector<char32_t> leftOut;  // in order, repeats included
};

// The cuts that make `text` fit the code page. Where `context` is set,
// text[0] is the character before the new text, already in the field: it is
// only looked at, to join an accent that follows it.
Scan ScanText(const QString& text, bool lineBreaks, bool context) {
  Scan scan;
  for (qsizetype i = context ? 1 : 0; i < text.size();) {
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
    if (i > 0 && QChar::isMark(cp) && (scan.cuts.empty() || scan.cuts.back().end < i)) {
      const QString joined = text.mid(i - 1, 1 + n).normalized(QString::NormalizationForm_C);
      if (joined.size() == 1 && Holds(joined.at(0).unicode(), false)) {
        scan.cuts.push_back({i - 1, i + n, joined});
        i += n;
        continue;
      }
    }
    scan.leftOut.push_back(cp);
    scan.cuts.push_back({i, i + n, QString()});
    i += n;
  }
  return scan;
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

// `listed`: the first characters left out, as shown, up to kMostListed of
// `count` in all.
QString LeftOutWords(const QStringList& listed, qsizetype count) {
  if (listed.isEmpty()) return QString();
  QString list;
  if (count == 1) {
    list = listed.front();
  } else if (count <= kMostListed) {
    list = listed.mid(0, count - 1).join(", ") + " and " + listed.back();
  } else {
    list = QString(kManyLeftOutMessage).arg(listed.join(", ")).arg(count - kMostListed);
  }
  return QString(kLeftOutMessage).arg(list);
}

QString CutOffWords(const QString& cutOff, int limit) {
  if (cutOff.isEmpty()) return QString();
  if (cutOff.size() > kMostQuoted) return QString(kLongCutOffMessage).arg(limit).arg(cutOff.size());
  QString quoted = cutOff;
  for (QChar& c : quoted)
    if (c.unicode() < 0x20) c = ' ';
  return QString(kCutOffMessage).arg(limit).arg(quoted);
}

// The notice at one field: made when a first character is left out and
// gone when the user leaves the field. Where the field stands in a column
// of controls, the notice takes a line of its own under it and the window
// makes room; elsewhere it lies over the window under the field, or above
// it, wherever it covers no button.
class LeftOutNote : public QObject {
 public:
  LeftOutNote(QWidget* field, QWidget* input) : QObject(field), field_(field) {
    field->installEventFilter(this);
    if (input != field) input->installEventFilter(this);
  }

  void Add(const std::vector<char32_t>& leftOut, const QString& cutOff, int limit) {
    for (char32_t cp : leftOut)
      if (!seen_.contains(cp)) {
        seen_.insert(cp);
        if (shown_.size() < kMostListed) shown_ << Shown(cp);
      }
    if (!cutOff.isEmpty()) {
      cutOff_ = cutOff;
      limit_ = limit;
    }
    if (!label_) Make();
    const QString left = LeftOutWords(shown_, seen_.size());
    const QString cut = CutOffWords(cutOff_, limit_);
    label_->setText(left.isEmpty() || cut.isEmpty() ? left + cut : left + " " + cut);
    label_->show();
    if (column_) {
      // Made room for now, not when the window next lays itself out.
      for (QWidget* w = label_->parentWidget(); w; w = w->parentWidget())
        if (w->layout()) w->layout()->activate();
      // A wrapped note needs the height its lines take at the window's
      // width, which a layout's minimum size does not count.
      QWidget* window = field_->window();
      if (QLayout* layout = window->layout(); layout && layout->hasHeightForWidth()) {
        const int needed = layout->totalHeightForWidth(window->width());
        if (window->height() < needed) window->resize(window->width(), needed);
      }
    } else {
      Place();
      label_->raise();
    }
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
        if (!column_ && !Text().isEmpty()) Place();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Make() {
    QWidget* parent = field_->parentWidget();
    auto* column = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
    const bool inColumn = column && column->indexOf(field_) >= 0 &&
                          (column->direction() == QBoxLayout::TopToBottom);
    label_ = new QLabel(inColumn ? parent : field_->window());
    label_->setObjectName("lblLeftOut");
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setMargin(3);
    label_->setFrameShape(QFrame::Box);
    label_->setAutoFillBackground(true);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    label_->setPalette(palette);
    if (inColumn) {
      column->insertWidget(column->indexOf(field_) + 1, label_);
      column_ = true;
    } else {
      // It lies over other controls for a while: clicks go through it.
      label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
  }

  void Clear() {
    shown_.clear();
    seen_.clear();
    cutOff_.clear();
    if (label_) label_->hide();
  }

  static bool CoversAButton(QWidget* window, const QRect& area) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
      if (b->isVisible() && QRect(b->mapTo(window, QPoint(0, 0)), b->size()).intersects(area)) return true;
    return false;
  }

  void Place() {
    QWidget* window = label_->parentWidget();
    const QRect field(field_->mapTo(window, QPoint(0, 0)), field_->size());
    const int width = std::max(40, std::min(std::max(field.width(), 280), window->width() - 8));
    const int height = label_->heightForWidth(width);
    const int x = std::clamp(field.x(), 0, std::max(0, window->width() - width - 4));
    const QRect below(x, field.bottom() + 2, width, height);
    const QRect above(x, field.top() - height - 1, width, height);
    QRect place;
    for (const QRect& r : {below, above})
      if (window->rect().contains(r) && !CoversAButton(window, r)) {
        place = r;
        break;
      }
    // No free place: under the field where the window has room, else above
    // it, else over its lower edge.
    if (place.isNull()) {
      place = below;
      if (place.bottom() >= window->height()) place = above;
      if (place.top() < 0) place.moveTop(field.bottom() - height + 1);
    }
    label_->setGeometry(place);
  }

  QWidget* field_;
  QPointer<QLabel> label_;
  bool column_ = false;
  QStringList shown_;      // the first left out, as named
  QSet<char32_t> seen_;    // every one left out
  QString cutOff_;
  int limit_ = 0;
};

LeftOutNote* NoteOf(const QWidget* field) {
  if (!field) return nullptr;
  for (QObject* child : field->children())
    if (auto* note = dynamic_cast<LeftOutNote*>(child)) return note;
  return nullptr;
}

// What an edit of a line puts in: `kept` in place of [from, to) of the
// line's text, the rest left out for the code page or cut off for the
// length limit.
struct LineEdit {
  qsizetype from = 0;
  qsizetype to = 0;
  QString kept;
  std::vector<char32_t> leftOut;
  QString cutOff;
  bool changed = false;  // anything differs from putting `incoming` in whole
};

// `incoming` in place of [from, to) of `text`, in a line of `maxLength`
// characters: first the characters the code page lacks are left out (an
// accent after a letter joins it, the letter before `from` too), then the
// rest is cut to the room left.
LineEdit Fit(const QString& text, qsizetype from, qsizetype to, const QString& incoming, int maxLength) {
  LineEdit edit;
  const bool context = from > 0;
  const QString scanned = context ? text.at(from - 1) + incoming : incoming;
  Scan scan = ScanText(scanned, false, context);
  int unused = 0;
  edit.kept = Apply(scanned, scan.cuts, unused);
  const bool joinsBefore = context && !scan.cuts.empty() && scan.cuts.front().start == 0;
  if (context && !joinsBefore) edit.kept.remove(0, 1);
  edit.from = joinsBefore ? from - 1 : from;
  edit.to = to;
  const qsizetype room = std::max<qsizetype>(0, maxLength - (text.size() - (edit.to - edit.from)));
  if (edit.kept.size() > room) {
    edit.cutOff = edit.kept.mid(room);
    edit.kept.truncate(room);
  }
  edit.leftOut = std::move(scan.leftOut);
  edit.changed = !scan.cuts.empty() || !edit.cutOff.isEmpty();
  return edit;
}

// How a line field takes text: every way a user brings text into it
// (keys, an input method, Ctrl+V and Shift+Insert, the field's menu, the
// middle button, a drop) is caught before the field has it, and what fits
// is put in through QLineEdit::insert, as typing puts it: the field's undo
// history and its modified flag are kept, and textEdited is sent. Text that
// fits whole is left to the field itself.
class LineLimit : public QObject {
 public:
  LineLimit(QLineEdit* line, LeftOutNote* note) : QObject(line), line_(line), note_(note) {
    line->installEventFilter(this);
  }

  // Puts `incoming` in place of the selection, or at the cursor. False when
  // it fits as it is: the field is left to do it.
  bool PutIn(const QString& incoming, bool pasted) {
    const QString text = line_->text();
    const qsizetype from = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    const qsizetype to = from + (line_->hasSelectedText() ? line_->selectionLength() : 0);
    LineEdit edit = Fit(text, from, to, incoming, line_->maxLength());
    if (!edit.changed) return false;
    if (!edit.leftOut.empty() || !edit.cutOff.isEmpty()) note_->Add(edit.leftOut, edit.cutOff, line_->maxLength());
    // Nothing of it kept: the field stays as it was.
    if (edit.kept.isEmpty() && edit.from == from) return true;
    // A paste is an undo step of its own, as the field makes it.
    if (pasted) SeparateUndo();
    if (edit.from != from || edit.to != to)
      line_->setSelection(static_cast<int>(edit.from), static_cast<int>(edit.to - edit.from));
    line_->insert(edit.kept);
    if (pasted) SeparateUndo();
    return true;
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (line_->isReadOnly()) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
          // Ctrl+Shift+Insert takes the selection where the system keeps one.
          const bool selection = key->key() == Qt::Key_Insert &&
                                 key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                                 QGuiApplication::clipboard()->supportsSelection();
          return PasteFrom(selection ? QClipboard::Selection : QClipboard::Clipboard);
        }
        if (!IsTyping(*key) || !PutIn(key->text(), false)) return false;
        key->accept();
        return true;
      }
      case QEvent::InputMethod:
        FitCommit(*static_cast<QInputMethodEvent*>(event));
        return false;
      case QEvent::ContextMenu:
        return ShowMenu(*static_cast<QContextMenuEvent*>(event));
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
        // The field pastes there without the selection, as here.
        line_->deselect();
        return PutIn(QGuiApplication::clipboard()->text(QClipboard::Selection), true);
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->source() == line_ || !drop->mimeData()->hasText()) return false;
        // The field drops there without the selection, as here.
        line_->setCursorPosition(line_->cursorPositionAt(drop->position().toPoint()));
        if (!PutIn(drop->mimeData()->text(), true)) return false;
        drop->acceptProposedAction();
        // The field's drop marker goes as it does after a drop of its own
        // (past the application, which would take it for the drag's end).
        QDragLeaveEvent leave;
        static_cast<QObject*>(line_)->event(&leave);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // Keys the field would take as typed text (as the field itself judges
  // them): printable, or a format character, without Ctrl.
  static bool IsTyping(const QKeyEvent& key) {
    const QString text = key.text();
    if (text.isEmpty()) return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format) return true;
    if (key.modifiers() == Qt::ControlModifier || key.modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
      return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
  }

  bool PasteFrom(QClipboard::Mode mode) {
    const QString clip = QGuiApplication::clipboard()->text(mode);
    return PutIn(clip, true);
  }

  // Moving the cursor ends the field's current undo step, as its own paste
  // does before and after; a selection ends it when it is replaced.
  void SeparateUndo() {
    if (line_->hasSelectedText() || line_->text().isEmpty()) return;
    const int at = line_->cursorPosition();
    line_->setCursorPosition(at > 0 ? at - 1 : at + 1);
    line_->setCursorPosition(at);
  }

  // An input method's commit string, made to fit before the field has it.
  void FitCommit(QInputMethodEvent& im) {
    if (im.commitString().isEmpty()) return;
    const QString text = line_->text();
    const bool selected = line_->hasSelectedText();
    qsizetype from = selected ? line_->selectionStart() : line_->cursorPosition() + im.replacementStart();
    from = std::clamp<qsizetype>(from, 0, text.size());
    const qsizetype to = selected ? from + line_->selectionLength()
                                  : std::min<qsizetype>(from + im.replacementLength(), text.size());
    LineEdit edit = Fit(text, from, to, im.commitString(), line_->maxLength());
    if (!edit.changed) return;
    if (!edit.leftOut.empty() || !edit.cutOff.isEmpty()) note_->Add(edit.leftOut, edit.cutOff, line_->maxLength());
    const int start = im.replacementStart() - static_cast<int>(from - edit.from);
    const int length = im.replacementLength() + static_cast<int>(from - edit.from);
    im.setCommitString(edit.kept, start, length);
  }

  // The field's own menu, its Paste going the way Ctrl+V goes.
  bool ShowMenu(const QContextMenuEvent& event) {
    QMenu* menu = line_->createStandardContextMenu();
    if (!menu) return false;
    // The entry is known by what it does, its words may be translated; the
    // field connects it by name or by pointer, as its version has it.
    for (QAction* action : menu->actions()) {
      const bool byName = QObject::disconnect(action, SIGNAL(triggered()), line_, SLOT(paste()));
      const bool byPointer = QObject::disconnect(action, &QAction::triggered, line_, &QLineEdit::paste);
      if (byName || byPointer)
        QObject::connect(action, &QAction::triggered, this, [this] {
          if (!PasteFrom(QClipboard::Clipboard)) line_->paste();
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event.globalPos());
    return true;
  }

  QLineEdit* line_;
  LeftOutNote* note_;
};

// The last guard, for a way in that no event shows (an assistive tool
// setting the text): what the code page lacks is taken out of the text.
// This costs the field its undo history, which the ways above keep.
class Cp1252Validator : public QValidator {
 public:
  Cp1252Validator(LeftOutNote* note, QObject* parent) : QValidator(parent), note_(note) {}

  State validate(QString& input, int& pos) const override {
    Scan scan = ScanText(input, false, false);
    if (scan.cuts.empty()) return Acceptable;
    input = Apply(input, scan.cuts, pos);
    if (!scan.leftOut.empty()) note_->Add(scan.leftOut, QString(), 0);
    return Acceptable;
  }

 private:
  LeftOutNote* note_;
};

void Limit(QLineEdit* line, QWidget* field) {
  auto* note = new LeftOutNote(field, line);
  new LineLimit(line, note);
  line->setValidator(new Cp1252Validator(note, line));
}

}  // namespace

void LimitToWindows1252(QLineEdit* field) { Limit(field, field); }

void LimitToWindows1252(QComboBox* field) {
  if (QLineEdit* line = field->lineEdit()) Limit(line, field);
}

void LimitToWindows1252(QPlainTextEdit* field) {
  auto* note = new LeftOutNote(field, field);
  auto check = [field, note](int position, int, int added) {
    if (added <= 0) return;
    QTextDocument* document = field->document();
    // The document's last position is its closing paragraph mark.
    const int end = std::min(position + added, document->characterCount() - 1);
    if (end <= position) return;
    // An accent typed on its own joins the letter before it.
    const bool context = position > 0 && QChar::isMark(document->characterAt(position).unicode());
    const int start = context ? position - 1 : position;
    QTextCursor range(document);
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    const QString text = range.selectedText();
    Scan scan = ScanText(text, true, context);
    if (scan.cuts.empty()) return;
    // One replacement from the first cut to the last, whatever their
    // number, taken back with the edit that brought it: one undo step.
    const qsizetype first = scan.cuts.front().start;
    const qsizetype last = scan.cuts.back().end;
    int unused = 0;
    std::vector<Cut> cuts = std::move(scan.cuts);
    for (Cut& c : cuts) {
      c.start -= first;
      c.end -= first;
    }
    const QString kept = Apply(text.mid(first, last - first), cuts, unused);
    QTextCursor edit(document);
    edit.joinPreviousEditBlock();
    edit.setPosition(start + static_cast<int>(first));
    edit.setPosition(start + static_cast<int>(last), QTextCursor::KeepAnchor);
    if (kept.isEmpty())
      edit.removeSelectedText();
    else
      edit.insertText(kept);
    edit.endEditBlock();
    if (!scan.leftOut.empty()) note->Add(scan.leftOut, QString(), 0);
  };
  QObject::connect(field->document(), &QTextDocument::contentsChange, note, check);
}

QString LeftOutNotice(const QWidget* field) {
  const LeftOutNote* note = NoteOf(field);
  return note ? note->Text() : QString();
}

}  // namespace velk
