/*
 * Loads a shared object, resolves its two entry points and derives the module's name and folder
 * from the path. A constructed object has both entry points set, so the two calling methods use
 * them without a test.
 */
#include "Host/ModuleLoader.h"

#include <dlfcn.h>

#include "Platform/Base/Exception.h"

TModuleLibrary::TModuleLibrary(const std::string& path)
{
    // The module's code stays mapped until the process ends: the host's window system keeps the
    // module's window procedures, and the module's process-long objects stay reachable.
    FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (FHandle == nullptr)
        throw Exception("cannot load module " + path + ": " + dlerror());
    FInterfaceVersion = reinterpret_cast<TInterfaceVersionProc>(dlsym(FHandle, "InterfaceVersion"));
    FInitModule = reinterpret_cast<TInitModuleProc>(dlsym(FHandle, "InitModule"));
    if (FInterfaceVersion == nullptr || FInitModule == nullptr) {
        // The destructor does not run for a constructor that throws, so the handle is given back
        // here.
        dlclose(FHandle);
        throw Exception("module " + path + " lacks InterfaceVersion or InitModule");
    }
    // "/opt/app/Trade.so" gives the folder "/opt/app/" and the name "Trade"; only the last
    // extension goes, so "a.b.so" gives "a.b".
    auto slash = path.find_last_of('/');
    FFolder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    FName = slash == std::string::npos ? path : path.substr(slash + 1);
    if (auto dot = FName.find_last_of('.'); dot != std::string::npos)
        FName.erase(dot);
}

TModuleLibrary::~TModuleLibrary()
{
    dlclose(FHandle);
}

std::string TModuleLibrary::InterfaceVersion() const
{
    // Starts as null so that a module which sets nothing yields an empty string.
    const char* version = nullptr;
    FInterfaceVersion(&version);
    return version != nullptr ? version : "";
}

void TModuleLibrary::InitModule(IModuleHost* host) const
{
    FInitModule(host, 0);
}
