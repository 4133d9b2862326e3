// The version of the runtime interface: the declarations of runtime/ and the
// class layouts they fix (docs/abi.md keeps its change log).
//
// A game library built with these headers refers to the marker of this
// version, so that a runtime which lacks it (one built for another version)
// cannot load the library: the loader stops with an undefined symbol. A
// runtime defines the marker of the version it was built for:
//
//     extern "C" const unsigned int XOL_RUNTIME_INTERFACE_MARKER = XOL_RUNTIME_INTERFACE;
#pragma once

#define XOL_RUNTIME_INTERFACE 2
// XolRuntimeInterface followed by the version (XolRuntimeInterface2).
#define XOL_RUNTIME_INTERFACE_JOIN_(name, version) name##version
#define XOL_RUNTIME_INTERFACE_NAME_(version) XOL_RUNTIME_INTERFACE_JOIN_(XolRuntimeInterface, version)
#define XOL_RUNTIME_INTERFACE_MARKER XOL_RUNTIME_INTERFACE_NAME_(XOL_RUNTIME_INTERFACE)

extern "C" const unsigned int XOL_RUNTIME_INTERFACE_MARKER;
