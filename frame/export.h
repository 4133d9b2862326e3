// How the game library exports its entry functions to the runtime.
#pragma once

#define XOL_EXPORT extern "C" __attribute__((visibility("default")))
