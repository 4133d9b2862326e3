/*
 * Sets the debug level and the flag for Code.dll in a scene's first frame, then on each call makes
 * visible action zones transparent while that level is 0.
 */
#include "sheets/prologue/prologue.h"

#include "frame/events.h"
#include "sheets/variables/variables.h"
#include "sheets/catalogue/objects.h"

namespace xol::prologue {

void sheet(RuntimeContext& ctx) {
    {
        Event e(ctx);
        if (SceneJustBegins(e.scene())) {
            e.game(gv::niveauDebug) = 0;
            // Starts as absent; the sub-event below turns it to 0 when the file exists.
            e.game(gv::sansCodeDll) = 1;
            Event sub(e);
            if (FileExists(sub.scene(), "Code.dll")) sub.game(gv::sansCodeDll) = 0;
        }
    }
    {
        // Action zones are clickable areas that never show.
        Event e(ctx);
        if (e.game(gv::niveauDebug).GetValue() == 0) {
            auto zones = e.pick<xol::obj::ZoneAction>();
            if (zones.keep([](RuntimeObject& o) { return opacity(o) > 0; }))
                zones.each([](RuntimeObject& o) { setOpacity(o, 0); });
        }
    }
}

}  // namespace xol::prologue
