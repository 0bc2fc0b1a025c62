/*
 * Loads the built Quarlen library through TModuleLibrary and checks what it reports and registers.
 * InitModule hands the library a host, and the module appears in that host's Modules list, from
 * which Query obtains its interfaces. A second InitModule registers the same module object with
 * another host, and the module then reads its values from there.
 */
#include "Host/ModuleLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Base/Exception.h"
#include "Source/Units/uModuleFrame.h"
#include "Tests/Support/FakeModuleHost.h"

namespace {

std::string ModulePath()
{
    // Read from the environment when the test runs; without the variable the path starts at the
    // current directory.
    const char* dir = std::getenv("YJ_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/Source/Quarlen.so";
}

// Gives null when the module does not offer the interface, so callers check the result before
// using it.
template <typename I>
I* Query(IInterface* module)
{
    void* object = nullptr;
    return module->QueryInterface(I::IID, &object) == S_OK ? static_cast<I*>(object) : nullptr;
}

TEST(ModuleLibrary, AnswersItsVersionBeforeAndAfterInit)
{
    TModuleLibrary module(ModulePath());
    EXPECT_EQ(module.ModuleName(), "Quarlen");
    EXPECT_EQ(module.InterfaceVersion(), "1.0.20");

    FakeModuleHost host;
    module.InitModule(&host);
    EXPECT_EQ(module.InterfaceVersion(), "1.0.20");
    ASSERT_EQ(host.Modules.size(), 1u);

    auto* info = Query<IModuleInfo>(host.Modules[0]);
    auto* identity = Query<IModuleIdentity>(host.Modules[0]);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(info->GetModuleCode(), "YJ");
    EXPECT_EQ(identity->GetModuleID(), "Quarlen.Main");
    EXPECT_EQ(info->GetCaption(), "单项议价");

    FakeModuleHost second;
    second.Values["Trade.JQSection"] = "夜盘";
    module.InitModule(&second);
    ASSERT_EQ(second.Modules.size(), 1u);
    EXPECT_EQ(second.Modules[0], host.Modules[0]);
    // The module now asks the second host.
    EXPECT_EQ(info->GetSectionText(), "单项议价交易节:夜盘");
}

TEST(ModuleLibrary, RefusesAMissingLibrary)
{
    // Loading happens in the constructor, so a missing file shows there and no half-made library
    // object is left.
    EXPECT_THROW(TModuleLibrary("/nonexistent/Quarlen.so"), Exception);
}

} // namespace
