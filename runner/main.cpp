// The runner: plays a script of frames through the host and prints what a
// player would see and hear, one line per effect.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/game.h"
#include "host/scene.h"
#include "host/text.h"
#include "runner/files.h"
#include "runner/script.h"
#include "runtime/Interface.h"
#include "xol_revision.h"

namespace fs = std::filesystem;

namespace {

// The group of the objects a click acts on.
const char* const kClickables = "ObjetsCliquables";

// Frames a waituntil waits at most.
constexpr int kMaxWaitUntil = 3600;

struct Failure {
    std::string message;
};

// Where the runner finds the project data, the game library and the default
// script: beside itself when it is installed (PREFIX/bin/xol-runner with
// PREFIX/share/xol/data and PREFIX/lib/libxol.so), else in the build tree.
struct Defaults {
    std::string data, library, script;
};

Defaults defaults() {
    std::error_code ec;
    const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (!ec && bin.filename() == "bin") {
        const fs::path prefix = bin.parent_path();
        const fs::path data = prefix / "share" / "xol" / "data", library = prefix / "lib" / "libxol.so";
        if (fs::is_regular_file(data / "project.json", ec) && fs::is_regular_file(library, ec))
            return {data.string(), library.string(), (prefix / "share" / "xol" / "scripts" / "main.xol").string()};
    }
    return {XOL_DATA_DIR, XOL_GAME_LIBRARY, (fs::path(XOL_DATA_DIR).parent_path() / "scripts" / "main.xol").string()};
}

// The usage, with the defaults in force.
std::string usage(const Defaults& d) {
    return "usage: xol-runner [options] [script]\n"
           "Plays one script (default: " + d.script + ")\n"
           "and prints the trace.\n"
           "  --data DIR        project data folder (default: " + d.data + ")\n"
           "  --library FILE    the game library (default: " + d.library + ")\n"
           "                    (an installed runner's defaults are the data, library and\n"
           "                    main.xol installed beside it: PREFIX/share/xol/data,\n"
           "                    PREFIX/lib/libxol.so, PREFIX/share/xol/scripts/main.xol;\n"
           "                    a built one's, the build tree's)\n"
           "  --workdir DIR     working directory of the game, an existing folder\n"
           "                    (default: a new temporary folder, removed at the end)\n"
           "  --assets DIR      audio asset folder, an existing folder (default: DATA/assets)\n"
           "  --fps N           frames per second, a decimal from 1 to 1000 (default 60;\n"
           "                    a fraction such as 29.97 is taken: a frame lasts 1/N s,\n"
           "                    rounded to the microsecond); the shipped scripts count\n"
           "                    frames and are written for 60: at other rates some fail\n"
           "  --seed N          seed of the random generator, a whole number (default 1);\n"
           "                    main.xol and title.xol pass only at some seeds\n"
           "  --quiet           print only failures (and what show asks for)\n"
           "  --verbose         also print frequent changes (volumes, zoom)\n"
           "  --version         print the game's version, the runtime interface's and the\n"
           "                    source revision of the build\n"
           "  --help            print this\n"
           "Script lines: scene NAME | wait N | mouse X Y | down | up | click NAME [ACTION] |\n"
           "  set VAR VALUE | touch FILE | remove FILE | write FILE TEXT |\n"
           "  waituntil scene NAME | waituntil var VAR VALUE |\n"
           "  expect var VAR VALUE | expect scene NAME | expect count OBJECT N |\n"
           "  expect title TEXT | expect launched TEXT | expect music CH FILE|stopped |\n"
           "  expect sound CH FILE|stopped | expect file FILE | expect nofile FILE |\n"
           "  show clickables\n"
           "  Blanks separate words; \"...\" quotes a word with blanks (\\\" a quote, \\\\ a\n"
           "  backslash, \\n a line break); # outside quotes starts a comment. Numbers are\n"
           "  plain decimals: wait takes 0 to 1000000 frames, mouse coordinates lie within\n"
           "  +-100000. Scene, object and game variable names must be the project's (VAR\n"
           "  may be a child, as in teleport/rdc). Every bad line is reported, in line\n"
           "  order (the first 20), and then nothing is played.\n"
           "  The mouse starts at 0 0. scene NAME after the first frame changes the scene\n"
           "  at the next frame; a script that starts at S00-Titre skips the language\n"
           "  choice and plays in French (langue 0). click moves the mouse to the centre\n"
           "  of the first NAME's hit box, runs frames (one at least) until the cursor's\n"
           "  hit box overlaps it, then presses for one frame; it fails when the cursor is\n"
           "  still not over it after 122 frames. waituntil tests before each frame (true\n"
           "  at once: no frame), runs at most 3600 frames, and fails when it was false\n"
           "  before every one of them. show clickables runs no frame and prints, even\n"
           "  with --quiet, lieuActuel, piecesAllerA and the running scene's clickable\n"
           "  objects: name, Action, centre of the hit box (where click moves to), and\n"
           "  whether it is locked or inert. The frame count is printed only when the\n"
           "  script played through.\n"
           "Exit status: 0 the script played through; 1 an expectation or command failed,\n"
           "  or the game reported an error (a failed save that a later save of the file\n"
           "  made good does not count); 2 a bad option or script line, or the game\n"
           "  could not start (nothing was played).\n"
           "Signals: SIGINT, SIGTERM and SIGHUP stop the run before the next frame; the\n"
           "  runner finishes the saves (one another process's lock keeps back waits for\n"
           "  it up to 5 s; a second signal gives it up at once), says on the standard\n"
           "  error where it stopped (script line, frame) and the errors that stand (the\n"
           "  saves given up among them), even with --quiet, and ends by the signal. One\n"
           "  ignored when the runner starts (nohup) stays ignored. SIGQUIT is the hard\n"
           "  stop: the runner ends at once, a save kept back or under way is lost (the\n"
           "  file keeps the last save that landed).\n";
}

// A bad option or argument: said, with where to read the usage.
[[noreturn]] void badOption(const std::string& message) {
    std::cerr << message << "\ntry 'xol-runner --help'\n";
    std::exit(2);
}

// SIGINT, SIGTERM or SIGHUP: the runner stops before the next frame,
// finishes the saves, removes its own working folder (if it made one) and
// ends by the signal; a second one ends the wait for the saves kept back.
// A stop signal ignored when the runner starts (nohup, a background job)
// stays ignored. SIGQUIT keeps its default: the hard stop.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t g_stop = 0;   // the first stop signal
volatile std::sig_atomic_t g_again = 0;  // another came after it
void onStop(int signal) {
    if (g_stop == 0) g_stop = signal;
    else g_again = 1;
}
struct Stopped {};

void catchStops() {
    struct sigaction sa {};
    sa.sa_handler = onStop;
    // A write the signal comes in (the trace into a full pipe) goes on: an
    // interrupted one would lose the lines in the buffer.
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int signal : kStopSignals) sigaddset(&sa.sa_mask, signal);
    for (int signal : kStopSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &sa, nullptr);
    }
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

// A message as printed: control bytes escaped, and cut if huge.
std::string shown(std::string_view text) { return host::printable(text, 4000); }

// Where the stop signal stopped the run: the script line (0: after the last
// one played) and the frame.
std::string stoppedAt(const std::string& script, int line, long frame) {
    return shown(script) + (line ? ":" + std::to_string(line) : "") + ": frame " + std::to_string(frame) +
           ": stopped by " + signalName(g_stop) + (line ? "" : " at the end of the run");
}

std::string show(const gd::Variable& v) {
    if (v.IsText()) return "\"" + host::cp1252ToUtf8(v.GetString()) + "\"";
    return GDpriv::CommonInstructions::ToString(v.GetValue());
}

// A line of the trace, as the runner prints it: frame, scene, text.
void printLine(long frame, const std::string& scene, const std::string& text) {
    std::printf("[%6ld] %-24s %s\n", frame, scene.c_str(), text.c_str());
}

class Runner {
public:
    Runner(host::Game& game, bool quiet) : game_(game), quiet_(quiet) {}

    // Plays one checked command: its arguments are all there and well formed.
    void runLine(const runner::Command& c) {
        const std::vector<std::string>& w = c.words;
        const std::string& op = w[0];
        if (op == "scene") {
            game_.start(host::utf8ToCp1252(w[1]));
        } else if (op == "wait") {
            for (int i = 0, n = static_cast<int>(c.numbers[0]); i < n; ++i) step();
        } else if (op == "mouse") {
            game_.setMouse(c.numbers[0], c.numbers[1]);
        } else if (op == "down") {
            game_.setButton(true);
        } else if (op == "up") {
            game_.setButton(false);
        } else if (op == "click") {
            click(host::utf8ToCp1252(w[1]), c.numbers.empty() ? nullptr : &c.numbers[0]);
        } else if (op == "set") {
            double n;
            gd::Variable& v = game_.var(host::utf8ToCp1252(w[1]));
            if (runner::decimalNumber(w[2], n)) v = n;
            else v = host::utf8ToCp1252(w[2]);
        } else if (op == "touch") {
            runner::touchFile(game_.settings().workDir, w[1]);
        } else if (op == "write") {
            runner::writeFile(game_.settings().workDir, w[1], w[2]);
        } else if (op == "remove") {
            runner::removeFile(game_.settings().workDir, w[1]);
        } else if (op == "waituntil") {
            waitUntil(w);
        } else if (op == "show") {
            showClickables();
        } else {
            expect(c);
        }
    }

private:
    // One frame, unless a signal asked the runner to stop.
    void step() {
        if (g_stop) throw Stopped{};
        game_.step();
    }

    void waitUntil(const std::vector<std::string>& w) {
        for (int i = 0; i < kMaxWaitUntil; ++i) {
            if (w[1] == "scene" && game_.hasScene() && game_.sceneName() == host::utf8ToCp1252(w[2])) return;
            if (w[1] == "var" && matches(game_.var(host::utf8ToCp1252(w[2])), w[3])) return;
            step();
        }
        std::string waited = "waited " + std::to_string(kMaxWaitUntil) + " frames in vain for ";
        if (w[1] == "scene")
            throw Failure{waited + "the scene " + w[2] + " (the scene is " + host::cp1252ToUtf8(game_.sceneName()) + ")"};
        throw Failure{waited + w[2] + " to be " + w[3] + " (it is " + show(game_.var(host::utf8ToCp1252(w[2]))) + ")"};
    }

    static bool matches(const gd::Variable& v, const std::string& want) {
        double n;
        if (!v.IsText() && runner::decimalNumber(want, n)) return v.GetValue() == n;
        return host::cp1252ToUtf8(v.GetString()) == want;
    }

    // The first live instance, or the first whose Action is the given code.
    RuntimeObject* firstLive(const std::string& name, const double* code = nullptr) {
        for (RuntimeObject* o : game_.objects(name))
            if (!code || (o->GetVariables().Has("Action") && o->GetVariables().Get("Action").GetValue() == *code))
                return o;
        return nullptr;
    }

    static bool overlaps(RuntimeObject* a, RuntimeObject* b) {
        return a->GetDrawableX() < b->GetDrawableX() + b->GetWidth() &&
               b->GetDrawableX() < a->GetDrawableX() + a->GetWidth() &&
               a->GetDrawableY() < b->GetDrawableY() + b->GetHeight() &&
               b->GetDrawableY() < a->GetDrawableY() + a->GetHeight();
    }

    void click(const std::string& name, const double* code) {
        std::string what = host::cp1252ToUtf8(name);
        if (code) what += " with Action " + GDpriv::CommonInstructions::ToString(*code);
        RuntimeObject* target = firstLive(name, code);
        // (A name the project lacks is refused before the first frame.)
        if (!target) throw Failure{"no live instance of " + what + " to click"};
        game_.setMouse(target->GetDrawableX() + target->GetWidth() / 2,
                       target->GetDrawableY() + target->GetHeight() / 2);
        for (int i = 0;; ++i) {
            step();
            RuntimeObject* cursor = firstLive("Curseur");
            target = firstLive(name, code);
            if (!target) throw Failure{what + " vanished before the click"};
            if (!cursor || overlaps(cursor, target)) break;
            if (i > 120) throw Failure{"the cursor never reached " + what};
        }
        game_.setButton(true);
        step();
        game_.setButton(false);
    }

    // The running scene's clickable objects, as the game made them: the
    // group's members in its order, the instances of each in creation order
    // (the first is the one click takes), with the place and the room shown.
    void showClickables() {
        const std::string scene = game_.hasScene() ? host::cp1252ToUtf8(game_.sceneName()) : "-";
        auto say = [&](const std::string& text) {
            printLine(game_.frame(), scene, text);
        };
        if (!game_.hasScene()) {
            say("clickables: none, no frame has run");
            return;
        }
        std::vector<std::string> rows;
        const auto group = game_.project().groups.find(kClickables);
        if (group != game_.project().groups.end())
            for (const std::string& name : group->second)
                for (RuntimeObject* o : game_.objects(name)) {
                    using GDpriv::CommonInstructions::ToString;
                    std::string row = "clickable " + host::cp1252ToUtf8(name);
                    auto& vars = o->GetVariables();
                    if (vars.Has("Action")) row += " Action " + show(vars.Get("Action"));
                    row += " centre " + ToString(o->GetDrawableX() + o->GetWidth() / 2) + " " +
                           ToString(o->GetDrawableY() + o->GetHeight() / 2);
                    if (vars.Has("Verrouille")) {
                        const double lock = vars.Get("Verrouille").GetValue();
                        if (lock == 1) row += " locked";
                        if (lock == 2) row += " inert";
                    }
                    rows.push_back(std::move(row));
                }
        say("clickables: lieuActuel " + show(game_.var("lieuActuel")) + ", piecesAllerA " +
            show(game_.var("piecesAllerA")) + ", " + std::to_string(rows.size()) + " objects");
        for (const std::string& row : rows) say(row);
    }

    void expect(const runner::Command& c) {
        const std::vector<std::string>& w = c.words;
        const std::string& what = w[1];
        auto arg = [&](std::size_t i) -> const std::string& { return w[i]; };
        if (what == "var") {
            const gd::Variable& v = game_.var(host::utf8ToCp1252(arg(2)));
            if (!matches(v, arg(3))) throw Failure{arg(2) + " is " + show(v) + ", expected " + arg(3)};
        } else if (what == "scene") {
            std::string now = host::cp1252ToUtf8(game_.sceneName());
            if (now != arg(2)) throw Failure{"the scene is " + now + ", expected " + arg(2)};
        } else if (what == "count") {
            auto n = game_.objects(host::utf8ToCp1252(arg(2))).size();
            if (static_cast<double>(n) != c.numbers[0])
                throw Failure{arg(2) + " has " + std::to_string(n) + " instances, expected " + arg(3)};
        } else if (what == "title") {
            std::string now = host::cp1252ToUtf8(game_.windowTitle());
            if (now != arg(2)) throw Failure{"the window title is \"" + now + "\", expected \"" + arg(2) + "\""};
        } else if (what == "launched") {
            const auto& l = game_.launched();
            std::string last = l.empty() ? "(nothing)" : host::cp1252ToUtf8(l.back());
            if (last != arg(2)) throw Failure{"the last launched file is " + last + ", expected " + arg(2)};
        } else if (what == "music" || what == "sound") {
            auto ch = static_cast<unsigned int>(c.numbers[0]);
            host::Channel playing = what == "music" ? game_.music(ch) : game_.sound(ch);
            std::string now = playing.playing ? host::cp1252ToUtf8(playing.file) : "stopped";
            if (now != arg(3)) throw Failure{what + " channel " + arg(2) + " plays " + now + ", expected " + arg(3)};
        } else if (what == "file" || what == "nofile") {
            bool there = runner::fileThere(game_.settings().workDir, arg(2));
            if (there != (what == "file"))
                throw Failure{"the file " + arg(2) + (there ? " exists" : " does not exist")};
        } else {
            throw Failure{"unknown expectation '" + what + "'"};
        }
    }

    host::Game& game_;
    bool quiet_;
};

// The fault of a name a command gives that the project lacks, or "": scenes,
// game variables (a child such as teleport/rdc by its top-level name) and
// the objects clicked or counted.
std::string unknownName(const host::Project& project, const runner::Command& c) {
    const std::vector<std::string>& w = c.words;
    const std::string& op = c.op();
    const bool kinded = op == "waituntil" || op == "expect";
    if (op == "scene" || (kinded && w[1] == "scene")) {
        const std::string& name = w[op == "scene" ? 1 : 2];
        if (!project.scenes.count(host::utf8ToCp1252(name))) return "unknown scene '" + host::printable(name, 80) + "'";
    } else if (op == "set" || (kinded && w[1] == "var")) {
        const std::string& path = w[op == "set" ? 1 : 2];
        const std::string head = host::utf8ToCp1252(path.substr(0, path.find('/')));
        for (const auto& [name, value] : project.gameVariables)
            if (name == head) return "";
        std::string top = host::cp1252ToUtf8(head);
        return "unknown game variable '" + host::printable(top, 80) + "'" +
               (top == path ? "" : " in '" + host::printable(path, 80) + "'");
    } else if (op == "click" || (op == "expect" && w[1] == "count")) {
        const std::string& name = w[op == "click" ? 1 : 2];
        const std::string object = host::utf8ToCp1252(name);
        if (project.objects.count(object)) return "";
        for (const auto& [scene, def] : project.scenes)
            if (def.objects.count(object)) return "";
        return "unknown object '" + host::printable(name, 80) + "': no scene of the project has it";
    }
    return "";
}

// Bad lines said at most, the first in line order.
constexpr std::size_t kMostBadLines = 20;

// Every bad line in line order, the first kMostBadLines of them, and how many
// there are when more.
void sayBadLines(const std::string& script, std::vector<runner::ScriptError> faults, std::size_t bad) {
    std::stable_sort(faults.begin(), faults.end(),
                     [](const runner::ScriptError& a, const runner::ScriptError& b) { return a.line < b.line; });
    if (faults.size() > kMostBadLines) faults.erase(faults.begin() + kMostBadLines, faults.end());
    for (const runner::ScriptError& e : faults)
        std::fprintf(stderr, "%s:%d: %s\n", shown(script).c_str(), e.line, shown(e.what()).c_str());
    if (bad > faults.size())
        std::fprintf(stderr, "%s: %zu bad lines in all, the first %zu said\n", shown(script).c_str(), bad,
                     faults.size());
}

// The game's version and date as its first frame sets them, the runtime
// interface's version and the source revision of this build.
void printVersion(host::Settings settings) {
    std::string game = "unknown";
    std::string tmpl = (fs::temp_directory_path() / "xol-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        game += std::string(" (cannot make a working folder: ") + std::strerror(errno) + ")";
    } else {
        settings.workDir = tmpl;
        settings.traceWindow = 0;
        try {
            host::Game g(settings);
            g.start();
            g.step();
            const std::string version = host::cp1252ToUtf8(g.var("version").GetString());
            const std::string date = host::cp1252ToUtf8(g.var("dateVersion").GetString());
            if (!version.empty()) game = shown(version) + (date.empty() ? "" : " (" + shown(date) + ")");
        } catch (const std::exception& e) {
            game += " (" + shown(e.what()) + ")";
        }
        std::error_code ec;
        fs::remove_all(tmpl, ec);
    }
    std::printf("game version %s, from %s\nruntime interface %d\nsource revision %s\n", game.c_str(),
                shown(settings.library).c_str(), XOL_RUNTIME_INTERFACE, XOL_SOURCE_REVISION);
}

// The fault of a folder option's value, or "".
std::string notAFolder(const char* option, const std::string& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return "";
    if (const std::string link = host::linkFault(dir, true); !link.empty())
        return std::string(option) + " " + shown(dir) + ": " + shown(link);
    if (fs::exists(dir, ec)) return std::string(option) + " " + shown(dir) + ": not a folder";
    if (ec == std::errc::filename_too_long)
        return std::string(option) + " " + shown(dir) + ": the path, or a name in it, is longer than the system takes (" +
               ec.message() + ")";
    return std::string(option) + " " + shown(dir) + ": no such folder";
}

}  // namespace

int main(int argc, char** argv) {
    // A write past the file size limit (ulimit -f) fails with "File too
    // large", said where it happens, instead of ending the run.
    ::signal(SIGXFSZ, SIG_IGN);
    host::Settings settings;
    Defaults found = defaults();
    settings.dataDir = found.data;
    settings.library = found.library;
    std::string script = found.script;
    bool quiet = false, verbose = false, ownWorkDir = true, scriptGiven = false, version = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) badOption(shown(a) + " needs a value");
            return argv[++i];
        };
        if (a == "--data") settings.dataDir = value();
        else if (a == "--library") settings.library = value();
        else if (a == "--workdir") { settings.workDir = value(); ownWorkDir = false; }
        else if (a == "--assets") settings.assetDir = value();
        else if (a == "--fps") {
            double fps = 0;
            if (!runner::decimalNumber(value(), fps) || !(fps >= 1 && fps <= 1000))
                badOption("--fps takes a number from 1 to 1000 (a decimal, such as 60 or 29.97)");
            settings.frameMicros = static_cast<std::int64_t>(std::llround(1e6 / fps));
        }
        else if (a == "--seed") {
            const std::string text = value();
            errno = 0;
            char* end = nullptr;
            settings.seed = std::strtoull(text.c_str(), &end, 10);
            if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || *end != 0 || errno == ERANGE)
                badOption("--seed takes a whole number from 0 to " + std::to_string(UINT64_MAX));
        }
        else if (a == "--quiet") quiet = true;
        else if (a == "--verbose") verbose = true;
        else if (a == "--version") version = true;
        else if (a == "--help" || a == "-h") { std::cout << usage(found); return 0; }
        else if (a == "-") badOption("unknown option - (a script named - is ./-)");
        else if (!a.empty() && a[0] == '-') badOption("unknown option " + shown(a));
        else if (scriptGiven) {
            badOption("two scripts given, " + shown(script) + " and " + shown(a) + ": the runner plays one");
        } else {
            script = a;
            scriptGiven = true;
        }
    }
    if (version) {
        printVersion(settings);
        return 0;
    }
    for (auto [option, dir] : {std::pair<const char*, const std::string*>{"--data", &settings.dataDir},
                               {"--workdir", ownWorkDir ? nullptr : &settings.workDir},
                               {"--assets", settings.assetDir.empty() ? nullptr : &settings.assetDir}}) {
        std::string fault = dir ? notAFolder(option, *dir) : "";
        if (!fault.empty()) {
            std::cerr << fault << "\n";
            return 2;
        }
    }
    {
        // Only a regular file is read: a folder plays nothing, a FIFO would block.
        std::error_code ec;
        if (fs::is_directory(script, ec)) {
            std::cerr << "the script " << shown(script) << " is a folder\n";
            return 2;
        }
        if (host::checkRegular(script).kind == host::RegularCheck::Kind::Other) {
            std::cerr << "the script " << shown(script) << " is not a regular file\n";
            return 2;
        }
    }
    errno = 0;
    std::ifstream in(script);
    if (!in) {
        const int cause = errno;
        std::cerr << "cannot read the script " << shown(script) << ": "
                  << (cause ? std::strerror(cause) : "it cannot be opened") << "\n";
        return 2;
    }
    // The whole script is checked before the first frame runs: its lines
    // here, the names they give once the project is read.
    runner::Checked checked = runner::checkScript(in, kMostBadLines);
    const std::vector<runner::Command>& commands = checked.commands;
    bool badLinesSaid = false;
    catchStops();
    if (ownWorkDir) {
        std::string tmpl = (fs::temp_directory_path() / "xol-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) { std::perror("mkdtemp"); return 2; }
        settings.workDir = tmpl;
    }
    int rc = 0;
    bool stopSaid = false;
    long played = -1;  // the frames played, once the game has ended
    try {
        // Lines are printed as they come; the runner keeps none.
        settings.traceWindow = 0;
        host::Game game(settings);
        game.onTrace = [&](const host::TraceLine& l) {
            if (quiet || (l.detail && !verbose)) return;
            printLine(l.frame, l.scene, l.text);
        };
        // Names are checked against the project before the first frame.
        std::vector<runner::ScriptError> faults = checked.faults;
        std::size_t bad = checked.badLines;
        for (const runner::Command& c : commands) {
            std::string fault = unknownName(game.project(), c);
            if (fault.empty()) continue;
            ++bad;
            if (faults.size() < 2 * kMostBadLines) faults.emplace_back(c.line, fault);
        }
        badLinesSaid = true;
        if (bad > 0) {
            sayBadLines(script, faults, bad);
            rc = 2;
        }
        // A stop signal is said once on the standard error: the script line
        // it stopped at (0: after the last one played) and the frame, and
        // the wait for the saves kept back.
        auto sayStop = [&](int line) {
            if (stopSaid || !g_stop) return;
            stopSaid = true;
            std::string said = stoppedAt(script, line, game.frame());
            if (game.savePending() && !g_again) {
                char bound[32];
                std::snprintf(bound, sizeof bound, "%g", static_cast<double>(game.settings().saveLockMillis) / 1000);
                said += std::string("; waiting up to ") + bound +
                        " s for the saves kept back (another signal gives them up)";
            }
            std::fprintf(stderr, "%s\n", said.c_str());
        };
        Runner player(game, quiet);
        for (const runner::Command& c : commands) {
            if (rc != 0) break;
            try {
                player.runLine(c);
            } catch (const Stopped&) {
                sayStop(c.line);
                rc = 1;
                break;
            } catch (const Failure& f) {
                std::fprintf(stderr, "%s:%d: frame %ld: %s\n", shown(script).c_str(), c.line, game.frame(),
                             shown(f.message).c_str());
                rc = 1;
                break;
            } catch (const runner::FileError& f) {
                std::fprintf(stderr, "%s:%d: frame %ld: %s\n", shown(script).c_str(), c.line, game.frame(),
                             shown(f.what()).c_str());
                rc = 1;
                break;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s:%d: %s\n", shown(script).c_str(), c.line, shown(e.what()).c_str());
                rc = 1;
                break;
            }
        }
        // A save still kept back by another process's lock is written, or
        // reported; a second stop signal gives it up at once.
        game.finishSaves([&] {
            sayStop(0);
            return g_again != 0;
        });
        sayStop(0);
        played = game.frame();
        // The errors that stand at the end (a failed save that a later save
        // of the file made good is over), when the script played through or
        // a signal stopped it: the saves given up among them.
        if (rc == 0 || g_stop) {
            for (std::size_t i = 0; i < game.errors.size(); ++i) {
                if (game.madeGood(i)) continue;
                // (A value file is one of the working folder's.)
                std::string error = host::cp1252ToUtf8(game.errors[i]);
                if (game.aboutValueFile(i)) error += " (in the working folder " + settings.workDir + ")";
                std::fprintf(stderr, "%s: frame %ld: %s\n", shown(script).c_str(), game.errorFrame(i),
                             shown(error).c_str());
                if (rc == 0) rc = 1;
            }
        }
        if (rc == 0 && !quiet) std::printf("%s: %ld frames played\n", script.c_str(), game.frame());
    } catch (const std::exception& e) {
        // A game that cannot start: the bad lines first, if any.
        if (!badLinesSaid && checked.badLines > 0) sayBadLines(script, checked.faults, checked.badLines);
        std::fprintf(stderr, "%s\n", shown(e.what()).c_str());
        rc = 2;
    }
    if (ownWorkDir) {
        std::error_code ec;
        fs::remove_all(settings.workDir, ec);
    }
    if (g_stop && !stopSaid) {
        if (played < 0)
            std::fprintf(stderr, "%s: stopped by %s before the first frame\n", shown(script).c_str(),
                         signalName(g_stop));
        else
            std::fprintf(stderr, "%s\n", stoppedAt(script, 0, played).c_str());
    }
    if (g_stop) {
        // Ended as the signal would have ended it, with every line printed.
        std::fflush(stdout);
        ::signal(g_stop, SIG_DFL);
        ::raise(g_stop);
    }
    return rc;
}
