#pragma once
#include <string>

#include "Tests/Support/ModuleSandbox.h"

class FakeModuleHost;

// A module sandbox for the fixed-width trading objects: a dictionary whose value texts show
// their arguments plainly, the value lists of order reports, and a common Config.ini with the
// caption and the chosen log switches.
class TJQSandbox {
public:
    struct TOptions {
        bool OrderLog = true;
        bool CancelLog = true;
        bool AutoBackLog = true;
        bool MarketLog = false;
        bool QueryNoHint = false;
        int DefaultDecimalDigits = 2;
    };

    bool Make(const std::string& prefix, FakeModuleHost& host, const TOptions& options);
    bool Make(const std::string& prefix, FakeModuleHost& host) { return Make(prefix, host, TOptions{}); }
    void Remove() { FSandbox.Remove(); }

    const std::string& Root() const { return FSandbox.Root(); }
    // The per-user folder of the named logs.
    std::string LogsDir() const { return Root() + "user/Quarlen/Logs/"; }

private:
    TModuleSandbox FSandbox;
};
