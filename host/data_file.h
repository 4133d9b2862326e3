// The data files' reader: a file's bytes within their bounds, parsed as JSON
// with the place of a fault named, and the error that names it.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

namespace host {

// Malformed project data: the message names the file, the place and the fault,
// whole, with its control bytes (a NUL included) shown as \xNN.
struct DataError : std::runtime_error {
    explicit DataError(const std::string& message);
};

// The bytes of a place or a fault a message shows (a key may be huge).
constexpr std::size_t kShownBytes = 200;

// A data file's bytes: a regular file (never opened in a way that could
// block) of at most kDataFileMaxBytes, without a NUL byte; DataError otherwise.
constexpr std::size_t kDataFileMaxBytes = 32u << 20;
std::string readDataFile(const std::string& file);
// A data file as JSON (comments allowed), within the data's bounds: nesting,
// numbers within a double's range, no key given twice.
nlohmann::json parseDataFile(const std::string& file);

}  // namespace host
