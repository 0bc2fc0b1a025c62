#include "Source/Units/uWordReplace.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/StdCtrls.h"
#include "Platform/VCL/TypInfo.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

namespace fs = std::filesystem;

// Stand-ins of the kit's and the panel pack's controls under their class names.
class TRzPanel : public TPanel {
    YJ_CLASS(TRzPanel, TPanel)
public:
    using TPanel::TPanel;
};

// An edit shows the trader's text; its caption is the bound label's, "SubLabel", that it owns.
class TKitEdit : public TWinControl {
    YJ_CLASS_AS(TKitEdit, TWinControl, "TQelEdit")
public:
    explicit TKitEdit(TComponent* owner) : TWinControl(owner), BoundLabel(new TLabel(this))
    {
        BoundLabel->SetName("SubLabel");
        SetText("typed by the trader");
    }
    TLabel* BoundLabel;
};
class TKitButtonEdit : public TKitEdit {
    YJ_CLASS_AS(TKitButtonEdit, TKitEdit, "TQelButtonEdit")
public:
    using TKitEdit::TKitEdit;
};
class TKitDateEdit : public TKitButtonEdit {
    YJ_CLASS_AS(TKitDateEdit, TKitButtonEdit, "TQelDateEdit")
public:
    using TKitButtonEdit::TKitButtonEdit;
};

// A combo box whose bound label is reached only through its published Caption.
class TKitComboBox : public TWinControl {
    YJ_CLASS_AS_PUBLISHED(TKitComboBox, TWinControl, "TQelComboBox")
public:
    explicit TKitComboBox(TComponent* owner) : TWinControl(owner) { SetText("first item"); }
    const std::string& LabelCaption() const { return FLabelCaption; }
    void SetLabelCaption(const std::string& value) { FLabelCaption = value; }

private:
    std::string FLabelCaption;
};
void TKitComboBox::DefineProperties(TPublisher<TKitComboBox>& published)
{
    published.String("Caption", &TKitComboBox::LabelCaption, &TKitComboBox::SetLabelCaption);
}

class TKitBitBtn : public TButton {
    YJ_CLASS_AS(TKitBitBtn, TButton, "TQelBitBtn")
public:
    using TButton::TButton;
};
class TKitLabelGrid : public TCustomControl {
    YJ_CLASS_AS(TKitLabelGrid, TCustomControl, "TQelLabelGrid")
public:
    using TCustomControl::TCustomControl;
};
class TRzLabel : public TLabel {
    YJ_CLASS(TRzLabel, TLabel)
public:
    using TLabel::TLabel;
};
class TRzRadioButton : public TWinControl {
    YJ_CLASS(TRzRadioButton, TWinControl)
public:
    using TWinControl::TWinControl;
};

class ReplaceCaptionsTest : public VclTest::World {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "yj-captions-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        FRoot = pattern + "/";
        Form.SetName("frmOrder");
    }
    void TearDown() override
    {
        FreeWordData();
        std::error_code ec;
        fs::remove_all(FRoot, ec);
    }

    template <class T>
    T* Add(const std::string& name, const std::string& caption, TComponent* owner = nullptr)
    {
        auto* c = new T(owner ? owner : &Form);
        c->SetName(name);
        if (auto* control = dynamic_cast<TControl*>(c)) {
            control->SetParent(&Form);
            if (!caption.empty())
                control->SetCaption(caption);
        }
        return c;
    }

    // Files of the installation are GBK with CRLF line ends.
    void WriteGbk(const std::string& name, const std::string& utf8Lines) const
    {
        std::string text;
        for (char c : utf8Lines) {
            if (c == '\n')
                text += '\r';
            text += c;
        }
        WriteWholeFile(FRoot + name, Gbk::FromUtf8(text));
    }

    // Marks each replacement, so a caption replaced twice shows two marks.
    std::string Marked(const std::string& text)
    {
        ++Calls[text];
        return text + "*";
    }
    TReplaceMethod Marker()
    {
        return [this](const std::string& text) { return Marked(text); };
    }

    std::string FRoot;
    TForm Form{nullptr};
    std::map<std::string, int> Calls;
};

TEST_F(ReplaceCaptionsTest, EachKnownClassHasItsCaptionReplacedOnce)
{
    auto* panel = Add<TRzPanel>("pnlTop", "委托");
    auto* edit = Add<TKitEdit>("edtQty", "");
    edit->BoundLabel->SetCaption("数量");
    auto* buttonEdit = Add<TKitButtonEdit>("edtWare", "");
    buttonEdit->BoundLabel->SetCaption("商品");
    auto* dateEdit = Add<TKitDateEdit>("edtDate", "");
    dateEdit->BoundLabel->SetCaption("日期");
    auto* combo = Add<TKitComboBox>("cbKind", "");
    combo->SetLabelCaption("类型");
    auto* grid = Add<TKitLabelGrid>("lgFunds", "可用资金");
    auto* plainLabel = Add<TLabel>("lblPlain", "不变");

    ReplaceCaptions(&Form, Marker());

    EXPECT_EQ(panel->Caption(), "委托*");
    EXPECT_EQ(edit->BoundLabel->Caption(), "数量*");
    EXPECT_EQ(buttonEdit->BoundLabel->Caption(), "商品*");
    // A date edit is a button edit too: the first row that matches decides.
    EXPECT_EQ(dateEdit->BoundLabel->Caption(), "日期*");
    EXPECT_EQ(combo->LabelCaption(), "类型*");
    EXPECT_EQ(grid->Caption(), "可用资金*");
    EXPECT_EQ(plainLabel->Caption(), "不变");
    // An edit's own text is the trader's.
    EXPECT_EQ(edit->Text(), "typed by the trader");
    EXPECT_EQ(combo->Text(), "first item");
    for (const auto& [text, calls] : Calls)
        EXPECT_EQ(calls, 1) << text;
    EXPECT_EQ(Calls.count("不变"), 0u);
}

TEST_F(ReplaceCaptionsTest, ADateEditsLabelIsNotReplacedTwiceWithRealWords)
{
    WriteGbk("WordList.ini",
             "[VagueList]\n"
             "日期=交易日期\n");
    const TWordReplaceClass words(FRoot, "");
    auto* dateEdit = Add<TKitDateEdit>("edtBuyDate", "");
    dateEdit->BoundLabel->SetCaption("买入日期");
    ReplaceCaptions(&Form, [&words](const std::string& text) { return words.Replace(text); });
    EXPECT_EQ(dateEdit->BoundLabel->Caption(), "买入交易日期");
}

TEST_F(ReplaceCaptionsTest, ImageButtonsGrowToTwentyFourPixels)
{
    struct Case {
        int height;
        int after;
    };
    const Case cases[] = {{20, 24}, {23, 24}, {24, 24}, {30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        auto* button = Add<TKitBitBtn>("btnOk" + std::to_string(c.height), "确 定");
        button->SetHeight(c.height);
        ReplaceCaptions(&Form, [](const std::string& text) { return text == "确 定" ? "确认" : text; });
        EXPECT_EQ(button->Caption(), "确认");
        EXPECT_EQ(button->Height(), c.after);
        button->Free();
    }
}

TEST_F(ReplaceCaptionsTest, LabelsTakeTheirOwnTextFromWordData)
{
    WriteGbk("WordData.ini",
             "[frmOrder.lblPrice]\n"
             "Count=1\n"
             "Item0=  委托价格  \n"
             "[frmOrder.rbBuy]\n"
             "Count=1\n"
             "Item0=   \n"
             "[frmOther.lblQty]\n"
             "Count=1\n"
             "Item0=别人的\n");
    LoadWordData(FRoot);
    auto* price = Add<TRzLabel>("lblPrice", "价格");
    auto* buy = Add<TRzRadioButton>("rbBuy", "买入");
    auto* qty = Add<TRzLabel>("lblQty", "数量");

    ReplaceCaptions(&Form, Marker());
    EXPECT_EQ(price->Caption(), "委托价格");
    EXPECT_EQ(Calls["价格"], 1);
    // A blank WordData text leaves the replaced caption; another form's section is not this one's.
    EXPECT_EQ(buy->Caption(), "买入*");
    EXPECT_EQ(qty->Caption(), "数量*");
}

TEST_F(ReplaceCaptionsTest, OnlyTheOwnersOwnComponentsAreTranslated)
{
    auto* frame = Add<TFrame>("frmInner", "");
    frame->SetName("frmInner");
    auto* innerPanel = Add<TRzPanel>("pnlInner", "里面", frame);
    auto* outerPanel = Add<TRzPanel>("pnlOuter", "外面");
    ReplaceCaptions(&Form, Marker());
    EXPECT_EQ(innerPanel->Caption(), "里面");
    EXPECT_EQ(outerPanel->Caption(), "外面*");

    ReplaceCaptions(frame, Marker());
    EXPECT_EQ(innerPanel->Caption(), "里面*");

    EXPECT_NO_THROW(ReplaceCaptions(nullptr, Marker()));
    EXPECT_NO_THROW(ReplaceCaptions(&Form, TReplaceMethod()));
    EXPECT_EQ(outerPanel->Caption(), "外面*");
}

} // namespace
