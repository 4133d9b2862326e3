// The runner: plays a script of frames through the host and prints what a
// player would see and hear, one line per effect.
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/game.h"
#include "host/scene.h"
#include "host/text.h"
#include "runner/files.h"
#include "runner/script.h"

namespace fs = std::filesystem;

namespace {

const char* kUsage =
    "usage: xol-runner [options] [script]\n"
    "  --data DIR        project data folder (default: the repository's data/)\n"
    "  --library FILE    the game library\n"
    "  --workdir DIR     working directory of the game (default: a new temporary folder)\n"
    "  --assets DIR      audio asset folder (default: DATA/assets)\n"
    "  --fps N           frames per second (default 60)\n"
    "  --seed N          seed of the random generator (default 1)\n"
    "  --quiet           print only failures\n"
    "  --verbose         also print frequent changes (volumes, zoom)\n"
    "Script lines: scene NAME | wait N | mouse X Y | down | up | click NAME [ACTION] |\n"
    "  set VAR VALUE | touch FILE | remove FILE | write FILE TEXT |\n"
    "  waituntil scene NAME | waituntil var VAR VALUE |\n"
    "  expect var VAR VALUE | expect scene NAME | expect count OBJECT N |\n"
    "  expect title TEXT | expect launched TEXT | expect music CH FILE|stopped |\n"
    "  expect sound CH FILE|stopped | expect file FILE | expect nofile FILE\n";

struct Failure {
    std::string message;
};

// SIGINT or SIGTERM: the runner stops before the next frame, removes its own
// working folder and ends by the signal.
volatile std::sig_atomic_t g_stop = 0;
void onStop(int signal) { g_stop = signal; }
struct Stopped {};

void catchStops() {
    struct sigaction sa {};
    sa.sa_handler = onStop;
    sigemptyset(&sa.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &sa, nullptr);
}

// A message as printed: control bytes escaped, and cut if huge.
std::string shown(std::string_view text) { return host::printable(text, 4000); }

std::string show(const gd::Variable& v) {
    if (v.IsText()) return "\"" + host::cp1252ToUtf8(v.GetString()) + "\"";
    return GDpriv::CommonInstructions::ToString(v.GetValue());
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
        } else if (op == "touch" || op == "write") {
            runner::writeFile(game_.settings().workDir, w[1], op == "write" ? w[2] : std::string());
        } else if (op == "remove") {
            runner::removeFile(game_.settings().workDir, w[1]);
        } else if (op == "waituntil") {
            waitUntil(w);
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
        for (int i = 0; i < 3600; ++i) {
            if (w[1] == "scene" && game_.hasScene() && game_.sceneName() == host::utf8ToCp1252(w[2])) return;
            if (w[1] == "var" && matches(game_.var(host::utf8ToCp1252(w[2])), w[3])) return;
            step();
        }
        throw Failure{"waited 3600 frames in vain"};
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
        if (!target) throw Failure{"no instance of " + what + " to click"};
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

}  // namespace

int main(int argc, char** argv) {
    host::Settings settings;
    settings.dataDir = XOL_DATA_DIR;
    settings.library = XOL_GAME_LIBRARY;
    std::string script = (fs::path(XOL_DATA_DIR).parent_path() / "scripts" / "main.xol").string();
    bool quiet = false, verbose = false, ownWorkDir = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << a << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--data") settings.dataDir = value();
        else if (a == "--library") settings.library = value();
        else if (a == "--workdir") { settings.workDir = value(); ownWorkDir = false; }
        else if (a == "--assets") settings.assetDir = value();
        else if (a == "--fps") {
            double fps = 0;
            if (!runner::decimalNumber(value(), fps) || !(fps >= 1 && fps <= 1000)) {
                std::cerr << "--fps takes a number from 1 to 1000\n";
                return 2;
            }
            settings.frameMicros = static_cast<std::int64_t>(std::llround(1e6 / fps));
        }
        else if (a == "--seed") {
            const std::string text = value();
            errno = 0;
            char* end = nullptr;
            settings.seed = std::strtoull(text.c_str(), &end, 10);
            if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || *end != 0 || errno == ERANGE) {
                std::cerr << "--seed takes a whole number from 0 to " << UINT64_MAX << "\n";
                return 2;
            }
        }
        else if (a == "--quiet") quiet = true;
        else if (a == "--verbose") verbose = true;
        else if (a == "--help" || a == "-h") { std::cout << kUsage; return 0; }
        else if (!a.empty() && a[0] == '-') { std::cerr << "unknown option " << a << "\n" << kUsage; return 2; }
        else script = a;
    }
    std::ifstream in(script);
    if (!in) {
        std::cerr << "cannot read the script " << script << "\n";
        return 2;
    }
    // The whole script is checked before the first frame runs.
    std::vector<runner::Command> commands;
    try {
        commands = runner::parseScript(in);
    } catch (const runner::ScriptError& e) {
        std::fprintf(stderr, "%s:%d: %s\n", shown(script).c_str(), e.line, shown(e.what()).c_str());
        return 2;
    }
    if (ownWorkDir) {
        catchStops();
        std::string tmpl = (fs::temp_directory_path() / "xol-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) { std::perror("mkdtemp"); return 2; }
        settings.workDir = tmpl;
    }
    int rc = 0;
    try {
        // Lines are printed as they come; the runner keeps none.
        settings.traceWindow = 0;
        host::Game game(settings);
        game.onTrace = [&](const host::TraceLine& l) {
            if (quiet || (l.detail && !verbose)) return;
            std::printf("[%6ld] %-24s %s\n", l.frame, l.scene.c_str(), l.text.c_str());
        };
        // Scene names are checked against the project before the first frame.
        for (const runner::Command& c : commands) {
            const std::string* name = c.op() == "scene" ? &c.words[1]
                                      : (c.op() == "waituntil" || c.op() == "expect") && c.words[1] == "scene"
                                          ? &c.words[2]
                                          : nullptr;
            if (name && !game.project().scenes.count(host::utf8ToCp1252(*name))) {
                std::fprintf(stderr, "%s:%d: unknown scene '%s'\n", shown(script).c_str(), c.line,
                             host::printable(*name, 80).c_str());
                rc = 2;
                break;
            }
        }
        Runner player(game, quiet);
        for (const runner::Command& c : commands) {
            if (rc != 0) break;
            try {
                player.runLine(c);
            } catch (const Stopped&) {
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
        if (rc == 0 && !game.errors.empty()) {
            for (const auto& e : game.errors) std::fprintf(stderr, "%s: %s\n", shown(script).c_str(), shown(e).c_str());
            rc = 1;
        }
        if (rc == 0 && !quiet) std::printf("%s: %ld frames played\n", script.c_str(), game.frame());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", shown(e.what()).c_str());
        rc = 2;
    }
    if (ownWorkDir) {
        std::error_code ec;
        fs::remove_all(settings.workDir, ec);
    }
    if (g_stop) {
        // Ended as the signal would have ended it.
        ::signal(g_stop, SIG_DFL);
        ::raise(g_stop);
    }
    return rc;
}
