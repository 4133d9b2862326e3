// The play: checked commands run on the game, frame by frame, and what the
// runner says of a press the scene did not take.
#include "runner/play.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/scene.h"
#include "host/text.h"
#include "runner/files.h"
#include "runner/output.h"
#include "runner/presses.h"
#include "runner/signals.h"

namespace runner {

namespace {

// The group of the objects a click acts on.
const char* const kClickables = "ObjetsCliquables";

}  // namespace

std::string shown(std::string_view text) { return host::printable(text, 4000); }

// A text is quoted and a number is not, so a failure message tells the text "1" from the number 1.
std::string show(const gd::Variable& v) {
    if (v.IsText()) return "\"" + host::cp1252ToUtf8(v.GetString()) + "\"";
    return GDpriv::CommonInstructions::ToString(v.GetValue());
}

void printLine(long frame, const std::string& scene, const std::string& text) {
    // As printf's "[%6ld] %-24s %s\n" writes it.
    const std::string number = std::to_string(frame);
    // Going through c_str ends the text at its first zero byte, as %s would; the line's text is
    // treated the same way below.
    const std::string_view name(scene.c_str());
    std::string line = "[";
    // Frame 42 is written as [    42], while a number of more than six digits is written whole and
    // widens the line.
    if (number.size() < 6) line.append(6 - number.size(), ' ');
    line += number;
    line += "] ";
    line += name;
    // The width counts bytes, as printf's does, so an accented letter in UTF-8 takes two of the
    // 24.
    if (name.size() < 24) line.append(24 - name.size(), ' ');
    line += ' ';
    line += std::string_view(text.c_str());
    line += '\n';
    runner::out(line);
}

namespace {

// Carries out the commands one at a time. The frames it runs itself go through step, whether for
// wait, waituntil or click, so that each is seen by presses_ and can be stopped. A command that
// does not come out as the script wants throws a Failure with the reason, and a stop throws
// Stopped; both leave runLine for the caller to handle.
class Runner {
public:
    Runner(host::Game& game, bool quiet) : game_(game), presses_(game), quiet_(quiet) {}

    // Plays one checked command: its arguments are all there and well formed.
    void runLine(const Command& c) {
        // The words are used below by position with no test of their number, so a command must
        // have passed the script's check before it comes here.
        const std::vector<std::string> w = c.words();
        const std::string& op = w[0];
        if (op == "scene") {
            game_.start(host::utf8ToCp1252(w[1]));
        } else if (op == "wait") {
            // The count is read once, before the first frame; wait 0 runs none.
            for (int i = 0, n = static_cast<int>(c.number(1)); i < n; ++i) step();
        } else if (op == "mouse") {
            // mouse, down and up call no step: they set the input, and a later command such as
            // wait has to run the frames.
            game_.setMouse(c.number(1), c.number(2));
        } else if (op == "down") {
            game_.setButton(true);
        } else if (op == "up") {
            game_.setButton(false);
        } else if (op == "click") {
            // The code lives in this block, long enough for the call. A null pointer means that
            // any Action will do, which differs from asking for Action 0.
            const double code = w.size() == 3 ? c.number(2) : 0;
            click(host::utf8ToCp1252(w[1]), w.size() == 3 ? &code : nullptr);
        } else if (op == "set") {
            double n;
            gd::Variable& v = game_.var(host::utf8ToCp1252(w[1]));
            // A word that reads as a decimal is stored as a number, any other as a CP1252 text.
            // matches depends on that kind when the variable is compared later.
            if (decimalNumber(w[2], n)) v = n;
            else v = host::utf8ToCp1252(w[2]);
        } else if (op == "touch") {
            touchFile(game_.settings().workDir, w[1]);
        } else if (op == "write") {
            writeFile(game_.settings().workDir, w[1], w[2]);
        } else if (op == "remove") {
            removeFile(game_.settings().workDir, w[1]);
        } else if (op == "waituntil") {
            waitUntil(w);
        } else if (op == "show") {
            showClickables();
        } else {
            // Whatever matched no branch above is taken for expect, so a new command needs its own
            // branch before this one.
            expect(c);
        }
    }

private:
    // One frame, unless a signal asked the runner to stop.
    void step() {
        // Asked before every frame, so a long wait or waituntil ends within a frame of the signal.
        if (g_stop) throw Stopped{};
        // The two calls must enclose the game's frame: what presses_ knows of a press comes from
        // the states on both sides of it.
        presses_.beforeFrame();
        game_.step();
        presses_.afterFrame();
    }

    // The condition is tested before each frame and after the last.
    void waitUntil(const std::vector<std::string>& w) {
        // The limit is tested between the condition and the frame. A limit of 3 would run 3 frames
        // and test 4 times, and a condition that already holds runs no frame at all.
        for (int i = 0;; ++i) {
            // hasScene comes first because before the first frame there is no scene whose name
            // could be compared.
            if (w[1] == "scene" && game_.hasScene() && game_.sceneName() == host::utf8ToCp1252(w[2])) return;
            if (w[1] == "var" && matches(game_.var(host::utf8ToCp1252(w[2])), w[3])) return;
            if (i == kMaxWaitUntil) break;
            step();
        }
        std::string waited = "waited " + std::to_string(kMaxWaitUntil) + " frames in vain for ";
        if (w[1] == "scene")
            throw Failure{waited + "the scene " + w[2] + " (the scene is " + host::cp1252ToUtf8(game_.sceneName()) + ")"};
        throw Failure{waited + w[2] + " to be " + w[3] + " (it is " + show(game_.var(host::utf8ToCp1252(w[2]))) + ")"};
    }

    // A variable that holds a number is compared by value with a wanted decimal. One that holds a
    // text is compared letter by letter: the text 01 matches 01 but not 1.
    static bool matches(const gd::Variable& v, const std::string& want) {
        double n;
        if (!v.IsText() && decimalNumber(want, n)) return v.GetValue() == n;
        return host::cp1252ToUtf8(v.GetString()) == want;
    }

    // The first live instance, or the first whose Action is the given code.
    RuntimeObject* firstLive(const std::string& name, const double* code = nullptr) {
        // An instance without an Action variable is passed over when a code is given; it does not
        // count as Action 0.
        for (RuntimeObject* o : game_.objects(name))
            if (!code || (o->GetVariables().Has("Action") && o->GetVariables().Get("Action").GetValue() == *code))
                return o;
        return nullptr;
    }

    // Moves the mouse to the target's centre, runs frames until the cursor object touches the
    // target, then holds the button for one frame. The name comes in CP1252 and is turned to UTF-8
    // for the messages.
    void click(const std::string& name, const double* code) {
        std::string what = host::cp1252ToUtf8(name);
        if (code) what += " with Action " + GDpriv::CommonInstructions::ToString(*code);
        RuntimeObject* target = firstLive(name, code);
        // (A name the project lacks is refused before the first frame.)
        if (!target) throw Failure{"no live instance of " + what + " to click"};
        // The centre is taken once: the mouse stays there even if the target moves during the
        // frames below.
        const auto [x, y] = centreOf(target);
        game_.setMouse(x, y);
        for (int i = 1;; ++i) {
            // At least one frame runs before the overlap is tested, so that the game can act on
            // the new mouse position.
            step();
            // Both objects are looked up again after each frame, since the frame may have removed
            // them and a pointer from before it may no longer be valid.
            RuntimeObject* cursor = firstLive("Curseur");
            target = firstLive(name, code);
            if (!target) throw Failure{what + " vanished before the click"};
            // Where the scene has no cursor object there is nothing to wait for, and the press
            // follows at once.
            if (!cursor || host::overlap(host::hitBoxOf(cursor), host::hitBoxOf(target))) break;
            if (i >= kMostReachFrames)
                throw Failure{"the cursor never reached " + what + " in " + std::to_string(kMostReachFrames) +
                              " frames" + outsideWindow(x, y)};
        }
        // The state is taken before the press, because the frame that takes the press may change
        // it; untaken needs the earlier one to judge by.
        const PressState before = presses_.state();
        game_.setButton(true);
        step();
        // The release is set without a frame, so the game meets it in the next command that runs
        // one.
        game_.setButton(false);
        // A press on a clickable object that the scene did not take is said
        // in the trace, even with --quiet: the script goes on as if it had
        // missed.
        if (!inGroup(name)) return;
        if (const std::string said = presses_.untaken(name, target, what, before); !said.empty())
            printLine(game_.frame(), host::cp1252ToUtf8(game_.sceneName()), said);
    }

    // Where the mouse cannot go: ", its centre (x y) lies outside the window
    // (800×600)", or "".
    std::string outsideWindow(double x, double y) {
        const host::Project& p = game_.project();
        // The far edges are outside: in a window 800 wide, x may be 0 or 799.5 but not 800.
        if (x >= 0 && x < p.windowWidth && y >= 0 && y < p.windowHeight) return "";
        using GDpriv::CommonInstructions::ToString;
        return ": its centre (" + ToString(x) + " " + ToString(y) + ") lies outside the window (" +
               ToString(p.windowWidth) + "\u00d7" + ToString(p.windowHeight) + ")";
    }

    // The name must be in CP1252, as the project's names are. A project without the group has no
    // clickable object, so no missed press is reported for it.
    bool inGroup(const std::string& name) {
        const auto group = game_.project().groups.find(kClickables);
        return group != game_.project().groups.end() &&
               std::find(group->second.begin(), group->second.end(), name) != group->second.end();
    }

    // The running scene's clickable objects, as the game made them: the
    // group's members in its order, the instances of each in creation order
    // (the first is the one click takes), with the place and the room shown.
    void showClickables() {
        const std::string scene = game_.hasScene() ? host::cp1252ToUtf8(game_.sceneName()) : "-";
        // Inside this method the name say hides the runner's own: these lines go to the trace with
        // the frame and the scene, not to the standard error.
        auto say = [&](const std::string& text) {
            printLine(game_.frame(), scene, text);
        };
        if (!game_.hasScene()) {
            say("clickables: none, no frame has run");
            return;
        }
        // The rows are gathered before anything is printed, because the heading gives their
        // number.
        std::vector<std::string> rows;
        const auto group = game_.project().groups.find(kClickables);
        if (group != game_.project().groups.end())
            for (const std::string& name : group->second)
                for (RuntimeObject* o : game_.objects(name)) {
                    using GDpriv::CommonInstructions::ToString;
                    std::string row = "clickable " + host::cp1252ToUtf8(name);
                    auto& vars = o->GetVariables();
                    if (vars.Has("Action")) row += " Action " + show(vars.Get("Action"));
                    const auto [x, y] = centreOf(o);
                    row += " centre " + ToString(x) + " " + ToString(y);
                    if (vars.Has("Verrouille")) {
                        // A lock of 1 is shown as locked and 2 as inert; other values, 0 among
                        // them, add nothing to the row.
                        const double lock = vars.Get("Verrouille").GetValue();
                        if (lock == 1) row += " locked";
                        if (lock == 2) row += " inert";
                    }
                    if (const std::string does = Presses::pressedDoes(name, o); !does.empty()) row += " " + does;
                    // The text itself is not used here, just whether it is empty, which means the
                    // centre can be reached by the mouse.
                    if (!outsideWindow(x, y).empty()) row += " outside the window";
                    rows.push_back(std::move(row));
                }
        say("clickables: lieuActuel " + show(game_.var("lieuActuel")) + ", piecesAllerA " +
            show(game_.var("piecesAllerA")) + ", " + std::to_string(rows.size()) + " objects");
        // An empty answer means nothing holds clicks back, and the line is left out.
        if (const std::string why = presses_.whyNot(presses_.state(), "will have passed at the next frame");
            !why.empty())
            say("clicks: none taken yet: " + why);
        for (const std::string& row : rows) say(row);
    }

    // Tests the condition once, on the game as it stands, and runs no frame; waituntil is the
    // command that waits. Passing is silent, and the first mismatch throws with both the value
    // found and the one expected.
    void expect(const Command& c) {
        const std::vector<std::string> w = c.words();
        const std::string& what = w[1];
        auto arg = [&](std::size_t i) -> const std::string& { return w[i]; };
        if (what == "var") {
            const gd::Variable& v = game_.var(host::utf8ToCp1252(arg(2)));
            if (!matches(v, arg(3))) throw Failure{arg(2) + " is " + show(v) + ", expected " + arg(3)};
        } else if (what == "scene") {
            // Without a scene there is no name to show, so this case has a message of its own.
            if (!game_.hasScene()) throw Failure{"no scene yet, no frame has run: expected " + arg(2)};
            std::string now = host::cp1252ToUtf8(game_.sceneName());
            if (now != arg(2)) throw Failure{"the scene is " + now + ", expected " + arg(2)};
        } else if (what == "count") {
            auto n = game_.objects(host::utf8ToCp1252(arg(2))).size();
            // The wanted count was read as a double, so the number of instances is converted to
            // compare the two in one type.
            if (static_cast<double>(n) != c.number(3))
                throw Failure{arg(2) + " has " + std::to_string(n) + " instances, expected " + arg(3)};
        } else if (what == "title") {
            std::string now = host::cp1252ToUtf8(game_.windowTitle());
            if (now != arg(2)) throw Failure{"the window title is \"" + now + "\", expected \"" + arg(2) + "\""};
        } else if (what == "launched") {
            const auto& l = game_.launched();
            // Just the latest launch is compared. When there was none, the word (nothing) stands
            // for it in the comparison as well as in the message.
            std::string last = l.empty() ? "(nothing)" : host::cp1252ToUtf8(l.back());
            if (last != arg(2)) throw Failure{"the last launched file is " + last + ", expected " + arg(2)};
        } else if (what == "music" || what == "sound") {
            auto ch = static_cast<unsigned int>(c.number(2));
            host::Channel playing = what == "music" ? game_.music(ch) : game_.sound(ch);
            // A channel that is not playing compares as the word stopped, so a script can expect
            // silence as it would a file.
            std::string now = playing.playing ? host::cp1252ToUtf8(playing.file) : "stopped";
            if (now != arg(3)) throw Failure{what + " channel " + arg(2) + " plays " + now + ", expected " + arg(3)};
        } else if (what == "file" || what == "nofile") {
            bool there = fileThere(game_.settings().workDir, arg(2));
            // One test serves both words: file fails when it is not there, nofile when it is, and
            // the message follows what was found.
            if (there != (what == "file"))
                throw Failure{"the file " + arg(2) + (there ? " exists" : " does not exist")};
        } else {
            throw Failure{"unknown expectation '" + what + "'"};
        }
    }

    // A reference, as in presses_: the game must outlive the runner.
    host::Game& game_;
    Presses presses_;
    bool quiet_;
};

}  // namespace

// Holds the Runner, whose type is local to this source, behind the pointer that Player keeps.
struct Player::Impl {
    Impl(host::Game& game, bool quiet) : runner(game, quiet) {}
    Runner runner;
};

Player::Player(host::Game& game, bool quiet) : impl_(std::make_unique<Impl>(game, quiet)) {}
// Defaulted here, where Impl is complete, since the owning pointer needs the full type to delete
// it.
Player::~Player() = default;
void Player::runLine(const Command& c) { impl_->runner.runLine(c); }

}  // namespace runner
