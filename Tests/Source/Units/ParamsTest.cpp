/*
 * Checks the two parameter singletons: GetParams gives the plain object, and GetSelfParams the
 * preferences object, which also builds the module's folder trees. Each test starts with a fresh
 * sandbox and no registered host; most then register one with a ScopedModuleHost before the first
 * getter, since the preferences object cannot be made without it. The singletons outlive the body
 * of the test, so nothing local may stay attached to them.
 */
#include "Source/Units/uParams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Source/Units/uShare.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/ModuleSandbox.h"

namespace {

namespace fs = std::filesystem;

// A module file and two host roots in a fresh folder; both singletons are freed after each test.
class ParamsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FSandbox.Make("yj-params"));
        FRoot = FSandbox.Root();
        FModuleDir = FSandbox.ModuleDir();
        FSandbox.PointHost(FHost);
        // A host root may come without its trailing '/'.
        FHost.UserRoot = FRoot + "user";
        // The preferences object loads its dictionary from the common module folder.
        ForceDirectories(FRoot + "common/Quarlen/");
        WriteWholeFile(FRoot + "common/Quarlen/Quarlen.dat", "<Root/>");
    }
    void TearDown() override { FSandbox.Remove(); }

    TModuleSandbox FSandbox;
    std::string FRoot;
    std::string FModuleDir;
    FakeModuleHost FHost;
};

// The refusal must come before any work is done: no object is left behind and no folder is made.
// The same getter then succeeds once a host is registered, so a failed first call does no lasting
// harm.
TEST_F(ParamsTest, ThePreferencesObjectRefusesToComeBeforeTheHost)
{
    EXPECT_THROW(GetSelfParams(), EInvalidOperation);
    EXPECT_FALSE(SelfParamsExist());
    EXPECT_FALSE(fs::exists(FHost.CommonRoot + "Quarlen/Bak"));

    ScopedModuleHost scope(FHost);
    TSelfParams* params = GetSelfParams();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->ClassName(), "TSelfParams");
}

// The user root was set without its closing '/', yet the tree must lie in "user/Quarlen/" and not
// in a folder with the two names run together. Both trees get the same seven subfolders.
TEST_F(ParamsTest, ThePreferencesObjectBuildsTheModuleFoldersUnderTheHostRoots)
{
    ScopedModuleHost scope(FHost);
    TSelfParams* params = GetSelfParams();
    EXPECT_EQ(GetSelfParams(), params);

    const TPathFiles* paths = params->Paths();
    EXPECT_EQ(paths->ModuleName(), "Quarlen");
    EXPECT_EQ(paths->CommonRoot(), FRoot + "common/");
    ASSERT_NE(paths->CommonTree(), nullptr);
    ASSERT_NE(paths->UserTree(), nullptr);
    EXPECT_EQ(paths->CommonTree()->Root(), FRoot + "common/Quarlen/");
    EXPECT_EQ(paths->UserTree()->Root(), FRoot + "user/Quarlen/");
    for (const char* sub : {"Bak", "Resource", "Report", "Lang", "Data", "Logs", "Temp"}) {
        EXPECT_TRUE(DirectoryExists(FRoot + "common/Quarlen/" + sub)) << sub;
        EXPECT_TRUE(DirectoryExists(FRoot + "user/Quarlen/" + sub)) << sub;
    }
    // No tree was ever made under the module file's own name first.
    EXPECT_FALSE(fs::exists(FRoot + "common/module"));

    ASSERT_NE(params->Resource(), nullptr);
    EXPECT_EQ(params->Resource()->Params(), params);
    EXPECT_NE(params->ProcMessage(), nullptr);
    EXPECT_NE(params->SystemInfo(), nullptr);
}

// An empty root and one of blanks both count as not given, and the folder of the module file takes
// their place, so both trees end up with the same root. The dictionary must be there as well,
// because it is loaded from the common folder.
TEST_F(ParamsTest, BlankHostRootsKeepTheModuleFolder)
{
    FHost.CommonRoot = "";
    FHost.UserRoot = "   ";
    ForceDirectories(FModuleDir + "Quarlen/");
    WriteWholeFile(FModuleDir + "Quarlen/Quarlen.dat", "<Root/>");
    ScopedModuleHost scope(FHost);
    const TPathFiles* paths = GetSelfParams()->Paths();
    ASSERT_NE(paths->CommonTree(), nullptr);
    ASSERT_NE(paths->UserTree(), nullptr);
    EXPECT_EQ(paths->CommonTree()->Root(), FModuleDir + "Quarlen/");
    EXPECT_EQ(paths->UserTree()->Root(), FModuleDir + "Quarlen/");
    EXPECT_TRUE(DirectoryExists(FModuleDir + "Quarlen/Data/"));
    EXPECT_EQ(paths->FindDatFile(""), FModuleDir + "Quarlen/Quarlen.dat");
}

// The plain object ignores the host's roots: its common root is the module folder even though the
// host offers another. It builds no trees and loads no resource.
TEST_F(ParamsTest, ThePlainObjectKeepsItsFolderDefaultsAndHasNoConfiguration)
{
    ScopedModuleHost scope(FHost);
    TParams* params = GetParams();
    EXPECT_EQ(GetParams(), params);
    EXPECT_EQ(params->ClassName(), "TParams");
    EXPECT_EQ(params->Paths()->CommonTree(), nullptr);
    EXPECT_EQ(params->Paths()->UserTree(), nullptr);
    EXPECT_EQ(params->Paths()->CommonRoot(), FModuleDir);
    EXPECT_EQ(params->Resource(), nullptr);
    // These two checks must stay above the call of GetSelfParams at the end, which creates the
    // folders under the host root.
    EXPECT_FALSE(fs::exists(FHost.CommonRoot + "Quarlen/Bak"));
    EXPECT_FALSE(fs::exists(FModuleDir + "Quarlen"));
    // The two singletons are different objects.
    EXPECT_NE(static_cast<TParams*>(GetSelfParams()), params);
}

// The empty trader IDs show that the getters made new objects and did not hand out the old ones.
TEST_F(ParamsTest, AGetterAfterFreeingMakesAFreshObject)
{
    ScopedModuleHost scope(FHost);
    GetParams()->User()->SetTraderID("T001");
    GetSelfParams()->User()->SetTraderID("T002");
    FreeSelfParams();
    FreeParams();
    EXPECT_FALSE(ParamsExist());
    EXPECT_FALSE(SelfParamsExist());
    EXPECT_EQ(GetParams()->User()->TraderID(), "");
    EXPECT_EQ(GetSelfParams()->User()->TraderID(), "");
    // Freeing what does not exist is harmless.
    FreeSelfParams();
    FreeSelfParams();
}

// The preferences object shares the plain object's record once the start-up filled it.
TEST_F(ParamsTest, TheSharedUserRecordSurvivesFreeingInEitherOrder)
{
    ScopedModuleHost scope(FHost);
    // Each round needs both singletons to be absent at its start, which the checks at the end of
    // the round confirm.
    for (bool preferencesFirst : {true, false}) {
        TParams* plain = GetParams();
        TSelfParams* prefs = GetSelfParams();
        plain->User()->SetTraderID("T100");
        prefs->ShareUser(plain->User());
        EXPECT_TRUE(prefs->SharesUser());
        EXPECT_EQ(prefs->User(), plain->User());
        EXPECT_EQ(prefs->User()->TraderID(), "T100");

        if (preferencesFirst) {
            FreeSelfParams();
            // The owner's record is untouched.
            EXPECT_EQ(GetParams()->User()->TraderID(), "T100");
            FreeParams();
        } else {
            FreeParams();
            // The preferences object went back to its own record instead of a freed one.
            EXPECT_FALSE(prefs->SharesUser());
            // "T100" was set only in the shared record, so the object's own record is still empty.
            EXPECT_EQ(prefs->User(), prefs->OwnUser());
            EXPECT_EQ(prefs->User()->TraderID(), "");
            FreeSelfParams();
        }
        EXPECT_FALSE(ParamsExist());
        EXPECT_FALSE(SelfParamsExist());
    }
}

TEST_F(ParamsTest, SharingCanBeUndone)
{
    ScopedModuleHost scope(FHost);
    TUserClass other;
    TParams* params = GetParams();
    TUserClass* own = params->User();
    params->ShareUser(&other);
    EXPECT_EQ(params->User(), &other);
    // The other record is a local of this test and the singleton lives longer, so sharing has to
    // end before the return. Sharing the object's own record counts as not sharing.
    params->ShareUser(nullptr);
    EXPECT_EQ(params->User(), own);
    params->ShareUser(own);
    EXPECT_FALSE(params->SharesUser());
}

TEST_F(ParamsTest, TheUserRecord)
{
    TUserClass user;
    EXPECT_EQ(user.GetMemberCode(), "00000");
    EXPECT_EQ(user.TraderID(), "");
    user.SetLoginRecord(nullptr, 300);
    EXPECT_EQ(user.LoginRecordSize(), 0u);
    const char record[300] = {};
    user.SetLoginRecord(record, sizeof record);
    // The record is kept as a pointer to the caller's buffer and not copied, so the buffer must
    // live as long as it is used. A null pointer gives size 0, whatever length is passed with it.
    EXPECT_EQ(user.LoginRecord(), record);
    EXPECT_EQ(user.LoginRecordSize(), 300u);
}

TEST_F(ParamsTest, TheParentHandleIsADecimalNumberOrNoWindow)
{
    struct Case {
        const char* Value;
        HWND Expected;
    };
    // Blanks and tabs around the number are dropped, and the rest must be decimal digits only.
    // Signs, hex forms, inner blanks and trailing letters make the whole value 0 instead of a
    // partial number: "12a" is not 12. A number too large for a handle is 0 too.
    const std::vector<Case> cases = {
        {"123", 123},
        {"  4567 \t", 4567},
        {"0", 0},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"12a", 0},
        {"1 2", 0},
        {"-5", 0},
        {"+5", 0},
        {"$1F", 0},
        {"0x1F", 0},
        {"99999999999999999999999", 0},
    };
    ScopedModuleHost scope(FHost);
    for (const Case& c : cases) {
        // The same object serves all the cases, so the host value has to be read again on each
        // call.
        FHost.Values["ParentHandle"] = c.Value;
        EXPECT_EQ(GetParams()->GetParentHandle(), c.Expected) << '"' << c.Value << '"';
    }
    FHost.Values.erase("ParentHandle");
    EXPECT_EQ(GetParams()->GetParentHandle(), 0u);
}

TEST_F(ParamsTest, HostAnswersPassThrough)
{
    ScopedModuleHost scope(FHost);
    FHost.ServerTime = EncodeDate(2026, 1, 2) + 0.25;
    FHost.State.QuoteBoard = true;
    FHost.State.ScrollInterval = 7;
    TParams* params = GetParams();
    EXPECT_EQ(params->GetServerTime(), FHost.ServerTime);
    EXPECT_EQ(params->GetHostUserDir(), FRoot + "userdata/");
    EXPECT_TRUE(GetHostState().QuoteBoard);
    EXPECT_EQ(GetHostState().ScrollInterval, 7);
}

// Without a host the server time falls back to the local clock, which is fixed here so that two
// readings can be equal. The texts are empty, and the handle is 0, as for a missing value.
TEST_F(ParamsTest, WithoutAHostTheAnswersAreEmpty)
{
    FakeClock clock(EncodeDate(2026, 4, 1) + 0.5);
    Clock* previous = Clock::Install(&clock);
    TParams* params = GetParams();
    EXPECT_EQ(params->GetServerTime(), clock.LocalNow());
    EXPECT_EQ(params->GetHostUserDir(), "");
    EXPECT_EQ(params->GetParentHandle(), 0u);
    EXPECT_FALSE(GetHostState().QuoteBoard);
    // The clock is a local and has to be taken out before it goes.
    Clock::Install(previous);
}

// The user folder is searched before the common one. Once the user's file is written, the same
// call returns it, so the search looks at the disk each time and keeps no earlier result.
TEST_F(ParamsTest, LookupsGoThroughThePreferencesObject)
{
    ScopedModuleHost scope(FHost);
    const std::string userDir = FRoot + "user/Quarlen/";
    const std::string commonDir = FRoot + "common/Quarlen/";
    TPathFiles* paths = GetSelfParams()->Paths();
    EXPECT_EQ(paths->FindDatFile(""), commonDir + "Quarlen.dat");
    WriteWholeFile(userDir + "Quarlen.dat", "<Root/>");
    EXPECT_EQ(paths->FindDatFile(""), userDir + "Quarlen.dat");
    EXPECT_EQ(paths->MakeModuleFileName(".dat"), userDir + "Quarlen.dat");
}

} // namespace
