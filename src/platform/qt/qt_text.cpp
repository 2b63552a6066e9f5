/*
 * Converts the program's byte strings to and from QString: plan text through the Windows-1252
 * codec, messages as UTF-8, and names after Printable. Paths use a reversible mapping: FromPath
 * turns each byte outside well-formed UTF-8 into U+DC80..U+DCFF, and ToPath writes exactly that
 * range back as bytes.
 */
#include "platform/qt/qt_text.h"

#include "platform/shown_name.h"
#include "platform/text_codec.h"

namespace velk {

QString FromPlanText(std::string_view cp1252) {
  // Most plan texts are plain ASCII, which reads the same in every code
  // page; lists convert thousands of them at once.
  bool ascii = true;
  for (char c : cp1252)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  // Latin-1 and Windows-1252 agree on every byte below 0x80, so the ASCII case skips the codec.
  if (ascii) return QString::fromLatin1(cp1252.data(), static_cast<qsizetype>(cp1252.size()));
  return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

std::string ToPlanText(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

QString FromMessage(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString FromName(std::string_view name) { return FromMessage(Printable(name)); }

namespace {

// The code that stands for a byte of a path that is no part of well-formed
// UTF-8.
constexpr char16_t kByteCodes = 0xDC00;

}  // namespace

QString FromPath(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    char32_t cp = c;
    if (c < 0x80) {
      ++i;
    } else if (!DecodeStrictUtf8At(bytes, i, cp)) {
      // For example, a byte 0xE9 that does not start valid UTF-8 becomes U+DCE9, and only that one
      // byte is consumed.
      cp = kByteCodes + c;
      ++i;
    }
    if (cp >= 0x10000) {
      out.append(QChar(QChar::highSurrogate(cp)));
      out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
      out.append(QChar(static_cast<char16_t>(cp)));
    }
  }
  return out;
}

std::filesystem::path ToPath(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
      AppendUtf8(out, QChar::surrogateToUcs4(u, text[++i].unicode()));
    } else if (u >= kByteCodes + 0x80 && u <= kByteCodes + 0xFF) {
      out.push_back(static_cast<char>(u - kByteCodes));
    } else {
      AppendUtf8(out, QChar::isSurrogate(u) ? char32_t{0xFFFD} : char32_t{u});
    }
  }
  return std::filesystem::path(std::move(out));
}

}  // namespace velk
