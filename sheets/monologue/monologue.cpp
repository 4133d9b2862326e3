#include "sheets/monologue/monologue.h"

namespace xol::monologue {

void sheet(RuntimeContext&) {}

}  // namespace xol::monologue
