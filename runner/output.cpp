/*
 * Gathers the trace in one buffer and writes it out in bulk, and sends messages to the standard
 * error in order with it. Text added by out is written at 64 KiB or, on a terminal, at a line
 * break; say flushes first. The first failed write is kept in g_failure, and from then on the
 * trace is dropped. Whatever is still buffered at the end needs a last flushOut.
 */
#include "runner/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files.h"

namespace runner {

namespace {

constexpr std::size_t kBuffer = 64 * 1024;

std::string g_buffer;
int g_failure = 0;
int g_terminal = -1;  // whether the standard output is one, once asked
void (*g_closed)() = nullptr;

}  // namespace

bool flushOut() {
    if (g_failure) return false;
    if (g_buffer.empty()) return true;
    const int failure = host::writeAll(1, g_buffer.data(), g_buffer.size());
    // Emptied even after a failure, so the flush inside say, called below, finds nothing to write
    // and does not come back here.
    g_buffer.clear();
    if (!failure) return true;
    g_failure = failure;
    if (failure == EPIPE) {
        if (g_closed) g_closed();
    } else {
        say(std::string("cannot write the trace to the standard output: ") + std::strerror(failure));
    }
    return false;
}

void out(std::string_view text) {
    if (g_failure) return;
    if (g_terminal < 0) g_terminal = ::isatty(1) ? 1 : 0;
    g_buffer += text;
    if (g_buffer.size() >= kBuffer || (g_terminal && text.find('\n') != std::string_view::npos)) flushOut();
}

int outFailure() { return g_failure; }

void onClosedOutput(void (*closed)()) { g_closed = closed; }

void say(std::string_view text) {
    flushOut();
    std::string line(text);
    line += '\n';
    // (Nothing is left to tell of a standard error that cannot be written.)
    host::writeAll(2, line.data(), line.size());
}

}  // namespace runner
