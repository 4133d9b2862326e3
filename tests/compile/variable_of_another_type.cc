// (Not a .cpp: the test suite globs those.) Must not compile: a Direction's variable on an instance of a ZoneAction
// pick. The build checks that the compiler refuses it (and that the same
// file with the zone's own variable compiles).
#include "frame/events.h"
#include "sheets/catalogue/objects.h"

namespace xol {

double readAction(Event& e) {
    auto zones = e.pick<obj::ZoneAction>();
#ifdef XOL_RIGHT_TYPE
    return var(zones.first(), obj::ZoneAction::Action).GetValue();
#else
    return var(zones.first(), obj::Direction::Action).GetValue();
#endif
}

}  // namespace xol
