// Texts between Windows-1252 and UTF-8, and texts shown in messages.
#include "host/text.h"

namespace host {

namespace {

// The length of the well-formed UTF-8 character at text[i], or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    // Goes through unsigned char, since a plain char may be signed and bytes from 0x80 up would
    // then compare as negative.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = at(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    // C0 and C1 are refused because they could only encode ASCII in two bytes. The narrowed second
    // byte does the same for longer forms: after E0 it starts at A0 and after F0 at 90, which
    // shuts out overlong encodings. After ED it ends at 9F, which excludes surrogates, and after
    // F4 at 8F, which stops at U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    // The size test must come first: a lead byte at the end of the text has no second byte to
    // read.
    if (i + n > text.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

// Windows-1252 code points 0x80..0x9F; 0 where the code page has none.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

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
        // Control bytes are well-formed one-byte UTF-8, so they are set to 0 here, before
        // utf8Length would accept them.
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

std::string utf8ToCp1252(const std::string& s) {
    std::string out;
    // Enough for the whole result: each step consumes at least one byte and appends exactly one.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c >> 5) == 0x6) { cp = c & 0x1F; len = 2; }
        else if ((c >> 4) == 0xE) { cp = c & 0x0F; len = 3; }
        else if ((c >> 3) == 0x1E) { cp = c & 0x07; len = 4; }
        else { out += '?'; ++i; continue; }
        // A character cut off by the end of the text becomes a single '?', however many of its
        // bytes are there.
        if (i + static_cast<std::size_t>(len) > s.size()) { out += '?'; break; }
        // Each further byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC, which is
        // kHigh[0] and so comes out as byte 0x80.
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        i += static_cast<std::size_t>(len);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) { out += static_cast<char>(cp); continue; }
        char mapped = '?';
        // The zero entries of kHigh match nothing, as cp is at least 0x80 here.
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] == cp) mapped = static_cast<char>(0x80 + k);
        out += mapped;
    }
    return out;
}

// `s` must not view `out` itself, whose storage may move as it grows.
void appendUtf8(std::string& out, std::string_view s) {
    for (unsigned char c : s) {
        char32_t cp = c;
        // A byte the code page leaves undefined, such as 0x81, turns into '?', so it does not
        // survive a round trip.
        if (c >= 0x80 && c < 0xA0) cp = kHigh[c - 0x80] ? kHigh[c - 0x80] : U'?';
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            // For example 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Three bytes are the most needed, as the largest code point in kHigh is 0x2122.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
}

void appendQuoted(std::string& out, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            // Always two digits, so a digit that follows in the text is not taken for part of the
            // escape.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            // One byte is a whole character in Windows-1252, so converting byte by byte splits
            // nothing.
            appendUtf8(out, s.substr(i, 1));
        }
    }
    out += '"';
}

std::string cp1252ToUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 8);
    appendUtf8(out, s);
    return out;
}

}  // namespace host
