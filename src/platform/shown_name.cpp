#include "platform/shown_name.h"

#include "platform/text_codec.h"

namespace velk {
namespace {

// The characters written as their bytes, as closed ranges in order: they
// would move, hide or break the text around them. The controls (C0, DEL,
// C1), the line and paragraph separators, and every character of Unicode's
// Default_Ignorable_Code_Point property, which holds all of Bidi_Control
// (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069), save the
// variation selectors U+FE00-U+FE0F and U+E0100-U+E01EF: an emoji or an
// ideograph carries them, and they change only how it is drawn. The
// property's list is DerivedCoreProperties.txt of the Unicode Character
// Database (15.1: 4,174 code points, 256 of them the selectors kept).
struct CodeRange {
  char32_t first;
  char32_t last;
};
constexpr CodeRange kHidden[] = {
    {0x0000, 0x001F},    // C0 controls
    {0x007F, 0x009F},    // DEL, C1 controls
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x061C, 0x061C},    // Arabic letter mark
    {0x115F, 0x1160},    // Hangul choseong and jungseong fillers
    {0x17B4, 0x17B5},    // Khmer inherent vowels
    {0x180B, 0x180F},    // Mongolian free variation selectors, vowel separator
    {0x200B, 0x200F},    // zero width space, joiners, direction marks
    {0x2028, 0x202E},    // line and paragraph separators, embeddings, overrides
    {0x2060, 0x206F},    // word joiner, invisible operators, isolates, old format controls
    {0x3164, 0x3164},    // Hangul filler
    {0xFEFF, 0xFEFF},    // zero width no-break space
    {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
    {0xFFF0, 0xFFF8},    // unassigned, ignorable
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical symbol format controls
    {0xE0000, 0xE00FF},  // tag characters and the unassigned codes around them
    {0xE01F0, 0xE0FFF},  // unassigned, ignorable
};

bool Hidden(char32_t cp) {
  for (const CodeRange& range : kHidden) {
    if (cp < range.first) return false;
    if (cp <= range.last) return true;
  }
  return false;
}

// The length of the character at `i` when it is well-formed UTF-8 that is
// shown as it is; 0 when its bytes are written as \xNN. A backslash is
// written so too, so that no text shown reads as a name's escape.
size_t ShownLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return Hidden(c) || c == '\\' ? 0 : 1;
  size_t end = i;
  char32_t cp = 0;
  if (!DecodeStrictUtf8At(text, end, cp) || Hidden(cp)) return 0;
  return end - i;
}

// `text` with what cannot be shown written as \xNN; in quotes a quote
// twice.
std::string Escaped(std::string_view text, bool quoted) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t length = ShownLength(text, i);
    if (length > 0) {
      out.append(text.substr(i, length));
      if (quoted && text[i] == '\'') out.push_back('\'');
      i += length;
      continue;
    }
    // One byte at a time: the rest of a hidden character's bytes are no
    // character on their own, and follow.
    const auto c = static_cast<unsigned char>(text[i++]);
    out += "\\x";
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

}  // namespace

std::string Printable(std::string_view name) { return Escaped(name, false); }

std::string Quoted(std::string_view text) { return "'" + Escaped(text, true) + "'"; }

std::string QuotedPath(const std::filesystem::path& path) { return Quoted(path.native()); }

std::string ShellQuoted(std::string_view text) {
  if (Printable(text) == text && text.find('\'') == std::string_view::npos)
    return "'" + std::string(text) + "'";
  // The shell's own quotes, $'...', read \xNN as the byte it names (a
  // backslash is \x5C there) and a quote as \'; Escaped doubles each quote.
  const std::string escaped = Escaped(text, true);
  std::string out = "$'";
  for (size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == '\'') {
      out += "\\'";
      ++i;
    } else {
      out.push_back(escaped[i]);
    }
  }
  return out + "'";
}

std::string ShownName(std::string_view name) {
  const std::string spaced = " " + std::string(name) + " ";
  bool plain = !name.empty() && name.front() != ' ' && name.back() != ' ' && Printable(name) == name &&
               name.find_first_of("'\"`\\") == std::string_view::npos;
  for (const char* joint : {", ", "; ", " and ", " or ", " then ", " onto "})
    plain = plain && spaced.find(joint) == std::string::npos;
  return plain ? std::string(name) : Quoted(name);
}

}  // namespace velk
