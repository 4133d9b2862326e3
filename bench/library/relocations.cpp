// A library of 120,000 relative relocations and 1,000 of imported symbols,
// the size of a real engine's C++ game library, for the cost of the host's
// checks against the loader's (bench/check_cost.h).
#include <cstdio>

// __COUNTER__ grows by one at each expansion, so successive entries point to successive cells and
// wrap after 1,024. The trailing comma lets expansions follow one another in an initialiser.
#define XOL_CELL &cells[__COUNTER__ % 1024],
// The preprocessor expands each XOL_CELL separately, so the ten get ten different counter values.
#define XOL_CELLS_10 XOL_CELL XOL_CELL XOL_CELL XOL_CELL XOL_CELL XOL_CELL XOL_CELL XOL_CELL XOL_CELL XOL_CELL
#define XOL_CELLS_100                                                                                           \
    XOL_CELLS_10 XOL_CELLS_10 XOL_CELLS_10 XOL_CELLS_10 XOL_CELLS_10 XOL_CELLS_10 XOL_CELLS_10 XOL_CELLS_10 \
        XOL_CELLS_10 XOL_CELLS_10
#define XOL_CELLS_1000                                                                                    \
    XOL_CELLS_100 XOL_CELLS_100 XOL_CELLS_100 XOL_CELLS_100 XOL_CELLS_100 XOL_CELLS_100 XOL_CELLS_100 \
        XOL_CELLS_100 XOL_CELLS_100 XOL_CELLS_100
#define XOL_CELLS_10000                                                                                          \
    XOL_CELLS_1000 XOL_CELLS_1000 XOL_CELLS_1000 XOL_CELLS_1000 XOL_CELLS_1000 XOL_CELLS_1000 XOL_CELLS_1000 \
        XOL_CELLS_1000 XOL_CELLS_1000 XOL_CELLS_1000
// Ten addresses of the C library's own stream variables, which the loader has to find by symbol
// name.
#define XOL_IMPORT &stdout, &stderr, &stdin, &stdout, &stderr, &stdin, &stdout, &stderr, &stdin, &stdout,
#define XOL_IMPORTS_100                                                                                   \
    XOL_IMPORT XOL_IMPORT XOL_IMPORT XOL_IMPORT XOL_IMPORT XOL_IMPORT XOL_IMPORT XOL_IMPORT XOL_IMPORT \
        XOL_IMPORT

namespace {
// Local to this library, so an entry's address is the load base plus a fixed offset and needs no
// symbol lookup.
int cells[1024];
}  // namespace

// Twelve blocks of 10,000 pointers. extern "C" gives the const array external linkage, which it
// would otherwise lack.
extern "C" int* const kCells[] = {
    XOL_CELLS_10000 XOL_CELLS_10000 XOL_CELLS_10000 XOL_CELLS_10000 XOL_CELLS_10000 XOL_CELLS_10000
        XOL_CELLS_10000 XOL_CELLS_10000 XOL_CELLS_10000 XOL_CELLS_10000 XOL_CELLS_10000 XOL_CELLS_10000};
extern "C" FILE* const* const kImports[] = {
    XOL_IMPORTS_100 XOL_IMPORTS_100 XOL_IMPORTS_100 XOL_IMPORTS_100 XOL_IMPORTS_100 XOL_IMPORTS_100
        XOL_IMPORTS_100 XOL_IMPORTS_100 XOL_IMPORTS_100 XOL_IMPORTS_100};
