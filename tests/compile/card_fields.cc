// (Not a .cpp: the test suite globs those.) The room builder reads the
// settings of each kind of card step by naming the kinds that have them:
// with a setting renamed in the card format (as a rename that missed the
// builder leaves it), the builder must not compile. The build checks that
// the compiler refuses each rename.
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
#endif
#include "scenes/rooms-common/cards.h"
#undef lock
#undef blend
#undef animationOf
#undef setsChild

#include "scenes/rooms-common/builder.cpp"
