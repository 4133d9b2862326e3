// The runner's usage.
#include "runner/usage.h"

#include <cstdio>

#include "runner/options.h"
#include "runner/play.h"
#include "runner/script.h"
#include "sheets/clicks/debounce.h"

namespace runner {

// The usage, with the defaults in force.
std::string usage(const Defaults& d) {
    // The buffer has room for the longest text the format below can give. %g writes at most six
    // significant digits, so a sign, the point and an exponent bring a double to 13 characters
    // (-1.23457e-308), and the blank, the "s" and the closing NUL make 16. snprintf is told the
    // size and cuts what does not fit, so a much longer unit would lose its end in the usage.
    char debounce[32];
    // %g drops trailing zeros: a value of 0.25 gives "0.25 s", where std::to_string would give
    // "0.250000". Reading the constant keeps the sentence about clicks in step with the delay when
    // it is changed. The unit is already in the text, so the sentence that takes it in adds none.
    std::snprintf(debounce, sizeof debounce, "%g s", xol::clicks::kDebounceSeconds);
    // Adjacent literals join before any + is applied, so each + needs a std::string on one side;
    // the parentheses keep the conditionals apart from the +. When d.unknown is not empty, the
    // default script reads "none" and a line names what has no default; otherwise d.script is
    // shown and that line vanishes. The limits on waits, coordinates and reach come from constants
    // and follow them. The cast to long drops the six decimals std::to_string would print (1000.0
    // would read 1000.000000). "The first 20", "1 MiB" and "5 s" are plain text, to be changed by
    // hand.
    return "usage: xol-runner [options] [script]\n"
           "Plays one script (default: " + (d.unknown.empty() ? d.script : "none") + ")\n"
           "and prints the trace.\n" +
           (d.unknown.empty() ? "" : "This runner has no defaults: " + d.unknown + ".\n") +
           optionLines(d) +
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
           "  load of the game library) and the errors that stand (the saves given up\n"
           "  among them), even with --quiet, and ends by the signal; a script refused\n"
           "  stays refused (exit 2). One ignored when the runner starts (nohup) stays\n"
           "  ignored. A closed output (the trace's reader went away, as in | head) stops\n"
           "  the run the same way, without a word, and the runner ends by SIGPIPE.\n"
           "  SIGQUIT is the hard stop: the runner ends at once, a save kept back or under\n"
           "  way is lost (the file keeps the last save that landed).\n";
}

}  // namespace runner
