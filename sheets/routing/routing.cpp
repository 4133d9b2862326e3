#include "sheets/routing/routing.h"

namespace xol::routing {

void sheet(RuntimeContext&) {}
void titleSheet(RuntimeContext&) {}
void languageSheet(RuntimeContext&) {}

}  // namespace xol::routing
