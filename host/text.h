// Texts between Windows-1252 (the runtime's) and UTF-8 (the files', the
// trace's), and texts for messages: whatever bytes a file or a script held, a
// message shows them all and stays readable.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The text with every control byte (NUL, line breaks, escape, DEL, ...) and
// every byte that is not part of a well-formed UTF-8 character shown as
// \xNN, cut after `most` bytes (at the start of a UTF-8 character) with the
// whole length said: "abc... (10485760 bytes)".
std::string printable(std::string_view text, std::size_t most = std::string_view::npos);

// Texts in data files are UTF-8; the runtime keeps Windows-1252.
std::string utf8ToCp1252(const std::string& text);
std::string cp1252ToUtf8(const std::string& text);
// Appends the Windows-1252 text converted to UTF-8.
void appendUtf8(std::string& out, std::string_view text);
// Appends the Windows-1252 text in UTF-8 between double quotes, as the trace
// shows texts: " and \ as \" and \\, a line break as \n, other control
// bytes as \xHH, so that the line reads back unambiguously.
void appendQuoted(std::string& out, std::string_view text);

}  // namespace host
