#include "Tests/Support/FakeChannel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Exception.h"

namespace {

// A listener object as the module's data objects are: both callback interfaces in one.
class RecordingListener : public IChannelListener, public IChannelCodeFilter {
public:
    void PacketArrived(TSocketPacket& packet) override
    {
        Codes.push_back(packet.GetFunctionCode());
        Bodies.push_back(packet.GetBodyText());
        if (OnPacket)
            OnPacket();
    }
    int GetHeaderSize() override { return 32; }
    int GetAnswerSize(int) override { return -1; }

    std::vector<int> Codes;
    std::vector<std::string> Bodies;
    std::function<void()> OnPacket;
};

std::unique_ptr<TSocketPacket> PacketOf(std::uint16_t code, const std::string& body)
{
    auto p = std::make_unique<TSocketPacket>(0, code);
    p->SetBodyText(body);
    return p;
}

} // namespace

TEST(FakeChannelSubscriptions, PushReachesOnlySubscribersOfItsCode)
{
    FakeChannel channel;
    RecordingListener quotes, orders;
    channel.Subscribe(&quotes, 25620);
    channel.Subscribe(&orders, 5633);

    EXPECT_EQ(channel.Push(*PacketOf(25620, "Q1")), 1);
    EXPECT_EQ(channel.Push(*PacketOf(5648, "nobody")), 0);
    EXPECT_EQ(quotes.Bodies, std::vector<std::string>{"Q1"});
    EXPECT_TRUE(orders.Bodies.empty());

    // Routing by an explicit code serves subscriptions of code plus sub-type.
    channel.Subscribe(&orders, 5121 + 130);
    EXPECT_EQ(channel.Push(*PacketOf(5121, "R"), 5251), 1);
    EXPECT_EQ(orders.Bodies, std::vector<std::string>{"R"});
}

TEST(FakeChannelSubscriptions, UnsubscribeRemovesEveryCodeOfTheListener)
{
    FakeChannel channel;
    RecordingListener a, b;
    channel.Subscribe(&a, 1);
    channel.Subscribe(&a, 2);
    channel.Subscribe(&b, 2);
    channel.Unsubscribe(&a);
    EXPECT_TRUE(channel.CodesOf(&a).empty());
    EXPECT_EQ(channel.CodesOf(&b), std::vector<int>{2});
    EXPECT_EQ(channel.Push(*PacketOf(2, "x")), 1);
    EXPECT_TRUE(a.Bodies.empty());
}

TEST(FakeChannelSubscriptions, DuplicatesAreCountedNotDoubled)
{
    FakeChannel channel;
    RecordingListener a;
    channel.Subscribe(&a, 5121);
    channel.Attach(&a);
    channel.Subscribe(&a, 5121);
    EXPECT_EQ(channel.DuplicateSubscriptions, 1);
    EXPECT_EQ(channel.Subscriptions.size(), 1u);
    EXPECT_EQ(channel.Push(*PacketOf(5121, "")), 1);
    const std::vector<FakeChannel::Call> calls{{"Subscribe", &a, 5121}, {"Attach", &a, 0}, {"Subscribe", &a, 5121}};
    EXPECT_EQ(channel.Calls, calls);
}

TEST(FakeChannelSubscriptions, ListenerLeavingDuringDeliveryIsNotCalledAgain)
{
    FakeChannel channel;
    RecordingListener first, second;
    first.OnPacket = [&] { channel.Unsubscribe(&second); };
    channel.Subscribe(&first, 7);
    channel.Subscribe(&second, 7);
    EXPECT_EQ(channel.Push(*PacketOf(7, "x")), 1);
    EXPECT_TRUE(second.Bodies.empty());
}

TEST(FakeChannelSubscriptions, EachListenerGetsItsOwnCopy)
{
    FakeChannel channel;
    RecordingListener reader;
    struct Spoiler : IChannelListener {
        void PacketArrived(TSocketPacket& packet) override { packet.SetBodyText("spoilt"); }
    } spoiler;
    channel.Subscribe(&spoiler, 7);
    channel.Subscribe(&reader, 7);
    const auto original = PacketOf(7, "clean");
    channel.Push(*original);
    EXPECT_EQ(reader.Bodies, std::vector<std::string>{"clean"});
    EXPECT_EQ(original->GetBodyText(), "clean");
}

TEST(FakeChannelRequests, ScriptedAnswersFillTheAnswerPacket)
{
    FakeChannel channel;
    channel.Script(5424, {"00000", "PRICE\x01" "1", 1, true});
    channel.Script(5424, {"E0001", "no such ware", 1, true});

    TSocketPacket request(0, 5424);
    request.SetBodyText("WAREID=A1\x04");
    request.SetSubType(3);
    TSocketPacket answer(0, 0);
    EXPECT_EQ(channel.Request(request, &answer), 1);
    EXPECT_TRUE(answer.IsSuccess());
    EXPECT_EQ(answer.GetFunctionCode(), 5424);
    EXPECT_EQ(answer.GetSubType(), 3);
    EXPECT_EQ(answer.GetBodyText(), "PRICE\x01" "1");

    // The last scripted answer keeps answering.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(channel.Request(request, &answer), 1);
        EXPECT_EQ(answer.GetReturnCode(), "E0001");
        EXPECT_EQ(answer.GetBodyText(), "no such ware");
    }
}

TEST(FakeChannelRequests, GivingUpOrNoScriptLeavesTheAnswerAlone)
{
    FakeChannel channel;
    channel.Script(5425, FakeChannel::NoAnswer());
    TSocketPacket answer(0, 1);
    answer.SetBodyText("stale");
    TSocketPacket asked(0, 5425);
    TSocketPacket unscripted(0, 5426);
    EXPECT_EQ(channel.Request(asked, &answer), 0);
    EXPECT_EQ(channel.Request(unscripted, &answer), 0);
    EXPECT_EQ(answer.GetBodyText(), "stale");
    EXPECT_EQ(answer.GetFunctionCode(), 1);
}

TEST(FakeChannelRequests, RecordsCopiesOfEveryPacket)
{
    FakeChannel channel;
    TSocketPacket packet(0, 5152);
    packet.SetBodyText("first");
    TSocketPacket answer(0, 0);
    channel.Send(packet);
    packet.SetBodyText("second");
    channel.Request(packet, &answer);
    channel.Request(packet, nullptr);
    packet.SetBodyText("changed after");

    ASSERT_EQ(channel.Sent.size(), 3u);
    EXPECT_EQ(channel.Sent[0].Op, "Send");
    EXPECT_EQ(channel.Sent[0].Packet->GetBodyText(), "first");
    EXPECT_EQ(channel.Sent[1].Op, "Request");
    EXPECT_TRUE(channel.Sent[1].WithAnswer);
    EXPECT_FALSE(channel.Sent[2].WithAnswer);
    EXPECT_EQ(channel.LastPacket().GetBodyText(), "second");
}

TEST(FakeChannelRequests, DisconnectedChannelSendsNothingButRecordsTheTry)
{
    FakeChannel channel;
    channel.IsConnected = false;
    channel.Script(5152, {"00000", "ok", 1, true});
    TSocketPacket packet(0, 5152);
    TSocketPacket answer(0, 0);
    EXPECT_FALSE(channel.Connected());
    EXPECT_EQ(channel.Send(packet), 0);
    EXPECT_EQ(channel.Request(packet, &answer), 0);
    EXPECT_EQ(answer.GetBodyText(), "");
    EXPECT_EQ(channel.Sent.size(), 2u);
    EXPECT_TRUE(channel.Pending.empty());
}

TEST(FakeChannelRequests, AnswersToSendArriveWhenDelivered)
{
    FakeChannel channel;
    RecordingListener listener;
    channel.Subscribe(&listener, 5424);
    channel.Script(5424, {"00000", "answer", 1, true});
    TSocketPacket packet(0, 5424);
    EXPECT_EQ(channel.Send(packet), 1);
    EXPECT_EQ(channel.Request(packet, nullptr), 1);
    EXPECT_TRUE(listener.Bodies.empty());  // nothing arrives during the send

    EXPECT_EQ(channel.DeliverPending(), 2);
    EXPECT_EQ(listener.Bodies, (std::vector<std::string>{"answer", "answer"}));
    EXPECT_EQ(channel.DeliverPending(), 0);
}

TEST(FakeChannelErrors, LastErrorTextOrFailureToAsk)
{
    FakeChannel channel;
    channel.LastError = "  timed out ";
    EXPECT_EQ(channel.GetLastError(), "  timed out ");
    channel.LastErrorThrows = true;
    EXPECT_THROW(channel.GetLastError(), Exception);
    EXPECT_THROW(FakeChannel().LastPacket(), EInvalidOperation);
}
