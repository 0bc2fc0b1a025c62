#pragma once
#include "Source/Units/uModuleHost.h"

// The library's entry points, callable from the exports and from tests.
constexpr const char* ModuleInterfaceVersion = "1.0.20";

// Keeps the host, adopts its application and screen, takes its action list and registers the
// module object. A second call replaces the host and registers the same object again.
void ModuleInit(IModuleHost* host);

// Library load and unload: remember and restore the module's own application and screen.
void ModuleLoaded();
void ModuleUnloaded();
