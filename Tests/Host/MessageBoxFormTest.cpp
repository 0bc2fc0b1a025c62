// The message box form without a display: its buttons by flags, the keys that answer it, and
// its picture with the test font.
#include "Host/MessageBoxForm.h"

#include <gtest/gtest.h>

#include "Platform/VCL/Dialogs.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/StdCtrls.h"
#include "Tests/Support/GoldenPicture.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

class MessageBoxFormTest : public VclTest::World {};

// Gives the captions in the order of Buttons(), so a comparison checks the order of the buttons as
// well as their texts.
std::vector<std::string> Captions(const TMessageBoxForm& box)
{
    std::vector<std::string> captions;
    for (TButton* button : box.Buttons())
        captions.push_back(button->Caption());
    return captions;
}

TEST_F(MessageBoxFormTest, EachButtonSetAnswersByItsKeys)
{
    // One box per row: the flags, the captions they must give, and the answer to one key or to
    // closing the box.
    struct TCase {
        int Flags;
        std::vector<std::string> Captions;
        WORD Key;   // pressed on the box as it opens; 0: the box is closed instead
        int Answer;
    };
    // The default button answers Return: MB_YESNO with MB_DEFBUTTON2 puts the default on the
    // second button, so Return gives IDNO. Escape and closing give the declining answer of the
    // set, IDCANCEL where there is a cancel button and IDNO for yes and no. A box with a single OK
    // answers IDOK to Escape as well.
    const TCase cases[] = {
        {MB_OK, {"确定"}, VK_RETURN, IDOK},
        {MB_OK, {"确定"}, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, {"确定", "取消"}, VK_RETURN, IDOK},
        {MB_OKCANCEL, {"确定", "取消"}, VK_ESCAPE, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, {"确定", "取消"}, VK_RETURN, IDCANCEL},
        {MB_YESNO, {"是", "否"}, VK_RETURN, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, {"是", "否"}, VK_RETURN, IDNO},
        {MB_YESNO, {"是", "否"}, 0, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {"是", "否", "取消"}, VK_RETURN, IDCANCEL},
        {MB_YESNOCANCEL, {"是", "否", "取消"}, VK_ESCAPE, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {"中止", "重试", "忽略"}, VK_RETURN, IDRETRY},
        {MB_RETRYCANCEL, {"重试", "取消"}, 0, IDCANCEL},
        // A default past the last button falls to the last one.
        {MB_OK | MB_DEFBUTTON3, {"确定"}, VK_RETURN, IDOK},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> seen;
        // Set up before the box is opened, because ShowMessageBoxForm returns only when the box
        // has been answered. The script acts on the form while it is open.
        TModalScript script([&](TCustomForm& form) {
            auto& box = static_cast<TMessageBoxForm&>(form);
            seen = Captions(box);
            if (c.Key)
                Input::Key(c.Key);
            // Closes the box when no key was pressed, and also when a key failed to answer it, so
            // such a row ends in a failed check instead of a box left open.
            if (form.ModalResult() == mrNone)
                form.Close();
        });
        EXPECT_EQ(ShowMessageBoxForm("text", "caption", c.Flags), c.Answer) << c.Flags << " key " << c.Key;
        // If the script had not run, seen would still be empty and this would fail.
        EXPECT_EQ(seen, c.Captions) << c.Flags;
    }
    EXPECT_TRUE(Errors.empty());
}

TEST_F(MessageBoxFormTest, AClickedButtonAnswersAndTheBoxIsFreed)
{
    int formsBefore = Screen->FormCount();
    TModalScript script([&](TCustomForm& form) {
        auto& box = static_cast<TMessageBoxForm&>(form);
        EXPECT_EQ(box.Caption(), "撤单");
        EXPECT_EQ(box.IconKind(), MB_ICONQUESTION);
        // Index 1 is the second button of the yes and no pair, hence IDNO below. The position lies
        // inside the button.
        Input::Click(box.Buttons()[1], 10, 10);
    });
    EXPECT_EQ(Application->MessageBox("x", "y", 0), 0) << "no handler: nothing shown";
    EXPECT_EQ(ShowMessageBoxForm("确认撤销?", "撤单", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(Screen->FormCount(), formsBefore);
}

TEST_F(MessageBoxFormTest, LongTextWrapsAndTheBoxTakesItsSize)
{
    TMessageBoxForm* box = TMessageBoxForm::Create("line one\nline two is longer", "提示", MB_OKCANCEL | MB_ICONWARNING);
    // This box is made directly and not through ShowMessageBoxForm, so the test has to free it.
    // The raw pointer stays valid until the end of the test.
    std::unique_ptr<TMessageBoxForm> owner(box);
    TLabel* text = box->TextLabel();
    // The sum is 56, against the left edge of 12 that the box without an icon has in the next
    // test.
    EXPECT_EQ(text->Left(), 12 + 32 + 12) << "the text stands right of the icon";
    EXPECT_GE(text->Height(), 2 * 8) << "two lines";
    // Every button must begin below the lower edge of the text, however tall the wrapped text has
    // become.
    int bottom = text->Top() + text->Height();
    for (TButton* button : box->Buttons())
        EXPECT_GT(button->Top(), bottom);
    EXPECT_LE(text->Left() + text->Width() + 12, box->ClientWidth());
    // Centred buttons.
    int left = box->Buttons().front()->Left();
    // The space right of the last button. An odd remainder cannot be split evenly: 101 spare
    // pixels give 50 and 51, so a difference of one is allowed.
    int right = box->ClientWidth() - box->Buttons().back()->Left() - box->Buttons().back()->Width();
    EXPECT_LE(std::abs(left - right), 1);
    box->PaintNow();
    TestSupport::ExpectGolden(box->Surface(), "Tests/Host/Goldens", "MessageBoxForm-warning");
}

TEST_F(MessageBoxFormTest, EveryIconKindIsDrawn)
{
    // The warning icon has its golden picture in the test above. Here the flag's value becomes
    // part of the picture's name, so MB_ICONERROR, which is 16, is compared with
    // MessageBoxForm-icon16.
    for (int icon : {MB_ICONERROR, MB_ICONQUESTION, MB_ICONINFORMATION}) {
        std::unique_ptr<TMessageBoxForm> box(TMessageBoxForm::Create("资金不足", "下单", MB_OK | icon));
        box->PaintNow();
        TestSupport::ExpectGolden(box->Surface(), "Tests/Host/Goldens", "MessageBoxForm-icon" + std::to_string(icon));
    }
    std::unique_ptr<TMessageBoxForm> plain(TMessageBoxForm::Create("资金不足", "下单", MB_OK));
    EXPECT_EQ(plain->IconKind(), 0);
    EXPECT_EQ(plain->TextLabel()->Left(), 12);
}

} // namespace
