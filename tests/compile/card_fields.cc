// (Not a .cpp: the test suite globs those.) The room builder applies each
// kind of card step in one function that lists the kind's fields and reads
// them by name: with a setting renamed in the card format (as a rename that
// missed the builder leaves it), or a setting added to a kind (which the
// builder would silently drop), the builder must not compile. The build
// checks that the compiler refuses each rename and each addition.
//
// Everything the builder includes comes first, so that the rename reaches
// the card format alone.
#include <optional>
#include <span>
#include <type_traits>
#include <variant>

#include "frame/events.h"
#include "frame/names.h"
#include "frame/verbs.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/scene-variables.h"
#include "sheets/documents/documents.h"
#include "sheets/pieces/pieces.h"
#include "sheets/variables/variables.h"

#if defined(XOL_RENAMED_LOCK)
#define lock lockRenamed
#elif defined(XOL_RENAMED_BLEND)
#define blend blendRenamed
#elif defined(XOL_RENAMED_ANIMATION_OF)
#define animationOf animationFrom
#elif defined(XOL_RENAMED_SETS_CHILD)
#define setsChild childSet
#elif defined(XOL_ADDED_TO_ZONE)
#define lock lock = {}, opacity
#elif defined(XOL_ADDED_TO_THING)
#define blend blend = {}, tint
#elif defined(XOL_ADDED_TO_ARROW)
#define setsChild label = nullptr; const char* setsChild
#elif defined(XOL_ADDED_TO_EVERY_KIND)
#define joint joint = false; bool repeat
#endif
#include "scenes/rooms-common/cards.h"
#undef lock
#undef blend
#undef animationOf
#undef setsChild
#undef joint

#include "scenes/rooms-common/builder.cpp"
