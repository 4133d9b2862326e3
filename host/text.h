// Texts for messages: whatever bytes a file or a script held, a message shows
// them all and stays readable.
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

}  // namespace host
