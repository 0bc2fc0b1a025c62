/*
 * Runs the kit's single-line edit and its number input on top of the platform's masked edit.
 * Window messages enter through WndProc, which sets the focus and mouse flags; these pick the
 * state colours and tell the frame painting whether to draw hot. The number input keeps no number
 * as its source of truth: reading parses the text, and writing formats a number back into it.
 * Typing is filtered key by key, but the range is checked only when focus leaves, and a refused
 * correction stops the exit before the inherited handling sees it.
 */
#include "Source/Controls/Qel_Edits.h"

#include <cmath>

#include "Platform/Base/Exception.h"
#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Sys/SystemParams.h"

const TEnumInfo LabelPositionInfo{"TLabelPosition", {"lpAbove", "lpLeft"}};

namespace {

// Fixed, whatever the system locale says. A comma never counts as a decimal point, so "1,234.5"
// parses as 1234.5.
constexpr char DecimalSeparator = '.';

bool HasAny(const std::string& text, const char* chars)
{
    return text.find_first_of(chars) != std::string::npos;
}

// The nearest integer, halves to the even one, as the runtime rounds.
long double RoundHalfEven(long double value)
{
    // nearbyint follows the current rounding mode, and halves go to even in the default one: 2.5
    // gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

} // namespace

void TQelCustomEdit::DefineProperties(TPublisher<TQelCustomEdit>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Constraints", "Enabled", "Font", "ParentColor", "ParentFont",
                                 "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible", "OnClick",
                                 "OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                                 "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseEnter", "OnMouseLeave"});
    using E = TQelCustomEdit;
    // A frame controller finds its targets by these published names, so renaming Color,
    // DisabledColor, FocusColor or one of the Frame settings would cut the edit off from that
    // push. FlatButtonColor is not published here, so that push passes the edit by.
    published.String("Caption", &E::Caption, &E::SetCaption)
        .Enum("LabelPosition", &E::LabelPosition, &E::SetLabelPosition, LabelPositionInfo)
        .Integer("LabelSpacing", &E::LabelSpacing, &E::SetLabelSpacing)
        .Object<TFont>("LabelFont", &E::LabelFont, &E::SetLabelFont, "TFont")
        .Boolean("LabelVisible", &E::LabelVisible, &E::SetLabelVisible)
        .Boolean("Transparent", &E::Transparent, &E::SetTransparent)
        .Boolean("AllowNull", &E::AllowNull, &E::SetAllowNull)
        .Enum("Alignment", &E::Alignment, &E::SetAlignment, AlignmentInfo)
        .Color("Color", &E::GetColor, &E::SetColor)
        .Color("DisabledColor", &E::DisabledColor, &E::SetDisabledColor)
        .Color("FocusColor", &E::FocusColor, &E::SetFocusColor)
        .Color("FrameColor", &E::FrameColor, &E::SetFrameColor)
        .Object<TQelFrameController>("FrameController", &E::FrameController, &E::SetFrameController,
                                     "TQelFrameController")
        .Color("FrameHotColor", &E::FrameHotColor, &E::SetFrameHotColor)
        .Boolean("FrameHotTrack", &E::FrameHotTrack, &E::SetFrameHotTrack)
        .Set("FrameSides", &E::FrameSides, &E::SetFrameSides, SideInfo, "TSides")
        .Boolean("TabOnEnter", &E::TabOnEnter, &E::SetTabOnEnter)
        .String("Text", &E::GetText, &E::SetText)
        .Boolean("AutoSelect", &E::AutoSelect, &E::SetAutoSelect)
        .Boolean("AutoSize", &E::AutoSize, &E::SetAutoSize)
        .Enum("CharCase", &E::CharCase, &E::SetCharCase, EditCharCaseInfo)
        .Integer("MaxLength", &E::MaxLength, &E::SetMaxLength)
        .Integer("PasswordChar", &E::PasswordChar, &E::SetPasswordChar, "Char")
        .Boolean("ReadOnly", &E::ReadOnly, &E::SetReadOnly)
        .Event("OnChange", &E::OnChange, "TNotifyEvent");
}

TQelCustomEdit::TQelCustomEdit(TComponent* owner)
    : TCustomMaskEdit(owner),
      TQelStateColors(static_cast<TControl&>(*this)),
      TQelFlatFrame(static_cast<TControl&>(*this))
{
    // Without csSetCaption the edit does not take its component name as its text. csCaptureMouse
    // makes a press capture the mouse, which is why WndProc releases the capture in several
    // places.
    TControlStyle style = ControlStyle();
    SetControlStyle(style.Exclude(csSetCaption).Include(csCaptureMouse));
    CreateBoundLabel(this);
}

TQelCustomEdit::~TQelCustomEdit()
{
    Destroying();
    // Leaves the controller while this is still a whole TQelCustomEdit; the base parts are
    // destroyed only after this body.
    FController.SetController(nullptr);
}

std::string TQelCustomEdit::GetText() const
{
    return TControl::Text();
}

void TQelCustomEdit::SetText(const std::string& value)
{
    TControl::SetText(value);
}

std::string TQelCustomEdit::GetEditText() const
{
    // Goes through the virtual GetText, so a class that overrides that one changes both.
    return GetText();
}

TColor TQelCustomEdit::GetColor() const
{
    return TControl::Color();
}

void TQelCustomEdit::SetColor(TColor value)
{
    if (value == TControl::Color())
        return;
    TControl::SetColor(value);
    ColorChanged(value);
    // With themes on, PaintFrame draws nothing, so a new colour needs no frame repaint.
    if (!ThemesEnabled())
        RedrawFrame();
}

// Focus and mouse are kept as separate flags, so a focused edit stays hot when the mouse leaves
// it. The flag must be set before UpdateColors, because ShowsFocusColor answers from FFocused.
void TQelCustomEdit::SetHotFlag(bool viaMouse, bool active)
{
    if (viaMouse)
        FMouseOver = active;
    else
        FFocused = active;
    if (FFrameHotTrack)
        RedrawFrame();
    UpdateColors();
}

void TQelCustomEdit::RedrawFrame()
{
    Invalidate();
    // Repaints at once instead of waiting for the next paint message, but only when the edit is on
    // screen and has a parent.
    if (Showing() && Parent())
        Update();
}

void TQelCustomEdit::GetTextRect(TRect& rect)
{
    rect = ClientRect();
}

void TQelCustomEdit::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    SetRightAligned(value == taRightJustify);
    // Alignment is a style of the edit's window, so the window has to be created anew to show it.
    RecreateWnd();
}

void TQelCustomEdit::SetFrameColor(TColor value)
{
    if (FFrameColor == value)
        return;
    FFrameColor = value;
    RedrawFrame();
}

void TQelCustomEdit::SetFrameHotColor(TColor value)
{
    if (FFrameHotColor == value)
        return;
    FFrameHotColor = value;
    RedrawFrame();
}

void TQelCustomEdit::SetFrameSides(TSides value)
{
    if (FFrameSides == value)
        return;
    FFrameSides = value;
    RedrawFrame();
}

void TQelCustomEdit::SetFrameHotTrack(bool value)
{
    if (FFrameHotTrack == value)
        return;
    FFrameHotTrack = value;
    // Switching hot tracking on replaces the chosen sides with all four, and switching it off does
    // not bring them back. While a form loads this is skipped, so the stored FrameSides survive
    // whichever property is read first.
    if (value && !ComponentState().Contains(csLoading))
        FFrameSides = AllSides;
    RedrawFrame();
    Invalidate();
}

void TQelCustomEdit::PlaceLabel()
{
    PlaceBoundLabel(*this, std::nullopt);
}

void TQelCustomEdit::SetParent(TWinControl* parent)
{
    TCustomMaskEdit::SetParent(parent);
    // The label is a control of its own beside the edit, so it has to follow to the new parent.
    MoveBoundLabelTo(parent);
}

void TQelCustomEdit::SetBounds(int left, int top, int width, int height)
{
    TCustomMaskEdit::SetBounds(left, top, width, height);
    PlaceLabel();
}

void TQelCustomEdit::Notification(TComponent* component, TOperation operation)
{
    TCustomMaskEdit::Notification(component, operation);
    BoundLabelNotification(component, operation);
    // Without this the link would keep a pointer to a controller that has been freed.
    FController.Notification(component, operation);
}

void TQelCustomEdit::Loaded()
{
    TCustomMaskEdit::Loaded();
    UpdateColors();
    // Clears the keyboard flag only; FMouseOver keeps its state.
    SetHotFlag(false, false);
}

void TQelCustomEdit::KeyPress(char& key)
{
    // An Enter taken as Tab ends here, so the inherited handling and its OnKeyPress do not see it.
    if (FTabOnEnter && TabForEnter(*this, key))
        return;
    TCustomMaskEdit::KeyPress(key);
}

// The flat frame over the sunken edge: the edge painted in the edit's colour, a line of the
// frame colour on each chosen side.
void TQelCustomEdit::PaintFrame(TCanvas& dc)
{
    if (ThemesEnabled())
        return;
    PaintFlatFrame(dc, *this, FFocused || FMouseOver);
}

// The place of the inherited call matters in each case: it comes first where the edit must settle
// its own state or painting, and is left out where a click on the flat border must not reach the
// text.
void TQelCustomEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCPAINT:
        // The inherited call paints the sunken edge first, and the flat frame then covers it.
        // WParam carries the canvas and may be null, in which case no frame is drawn.
        TCustomMaskEdit::WndProc(message);
        if (auto* dc = reinterpret_cast<TCanvas*>(message.WParam))
            PaintFrame(*dc);
        return;
    case WM_NCHITTEST:
        TCustomMaskEdit::WndProc(message);
        // The flat border is part of the edit for the mouse.
        FBorderHit = message.Result == HTNOWHERE;
        if (FBorderHit)
            message.Result = HTCLIENT;
        return;
    case WM_SETCURSOR:
        if (FBorderHit) {
            Mouse->SetShownCursor(crArrow);
            // A nonzero result marks the cursor as set, so the text cursor does not replace the
            // arrow.
            message.Result = 1;
            return;
        }
        TCustomMaskEdit::WndProc(message);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click on the border gives focus but is not passed on, so it does not move the caret.
        if (FBorderHit) {
            if (!Focused() && CanFocus())
                SetFocus();
            return;
        }
        TCustomMaskEdit::WndProc(message);
        // If the press did not leave the edit focused, the capture is dropped so later mouse input
        // is not held here.
        if (!Focused() && MouseCapture())
            SetMouseCapture(false);
        return;
    case WM_RBUTTONDOWN:
        if (FBorderHit)
            return;
        TCustomMaskEdit::WndProc(message);
        return;
    case WM_LBUTTONUP:
        TCustomMaskEdit::WndProc(message);
        if (MouseCapture())
            SetMouseCapture(false);
        return;
    case WM_KILLFOCUS:
        TCustomMaskEdit::WndProc(message);
        // Focus can go while a button is still down; the capture must not outlive it.
        if (MouseCapture())
            SetMouseCapture(false);
        return;
    case CM_ENTER:
        // Set before the inherited call, so an OnEnter handler already finds the edit hot; on
        // CM_EXIT the flag falls only after OnExit has run.
        SetHotFlag(false, true);
        TCustomMaskEdit::WndProc(message);
        return;
    case CM_EXIT:
        TCustomMaskEdit::WndProc(message);
        SetHotFlag(false, false);
        return;
    case CM_MOUSEENTER:
        // A nonzero LParam names a child control that passed the message up; only the edit's own
        // crossing counts.
        if (message.LParam == 0)
            SetHotFlag(true, true);
        TCustomMaskEdit::WndProc(message);
        return;
    case CM_MOUSELEAVE:
        if (message.LParam == 0)
            SetHotFlag(true, false);
        TCustomMaskEdit::WndProc(message);
        return;
    case CM_ENABLEDCHANGED:
        TCustomMaskEdit::WndProc(message);
        if (FLabel)
            FLabel->SetEnabled(Enabled());
        // Comes after the inherited call, so the colours are chosen from the new enabled state.
        UpdateColors();
        return;
    case CM_VISIBLECHANGED:
        TCustomMaskEdit::WndProc(message);
        RedrawFrame();
        UpdateColors();
        if (FLabel)
            FLabel->SetVisible(Visible());
        return;
    case CM_PARENTCOLORCHANGED:
        // The inherited handling runs either way; the answer only decides whether the frame is
        // redrawn.
        if (TakeParentColor(message)) {
            TCustomMaskEdit::WndProc(message);
            if (!ThemesEnabled())
                RedrawFrame();
            return;
        }
        TCustomMaskEdit::WndProc(message);
        return;
    case WM_SIZE:
        TCustomMaskEdit::WndProc(message);
        if (!ThemesEnabled())
            RedrawFrame();
        return;
    default:
        TCustomMaskEdit::WndProc(message);
        return;
    }
}

void TQelNumericEdit::DefineProperties(TPublisher<TQelNumericEdit>& published)
{
    using E = TQelNumericEdit;
    // Value is read through a lambda that casts const away, because GetValue may write Min into an
    // empty edit.
    published.Boolean("AllowBlank", &E::AllowBlank, &E::SetAllowBlank)
        .Boolean("AllowZero", &E::AllowZero, &E::SetAllowZero)
        .Float("BlankValue", &E::BlankValue, &E::SetBlankValue, "Extended")
        .Boolean("CheckRange", &E::CheckRange, &E::SetCheckRange)
        .Boolean("IntegersOnly", &E::IntegersOnly, &E::SetIntegersOnly)
        .Float("Min", &E::Min, &E::SetMin, "Extended")
        .Float("Max", &E::Max, &E::SetMax, "Extended")
        .Float("Value", [](const E& e) { return const_cast<E&>(e).GetValue(); }, &E::SetValueProperty, "Extended")
        .String("DisplayFormat", &E::DisplayFormat, &E::SetDisplayFormat)
        .Event("OnRangeError", &E::OnRangeError, "TQelRangeErrorEvent");
}

TQelNumericEdit::TQelNumericEdit(TComponent* owner) : TQelCustomEdit(owner)
{
    TControlStyle style = ControlStyle();
    SetControlStyle(style.Exclude(csSetCaption));
    SetAlignment(taRightJustify);
    // Starts with a formatted 0 instead of blank, in line with AllowBlank being off by default.
    TQelCustomEdit::SetText(FormatValue(0));
}

std::string TQelNumericEdit::FormatValue(long double value) const
{
    return FormatFloat(FDisplayFormat, value);
}

// Reads whatever number the text shows, decoration included. Only digits and the decimal separator
// are kept, and a minus or opening bracket anywhere makes the result negative: "(12.50)" becomes
// "-12.50" and gives -12.5. Empty text, or text without digits such as "-", gives 0.
long double TQelNumericEdit::ParseText()
{
    std::string text = GetText();
    if (text.empty())
        return 0;
    bool negative = HasAny(text, "-(");
    std::string digits;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == DecimalSeparator)
            digits += c;
    if (digits.empty())
        return 0;
    if (negative)
        digits.insert(digits.begin(), '-');
    // Two separators pass the filter above, so "1.2.3" fails here and gives a beep and 0.
    try {
        return StrToFloat(digits);
    } catch (const Exception&) {
        MessageBeep(0);
        return 0;
    }
}

// Judges a key against the text and selection as they are before it is typed. Control characters
// such as Backspace pass the first test, but Enter does not.
bool TQelNumericEdit::IsValidChar(char key)
{
    auto k = static_cast<unsigned char>(key);
    bool allowed = key == '+' || key == '-' || (key >= '0' && key <= '9') || (!FIntegersOnly && key == DecimalSeparator);
    if (!allowed && !(k < 32 && key != '\r'))
        return false;
    std::string text = GetText();
    int start = SelStart();
    int length = SelLength();
    // substr throws when the start lies beyond the text, hence the clamp; a length that is too
    // long is simply cut.
    std::string selected = text.substr(static_cast<std::size_t>(std::min<int>(start, static_cast<int>(text.size()))),
                                       static_cast<std::size_t>(length));
    if (key == DecimalSeparator)
        return text.find(DecimalSeparator) == std::string::npos ||
               (length > 0 && selected.find(DecimalSeparator) != std::string::npos);
    // A sign fits in three cases: at the front of unsigned text, over a selection of the whole
    // text, or over a selection from the front that includes the old sign, such as "-1" in "-12".
    if (key == '+' || key == '-') {
        if (start == 0 && !HasAny(text, "+-"))
            return true;
        if (length == static_cast<int>(text.size()) && length > 0)
            return true;
        return start == 0 && length > 0 && HasAny(selected, "+-");
    }
    // Nothing may be typed in front of the sign.
    return !(start == 0 && length == 0 && !text.empty() && (text[0] == '+' || text[0] == '-'));
}

void TQelNumericEdit::SetIntegersOnly(bool value)
{
    if (FIntegersOnly == value)
        return;
    FIntegersOnly = value;
    // Switching on rounds the present number, so 2.5 becomes 2; switching off leaves the text
    // alone.
    if (value)
        SetValue(RoundHalfEven(GetValue()));
}

void TQelNumericEdit::SetMin(long double value)
{
    if (FMin == value)
        return;
    FMin = value;
    // Keeps Min <= Max by dragging the other bound along. From 0 and 0, setting Min to 5 makes
    // both 5, and equal bounds are not checked unless CheckRange is on. The present text is not
    // checked here.
    if (FMin > FMax)
        FMax = FMin;
    Invalidate();
}

void TQelNumericEdit::SetMax(long double value)
{
    if (FMax == value)
        return;
    FMax = value;
    if (FMin > FMax)
        FMin = FMax;
    Invalidate();
}

int TQelNumericEdit::GetIntegerValue()
{
    return static_cast<int>(RoundHalfEven(GetValue()));
}

void TQelNumericEdit::SetIntegerValue(int value)
{
    SetValue(value);
}

// Not a plain getter: empty text yields BlankValue if blanks are allowed, otherwise Min is written
// into the edit and read back as the format shows it.
long double TQelNumericEdit::GetValue()
{
    try {
        if (!GetText().empty())
            return ParseText();
        if (FAllowBlank)
            return FBlankValue;
        TQelCustomEdit::SetText(FormatValue(FMin));
        return ParseText();
    } catch (const Exception&) {
        return FMin;
    }
}

// Returns the number to keep and sets outOfRange only when the handler refuses the correction; the
// caller must initialise that flag to false. With Min 1 and Max 10, 25 calls the handler with 25
// and 10. Left alone, the result is 10; with autoCorrect cleared it stays 25 and outOfRange
// becomes true.
long double TQelNumericEdit::ApplyRange(bool& outOfRange, long double value)
{
    long double result = value;
    if (FMin != FMax || FCheckRange) {
        auto check = [&](long double bound) {
            bool autoCorrect = true;
            if (OnRangeError)
                OnRangeError(this, value, bound, autoCorrect);
            if (autoCorrect)
                result = bound;
            else
                outOfRange = true;
        };
        if (value < FMin)
            check(FMin);
        else if (value > FMax)
            check(FMax);
    }
    FLastValue = result;
    return result;
}

void TQelNumericEdit::SetValue(long double value)
{
    // Compares numbers, not texts, so setting 5 leaves "5.0" as typed. Empty text parses as 0, so
    // setting 0 leaves it empty.
    if (value != ParseText())
        TQelCustomEdit::SetText(FormatValue(value));
}

void TQelNumericEdit::SetDisplayFormat(const std::string& value)
{
    if (FDisplayFormat == value)
        return;
    FDisplayFormat = value;
    SetValue(GetValue());
    // SetValue skips an unchanged number, so the text is written directly to show the new format.
    if (!ComponentState().Contains(csLoading))
        TQelCustomEdit::SetText(FormatValue(GetValue()));
}

void TQelNumericEdit::Change()
{
    // Keeps OnChange quiet while the form loads and while Loaded rewrites the text, which is no
    // edit by the user.
    if (FReformatting || ComponentState().Contains(csLoading))
        return;
    TQelCustomEdit::Change();
}

void TQelNumericEdit::Loaded()
{
    TQelCustomEdit::Loaded();
    // The inherited Loaded has ended the loading state, so this flag takes over in holding back
    // Change.
    FReformatting = true;
    FLastValue = ParseText();
    if (!FAllowBlank)
        TQelCustomEdit::SetText(FormatValue(FLastValue));
    FReformatting = false;
}

void TQelNumericEdit::KeyPress(char& key)
{
    TQelCustomEdit::KeyPress(key);
    // A key of 0 was already consumed by the inherited handling or an OnKeyPress handler and needs
    // no beep.
    if (key != 0 && !IsValidChar(key)) {
        key = 0;
        MessageBeep(0);
    }
}

void TQelNumericEdit::FocusExit(TMessage& message)
{
    // Must come before the parsing, which would turn an allowed blank into 0, check it against the
    // range and write it back.
    if (FAllowBlank && GetText().empty()) {
        TQelCustomEdit::WndProc(message);
        return;
    }
    bool outOfRange = false;
    long double value = FMin;
    try {
        value = ApplyRange(outOfRange, ParseText());
        if (outOfRange) {
            // The handler refused the correction: the trader stays here to mend the number.
            SetFocus();
            // Returning without the inherited CM_EXIT keeps FFocused set and OnExit unfired, as if
            // the edit had not been left.
            return;
        }
    } catch (const Exception&) {
        value = FMin;
        SetValue(value);
    }
    // Written even when the number is unchanged, so "007" leaves as "7" under the default format.
    TQelCustomEdit::SetText(FormatValue(value));
    TQelCustomEdit::WndProc(message);
}

void TQelNumericEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_ENTER:
        FLastValue = ParseText();
        // Empty text turns into a formatted 0 on entry, not into Min; where blanks are allowed the
        // text is left untouched.
        if (!FAllowBlank)
            TQelCustomEdit::SetText(FormatValue(FLastValue));
        TQelCustomEdit::WndProc(message);
        return;
    case CM_EXIT:
        FocusExit(message);
        return;
    default:
        TQelCustomEdit::WndProc(message);
        return;
    }
}
