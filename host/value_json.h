// The JSON text of value files: the reader and the writer of the value tree
// (ValueNode, host/value_tree.h).
#pragma once

#include <string>
#include <string_view>

#include "host/value_tree.h"

namespace host {

// Parses a document; false (and `out` empty) when the text is not a JSON
// object within the value file's limits (kValueFileMaxBytes,
// kValueFileMaxDepth; `tooDeep`, when given, tells whether it was nested
// past them).
bool parseValueDocument(std::string_view text, ValueNode& out, bool* tooDeep = nullptr);
// The document as indented JSON (two spaces, keys sorted), or `compact`
// (no space at all), ending with a newline.
void writeValueDocument(const ValueNode& doc, std::string& out, bool compact = false);

}  // namespace host
