// The trace a game records: each line put in the window with its scene's name.
#include "host/trace.h"

#include "host/text.h"

namespace host {

void Trace::beginScene(const std::string& scene) { sceneUtf8_ = cp1252ToUtf8(scene); }

const TraceLine& Trace::record(long frame, std::string_view text, bool detail, std::size_t window,
                               std::size_t bytes) {
    // The line's storage is the window's (reused once it is full), or a
    // line of its own when the window keeps none.
    TraceLine& line = window ? window_.next(window, bytes) : unkept_;
    line.frame = frame;
    line.scene.assign(sceneUtf8_);
    line.text.assign(text);
    line.detail = detail;
    if (window) window_.filled(bytes);
    return line;
}

}  // namespace host
