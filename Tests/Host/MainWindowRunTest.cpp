// The host's run of a main window: made from its class, shown headless or on an X server, the
// snapshot it leaves, and how the run ends.
#include "Host/MainWindowRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Gfx/ImageIO.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/StdCtrls.h"
#include "Platform/Win/WindowSystem.h"
#include "Tests/Host/X11TestUser.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

// Xlib declares a type called Screen, while the tests below use the VCL's global Screen object.
// The rename holds for the two X headers alone and is undone right after them, so both names can
// live in one file.
#define Screen XlibScreen
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Screen

namespace {

// The form under test. Its caption is the title by which the shown test finds the window on the X
// server, and its size is the 200x120 in the snapshot lines, so a change to either must be made in
// the tests too.
class TTestMainForm : public TForm {
    YJ_CLASS(TTestMainForm, TForm)
public:
    explicit TTestMainForm(TComponent* owner) : TForm(owner)
    {
        SetCaption("Main test");
        SetBounds(20, 20, 200, 120);
        // The constructor argument makes the form the label's owner, while SetParent decides where
        // it is drawn. Without a parent the control would be missing from the painted picture.
        auto* label = new TLabel(this);
        label->SetParent(this);
        label->SetBounds(10, 10, 100, 16);
        label->SetCaption("Main window");
        auto* button = new TButton(this);
        button->SetParent(this);
        button->SetBounds(10, 40, 80, 26);
        button->SetCaption("OK");
    }
};

// Reads in binary mode so that PNG bytes come through unchanged. A file that cannot be opened
// gives an empty string rather than an error, which then shows up when the PNG is decoded.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class MainWindowRunTest : public ::testing::Test, protected VclTest::TOwnWorld {
protected:

    // Runs the form class and keeps each line the run reports in Said. The lines of several runs
    // pile up, so a test that wants those of one run must clear Said first.
    int Run(const TMetaClass& formClass, const TMainWindowOptions& options)
    {
        return RunMainWindow(formClass, options, [this](const std::string& line) { Said.push_back(line); });
    }

    // Compares whole lines, so a changed word, size or path in the message makes the check fail.
    bool SaidLine(const std::string& line) const
    {
        return std::find(Said.begin(), Said.end(), line) != Said.end();
    }

    // The picture a fresh main form of the class paints.
    std::unique_ptr<TBitmap> FreshPicture()
    {
        // Created without an owner, so the form has to be deleted here. Its surface is assigned to
        // the bitmap before that, because the surface is reached through the form.
        TTestMainForm* form = TTestMainForm::Create(nullptr);
        form->Show();
        form->PaintNow();
        auto picture = std::make_unique<TBitmap>();
        picture->Assign(form->Surface());
        delete form;
        return picture;
    }

    static bool SamePixels(const TBitmap& a, const TBitmap& b)
    {
        // Equal sizes are required first, so the loops below can index both bitmaps by the bounds
        // of one.
        if (a.Width() != b.Width() || a.Height() != b.Height())
            return false;
        // The mask drops the top byte of each pixel and compares the three colour bytes:
        // 0xFF123456 and 0x00123456 count as the same pixel.
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if ((a.ScanLine(y)[x] & 0xFFFFFF) != (b.ScanLine(y)[x] & 0xFFFFFF))
                    return false;
        return true;
    }

    // Each test passes its own name, so the snapshot of one does not overwrite that of another.
    std::string SnapshotPath(const std::string& name) const
    {
        return std::string(YJ_BINARY_DIR) + "/Tests/MainWindowRun-" + name + ".png";
    }

    std::vector<std::string> Said;
};

TEST_F(MainWindowRunTest, HeadlessTheSnapshotIsTheMainWindowAfterStartUp)
{
    TMainWindowOptions options;
    options.Snapshot = SnapshotPath("Headless");
    // Removes what an earlier test run left, so the picture read below must have been written by
    // this run.
    std::remove(options.Snapshot.c_str());
    // Taken before the run, to compare with the count after it. FreshPicture also makes a form in
    // between, but deletes it again.
    int made = Screen->FormCount();
    EXPECT_EQ(Run(*TTestMainForm::StaticClass(), options), 0);
    EXPECT_TRUE(SaidLine("Main window: TTestMainForm (headless)"));
    EXPECT_TRUE(SaidLine("Main window snapshot: " + options.Snapshot + " (200x120)"));
    TBitmap written;
    ImageIO::ReadPng(ReadFile(options.Snapshot), written);
    EXPECT_TRUE(SamePixels(written, *FreshPicture()));
    // The run frees its form.
    EXPECT_EQ(Screen->FormCount(), made);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(MainWindowRunTest, AClassThatMakesNoFormEndsTheRunWithAnError)
{
    // A button can be created from its class but is not a form. This is a different failure from a
    // class that cannot be created at all, and the two have separate messages.
    EXPECT_EQ(Run(*TButton::StaticClass(), {}), 1);
    EXPECT_TRUE(SaidLine("The main form class TButton makes no form."));
    TMetaClass abstract{"TNothing", nullptr, {}};
    EXPECT_EQ(Run(abstract, {}), 1);
    EXPECT_TRUE(SaidLine("The main form class TNothing cannot be created."));
}

TEST_F(MainWindowRunTest, WithoutADisplayTheRunGoesOnHeadless)
{
    TMainWindowOptions options;
    options.Show = true;
    // A display number on which no X server is expected. Failing to open it is reported but is not
    // an error of the run, which still returns 0 and writes its snapshot.
    options.Display = ":59999";
    options.Snapshot = SnapshotPath("NoDisplay");
    EXPECT_EQ(Run(*TTestMainForm::StaticClass(), options), 0);
    EXPECT_TRUE(SaidLine("Cannot open the X display \":59999\": running headless."));
    EXPECT_TRUE(SaidLine("Main window snapshot: " + options.Snapshot + " (200x120)"));
}

TEST_F(MainWindowRunTest, ShownTheRunEndsWhenTheTimeIsUpOrTheUserClosesTheWindow)
{
    XvfbTest::TXvfbServer server;
    // Without a virtual X server there is nothing to show the window on, so the test is skipped
    // with the server's own reason.
    if (server.Display().empty())
        GTEST_SKIP() << server.Failure() << ": the shown run is not exercised";
    TMainWindowOptions options;
    options.Show = true;
    options.Display = server.Display();
    // Nobody closes the window in this first run, so the limit of 200 ms is what ends it.
    options.LimitMs = 200;
    options.Snapshot = SnapshotPath("Shown");
    EXPECT_EQ(Run(*TTestMainForm::StaticClass(), options), 0);
    EXPECT_TRUE(SaidLine("Main window: TTestMainForm shown on the X display"));
    EXPECT_TRUE(SaidLine("The time limit passed."));
    EXPECT_TRUE(SaidLine("Main window snapshot: " + options.Snapshot + " (200x120)"));

    // The user closes the window as a window manager asks: the run ends with the application.
    Display* user = XOpenDisplay(server.Display().c_str());
    // A connection of its own to the same server, so the window is looked up and closed from
    // outside the application, as another X client would do it.
    ASSERT_NE(user, nullptr);
    // The first run's window goes with its connection; only the second run's may be asked.
    for (int i = 0; i < 500 && XvfbTest::TopLevelTitled(user, "Main test", false); ++i) {
        // Makes a round trip to the server before the next lookup. With 500 rounds of 10 ms the
        // wait lasts about five seconds at most.
        XSync(user, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(XvfbTest::TopLevelTitled(user, "Main test", false), 0u) << "the first run's window stayed";
    bool sent = false;
    // Run does not return before the run has ended, so the request to close has to be made from
    // inside it. The timer messages of this helper window give the test a turn while the main
    // window is up.
    HWND watcher = AllocateHWnd([&](TMessage& message) {
        // After the first request the later ticks do nothing, so the window is asked to close
        // once.
        if (message.Msg != WM_TIMER || sent)
            return;
        // Zero means that the window is not there yet, and the next tick tries again.
        if (Window w = XvfbTest::TopLevelTitled(user, "Main test", true)) {
            XvfbTest::RequestClose(user, w);
            sent = true;
        }
    });
    SetTimer(watcher, 1, 20);
    // A backstop: if the request to close had no effect, the run would end after ten seconds with
    // the time limit line, and the check for the closing line would fail.
    options.LimitMs = 10000;
    options.Snapshot.clear();
    // Drops the lines of the first run, so the checks below see what the second one said.
    Said.clear();
    EXPECT_EQ(Run(*TTestMainForm::StaticClass(), options), 0);
    EXPECT_TRUE(sent);
    EXPECT_TRUE(SaidLine("The main window closed."));
    EXPECT_TRUE(Application->Terminated());
    // The callback refers to locals of this test, among them the X connection, so the window goes
    // before the connection is closed.
    DeallocateHWnd(watcher);
    XCloseDisplay(user);
}

} // namespace
