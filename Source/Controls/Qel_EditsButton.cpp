// The kit's button edit and its pair of buttons, part of Qel_Edits.
#include "Platform/Base/Exception.h"
#include "Platform/Sys/SystemParams.h"
#include "Source/Controls/Qel_Edits.h"

namespace {

constexpr int ThemedButtonWidth = 15;
constexpr int ClassicButtonWidth = 17;
constexpr WORD ShiftBit = 0x2000;
constexpr WORD CtrlBit = 0x4000;
constexpr WORD AltBit = 0x8000;

WORD ShortCutOf(WORD key, TShiftState shift)
{
    WORD value = key;
    if (shift.Contains(ssShift))
        value |= ShiftBit;
    if (shift.Contains(ssCtrl))
        value |= CtrlBit;
    if (shift.Contains(ssAlt))
        value |= AltBit;
    return value;
}

} // namespace

void TQelButtonPair::DefineProperties(TPublisher<TQelButtonPair>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Constraints", "Enabled", "ParentColor", "ParentShowHint",
                                 "ShowHint", "TabOrder", "TabStop", "Visible", "OnEnter", "OnExit"});
    using P = TQelButtonPair;
    published.Color("FrameColor", &P::FrameColor, &P::SetFrameColor)
        .Color("Color", &P::GetColor, &P::SetColor)
        .Boolean("Flat", &P::Flat, &P::SetFlat)
        .Object<TWinControl>("FocusControl", &P::FocusControl, &P::SetFocusControl, "TWinControl")
        .Event("OnAltBtnClick", &P::OnAltBtnClick, "TNotifyEvent")
        .Event("OnButtonClick", &P::OnButtonClick, "TNotifyEvent");
}

TQelButtonPair::TQelButtonPair(TComponent* owner) : TWinControl(owner)
{
    TControlStyle style = ControlStyle();
    SetControlStyle(style.Exclude(csAcceptsControls).Exclude(csSetCaption));
    FMainButton = CreateButton();
    FMainButton->SetVisible(true);
    FAltButton = CreateButton();
    SetBounds(0, 0, 34, 21);
}

TQelControlButton* TQelButtonPair::CreateButton()
{
    auto* button = new TQelControlButton(this);
    button->SetParent(this);
    button->OnClick = [this](TObject* sender) { ButtonClicked(sender); };
    button->OnMouseDown = [this](TObject* sender, TMouseButton b, TShiftState shift, int x, int y) {
        ButtonMouseDown(sender, b, shift, x, y);
    };
    button->SetVisible(false);
    button->SetEnabled(true);
    button->SetWidth(ThemesEnabled() ? ThemedButtonWidth : ClassicButtonWidth);
    return button;
}

void TQelButtonPair::ButtonClicked(TObject* sender)
{
    const TNotifyEvent& handler = sender == FAltButton ? OnAltBtnClick : OnButtonClick;
    if (handler)
        handler(this);
}

// A press focuses the edit first; when it cannot take the focus the press is dropped silently.
void TQelButtonPair::ButtonMouseDown(TObject*, TMouseButton button, TShiftState, int, int)
{
    if (button != mbLeft)
        return;
    TWinControl* target = FFocusControl ? FFocusControl : TabStop() ? this : nullptr;
    if (!target || !target->TabStop() || !target->CanFocus() || target->Focused())
        return;
    target->SetFocus();
    if (!target->Focused())
        throw EAbort("");
}

void TQelButtonPair::PositionButtons()
{
    if (ComponentState().Contains(csLoading))
        return;
    int height = Height() - 1;
    int x = 0;
    if (FMainButton->Visible()) {
        FMainButton->SetBounds(0, 0, FMainButton->Width(), height);
        x = FMainButton->Width();
    }
    if (FAltButton->Visible())
        FAltButton->SetBounds(x, 0, FAltButton->Width(), height);
}

void TQelButtonPair::SetEnabled(bool value)
{
    TWinControl::SetEnabled(value);
    FMainButton->SetEnabled(value);
    FAltButton->SetEnabled(value);
}

void TQelButtonPair::SetColor(TColor value)
{
    TControl::SetColor(value);
    FMainButton->SetColor(value);
    FAltButton->SetColor(value);
}

void TQelButtonPair::SetFlat(bool value)
{
    FFlat = value;
    FMainButton->SetFlat(value);
    FAltButton->SetFlat(value);
}

void TQelButtonPair::SetFrameColor(TColor value)
{
    FFrameColor = value;
    FMainButton->SetFrameColor(value);
    FAltButton->SetFrameColor(value);
}

void TQelButtonPair::WndProc(TMessage& message)
{
    TWinControl::WndProc(message);
    if (message.Msg == WM_SIZE)
        PositionButtons();
}

void TQelButtonEdit::DefineProperties(TPublisher<TQelButtonEdit>& published)
{
    using E = TQelButtonEdit;
    auto glyph = [](int index) {
        return [index](E& e) { return e.GetButton(index)->Glyph(); };
    };
    published.Boolean("AllowKeyEdit", &E::AllowKeyEdit, &E::SetAllowKeyEdit)
        .Object<TBitmap>("AltBtnGlyph", glyph(1), &E::SetAltBtnGlyph, "TBitmap")
        .Object<TBitmap>("ButtonGlyph", glyph(2), &E::SetButtonGlyph, "TBitmap")
        .Color("FlatButtonColor", &E::FlatButtonColor, &E::SetFlatButtonColor)
        .String("Value", &E::Value, &E::SetValue)
        .Event("OnAltBtnClick", &E::OnAltBtnClick, "TNotifyEvent")
        .Event("OnButtonClick", &E::OnButtonClick, "TNotifyEvent");
    for (int index : {1, 2}) {
        std::string prefix = index == 1 ? "AltBtn" : "Button";
        published.Integer(prefix + "NumGlyphs", [index](const E& e) { return e.GetNumGlyphs(index); },
                          [index](E& e, int v) { e.SetNumGlyphs(index, v); }, "TNumGlyphs")
            .String(prefix + "Hint", [index](const E& e) { return e.GetBtnHint(index); },
                    [index](E& e, const std::string& v) { e.SetBtnHint(index, v); })
            .Enum(prefix + "Kind", [index](const E& e) { return e.GetBtnKind(index); },
                  [index](E& e, TButtonKind v) { e.SetBtnKind(index, v); }, ButtonKindInfo)
            .Integer(prefix + "ShortCut", [index](const E& e) { return static_cast<int>(e.GetShortCut(index)); },
                     [index](E& e, int v) { e.SetShortCut(index, static_cast<WORD>(v)); }, "TShortCut")
            .Boolean(prefix + "Visible", [index](const E& e) { return e.GetBtnVisible(index); },
                     [index](E& e, bool v) { e.SetBtnVisible(index, v); })
            .Integer(prefix + "Width", [index](const E& e) { return e.GetBtnWidth(index); },
                     [index](E& e, int v) { e.SetBtnWidth(index, v); });
    }
}

TQelCustomButtonEdit::TQelCustomButtonEdit(TComponent* owner) : TQelCustomEdit(owner)
{
    FButtons = new TQelButtonPair(this);
    FButtons->SetParent(this);
    FButtons->SetBounds(0, 0, 17, 10);
    FButtons->SetFocusControl(this);
    FButtons->OnAltBtnClick = [this](TObject*) { AltBtnClick(); };
    FButtons->OnButtonClick = [this](TObject*) { ButtonClick(); };
    TControlStyle style = ControlStyle();
    SetControlStyle(style.Exclude(csSetCaption));
    FFlatButtonColor = GetColor();
    SetWidth(121);
    GetButton(1)->SetVisible(false);
    LoadKindGlyph(1);
    LoadKindGlyph(2);
    PositionButtons();
    SetEditMargins();
}

void TQelCustomButtonEdit::SetFlatButtonColor(TColor value)
{
    FFlatButtonColor = value;
    SetHotFlag(false, Focused());
}

void TQelCustomButtonEdit::PositionButtons()
{
    if (ComponentState().Contains(csLoading) || !FButtons)
        return;
    int lineHeight = FontLineHeight(Font());
    if (Height() < lineHeight) {
        // The resize places the buttons.
        SetHeight(lineHeight);
        return;
    }
    bool main = GetBtnVisible(2);
    bool alt = GetBtnVisible(1);
    int width = (main ? GetBtnWidth(2) : 0) + (alt ? GetBtnWidth(1) : 0);
    FButtons->SetBounds(Width() - width - 4, 0, width, Height() - 3);
    FButtons->PositionButtons();
    SetEditMargins();
    Invalidate();
}

void TQelCustomButtonEdit::SetEditMargins()
{
    if (!FButtons)
        return;
    Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
            MAKELPARAM(0, static_cast<WORD>(FButtons->Width() + 2)));
}

void TQelCustomButtonEdit::GetTextRect(TRect& rect)
{
    rect = ClientRect();
    rect.Right -= FButtons->Width() + 2;
}

void TQelCustomButtonEdit::AltBtnClick()
{
    if (OnAltBtnClick)
        OnAltBtnClick(this);
}

void TQelCustomButtonEdit::ButtonClick()
{
    if (OnButtonClick)
        OnButtonClick(this);
}

TQelControlButton* TQelCustomButtonEdit::GetButton(int index) const
{
    return index == 1 ? FButtons->AltButton() : FButtons->MainButton();
}

TBitmap* TQelCustomButtonEdit::GetAltBtnGlyph() const
{
    return GetButton(1)->Glyph();
}

void TQelCustomButtonEdit::SetAltBtnGlyph(const TBitmap& value)
{
    GetButton(1)->SetGlyph(value);
    FAltBtnKind = bkCustom;
}

TBitmap* TQelCustomButtonEdit::GetButtonGlyph() const
{
    return GetButton(2)->Glyph();
}

void TQelCustomButtonEdit::SetButtonGlyph(const TBitmap& value)
{
    GetButton(2)->SetGlyph(value);
    FButtonKind = bkCustom;
}

int TQelCustomButtonEdit::GetNumGlyphs(int index) const
{
    return GetButton(index)->NumGlyphs();
}

void TQelCustomButtonEdit::SetNumGlyphs(int index, int value)
{
    GetButton(index)->SetNumGlyphs(value);
}

std::string TQelCustomButtonEdit::GetBtnHint(int index) const
{
    return GetButton(index)->Hint();
}

void TQelCustomButtonEdit::SetBtnHint(int index, const std::string& value)
{
    GetButton(index)->SetHint(value);
}

TButtonKind TQelCustomButtonEdit::GetBtnKind(int index) const
{
    return index == 1 ? FAltBtnKind : FButtonKind;
}

void TQelCustomButtonEdit::SetBtnKind(int index, TButtonKind value)
{
    (index == 1 ? FAltBtnKind : FButtonKind) = value;
    if (value != bkCustom && !ComponentState().Contains(csLoading)) {
        LoadKindGlyph(index);
        GetButton(index)->SetStyle(cbsNone);
    }
}

void TQelCustomButtonEdit::LoadKindGlyph(int index)
{
    if (const TBitmap* glyph = ButtonKindGlyph(GetBtnKind(index))) {
        TQelControlButton* button = GetButton(index);
        button->SetGlyph(*glyph);
        button->SetNumGlyphs(1);
    }
}

WORD TQelCustomButtonEdit::GetShortCut(int index) const
{
    return index == 1 ? FAltBtnShortCut : FButtonShortCut;
}

void TQelCustomButtonEdit::SetShortCut(int index, WORD value)
{
    (index == 1 ? FAltBtnShortCut : FButtonShortCut) = value;
}

bool TQelCustomButtonEdit::GetBtnVisible(int index) const
{
    return GetButton(index)->Visible();
}

void TQelCustomButtonEdit::SetBtnVisible(int index, bool value)
{
    if (GetBtnVisible(index) == value)
        return;
    GetButton(index)->SetVisible(value);
    PositionButtons();
}

int TQelCustomButtonEdit::GetBtnWidth(int index) const
{
    return GetButton(index)->Width();
}

void TQelCustomButtonEdit::SetBtnWidth(int index, int value)
{
    if (GetBtnWidth(index) == value)
        return;
    GetButton(index)->SetWidth(value);
    PositionButtons();
}

void TQelCustomButtonEdit::SetHotFlag(bool viaMouse, bool active)
{
    TQelCustomEdit::SetHotFlag(viaMouse, active);
    if (!FButtons)
        return;
    bool entered = active || Focused();
    if (ThemesEnabled()) {
        FButtons->SetFlat(!entered);
        FButtons->SetColor(GetColor());
    } else {
        FButtons->SetColor(entered ? FFlatButtonColor : GetColor());
    }
}

void TQelCustomButtonEdit::SetAlignment(TAlignment value)
{
    TQelCustomEdit::SetAlignment(value);
    SetEditMargins();
}

void TQelCustomButtonEdit::SetColor(TColor value)
{
    TQelCustomEdit::SetColor(value);
    FFlatButtonColor = value;
}

void TQelCustomButtonEdit::SetFrameColor(TColor value)
{
    if (value == FrameColor())
        return;
    TQelCustomEdit::SetFrameColor(value);
    if (FButtons)
        FButtons->SetFrameColor(value);
}

void TQelCustomButtonEdit::Loaded()
{
    TQelCustomEdit::Loaded();
    for (int index : {1, 2})
        if (GetBtnKind(index) != bkCustom)
            LoadKindGlyph(index);
    PositionButtons();
}

void TQelCustomButtonEdit::KeyDown(WORD& key, TShiftState shift)
{
    FKeyHandled = false;
    TQelCustomEdit::KeyDown(key, shift);
    if (!FAllowKeyEdit && key == VK_DELETE) {
        key = 0;
        MessageBeep(0);
        return;
    }
    WORD shortCut = ShortCutOf(key, shift);
    for (int index : {2, 1}) {
        TQelControlButton* button = GetButton(index);
        if (key != 0 && button->Visible() && button->Enabled() && shortCut == GetShortCut(index)) {
            button->Click();
            FKeyHandled = true;
            return;
        }
    }
}

void TQelCustomButtonEdit::KeyPress(char& key)
{
    TQelCustomEdit::KeyPress(key);
    auto k = static_cast<unsigned char>(key);
    if (!FAllowKeyEdit && (k >= 0x20 || k == 0x08)) {
        key = 0;
        MessageBeep(0);
    } else if (FKeyHandled) {
        key = 0;
    }
}

void TQelCustomButtonEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_PASTE:
    case WM_CUT:
        if (!FAllowKeyEdit || ReadOnly())
            return;
        break;
    case CM_ENTER:
        SetEditMargins();
        if (AutoSelect() && !ShiftStateNow().Contains(ssLeft))
            SelectAll();
        break;
    case CM_EXIT:
        TQelCustomEdit::WndProc(message);
        SetEditMargins();
        return;
    case CM_ENABLEDCHANGED:
        TQelCustomEdit::WndProc(message);
        if (FButtons) {
            FButtons->SetEnabled(Enabled());
            FButtons->SetColor(GetColor());
        }
        SetEditMargins();
        return;
    case CM_FONTCHANGED:
        TQelCustomEdit::WndProc(message);
        PositionButtons();
        return;
    case WM_SIZE:
        TQelCustomEdit::WndProc(message);
        PositionButtons();
        return;
    default:
        break;
    }
    TQelCustomEdit::WndProc(message);
}
