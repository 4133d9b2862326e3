// The runner: plays a script of frames through the host and prints what a
// player would see and hear, one line per effect.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/game.h"
#include "host/library_file.h"
#include "host/text.h"
#include "runner/files.h"
#include "runner/folders.h"
#include "runner/names.h"
#include "runner/options.h"
#include "runner/output.h"
#include "runner/play.h"
#include "runner/script.h"
#include "runner/signals.h"
#include "runner/usage.h"
#include "runtime/Interface.h"
#include "xol_revision.h"

namespace fs = std::filesystem;

using namespace runner;

namespace {

// A bad option or argument: said, with where to read the usage.
[[noreturn]] void badOption(const std::string& message) {
    runner::say(message + "\ntry 'xol-runner --help'");
    std::exit(2);
}

// Where the stop signal stopped the run: the script line (0: after the last
// one played) and the frame.
std::string stoppedAt(const std::string& script, int line, long frame) {
    return shown(script) + (line ? ":" + std::to_string(line) : "") + ": frame " + std::to_string(frame) +
           ": stopped by " + signalName(g_stop) + (line ? "" : " at the end of the run");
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
    const Defaults found = defaults(argv[0]);
    ReadOptions read = readOptions(argc, argv, found);
    if (!read.error.empty()) badOption(read.error);
    if (read.options.help) {
        runner::out(usage(found));
        return flushedStatus(0);
    }
    host::Settings& settings = read.options.settings;
    const std::string& script = read.options.script;
    const bool quiet = read.options.quiet, verbose = read.options.verbose, ownWorkDir = read.options.ownWorkDir;
    if (const std::string refusal = withoutDefaults(found, !settings.dataDir.empty(), !settings.library.empty(),
                                                    !read.options.scriptGiven && !read.options.version);
        !refusal.empty()) {
        runner::say(refusal);
        return 2;
    }
    // From here on a stop signal ends the runner once it has cleaned up.
    settings.stopDescriptor = catchStops();
    if (read.options.version) {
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
    const runner::Commands& commands = checked.commands;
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
        const NamesChecked names = checkNames(game.project(), checked, [] { return g_stop != 0; });
        badLinesSaid = true;
        if (names.stoppedAt > 0) {
            if (!quietStop(rc))
                runner::say(shown(script) + ":" + std::to_string(names.stoppedAt) + ": stopped by " +
                            signalName(g_stop) + " while the script's names were checked, before the first frame");
            stopSaid = true;
            rc = 1;
        } else if (names.badLines > 0) {
            sayBadLines(script, names.faults, names.badLines);
            rc = 2;
        }
        // A folder given that the game cannot write in is said before the play.
        if (rc == 0 && !ownWorkDir)
            if (const std::string warning = unwritableFolder(settings.workDir); !warning.empty()) runner::say(warning);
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
        Player player(game, quiet);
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
