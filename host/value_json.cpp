// The value tree's JSON text: a strict reader that makes a document's nodes
// within the value file's bounds, and a writer, indented or compact, without
// recursion.
#include "host/value_json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace host {

// --- reading ---

namespace {

// A strict JSON reader (as RFC 8259, a leading byte-order mark allowed) that
// makes nodes of objects, numbers under "@value" and texts under "@text", and
// keeps every other member as its compact text. Nesting is bounded, so the
// recursion is too.
class Parser {
public:
    explicit Parser(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool tooDeep = false;  // the document was nested past the bound

    bool document(ValueNode& out) {
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
        space();
        if (p_ == end_ || *p_ != '{') return false;
        if (!object(&out, 1)) return false;
        space();
        return p_ == end_;
    }

private:
    void space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    bool literal(const char* word) {
        std::size_t n = std::strlen(word);
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    // An object; its nodes go into `into` unless it is null.
    bool object(ValueNode* into, int depth) {
        if (depth > kValueFileMaxDepth) return tooDeep = true, false;
        ++p_;  // '{'
        space();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        std::string key;
        for (;;) {
            space();
            if (p_ == end_ || *p_ != '"' || !string(key)) return false;
            space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            space();
            if (p_ == end_) return false;
            if (!member(into, key, depth)) return false;
            space();
            if (p_ == end_) return false;
            if (*p_ == ',') { ++p_; continue; }
            if (*p_ == '}') {
                ++p_;
                if (into) finish(*into);
                return true;
            }
            return false;
        }
    }

    // Children come in file order: sorted here once, the last of equal names
    // kept, in O(n log n) whatever the order.
    static void finish(ValueNode& node) {
        auto& c = node.children;
        bool ordered = true;
        for (std::size_t i = 1; ordered && i < c.size(); ++i) ordered = c[i - 1].name < c[i].name;
        if (ordered) {
            node.order.resize(c.size());
            for (std::size_t i = 0; i < c.size(); ++i) node.order[i] = static_cast<std::uint32_t>(i);
            return;
        }
        std::vector<std::size_t> order(c.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return c[a].name < c[b].name; });
        std::vector<ValueNode::Child> kept;
        kept.reserve(c.size());
        for (std::size_t i = 0; i < order.size();) {
            std::size_t j = i;
            while (j + 1 < order.size() && c[order[j + 1]].name == c[order[i]].name) ++j;
            kept.push_back(std::move(c[order[j]]));
            i = j + 1;
        }
        c = std::move(kept);
        node.order.resize(c.size());
        for (std::size_t i = 0; i < c.size(); ++i) node.order[i] = static_cast<std::uint32_t>(i);
    }

    // One member's value; a later duplicate key replaces an earlier one.
    bool member(ValueNode* into, const std::string& key, int depth) {
        if (!into) return value(depth);
        const bool isValue = key == "@value", isText = key == "@text";
        if (isValue && (*p_ == '-' || (*p_ >= '0' && *p_ <= '9'))) {
            const char* start = p_;
            into->hasValue = number(into->value);
            if (into->hasValue) into->valueText.assign(start, p_);
            return into->hasValue;
        }
        if (isText && *p_ == '"') {
            into->hasText = string(into->text);
            return into->hasText;
        }
        if (isValue) {
            into->hasValue = false;
            into->valueText.clear();
        }
        if (isText) into->hasText = false;
        if (*p_ == '{') {
            into->children.push_back(ValueNode::Child{key, ValueNode{}, {}});
            return object(&into->children.back().node, depth + 1);
        }
        // Anything but an object is no node: kept as its text, compact.
        const char* start = p_;
        if (!value(depth)) return false;
        ValueNode::Child& c = into->children.emplace_back(ValueNode::Child{key, ValueNode{}, {}});
        c.node.live = false;
        compact(start, p_, c.raw);
        return true;
    }

    // A value's text without the spaces between its tokens.
    static void compact(const char* p, const char* end, std::string& out) {
        out.reserve(static_cast<std::size_t>(end - p));
        bool quoted = false;
        for (; p != end; ++p) {
            const char c = *p;
            if (quoted) {
                out += c;
                if (c == '\\') out += *++p;
                else if (c == '"') quoted = false;
            } else if (c == '"') {
                quoted = true;
                out += c;
            } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                out += c;
            }
        }
    }

    // Any value, read and dropped.
    bool value(int depth) {
        switch (*p_) {
            case '{': return object(nullptr, depth + 1);
            case '[': return array(depth + 1);
            case '"': { std::string s; return string(s); }
            case 't': return literal("true");
            case 'f': return literal("false");
            case 'n': return literal("null");
            default: { double d; return number(d); }
        }
    }

    bool array(int depth) {
        if (depth > kValueFileMaxDepth) return tooDeep = true, false;
        ++p_;  // '['
        space();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            space();
            if (p_ == end_ || !value(depth)) return false;
            space();
            if (p_ == end_) return false;
            if (*p_ == ',') { ++p_; continue; }
            if (*p_ == ']') { ++p_; return true; }
            return false;
        }
    }

    bool number(double& out) {
        const char* start = p_;
        auto digits = [&] {
            const char* from = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ != from;
        };
        if (p_ != end_ && *p_ == '-') ++p_;
        if (p_ == end_) return false;
        if (*p_ == '0') ++p_;
        else if (!digits()) return false;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (!digits()) return false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digits()) return false;
        }
        auto res = std::from_chars(start, p_, out);
        if (res.ec == std::errc() && res.ptr == p_) return true;
        // Out of range: below the smallest double it reads as strtod has it,
        // too large for a double it makes the document unreadable.
        std::string token(start, p_);
        char* stop = nullptr;
        out = std::strtod(token.c_str(), &stop);
        return stop == token.c_str() + token.size() && std::isfinite(out);
    }

    static void append(std::string& s, char32_t cp) {
        if (cp < 0x80) {
            s += static_cast<char>(cp);
        } else if (cp < 0x800) {
            s += static_cast<char>(0xC0 | (cp >> 6));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += static_cast<char>(0xE0 | (cp >> 12));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            s += static_cast<char>(0xF0 | (cp >> 18));
            s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool hex4(char32_t& out) {
        if (end_ - p_ < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = *p_++;
            out <<= 4;
            if (c >= '0' && c <= '9') out |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') out |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') out |= static_cast<char32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }

    // A string in valid UTF-8, escapes decoded.
    bool string(std::string& out) {
        out.clear();
        ++p_;  // '"'
        while (p_ != end_) {
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++p_ == end_) return false;
                char e = *p_++;
                switch (e) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    case 'u': {
                        char32_t cp;
                        if (!hex4(cp)) return false;
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            char32_t low;
                            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                            p_ += 2;
                            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                            return false;
                        }
                        append(out, cp);
                        break;
                    }
                    default: return false;
                }
                continue;
            }
            if (c < 0x80) {
                const char* run = p_;
                while (p_ != end_) {
                    unsigned char d = static_cast<unsigned char>(*p_);
                    if (d >= 0x80 || d < 0x20 || d == '"' || d == '\\') break;
                    ++p_;
                }
                out.append(run, p_);
                continue;
            }
            // A multi-byte sequence: well formed, shortest form, no surrogates.
            int len;
            char32_t cp, min;
            if ((c >> 5) == 0x6) { len = 2; cp = c & 0x1F; min = 0x80; }
            else if ((c >> 4) == 0xE) { len = 3; cp = c & 0x0F; min = 0x800; }
            else if ((c >> 3) == 0x1E) { len = 4; cp = c & 0x07; min = 0x10000; }
            else return false;
            if (end_ - p_ < len) return false;
            for (int k = 1; k < len; ++k) {
                unsigned char cc = static_cast<unsigned char>(p_[k]);
                if ((cc >> 6) != 0x2) return false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
            out.append(p_, static_cast<std::size_t>(len));
            p_ += len;
        }
        return false;
    }

    const char* p_;
    const char* end_;
};

}  // namespace

bool parseValueDocument(std::string_view text, ValueNode& out, bool* tooDeep) {
    out = ValueNode{};
    if (tooDeep) *tooDeep = false;
    if (text.size() > kValueFileMaxBytes) return false;
    Parser parser(text);
    if (parser.document(out)) return true;
    out = ValueNode{};
    if (tooDeep) *tooDeep = parser.tooDeep;
    return false;
}

// --- writing ---

namespace {

// How each byte of a text is written between quotes: its escape, or as it
// is where the entry is empty. The quote, the backslash and the control
// bytes are escaped (JSON's short escapes where it has one, \u00xx for the
// others); every other byte, 0x7f and UTF-8's included, is written as it is.
struct Escape {
    char text[7];  // ends with a NUL; "" for a byte written as it is
};
constexpr std::array<Escape, 256> kEscapes = [] {
    constexpr char kHex[] = "0123456789abcdef";
    std::array<Escape, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = {{'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF], '\0'}};
    const char shortForms[][2] = {{'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'},
                                  {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}};
    for (const auto& [c, e] : shortForms) table[static_cast<unsigned char>(c)] = {{'\\', e, '\0'}};
    return table;
}();

// The text between quotes: the runs of bytes written as they are appended
// whole (a text of them alone in one append), each other byte as its escape.
void quoted(std::string& out, std::string_view s) {
    out += '"';
    std::size_t run = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char* escape = kEscapes[static_cast<unsigned char>(s[i])].text;
        if (*escape == '\0') continue;
        out.append(s, run, i - run);
        out += escape;
        run = i + 1;
    }
    out.append(s, run);
    out += '"';
}

// The shortest text that reads back as the same double, as "30.0", "0.1",
// "1e+20" or "5e-324".
void number(std::string& out, double v) {
    if (!std::isfinite(v)) v = 0;
    if (std::signbit(v)) {
        out += '-';
        v = -v;
    }
    if (v == 0) {
        out += "0.0";
        return;
    }
    if (v < 1e15 && v == std::trunc(v)) {
        // A whole number: its digits and ".0".
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(v));
        out.append(buf, r.ptr);
        out += ".0";
        return;
    }
    char sci[40];
    auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    // sci holds "d[.ddd]e[+-]xx": the digits and the exponent of the first.
    char digits[24];
    int k = 0;
    const char* q = sci;
    for (; q != res.ptr && *q != 'e'; ++q)
        if (*q != '.') digits[k++] = *q;
    int exp10 = 0;
    std::from_chars(q + 1 + (q[1] == '+'), res.ptr, exp10);
    const int n = exp10 + 1;  // the position of the decimal point
    if (k <= n && n <= 15) {
        out.append(digits, static_cast<std::size_t>(k));
        out.append(static_cast<std::size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 15) {
        out.append(digits, static_cast<std::size_t>(n));
        out += '.';
        out.append(digits + n, static_cast<std::size_t>(k - n));
    } else if (-4 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out.append(digits, static_cast<std::size_t>(k));
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits + 1, static_cast<std::size_t>(k - 1));
        }
        int e = n - 1;
        out += e < 0 ? "e-" : "e+";
        if (e < 0) e = -e;
        char buf[8];
        auto r = std::to_chars(buf, buf + sizeof buf, e);
        if (e < 10) out += '0';
        out.append(buf, r.ptr);
    }
}

}  // namespace

namespace {

// A line's end (after a comma or not) and the next line's indent, at `depth`;
// in the compact form only the comma.
void lineBreak(std::string& out, bool comma, std::size_t depth, bool compact) {
    if (compact) {
        if (comma) out += ',';
        return;
    }
    static const std::string kBreak = ",\n" + std::string(128, ' ');
    const std::size_t indent = 2 * depth;
    if (indent <= 128) {
        out.append(kBreak, comma ? 0 : 1, (comma ? 2 : 1) + indent);
        return;
    }
    out += comma ? ",\n" : "\n";
    out.append(indent, ' ');
}

}  // namespace

void writeValueDocument(const ValueNode& doc, std::string& out, bool compact) {
    // One frame per open object: its entries are "@text", "@value" and the
    // children, in name order; a member named "@text" or "@value" gives way
    // to the node's own text or value.
    struct Frame {
        const ValueNode* node;
        std::size_t next = 0;
        bool textDone = false, valueDone = false;
        bool any = false;
    };
    std::vector<Frame> stack;
    auto open = [&](const ValueNode& node) {
        if (node.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        stack.push_back(Frame{&node});
    };
    open(doc);
    while (!stack.empty()) {
        Frame& f = stack.back();
        const ValueNode& node = *f.node;
        const bool text = node.hasText && !f.textDone;
        const bool value = node.hasValue && !f.valueDone;
        auto hidden = [&](const ValueNode::Child& c) {
            if (!c.node.live && c.raw.empty()) return true;
            return (node.hasText && c.name == "@text") || (node.hasValue && c.name == "@value");
        };
        while (f.next < node.order.size() && hidden(node.sorted(f.next))) ++f.next;
        const ValueNode::Child* child = f.next < node.order.size() ? &node.sorted(f.next) : nullptr;
        int which = -1;  // 0 text, 1 value, 2 child
        if (text && (!child || std::string_view("@text") < child->name)) which = 0;
        else if (value && (!child || std::string_view("@value") < child->name)) which = 1;
        else if (child) which = 2;
        if (which < 0) {
            lineBreak(out, false, stack.size() - 1, compact);
            out += '}';
            stack.pop_back();
            continue;
        }
        lineBreak(out, f.any, stack.size(), compact);
        f.any = true;
        const std::string_view colon = compact ? ":" : ": ";
        if (which == 0) {
            f.textDone = true;
            out += "\"@text\"";
            out += colon;
            quoted(out, node.text);
        } else if (which == 1) {
            f.valueDone = true;
            out += "\"@value\"";
            out += colon;
            if (!node.valueText.empty()) out += node.valueText;
            else number(out, node.value);
        } else {
            ++f.next;
            quoted(out, child->name);
            out += colon;
            if (!child->raw.empty()) out += child->raw;
            else open(child->node);  // may reallocate the stack: `f` is not used after this
        }
    }
    out += '\n';
}

}  // namespace host
