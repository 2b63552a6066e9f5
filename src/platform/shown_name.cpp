#include "platform/shown_name.h"

#include "platform/text_codec.h"

namespace velk {
namespace {

// The character `cp` is written as its bytes: it would move, hide or break
// the text around it.
bool Hidden(char32_t cp) {
  return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF;
}

// The length of the character at `i` when it is well-formed UTF-8 that is
// shown as it is; 0 when its bytes are written as \xNN.
size_t ShownLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return Hidden(c) ? 0 : 1;
  size_t end = i;
  char32_t cp = 0;
  if (!DecodeUtf8At(text, end, cp)) return 0;
  const size_t length = end - i;
  // The shortest form only, and no surrogate or code beyond Unicode: what
  // a strict decoder rejects is not shown as a character.
  const bool shortest = length == 2 || (length == 3 ? cp >= 0x800 : cp >= 0x10000);
  if (!shortest || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF || Hidden(cp)) return 0;
  return length;
}

// `text` with what cannot be shown written as \xNN; in quotes a backslash
// too, and a quote twice.
std::string Escaped(std::string_view text, bool quoted) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t length = ShownLength(text, i);
    if (quoted && text[i] == '\\') length = 0;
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
  if (Printable(text) == text && text.find_first_of("'\\") == std::string_view::npos)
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
