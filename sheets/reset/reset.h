#pragma once

#include "runtime/RuntimeContext.h"

// The reset of the progress variables, asked for by the title scene;
// exported under its C++ name.
__attribute__((visibility("default"))) void GDExternalEventsRemiseAzeroDesVariables(RuntimeContext* ctx);
