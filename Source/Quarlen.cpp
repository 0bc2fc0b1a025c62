// The module's exports. Everything else in the library is hidden (see Quarlen.map).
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
}

__attribute__((constructor)) static void LibraryAttach()
{
    ModuleLoaded();
}

__attribute__((destructor)) static void LibraryDetach()
{
    ModuleUnloaded();
}
