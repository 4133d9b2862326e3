// The stop signals and how the runner ends by one.
#include "runner/signals.h"

#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "runner/output.h"

namespace runner {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_again = 0;

namespace {

// SIGINT, SIGTERM or SIGHUP: the runner stops before the next frame,
// finishes the saves, removes its own working folder (if it made one) and
// ends by the signal; a second one ends the wait for the saves kept back.
// A stop signal ignored when the runner starts (nohup, a background job)
// stays ignored. SIGQUIT keeps its default: the hard stop. A closed output
// (the trace's reader went away: EPIPE) is a stop too, said by SIGPIPE,
// which ends the runner once it has finished, without a word.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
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
void outputClosed() {
    if (g_stop == 0) stopCame(SIGPIPE);
}

}  // namespace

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

}  // namespace runner
