/*
 * Sends host messages to the module's message handler and calls its frame object, then looks at
 * what arrived in a set of recording windows. The windows share one log, so a comparison covers
 * the receiver, the values and the order across windows. The code under test finds the windows
 * through global handles, which the fixture sets before each test and zeroes afterwards. The last
 * test works without the fixture, because it registers hosts of its own through ModuleInit.
 */
#include "Source/Units/uModuleFrame.h"

#include <gtest/gtest.h>

#include <map>

#include "Platform/VCL/Forms.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uModuleEntry.h"
#include "Source/Units/uShare.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

using Received = RecordingWindow::Received;

// A form known only by its class name, which is what the key test varies to show when F2 opens the
// pop-down order.
class NamedForm : public TObject {
public:
    explicit NamedForm(std::string name) : FName(std::move(name)) {}
    std::string ClassName() const override { return FName; }

private:
    std::string FName;
};

// Four recording windows in the well-known handles, a fake host, and the module's text
// sources restored after each test.
class ModuleFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests put lambdas into the text source that refer to their own locals, so the copy taken
        // here must go back before the next test calls them.
        SavedSource = ModuleTextSource();
        MessageFrameHandle = MessageWin.Handle();
        OrderEntryHandle = OrderWin.Handle();
        PopDownOrderHandle = PopWin.Handle();
        MarketBoardHandle = BoardWin.Handle();
        StatusWindowHandle = StatusWin.Handle();
        RefreshTargetHandle1 = Refresh1Win.Handle();
        RefreshTargetHandle2 = Refresh2Win.Handle();
    }
    void TearDown() override
    {
        ModuleTextSource() = SavedSource;
        // The callback set by the key test counts in a local variable and must not stay behind
        // either.
        ShowPopDownOrder = nullptr;
        for (HWND* h : {&MessageFrameHandle, &OrderEntryHandle, &PopDownOrderHandle, &MarketBoardHandle,
                        &StatusWindowHandle, &RefreshTargetHandle1, &RefreshTargetHandle2})
            *h = 0;
    }

    // SendMessage returns only after the handler has run, so the log is complete when the caller
    // compares it.
    LRESULT SendHostMessage(UINT msg, WPARAM w, LPARAM l) { return SendMessage(Handler.GetHandle(), msg, w, l); }

    FakeModuleHost Host;
    ScopedModuleHost Scope{Host};
    TModuleTextSource SavedSource;
    // Must stay above the windows, which are given the log when they are built and write to it.
    // Members are built in this order and destroyed in reverse.
    std::vector<Received> Log;
    // The list names the messages whose WPARAM is the address of a string; for those the log also
    // holds the text. The other windows record plain numbers.
    RecordingWindow MessageWin{"message", Log, {WM_MODULE_TEXT}};
    RecordingWindow OrderWin{"order", Log};
    RecordingWindow PopWin{"pop", Log};
    RecordingWindow BoardWin{"board", Log};
    RecordingWindow StatusWin{"status", Log, {WM_MODULE_TEXT}};
    RecordingWindow Refresh1Win{"refresh1", Log};
    RecordingWindow Refresh2Win{"refresh2", Log};
    TModuleMesseage Handler;
};

TEST_F(ModuleFrameTest, HostMessagesReachTheirTargets)
{
    std::string text = "host text";
    // The message carries only the address, so the string has to live until the send returns.
    const WPARAM textAddress = reinterpret_cast<WPARAM>(&text);
    struct Case {
        UINT Msg;
        WPARAM W;
        LPARAM L;
        std::vector<Received> Expect;
    };
    // Some messages are passed on with a changed LPARAM: 58634 keeps the text address but 5
    // becomes 901, and 58645 keeps 8 but 1 becomes 209. 58635 goes unchanged to the order window
    // and then to the pop-down window. 58636 reaches no window but goes to the host, which is
    // checked after the loop.
    const Case cases[] = {
        {58634, textAddress, 5, {{"message", WM_MODULE_TEXT, textAddress, 901, "host text"}}},
        {58635, 3, 4, {{"order", WM_MODULE_NOTIFY, 3, 4, ""}, {"pop", WM_MODULE_NOTIFY, 3, 4, ""}}},
        {58645, 8, 1, {{"order", WM_MODULE_NOTIFY, 8, 209, ""}}},
        {58636, 6, 7, {}},
        {57345, 1, 1, {}},
        {57346, 1, 1, {}},
        {60000, 1, 1, {}},
        {WM_USER + 201, 1, 1, {}},  // outside the host range: ordinary dispatch
    };
    for (const auto& c : cases) {
        Log.clear();
        SendHostMessage(c.Msg, c.W, c.L);
        EXPECT_EQ(Log, c.Expect) << c.Msg;
    }
    ASSERT_EQ(Host.ForwardedMessages.size(), 1u);
    EXPECT_EQ(Host.ForwardedMessages[0], (FakeModuleHost::Forwarded{58636, 6, 7}));
}

// A zero handle drops only its own window; the ones after it still get the message.
TEST_F(ModuleFrameTest, UnsetHandlesAreSkipped)
{
    OrderEntryHandle = 0;
    SendHostMessage(58635, 3, 4);
    EXPECT_EQ(Log, (std::vector<Received>{{"pop", WM_MODULE_NOTIFY, 3, 4, ""}}));
}

// Keys count only while this module is the active one, and its caption is compared without regard
// to case: "YJ MODE" matches "Yj Mode". F2 always goes to the board then, but opens the pop-down
// order only over a TfrmJQFormMain; no active form is as good as another form. F5 goes to the
// order window first and then to the board.
TEST_F(ModuleFrameTest, KeysFollowTheActiveModuleAndForm)
{
    ModuleTextSource().Caption = [] { return std::string("Yj Mode"); };
    NamedForm mainForm("TfrmJQFormMain");
    NamedForm otherForm("TfrmOther");
    int popups = 0;
    ShowPopDownOrder = [&] { ++popups; };

    const WPARAM F2 = 113;
    const WPARAM F5 = 116;
    struct Case {
        const char* Active;
        TObject* Form;
        WPARAM Key;
        int Popups;
        std::vector<Received> Expect;
    };
    const Case cases[] = {
        {"YJ MODE", &mainForm, F2, 1, {{"board", WM_MODULE_KEY, F2, 9, ""}}},
        {"YJ MODE", &otherForm, F2, 0, {{"board", WM_MODULE_KEY, F2, 9, ""}}},
        {"YJ MODE", nullptr, F2, 0, {{"board", WM_MODULE_KEY, F2, 9, ""}}},
        {"YJ MODE", &mainForm, F5, 0, {{"order", WM_MODULE_KEY, F5, 9, ""}, {"board", WM_MODULE_KEY, F5, 9, ""}}},
        {"Other Mode", &mainForm, F2, 0, {}},
        {"Other Mode", &mainForm, F5, 0, {}},
    };
    for (const auto& c : cases) {
        Log.clear();
        popups = 0;
        Host.State.ActiveModuleCaption = c.Active;
        Host.State.ActiveForm = c.Form;
        SendHostMessage(58644, c.Key, 9);
        EXPECT_EQ(Log, c.Expect) << c.Active << " " << c.Key;
        EXPECT_EQ(popups, c.Popups) << c.Active << " " << c.Key;
    }
}

// Refresh and Activate send the same round of messages. With the first refresh handle at zero a
// round is the status window and then the second target, so two calls give four entries.
TEST_F(ModuleFrameTest, RefreshNotifiesTheThreeTargetsInOrder)
{
    RefreshTargetHandle1 = 0;
    GetModuleFrame()->Refresh();
    GetModuleFrame()->Activate();
    const std::vector<Received> once = {{"status", WM_MODULE_REFRESH, 0, 2012, ""}, {"refresh2", WM_MODULE_REFRESH, 0, 2012, ""}};
    std::vector<Received> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Log, twice);
}

// Builds a login record of blanks in which only the bytes at offsets 40 to 43 matter. The last of
// them makes 44 bytes the shortest whole record.
std::string LoginRecord(char trade, char system, char settle, char settleSystem, std::size_t size = 264)
{
    std::string record(size, ' ');
    record[40] = trade;
    record[41] = system;
    record[42] = settle;
    record[43] = settleSystem;
    return record;
}

TEST_F(ModuleFrameTest, StatusTextNamesBothStates)
{
    std::map<std::string, std::string> names = {
        {"JQTradeSta/A", "交易中"}, {"JQSetSta/B", "结算中"}, {"SystemSta/2", "闭市"}, {"SystemSta/66", "特殊"},
    };
    // The list and the code form the lookup key, and a miss returns the fallback handed in by the
    // frame, which is how the texts for unknown states come to light.
    ModuleTextSource().ValueName = [&](const std::string& list, const std::string& code, const std::string& fallback) {
        auto it = names.find(list + "/" + code);
        return it == names.end() ? fallback : it->second;
    };
    // Any other code comes back as itself, so asking for a wrong template would show in the status
    // text.
    ModuleTextSource().ValueTemplate = [](const std::string& code) {
        return code == "v2027" ? std::string("交易:%s 结算:%s") : code;
    };
    struct Case {
        std::string Record;
        std::string Expect;
    };
    // A system byte of '0' lets the state's own name through: 'A' is looked up as JQTradeSta/A.
    // Any other system byte overrides it, so 'A' with '1' reads 挂起 although trading is open. A
    // letter is looked up by its byte value: 'B' finds SystemSta/66, and 'C', being 67, finds
    // nothing and becomes 未知.
    const Case cases[] = {
        {LoginRecord('A', '0', 'B', '0'), "交易:交易中 结算:结算中"},
        {LoginRecord('Z', '0', 'Z', '0'), "交易:未知 结算:未知"},
        {LoginRecord('A', '1', 'B', '3'), "交易:挂起 结算:未交易"},
        {LoginRecord('A', '2', 'B', '2'), "交易:闭市 结算:闭市"},
        {LoginRecord('A', 'B', 'B', 'C'), "交易:特殊 结算:未知"},  // 'B' is 66, 'C' is 67
        {LoginRecord('A', '0', 'B', '0', 44), "交易:交易中 结算:结算中"},
    };
    for (const auto& c : cases) {
        Log.clear();
        Host.Data["Trade.LoginRet"] = TDataInfo{"Trade.LoginRet", dkPointer, "", c.Record.data(), c.Record.size(), {}, {}, nullptr};
        // The return value is empty on success too: the text travels to the status window as a
        // message.
        EXPECT_EQ(GetModuleFrame()->GetStatusText(), "");
        ASSERT_EQ(Log.size(), 1u) << c.Expect;
        // WParam is the address of a string inside the frame, which the test cannot know, so it is
        // compared with itself.
        EXPECT_EQ(Log[0], (Received{"status", WM_MODULE_TEXT, Log[0].WParam, 2007, c.Expect}));
    }
}

// A missing record, one that is too short and one that is text instead of a pointer all end before
// anything is sent, so the status window gets no message.
TEST_F(ModuleFrameTest, StatusTextNeedsAWholeLoginRecord)
{
    std::string shortRecord = LoginRecord('A', '0', 'B', '0', 43);
    EXPECT_EQ(GetModuleFrame()->GetStatusText(), "");  // no record at all
    Host.Data["Trade.LoginRet"] = TDataInfo{"Trade.LoginRet", dkPointer, "", shortRecord.data(), shortRecord.size(), {}, {}, nullptr};
    EXPECT_EQ(GetModuleFrame()->GetStatusText(), "");
    Host.Data["Trade.LoginRet"] = TDataInfo{"Trade.LoginRet", dkText, "text", nullptr, 0, {}, {}, nullptr};
    EXPECT_EQ(GetModuleFrame()->GetStatusText(), "");
    EXPECT_TRUE(Log.empty());
}

TEST_F(ModuleFrameTest, StatusTextWithABadTemplateSendsTheReason)
{
    std::string record = LoginRecord('A', '0', 'B', '0');
    Host.Data["Trade.LoginRet"] = TDataInfo{"Trade.LoginRet", dkPointer, "", record.data(), record.size(), {}, {}, nullptr};
    // Both arguments are texts, so %d does not fit the first one. The failure stays inside
    // GetStatusText, and its reason, which quotes %d, is sent in place of the status text.
    ModuleTextSource().ValueTemplate = [](const std::string&) { return std::string("%d %s"); };
    GetModuleFrame()->GetStatusText();
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_FALSE(Log[0].Text.empty());
    EXPECT_NE(Log[0].Text.find("%d"), std::string::npos) << Log[0].Text;
}

TEST_F(ModuleFrameTest, IdentityAndCaptionTexts)
{
    TJQModuleFrame* frame = GetModuleFrame();
    Host.Values["Trade.JQSection"] = "第二节";
    EXPECT_EQ(frame->GetModuleCode(), "YJ");
    EXPECT_EQ(frame->GetModuleID(), "Quarlen.Main");
    EXPECT_EQ(frame->GetCaption(), "单项议价");
    EXPECT_EQ(frame->GetSectionText(), "单项议价交易节:第二节");
    EXPECT_TRUE(frame->CanShow());
    EXPECT_TRUE(frame->CanClose());
    EXPECT_EQ(frame, GetModuleFrame());
}

// Each interface may sit at its own address within the frame, so the results are compared with the
// pointer cast to that interface. A failed query must set the pointer to null, as callers may look
// at it without the result code. The frame does not count references: both calls answer -1.
TEST_F(ModuleFrameTest, InterfacesAreFoundByIdentifier)
{
    TJQModuleFrame* frame = GetModuleFrame();
    void* object = nullptr;
    EXPECT_EQ(frame->QueryInterface(IModuleInfo::IID, &object), S_OK);
    EXPECT_EQ(object, static_cast<IModuleInfo*>(frame));
    EXPECT_EQ(frame->QueryInterface(IModuleIdentity::IID, &object), S_OK);
    EXPECT_EQ(object, static_cast<IModuleIdentity*>(frame));
    EXPECT_EQ(frame->QueryInterface(IInterface::IID, &object), S_OK);
    const TGUID unknown{0x12345678, 0, 0, {}};
    EXPECT_EQ(frame->QueryInterface(unknown, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(frame->_AddRef(), -1);
    EXPECT_EQ(frame->_Release(), -1);
}

TEST(ModuleInit, KeepsTheHostAndRegistersTheModuleObject)
{
    TApplication hostApplication;
    TScreen hostScreen;
    // Kept because ModuleInit replaces the global Application with the host's, and ModuleUnloaded
    // has to bring this one back.
    TApplication* ownApplication = Application;
    ModuleLoaded();

    FakeModuleHost first;
    first.Application = &hostApplication;
    first.Screen = &hostScreen;
    ModuleInit(&first);
    EXPECT_EQ(ModuleHost, &first);
    EXPECT_EQ(HostActions, static_cast<IHostActions*>(&first));
    EXPECT_EQ(Application, &hostApplication);
    EXPECT_EQ(Screen, &hostScreen);
    ASSERT_EQ(first.Modules.size(), 1u);

    FakeModuleHost second;
    // A second call moves the module to the new host but registers the same module object, so
    // nothing is created twice.
    ModuleInit(&second);
    EXPECT_EQ(ModuleHost, &second);
    ASSERT_EQ(second.Modules.size(), 1u);
    EXPECT_EQ(second.Modules[0], first.Modules[0]);

    // The hosts and the application are locals of this test; the global pointers have to be
    // cleared before they go.
    ModuleUnloaded();
    EXPECT_EQ(Application, ownApplication);
    EXPECT_EQ(ModuleHost, nullptr);
    EXPECT_EQ(HostActions, nullptr);
}

} // namespace
