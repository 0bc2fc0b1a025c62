#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Sys/Sound.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/Clipboard.h"
#include "Platform/VCL/Input.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/InputForm.h"
#include "Tests/Support/GoldenPicture.h"

namespace {

using InputFormTest::TInputForm;

class InputFormScenarioTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Previous = TSoundDevice::Install(&Silent);
        Clipboard().Clear();
        Form.Show();
        Form.edtName->SetFocus();
        Application->ProcessMessages();
    }
    void TearDown() override { TSoundDevice::Install(Previous); }
    TWinControl* Focus() const { return Screen->ActiveControl(); }
    // Keys as the trader's fingers give them, with the pump run after each so posted Tabs land.
    void Press(WORD key, TShiftState shift = {})
    {
        Input::Key(key, shift);
        Application->ProcessMessages();
    }

    TSilentSoundDevice Silent;
    TSoundDevice* Previous = nullptr;
    TInputForm Form;
};

TEST_F(InputFormScenarioTest, ATraderFillsTheFormWithKeysAndTheMouse)
{
    // GBK text typed, then Enter moves on as Tab.
    Input::Type("螺纹钢 RB");
    EXPECT_EQ(Form.edtName->GetText(), "螺纹钢 RB");
    Press(VK_RETURN);
    ASSERT_EQ(Focus(), Form.edtPrice);
    EXPECT_EQ(Form.edtPrice->SelLength(), 1) << "the price's 0 stands selected on entering";

    // A price above the range is corrected to the maximum on leaving.
    Input::Type("1234.5");
    Press(VK_RETURN);
    EXPECT_EQ(Form.edtPrice->GetText(), "1000");
    ASSERT_EQ(Focus(), Form.edtQty);

    // A vetoing range handler keeps the focus and the text.
    int vetoes = 0;
    Form.edtQty->OnRangeError = [&](TObject*, long double, long double, bool& autoCorrect) {
        ++vetoes;
        autoCorrect = false;
    };
    Input::Type("250");
    Press(VK_TAB);
    EXPECT_EQ(vetoes, 1);
    EXPECT_EQ(Focus(), Form.edtQty);
    EXPECT_EQ(Form.edtQty->GetText(), "250");
    Form.edtQty->SelectAll();
    Input::Type("50");
    Press(VK_TAB);
    ASSERT_EQ(Focus(), Form.cbBS);
    EXPECT_EQ(Form.edtQty->GetText(), "50");

    // SetValue selects the side of the code with one OnChange.
    int changes = 0;
    Form.cbBS->OnChange = [&](TObject*) { ++changes; };
    Form.cbBS->SetValue("S");
    EXPECT_EQ(Form.cbBS->Text(), "卖出");
    EXPECT_EQ(changes, 1);
    Form.cbBS->SetValue("S");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Form.cbBS->GetValue(), "S");

    // Type-ahead within 1.5 s, then a fresh search after the pause.
    Press(VK_TAB);
    ASSERT_EQ(Focus(), Form.cbKind);
    Input::Type("a");
    Advance(500);
    Input::Type("b");
    EXPECT_EQ(Form.cbKind->Text(), "AB 摘牌");
    Advance(1600);
    Input::Type("b");
    EXPECT_EQ(Form.cbKind->Text(), "B2 委托");

    // Auto-completion; Backspace takes the whole double-byte character.
    Press(VK_TAB);
    ASSERT_EQ(Focus(), Form.cbWare);
    Input::Type("螺纹");
    EXPECT_EQ(Form.cbWare->Text(), "螺纹钢");
    EXPECT_EQ(Form.cbWare->SelStart(), 4);
    Press(VK_BACK);
    EXPECT_EQ(Form.cbWare->SearchText(), Gbk::FromUtf8("螺"));
    EXPECT_EQ(Form.cbWare->Text(), "螺纹钢");
    EXPECT_EQ(Form.cbWare->SelStart(), 2);

    // Cut from the name and paste into the ware's edit part.
    Form.edtName->SetFocus();
    Form.edtName->SetSel(Form.edtName->TextLength() - 2, Form.edtName->TextLength());
    Press('X', {ssCtrl});
    EXPECT_EQ(Form.edtName->GetText(), "螺纹钢 ");
    EXPECT_EQ(Clipboard().AsText(), "RB");
    Form.cbWare->SetFocus();
    Form.cbWare->SetText("");
    Press(VK_INSERT, {ssShift});
    EXPECT_EQ(Form.cbWare->Text(), "RB");

    // F4 on the button edit clicks its button, though the field itself is read-only.
    int fontDialogs = 0;
    Form.edtFont->OnButtonClick = [&](TObject*) { ++fontDialogs; };
    Form.edtFont->SetText("宋体,9");
    Form.edtFont->SetFocus();
    Press(VK_F4);
    Input::Type("x");
    EXPECT_EQ(fontDialogs, 1);
    EXPECT_EQ(Form.edtFont->GetText(), "宋体,9");

    // Read-only inputs ignore the wheel and the keys.
    Form.cbBS->SetReadOnly(true);
    Form.cbBS->SetFocus();
    Input::MouseWheel(Form.cbBS, 5, 5, -WHEEL_DELTA);
    Press(VK_UP);
    Input::Type("买");
    EXPECT_EQ(Form.cbBS->GetValue(), "S");
    Form.edtName->SetReadOnly(true);
    Form.edtName->SetFocus();
    Input::Type("x");
    Press(VK_BACK);
    EXPECT_EQ(Form.edtName->GetText(), "螺纹钢 ");
    EXPECT_TRUE(Errors.empty());
}

// The looks of the form in its four states against goldens drawn with the test font. Set
// YJ_UPDATE_GOLDENS=1 to write missing or changed goldens; every run leaves the pictures it
// made in the build folder.
class InputFormLooksTest : public InputFormScenarioTest {
protected:
    void Compare(const std::string& name, TWinControl* window = nullptr)
    {
        if (!window)
            window = &Form;
        window->PaintNow();
        const TBitmap& shot = window->Surface();
        TestSupport::ExpectGolden(shot, "Tests/Source/Controls/Goldens", name);
    }
    void Fill()
    {
        Form.edtName->SetText("螺纹钢 RB");
        Form.edtPrice->SetValue(3890.5L);
        Form.edtQty->SetValue(20);
        Form.cbBS->SetValue("B");
        Form.cbKind->SetItemIndex(1);
        Form.cbWare->SetText("线材");
        Form.edtFont->SetText("宋体,9");
    }
};

TEST_F(InputFormLooksTest, Normal)
{
    Fill();
    Form.SetActiveControl(nullptr);
    Compare("InputForm-normal");
}

TEST_F(InputFormLooksTest, Focused)
{
    Fill();
    Form.edtPrice->SetFocus();
    Compare("InputForm-focused");
}

TEST_F(InputFormLooksTest, Hot)
{
    Fill();
    Form.SetActiveControl(nullptr);
    Input::MouseMove(Form.cbWare, 20, 8);
    Compare("InputForm-hot");
}

TEST_F(InputFormLooksTest, OpenList)
{
    Fill();
    Form.cbKind->SetFocus();
    Form.cbKind->SetDroppedDown(true);
    Input::MouseMove(Form.cbKind->ListWindow(), 10, Form.cbKind->ListWindow()->ItemRect(2).Top + 3);
    Compare("InputForm-openlist", Form.cbKind->ListWindow());
}

TEST_F(InputFormLooksTest, Disabled)
{
    Fill();
    Form.SetActiveControl(nullptr);
    for (TControl* c : std::initializer_list<TControl*>{Form.edtName, Form.edtPrice, Form.edtQty, Form.cbBS,
                                                        Form.cbKind, Form.cbWare, Form.edtFont})
        c->SetEnabled(false);
    Compare("InputForm-disabled");
}

} // namespace
