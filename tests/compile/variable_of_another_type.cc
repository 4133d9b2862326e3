// (Not a .cpp: the test suite globs those.) Reads on an instance of a
// ZoneAction pick: the zone's own variable compiles; a Direction's variable,
// a bare position and a bare name must not. The build checks that the
// compiler refuses each of those.
#include "frame/events.h"
#include "sheets/catalogue/objects.h"

namespace xol {

double readAction(Event& e) {
    auto zones = e.pick<obj::ZoneAction>();
#if defined(XOL_ANOTHER_TYPE)
    return var(zones.first(), obj::Direction::Action).GetValue();
#elif defined(XOL_BARE_POSITION)
    return var(zones.first(), 2u).GetValue();
#elif defined(XOL_BARE_NAME)
    return var(zones.first(), "Action").GetValue();
#else
    return var(zones.first(), obj::ZoneAction::Action).GetValue();
#endif
}

}  // namespace xol
