#pragma once
// How the name of a file or folder is shown to the user: the one place that
// decides it, for velk's boxes, questions, notices, status line, menus,
// lists, fields, captions and tooltips and for the console of orvane and
// ulvane alike, so that a name copied from any of them, or a way of a
// notice followed word for word, names the same file.
//
// A name is the file system's bytes, shown decoded as UTF-8. What cannot be
// shown so, or would not read as the bytes it stands for, is written as
// \xNN, each byte in hexadecimal: a byte that is not part of well-formed
// UTF-8, a backslash (\x5C, so that no name reads as another's escape), and
// the bytes of a control character (C0, DEL, C1), of a line or paragraph
// separator (U+2028, U+2029) and of every character that Unicode calls
// default ignorable, which has no width or turns the direction of the text
// (U+00AD, U+061C, U+200B-U+200F, U+202A-U+202E, U+2060-U+206F, U+FEFF,
// the tag characters U+E0000-U+E007F, ...), save the variation selectors
// that an emoji or an ideograph carries. Any other character stands as it
// is: Cyrillic, CJK and symbols alike. No two names are shown alike.
//
// Which form where: a name inside a sentence (a box, a notice, a progress
// caption's "(File '...')") is Quoted, a full path QuotedPath, a file's
// name in a line or a step ShownName; a name or path that stands alone (a
// menu entry, a list's cell, a field, a tooltip, the brackets of the status
// line) is Printable. None of these is shell syntax: ShellQuoted is.
// Messages are UTF-8, so each form goes into one as it is. Standard
// library only.
#include <filesystem>
#include <string>
#include <string_view>

namespace velk {

// `name` with what cannot be shown written as \xNN, unquoted: where the
// name stands on its own.
std::string Printable(std::string_view name);
// `text` in single quotes, as a full path is always shown: a quote inside
// is written twice (''), a backslash and what cannot be shown as \xNN. Not
// the shell's quotes: bash reads '\xE4' as four characters.
std::string Quoted(std::string_view text);
// A path as every message names it: Quoted.
std::string QuotedPath(const std::filesystem::path& path);
// `text` as a shell command of the user's names it: in single quotes where
// it needs no escape, else in the shell's $'...' quotes, with what cannot be
// shown and a backslash as \xNN and a quote as \'.
std::string ShellQuoted(std::string_view text);
// A file's name as a line or a step shows it: plain, or in quotes (Quoted)
// where it holds what the sentences join their parts with (", ", "; ",
// " and ", " or ", " then ", " onto "), a quote, a backslash, a space at
// either end or anything that cannot be shown: so that a step names
// the file word for word. A quoted name never begins with '/', a full
// path always does.
std::string ShownName(std::string_view name);

}  // namespace velk
