/*
 * Turns the text of a script into small checked commands, or into faults that carry their line
 * numbers. checkScript pulls one line at a time from the stream's buffer, deals with byte-order
 * marks, has splitWords cut the line into words and hands these to a Checker, which tests the
 * number and form of the arguments and packs them into a Command. A bad line raises ScriptError,
 * which checkScript records before it goes on, so one run can report many faults. decimalNumber
 * serves both the check and Command::number, so an argument that passed as a number also reads
 * back as one.
 */
#include "runner/script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ios>
#include <new>

#include "host/text.h"

namespace runner {

namespace {

// The cast matters: isspace is undefined for a negative char, which a UTF-8 byte can be where char
// is signed.
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A word as a message shows it: control bytes escaped, a long word cut.
std::string shown(const std::string& word) { return host::printable(word, 80); }

// A whole number from lo to hi.
bool wholeNumber(const std::string& text, long lo, long hi, double& out) {
    // The parse comes first because it sets `out`, which the other tests read. The value counts,
    // not the spelling: "3.0" passes as 3, "2.5" fails the floor test.
    return decimalNumber(text, out) && out == std::floor(out) && out >= static_cast<double>(lo) &&
           out <= static_cast<double>(hi);
}

// Checks the words of one line. It needs at least one word, as check() reads words_[0] at once;
// checkScript skips lines that have none.
class Checker {
public:
    Checker(int line, std::vector<std::string> words) : line_(line), words_(std::move(words)) {}

    // Tests form only: whether a scene, variable or object of that name exists is not asked here.
    // In each branch the count is checked before an argument is read by index, which keeps the
    // indexes in range.
    Command check() {
        const std::string& op = words_[0];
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
            // size() counts the command word too, so 3 means that the optional ACTION was given.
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
            // kind() must come first: it makes sure that words_[1] exists before the next line
            // reads it.
            kind({"scene", "var"}, "waituntil scene NAME | waituntil var VAR VALUE");
            const std::string& k = words_[1];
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
        // No branch lets more than three arguments through, so the four words a Command can hold
        // are enough. A new command with more would make its constructor throw length_error, which
        // is no ScriptError and would not be recorded as a fault.
        return Command(line_, words_);
    }

private:
    std::size_t size() const { return words_.size(); }
    [[noreturn]] void fail(const std::string& message) const { throw ScriptError(line_, message); }

    // Takes lo to hi arguments, the command word not counted. For "click a b c", n is 3 and hi is
    // 2, so the first word too many is words_[3], "c".
    void args(std::size_t lo, std::size_t hi, const std::string& usage) const {
        std::size_t n = size() - 1;
        if (n < lo) fail("'" + words_[0] + "' lacks an argument: " + usage);
        if (n > hi) fail("extra argument '" + shown(words_[hi + 1]) + "': " + usage);
    }
    void args(std::size_t n, const std::string& usage) const { args(n, n, usage); }

    void kind(std::initializer_list<const char*> kinds, const std::string& usage) const {
        if (size() < 2) fail("'" + words_[0] + "' lacks its kind: " + usage);
        for (const char* k : kinds)
            if (words_[1] == k) return;
        fail("unknown kind '" + words_[0] + " " + shown(words_[1]) + "': " + usage);
    }

    // The parsed value is dropped: the Command keeps the text, and Command::number parses it again
    // when asked.
    void number(std::size_t i, const std::string& what) const {
        double v;
        if (!decimalNumber(words_[i], v) || std::fabs(v) > 1e15)
            fail("'" + shown(words_[i]) + "' is not " + what + " (a decimal number)");
    }
    void whole(std::size_t i, long lo, long hi, const std::string& what) const {
        double v;
        if (!wholeNumber(words_[i], lo, hi, v))
            fail("'" + shown(words_[i]) + "' is not " + what + " (a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ")");
    }
    void coordinate(std::size_t i) const {
        double v;
        if (!decimalNumber(words_[i], v) || std::fabs(v) > kMaxCoordinate)
            fail("'" + shown(words_[i]) + "' is not a coordinate (a decimal number from " +
                 std::to_string(-static_cast<long>(kMaxCoordinate)) + " to " +
                 std::to_string(static_cast<long>(kMaxCoordinate)) + ")");
    }
    void file(std::size_t i) const {
        if (!insideWorkDir(words_[i]))
            fail("'" + shown(words_[i]) + "' is not a file name inside the working directory");
    }

    // The index of the number differs by kind: a count comes last (word 3), while a channel comes
    // before its file (word 2). The FILE or "stopped" after a channel is taken as written.
    void expect() {
        kind({"var", "scene", "count", "title", "launched", "music", "sound", "file", "nofile"},
             "expect var|scene|count|title|launched|music|sound|file|nofile ...");
        const std::string& k = words_[1];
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

    int line_;
    std::vector<std::string> words_;
};

}  // namespace

// (A script of a million lines takes some 50 MB.)
static_assert(sizeof(Command) <= 48, "a checked line stays a few dozen bytes");

// Joins the words without separators and notes where each but the last ends. "mouse", "10", "20"
// become "mouse1020" with ends 5 and 7, the third end staying kUnused.
Command::Command(int at, const std::vector<std::string>& words) : line(at) {
    if (words.empty() || words.size() > 4) throw std::length_error("a command of " + std::to_string(words.size()) + " words");
    for (std::size_t i = 0; i < words.size(); ++i) {
        text_ += words[i];
        if (i + 1 < words.size()) ends_[i] = static_cast<std::uint32_t>(text_.size());
    }
}

// The count isn't stored: it is one more than the number of ends in use. A default-made Command
// thus has size 1, its one word empty.
std::size_t Command::size() const {
    std::size_t n = 1;
    while (n <= 3 && ends_[n - 1] != kUnused) ++n;
    return n;
}

std::string Command::word(std::size_t i) const {
    const std::size_t n = size();
    if (i >= n) throw std::out_of_range("word " + std::to_string(i) + " of a command of " + std::to_string(n));
    // A word starts where the one before it ends. In "mouse1020" with ends 5 and 7, word 1 runs
    // from 5 to 7 ("10") and word 2 from 7 to the end of the text ("20").
    const std::size_t from = i == 0 ? 0 : ends_[i - 1], to = i + 1 == n ? text_.size() : ends_[i];
    return text_.substr(from, to - from);
}

std::vector<std::string> Command::words() const {
    std::vector<std::string> out;
    for (std::size_t i = 0, n = size(); i < n; ++i) out.push_back(word(i));
    return out;
}

double Command::number(std::size_t i) const {
    double v = 0;
    if (!decimalNumber(word(i), v)) throw std::invalid_argument("word " + std::to_string(i) + " is not a number");
    return v;
}

// A quote opens only at the start of a word, and a backslash is special only inside quotes;
// elsewhere both are plain characters. A pair of quotes with nothing between gives an empty word,
// which still counts as an argument. A # ends an unquoted word even without a blank: "wait 10#x"
// gives "wait" and "10".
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
            // Refuses "a"b, which would otherwise be split silently into two words.
            if (i < line.size() && !blank(line[i]) && line[i] != '#')
                throw ScriptError(number, "text right after a closing quote");
        } else {
            while (i < line.size() && !blank(line[i]) && line[i] != '#') w += line[i++];
        }
        out.push_back(std::move(w));
    }
    return out;
}

// The scan decides what is allowed, and strtod only converts what passed. ".5" and "-2.50" are
// numbers; "5.", "-" and "1e5" are not. `out` is left alone when the scan refuses the text.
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

// Judges the text of the path alone, without looking at the disk. Any ".." part is refused, even
// in "a/../b", which would stay inside, and so is "dir/", which names no file.
bool insideWorkDir(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return p.has_filename();
}

namespace {

// Line: a line was read, perhaps an empty one. End: nothing was left to read. Stopped: `stop`
// answered yes while the rest of an overlong line was being skipped.
enum class Read { Line, End, Stopped };

const char* const kUtf16 = "the script is UTF-16 (it starts with a UTF-16 byte-order mark): a script is UTF-8";

// What a bad line shows of a script written in another form, or "": NUL
// bytes (UTF-16 without its mark), a CR inside the line (lines ended by CR
// alone).
std::string encodingHint(const std::string& line) {
    if (line.find('\0') != std::string::npos)
        return " (the line holds NUL bytes: is the script UTF-16? a script is UTF-8)";
    // readLine drops only the LF, so a CR LF line still ends in a CR here. That one has nothing
    // but blanks after it and gives no hint; a CR with text after it does.
    const std::size_t cr = line.find('\r');
    if (cr != std::string::npos && line.find_first_not_of(" \t\r\v\f", cr) != std::string::npos)
        return " (a CR inside the line: are its lines ended by CR alone? lines end with LF or CR LF)";
    return "";
}

// One line into `line`, its '\n' dropped. Of a line longer than kMaxLineBytes
// the first kMaxLineBytes are kept and the rest is skipped (`stop` asked at
// each further MiB), `tooLong` set. A read that fails throws ios_base::failure.
Read readLine(std::streambuf& in, std::string& line, bool& tooLong, const std::function<bool()>& stop) {
    using Traits = std::streambuf::traits_type;
    line.clear();
    tooLong = false;
    int c = in.sbumpc();
    // Only an end met before the first byte counts as End. A last line without LF is still
    // returned as a Line, and the next call gives End.
    if (c == Traits::eof()) return Read::End;
    std::size_t skipped = 0;
    for (; c != Traits::eof() && c != '\n'; c = in.sbumpc()) {
        if (line.size() < kMaxLineBytes) {
            line += static_cast<char>(c);
            continue;
        }
        tooLong = true;
        // The skipped bytes are still consumed, so the next call starts at the next line and the
        // numbering holds.
        if (++skipped % kMaxLineBytes == 0 && stop && stop()) return Read::Stopped;
    }
    return Read::Line;
}

}  // namespace

Checked checkScript(std::istream& in, std::size_t most, const std::function<bool()>& stop) {
    Checked out;
    std::string line;
    int number = 0;
    try {
        for (;;) {
            if (stop && stop()) {
                out.stoppedAt = number + 1;
                break;
            }
            bool tooLong = false;
            Read read = Read::End;
            try {
                // Reads the buffer directly because the istream's own reading functions would
                // catch the exception and merely set badbit, losing the reason. A stream without a
                // buffer counts as an empty script.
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
            // Counted only once the line is in, so when a read fails `number` is still the last
            // whole line.
            ++number;
            try {
                if (tooLong)
                    throw ScriptError(number,
                                      "a line longer than " + std::to_string(kMaxLineBytes) + " bytes (1 MiB)");
                // A byte-order mark may start the script (editors write one); one
                // anywhere else is refused for what it is.
                if (number == 1 && (line.rfind("\xFF\xFE", 0) == 0 || line.rfind("\xFE\xFF", 0) == 0)) {
                    // Every line after would be bad: this one is said alone.
                    out.badLines = 1;
                    // With `most` 0 no fault is kept, but badLines still tells that the script is
                    // bad.
                    out.faults.assign(most > 0 ? 1 : 0, ScriptError(number, kUtf16));
                    break;
                }
                const bool bom = line.rfind("\xEF\xBB\xBF", 0) == 0;
                if (bom && number == 1) line.erase(0, 3);
                else if (bom) throw ScriptError(number, "a byte-order mark (U+FEFF) at the start of a line after the first");
                auto w = splitWords(line, number);
                // Blank and comment lines give no command but have been counted, so the numbers in
                // faults match the file.
                if (w.empty()) continue;
                out.commands.push_back(Checker(number, std::move(w)).check());
            } catch (const ScriptError& e) {
                // Counts past `most`, so the total stays right when fewer faults are kept. The
                // hint looks at the raw line, which splitWords left unchanged.
                ++out.badLines;
                if (out.faults.size() < most) out.faults.emplace_back(e.line, e.what() + encodingHint(line));
            }
        }
    } catch (const std::bad_alloc&) {
        // What was kept goes first, so that the fault can be said.
        out.commands = {};
        out.faults = {};
        line = {};
        // With both lists emptied the result looks like an empty script, so a caller has to look
        // at readError before it trusts the commands.
        out.readError = "not enough memory to hold its lines";
        out.readAfter = number;
    }
    // Commands of good lines are returned even when other lines were bad or the check ended early;
    // faults, readError and stoppedAt tell these cases apart.
    return out;
}

Commands parseScript(std::istream& in) {
    Checked checked = checkScript(in, 1);
    if (!checked.faults.empty()) throw checked.faults.front();
    // A member of a local is not moved implicitly on return: without std::move the whole deque
    // would be copied.
    return std::move(checked.commands);
}

}  // namespace runner
