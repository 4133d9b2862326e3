#include "sheets/ambience/ambience.h"

namespace xol::ambience {

void titles(RuntimeContext&) {}
void audio(RuntimeContext&) {}
void fog(RuntimeContext&) {}

}  // namespace xol::ambience
