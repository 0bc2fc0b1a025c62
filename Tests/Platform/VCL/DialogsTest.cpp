// The save dialog and the application's message box answer through scripted handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/VCL/Dialogs.h"

namespace {

// The script's handler stands in for the user: it changes the request and returns true to accept.
// The dialog then takes over the name and the filter index, adding the default extension where the
// name has none.
TEST(DialogsTest, TheSaveDialogAsksTheHandlerAndTakesItsChoice)
{
    struct Case {
        std::string Chosen;
        std::string DefaultExt;
        std::string FileName;  // what the dialog holds afterwards
    };
    // The extension is added in the case it was given and only if the file name itself has no dot.
    // The dot in the directory "a.b" doesn't count, an existing ".xls" is kept, and an empty
    // default adds nothing.
    const std::vector<Case> cases = {
        {"/tmp/deals", "XLS", "/tmp/deals.XLS"},
        {"/tmp/deals.xls", "XLS", "/tmp/deals.xls"},
        {"/tmp/a.b/deals", "HTM", "/tmp/a.b/deals.HTM"},
        {"/tmp/deals", "", "/tmp/deals"},
    };
    for (const Case& c : cases) {
        std::vector<TFileDialogRequest> asked;
        TFileDialogScript script([&](TFileDialogRequest& request) {
            // Copied before the answer is written in, so the checks on asked[0] see what the
            // dialog sent: the name "old" and filter 1.
            asked.push_back(request);
            request.FileName = c.Chosen;
            request.FilterIndex = 2;
            return true;
        });
        TSaveDialog dialog;
        dialog.SetFilter("Excel (*.xls)|*.xls|Html (*.htm)|*.htm");
        dialog.SetDefaultExt(c.DefaultExt);
        dialog.SetFileName("old");
        ASSERT_TRUE(dialog.Execute()) << c.Chosen;
        EXPECT_EQ(dialog.FileName(), c.FileName);
        EXPECT_EQ(dialog.FilterIndex(), 2);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Kind, TFileDialogKind::Save);
        EXPECT_EQ(asked[0].Filter, "Excel (*.xls)|*.xls|Html (*.htm)|*.htm");
        EXPECT_EQ(asked[0].FilterIndex, 1);
        EXPECT_EQ(asked[0].DefaultExt, c.DefaultExt);
        EXPECT_EQ(asked[0].FileName, "old");
    }
}

// No handler, a handler that returns false and an accepted but empty name all make Execute return
// false, and the dialog keeps its former name throughout.
TEST(DialogsTest, ACancelOrNoHandlerChoosesNothing)
{
    TSaveDialog dialog;
    dialog.SetFileName("kept");
    EXPECT_FALSE(dialog.Execute()) << "no handler";
    {
        TFileDialogScript script([](TFileDialogRequest& request) {
            request.FileName = "/tmp/x";
            return false;
        });
        EXPECT_FALSE(dialog.Execute());
    }
    {
        TFileDialogScript script([](TFileDialogRequest& request) {
            request.FileName.clear();
            return true;
        });
        EXPECT_FALSE(dialog.Execute()) << "an empty name is no choice";
    }
    EXPECT_EQ(dialog.FileName(), "kept");
    TOpenDialog open;
    // Accepting by kind proves that an open dialog identifies itself as such; the unchanged name
    // "in.txt" is enough for a choice.
    TFileDialogScript script([](TFileDialogRequest& request) { return request.Kind == TFileDialogKind::Open; });
    open.SetFileName("in.txt");
    EXPECT_TRUE(open.Execute());
}

TEST(DialogsTest, TheMessageBoxGoesToTheScriptAndAnswersZeroWithoutOne)
{
    EXPECT_EQ(Application->MessageBox("t", "c", MB_ICONINFORMATION), 0);
    std::vector<std::string> shown;
    {
        // The script answers only while this object lives. The inner scope ends it, so the last
        // call gets 0 again, which differs from IDOK.
        TMessageBoxScript script([&](const std::string& text, const std::string& caption, int flags) {
            shown.push_back(caption + "|" + text + "|" + std::to_string(flags));
            return IDOK;
        });
        EXPECT_EQ(Application->MessageBox("表格布局保存成功!", "交易", MB_ICONINFORMATION), IDOK);
        EXPECT_EQ(Application->MessageBox("失败", "交易", MB_ICONWARNING), IDOK);
    }
    // The flags arrive unchanged: 64 is the information icon and 48 the warning icon.
    EXPECT_EQ(shown, (std::vector<std::string>{"交易|表格布局保存成功!|64", "交易|失败|48"}));
    EXPECT_EQ(Application->MessageBox("t", "c", 0), 0) << "the script is gone";
}

} // namespace
