// A function the relinked game library exports in two versions, as a
// library keeping an old interface does: xol_api@XOL_1 beside the default
// xol_api@@XOL_2 (versions.map names the nodes).
extern "C" [[gnu::visibility("default")]] int xolApiOne() { return 1; }
extern "C" [[gnu::visibility("default")]] int xolApiTwo() { return 2; }
__asm__(".symver xolApiOne, xol_api@XOL_1");
__asm__(".symver xolApiTwo, xol_api@@XOL_2");
