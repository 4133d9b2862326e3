// The runner's two outputs. The trace goes to the standard output through a
// buffer of its own (a line at a time to a terminal), every write checked;
// what the runner says goes to the standard error, after every line of the
// trace written before it.
#pragma once

#include <string>
#include <string_view>

namespace runner {

// Appends to the trace.
void out(std::string_view text);
// Writes the trace's buffer out: false when a write failed, now or before.
bool flushOut();
// The error of the trace's first write that failed, 0 while none has. From
// then on the trace is dropped; the first failure other than a closed
// output (EPIPE) is said on the standard error.
int outFailure();
// Called at a closed output (EPIPE), once.
void onClosedOutput(void (*closed)());
// Says the text, and a line break, on the standard error, the trace flushed
// first.
void say(std::string_view text);

}  // namespace runner
