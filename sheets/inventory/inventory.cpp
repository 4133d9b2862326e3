#include "sheets/inventory/inventory.h"

namespace xol::inventory {

void bar(RuntimeContext&) {}
void floorMap(RuntimeContext&) {}

}  // namespace xol::inventory
