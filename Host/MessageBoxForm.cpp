/*
 * Lays out and runs a modal message box made of ordinary form controls. The constructor does the
 * measuring and placing from the text and the flags, and fixes two things for later: the answer to
 * a close without a button, and the control that gets the focus. Execute then shows the box
 * modally, with DoShow setting the focus and Paint adding the icon, and turns the modal result
 * into an answer.
 */
#include "Host/MessageBoxForm.h"

#include <algorithm>
#include <memory>
#include <array>

#include "Platform/Gfx/GdiConsts.h"
#include "Platform/VCL/Dialogs.h"
#include "Platform/VCL/StdCtrls.h"

namespace {

constexpr int Margin = 12;
constexpr int IconSize = 32;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 23;
constexpr int ButtonGap = 8;

struct TButtonKind {
    int Answer;
    const char* Caption;
};

// The buttons of each MB_ set, in their order on the box.
std::vector<TButtonKind> ButtonsOf(int flags)
{
    constexpr TButtonKind ok{IDOK, "确定"}, cancel{IDCANCEL, "取消"}, abort{IDABORT, "中止"}, retry{IDRETRY, "重试"},
        ignore{IDIGNORE, "忽略"}, yes{IDYES, "是"}, no{IDNO, "否"};
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_ABORTRETRYIGNORE:
        return {abort, retry, ignore};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_YESNO:
        return {yes, no};
    case MB_RETRYCANCEL:
        return {retry, cancel};
    // An unknown set falls back to OK, so the list is never empty; the constructor relies on that
    // when it indexes by count - 1.
    default:
        return {ok};
    }
}

} // namespace

TMessageBoxForm::TMessageBoxForm(const std::string& text, const std::string& caption, int flags) : TForm(nullptr)
{
    SetCaption(caption);
    SetBorderStyle(bsDialog);
    SetBorderIcons({biSystemMenu});
    SetPosition(poMainFormCenter);
    SetColor(clBtnFace);
    int icon = flags & MB_ICONMASK;
    // Other icon values leave FIcon at 0, and then no room is kept for an icon and none is
    // painted.
    if (icon == MB_ICONERROR || icon == MB_ICONQUESTION || icon == MB_ICONWARNING || icon == MB_ICONINFORMATION)
        FIcon = icon;

    // The text wraps at a third of the screen, never narrower than a few buttons.
    TCanvas* canvas = Canvas();
    // The text must be measured in the form's font, or the wrapping worked out here would not fit
    // the label.
    canvas->Font()->Assign(*Font());
    // A screen 1200 wide gives 400; 1920 gives 640, cut to 520; 600 gives 200, raised to 240.
    int maxWidth = std::max(240, std::min(Screen ? Screen->Width() / 3 : 400, 520));
    TRect measured{0, 0, maxWidth, 0};
    // DT_CALCRECT measures without drawing and updates the rectangle. An empty text is measured as
    // a space so that it still takes up a line's height.
    canvas->DrawText(text.empty() ? std::string(" ") : text, measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    int textLeft = Margin + (FIcon ? IconSize + Margin : 0);
    // The taller of text and icon sets the height, and the text is centred in it: a 16-pixel line
    // beside an icon gives 32, so its top is 12 + (32 - 16) / 2 = 20.
    int textHeight = std::max(measured.Height(), FIcon ? IconSize : 0);
    int textTop = Margin + (textHeight - measured.Height()) / 2;

    std::vector<TButtonKind> kinds = ButtonsOf(flags);
    int count = static_cast<int>(kinds.size());
    // Three buttons take 3 * 75 + 2 * 8 = 241 pixels, so the client area is at least 241 + 24 =
    // 265 wide even for a short text.
    int rowWidth = count * ButtonWidth + (count - 1) * ButtonGap;
    int clientWidth = std::max(textLeft + measured.Width() + Margin, rowWidth + 2 * Margin);
    int buttonsTop = Margin + textHeight + Margin + 4;
    SetClientWidth(clientWidth);
    SetClientHeight(buttonsTop + ButtonHeight + Margin);

    FText = new TLabel(this);
    FText->SetParent(this);
    // Shows '&' as it is, in line with DT_NOPREFIX in the measuring. Auto-size is off so the label
    // keeps the measured bounds.
    FText->SetShowAccelChar(false);
    FText->SetWordWrap(true);
    FText->SetAutoSize(false);
    FText->SetBounds(textLeft, textTop, measured.Width(), measured.Height());
    FText->SetCaption(text);

    int defaultIndex = (flags & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (flags & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
    // Keeps the index on the box: MB_DEFBUTTON3 with Yes/No asks for 2 and gets 1, the No button.
    defaultIndex = std::min(defaultIndex, count - 1);
    // Yes/No and Abort/Retry/Ignore have no Cancel and more than one button, so the index stays
    // -1: no button is marked as cancel, and FCloseAnswer becomes the last one's answer, IDNO or
    // IDIGNORE.
    int cancelIndex = -1;
    for (int i = 0; i < count; ++i)
        if (kinds[i].Answer == IDCANCEL)
            cancelIndex = i;
    if (cancelIndex < 0 && count == 1)
        cancelIndex = 0;
    FCloseAnswer = kinds[cancelIndex >= 0 ? cancelIndex : count - 1].Answer;
    int left = (clientWidth - rowWidth) / 2;
    for (int i = 0; i < count; ++i) {
        auto* button = new TButton(this);
        button->SetParent(this);
        button->SetBounds(left + i * (ButtonWidth + ButtonGap), buttonsTop, ButtonWidth, ButtonHeight);
        button->SetCaption(kinds[i].Caption);
        // Execute recognises the pressed button by this value, so it must be the button's own
        // answer.
        button->SetModalResult(kinds[i].Answer);
        button->SetTabOrder(i);
        if (i == defaultIndex)
            button->SetDefault(true);
        if (i == cancelIndex)
            button->SetCancel(true);
        FButtons.push_back(button);
    }
    FFirstFocus = FButtons[static_cast<std::size_t>(defaultIndex)];
}

// A result that belongs to no button counts as a close: a Yes/No box ended with mrCancel, as the
// UI loop does at its time limit, answers IDNO.
int TMessageBoxForm::Execute()
{
    TModalResult result = ShowModal();
    // The buttons' modal results are their answers; a close is the box's cancel.
    for (TButton* button : FButtons)
        if (button->ModalResult() == result)
            return static_cast<int>(result);
    return FCloseAnswer;
}

void TMessageBoxForm::Paint()
{
    // The base paints first so that the icon lands on top.
    TForm::Paint();
    if (FIcon)
        DrawIcon(*Canvas(), Bounds(Margin, Margin, IconSize, IconSize));
}

// The platform's four icons, drawn: a red disc with a cross, a yellow triangle with "!", a blue
// disc with "?" or "i".
void TMessageBoxForm::DrawIcon(TCanvas& canvas, const TRect& r)
{
    canvas.Pen()->SetColor(clGray);
    std::string mark;
    TColor markColor = clWhite;
    if (FIcon == MB_ICONWARNING) {
        // Colours hold blue in the high byte and red in the low one, so 0x00D7FF is full red with
        // much green: yellow.
        canvas.Brush()->SetColor(TColor(0x00D7FF));
        std::array<TPoint, 3> points{TPoint{r.Left + r.Width() / 2, r.Top + 1}, TPoint{r.Right - 1, r.Bottom - 2},
                                     TPoint{r.Left, r.Bottom - 2}};
        canvas.Polygon(points);
        mark = "!";
        markColor = clBlack;
    } else {
        canvas.Brush()->SetColor(FIcon == MB_ICONERROR ? TColor(0x2020D0) : TColor(0xC06020));
        canvas.Ellipse(r);
        mark = FIcon == MB_ICONERROR ? "X" : FIcon == MB_ICONQUESTION ? "?" : "i";
    }
    canvas.Font()->Assign(*Font());
    canvas.Font()->SetStyle({fsBold});
    canvas.Font()->SetHeight(20);
    canvas.Font()->SetColor(markColor);
    // A clear brush lets the mark's text keep the disc or triangle behind it; the solid style is
    // put back after drawing.
    canvas.Brush()->SetStyle(bsClear);
    TSize size = canvas.TextExtent(mark);
    canvas.TextOut(r.Left + (r.Width() - size.cx) / 2, r.Top + (r.Height() - size.cy) / 2 + 2, mark);
    canvas.Brush()->SetStyle(bsSolid);
}

// The focus is given as the form shows: an invisible form's controls cannot take it.
void TMessageBoxForm::DoShow()
{
    TForm::DoShow();
    if (FFirstFocus && FFirstFocus->CanFocus())
        SetActiveControl(FFirstFocus);
}

// The form is constructed without an owner, so the unique_ptr is what frees it, also when Execute
// throws.
int ShowMessageBoxForm(const std::string& text, const std::string& caption, int flags)
{
    std::unique_ptr<TMessageBoxForm> box(TMessageBoxForm::Create(text, caption, flags));
    return box->Execute();
}
