#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Base/Gbk.h"
#include "Platform/Sys/Sound.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Platform/VCL/Clipboard.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/TypInfo.h"
#include "Source/Controls/Qel_CmboBx.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

class QelComboBoxTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Previous = TSoundDevice::Install(&Silent);
        Form.SetBounds(0, 0, 400, 300);
        Combo = new TQelComboBox(&Form);
        Combo->SetParent(&Form);
        Combo->SetBounds(100, 20, 120, 21);
        Combo->OnChange = [this](TObject*) { Events.push_back("change"); };
        Combo->OnClick = [this](TObject*) { Events.push_back("click"); };
        Other = new TQelComboBox(&Form);
        Other->SetParent(&Form);
        Other->SetBounds(100, 80, 120, 21);
        Form.Show();
        Combo->SetFocus();
    }
    void TearDown() override { TSoundDevice::Install(Previous); }
    void Fill(std::initializer_list<const char*> items)
    {
        Combo->Items()->Clear();
        for (const char* item : items)
            Combo->Items()->Add(item);
    }
    int Beeps(const std::function<void()>& work)
    {
        std::uint64_t before = MessageBeepCount();
        work();
        return static_cast<int>(MessageBeepCount() - before);
    }

    TSilentSoundDevice Silent;
    TSoundDevice* Previous = nullptr;
    TForm Form{nullptr};
    TQelComboBox* Combo = nullptr;
    TQelComboBox* Other = nullptr;
    std::vector<std::string> Events;
};

TEST_F(QelComboBoxTest, SetValueSelectsTheItemOfTheCodeWithOneChange)
{
    Combo->SetStyle(csDropDownList);
    Combo->AddItemValue("买入", "B");
    Combo->AddItemValue("卖出", "S");
    Events.clear();
    Combo->SetValue("S");
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_EQ(Combo->GetValue(), "S");
    EXPECT_EQ(Events, std::vector<std::string>{"change"});
    Combo->SetValue("S");
    EXPECT_EQ(Events.size(), 1u) << "the box shows S already";
}

TEST_F(QelComboBoxTest, SetValueSelectsAgainOnceTheSelectionHasGone)
{
    Combo->SetStyle(csDropDownList);
    Combo->AddItemValue("买入", "B");
    Combo->AddItemValue("卖出", "S");
    Combo->SetValue("S");
    Combo->SetItemIndex(-1);
    Combo->SetValue("S");
    EXPECT_EQ(Combo->ItemIndex(), 1);
    // Items reloaded: the value is chosen anew in the new list.
    Combo->Items()->Clear();
    Combo->Values()->Clear();
    Combo->AddItemValue("卖出", "S");
    Combo->SetValue("S");
    EXPECT_EQ(Combo->ItemIndex(), 0);
    Combo->SetValue("X");
    EXPECT_EQ(Combo->ItemIndex(), -1);
}

TEST_F(QelComboBoxTest, ValuesShorterThanItemsFallBackToTheItemText)
{
    Combo->SetStyle(csDropDownList);
    Fill({"甲", "乙"});
    Combo->Values()->Add("A");
    Combo->SetItemIndex(1);
    EXPECT_EQ(Combo->GetValueOf(1), "乙");
    EXPECT_EQ(Combo->GetValue(), "乙");
    Combo->SetItemIndex(0);
    EXPECT_EQ(Combo->GetValue(), "A");
}

TEST_F(QelComboBoxTest, ChoosingAnItemRecordsItsValueWithoutASecondChange)
{
    Combo->SetStyle(csDropDownList);
    Combo->AddItemValue("买入", "B");
    Combo->AddItemValue("卖出", "S");
    Events.clear();
    Input::Key(VK_DOWN);
    EXPECT_EQ(Combo->LastValue(), "B");
    EXPECT_EQ(Events, (std::vector<std::string>{"click", "change"}));
}

TEST_F(QelComboBoxTest, TypeAheadExtendsWithinTheResetTimeAndStartsAfresh)
{
    Combo->SetStyle(csDropDownList);
    Fill({"apple", "abc", "banana"});
    Input::Type("a");
    EXPECT_EQ(Combo->ItemIndex(), 0);
    Advance(1000);
    Input::Type("b");
    EXPECT_EQ(Combo->Text(), "abc") << "a and b together";
    Advance(1600);
    Input::Type("b");
    EXPECT_EQ(Combo->Text(), "banana") << "b alone after the pause";
    EXPECT_EQ(Beeps([] { Input::Type("z"); }), 1);
    EXPECT_EQ(Combo->Text(), "banana");
}

TEST_F(QelComboBoxTest, TypeAheadSearchesWholeDoubleByteCharacters)
{
    Combo->SetStyle(csDropDownList);
    Fill({"买入", "卖出", "卖完"});
    Input::Type("卖完");
    EXPECT_EQ(Combo->Text(), "卖完");
    Input::Key(VK_BACK);
    EXPECT_EQ(Combo->SearchText(), Gbk::FromUtf8("卖"));
    EXPECT_EQ(Combo->Text(), "卖出");
    // A lead byte whose trail never comes is dropped.
    Input::Char(static_cast<char>(0xC2));
    Input::Char('1');
    EXPECT_EQ(Combo->SearchText(), Gbk::FromUtf8("卖"));
}

TEST_F(QelComboBoxTest, EscapeOnAClosedListSelectsTheFirstItem)
{
    Combo->SetStyle(csDropDownList);
    Fill({"one", "two"});
    Combo->SetItemIndex(1);
    Events.clear();
    Input::Key(VK_ESCAPE);
    EXPECT_EQ(Combo->ItemIndex(), 0);
    EXPECT_EQ(Events, (std::vector<std::string>{"click", "change"}));
    // Escape that closes the open list only closes it.
    Combo->SetItemIndex(1);
    Combo->SetDroppedDown(true);
    Input::Key(VK_ESCAPE);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), 1);
}

TEST_F(QelComboBoxTest, AnEmptyListIgnoresEveryKeyThatWouldPickItsFirstItem)
{
    for (TComboBoxStyle style : {csDropDownList, csDropDown}) {
        Combo->SetStyle(style);
        Combo->Items()->Clear();
        Events.clear();
        Input::Key(VK_ESCAPE);
        Input::Type("a");
        Input::Key(VK_BACK);
        Input::Key(VK_BACK);
        Input::MouseWheel(Combo, 5, 5, WHEEL_DELTA);
        Input::MouseWheel(Combo, 5, 5, -WHEEL_DELTA);
        EXPECT_EQ(Combo->ItemIndex(), -1);
        EXPECT_TRUE(Errors.empty());
    }
}

TEST_F(QelComboBoxTest, TheWheelStepsWithEventsAndStopsQuietlyAtTheEnds)
{
    Combo->SetStyle(csDropDownList);
    Fill({"one", "two"});
    Events.clear();
    Input::MouseWheel(Combo, 5, 5, WHEEL_DELTA);
    EXPECT_EQ(Combo->ItemIndex(), 0) << "wheel up with nothing selected";
    EXPECT_TRUE(Events.empty());
    Input::MouseWheel(Combo, 5, 5, -WHEEL_DELTA);
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_EQ(Events, (std::vector<std::string>{"click", "change"}));
    Input::MouseWheel(Combo, 5, 5, -WHEEL_DELTA);
    EXPECT_EQ(Combo->ItemIndex(), 1);
    EXPECT_EQ(Events.size(), 2u) << "wheel down on the last item fires nothing";
}

TEST_F(QelComboBoxTest, ReadOnlyShowsNoArrowAndIgnoresClicksKeysAndTheWheel)
{
    Combo->SetStyle(csDropDownList);
    Fill({"one", "two"});
    Combo->SetItemIndex(0);
    Combo->SetReadOnly(true);
    Events.clear();
    Input::Key(VK_DOWN);
    Input::Type("t");
    Input::MouseWheel(Combo, 5, 5, -WHEEL_DELTA);
    Input::Click(Combo, 5, 5);
    EXPECT_EQ(Combo->ItemIndex(), 0);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_TRUE(Events.empty());
    Form.PaintNow();
    TPoint origin = Form.ScreenToClient(Combo->ClientToScreen({0, 0}));
    int scroll = GetSystemMetrics(SM_CXVSCROLL);
    TRect button = Bounds(origin.X + Combo->Width() - scroll - 2, origin.Y + 2, scroll, Combo->Height() - 4);
    int ink = 0;
    for (int y = button.Top; y < button.Bottom; ++y)
        for (int x = button.Left; x < button.Right; ++x)
            ink += Form.Surface().Pixel(x, y) != Form.Surface().Pixel(button.Left, button.Top);
    EXPECT_EQ(ink, 0) << "the button area is one plain colour";
}

TEST_F(QelComboBoxTest, CompletionSelectsTheRestOfTheFirstMatchingItem)
{
    Fill({"apple", "卖出", "卖完"});
    Input::Type("a");
    EXPECT_EQ(Combo->Text(), "apple");
    EXPECT_EQ(Combo->SelStart(), 1);
    EXPECT_EQ(Combo->SelLength(), 4);
    EXPECT_EQ(Combo->ItemIndex(), 0);
    Input::Type("x");
    EXPECT_EQ(Combo->Text(), "ax") << "an unmatched character goes to the edit";
    EXPECT_EQ(Combo->GetValue(), "ax");
}

TEST_F(QelComboBoxTest, KeepSearchCaseKeepsTheLettersAsTyped)
{
    Combo->SetKeepSearchCase(true);
    Fill({"apple"});
    Input::Type("AP");
    EXPECT_EQ(Combo->Text(), "APple");
    EXPECT_EQ(Combo->SelStart(), 2);
    EXPECT_EQ(Combo->SelLength(), 3);
}

TEST_F(QelComboBoxTest, BackspaceRemovesAWholeDoubleByteCharacterAndCompletesAgain)
{
    Fill({"买入", "卖出", "卖完"});
    Input::Type("卖完");
    EXPECT_EQ(Combo->Text(), "卖完");
    EXPECT_EQ(Combo->ItemIndex(), 2);
    Input::Key(VK_BACK);
    EXPECT_EQ(Combo->SearchText(), Gbk::FromUtf8("卖"));
    EXPECT_EQ(Combo->Text(), "卖出");
    EXPECT_EQ(Combo->SelStart(), 2);
    EXPECT_EQ(Combo->SelLength(), 2);
    // Emptying the search ends on the first item, all of it selected.
    Input::Key(VK_BACK);
    EXPECT_EQ(Combo->Text(), "买入");
    EXPECT_EQ(Combo->SelStart(), 0);
    EXPECT_EQ(Combo->SelLength(), 4);
}

TEST_F(QelComboBoxTest, PasteCompletesAndMaxLengthRefusesWithABeep)
{
    Fill({"apple"});
    Clipboard().SetAsText("ap");
    Input::Key('V', {ssCtrl});
    EXPECT_EQ(Combo->Text(), "apple");
    EXPECT_EQ(Combo->SelStart(), 2);
    Combo->SetText("");
    Combo->SetMaxLength(2);
    Input::Type("xy");
    EXPECT_EQ(Beeps([] { Input::Type("z"); }), 1);
    EXPECT_EQ(Combo->Text(), "xy");
}

TEST_F(QelComboBoxTest, LeavingWithATextNotInTheListTellsTheOwner)
{
    Fill({"apple"});
    int notInList = 0;
    Combo->OnNotInList = [&](TObject*) { ++notInList; };
    Input::Type("zz");
    Other->SetFocus();
    EXPECT_EQ(notInList, 1);
}

TEST_F(QelComboBoxTest, EnterMovesOnAsTab)
{
    Combo->SetTabOnEnter(true);
    Input::Key(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_TRUE(Other->Focused());
}

TEST_F(QelComboBoxTest, TheHotFrameFollowsTheMouse)
{
    Other->SetFrameHotTrack(true);
    Other->SetFrameHotColor(static_cast<TColor>(0x808040));
    Other->SetFrameColor(clRed);
    TPoint origin = Form.ScreenToClient(Other->ClientToScreen({0, 0}));
    Form.PaintNow();
    EXPECT_EQ(Form.Surface().Pixel(origin.X + 10, origin.Y), clRed);
    Input::MouseMove(Other, 10, 10);
    Form.PaintNow();
    EXPECT_EQ(Form.Surface().Pixel(origin.X + 10, origin.Y), static_cast<TColor>(0x808040));
    Input::MouseMove(&Form, 5, 5);
    Form.PaintNow();
    EXPECT_EQ(Form.Surface().Pixel(origin.X + 10, origin.Y), clRed);
}

TEST_F(QelComboBoxTest, ThePublishedSettingsAreThereForTheFrameControllerAndTheFrameKeys)
{
    for (const char* name : {"Color", "DisabledColor", "FocusColor", "FlatButtonColor", "FrameColor", "FrameHotColor",
                             "FrameHotTrack", "FrameSides", "ParentColor", "TabOnEnter", "AutoDropDown", "OnKeyDown",
                             "OnKeyUp", "Caption", "LabelFont", "Style", "ItemIndex", "OnMatch"})
        EXPECT_NE(GetPropInfo(Combo, name), nullptr) << name;
}

TEST_F(QelComboBoxTest, TheLabelStandsLeftOfTheBoxCentredOnIt)
{
    TBoundLabel* label = Combo->BoundLabel();
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 30, 12);
    Combo->SetLabelSpacing(8);
    EXPECT_EQ(label->Left(), 100 - 30 - 8);
    EXPECT_EQ(label->Top(), 20 + (Combo->Height() - 12) / 2);
    Combo->SetEnabled(false);
    EXPECT_FALSE(label->Enabled());
    EXPECT_EQ(Combo->GetColor(), clBtnFace);
}

} // namespace
