#include <gtest/gtest.h>

#include <string>

#include "Platform/Sys/Sound.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/Clipboard.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/TypInfo.h"
#include "Source/Controls/Qel_Edits.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

class QelButtonEditTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Previous = TSoundDevice::Install(&Silent);
        Form.SetBounds(0, 0, 400, 200);
        Edit = new TQelButtonEdit(&Form);
        Edit->SetParent(&Form);
        Edit->SetBounds(100, 20, 121, 21);
        Edit->OnButtonClick = [this](TObject*) { ++MainClicks; };
        Edit->OnAltBtnClick = [this](TObject*) { ++AltClicks; };
        Other = new TQelEdit(&Form);
        Other->SetParent(&Form);
        Other->SetBounds(100, 80, 100, 21);
        Form.Show();
        Other->SetFocus();
        Clipboard().Clear();
    }
    void TearDown() override { TSoundDevice::Install(Previous); }
    int Beeps(const std::function<void()>& work)
    {
        std::uint64_t before = MessageBeepCount();
        work();
        return static_cast<int>(MessageBeepCount() - before);
    }
    // The main button's centre in the edit's client coordinates.
    TPoint MainButtonCentre()
    {
        TQelControlButton* b = Edit->GetButton(2);
        TPoint p = b->ClientToScreen({b->Width() / 2, b->Height() / 2});
        return Edit->ScreenToClient(p);
    }

    TSilentSoundDevice Silent;
    TSoundDevice* Previous = nullptr;
    TForm Form{nullptr};
    TQelButtonEdit* Edit = nullptr;
    TQelEdit* Other = nullptr;
    int MainClicks = 0;
    int AltClicks = 0;
};

TEST_F(QelButtonEditTest, ByDefaultOneButtonOfSeventeenPixelsThatF4Clicks)
{
    EXPECT_TRUE(Edit->GetBtnVisible(2));
    EXPECT_FALSE(Edit->GetBtnVisible(1));
    EXPECT_EQ(Edit->GetBtnWidth(2), 17);
    EXPECT_EQ(Edit->Buttons()->Width(), 17);
    EXPECT_EQ(Edit->Buttons()->Left(), 121 - 17 - 4);
    EXPECT_EQ(Edit->Buttons()->Height(), 21 - 3);
    EXPECT_EQ(Edit->RightMargin(), 19);
    EXPECT_EQ(Edit->GetShortCut(2), 115);
    EXPECT_EQ(Edit->GetBtnKind(2), bkLookup);
    Edit->SetFocus();
    Input::Key(VK_F4);
    EXPECT_EQ(MainClicks, 1);
    EXPECT_EQ(Edit->GetText(), "");
}

TEST_F(QelButtonEditTest, ReadOnlyStillLetsTheButtonWork)
{
    Edit->SetReadOnly(true);
    Edit->SetText("宋体,9");
    Edit->SetFocus();
    Input::Type("x");
    Input::Key(VK_BACK);
    EXPECT_EQ(Edit->GetText(), "宋体,9");
    Input::Key(VK_F4);
    TPoint p = MainButtonCentre();
    Input::Click(Edit->GetButton(2), Edit->GetButton(2)->Width() / 2, 5);
    EXPECT_EQ(MainClicks, 2);
    EXPECT_GT(p.X, Edit->ClientWidth() - 19);
}

TEST_F(QelButtonEditTest, WithoutKeyEditEveryTypingKeyBeepsAndPasteIsIgnored)
{
    Edit->SetText("abc");
    Edit->SetAllowKeyEdit(false);
    Edit->SetFocus();
    EXPECT_EQ(Beeps([] {
                  Input::Type("x");
                  Input::Key(VK_BACK);
                  Input::Key(VK_DELETE);
              }),
              3);
    Clipboard().SetAsText("zz");
    Input::Key('V', {ssCtrl});
    Input::Key(VK_INSERT, {ssShift});
    EXPECT_EQ(Edit->GetText(), "abc");
    Input::Key(VK_F4);
    EXPECT_EQ(MainClicks, 1);
}

TEST_F(QelButtonEditTest, TwoButtonsStandMainFirstAndTheirKeysClickThem)
{
    Edit->SetBtnVisible(1, true);
    EXPECT_EQ(Edit->Buttons()->Width(), 34);
    EXPECT_EQ(Edit->Buttons()->Left(), 121 - 34 - 4);
    EXPECT_EQ(Edit->GetButton(2)->Left(), 0);
    EXPECT_EQ(Edit->GetButton(1)->Left(), 17);
    EXPECT_EQ(Edit->RightMargin(), 36);
    Edit->SetShortCut(1, VK_F4 | 0x2000);
    Edit->SetFocus();
    Input::Key(VK_F4, {ssShift});
    EXPECT_EQ(AltClicks, 1);
    EXPECT_EQ(MainClicks, 0);
    Edit->SetBtnVisible(2, false);
    EXPECT_EQ(Edit->Buttons()->Width(), 17);
    EXPECT_EQ(Edit->GetButton(1)->Left(), 0);
}

TEST_F(QelButtonEditTest, AFontTallerThanTheEditGrowsItFirst)
{
    Edit->SetAutoSize(false);
    Edit->Font()->SetHeight(-30);
    EXPECT_EQ(Edit->Height(), FontLineHeight(Edit->Font()));
    EXPECT_EQ(Edit->Buttons()->Height(), Edit->Height() - 3);
}

TEST_F(QelButtonEditTest, AGlyphMakesTheKindCustomAndAKindLoadsItsGlyph)
{
    TBitmap own(22, 11);
    Edit->SetButtonGlyph(own);
    EXPECT_EQ(Edit->GetBtnKind(2), bkCustom);
    EXPECT_EQ(Edit->GetNumGlyphs(2), 2) << "a strip of two";
    Edit->SetBtnKind(2, bkSearch);
    const TBitmap* search = ButtonKindGlyph(bkSearch);
    TBitmap* glyph = Edit->GetButtonGlyph();
    ASSERT_EQ(glyph->Width(), search->Width());
    for (int y = 0; y < glyph->Height(); ++y)
        for (int x = 0; x < glyph->Width(); ++x)
            ASSERT_EQ(glyph->Pixel(x, y), search->Pixel(x, y));
    EXPECT_EQ(Edit->GetNumGlyphs(2), 1);
}

TEST_F(QelButtonEditTest, APressOnTheButtonFocusesTheEditAndTheButtonsTakeTheHotColour)
{
    Edit->SetFlatButtonColor(clYellow);
    Input::Click(Edit->GetButton(2), 5, 5);
    EXPECT_TRUE(Edit->Focused());
    EXPECT_EQ(MainClicks, 1);
    EXPECT_EQ(Edit->Buttons()->GetColor(), Edit->FlatButtonColor());
    Other->SetFocus();
    Input::MouseMove(&Form, 1, 1);
    EXPECT_EQ(Edit->Buttons()->GetColor(), Edit->GetColor());
}

TEST_F(QelButtonEditTest, TheButtonPropertiesArePublishedTwice)
{
    for (const char* name : {"AltBtnGlyph", "ButtonGlyph", "AltBtnKind", "ButtonKind", "AltBtnShortCut",
                             "ButtonShortCut", "AltBtnVisible", "ButtonVisible", "AltBtnWidth", "ButtonWidth",
                             "AllowKeyEdit", "FlatButtonColor", "Value", "OnButtonClick", "TabOnEnter", "Color"})
        EXPECT_NE(GetPropInfo(Edit, name), nullptr) << name;
    SetOrdProp(Edit, "ButtonKind", bkCalc);
    EXPECT_EQ(Edit->GetBtnKind(2), bkCalc);
}

} // namespace
