#include "Source/Units/uCommon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Gfx/Font.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/StdCtrls.h"
#include "Platform/VCL/TypInfo.h"
#include "Platform/Win/WindowSystem.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/FakeModuleHost.h"

namespace {

TFont MakeFont(const std::string& name, int size, TFontStyles style, TFontPitch pitch, TColor color,
               TFontCharset charset)
{
    TFont font;
    font.SetName(name);
    font.SetSize(size);
    font.SetStyle(style);
    font.SetPitch(pitch);
    font.SetColor(color);
    font.SetCharset(charset);
    return font;
}

void ExpectSameFont(const TFont& actual, const TFont& expected)
{
    EXPECT_EQ(actual.Name(), expected.Name());
    EXPECT_EQ(actual.Size(), expected.Size());
    EXPECT_EQ(actual.Style(), expected.Style());
    EXPECT_EQ(actual.Pitch(), expected.Pitch());
    EXPECT_EQ(actual.Color(), expected.Color());
    EXPECT_EQ(actual.Charset(), expected.Charset());
}

TEST(FontText, IsWrittenAsSixFields)
{
    struct Case {
        TFont font;
        const char* text;
    };
    const Case cases[] = {
        {MakeFont("宋体", 9, {fsBold}, fpDefault, clBlack, GB2312_CHARSET), "宋体,9,B,0,clBlack,GB2312_CHARSET"},
        {MakeFont("Tahoma", 12, {fsStrikeOut, fsUnderline, fsItalic, fsBold}, fpFixed, clBtnFace, ANSI_CHARSET),
         "Tahoma,12,BIUS,2,clBtnFace,ANSI_CHARSET"},
        {MakeFont("微软雅黑", 10, {}, fpVariable, RGB(0x12, 0x34, 0x56), 100), "微软雅黑,10,,1,$00563412,100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontToText(&c.font), c.text);
    EXPECT_EQ(FontToText(nullptr), "");
}

TEST(FontText, ReadsBackWhatItWrote)
{
    const TFont fonts[] = {
        MakeFont("宋体", 9, {fsBold}, fpDefault, clBlack, GB2312_CHARSET),
        MakeFont("隶书", 26, {fsItalic, fsStrikeOut}, fpFixed, clHighlight, 136),
        MakeFont("Tahoma", 8, {}, fpVariable, RGB(200, 100, 50), 100),
    };
    for (const TFont& original : fonts) {
        SCOPED_TRACE(FontToText(&original));
        TFont read;
        SetFontFromText(FontToText(&original), &read);
        ExpectSameFont(read, original);
    }
}

TEST(FontText, ReadsStyleLettersInAnyOrderAndCase)
{
    struct Case {
        const char* style;
        TFontStyles expected;
    };
    const Case cases[] = {
        {"sUib", {fsBold, fsItalic, fsUnderline, fsStrikeOut}},
        {"ub", {fsBold, fsUnderline}},
        {" I ", {fsItalic}},
        {"x", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        TFont font = MakeFont("Arial", 10, {fsBold, fsItalic}, fpDefault, clBlack, ANSI_CHARSET);
        SetFontFromText(std::string("Arial,10,") + c.style + ",0,clBlack,ANSI_CHARSET", &font);
        EXPECT_EQ(font.Style(), c.expected);
    }
}

TEST(FontText, LeavesEmptyAndUnreadableFieldsAsTheyWere)
{
    const TFont start = MakeFont("Arial", 10, {fsBold}, fpVariable, clRed, GB2312_CHARSET);
    struct Case {
        const char* text;
        TFont expected;
    };
    const Case cases[] = {
        // Only the style field clears when empty.
        {",,,,,", MakeFont("Arial", 10, {}, fpVariable, clRed, GB2312_CHARSET)},
        {"", start},
        {"Tahoma,12", MakeFont("Tahoma", 12, {fsBold}, fpVariable, clRed, GB2312_CHARSET)},
        {" Tahoma , 12 , I , 2 , clBlue , ANSI_CHARSET ",
         MakeFont("Tahoma", 12, {fsItalic}, fpFixed, clBlue, ANSI_CHARSET)},
        {"Arial,big,B,fixed,clRed,KLINGON_CHARSET", start},
        {"Arial,10,B,7,clRed,300", start},
        {"Arial,10,B,1,clRed,134", start},
        {"Arial,10,B,1,$00FF0000,ansi_charset", MakeFont("Arial", 10, {fsBold}, fpVariable, clBlue, ANSI_CHARSET)},
        {"Arial,10,B,1,clRed,GB2312_CHARSET,Italic,99", start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TFont font = start;
        SetFontFromText(c.text, &font);
        ExpectSameFont(font, c.expected);
    }
}

TEST(FontText, AnUnknownColourEndsTheReadingQuietly)
{
    TFont font = MakeFont("Arial", 10, {}, fpDefault, clRed, ANSI_CHARSET);
    EXPECT_NO_THROW(SetFontFromText("宋体,9,B,2,clNoSuchColour,GB2312_CHARSET", &font));
    ExpectSameFont(font, MakeFont("宋体", 9, {fsBold}, fpFixed, clRed, ANSI_CHARSET));
}

TEST(FontText, StartsFromTheDefaultFont)
{
    const TFont defaultFont = MakeFont("宋体", 9, {fsUnderline}, fpFixed, clNavy, GB2312_CHARSET);
    TFont font = MakeFont("Arial", 20, {fsBold}, fpDefault, clRed, ANSI_CHARSET);
    TextToFont(",11,,,,", &font, &defaultFont);
    ExpectSameFont(font, MakeFont("宋体", 11, {}, fpFixed, clNavy, GB2312_CHARSET));
}

TEST(FontText, TellsTheFontsListenersOnceAtTheEnd)
{
    TFont font;
    int changes = 0;
    font.OnChange = [&changes](TObject*) { ++changes; };
    const TFont defaultFont = MakeFont("宋体", 9, {}, fpDefault, clBlack, GB2312_CHARSET);
    TextToFont("Tahoma,12,BI,1,clBlue,ANSI_CHARSET", &font, &defaultFont);
    EXPECT_EQ(changes, 1);
    SetFontFromText("Arial,10,B,1,clNoSuchColour", &font);
    EXPECT_EQ(changes, 2);
    // The listener is back in place.
    font.SetSize(30);
    EXPECT_EQ(changes, 3);
    EXPECT_NO_THROW(SetFontFromText("Arial", nullptr));
}

// A form holding two panels, the first with a button and a panel with an edit-like control
// inside, the second with a label; and a second form.
class WindowTreeTest : public VclTest::World {
protected:
    template <class T>
    T* Place(TWinControl* parent, int left, int top, int width, int height)
    {
        auto* c = new T(&FormA);
        c->SetParent(parent);
        c->SetBounds(left, top, width, height);
        return c;
    }

    void SetUp() override
    {
        FormA.SetBounds(0, 0, 400, 300);
        FormB.SetBounds(500, 0, 200, 200);
        Panel1 = Place<TPanel>(&FormA, 0, 0, 200, 300);
        Button = Place<TButton>(Panel1, 10, 10, 80, 25);
        Inner = Place<TPanel>(Panel1, 10, 50, 150, 100);
        Deep = Place<TButton>(Inner, 5, 5, 60, 20);
        Panel2 = Place<TPanel>(&FormA, 200, 0, 200, 300);
        Label = Place<TLabel>(Panel2, 5, 5, 50, 15);
        OtherButton = new TButton(&FormB);
        OtherButton->SetParent(&FormB);
    }

    TForm FormA{nullptr};
    TForm FormB{nullptr};
    TPanel* Panel1 = nullptr;
    TButton* Button = nullptr;
    TPanel* Inner = nullptr;
    TButton* Deep = nullptr;
    TPanel* Panel2 = nullptr;
    TLabel* Label = nullptr;
    TButton* OtherButton = nullptr;
};

TEST_F(WindowTreeTest, AControlHandleIsTheControlsOwnWindow)
{
    EXPECT_TRUE(IsControlHandle(Panel1, Panel1->Handle()));
    EXPECT_FALSE(IsControlHandle(Panel1, Button->Handle()));
    EXPECT_FALSE(IsControlHandle(nullptr, Button->Handle()));
    EXPECT_FALSE(IsControlHandle(Panel1, 0));
}

TEST_F(WindowTreeTest, AWindowIsInAControlWhenItBelongsToAControlBelowIt)
{
    const HWND messageWindow = AllocateHWnd([](TMessage&) {});
    struct Case {
        const char* name;
        const TWinControl* control;
        HWND window;
        bool inside;
    };
    const Case cases[] = {
        {"a child", Panel1, Button->Handle(), true},
        {"a grandchild", Panel1, Deep->Handle(), true},
        {"everything of the form", &FormA, Deep->Handle(), true},
        {"its own window", Panel1, Panel1->Handle(), false},
        {"its parent", Inner, Panel1->Handle(), false},
        {"a sibling's child", Panel1, Panel2->Handle(), false},
        {"another form", &FormA, OtherButton->Handle(), false},
        {"a window of no control", &FormA, messageWindow, false},
        {"no window", Panel1, 0, false},
        {"no control", nullptr, Button->Handle(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWindowInControl(c.control, c.window), c.inside);
    }
    DeallocateHWnd(messageWindow);
}

TEST_F(WindowTreeTest, AWindowIsInTheFormOfAControl)
{
    struct Case {
        const char* name;
        const TControl* control;
        HWND window;
        bool inside;
    };
    const Case cases[] = {
        {"the form itself", Deep, FormA.Handle(), true},
        {"another part of the form", Deep, Panel2->Handle(), true},
        {"from a windowless control", Label, Button->Handle(), true},
        {"another form", Deep, FormB.Handle(), false},
        {"another form's control", Button, OtherButton->Handle(), false},
        {"no control", nullptr, FormA.Handle(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsWindowInForm(c.control, c.window), c.inside);
    }
    // A control standing alone has no form.
    TPanel alone(nullptr);
    EXPECT_FALSE(IsWindowInForm(&alone, alone.Handle()));
}

TEST_F(WindowTreeTest, AnEmbeddedFormCountsAsPartOfTheFormThatHoldsIt)
{
    auto* hosted = new TForm(nullptr);
    auto* hostedButton = new TButton(hosted);
    hostedButton->SetParent(hosted);
    EmbedForm(hosted, Panel2);
    EXPECT_TRUE(IsWindowInForm(hostedButton, Button->Handle()));
    EXPECT_TRUE(IsWindowInForm(Button, hostedButton->Handle()));
    EXPECT_TRUE(IsWindowInControl(Panel2, hostedButton->Handle()));
    EXPECT_FALSE(IsWindowInForm(hostedButton, FormB.Handle()));
    hosted->Free();
}

TEST_F(WindowTreeTest, EmbedFormShowsTheFormBorderlessAndMaximisedInThePanel)
{
    Panel2->SetBevelOuter(bvNone);
    auto* hosted = new TForm(nullptr);
    hosted->SetBounds(30, 40, 120, 90);
    EXPECT_EQ(hosted->BorderStyle(), bsSizeable);
    EmbedForm(hosted, Panel2);
    EXPECT_EQ(hosted->BorderStyle(), bsNone);
    EXPECT_EQ(hosted->Parent(), Panel2);
    EXPECT_EQ(hosted->WindowState(), wsMaximized);
    EXPECT_EQ(GetParentForm(hosted), &FormA);

    // Shown, it fills the panel, and keeps filling it.
    FormA.Show();
    hosted->Show();
    EXPECT_TRUE(hosted->Showing());
    EXPECT_EQ(hosted->BoundsRect(), Panel2->ClientRect());
    Panel2->SetBounds(200, 0, 180, 250);
    EXPECT_EQ(hosted->BoundsRect(), Panel2->ClientRect());

    EXPECT_NO_THROW(EmbedForm(nullptr, Panel2));
    EXPECT_NO_THROW(EmbedForm(hosted, nullptr));
    EXPECT_EQ(hosted->Parent(), Panel2);
    hosted->Free();
}

// A kit edit as far as the frame's keys see it.
class TKeyedEdit : public TWinControl {
    YJ_CLASS_PUBLISHED(TKeyedEdit, TWinControl)
public:
    explicit TKeyedEdit(TComponent* owner) : TWinControl(owner) {}
    bool TabOnEnter() const { return FTabOnEnter; }
    void SetTabOnEnter(bool value) { FTabOnEnter = value; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool value) { FAutoDropDown = value; }

private:
    bool FTabOnEnter = true;
    bool FAutoDropDown = true;
};

void TKeyedEdit::DefineProperties(TPublisher<TKeyedEdit>& published)
{
    PublishInherited(published, {"OnKeyDown", "OnKeyUp", "OnClick"});
    published.Boolean("TabOnEnter", &TKeyedEdit::TabOnEnter, &TKeyedEdit::SetTabOnEnter)
        .Boolean("AutoDropDown", &TKeyedEdit::AutoDropDown, &TKeyedEdit::SetAutoDropDown);
}

// Stand-ins of the kit's buttons under their class names.
class TImageButton : public TButton {
    YJ_CLASS_AS(TImageButton, TButton, "TQelBitBtn")
public:
    using TButton::TButton;
};
class TDerivedImageButton : public TImageButton {
    YJ_CLASS_AS(TDerivedImageButton, TImageButton, "TOrderButton")
public:
    using TImageButton::TImageButton;
};
class TPlainKitButton : public TButton {
    YJ_CLASS_AS(TPlainKitButton, TButton, "TQelButton")
public:
    using TButton::TButton;
};

class FrameKeyTest : public VclTest::World {
protected:
    template <class T>
    T* Add(TComponent* owner)
    {
        auto* c = new T(owner);
        c->SetParent(&Frame);
        c->OnKeyDown = [this, c](TObject* sender, WORD& key, TShiftState shift) {
            EXPECT_EQ(sender, c);
            EXPECT_EQ(shift, TShiftState{ssCtrl});
            Seen.push_back("down " + std::to_string(key));
            if (ZeroKeyOnDown)
                key = 0;
        };
        c->OnKeyUp = [this](TObject*, WORD& key, TShiftState) { Seen.push_back("up " + std::to_string(key)); };
        c->OnClick = [this](TObject*) { Seen.push_back("click"); };
        return c;
    }

    void SetUp() override
    {
        Form.SetBounds(0, 0, 300, 200);
        Frame.SetParent(&Form);
        Frame.SetAlign(alClient);
        Form.Show();
    }

    // Sends the key through HandleFrameKey with the control active in the form.
    bool Press(TWinControl* active, WORD& key)
    {
        Form.SetActiveControl(active);
        return HandleFrameKey(&Frame, key, {ssCtrl}, &Form);
    }

    TForm Form{nullptr};
    TFrame Frame{&Form};
    std::vector<std::string> Seen;
    bool ZeroKeyOnDown = false;
};

TEST_F(FrameKeyTest, TheActiveControlSeesTheKeyAndLosesEnterAsTab)
{
    auto* edit = Add<TKeyedEdit>(&Frame);
    WORD key = VK_RETURN;
    EXPECT_FALSE(Press(edit, key));
    EXPECT_EQ(key, VK_RETURN);
    EXPECT_FALSE(edit->TabOnEnter());
    EXPECT_FALSE(edit->AutoDropDown());
    EXPECT_EQ(Seen, (std::vector<std::string>{"down 13", "up 13"}));
}

TEST_F(FrameKeyTest, AnImageButtonTakesEnterAsAClick)
{
    struct Case {
        const char* name;
        bool derived;
        WORD key;
        bool zeroOnDown;
        bool consumed;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"Enter", false, VK_RETURN, false, true, {"down 13", "up 13", "click"}},
        {"Enter on a descendant", true, VK_RETURN, false, true, {"down 13", "up 13", "click"}},
        {"Tab", false, VK_TAB, false, false, {"down 9", "up 9"}},
        {"Enter a key handler took", false, VK_RETURN, true, false, {"down 13", "up 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen.clear();
        ZeroKeyOnDown = c.zeroOnDown;
        TWinControl* button = c.derived ? Add<TDerivedImageButton>(&Frame) : Add<TImageButton>(&Frame);
        WORD key = c.key;
        EXPECT_EQ(Press(button, key), c.consumed);
        EXPECT_EQ(key, c.consumed ? 0 : (c.zeroOnDown ? 0 : c.key));
        EXPECT_EQ(Seen, c.seen);
    }
}

TEST_F(FrameKeyTest, EnterOnAnImageButtonWithoutAHandlerIsStillConsumed)
{
    auto* button = new TImageButton(&Frame);
    button->SetParent(&Frame);
    WORD key = VK_RETURN;
    EXPECT_TRUE(Press(button, key));
    EXPECT_EQ(key, 0);
}

TEST_F(FrameKeyTest, OtherButtonsAndOtherOwnersAreLeftAlone)
{
    auto* plain = Add<TPlainKitButton>(&Frame);
    WORD key = VK_RETURN;
    EXPECT_FALSE(Press(plain, key));
    EXPECT_EQ(Seen, (std::vector<std::string>{"down 13", "up 13"}));

    // On the frame, but owned by the form: not the frame's to handle.
    Seen.clear();
    auto* foreign = Add<TKeyedEdit>(&Form);
    EXPECT_FALSE(Press(foreign, key));
    EXPECT_TRUE(foreign->TabOnEnter());
    EXPECT_TRUE(Seen.empty());

    Form.SetActiveControl(nullptr);
    EXPECT_FALSE(HandleFrameKey(&Frame, key, {}, &Form));
    EXPECT_FALSE(HandleFrameKey(&Frame, key, {}, nullptr));
    EXPECT_FALSE(HandleFrameKey(nullptr, key, {}, &Form));
    EXPECT_TRUE(Seen.empty());
}

using PublishedChecks = VclTest::World;

TEST_F(PublishedChecks, AskTheClassAndItsAncestorsByName)
{
    TButton button(nullptr);
    TKeyedEdit edit(nullptr);
    TDerivedImageButton derived(nullptr);
    EXPECT_TRUE(HasPublishedProperty(&button, "Caption"));
    EXPECT_TRUE(HasPublishedProperty(&button, "onclick"));
    EXPECT_TRUE(HasPublishedProperty(&button, "Tag"));
    EXPECT_FALSE(HasPublishedProperty(&button, "TabOnEnter"));
    EXPECT_TRUE(HasPublishedProperty(&edit, "TabOnEnter"));
    // Declared by the control classes, but not published by this one.
    EXPECT_FALSE(HasPublishedProperty(&edit, "Color"));
    EXPECT_FALSE(HasPublishedProperty(nullptr, "Caption"));

    EXPECT_TRUE(InheritsFromClassName(&derived, "TOrderButton"));
    EXPECT_TRUE(InheritsFromClassName(&derived, "tqelbitbtn"));
    EXPECT_TRUE(InheritsFromClassName(&derived, "TWinControl"));
    EXPECT_TRUE(InheritsFromClassName(&derived, "TObject"));
    EXPECT_FALSE(InheritsFromClassName(&derived, "TQelButton"));
    EXPECT_FALSE(InheritsFromClassName(&button, "TQelBitBtn"));
    EXPECT_FALSE(InheritsFromClassName(nullptr, "TObject"));
}

class THostedForm : public TForm {
    YJ_CLASS(THostedForm, TForm)
public:
    explicit THostedForm(TComponent* owner) : TForm(owner) { SetCaption("资金申请历史"); }
};

class TBrokenForm : public TForm {
    YJ_CLASS(TBrokenForm, TForm)
public:
    explicit TBrokenForm(TComponent* owner) : TForm(owner) { throw Exception("resource not found"); }
};

class TNotAForm : public TComponent {
    YJ_CLASS(TNotAForm, TComponent)
public:
    explicit TNotAForm(TComponent* owner) : TComponent(owner) {}
};

using CreateHostFormTest = VclTest::World;

TEST_F(CreateHostFormTest, MakesTheHostsFormByNameOrAnswersNil)
{
    EXPECT_EQ(CreateHostForm("VIZovaz.HisMoneyApply"), nullptr);

    FakeModuleHost host;
    ScopedModuleHost scope(host);
    static const TMetaClass abstractClass{"TAbstractForm", TForm::StaticClass(), {}};
    host.FormClasses["VIZovaz.HisMoneyApply"] = THostedForm::StaticClass();
    host.FormClasses["Broken"] = TBrokenForm::StaticClass();
    host.FormClasses["NotAForm"] = TNotAForm::StaticClass();
    host.FormClasses["Abstract"] = &abstractClass;

    std::unique_ptr<TCustomForm, void (*)(TCustomForm*)> form(CreateHostForm("VIZovaz.HisMoneyApply"),
                                                              [](TCustomForm* f) { f->Free(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ClassName(), "THostedForm");
    EXPECT_EQ(form->Owner(), nullptr);
    EXPECT_EQ(form->Caption(), "资金申请历史");

    for (const char* name : {"Broken", "NotAForm", "Abstract", "Missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CreateHostForm(name), nullptr);
    }
}

} // namespace
