#include "sheets/routing/routing.h"

namespace xol::routing {

void sheet(RuntimeContext&) {}

}  // namespace xol::routing
