// Instructions of the host's checks of a library's file, side by side with
// the loader's own load of it, for tools/check-cost.sh:
//
//   xol-bench --check-cost LIBRARY... [--check-only LIBRARY...]
//
// For each library, "check:NAME", the file opened and checked as the host
// does before its trial load (host::LibraryFile and check()), and
// "load:NAME", dlopen with RTLD_NOW and dlclose, where the loader maps the
// library, relocates it and binds its symbols (not for those after
// --check-only, as the sanitizer build's library, whose runtime must come
// first in the process, or one the loader refuses).
// Each is measured on its second run. Under callgrind started with
// --instr-atstart=no only those runs are counted, each dumped under its name.
// Every case prints "NAME" and whether it held ("held", "refused: WHY").
#pragma once

namespace xolbench {

int checkCost(int argc, char** argv);

}  // namespace xolbench
