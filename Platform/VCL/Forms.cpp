#include "Platform/VCL/Forms.h"

#include "Platform/Win/WindowSystem.h"

TApplication::TApplication() : FWindowSystem(&::WindowSystem()) {}

namespace {
TApplication OwnApplication;
TScreen OwnScreen;
} // namespace

TApplication* Application = &OwnApplication;
TScreen* Screen = &OwnScreen;
