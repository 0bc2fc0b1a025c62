/*
 * Pins down the life cycle of frames: which steps run, in what order, and how often. A recording
 * frame appends each step to a log reached through a global pointer, and the tests take that log
 * in slices and compare it with the expected sequence. Frames made through CreateFrame are set up
 * once, while frames made through Create wait for their owner to call InitOnce. The remaining
 * tests cover text notifications between windows, Enter as a navigation key and the page frame's
 * first page.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/VCL/Input.h"
#include "Source/Frames/uFramePageBase.h"
#include "Source/Frames/uJQFrameBase.h"
#include "Source/Units/uMessagePayload.h"
#include "Source/Units/uModuleCodes.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

using Lines = std::vector<std::string>;
// Creation passes a frame nothing but its owner, so the frames find the log here. It must be set
// for as long as a recording frame lives, because even finalising writes to it.
Lines* Record = nullptr;
bool FailSetUp = false;

// A frame that writes down every step of the protocol.
class TRecordingFrame : public TJQFrameBase {
    YJ_CLASS(TRecordingFrame, TJQFrameBase)
public:
    explicit TRecordingFrame(TComponent* owner) : TJQFrameBase(owner) { Record->push_back("resource"); }
    // Logged when the virtual setter is called. A "param" entry missing from a log therefore shows
    // that the value was stored some other way.
    void SetParam(std::int32_t value) override
    {
        Record->push_back("param " + std::to_string(value));
        TJQFrameBase::SetParam(value);
    }
    void InitFrame() override
    {
        // The base set-up runs first, so the entry describes the frame after it. The failure is
        // raised last, with the step already on record.
        TJQFrameBase::InitFrame();
        Record->push_back("init param " + std::to_string(Param()) + (Visible() ? " visible" : " hidden") +
                          (Parent() ? " parented" : ""));
        if (FailSetUp)
            throw Exception("set-up failed");
    }
    void RefreshFrame() override { Record->push_back("refresh param " + std::to_string(Param())); }
    void FinalizeFrame() override { Record->push_back("finalize"); }
};

class FrameBaseTest : public VclTest::World {
protected:
    FrameBaseTest()
    {
        Record = &Log;
        // The flag is global and outlives a test, so it is cleared for the next one.
        FailSetUp = false;
        Form.SetBounds(0, 0, 400, 300);
    }
    ~FrameBaseTest() override
    {
        Form.DestroyComponents(); // the frames finalise while the record is there
        Record = nullptr;
    }
    Lines Take()
    {
        Lines out;
        // The swap leaves Log empty, so each Take returns the steps since the previous one.
        out.swap(Log);
        return out;
    }

    Lines Log;
    TForm Form{nullptr};
};

TEST_F(FrameBaseTest, TheVirtualConstructorSetsUpOnceInItsOrder)
{
    auto* frame = TFrameBase::CreateFrame<TRecordingFrame>(&Form, 7);
    // Value, visibility and parent are already in place when InitFrame runs, and the 7 did not
    // arrive through SetParam.
    EXPECT_EQ(Take(), (Lines{"resource", "init param 7 visible parented"}));
    EXPECT_TRUE(frame->Created());
    EXPECT_TRUE(frame->Initialized());
    EXPECT_TRUE(frame->Visible());
    EXPECT_EQ(frame->Align(), alClient);
    EXPECT_EQ(frame->Parent(), &Form);
    // Until another window is set, a frame notifies itself.
    EXPECT_EQ(frame->NotifyWindow(), frame->Handle());
    frame->InitOnce(); // made by the virtual constructor: nothing more
    EXPECT_TRUE(Take().empty());

    // The launcher's sequence for a page, and a later activation.
    frame->ShowFrame(0);
    frame->AlignClient();
    frame->ShowFrame(5);
    // ShowFrame(0) keeps the 7, whereas ShowFrame(5) stores 5 before refreshing. Neither passes
    // through the virtual SetParam, and AlignClient leaves no entry.
    EXPECT_EQ(Take(), (Lines{"refresh param 7", "refresh param 5"}));
    EXPECT_EQ(frame->Param(), 5);
    frame->SetParam(9);
    EXPECT_EQ(Take(), Lines{"param 9"});
    frame->Free();
    EXPECT_EQ(Take(), Lines{"finalize"});
}

TEST_F(FrameBaseTest, AnInlineFrameSetsUpEachTimeItsOwnerAsks)
{
    auto* frame = TRecordingFrame::Create(&Form);
    frame->SetParent(&Form);
    EXPECT_EQ(Take(), Lines{"resource"});
    EXPECT_FALSE(frame->Created());
    frame->InitOnce();
    // InitOnce holds back just for frames whose Created flag is set, so here the second call
    // repeats the set-up.
    frame->InitOnce();
    EXPECT_EQ(Take(), (Lines{"init param 0 visible parented", "init param 0 visible parented"}));
    EXPECT_FALSE(frame->Created());
}

TEST_F(FrameBaseTest, AFailedSetUpStillShowsTheFrameAndReachesTheCreator)
{
    FailSetUp = true;
    EXPECT_THROW(TFrameBase::CreateFrame<TRecordingFrame>(&Form, 1), Exception);
    // The frame stays with its owner, visible and flagged as set up, but not created.
    ASSERT_EQ(Form.ComponentCount(), 1);
    // The owner still holds the frame, which the creator never received a pointer to. The
    // fixture's DestroyComponents frees it.
    auto* frame = dynamic_cast<TRecordingFrame*>(Form.Components(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->Visible());
    EXPECT_TRUE(frame->Initialized());
    EXPECT_FALSE(frame->Created());
}

TEST_F(FrameBaseTest, ByClassReferenceAndOnlyFrames)
{
    TFrameBase* frame = TFrameBase::CreateFrame(TRecordingFrame::StaticClass(), &Form, 3);
    EXPECT_EQ(frame->ClassName(), "TRecordingFrame");
    EXPECT_EQ(frame->Param(), 3);
    // TForm is a known class but no frame, and a null class reference is refused with the same
    // exception.
    EXPECT_THROW(TFrameBase::CreateFrame(TForm::StaticClass(), &Form, 0), EInvalidOperation);
    EXPECT_THROW(TFrameBase::CreateFrame(nullptr, &Form, 0), EInvalidOperation);
    TFrameBase* plain = TFrameBase::CreateFrame<TFrameBase>(nullptr, 0); // no windowed owner, no parent
    EXPECT_EQ(plain->Parent(), nullptr);
    EXPECT_EQ(plain->Color(), static_cast<TColor>(0x2B2927));
    EXPECT_EQ(plain->Width(), 675);
    // Made without an owner, so the test has to free it.
    plain->Free();
}

// A window that keeps the texts it is sent.
class TTextSink : public TWinControl {
    YJ_CLASS(TTextSink, TWinControl)
public:
    using TWinControl::TWinControl;
    // Each text is copied together with the LPARAM that came with it.
    std::vector<std::pair<std::string, LPARAM>> Texts;
    // Counts text messages whose WPARAM turned out to be no text in transit.
    int Bare = 0;

protected:
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_MODULE_TEXT) {
            // TextPayload gives null unless the number belongs to a text being sent at this
            // moment, so the pointer is used here and not kept.
            if (const std::string* text = TextPayload(message.WParam))
                Texts.emplace_back(*text, message.LParam);
            else
                ++Bare;
            return;
        }
        TWinControl::WndProc(message);
    }
};

TEST_F(FrameBaseTest, NotifySelfSendsTheTextToTheNotificationWindow)
{
    auto* frame = TFrameBase::CreateFrame<TRecordingFrame>(&Form, 0);
    TTextSink sink(nullptr);
    frame->SetNotifyWindow(sink.Handle());
    frame->NotifySelf("共有3笔数据", tcQuerySummary);
    EXPECT_EQ(sink.Texts, (std::vector<std::pair<std::string, LPARAM>>{{"共有3笔数据", tcQuerySummary}}));
    // A number that is no text being sent is never read as one.
    SendMessage(sink.Handle(), WM_MODULE_TEXT, 12345, 0);
    std::string stale = "gone";
    // A live string at a valid address, yet never handed to SendTextMessage: it has to be counted
    // as bare, like 12345.
    WPARAM address = reinterpret_cast<WPARAM>(&stale);
    SendMessage(sink.Handle(), WM_MODULE_TEXT, address, 0);
    EXPECT_EQ(sink.Bare, 2);
    EXPECT_EQ(SendTextMessage(sink.Handle(), WM_MODULE_TEXT, "直接", 9), 0);
    EXPECT_EQ(sink.Texts.back().first, "直接");
    frame->SetNotifyWindow(0);
    frame->NotifySelf("nowhere", 0);
    // With window 0 the text goes nowhere, so the two earlier texts are still all there are.
    EXPECT_EQ(sink.Texts.size(), 2u);
}

TEST_F(FrameBaseTest, EnterNavigatesLikeTab)
{
    auto* frame = TFrameBase::CreateFrame<TRecordingFrame>(&Form, 0);
    auto* a = new TCustomControl(&Form);
    auto* b = new TCustomControl(&Form);
    for (auto* c : {a, b}) {
        c->SetParent(frame->QelContainer);
        c->SetTabStop(true);
    }
    Form.Show();
    a->SetFocus();
    WORD key = VK_RETURN;
    EXPECT_TRUE(frame->NavigateKey(&Form, key, {}));
    // The key is set to 0 once it has been used, so that no later handler sees it again.
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(b->Focused());
    key = 'A';
    EXPECT_FALSE(frame->NavigateKey(&Form, key, {}));
}

TEST_F(FrameBaseTest, ThePageFrameOpensOnItsFirstPage)
{
    auto* frame = TFrameBase::CreateFrame<TFramePageBase>(&Form, 0);
    EXPECT_EQ(frame->Page->ActivePage(), frame->TabSheet1);
    frame->Page->SetActivePage(frame->TabSheet2);
    // Running the set-up again must bring the first page back.
    frame->InitFrame();
    EXPECT_EQ(frame->Page->ActivePageIndex(), 0);
    EXPECT_EQ(frame->Page->TabPosition(), tpLeft);
    EXPECT_EQ(frame->Page->TabRect(1).Top, 0); // the last tab first
    // The tabs are stacked from the bottom: tab 1 starts at 0 and tab 0 fills 30 to 60, each 30
    // high and 150 wide.
    EXPECT_EQ(frame->Page->TabRect(0), (TRect{0, 30, 150, 60}));
    EXPECT_EQ(frame->QelContainer->FrameWidth(), 5);
    EXPECT_TRUE(frame->InheritsFrom("TFrameContainerBase"));
}

} // namespace
