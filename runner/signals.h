// The stop signals: SIGINT, SIGTERM and SIGHUP stop the run before the next
// frame; a closed output is a stop too (SIGPIPE); SIGQUIT is the hard stop.
#pragma once

#include <csignal>

namespace runner {

extern volatile std::sig_atomic_t g_stop;   // the first stop signal
extern volatile std::sig_atomic_t g_again;  // another came after it

// Thrown where a stop ends the play, before the next frame.
struct Stopped {};

// From here on a stop signal is caught (one ignored at the start stays
// ignored). Returns a descriptor the first stop makes readable, for the
// host's load of the game library (-1 when it cannot be opened).
int catchStops();
// Ends the runner by the stop signal, as it would have ended it.
[[noreturn]] void endBy(int signal);
// "SIGINT" and the like.
const char* signalName(int signal);

}  // namespace runner
