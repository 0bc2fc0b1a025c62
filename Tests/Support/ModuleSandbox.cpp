/*
 * Creates a uniquely named temporary root and registers a module path inside it; Remove undoes
 * that global state before deleting the folder.
 */
#include "Tests/Support/ModuleSandbox.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "Source/Units/uParams.h"
#include "Source/Units/uPaths.h"
#include "Source/Units/uShare.h"
#include "Tests/Support/FakeModuleHost.h"

namespace fs = std::filesystem;

bool TModuleSandbox::Make(const std::string& prefix)
{
    // mkdtemp replaces the six X characters in place, so pattern then holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    FRoot = pattern + "/";
    fs::create_directories(ModuleDir());
    SetPathsModuleFile(ModuleDir() + "Quarlen.so");
    return true;
}

void TModuleSandbox::PointHost(FakeModuleHost& host) const
{
    host.CommonRoot = FRoot + "common/";
    host.UserRoot = FRoot + "user/";
    host.UserDataDir = FRoot + "userdata/";
}

void TModuleSandbox::Remove()
{
    FreeSelfParams();
    FreeParams();
    ReleaseHostReferences();
    SetPathsModuleFile("");
    // Empty when Make never succeeded, so there is no folder to delete.
    if (FRoot.empty())
        return;
    // With an error code, a failed deletion is ignored rather than thrown.
    std::error_code ec;
    fs::remove_all(FRoot, ec);
}
