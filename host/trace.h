// The trace a game records: the window of its lines and the scene they name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/trace_window.h"

namespace host {

// What a game records its trace with: the window of the latest lines, the
// running scene's name as the lines show it, and a buffer to put a line
// together in.
class Trace {
public:
    const TraceWindow& window() const { return window_; }
    void clear() { window_.clear(); }
    // The buffer, emptied, its capacity kept.
    std::string& lineBuffer() {
        lineText_.clear();
        return lineText_;
    }
    // The scene that begins (its Windows-1252 name): every line from now on
    // names it, until the next one begins.
    void beginScene(const std::string& scene);
    // The line of a frame in the scene begun last, kept in a window of at
    // most `window` lines (0: none, the line is only returned) and about
    // `bytes` bytes.
    const TraceLine& record(long frame, std::string_view text, bool detail, std::size_t window,
                            std::size_t bytes);

private:
    TraceWindow window_;
    TraceLine unkept_;        // a line that only goes to onTrace (no window)
    std::string sceneUtf8_;   // the running scene's name in the trace
    std::string lineText_;    // reused to put a trace line together
};

}  // namespace host
