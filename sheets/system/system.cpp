#include "sheets/system/system.h"

namespace xol::system {

void fixedCodes(Event&) {}

}  // namespace xol::system
