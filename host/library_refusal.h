// The refusal of a game library: the error that names the library and the fault.
#pragma once

#include <stdexcept>
#include <string>

namespace host {

// "cannot load the game library FILE: WHY".
std::runtime_error refusal(const std::string& library, const std::string& why);

}  // namespace host
