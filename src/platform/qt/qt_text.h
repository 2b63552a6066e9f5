#pragma once
// The one place where text crosses between the program's data and Qt. Plan
// and configuration texts are Windows-1252 bytes; paths are the file
// system's own bytes (UTF-8 here); messages are UTF-8 (message_box.h). The
// function names say which one they take, so a path is never decoded as
// plan text or the other way round.
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace velk {

// Windows-1252 bytes (a plan field) -> QString.
QString FromPlanText(std::string_view cp1252);
// QString -> Windows-1252 bytes; characters the code page lacks become "?".
// Fields whose text goes into a file never hold such characters: see
// cp1252_field.h.
std::string ToPlanText(const QString& text);

// A message's text (UTF-8) -> QString.
QString FromMessage(std::string_view utf8);

// A name or path of a file or folder, as it stands alone in a widget (a
// status text, a menu entry, a list cell, a caption, a tooltip): shown as
// Printable (shown_name.h) writes it, so that it can neither hide nor turn
// the text around it.
QString FromName(std::string_view name);

// A path -> QString and back, exactly: well-formed UTF-8 is its characters,
// and each other byte b is the lone surrogate U+DC00 + b, which no
// well-formed UTF-8 holds, so every path comes back byte for byte. The
// QString is for holding a path (a row's data, a typed or chosen path),
// never for showing one: a name is shown through FromName. Qt's own
// file calls take such a byte as U+FFFD.
QString FromPath(const std::filesystem::path& path);
// A QString a user typed, a dialog returned or FromPath made -> a path. A
// surrogate that FromPath does not make becomes U+FFFD.
std::filesystem::path ToPath(const QString& text);

}  // namespace velk
