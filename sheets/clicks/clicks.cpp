#include "sheets/clicks/clicks.h"

namespace xol::clicks {

void clickEvent(Event&) {}

}  // namespace xol::clicks
