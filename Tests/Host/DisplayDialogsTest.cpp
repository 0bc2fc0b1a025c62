// Message boxes and file dialogs while the presenter shows the windows: real modal windows on
// an X server (Xvfb), answered by real X clicks and keys.
#include "Host/DisplayDialogs.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Host/FileDialogForm.h"
#include "Host/HostSettings.h"
#include "Host/MessageBoxForm.h"
#include "Host/TerminalHost.h"
#include "Platform/Base/Files.h"
#include "Platform/Gfx/ImageIO.h"
#include "Platform/VCL/Dialogs.h"
#include "Platform/VCL/Edit.h"
#include "Platform/VCL/ListView.h"
#include "Platform/VCL/StdCtrls.h"
#include "Tests/Host/X11TestUser.h"

namespace {

// The tests share one order: first a handler repeated by Every20Ms that waits for the dialog and
// answers it, then the modal call as a posted task, then PumpUntil until the result arrives. The
// modal call returns only after the answer, so the handler has to be in place before it.
class DisplayDialogsTest : public XvfbTest::TX11TestUser {
protected:
    template <class T>
    T* Showing()
    {
        // Takes the first match in the order of Screen; forms of another type or not visible are
        // passed over.
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* form = dynamic_cast<T*>(Screen->Forms(i)); form && form->Visible())
                return form;
        return nullptr;
    }

    // The dialog's window once it is on the display with the keyboard and its picture;
    // 0 until then.
    template <class T>
    Window Ready(T*& dialog, const std::string& pictureName)
    {
        dialog = Showing<T>();
        Window w = dialog ? Presenter->WindowOf(dialog) : 0;
        if (!Viewable(w))
            return 0;
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(User, &focus, &revert);
        // Pixels are read over another connection than the presenter draws on. Waiting until the
        // server has handled the presenter's requests keeps the comparison from seeing a
        // half-drawn window.
        XSync(Presenter->XDisplay(), False);
        LastDifferences = Differences(w, *dialog);
        // A wrong picture is retried, but not forever: the 100th mismatch is let through with
        // LastDifferences still set, so the test fails at its check instead of hanging. Waiting
        // for the keyboard focus does not count as a try, since the first condition already
        // decides.
        if (focus != w || (LastDifferences != 0 && ++Tries < 100))
            return 0;
        ImageIO::SavePngFile(*ReadBack(w), std::string(YJ_BINARY_DIR) + "/Tests/DisplayDialogs-" + pictureName + ".png");
        return w;
    }

    // Reads the title over the test's own connection, as a window manager would see it. The length
    // comes from nitems, and the value is memory of Xlib that must be given back with XFree.
    // Without the property the title is empty.
    std::string TitleOf(Window w)
    {
        XTextProperty text{};
        std::string title;
        if (XGetTextProperty(User, w, &text, XInternAtom(User, "_NET_WM_NAME", False)) && text.value) {
            title.assign(reinterpret_cast<char*>(text.value), text.nitems);
            XFree(text.value);
        }
        return title;
    }

    // Starts at a value other than 0, so a check for 0 cannot pass when no picture was ever
    // compared.
    int LastDifferences = -2;
    // Runs on over all dialogs of one test; a test that opens several sets it back to 0 before
    // each.
    int Tries = 0;
};

TEST_F(DisplayDialogsTest, AMessageBoxIsAWindowOfItsOwnAnsweredByAClick)
{
    StartPresenter();
    // No button has the value 0, so 0 can stand for "not answered yet" in the wait below.
    int answer = 0;
    Window shown = 0;
    std::string title;
    // Returning false asks for another call 20 ms later, true ends the repetition. The captured
    // locals must live until then, which the wait below ensures.
    Every20Ms([&] {
        TMessageBoxForm* box = nullptr;
        shown = Ready(box, "Question");
        if (!shown)
            return false;
        title = TitleOf(shown);
        EXPECT_EQ(box->Buttons().size(), 2u);
        // The second button of a yes/no box is No, hence IDNO below.
        ClickAt(RootPointOf(box->Buttons()[1], 20, 10));
        return true;
    });
    System.PostTask([&] { answer = Application->MessageBox("确认撤销这笔挂单吗?", "撤单", MB_YESNO | MB_ICONQUESTION); });
    ASSERT_TRUE(PumpUntil([&] { return answer != 0; }));
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(title, "撤单");
    EXPECT_EQ(LastDifferences, 0) << "the window shows the box's own picture";
    Settle();
    EXPECT_FALSE(Viewable(shown));
    EXPECT_EQ(Showing<TMessageBoxForm>(), nullptr);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(DisplayDialogsTest, EnterAnswersTheDefaultButtonAndEscapeTheCancelButton)
{
    StartPresenter();
    struct TCase {
        int Flags;
        KeySym Key;
        int Answer;
    };
    // Return presses the default button, which MB_DEFBUTTON2 moves from Yes to No. Escape gives
    // Cancel where there is such a button, and OK in a box that has nothing else.
    const TCase cases[] = {
        {MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING, XK_Return, IDNO},
        {MB_OKCANCEL | MB_ICONERROR, XK_Escape, IDCANCEL},
        {MB_OK | MB_ICONINFORMATION, XK_Escape, IDOK},
    };
    for (const TCase& c : cases) {
        int answer = 0;
        Tries = 0;
        Every20Ms([&] {
            TMessageBoxForm* box = nullptr;
            // Ready also waits for the focus; a key sent earlier would go to another window.
            if (!Ready(box, "Keys"))
                return false;
            Key(c.Key);
            return true;
        });
        System.PostTask([&] { answer = Application->MessageBox("资金不足", "下单", c.Flags); });
        ASSERT_TRUE(PumpUntil([&] { return answer != 0; })) << c.Flags;
        EXPECT_EQ(answer, c.Answer) << c.Flags;
    }
}

TEST_F(DisplayDialogsTest, TheHostsQuestionBoxIsARealBoxWhileTheDisplayShowsTheWindows)
{
    const std::string path = testing::TempDir() + "displaydialogs-" + std::to_string(::getpid()) + ".ini";
    // The scripted answers are 0 while the box's default gives 1, so the result tells which of the
    // two answered.
    WriteWholeFile(path, "[Ask]\r\n1=0\r\n2=0\r\n");
    std::vector<std::string> output;
    TTerminalHost host(THostSettings::Load(path), [&](const std::string& line) { output.push_back(line); });
    StartPresenter();
    // Here 0 is a possible answer, so -1 marks the open question.
    int answer = -1;
    Every20Ms([&] {
        TMessageBoxForm* box = nullptr;
        if (!Ready(box, "HostQuestion"))
            return false;
        Key(XK_Return);
        return true;
    });
    System.PostTask([&] { answer = host.Ask("确认下单?", 0); });
    ASSERT_TRUE(PumpUntil([&] { return answer != -1; }));
    EXPECT_EQ(answer, 1) << "是, the default button, is the trader's consent";
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), "[ask] 确认下单? -> 1");
    // Without the display the script answers again.
    Presenter.reset();
    // Called directly and without a posted task, since no box has to be answered now: the 0 comes
    // from the settings file.
    EXPECT_EQ(host.Ask("确认下单?", 0), 0);
    DeleteFile(path);
}

class FileDialogOnDisplayTest : public DisplayDialogsTest {
protected:
    void SetUp() override
    {
        DisplayDialogsTest::SetUp();
        // When the base class skips or fails, Folder stays empty and no presenter is started.
        if (IsSkipped() || HasFatalFailure())
            return;
        Folder = testing::TempDir() + "filedialog-x11-" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(Folder + "sub");
        // One file that fits the *.xls filter, one that does not, and one that fits but is hidden
        // by its leading dot.
        for (const char* name : {"a.xls", "b.txt", ".hidden.xls"})
            WriteWholeFile(Folder + name, "x");
        StartPresenter();
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is no folder to remove.
        if (!Folder.empty())
            std::filesystem::remove_all(Folder);
        DisplayDialogsTest::TearDown();
    }

    // Collects the captions from the top row down, so the order is compared as well.
    std::vector<std::string> Listed(TFileDialogForm& dialog)
    {
        std::vector<std::string> names;
        for (int i = 0; i < dialog.List()->Items()->Count(); ++i)
            names.push_back(dialog.List()->Items()->Item(i)->Caption());
        return names;
    }

    std::string Folder;
};

TEST_F(FileDialogOnDisplayTest, ASaveDialogTakesTheFileNameTypedOnTheKeyboard)
{
    TSaveDialog save;
    save.SetFilter("Excel 文件 (*.xls)|*.xls|文本文件 (*.txt)|*.txt");
    // Completes a name typed without an extension: "deals" becomes deals.xls.
    save.SetDefaultExt("xls");
    save.SetInitialDir(Folder);
    std::vector<std::string> listed;
    std::string title;
    Every20Ms([&] {
        TFileDialogForm* dialog = nullptr;
        Window w = Ready(dialog, "Save");
        if (!w)
            return false;
        title = TitleOf(w);
        // Read before typing, while the dialog still shows the starting folder.
        listed = Listed(*dialog);
        TypeKeys("deals");
        Key(XK_Return);
        return true;
    });
    int chosen = -1;
    System.PostTask([&] { chosen = save.Execute() ? 1 : 0; });
    ASSERT_TRUE(PumpUntil([&] { return chosen != -1; }));
    EXPECT_EQ(chosen, 1);
    // The dialog reports the folder with symbolic links resolved, so the expected path goes
    // through canonical as well.
    EXPECT_EQ(save.FileName(), std::filesystem::canonical(Folder).string() + "/deals.xls");
    EXPECT_EQ(save.FilterIndex(), 1);
    EXPECT_EQ(title, "另存为");
    // The parent entry and the folder come before the files; b.txt falls to the filter, and
    // .hidden.xls is not listed.
    EXPECT_EQ(listed, (std::vector<std::string>{"..", "sub", "a.xls"}));
    EXPECT_EQ(LastDifferences, 0);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(FileDialogOnDisplayTest, AnOpenDialogWalksIntoAFolderByADoubleClickAndEscapeCancelsIt)
{
    TOpenDialog open;
    open.SetFilter("全部 (*.*)|*.*");
    open.SetInitialDir(Folder);
    std::string entered;
    // Phase 0 waits for the dialog and double-clicks; phase 1 waits until the folder has changed
    // and then presses Escape.
    int phase = 0;
    Every20Ms([&] {
        TFileDialogForm* dialog = nullptr;
        if (phase == 0) {
            if (!Ready(dialog, "Open"))
                return false;
            // "sub" is the second row.
            TListView* list = dialog->List();
            // Header, one full row and half of the next lead to the middle of the second row. With
            // a header of 20 and rows of 18 pixels that is 20 + 18 + 9 + 2 = 49, inside the row
            // from 38 to 56.
            TPoint row = RootPointOf(list, 30, list->HeaderHeight() + list->ItemHeight() + list->ItemHeight() / 2 + 2);
            ClickAt(row);
            // The second click at the same point makes it a double click.
            ClickAt(row);
            phase = 1;
            return false;
        }
        dialog = Showing<TFileDialogForm>();
        // Until the click has been handled, the dialog still names the starting folder; Escape
        // sent now would close it too early.
        if (!dialog || dialog->Folder() == std::filesystem::canonical(Folder).string() + "/")
            return false;
        entered = dialog->Folder();
        Key(XK_Escape);
        return true;
    });
    int chosen = -1;
    System.PostTask([&] { chosen = open.Execute() ? 1 : 0; });
    ASSERT_TRUE(PumpUntil([&] { return chosen != -1; }));
    // Escape makes Execute return false, although a folder was entered before.
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(entered, std::filesystem::canonical(Folder).string() + "/sub/");
}

} // namespace
