#include "runner/script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ios>

#include "host/text.h"

namespace runner {

namespace {

bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A word as a message shows it: control bytes escaped, a long word cut.
std::string shown(const std::string& word) { return host::printable(word, 80); }

// A whole number from lo to hi.
bool wholeNumber(const std::string& text, long lo, long hi, double& out) {
    return decimalNumber(text, out) && out == std::floor(out) && out >= static_cast<double>(lo) &&
           out <= static_cast<double>(hi);
}

class Checker {
public:
    Checker(int line, std::vector<std::string> words) { c_.line = line; c_.words = std::move(words); }

    Command check() {
        const std::string op = c_.op();
        if (op == "scene") {
            args(1, "scene NAME");
        } else if (op == "wait") {
            args(1, "wait N");
            whole(1, 0, kMaxWait, "a number of frames");
        } else if (op == "mouse") {
            args(2, "mouse X Y");
            coordinate(1);
            coordinate(2);
        } else if (op == "down" || op == "up") {
            args(0, op);
        } else if (op == "click") {
            args(1, 2, "click NAME [ACTION]");
            if (size() == 3) number(2, "an Action code");
        } else if (op == "set") {
            args(2, "set VAR VALUE");
        } else if (op == "touch" || op == "remove") {
            args(1, op + " FILE");
            file(1);
        } else if (op == "write") {
            args(2, "write FILE TEXT");
            file(1);
        } else if (op == "waituntil") {
            kind({"scene", "var"}, "waituntil scene NAME | waituntil var VAR VALUE");
            const std::string& k = c_.words[1];
            if (k == "scene") args(2, "waituntil scene NAME");
            else args(3, "waituntil var VAR VALUE");
        } else if (op == "expect") {
            expect();
        } else if (op == "show") {
            kind({"clickables"}, "show clickables");
            args(1, "show clickables");
        } else {
            fail("unknown command '" + shown(op) + "'");
        }
        return std::move(c_);
    }

private:
    std::size_t size() const { return c_.words.size(); }
    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(c_.line, message); }

    void args(std::size_t lo, std::size_t hi, const std::string& usage) const {
        std::size_t n = size() - 1;
        if (n < lo) fail("'" + c_.op() + "' lacks an argument: " + usage);
        if (n > hi) fail("extra argument '" + shown(c_.words[hi + 1]) + "': " + usage);
    }
    void args(std::size_t n, const std::string& usage) const { args(n, n, usage); }

    void kind(std::initializer_list<const char*> kinds, const std::string& usage) const {
        if (size() < 2) fail("'" + c_.op() + "' lacks its kind: " + usage);
        for (const char* k : kinds)
            if (c_.words[1] == k) return;
        fail("unknown kind '" + c_.op() + " " + shown(c_.words[1]) + "': " + usage);
    }

    void number(std::size_t i, const std::string& what) {
        double v;
        if (!decimalNumber(c_.words[i], v) || std::fabs(v) > 1e15)
            fail("'" + shown(c_.words[i]) + "' is not " + what + " (a decimal number)");
        c_.numbers.push_back(v);
    }
    void whole(std::size_t i, long lo, long hi, const std::string& what) {
        double v;
        if (!wholeNumber(c_.words[i], lo, hi, v))
            fail("'" + shown(c_.words[i]) + "' is not " + what + " (a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ")");
        c_.numbers.push_back(v);
    }
    void coordinate(std::size_t i) {
        double v;
        if (!decimalNumber(c_.words[i], v) || std::fabs(v) > kMaxCoordinate)
            fail("'" + shown(c_.words[i]) + "' is not a coordinate (a decimal number from " +
                 std::to_string(-static_cast<long>(kMaxCoordinate)) + " to " +
                 std::to_string(static_cast<long>(kMaxCoordinate)) + ")");
        c_.numbers.push_back(v);
    }
    void file(std::size_t i) const {
        if (!insideWorkDir(c_.words[i]))
            fail("'" + shown(c_.words[i]) + "' is not a file name inside the working directory");
    }

    void expect() {
        kind({"var", "scene", "count", "title", "launched", "music", "sound", "file", "nofile"},
             "expect var|scene|count|title|launched|music|sound|file|nofile ...");
        const std::string& k = c_.words[1];
        if (k == "var") {
            args(3, "expect var VAR VALUE");
        } else if (k == "count") {
            args(3, "expect count OBJECT N");
            whole(3, 0, kMaxCount, "a number of instances");
        } else if (k == "music" || k == "sound") {
            args(3, "expect " + k + " CH FILE|stopped");
            whole(2, 0, kMaxChannel, "a channel");
        } else if (k == "file" || k == "nofile") {
            args(2, "expect " + k + " FILE");
            file(2);
        } else {
            args(2, "expect " + k + (k == "scene" ? " NAME" : " TEXT"));
        }
    }

    Command c_;
};

}  // namespace

std::vector<std::string> splitWords(const std::string& line, int number) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) throw ScriptError(number, "unterminated quote");
                char c = line[i++];
                if (c == '"') break;
                if (c == '\\') {
                    if (i >= line.size()) throw ScriptError(number, "unterminated quote");
                    c = line[i++];
                    if (c == 'n') c = '\n';
                }
                w += c;
            }
            if (i < line.size() && !blank(line[i]) && line[i] != '#')
                throw ScriptError(number, "text right after a closing quote");
        } else {
            while (i < line.size() && !blank(line[i]) && line[i] != '#') w += line[i++];
        }
        out.push_back(std::move(w));
    }
    return out;
}

bool decimalNumber(const std::string& text, double& out) {
    std::size_t i = 0, digits = 0;
    if (i < text.size() && text[i] == '-') ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        std::size_t fraction = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++fraction;
        if (fraction == 0) return false;
        digits += fraction;
    }
    if (digits == 0 || i != text.size() || digits > 30) return false;
    out = std::strtod(text.c_str(), nullptr);
    return std::isfinite(out);
}

bool insideWorkDir(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return p.has_filename();
}

namespace {

enum class Read { Line, End, Stopped };

// One line into `line`, its '\n' dropped. Of a line longer than kMaxLineBytes
// the first kMaxLineBytes are kept and the rest is skipped (`stop` asked at
// each further MiB), `tooLong` set. A read that fails throws ios_base::failure.
Read readLine(std::streambuf& in, std::string& line, bool& tooLong, const std::function<bool()>& stop) {
    using Traits = std::streambuf::traits_type;
    line.clear();
    tooLong = false;
    int c = in.sbumpc();
    if (c == Traits::eof()) return Read::End;
    std::size_t skipped = 0;
    for (; c != Traits::eof() && c != '\n'; c = in.sbumpc()) {
        if (line.size() < kMaxLineBytes) {
            line += static_cast<char>(c);
            continue;
        }
        tooLong = true;
        if (++skipped % kMaxLineBytes == 0 && stop && stop()) return Read::Stopped;
    }
    return Read::Line;
}

}  // namespace

Checked checkScript(std::istream& in, std::size_t most, const std::function<bool()>& stop) {
    Checked out;
    std::string line;
    int number = 0;
    for (;;) {
        if (stop && stop()) {
            out.stoppedAt = number + 1;
            break;
        }
        bool tooLong = false;
        Read read = Read::End;
        try {
            if (in.rdbuf()) read = readLine(*in.rdbuf(), line, tooLong, stop);
        } catch (const std::ios_base::failure& e) {
            out.readError = e.code().message();
            out.readAfter = number;
            break;
        }
        if (read == Read::End) break;
        if (read == Read::Stopped) {
            out.stoppedAt = number + 1;
            break;
        }
        ++number;
        try {
            if (tooLong)
                throw ScriptError(number, "a line longer than " + std::to_string(kMaxLineBytes) + " bytes (1 MiB)");
            // A byte-order mark may start the script (editors write one); one
            // anywhere else is refused for what it is.
            const bool bom = line.rfind("\xEF\xBB\xBF", 0) == 0;
            if (bom && number == 1) line.erase(0, 3);
            else if (bom) throw ScriptError(number, "a byte-order mark (U+FEFF) at the start of a line after the first");
            auto w = splitWords(line, number);
            if (w.empty()) continue;
            out.commands.push_back(Checker(number, std::move(w)).check());
        } catch (const ScriptError& e) {
            ++out.badLines;
            if (out.faults.size() < most) out.faults.push_back(e);
        }
    }
    return out;
}

std::vector<Command> parseScript(std::istream& in) {
    Checked checked = checkScript(in, 1);
    if (!checked.faults.empty()) throw checked.faults.front();
    return std::move(checked.commands);
}

}  // namespace runner
