/*
 * Drives the one-line answer display and the automatic report log against a fake host whose server
 * clock the tests set by hand, so that written times can be compared as plain text. The fixture
 * makes a sandbox folder, points the host at it and shows a small form, and its helpers put a
 * frame on that form. The checks read the frames back through their text, their memo lines and, in
 * one case, their painted pixels. AutoBackFrame() refers to the current log, and several tests
 * follow that reference as logs are made and freed.
 */
#include "Source/Frames/uFrameAnswer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Gfx/ImageIO.h"
#include "Platform/VCL/Input.h"
#include "Source/Frames/uFrameAutoBack.h"
#include "Source/Frames/uFrameLaunch.h"
#include "Source/Units/uShare.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/ModuleSandbox.h"

namespace {

class FrameAnswerTest : public VclTest::World {
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(Sandbox.Make("yj-answer"));
        Sandbox.PointHost(Host);
        // The expected texts start from this clock: 09:30:05, plus whatever a test adds to
        // ServerTime.
        Host.ServerTime = EncodeDate(2026, 12, 29) + EncodeTime(9, 30, 5, 0);
        Form.SetBounds(0, 0, 400, 200);
        Form.Show();
    }
    void TearDown() override
    {
        // The frames go first, while their folder and the host are still there.
        Form.DestroyComponents();
        Sandbox.Remove();
    }
    TFrameAnswer* MakeAnswer()
    {
        // Create alone does not run the set-up, so the frame gets its parent and then InitOnce, in
        // that order.
        auto* answer = TFrameAnswer::Create(&Form);
        answer->SetParent(&Form);
        answer->InitOnce();
        answer->SetAlign(alTop);
        answer->SetHeight(24);
        return answer;
    }
    TFrameAutoBack* MakeAutoBack() { return TFrameBase::CreateFrame<TFrameAutoBack>(&Form, 0); }
    static std::vector<std::string> Lines(TMemo* memo)
    {
        // Copied from top to bottom, so element 0 is the newest line of a log.
        std::vector<std::string> lines;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            lines.push_back(memo->Lines()->Strings(i));
        return lines;
    }

    // Scope is bound to Host, so Host has to be declared before it. Members die in reverse order,
    // the form before the host.
    FakeModuleHost Host;
    ScopedModuleHost Scope{Host};
    TModuleSandbox Sandbox;
    TForm Form{nullptr};
};

TEST_F(FrameAnswerTest, TheLineShowsTheServerTimeThenTheTextInTheColourOfItsKind)
{
    TFrameAnswer* answer = MakeAnswer();
    // An empty message still leaves the time and the blank behind it.
    answer->ShowInfo("");
    EXPECT_EQ(answer->Text(), "09:30:05 ");
    EXPECT_EQ(answer->TextColor(), AnswerInfoColor);

    Host.ServerTime += EncodeTime(0, 0, 2, 0);
    answer->ShowError("委托失败:<RED>资金不足</C>");
    // The tags stay in Text exactly as given. The clock has moved from 09:30:05 to 09:30:07.
    EXPECT_EQ(answer->Text(), "09:30:07 委托失败:<RED>资金不足</C>");
    EXPECT_EQ(answer->TextColor(), static_cast<TColor>(0x5762EE));

    // Colour and text are set apart from each other: the white chosen here survives the SetText
    // that follows.
    answer->SetTextColor(clWhite);
    answer->SetText("x");
    EXPECT_EQ(answer->Text(), "09:30:07 x");
    EXPECT_EQ(answer->TextColor(), clWhite);
    EXPECT_EQ(answer->pnlNode->Caption(), "应答");
    EXPECT_EQ(answer->pnlNode->Width(), 38);
}

// The test font draws each character as a box: the label shows the time and the text in the
// colour of the result, and nothing in the other colour.
TEST_F(FrameAnswerTest, ThePaintedLineTakesTheColourOfTheResult)
{
    TFrameAnswer* answer = MakeAnswer();
    answer->lblHints->Font()->SetHeight(-10);
    const TPoint label = answer->lblHints->ClientToScreen({0, 0});
    const TPoint form = Form.ClientToScreen({0, 0});
    // The form's surface is read in form coordinates, so the label's screen position is reduced by
    // that of the form.
    const TPoint at{label.X - form.X, label.Y - form.Y};
    const TRect area = Bounds(at.X, at.Y, answer->lblHints->Width(), answer->lblHints->Height());
    // Counts exact colour matches inside the label's area; right and bottom are exclusive, as
    // usual for a TRect.
    auto count = [&area](const TBitmap& shot, TColor color) {
        int n = 0;
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                n += shot.Pixel(x, y) == color;
        return n;
    };
    // The time alone in the error colour; the panel's own grey border stays what it is.
    answer->ShowError("");
    Form.PaintNow();
    const int timeInk = count(Form.Surface(), AnswerErrorColor);
    // The border shares the information colour, so its pixels are counted while the text is in the
    // error colour and serve as the baseline below.
    const int border = count(Form.Surface(), AnswerInfoColor);
    EXPECT_GT(timeInk, 0);
    EXPECT_GE(area.Left, answer->pnlNode->Width());

    answer->ShowInfo("");
    Form.PaintNow();
    // The same eight digits and colons are drawn again, so the time's pixels move whole from one
    // colour to the other.
    EXPECT_EQ(count(Form.Surface(), AnswerInfoColor), border + timeInk);
    EXPECT_EQ(count(Form.Surface(), AnswerErrorColor), 0);

    answer->ShowError("NO");
    Form.PaintNow();
    // The two extra letters must add ink to that of the time alone.
    EXPECT_GT(count(Form.Surface(), AnswerErrorColor), timeInk);
    EXPECT_EQ(count(Form.Surface(), AnswerInfoColor), border);
    ImageIO::SavePngFile(Form.Surface(), GfxTest::OutputDir() + "FrameAnswer-error.png");
}

TEST_F(FrameAnswerTest, TheAutoReportLogWritesNewestFirstWithoutTags)
{
    // No log has been made yet, so there is nothing to refer to.
    EXPECT_EQ(AutoBackFrame(), nullptr);
    TFrameAutoBack* log = MakeAutoBack();
    ASSERT_EQ(AutoBackFrame(), log);
    log->AddLine("A001 价格:12 <B>数量</B>:3<BR>委托号:O1", AutoBackRecvLog);
    Host.ServerTime += EncodeTime(0, 1, 0, 0);
    log->AddLine("second", AutoBackRecvLog);
    log->AddLine("sent", AutoBackSendLog);
    // Neither 2 nor -1 names one of the two logs; both lines must be dropped without an error.
    log->AddLine("nowhere", 2);
    log->AddLine("nowhere", -1);
    // Blanks inside the text and the B tags vanish, while BR turns into one blank: "A001 价格:12"
    // becomes "A001价格:12", and the order number follows a blank.
    EXPECT_EQ(Lines(log->mmoRecvLogs), (std::vector<std::string>{" 09:31:05 second", " 09:30:05 A001价格:12数量:3 委托号:O1"}));
    EXPECT_EQ(Lines(log->mmoSendLogs), std::vector<std::string>{" 09:31:05 sent"});
    EXPECT_TRUE(log->mmoRecvLogs->ReadOnly());
    EXPECT_EQ(log->mmoRecvLogs->Hint(), "应答信息,按F5键可清空");
    EXPECT_EQ(log->mmoSendLogs->PopupMenu(), log->PopMenuLogs);
}

TEST_F(FrameAnswerTest, TheThreeHundredAndFirstLineEmptiesTheLogFirst)
{
    TFrameAutoBack* log = MakeAutoBack();
    for (int i = 1; i <= AutoBackMaxLines; ++i)
        log->AddLine("line" + std::to_string(i), AutoBackRecvLog);
    ASSERT_EQ(log->mmoRecvLogs->Lines()->Count(), 300);
    EXPECT_EQ(log->mmoRecvLogs->Lines()->Strings(0), " 09:30:05 line300");
    // With 300 lines present the log is emptied before the new line is written, so line301 is left
    // alone in it.
    log->AddLine("line301", AutoBackRecvLog);
    EXPECT_EQ(Lines(log->mmoRecvLogs), std::vector<std::string>{" 09:30:05 line301"});
}

TEST_F(FrameAnswerTest, F5AndTheMenuEmptyBothLogsAndN4ShowsTheSendLog)
{
    TFrameAutoBack* log = MakeAutoBack();
    // One line in each log, so that a clearing which reaches just one of them is noticed.
    auto fill = [log] {
        log->AddLine("r", AutoBackRecvLog);
        log->AddLine("s", AutoBackSendLog);
    };
    EXPECT_FALSE(log->pnlRecvLogs->Visible());
    EXPECT_EQ(log->pnlRecvLogs->Height(), 101);
    EXPECT_EQ(log->pnlRecvLogs->SizeBarWidth(), 1);
    log->N4->Click();
    EXPECT_TRUE(log->N4->Checked());
    EXPECT_TRUE(log->pnlRecvLogs->Visible());

    // F5 is pressed once with the focus in each memo, and either press has to empty both logs.
    for (TMemo* memo : {log->mmoRecvLogs, log->mmoSendLogs}) {
        fill();
        memo->SetFocus();
        Input::Key(VK_F5);
        EXPECT_EQ(log->mmoRecvLogs->Lines()->Count(), 0) << memo->Name();
        EXPECT_EQ(log->mmoSendLogs->Lines()->Count(), 0) << memo->Name();
    }
    fill();
    log->N1->Click();
    // Counts cannot be negative, so a sum of 0 means both logs are empty.
    EXPECT_EQ(log->mmoRecvLogs->Lines()->Count() + log->mmoSendLogs->Lines()->Count(), 0);
    EXPECT_EQ(log->N1->Caption(), "清空日志");
    EXPECT_TRUE(log->N2->IsLine());
    EXPECT_FALSE(log->N3->Enabled());

    log->N4->Click();
    EXPECT_FALSE(log->N4->Checked());
    EXPECT_FALSE(log->pnlRecvLogs->Visible());
}

TEST_F(FrameAnswerTest, ALaterLogReplacesTheEarlierAndTheReferenceGoesWithIt)
{
    TFrameAutoBack* first = MakeAutoBack();
    TFrameAutoBack* second = MakeAutoBack();
    EXPECT_EQ(AutoBackFrame(), second);
    first->Free();
    // Freeing the older log must not clear a reference that already belongs to the newer one.
    EXPECT_EQ(AutoBackFrame(), second);
    second->Free();
    // The reference becomes null here and does not fall back to an earlier log.
    EXPECT_EQ(AutoBackFrame(), nullptr);
}

// The guide file names the log like any query page; the launcher can make it.
TEST_F(FrameAnswerTest, TheLauncherOpensTheLogByItsClassName)
{
    const std::string dir = Sandbox.Root() + "guide/";
    std::filesystem::create_directories(dir);
    // The literal is UTF-8, and is converted so that the bytes agree with the GBK declaration in
    // the text.
    WriteWholeFile(dir + GuideFileName,
                   Gbk::FromUtf8("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<Root><A Kind=\"Main\">"
                                 "<P Caption=\"自动回报\" Frame=\"TFrameAutoBack\"/></A></Root>\r\n"));
    auto* pages = new TPageControl(&Form);
    pages->SetParent(&Form);
    pages->SetAlign(alClient);
    auto* launch = new TFrameLaunch(&Form, dir);
    EXPECT_EQ(TFrameLaunch::FindFrameClass("TFrameAutoBack"), TFrameAutoBack::StaticClass());
    // Attach fills the page control from the items that the constructor read; CreateFrame then
    // makes the frame for one of them.
    launch->Attach(pages);
    ASSERT_EQ(launch->ItemCount(), 1);
    launch->CreateFrame(launch->Items(0));
    ASSERT_NE(launch->Items(0)->FrameInstance, nullptr);
    // A log made by the launcher becomes the current log just as one made directly does.
    EXPECT_EQ(launch->Items(0)->FrameInstance, AutoBackFrame());
}

} // namespace
