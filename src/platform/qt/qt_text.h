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

// A path -> QString, without any re-encoding of its bytes.
QString FromPath(const std::filesystem::path& path);
// A QString a user typed or a dialog returned -> a path.
std::filesystem::path ToPath(const QString& text);

}  // namespace velk
