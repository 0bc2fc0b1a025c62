#pragma once
#include <string>

class FakeModuleHost;

// A fresh folder for tests of the module's start-up: module/Quarlen.so in it is the module
// file, and a host's roots point at common/, user/ and userdata/ below it.
class TModuleSandbox {
public:
    // Makes "<temp>/<prefix>-XXXXXX/" and installs the module file; false when the folder
    // cannot be made.
    bool Make(const std::string& prefix);
    void PointHost(FakeModuleHost& host) const;
    // Frees both parameter objects and the host references, forgets the module file and
    // removes the folder.
    void Remove();

    // With a trailing '/'.
    const std::string& Root() const { return FRoot; }
    std::string ModuleDir() const { return FRoot + "module/"; }

private:
    std::string FRoot;
};
