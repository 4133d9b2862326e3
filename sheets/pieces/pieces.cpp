#include "sheets/pieces/pieces.h"

namespace xol::pieces {

void clicksFirst(Event&) {}
void clicksLast(Event&) {}

}  // namespace xol::pieces
