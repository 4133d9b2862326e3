#include "host/text.h"

namespace host {

namespace {

// The length of the well-formed UTF-8 character at text[i], or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = at(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (i + n > text.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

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
    for (std::size_t i = 0; i < keep;) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x20 || c == 0x7F ? 0 : utf8Length(text, i);
        if (n == 0 || i + n > keep) {
            // A control byte, or one that is not part of a UTF-8 character.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    if (keep < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace host
