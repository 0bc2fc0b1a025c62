// The file dialog form without a display: what it lists, how typed names, folders and masks
// are taken, and what it answers.
#include "Host/FileDialogForm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Platform/Base/Files.h"
#include "Platform/VCL/ComboBox.h"
#include "Platform/VCL/Edit.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/ListView.h"
#include "Platform/VCL/StdCtrls.h"
#include "Tests/Support/GoldenPicture.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

// Each test gets a folder tree of its own, built by the constructor and deleted by the destructor.
// Tests fill in a request, pass it to Run with the steps to perform, and then check the answer and
// what the dialog wrote back into the request.
class FileDialogFormTest : public VclTest::World {
protected:
    FileDialogFormTest()
    {
        // The path is compared as text, so symlinks in the temp directory are resolved first. The
        // process id keeps parallel runs apart, and the trailing slash lets tests append a name
        // directly.
        Folder = std::filesystem::canonical(testing::TempDir()).string() + "/filedialog-" + std::to_string(::getpid()) + "/";
        // The tests in one process share this path, and listings are compared exactly, so
        // leftovers would fail them.
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder + "交易记录/2026");
        std::filesystem::create_directories(Folder + ".cache");
        // ".hidden.xls" matches the Excel mask, so only the rule on hidden names can keep it out.
        // "b.XLS" does the same for letter case.
        for (const char* name : {"b.XLS", "a.xls", "notes.txt", ".hidden.xls", "交易记录/deals.xls"})
            WriteWholeFile(Folder + name, "x");
    }
    ~FileDialogFormTest() override { std::filesystem::remove_all(Folder); }

    TFileDialogRequest Request(TFileDialogKind kind)
    {
        TFileDialogRequest request;
        request.Kind = kind;
        // Captions and masks alternate between bars: three pairs, hence combo indexes 0 to 2.
        request.Filter = "Excel 文件 (*.xls)|*.xls|文本文件 (*.txt)|*.txt|全部|*.*";
        request.InitialDir = Folder;
        return request;
    }

    static std::vector<std::string> Listed(TFileDialogForm& dialog)
    {
        std::vector<std::string> names;
        for (int i = 0; i < dialog.List()->Items()->Count(); ++i)
            names.push_back(dialog.List()->Items()->Item(i)->Caption());
        return names;
    }

    // Runs the dialog with the steps done on it as it opens; the answer, and the request.
    bool Run(TFileDialogRequest& request, const std::function<void(TFileDialogForm&)>& steps)
    {
        TModalScript script([&](TCustomForm& form) {
            steps(static_cast<TFileDialogForm&>(form));
            // Steps that leave the dialog unanswered would keep the modal call below waiting, so
            // Escape ends it and Run returns false. A dialog already answered gets no extra key.
            if (form.ModalResult() == mrNone && form.Visible())
                Input::Key(VK_ESCAPE);
        });
        return ExecuteFileDialogForm(request);
    }

    std::string Folder;
};

using Names = std::vector<std::string>;

TEST_F(FileDialogFormTest, ListsFoldersFirstThenTheFilterssFilesWithoutHiddenNames)
{
    TFileDialogRequest request = Request(TFileDialogKind::Save);
    // The name points to another folder on purpose: InitialDir decides what is listed, and only
    // the last part reaches the edit.
    request.FileName = "/elsewhere/deals.xls";
    Run(request, [&](TFileDialogForm& dialog) {
        EXPECT_EQ(dialog.Caption(), "另存为");
        EXPECT_EQ(dialog.Folder(), Folder);
        EXPECT_EQ(Listed(dialog), (Names{"..", "交易记录", "a.xls", "b.XLS"})) << "masks ignore case";
        EXPECT_EQ(dialog.NameEdit()->Text(), "deals.xls") << "the given name without its folder";
        EXPECT_EQ(dialog.FilterCombo()->Text(), "Excel 文件 (*.xls)");
        dialog.FilterCombo()->SetItemIndex(1);
        // The handler is called by hand, standing in for the user's pick in the combo.
        dialog.FilterCombo()->OnChange(dialog.FilterCombo());
        EXPECT_EQ(Listed(dialog), (Names{"..", "交易记录", "notes.txt"}));
        dialog.FilterCombo()->SetItemIndex(2);
        dialog.FilterCombo()->OnChange(dialog.FilterCombo());
        EXPECT_EQ(Listed(dialog), (Names{"..", "交易记录", "a.xls", "b.XLS", "notes.txt"}));
    });
}

TEST_F(FileDialogFormTest, TypedNamesChooseEnterFoldersOrSetTheMask)
{
    struct TCase {
        TFileDialogKind Kind;
        std::vector<std::string> Typed;  // each followed by Enter
        bool Chosen;
        // Checked only when Chosen is true; Shown is checked only when it is false.
        std::string FileName;            // relative to the test folder
        std::string Shown;               // the folder shown at the end, relative
    };
    // In the fourth row the first Enter goes into the subfolder, ".." comes back, and "x.htm" is
    // then chosen in the test folder, although it neither exists nor fits a filter's own mask.
    // Saving accepts a new name but not a missing folder; opening needs an existing file.
    const TCase cases[] = {
        {TFileDialogKind::Save, {"deals"}, true, "deals", ""},
        {TFileDialogKind::Save, {"交易记录"}, false, "", "交易记录/"},
        {TFileDialogKind::Save, {"交易记录/2026"}, false, "", "交易记录/2026/"},
        {TFileDialogKind::Save, {"交易记录", "..", "x.htm"}, true, "x.htm", ""},
        {TFileDialogKind::Save, {"nowhere/x.xls"}, false, "", ""},
        {TFileDialogKind::Save, {"*.txt"}, false, "", ""},
        {TFileDialogKind::Open, {"missing.xls"}, false, "", ""},
        {TFileDialogKind::Open, {"交易记录/deals.xls"}, true, "交易记录/deals.xls", ""},
        {TFileDialogKind::Open, {"  a.xls  "}, true, "a.xls", ""},
    };
    for (const TCase& c : cases) {
        TFileDialogRequest request = Request(c.Kind);
        std::string shown;
        bool chosen = Run(request, [&](TFileDialogForm& dialog) {
            for (const std::string& typed : c.Typed) {
                dialog.NameEdit()->SetText(typed);
                Input::Key(VK_RETURN);
            }
            // Read while the dialog is still open, before Run's Escape closes it.
            shown = dialog.Folder();
        });
        std::string what = c.Typed.back();
        EXPECT_EQ(chosen, c.Chosen) << what;
        if (c.Chosen)
            EXPECT_EQ(request.FileName, Folder + c.FileName) << what;
        else
            EXPECT_EQ(shown, Folder + c.Shown) << what;
    }
}

TEST_F(FileDialogFormTest, ARefusedNameSaysWhyAndAMaskListsItsFiles)
{
    TFileDialogRequest request = Request(TFileDialogKind::Open);
    Run(request, [&](TFileDialogForm& dialog) {
        EXPECT_EQ(dialog.Caption(), "打开");
        dialog.NameEdit()->SetText("missing.xls");
        Input::Key(VK_RETURN);
        EXPECT_EQ(dialog.Note()->Caption(), "找不到文件: missing.xls");
        EXPECT_TRUE(dialog.Visible());
        // The typed mask takes the place of the Excel filter, so "notes.txt" appears. Folders stay
        // listed whether they match or not, and the edit is emptied.
        dialog.NameEdit()->SetText("n*");
        Input::Key(VK_RETURN);
        EXPECT_EQ(Listed(dialog), (Names{"..", "交易记录", "notes.txt"}));
        EXPECT_EQ(dialog.NameEdit()->Text(), "");
    });
}

TEST_F(FileDialogFormTest, TheListTakesClicksAndKeysAndTheFilterIndexComesBack)
{
    TFileDialogRequest request = Request(TFileDialogKind::Open);
    // The request counts filters from 1 and the combo from 0: 9 is cut to combo index 2, which
    // comes back as 3.
    request.FilterIndex = 9;
    bool chosen = Run(request, [&](TFileDialogForm& dialog) {
        EXPECT_EQ(dialog.FilterCombo()->ItemIndex(), 2) << "an index past the filters takes the last";
        TListView* list = dialog.List();
        // Middle of a row in an unscrolled list. With a header of 20 and rows of 18, row 1 gives
        // 20 + 18 + 9 = 47.
        auto rowY = [&](int row) { return list->HeaderHeight() + row * list->ItemHeight() + list->ItemHeight() / 2; };
        // Double click on the folder enters it; ".." leads back up.
        Input::DblClick(list, 20, rowY(1));
        EXPECT_EQ(dialog.Folder(), Folder + "交易记录/");
        EXPECT_EQ(Listed(dialog), (Names{"..", "2026", "deals.xls"}));
        // Enter goes to the focused control, so the list needs the focus before its ".." row can
        // be opened.
        list->SetFocus();
        list->SetSelected(list->Items()->Item(0));
        Input::Key(VK_RETURN);
        EXPECT_EQ(dialog.Folder(), Folder);
        // A click on a file puts its name in the edit; Enter then chooses it.
        Input::Click(list, 20, rowY(4));
        // Row 4 is "notes.txt" only because the last filter lists everything: "..", the folder and
        // the two Excel files come before it.
        EXPECT_EQ(dialog.NameEdit()->Text(), "notes.txt");
        dialog.NameEdit()->SetFocus();
        Input::Key(VK_RETURN);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(request.FileName, Folder + "notes.txt");
    EXPECT_EQ(request.FilterIndex, 3);
}

TEST_F(FileDialogFormTest, EscapeCancelsAndTheDialogLooksAsDrawn)
{
    TFileDialogRequest request = Request(TFileDialogKind::Save);
    request.Title = "导出到 Excel";
    // The folder's own path would change the picture: a fixed one is shown.
    bool chosen = Run(request, [&](TFileDialogForm& dialog) {
        EXPECT_EQ(dialog.Caption(), "导出到 Excel");
        // This folder is empty, so the picture doesn't depend on any files.
        dialog.SetFolder(Folder + "交易记录/2026");
        dialog.Note()->SetCaption("");
        dialog.PaintNow();
        TBitmap shot;
        shot.Assign(dialog.Surface());
        // The path line varies with the test folder: blank it before comparing.
        shot.Canvas()->Brush()->SetColor(clBtnFace);
        // Left, top, width, height: x 90 to 507 and y 14 to 29 are blanked.
        shot.Canvas()->FillRect(Bounds(90, 14, 418, 16));
        TestSupport::ExpectGolden(shot, "Tests/Host/Goldens", "FileDialogForm-save");
        Input::Key(VK_ESCAPE);
    });
    EXPECT_FALSE(chosen);
}

TEST_F(FileDialogFormTest, TheSaveDialogAddsTheDefaultExtensionToTheChosenName)
{
    // TSaveDialog makes the request itself here, so Run can't be used. There is no Escape
    // fallback: Enter has to close the dialog.
    TModalScript script([&](TCustomForm& form) {
        auto& dialog = static_cast<TFileDialogForm&>(form);
        dialog.NameEdit()->SetText("deals");
        Input::Key(VK_RETURN);
    });
    TSaveDialog save;
    save.SetDefaultExt("xls");
    save.SetInitialDir(Folder);
    TFileDialogScript real(&ExecuteFileDialogForm);
    ASSERT_TRUE(save.Execute());
    // The same typing gives plain "deals" in the table test; the extension comes from
    // SetDefaultExt.
    EXPECT_EQ(save.FileName(), Folder + "deals.xls");
}

} // namespace
