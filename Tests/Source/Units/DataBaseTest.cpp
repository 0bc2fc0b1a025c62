/*
 * Checks how the trade and market data objects subscribe, send, receive and notify, with fake
 * channels, a fake host and recording windows in place of the real ones. Objects come from
 * TDataBase::Create, which runs their set-up and binds them to a channel that is either already in
 * TradeService or MarketService or fetched from the host by name. Calls on an object then show up
 * in the channel's Calls and Sent lists, in the host's StatusLines and HostLog, or in the Log both
 * windows share. Tests compare those records with exact lists, so the order of calls matters as
 * much as their content. Many clear a record first, to leave out what creating or destroying an
 * earlier object put there.
 */
#include "Source/Units/uDataBase.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uWordReplace.h"
#include "Tests/Support/FakeChannel.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

using Call = FakeChannel::Call;
using Received = RecordingWindow::Received;
using Status = FakeModuleHost::Status;

// Compared as a whole with the host's status line, so any change to the wording or punctuation of
// the message shown on a lost connection has to be made here too.
const std::string Disconnected = "指令发送失败,原因:服务器连接断开!";

// A trade object as the request classes make theirs: sizes and code in its set-up.
class TTestTrade : public TTradeDataBase {
public:
    // FSubType and FAutoSubscribe belong to a base, so they are assigned in the body. Set-up runs
    // after construction and subscribes by these values, so they must be in place by then.
    explicit TTestTrade(std::uint16_t code, std::uint8_t subType = 0, bool autoSubscribe = true) : FCode(code)
    {
        FSubType = subType;
        FAutoSubscribe = autoSubscribe;
    }
    std::string ClassName() const override { return "TTestTrade"; }

    std::vector<std::string> Bodies;
    // Makes DoReceive throw before it stores the body, which stands in for a packet the object
    // cannot read.
    bool Throws = false;

protected:
    void Setup() override
    {
        // The base set-up goes first so that it cannot overwrite the values below. The code comes
        // last because setting it may subscribe at once, and the channel can then ask for the two
        // sizes.
        TTradeDataBase::Setup();
        FHeaderSize = 32;
        FAnswerSize = 139;
        SetFunctionCode(FCode);
    }
    void DoReceive(TSocketPacket& packet) override
    {
        if (Throws)
            throw std::runtime_error("record too short");
        Bodies.push_back(packet.GetBodyText());
    }

private:
    std::uint16_t FCode;
};

// A child overriding what its parent's set-up calls: the factory must reach the override.
class TTestTradeChild : public TTestTrade {
public:
    TTestTradeChild() : TTestTrade(5121) {}
    void SetFunctionCode(std::uint16_t code) override
    {
        // Recorded before the parent acts on it, so the list holds each code that came through
        // this override.
        CodesSeen.push_back(code);
        TTestTrade::SetFunctionCode(code);
    }
    std::vector<int> CodesSeen;
};

class TTestMarket : public TMarketDataBase {
public:
    // Sets no function code, so a test can choose whether the code or the owner window comes
    // first.
    explicit TTestMarket(bool autoSubscribe = true) { FAutoSubscribe = autoSubscribe; }
};

// A fake host holding a "Trade" and a "Market" channel, and two recording windows.
class DataBaseTest : public ::testing::Test {
protected:
    DataBaseTest()
    {
        Host.Channels["Trade"] = &Trade;
        Host.Channels["Market"] = &Market;
    }
    void TearDown() override
    {
        // The parameter object is global and would carry one test's trader data into the next. It
        // is freed only if something created it during the test.
        if (ParamsExist())
            FreeParams();
    }

    static int CountOf(const FakeChannel& channel, const std::string& op)
    {
        int n = 0;
        for (const Call& call : channel.Calls)
            n += call.Op == op;
        return n;
    }

    // Members are destroyed in reverse order: the windows go before the Log they write to, the
    // scope before its host, and the host before the channels it points to.
    FakeChannel Trade;
    FakeChannel Market;
    FakeModuleHost Host;
    ScopedModuleHost Scope{Host};
    // One list for both windows, so the order of messages between them can be checked too.
    std::vector<Received> Log;
    RecordingWindow Owner{"owner", Log, {WM_MODULE_TEXT, WM_USER + 205}};
    RecordingWindow Other{"other", Log, {WM_MODULE_TEXT, WM_USER + 205}};
};

TEST_F(DataBaseTest, FunctionCodeSubscribesItselfOrWithTheSubType)
{
    struct Case {
        std::uint8_t SubType;
        int Subscribed;
    };
    // A sub type below 120 leaves the subscribed code alone; from 120 on it is added to it. So 119
    // gives 5121, while 120 gives 5121 + 120 = 5241 and 255 gives 5376. GetFunctionCode stays at
    // 5121 either way.
    const Case cases[] = {{0, 5121}, {119, 5121}, {120, 5241}, {130, 5251}, {255, 5376}};
    for (const auto& c : cases) {
        // The object of the previous round added its Unsubscribe and Detach when it was destroyed.
        Trade.Calls.clear();
        auto object = TDataBase::Create<TTestTrade>(5121, c.SubType);
        EXPECT_EQ(object->GetFunctionCode(), 5121);
        // The channel records listeners by this interface, whose address can differ from that of
        // the object itself.
        IChannelListener* listener = object.get();
        EXPECT_EQ(Trade.Calls, (std::vector<Call>{{"Subscribe", listener, c.Subscribed}, {"Attach", listener, 0}}))
            << int(c.SubType);
    }
}

TEST_F(DataBaseTest, FactoryReachesTheFinalOverride)
{
    auto object = TDataBase::Create<TTestTradeChild>();
    // Had set-up been called from a base constructor, the virtual call would have stopped at the
    // parent's version and left this list empty.
    EXPECT_EQ(object->CodesSeen, std::vector<int>{5121});
    EXPECT_TRUE(Trade.IsSubscribed(object.get(), 5121));
}

TEST_F(DataBaseTest, DestructionUnsubscribesThenDetaches)
{
    IChannelListener* listener = nullptr;
    {
        auto object = TDataBase::Create<TTestTrade>(5393);
        listener = object.get();
        // Drops the Subscribe and Attach made at creation. The listener pointer is used after the
        // block only as an address to compare, never followed.
        Trade.Calls.clear();
    }
    // One Unsubscribe recorded with code 0 is enough to remove the subscription to 5393. It must
    // come before Detach.
    EXPECT_EQ(Trade.Calls, (std::vector<Call>{{"Unsubscribe", listener, 0}, {"Detach", listener, 0}}));
    EXPECT_TRUE(Trade.Subscriptions.empty());
}

TEST_F(DataBaseTest, AutoSubscribeOffNeverTouchesTheSubscriptions)
{
    {
        // The inner block ends both objects before the checks, so their destruction is covered
        // too: it must make no Unsubscribe or Detach call either.
        auto order = TDataBase::Create<TTestTrade>(5121, 0, false);
        order->SetFunctionCode(5122);
        EXPECT_EQ(order->GetFunctionCode(), 5122);
        auto feed = TDataBase::Create<TTestMarket>(false);
        feed->SetFunctionCode(25620);
        feed->SetOwnerHandle(Owner.Handle());
    }
    EXPECT_TRUE(Trade.Calls.empty());
    EXPECT_TRUE(Market.Calls.empty());
}

TEST_F(DataBaseTest, MarketObjectSubscribesOnceItHasAnOwner)
{
    const HWND a = Owner.Handle();
    const HWND b = Other.Handle();
    struct Case {
        const char* Name;
        bool CodeFirst;
        std::vector<HWND> Owners;
        int Subscribes;
    };
    // A market object needs both a code and a non-zero owner before it subscribes, in whichever
    // order they come. After that, a change of owner, even to 0 and back, neither repeats nor
    // drops the subscription: a, 0, a, 0, b still makes one.
    const Case cases[] = {
        {"no owner", true, {}, 0},
        {"owner 0", true, {0, 0}, 0},
        {"first window", true, {a}, 1},
        {"window to other window", true, {a, b}, 1},
        {"window, 0, window", true, {a, 0, a, 0, b}, 1},
        {"owner before the code", false, {a}, 1},
    };
    for (const auto& c : cases) {
        Market.Calls.clear();
        {
            auto feed = TDataBase::Create<TTestMarket>();
            if (c.CodeFirst)
                feed->SetFunctionCode(25620);
            for (HWND window : c.Owners)
                feed->SetOwnerHandle(window);
            if (!c.CodeFirst) {
                EXPECT_EQ(CountOf(Market, "Subscribe"), 0) << c.Name;  // no code yet: nothing to ask for
                feed->SetFunctionCode(25620);
            }
            EXPECT_EQ(CountOf(Market, "Subscribe"), c.Subscribes) << c.Name;
            EXPECT_EQ(CountOf(Market, "Attach"), c.Subscribes) << c.Name;
            if (c.Subscribes > 0) {
                EXPECT_TRUE(Market.IsSubscribed(feed.get(), 25620)) << c.Name;
            }
            EXPECT_TRUE(Trade.Calls.empty()) << c.Name;
        }
        // Holds for the cases that never subscribed as well: destruction detaches regardless, so
        // Calls is not empty here.
        EXPECT_EQ(Market.Calls.back().Op, "Detach") << c.Name;
        EXPECT_TRUE(Market.Subscriptions.empty()) << c.Name;
    }
}

TEST_F(DataBaseTest, BindChannelFetchesTheFixedNamesOnce)
{
    FakeChannel configured;
    // Has to be set before the object is created. A service pointer that is already filled is
    // kept, so the host's "Trade" channel is not used here.
    TradeService = &configured;  // what the trading start-up fetched by its configured name
    auto trade = TDataBase::Create<TTestTrade>(5121);
    EXPECT_EQ(trade->GetChannel(), &configured);
    // Already filled by now, although no market object has been made yet.
    EXPECT_EQ(MarketService, &Market);
    auto market = TDataBase::Create<TTestMarket>();
    EXPECT_EQ(market->GetChannel(), &Market);

    // A kind that matches no channel leaves the object with none, instead of keeping the old one.
    trade->BindChannel(7);
    EXPECT_EQ(trade->GetChannel(), nullptr);
    // Leaving the channel it subscribed on takes its subscription along.
    EXPECT_TRUE(configured.Subscriptions.empty());
    EXPECT_EQ(configured.Calls.back().Op, "Detach");
    trade->BindChannel(ckMarket);
    EXPECT_EQ(trade->GetChannel(), &Market);
    // Both objects are destroyed before the check, so that anything either of them held on Market
    // has been released.
    trade.reset();
    market.reset();
    EXPECT_TRUE(Market.Subscriptions.empty());
}

TEST_F(DataBaseTest, WithoutHostOrChannelNothingIsSentAndNothingShown)
{
    // Must come before Create, which is where the channel is looked up.
    Host.Channels.clear();
    auto object = TDataBase::Create<TTestTrade>(5121);
    EXPECT_EQ(object->GetChannel(), nullptr);
    TSocketPacket packet(4, 5121);
    TSocketPacket answer;
    // With no channel at all the result is 0 and no status line appears, unlike a channel that
    // exists but is disconnected, which does produce one.
    EXPECT_EQ(object->Send(packet), 0);
    EXPECT_EQ(object->Request(packet, &answer), 0);
    EXPECT_EQ(object->Request(packet, nullptr), 0);
    EXPECT_EQ(object->GetLastError(), "未知错误");
    EXPECT_TRUE(Host.StatusLines.empty());
}

TEST_F(DataBaseTest, SendAndRequestGoOutOnlyWhileConnected)
{
    struct Case {
        const char* Name;
        bool Connected;
        int SendResult;
        bool Scripted;
        int Expect;
        std::vector<Status> Lines;
    };
    // The disconnected case has a succeeding SendResult and a scripted answer, so its 0 can come
    // only from the connection check. A connected channel that fails also gives 0, but without a
    // status line.
    const Case cases[] = {
        {"disconnected", false, 1, true, 0, {{Disconnected, 1}}},
        {"connected and succeeding", true, 1, true, 1, {}},
        {"connected and failing", true, 0, false, 0, {}},
    };
    enum Way { kSend, kRequestWaiting, kRequestNoAnswer };
    for (const auto& c : cases) {
        for (Way way : {kSend, kRequestWaiting, kRequestNoAnswer}) {
            FakeChannel channel;
            channel.IsConnected = c.Connected;
            channel.SendResult = c.SendResult;
            if (c.Scripted)
                channel.Script(5152, {"00000", "ORDNO=1", 1, true});
            Host.Channels["Trade"] = &channel;
            // Cleared so that Create fetches this round's channel from the host; otherwise it
            // would keep the one from the round before, which no longer exists.
            TradeService = nullptr;
            Host.StatusLines.clear();
            {
                auto object = TDataBase::Create<TTestTrade>(5152);
                TSocketPacket packet(0, 5152);
                packet.SetBodyText("WAREID=A001\x04");
                TSocketPacket answer;
                int result = way == kSend               ? object->Send(packet)
                             : way == kRequestWaiting ? object->Request(packet, &answer)
                                                      : object->Request(packet, nullptr);
                EXPECT_EQ(result, c.Expect) << c.Name << " way " << way;
                EXPECT_EQ(Host.StatusLines, c.Lines) << c.Name << " way " << way;
                // Only a connected channel is handed the packet.
                ASSERT_EQ(channel.Sent.size(), c.Connected ? 1u : 0u) << c.Name << " way " << way;
                if (c.Connected) {
                    EXPECT_EQ(channel.Sent[0].Op, way == kSend ? "Send" : "Request");
                    EXPECT_EQ(channel.Sent[0].WithAnswer, way == kRequestWaiting);
                    EXPECT_EQ(channel.Sent[0].Packet->GetBodyText(), "WAREID=A001\x04");
                }
                if (way == kRequestWaiting && c.Expect == 1) {
                    EXPECT_EQ(answer.GetBodyText(), "ORDNO=1");
                }
            }
        }
    }
    // The last channel was local to the loop, so its address must not stay behind in the global.
    TradeService = nullptr;
}

TEST_F(DataBaseTest, BodyTooLongForTheLengthFieldIsRefused)
{
    auto object = TDataBase::Create<TTestTrade>(5152);
    // The limit itself is still allowed: 65535 bytes go out, 65536 are refused.
    TSocketPacket fits(TSocketPacket::MaxBodyLength, 5152);
    EXPECT_EQ(object->Send(fits), 1);
    EXPECT_EQ(Trade.Sent.size(), 1u);
    EXPECT_TRUE(Host.StatusLines.empty());

    TSocketPacket tooLong(TSocketPacket::MaxBodyLength + 1, 5152);
    TSocketPacket answer;
    EXPECT_EQ(object->Send(tooLong), 0);
    EXPECT_EQ(object->Request(tooLong, &answer), 0);
    // Still the one packet from before: the length is checked before the channel is handed
    // anything, for Send and Request alike.
    EXPECT_EQ(Trade.Sent.size(), 1u);
    const Status expected{"指令发送失败,原因:数据包过长(65536字节,最多65535字节)!", 1};
    // Two equal lines, one for each refused call. The first number in the text is the actual body
    // length, 65535 + 1.
    EXPECT_EQ(Host.StatusLines, (std::vector<Status>{expected, expected}));
}

TEST_F(DataBaseTest, LastErrorFallsBackToUnknown)
{
    struct Case {
        std::string ChannelText;
        bool Throws;
        std::string Expect;
    };
    // The channel's text is trimmed first, so blanks alone count as no text. The last case has a
    // usable text but throws when asked, and the exception must end in the fallback instead of
    // reaching the caller.
    const Case cases[] = {
        {"  连接超时\r\n", false, "连接超时"},
        {"", false, "未知错误"},
        {" \t ", false, "未知错误"},
        {"连接超时", true, "未知错误"},
    };
    auto object = TDataBase::Create<TTestTrade>(5121);
    for (const auto& c : cases) {
        Trade.LastError = c.ChannelText;
        Trade.LastErrorThrows = c.Throws;
        EXPECT_EQ(object->GetLastError(), c.Expect) << c.ChannelText;
    }
}

TEST_F(DataBaseTest, NotifyFlagGatesOnlyTheOwnerTexts)
{
    auto object = TDataBase::Create<TTestTrade>(5121);
    object->SetOwnerHandle(Owner.Handle());
    const HWND other = Other.Handle();
    // What must arrive whatever the flag says: plain notifications, and everything addressed to a
    // window by handle, text included. Each entry holds the window, message, WParam, LParam and
    // text, so NotifyParam(9, 205) appears as 9 and 205.
    const std::vector<Received> always{
        {"owner", WM_MODULE_NOTIFY, 0, 204, ""},
        {"owner", WM_MODULE_NOTIFY, 9, 205, ""},
        {"other", WM_MODULE_NOTIFY, 8, 205, ""},
        {"other", WM_MODULE_TEXT, 0, 205, "报告"},
    };
    auto sendAll = [&] {
        Log.clear();
        object->Notify(204);
        object->NotifyParam(9, 205);
        object->NotifyWindow(other, 8, 205);
        object->NotifyWindowText(other, mkText, 205, "报告");
        object->NotifyText("共有3笔", 0);
        object->NotifyTextKind(5, "失败", 303);
        for (auto& r : Log)
            r.WParam = r.Text.empty() ? r.WParam : 0;  // text addresses differ per call
    };

    object->SetNotifyFlag(false);
    sendAll();
    EXPECT_EQ(Log, always);

    object->SetNotifyFlag(true);
    sendAll();
    std::vector<Received> all = always;
    // Appended at the end because sendAll sends the owner's two texts last. Kind 5 travels as
    // WM_USER + 205, not as WM_MODULE_TEXT.
    all.push_back({"owner", WM_MODULE_TEXT, 0, 0, "共有3笔"});
    all.push_back({"owner", WM_USER + 205, 0, 303, "失败"});
    EXPECT_EQ(Log, all);

    // Without an owner the owner's messages go nowhere.
    object->SetOwnerHandle(0);
    Log.clear();
    object->Notify(204);
    object->NotifyText("x", 0);
    EXPECT_TRUE(Log.empty());
}

TEST_F(DataBaseTest, ChannelFiltersAnswerForTheObjectsCode)
{
    auto cancel = TDataBase::Create<TTestTrade>(5123);
    IChannelCodeFilter* filter = cancel.get();
    EXPECT_EQ(filter->GetHeaderSize(), 32);
    EXPECT_EQ(filter->GetAnswerSize(5123), 139);
    // 5123 + 65536 = 70659, whose low 16 bits are 5123 again, so it counts as the object's own
    // code.
    EXPECT_EQ(filter->GetAnswerSize(5123 + 0x10000), 139);  // compared as 16 bits
    EXPECT_EQ(filter->GetAnswerSize(5121), -1);
    EXPECT_EQ(filter->GetAnswerSize(0), -1);

    auto feed = TDataBase::Create<TTestMarket>();
    IChannelCodeFilter* plain = feed.get();
    EXPECT_EQ(plain->GetHeaderSize(), 0);
    EXPECT_EQ(plain->GetAnswerSize(NoFunctionCode), -1);  // no fixed record size
}

TEST_F(DataBaseTest, PutTextCopiesWithoutPadding)
{
    struct Case {
        std::string Text;
        std::size_t Width;
        std::string Field;  // GBK bytes of an 8-byte field that held 'x' before
        std::size_t Written;
    };
    // The text is given in UTF-8 and written as GBK, cut at Width without any error. No
    // terminating zero is added: "A001" in 8 bytes leaves the last four as they were. The result
    // is the number of bytes written, so a two-character Chinese text counts as 4.
    const Case cases[] = {
        {"A001", 8, "A001xxxx", 4},
        {"ABCDEFGHIJ", 8, "ABCDEFGH", 8},
        {"A001", 3, "A00xxxxx", 3},
        {"", 8, "xxxxxxxx", 0},
        {"A001", 0, "xxxxxxxx", 0},
        {"铜材", 8, Gbk::FromUtf8("铜材") + "xxxx", 4},
        // Never half a character: the second one does not fit in 3 bytes.
        {"铜材", 3, Gbk::FromUtf8("铜") + "xxxxxx", 2},
    };
    for (const auto& c : cases) {
        char field[8];
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(TDataBase::PutText(c.Text, field, c.Width), c.Written) << c.Text << " " << c.Width;
        // The length is given explicitly because the field has no terminating zero.
        EXPECT_EQ(std::string(field, sizeof field), c.Field) << c.Text << " " << c.Width;
    }
    // A null field is accepted and nothing is written, even with a width above 0.
    EXPECT_EQ(TDataBase::PutText("A001", nullptr, 8), 0u);
}

TEST_F(DataBaseTest, TraderIdentityComesFromTheUserRecordAndTheHost)
{
    TUserClass* user = GetParams()->User();
    user->SetTraderID("T0001");
    user->SetDeviceKeyNo("K77");
    user->SetIPAddress("10.0.0.8");
    auto object = TDataBase::Create<TTestTrade>(5121);
    EXPECT_EQ(object->GetTraderID(), "T0001");
    EXPECT_EQ(object->GetDeviceKeyNo(), "K77");
    EXPECT_EQ(object->GetIPAddress(), "10.0.0.8");
    // Nothing above sets a member code, so this is the value an untouched user record yields.
    EXPECT_EQ(object->GetMemberCode(), "00000");

    // The password is the host's at the moment of asking.
    EXPECT_EQ(object->GetPassword(), "");
    // Changed twice while the object lives, to show that it keeps no copy of the password.
    Host.Values["Trade.Password"] = "first";
    EXPECT_EQ(object->GetPassword(), "first");
    Host.Values["Trade.Password"] = "second";
    EXPECT_EQ(object->GetPassword(), "second");
}

TEST_F(DataBaseTest, ArrivingPacketsReachDoReceive)
{
    auto object = TDataBase::Create<TTestTrade>(5393);
    TSocketPacket packet(0, 5393);
    packet.SetBodyText("A001");
    EXPECT_EQ(Trade.Push(packet), 1);
    EXPECT_EQ(object->Bodies, std::vector<std::string>{"A001"});

    // A packet the object cannot handle is logged and dropped, not thrown into the channel.
    object->Throws = true;
    EXPECT_NO_THROW(Trade.Push(packet));
    // ASSERT because HostLog[0] is read next.
    ASSERT_EQ(Host.HostLog.size(), 1u);
    EXPECT_NE(Host.HostLog[0].find("record too short"), std::string::npos);

    // The bases receive harmlessly.
    auto trade = TDataBase::Create<TTradeDataBase>();
    // This also subscribes, as trade objects do not wait for an owner.
    trade->SetFunctionCode(5394);
    auto market = TDataBase::Create<TMarketDataBase>();
    market->SetFunctionCode(25620);
    // Without an owner the market object would not be subscribed, and the push below would not
    // reach it.
    market->SetOwnerHandle(Owner.Handle());
    TSocketPacket quote(3, 25620);
    EXPECT_EQ(Market.Push(quote), 1);
    TSocketPacket board(3, 5394);
    EXPECT_EQ(Trade.Push(board), 1);
    // The market object has an owner window here, yet the base's receive sends it nothing.
    EXPECT_TRUE(Log.empty());
    TMessage message{58634, 0, 0, 0};
    // Has no expectation of its own: the test fails here only if the call throws or crashes.
    trade->DoHostMessage(message);
}

TEST_F(DataBaseTest, DescriptionPassesThroughTheCaptionWords)
{
    namespace fs = std::filesystem;
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and the name must end in them.
    std::string folder = (fs::temp_directory_path() / "yj-database-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    // The file name is appended directly, so the folder has to end in a slash.
    folder += "/";
    // Written as GBK, while the descriptions below are UTF-8. The first section pairs a complete
    // caption with its replacement, the second a word that may stand inside a longer one.
    WriteWholeFile(folder + "WordList.ini", Gbk::FromUtf8("[WordList]\r\n即期委托=现货委托\r\n[VagueList]\r\n即期=现货\r\n"));
    GetWordReplace()->Load(std::string(), folder);

    auto object = TDataBase::Create<TTestTrade>(5121);
    object->SetDescription("即期委托");
    EXPECT_EQ(object->GetDescription(), "现货委托");
    // This caption is not in the first section, so the change can come only from the 即期 pair,
    // applied in the middle of the text.
    object->SetDescription("查询即期成交");
    EXPECT_EQ(object->GetDescription(), "查询现货成交");

    // The word lists live in a shared object that outlasts this test, so it is loaded again
    // without the folder before the folder is deleted.
    GetWordReplace()->Load(std::string(), std::string());
    // With an error code remove_all does not throw for file system errors, so a folder that cannot
    // be deleted does not fail the test.
    std::error_code ec;
    fs::remove_all(folder, ec);
}

} // namespace
