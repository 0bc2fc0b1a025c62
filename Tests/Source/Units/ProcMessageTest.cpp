#include "Source/Units/uProcMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uModuleCodes.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

using Received = RecordingWindow::Received;

class ProcMessageTest : public ::testing::Test {
protected:
    void TearDown() override { ProcessMessages(); }

    std::vector<Received> Log;
    RecordingWindow Window{"w", Log, {WM_MODULE_TEXT, WM_USER + 200 + 7}};
};

TEST_F(ProcMessageTest, ModeChoosesSendPostOrNothing)
{
    struct Case {
        int Mode;
        bool AtOnce;
        bool AfterPump;
    };
    const Case cases[] = {{0, true, true}, {1, false, true}, {2, false, false}, {-1, false, false}, {255, false, false}};
    for (const auto& c : cases) {
        Log.clear();
        TProcMessage::Send(Window.Handle(), 7, mkNotify, 204, c.Mode);
        EXPECT_EQ(Log.size(), c.AtOnce ? 1u : 0u) << c.Mode;
        ProcessMessages();
        ASSERT_EQ(Log.size(), c.AfterPump ? 1u : 0u) << c.Mode;
        if (c.AfterPump) {
            EXPECT_EQ(Log[0], (Received{"w", WM_MODULE_NOTIFY, 7, 204, ""})) << c.Mode;
        }
    }
}

TEST_F(ProcMessageTest, KindIsAddedToWmUserPlus200)
{
    struct Case {
        unsigned char Kind;
        UINT Msg;
    };
    const Case cases[] = {{0, 1224}, {1, 1225}, {2, 1226}, {6, 1230}, {11, 1235}, {255, WM_USER + 455}};
    for (const auto& c : cases) {
        Log.clear();
        TProcMessage::SendValue(Window.Handle(), 0, c.Kind, 1, TProcMessage::pmSend);
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_EQ(Log[0].Msg, c.Msg) << int(c.Kind);
    }
}

TEST_F(ProcMessageTest, SendAnswersTheReceiversResult)
{
    HWND answering = AllocateHWnd([](TMessage& m) { m.Result = static_cast<LRESULT>(m.LParam) * 2; });
    EXPECT_EQ(TProcMessage::Send(answering, 0, mkNotify, 21, TProcMessage::pmSend), 42);
    EXPECT_EQ(TProcMessage::Send(answering, 0, mkNotify, 21, TProcMessage::pmPost), 1);
    DeallocateHWnd(answering);
    // A window that has gone, and no window at all, take nothing.
    for (HWND window : {answering, HWND(0)}) {
        EXPECT_EQ(TProcMessage::Send(window, 0, mkNotify, 21, TProcMessage::pmSend), 0);
        EXPECT_EQ(TProcMessage::Send(window, 0, mkNotify, 21, TProcMessage::pmPost), 0);
        EXPECT_EQ(TProcMessage::SendText(window, "x", mkText, 21, TProcMessage::pmSend), 0);
    }
}

TEST_F(ProcMessageTest, TextTravelsByAddressDuringTheSend)
{
    const std::string text = "委托已发送";
    TProcMessage::SendText(Window.Handle(), text, mkText, 2000, TProcMessage::pmSend);
    TProcMessage::SendText(Window.Handle(), "其他", 7, 5, TProcMessage::pmSend);
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[0], (Received{"w", WM_MODULE_TEXT, reinterpret_cast<WPARAM>(&text), 2000, text}));
    EXPECT_EQ(Log[1].Msg, WM_USER + 207u);
    EXPECT_EQ(Log[1].Text, "其他");
}

TEST_F(ProcMessageTest, AddressesAreNeverPosted)
{
    int record = 0;
    for (int mode : {1, 2}) {
        EXPECT_EQ(TProcMessage::SendText(Window.Handle(), "text", mkText, 2001, mode), 0);
        EXPECT_EQ(TProcMessage::SendPointer(Window.Handle(), mkNotify, &record, 2001, mode), 0);
    }
    ProcessMessages();
    EXPECT_TRUE(Log.empty());

    TProcMessage::SendPointer(Window.Handle(), mkNotify, &record, 2001, TProcMessage::pmSend);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0], (Received{"w", WM_MODULE_NOTIFY, reinterpret_cast<WPARAM>(&record), 2001, ""}));
}

} // namespace
