// The module's exports. Everything else in the library is hidden (see Quarlen.map).
#include "Source/Frames/uJQFormMain.h"
#include "Source/Frames/uPopupMouseHook.h"
#include "Source/Units/uModuleEntry.h"

#define YJ_EXPORT extern "C" __attribute__((visibility("default")))

YJ_EXPORT void InterfaceVersion(const char** version)
{
    if (version != nullptr)
        *version = ModuleInterfaceVersion;
}

YJ_EXPORT void InitModule(IModuleHost* host, int /*reserved*/)
{
    ModuleInit(host);
    InstallMainFormClass();
    // The pop-up forms' mouse hook lives in the host's input, which the module now shares. It
    // stays to the end of the process: the host's screen may be gone when the library detaches.
    InstallPopupMouseHook();
}

__attribute__((constructor)) static void LibraryAttach()
{
    ModuleLoaded();
}

__attribute__((destructor)) static void LibraryDetach()
{
    ModuleUnloaded();
}
