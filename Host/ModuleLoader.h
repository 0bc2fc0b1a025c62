#pragma once
#include <string>

class IModuleHost;

// A trading module loaded from its shared object and its two exports. Closing the library
// does not unmap it: its unload hook runs when the process ends.
class TModuleLibrary {
public:
    // Raises Exception naming the library and the loader's reason when it cannot be loaded
    // or lacks an export.
    explicit TModuleLibrary(const std::string& path);
    ~TModuleLibrary();
    TModuleLibrary(const TModuleLibrary&) = delete;
    TModuleLibrary& operator=(const TModuleLibrary&) = delete;

    std::string InterfaceVersion() const;
    void InitModule(IModuleHost* host) const;
    // The module's name: the library's file name without folder and extension.
    const std::string& ModuleName() const { return FName; }
    // The module folder: where the library lies, ending in '/'.
    const std::string& ModuleFolder() const { return FFolder; }

private:
    using TInterfaceVersionProc = void (*)(const char**);
    using TInitModuleProc = void (*)(IModuleHost*, int);

    void* FHandle = nullptr;
    TInterfaceVersionProc FInterfaceVersion = nullptr;
    TInitModuleProc FInitModule = nullptr;
    std::string FName;
    std::string FFolder;
};
