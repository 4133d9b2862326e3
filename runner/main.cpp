// The runner: plays a script of frames through the host and prints what a
// player would see and hear, one line per effect.
#include <signal.h>
#include <sys/eventfd.h>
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
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/game.h"
#include "host/library_file.h"
#include "host/scene.h"
#include "host/text.h"
#include "runner/files.h"
#include "runner/frame_rate.h"
#include "runner/output.h"
#include "runner/script.h"
#include "runtime/Interface.h"
#include "sheets/clicks/debounce.h"
#include "xol_revision.h"

namespace fs = std::filesystem;

namespace {

// The group of the objects a click acts on.
const char* const kClickables = "ObjetsCliquables";

// Frames a waituntil waits at most.
constexpr int kMaxWaitUntil = 3600;

// Frames a click runs at most for the cursor to reach its object.
constexpr int kMostReachFrames = 122;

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
    char debounce[32];
    std::snprintf(debounce, sizeof debounce, "%g s", xol::clicks::kDebounceSeconds);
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
           "  --quiet           print only failures (and what show asks for, and presses\n"
           "                    the scene did not take)\n"
           "  --verbose         also print frequent changes (volumes, zoom); not with --quiet\n"
           "  --version         print the game's version, the runtime interface's and the\n"
           "                    source revision of the build\n"
           "  --help            print this\n"
           "  An option's value follows it or an = (--seed=3); -- ends the options.\n"
           "Script lines: scene NAME | wait N | mouse X Y | down | up | click NAME [ACTION] |\n"
           "  set VAR VALUE | touch FILE | remove FILE | write FILE TEXT |\n"
           "  waituntil scene NAME | waituntil var VAR VALUE |\n"
           "  expect var VAR VALUE | expect scene NAME | expect count OBJECT N |\n"
           "  expect title TEXT | expect launched TEXT | expect music CH FILE|stopped |\n"
           "  expect sound CH FILE|stopped | expect file FILE | expect nofile FILE |\n"
           "  show clickables\n"
           "  Blanks separate words; \"...\" quotes a word with blanks (\\\" a quote, \\\\ a\n"
           "  backslash, \\n a line break); # outside quotes starts a comment. Numbers are\n"
           "  plain decimals: wait takes 0 to " + std::to_string(runner::kMaxWait) +
           " frames, mouse coordinates lie within\n"
           "  +-" + std::to_string(static_cast<long>(runner::kMaxCoordinate)) +
           ". Scene, object and game variable names must be the project's (VAR\n"
           "  may be a child, as in teleport/rdc). Every bad line is reported, in line\n"
           "  order (the first 20), and then nothing is played.\n"
           "  The mouse starts at 0 0. scene NAME after the first frame changes the scene\n"
           "  at the next frame; a script that starts at S00-Titre skips the language\n"
           "  choice and plays in French (langue 0). click moves the mouse to the centre\n"
           "  of the first NAME's hit box, runs frames (one at least) until the cursor's\n"
           "  hit box overlaps it, then presses for one frame; it fails when the cursor is\n"
           "  still not over it after " + std::to_string(kMostReachFrames) +
           " frames (saying so when its centre lies outside\n"
           "  the window, where the mouse cannot go). A press on a clickable object that\n"
           "  the scene does not take (none while a transition runs, nor within " + debounce + "\n"
           "  of the first frame without one or of the last click taken) is said in the\n"
           "  trace, and the script goes on. waituntil tests before each frame (true\n"
           "  at once: no frame), runs at most " + std::to_string(kMaxWaitUntil) +
           " frames, and fails when it was false\n"
           "  before every one of them. show clickables runs no frame and prints, even\n"
           "  with --quiet, lieuActuel, piecesAllerA and the running scene's clickable\n"
           "  objects: name, Action, centre of the hit box (where click moves to), and\n"
           "  whether it is locked, inert or outside the window; and why the scene takes\n"
           "  no click yet, when it does not. The frame count is printed only when the\n"
           "  script played through.\n"
           "Exit status: 0 the script played through; 1 an expectation or command failed,\n"
           "  or the game reported an error (a failed save that a later save of the file\n"
           "  made good does not count; the errors that stand are said at the end, after\n"
           "  a failure too), or the trace could not be written (said once); 2 a bad\n"
           "  option or script line (a line over 1 MiB among them), a script that cannot\n"
           "  be read, a temporary folder (TMPDIR) that cannot be used, or a game that\n"
           "  could not start (nothing was played; --version too, when it cannot load\n"
           "  the game library). What is said on the standard error comes after the\n"
           "  trace printed before it.\n"
           "Signals: SIGINT, SIGTERM and SIGHUP stop the run before the next frame; the\n"
           "  runner finishes the saves (one another process's lock keeps back waits for\n"
           "  it up to 5 s; a second signal gives it up at once), says on the standard\n"
           "  error where it stopped (script line, frame; the line of the check; or the\n"
           "  load of the game library) and\n"
           "  the errors that stand (the saves given up among them), even with --quiet,\n"
           "  and ends by the signal; a script refused stays refused (exit 2). One\n"
           "  ignored when the runner starts (nohup) stays ignored. A closed output (the\n"
           "  trace's reader went away, as in | head) stops the run the same way, without\n"
           "  a word, and the runner ends by SIGPIPE. SIGQUIT is the hard stop: the\n"
           "  runner ends at once, a save kept back or under way is lost (the file keeps\n"
           "  the last save that landed).\n";
}

// A bad option or argument: said, with where to read the usage.
[[noreturn]] void badOption(const std::string& message) {
    runner::say(message + "\ntry 'xol-runner --help'");
    std::exit(2);
}

// SIGINT, SIGTERM or SIGHUP: the runner stops before the next frame,
// finishes the saves, removes its own working folder (if it made one) and
// ends by the signal; a second one ends the wait for the saves kept back.
// A stop signal ignored when the runner starts (nohup, a background job)
// stays ignored. SIGQUIT keeps its default: the hard stop. A closed output
// (the trace's reader went away: EPIPE) is a stop too, said by SIGPIPE,
// which ends the runner once it has finished, without a word.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t g_stop = 0;   // the first stop signal
volatile std::sig_atomic_t g_again = 0;  // another came after it
// Readable once the first stop came (an eventfd): the host's load of the
// game library, which the frames' check of g_stop cannot reach, watches it.
int g_stopDescriptor = -1;
void stopCame(int signal) {
    g_stop = signal;
    const int saved = errno;
    const std::uint64_t one = 1;
    if (g_stopDescriptor >= 0 && ::write(g_stopDescriptor, &one, sizeof one) < 0) {
    }
    errno = saved;
}
void onStop(int signal) {
    if (g_stop == 0) stopCame(signal);
    else g_again = 1;
}
struct Stopped {};

void outputClosed() {
    if (g_stop == 0) stopCame(SIGPIPE);
}

// Returns the descriptor a stop makes readable (-1 if it cannot be opened).
int catchStops() {
    g_stopDescriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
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
    ::signal(SIGPIPE, SIG_IGN);
    runner::onClosedOutput(outputClosed);
    return g_stopDescriptor;
}

// Ends the runner by the stop signal, as it would have ended it.
[[noreturn]] void endBy(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    std::_Exit(128 + signal);
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGPIPE: return "SIGPIPE";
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
    // As printf's "[%6ld] %-24s %s\n" writes it.
    const std::string number = std::to_string(frame);
    const std::string_view name(scene.c_str());
    std::string line = "[";
    if (number.size() < 6) line.append(6 - number.size(), ' ');
    line += number;
    line += "] ";
    line += name;
    if (name.size() < 24) line.append(24 - name.size(), ' ');
    line += ' ';
    line += std::string_view(text.c_str());
    line += '\n';
    runner::out(line);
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
        const RuntimeScene* visit = game_.hasScene() ? &game_.scene() : nullptr;
        if (visit) timersBefore_ = visit->timers();
        game_.step();
        if (visit == &game_.scene()) watchTimers();
    }

    // The timers the frame made or reset (or paused, or resumed): those that
    // change without a press are learnt, so that at a press the others tell
    // that one of the scene's own click rules (which test the button first,
    // then their own timer) saw it.
    void watchTimers() {
        pressTimers_.clear();
        for (const auto& [name, t] : game_.scene().timers()) {
            const auto was = timersBefore_.find(name);
            if (was != timersBefore_.end() &&
                t.micros == was->second.micros + (was->second.paused ? 0 : game_.frameMicros()))
                continue;
            if (!game_.button()) unpressedTimers_.insert(name);
            else if (!unpressedTimers_.count(name)) pressTimers_.push_back(name);
        }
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

    void click(const std::string& name, const double* code) {
        std::string what = host::cp1252ToUtf8(name);
        if (code) what += " with Action " + GDpriv::CommonInstructions::ToString(*code);
        RuntimeObject* target = firstLive(name, code);
        // (A name the project lacks is refused before the first frame.)
        if (!target) throw Failure{"no live instance of " + what + " to click"};
        const double x = target->GetDrawableX() + target->GetWidth() / 2,
                     y = target->GetDrawableY() + target->GetHeight() / 2;
        game_.setMouse(x, y);
        for (int i = 1;; ++i) {
            step();
            RuntimeObject* cursor = firstLive("Curseur");
            target = firstLive(name, code);
            if (!target) throw Failure{what + " vanished before the click"};
            if (!cursor || host::overlap(host::hitBoxOf(cursor), host::hitBoxOf(target))) break;
            if (i >= kMostReachFrames)
                throw Failure{"the cursor never reached " + what + " in " + std::to_string(kMostReachFrames) +
                              " frames" + outsideWindow(x, y)};
        }
        const PressState before = pressState();
        game_.setButton(true);
        step();
        game_.setButton(false);
        // A target the press deleted (a book picked up) was taken by a rule
        // of the scene's own.
        const auto& live = game_.objects(name);
        if (inGroup(name) && std::find(live.begin(), live.end(), target) != live.end()) sayUntaken(what, before);
    }

    // Where the mouse cannot go: ", its centre (x y) lies outside the window
    // (800×600)", or "".
    std::string outsideWindow(double x, double y) {
        const host::Project& p = game_.project();
        if (x >= 0 && x < p.windowWidth && y >= 0 && y < p.windowHeight) return "";
        using GDpriv::CommonInstructions::ToString;
        return ": its centre (" + ToString(x) + " " + ToString(y) + ") lies outside the window (" +
               ToString(p.windowWidth) + "\u00d7" + ToString(p.windowHeight) + ")";
    }

    bool inGroup(const std::string& name) {
        const auto group = game_.project().groups.find(kClickables);
        return group != game_.project().groups.end() &&
               std::find(group->second.begin(), group->second.end(), name) != group->second.end();
    }

    // What the scene's click event looks at before it takes a press, read
    // without changing anything: it takes one while the cursor is active, no
    // transition runs and its debounce timer holds kDebounceSeconds (made at
    // 0 the first frame the two others hold, reset by each press taken).
    struct PressState {
        const RuntimeScene* scene = nullptr;
        double mode = 0, phase = 0;
        bool cursor = false, timer = false;
        std::int64_t micros = 0;
        long frame = 0;  // the frame before the press
    };
    PressState pressState() {
        PressState s;
        s.scene = &game_.scene();
        s.frame = game_.frame();
        s.mode = game_.var("modeCurseur").GetValue();
        s.phase = game_.var("phaseTransition").GetValue();
        s.cursor = firstLive("Curseur") != nullptr;
        if (const RuntimeScene::Timer* t = game_.scene().findTimer(xol::clicks::kDebounceTimer)) {
            s.timer = true;
            s.micros = t->micros;
        }
        return s;
    }

    static std::string seconds(double s) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6g s", s);  // whole microseconds
        return text;
    }

    // Why a press at the next frame would be lost, from the state before it,
    // or "" when it would be taken.
    std::string whyNot(const PressState& s, const char* passed = "had passed at the press") {
        using GDpriv::CommonInstructions::ToString;
        if (!s.cursor || s.mode != 1)
            return "the cursor is not active (modeCurseur " + ToString(s.mode) + (s.cursor ? "" : ", no cursor") +
                   ")";
        if (s.phase != 0)
            return "a transition runs (phaseTransition " + ToString(s.phase) + "); the scene takes a click " +
                   seconds(xol::clicks::kDebounceSeconds) + " after it ends";
        const std::int64_t micros = s.timer ? s.micros + game_.frameMicros() : 0;
        if (static_cast<double>(micros) / 1e6 >= xol::clicks::kDebounceSeconds) return "";
        return "the scene takes a click " + seconds(xol::clicks::kDebounceSeconds) +
               " after it shows the cursor with no transition running and " +
               seconds(xol::clicks::kDebounceSeconds) + " after the last click it took; " +
               seconds(static_cast<double>(micros) / 1e6) + " " + passed + " (the first it takes is at frame " +
               std::to_string(firstTaken(s)) + ")";
    }

    // The frame of the first press the scene takes, while the cursor is
    // active and no transition runs.
    long firstTaken(const PressState& s) {
        // No timer yet: the next frame makes it at 0.
        std::int64_t micros = s.timer ? s.micros : -game_.frameMicros();
        long frame = s.frame;
        do {
            micros += game_.frameMicros();
            ++frame;
        } while (static_cast<double>(micros) / 1e6 < xol::clicks::kDebounceSeconds);
        return frame;
    }

    // A press on a clickable object that the scene's click event did not
    // take (a press it takes resets the debounce timer) is said in the trace,
    // even with --quiet: the script goes on as if it had missed.
    void sayUntaken(const std::string& what, const PressState& before) {
        if (&game_.scene() != before.scene) return;  // a new visit began: nothing to compare
        const RuntimeScene::Timer* t = game_.scene().findTimer(xol::clicks::kDebounceTimer);
        if (before.timer && t && t->micros == 0) return;
        for (const std::string& name : pressTimers_)
            if (name != xol::clicks::kDebounceTimer) return;  // a rule of the scene's own saw it
        const std::string why = whyNot(before);
        if (why.empty()) return;  // taken by the scene's own events before the click event ran
        printLine(game_.frame(), host::cp1252ToUtf8(game_.sceneName()), "click " + what + ": not taken, " + why);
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
                    const double x = o->GetDrawableX() + o->GetWidth() / 2, y = o->GetDrawableY() + o->GetHeight() / 2;
                    row += " centre " + ToString(x) + " " + ToString(y);
                    if (vars.Has("Verrouille")) {
                        const double lock = vars.Get("Verrouille").GetValue();
                        if (lock == 1) row += " locked";
                        if (lock == 2) row += " inert";
                    }
                    if (!outsideWindow(x, y).empty()) row += " outside the window";
                    rows.push_back(std::move(row));
                }
        say("clickables: lieuActuel " + show(game_.var("lieuActuel")) + ", piecesAllerA " +
            show(game_.var("piecesAllerA")) + ", " + std::to_string(rows.size()) + " objects");
        if (const std::string why = whyNot(pressState(), "will have passed at the next frame");
            !why.empty())
            say("clicks: none taken yet: " + why);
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
    std::map<std::string, RuntimeScene::Timer, std::less<>> timersBefore_;
    std::set<std::string, std::less<>> unpressedTimers_;
    std::vector<std::string> pressTimers_;  // at the last frame, if pressed
};

// The edit distance of two names, letter case aside.
std::size_t distance(const std::string& a, const std::string& b) {
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// ": did you mean 'X'?" with the nearest of the names (CP1252) to a
// misspelt one (UTF-8), or "" when none is near.
template <class Names>
std::string nearest(const std::string& typed, const Names& names) {
    if (typed.size() > 200) return "";
    const std::string word = host::utf8ToCp1252(typed);
    const std::string* best = nullptr;
    std::size_t bestDistance = std::max<std::size_t>(1, word.size() / 3) + 1;
    for (const std::string& name : names)
        if (const std::size_t d = distance(word, name); d < bestDistance) {
            best = &name;
            bestDistance = d;
        }
    return best ? ": did you mean '" + host::printable(host::cp1252ToUtf8(*best), 80) + "'?" : "";
}

template <class Map>
std::vector<std::string> keysOf(const Map& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

// The fault of a name a command gives that the project lacks, or "": scenes,
// game variables (a child such as teleport/rdc by its top-level name) and
// the objects clicked or counted.
std::string unknownName(const host::Project& project, const runner::Command& c) {
    const std::vector<std::string>& w = c.words;
    const std::string& op = c.op();
    const bool kinded = op == "waituntil" || op == "expect";
    if (op == "scene" || (kinded && w[1] == "scene")) {
        const std::string& name = w[op == "scene" ? 1 : 2];
        if (!project.scenes.count(host::utf8ToCp1252(name)))
            return "unknown scene '" + host::printable(name, 80) + "'" + nearest(name, keysOf(project.scenes));
    } else if (op == "set" || (kinded && w[1] == "var")) {
        const std::string& path = w[op == "set" ? 1 : 2];
        const std::string head = host::utf8ToCp1252(path.substr(0, path.find('/')));
        for (const auto& [name, value] : project.gameVariables)
            if (name == head) return "";
        std::string top = host::cp1252ToUtf8(head);
        return "unknown game variable '" + host::printable(top, 80) + "'" +
               (top == path ? "" : " in '" + host::printable(path, 80) + "'") +
               nearest(top, keysOf(project.gameVariables));
    } else if (op == "click" || (op == "expect" && w[1] == "count")) {
        const std::string& name = w[op == "click" ? 1 : 2];
        const std::string object = host::utf8ToCp1252(name);
        if (project.objects.count(object)) return "";
        for (const auto& [scene, def] : project.scenes)
            if (def.objects.count(object)) return "";
        std::vector<std::string> objects = keysOf(project.objects);
        for (const auto& [scene, def] : project.scenes)
            for (const auto& [own, type] : def.objects) objects.push_back(own);
        std::string near = nearest(name, objects);
        return "unknown object '" + host::printable(name, 80) + "': no scene of the project has it" +
               (near.empty() ? "" : ";" + near.substr(1));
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
        runner::say(shown(script) + ":" + std::to_string(e.line) + ": " + shown(e.what()));
    if (bad > faults.size())
        runner::say(shown(script) + ": " + std::to_string(bad) + " bad lines in all, the first " +
                    std::to_string(faults.size()) + " said");
    runner::say(shown(script) + ": nothing was played");
}

// The fault of a path given as a folder, or "".
std::string folderFault(const std::string& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return "";
    if (const std::string link = host::linkFault(dir, true); !link.empty()) return shown(link);
    if (fs::exists(dir, ec)) return "not a folder";
    if (ec == std::errc::filename_too_long)
        return "the path, or a name in it, is longer than the system takes (" + ec.message() + ")";
    return "no such folder";
}

// The fault of a folder option's value, or "".
std::string notAFolder(const char* option, const std::string& dir) {
    const std::string fault = folderFault(dir);
    return fault.empty() ? "" : std::string(option) + " " + shown(dir) + ": " + fault;
}

// A new folder of the runner's own in the temporary folder: the first of
// TMPDIR, TMP, TEMP and TEMPDIR that is set, else /tmp (as the standard
// library takes it). "" when it cannot be made, and `why` says why.
std::string newTempFolder(std::string& why) {
    std::string base = "/tmp", from;
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(name)) {
            base = value;
            from = name;
            break;
        }
    if (base.empty()) {
        why = "cannot make a working folder: " + from + " is empty";
        return "";
    }
    const std::string place = "in the temporary folder " + shown(base) + (from.empty() ? "" : " (" + from + ")");
    if (const std::string fault = folderFault(base); !fault.empty()) {
        why = "cannot make a working folder " + place + ": " + fault;
        return "";
    }
    std::string tmpl = (fs::path(base) / "xol-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        why = "cannot make a working folder " + place + ": " + std::strerror(errno);
        return "";
    }
    return tmpl;
}

// The game's version and date as its first frame sets them, the runtime
// interface's version and the source revision of this build: 0, or 2 when
// the game could not start (the reason in the version line).
int printVersion(host::Settings settings) {
    std::string game = "unknown", why;
    int rc = 0;
    const std::string folder = newTempFolder(why);
    if (folder.empty()) {
        game += " (" + why + ")";
        rc = 2;
    } else {
        settings.workDir = folder;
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
            rc = 2;
        }
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    if (g_stop) {
        runner::say(std::string("--version: stopped by ") + signalName(g_stop));
        endBy(g_stop);
    }
    runner::out("game version " + game + ", from " + shown(settings.library) + "\nruntime interface " +
                std::to_string(XOL_RUNTIME_INTERFACE) + "\nsource revision " + XOL_SOURCE_REVISION + "\n");
    return rc;
}

// The run's exit status once the trace is written out: `rc`, or 1 when a
// write of the trace failed (said); a closed output is a stop.
int flushedStatus(int rc) {
    runner::flushOut();
    const int failure = runner::outFailure();
    return failure && failure != EPIPE && rc == 0 ? 1 : rc;
}

// A stop not said: a closed output (the reader went away), or one that came
// while a refused script was said (the refusal stands).
bool quietStop(int rc) { return g_stop == SIGPIPE || rc == 2; }

// The exit status of a check that could not go through the script, said: a
// read that failed, a stop signal (which ends the runner); else 0.
int checkEnded(const std::string& script, const runner::Checked& checked) {
    if (!checked.readError.empty()) {
        runner::say("cannot read the script " + shown(script) + ": " + shown(checked.readError) + " (after line " +
                    std::to_string(checked.readAfter) + ")");
        return 2;
    }
    if (checked.stoppedAt > 0) {
        runner::say(shown(script) + ":" + std::to_string(checked.stoppedAt) + ": stopped by " + signalName(g_stop) +
                    " while the script was checked, before the first frame");
        endBy(g_stop);
    }
    return 0;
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
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --name=value is --name value; -- ends the options.
        std::string inline_;
        bool hasInline = false;
        if (!optionsEnded && a.rfind("--", 0) == 0) {
            if (const std::size_t eq = a.find('='); eq != std::string::npos) {
                inline_ = a.substr(eq + 1);
                a.erase(eq);
                hasInline = true;
            }
        }
        auto value = [&]() -> std::string {
            if (hasInline) {
                hasInline = false;
                return inline_;
            }
            if (i + 1 >= argc) badOption(shown(a) + " needs a value");
            return argv[++i];
        };
        if (!optionsEnded && std::strcmp(argv[i], "--") == 0) {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || a.empty() || a[0] != '-') {
            if (scriptGiven)
                badOption("two scripts given, " + shown(script) + " and " + shown(a) + ": the runner plays one");
            script = a;
            scriptGiven = true;
            continue;
        }
        if (hasInline && (a == "--quiet" || a == "--verbose" || a == "--version" || a == "--help"))
            badOption(shown(a) + " takes no value");
        if (a == "--data") settings.dataDir = value();
        else if (a == "--library") settings.library = value();
        else if (a == "--workdir") { settings.workDir = value(); ownWorkDir = false; }
        else if (a == "--assets") settings.assetDir = value();
        else if (a == "--fps") {
            const std::optional<std::int64_t> micros = runner::frameMicrosOfFps(value());
            if (!micros) badOption("--fps takes a number from 1 to 1000 (a decimal, such as 60 or 29.97)");
            settings.frameMicros = *micros;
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
        else if (a == "--help" || a == "-h") { runner::out(usage(found)); return flushedStatus(0); }
        else if (a == "-") badOption("unknown option - (a script named - is ./-)");
        else badOption("unknown option " + shown(argv[i]));
    }
    if (quiet && verbose) badOption("--quiet and --verbose contradict each other: give one");
    // From here on a stop signal ends the runner once it has cleaned up.
    settings.stopDescriptor = catchStops();
    if (version) {
        const int rc = flushedStatus(printVersion(settings));
        if (g_stop) endBy(g_stop);
        return rc;
    }
    for (auto [option, dir] : {std::pair<const char*, const std::string*>{"--data", &settings.dataDir},
                               {"--workdir", ownWorkDir ? nullptr : &settings.workDir},
                               {"--assets", settings.assetDir.empty() ? nullptr : &settings.assetDir}}) {
        std::string fault = dir ? notAFolder(option, *dir) : "";
        if (!fault.empty()) {
            runner::say(fault);
            return 2;
        }
    }
    {
        // Only a regular file is read: a folder plays nothing, a FIFO would block.
        std::error_code ec;
        if (fs::is_directory(script, ec)) {
            runner::say("the script " + shown(script) + " is a folder");
            return 2;
        }
        if (host::checkRegular(script).kind == host::RegularCheck::Kind::Other) {
            runner::say("the script " + shown(script) + " is not a regular file");
            return 2;
        }
    }
    errno = 0;
    std::ifstream in(script);
    if (!in) {
        const int cause = errno;
        runner::say("cannot read the script " + shown(script) + ": " +
                    (cause ? std::strerror(cause) : "it cannot be opened"));
        return 2;
    }
    // The whole script is checked before the first frame runs: its lines
    // here, the names they give once the project is read.
    runner::Checked checked = runner::checkScript(in, kMostBadLines, [] { return g_stop != 0; });
    if (const int rc = checkEnded(script, checked)) return rc;
    const std::vector<runner::Command>& commands = checked.commands;
    bool badLinesSaid = false;
    if (ownWorkDir) {
        std::string why;
        settings.workDir = newTempFolder(why);
        if (settings.workDir.empty()) {
            runner::say(why + "; --workdir DIR gives the game another");
            return 2;
        }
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
            if (stopSaid || !g_stop || quietStop(rc)) return;
            stopSaid = true;
            std::string said = stoppedAt(script, line, game.frame());
            if (game.savePending() && !g_again) {
                char bound[32];
                std::snprintf(bound, sizeof bound, "%g", static_cast<double>(game.settings().saveLockMillis) / 1000);
                said += std::string("; waiting up to ") + bound +
                        " s for the saves kept back (another signal gives them up)";
            }
            runner::say(said);
        };
        Runner player(game, quiet);
        for (const runner::Command& c : commands) {
            if (rc != 0 || g_stop == SIGPIPE) break;
            try {
                player.runLine(c);
            } catch (const Stopped&) {
                sayStop(c.line);
                rc = 1;
                break;
            } catch (const Failure& f) {
                runner::say(shown(script) + ":" + std::to_string(c.line) + ": frame " + std::to_string(game.frame()) +
                            ": " + shown(f.message));
                rc = 1;
                break;
            } catch (const runner::FileError& f) {
                runner::say(shown(script) + ":" + std::to_string(c.line) + ": frame " + std::to_string(game.frame()) +
                            ": " + shown(f.what()));
                rc = 1;
                break;
            } catch (const std::exception& e) {
                runner::say(shown(script) + ":" + std::to_string(c.line) + ": " + shown(e.what()));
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
        // of the file made good is over), after a failure too, and when a
        // signal stopped the run: the saves given up among them.
        if (rc != 2 && g_stop != SIGPIPE) {
            for (std::size_t i = 0; i < game.errors.size(); ++i) {
                if (game.madeGood(i)) continue;
                // (A value file is one of the working folder's.)
                std::string error = host::cp1252ToUtf8(game.errors[i]);
                if (game.aboutValueFile(i)) error += " (in the working folder " + settings.workDir + ")";
                runner::say(shown(script) + ": frame " + std::to_string(game.errorFrame(i)) + ": " + shown(error));
                if (rc == 0) rc = 1;
            }
        }
        if (rc == 0 && !quiet) runner::out(script + ": " + std::to_string(game.frame()) + " frames played\n");
    } catch (const host::LoadStopped&) {
        // A stop while the game library loaded: the load given up, no game.
        if (!quietStop(rc))
            runner::say(shown(script) + ": stopped by " + signalName(g_stop) +
                        " while the game library was loaded, before the first frame");
        stopSaid = true;
        rc = 1;
    } catch (const std::exception& e) {
        // A game that cannot start: the bad lines first, if any.
        if (!badLinesSaid && checked.badLines > 0) sayBadLines(script, checked.faults, checked.badLines);
        runner::say(shown(e.what()));
        rc = 2;
    }
    if (ownWorkDir) {
        std::error_code ec;
        fs::remove_all(settings.workDir, ec);
    }
    // (A game that could not start is a refusal: rc 2.)
    if (g_stop && !stopSaid && !quietStop(rc)) runner::say(stoppedAt(script, 0, played));
    rc = flushedStatus(rc);
    // Ended as the signal would have ended it, with every line printed; a
    // script refused stays refused.
    if (g_stop && rc != 2) endBy(g_stop);
    return rc;
}
