#include "sheets/basement/basement.h"

namespace xol::basement {

void clicks(Event&) {}

}  // namespace xol::basement
