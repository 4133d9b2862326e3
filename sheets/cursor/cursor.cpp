#include "sheets/cursor/cursor.h"

namespace xol::cursor {

void sheet(RuntimeContext&) {}
void arrowHover(RuntimeContext&) {}

}  // namespace xol::cursor
