// The stand-in host terminal: loads a trading module and drives it headless.
#include <cstdio>
#include <iostream>
#include <string>

#include "Host/HostSettings.h"
#include "Host/ModuleLoader.h"
#include "Host/TerminalHost.h"
#include "Platform/Base/Exception.h"
#include "Source/Units/uModuleFrame.h"

namespace {

void PrintLine(const std::string& line)
{
    std::cout << line << '\n' << std::flush;
}

int Run(const std::string& settingsPath)
{
    THostSettings settings = THostSettings::Load(settingsPath);
    TTerminalHost host(settings, PrintLine);
    std::string modulePath = settings.Folder("Module", "Folder") + settings.Get("Module", "File", "Quarlen.so");

    TModuleLibrary module(modulePath);
    PrintLine("Interface version: " + module.InterfaceVersion());
    module.InitModule(&host);
    IModuleInfo* info = host.ModuleInfo();
    IModuleIdentity* identity = host.ModuleIdentity();
    if (info == nullptr || identity == nullptr) {
        PrintLine("The module registered no module object.");
        return 1;
    }
    PrintLine("Module code: " + info->GetModuleCode());
    PrintLine("Module id: " + identity->GetModuleID());
    PrintLine("Caption: " + info->GetCaption());
    PrintLine("Section: " + info->GetSectionText());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string settingsPath = "Host.ini";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--settings" && i + 1 < argc) {
            settingsPath = argv[++i];
        } else {
            std::cerr << "usage: yjhost [--settings FILE]\n";
            return 2;
        }
    }
    try {
        return Run(settingsPath);
    } catch (const Exception& e) {
        std::cerr << "yjhost: " << e.Message() << '\n';
        return 1;
    }
}
