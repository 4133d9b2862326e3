#include "host/text.h"

namespace host {

std::string printable(std::string_view text, std::size_t most) {
    static const char kHex[] = "0123456789abcdef";
    std::size_t keep = text.size();
    if (keep > most) {
        keep = most;
        // Not in the middle of a character.
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    }
    std::string out;
    out.reserve(keep + 16);
    for (std::size_t i = 0; i < keep; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace host
