// A library as a game library would be, but built for another runtime
// interface (XOL_PROBE_MARKER, a marker the host does not provide) or for
// none: the host must refuse to load it.
#ifdef XOL_PROBE_MARKER
extern "C" const unsigned int XOL_PROBE_MARKER;
namespace {
[[gnu::used]] const unsigned int* const kMarker = &XOL_PROBE_MARKER;
}  // namespace
#endif

extern "C" __attribute__((visibility("default"))) int GDSceneEventsLangage(void*) { return 0; }
