#include "Source/Units/uModuleEntry.h"

#include "Platform/VCL/Forms.h"
#include "Platform/Sys/Sound.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uModuleFrame.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSysLogManager.h"
#include "Source/Units/uWordReplace.h"

namespace {
TApplication* OwnApplication = nullptr;
TScreen* OwnScreen = nullptr;
} // namespace

void ModuleLoaded()
{
    // OLE and COM need no initialisation here.
    OwnApplication = Application;
    OwnScreen = Screen;
    LoadWordData();
}

void ModuleUnloaded()
{
    GetModuleFrame()->ReleaseHandle();
    SetWindowSystem(nullptr);
    if (OwnApplication != nullptr)
        Application = OwnApplication;
    if (OwnScreen != nullptr)
        Screen = OwnScreen;
    FreeWordData();
    // No line queued before unload is lost, and no writer thread outlives the library's code.
    ShutdownSysLogManager();
    ShutdownSoundDevice();
    ReleaseHostReferences();
}

void ModuleInit(IModuleHost* host)
{
    ModuleHost = host;
    if (host == nullptr)
        return;
    if (TApplication* application = host->GetApplication()) {
        Application = application;
        // The module's windows live in the host's message loop.
        SetWindowSystem(application->WindowSystem());
    }
    if (TScreen* screen = host->GetScreen())
        Screen = screen;
    HostActions = host->GetActionHost();
    host->RegisterModule(static_cast<TInterfaceModule*>(GetModuleFrame()));
}
