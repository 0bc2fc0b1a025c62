/*
 * Implements a single-line text box whose text is kept as GBK bytes, with caret, anchor and
 * selection as byte offsets into it, while callers, the clipboard and the canvas get UTF-8.
 * Messages enter at WndProc, which passes keys, mouse and clipboard commands to EditDefault;
 * clipboard shortcuts come back through Perform as messages of their own. Edits end in
 * ReplaceSelection and whole-text changes in SetTextGbk, and both finish with Change. Drawing, hit
 * testing and scrolling share the boundary tables that Measure fills, so Measure has to run before
 * TextOrigin or any read of those tables.
 */
#include "Platform/VCL/Edit.h"

#include <algorithm>

#include "Platform/Base/Gbk.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/Clipboard.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/TextEditing.h"

const TEnumInfo EditCharCaseInfo{"TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"}};

namespace {

constexpr int EdgeWidth = TextEditing::SunkenEdgeWidth;


// Only ASCII letters change case: the bytes of double-byte characters stay as they are.
std::string ApplyCase(std::string gbk, TEditCharCase charCase)
{
    if (charCase == ecNormal)
        return gbk;
    // Steps by whole characters, because the second byte of a GBK pair can fall in the ASCII
    // letter range and a bytewise loop would change it.
    for (std::size_t i = 0; i < gbk.size(); i += Gbk::CharSize(gbk, i)) {
        char& c = gbk[i];
        if (charCase == ecUpperCase && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (charCase == ecLowerCase && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return gbk;
}

// A single-line edit takes a pasted text up to its first line break.
std::string FirstLine(const std::string& text)
{
    // The cut is made on UTF-8, where \r and \n never occur inside a multi-byte sequence, so no
    // character is split. "ab\r\ncd" gives "ab".
    std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

// Only space and tab part words, so punctuation belongs to a word. Callers pass the first byte of
// a character, which for a double-byte one is never a blank.
bool IsWordByte(unsigned char c)
{
    return c != ' ' && c != '\t';
}

} // namespace

// The edit's own properties are bound to the same setters that code calls, so a published value
// gets the same clamping, resizing and repainting.
void TEdit::DefineProperties(TPublisher<TEdit>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Constraints", "Enabled", "Font", "ParentColor",
                                 "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Text",
                                 "Visible", "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnKeyDown",
                                 "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
    published.Boolean("AutoSelect", &TEdit::AutoSelect, &TEdit::SetAutoSelect)
        .Boolean("AutoSize", &TEdit::AutoSize, &TEdit::SetAutoSize)
        .Enum("CharCase", &TEdit::CharCase, &TEdit::SetCharCase, EditCharCaseInfo)
        .Integer("MaxLength", &TEdit::MaxLength, &TEdit::SetMaxLength)
        .Boolean("ReadOnly", &TEdit::ReadOnly, &TEdit::SetReadOnly)
        .Event("OnChange", &TEdit::OnChange, "TNotifyEvent");
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner)
{
    SetControlStyle({csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight});
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
    SetParentColor(false);
    // Replaces the height of 21 given above with the one the font needs, if FAutoSize is on.
    AdjustHeight();
}

void TCustomEdit::SetMaxLength(int value)
{
    // 0 stands for no limit, and a negative value becomes 0. Text already in the box is not cut.
    FMaxLength = std::max(value, 0);
}

void TCustomEdit::SetReadOnly(bool value)
{
    FReadOnly = value;
}

void TCustomEdit::SetPasswordChar(char value)
{
    if (FPasswordChar == value)
        return;
    FPasswordChar = value;
    Invalidate();
}

void TCustomEdit::SetCharCase(TEditCharCase value)
{
    if (FCharCase == value)
        return;
    FCharCase = value;
    // The text already there takes the case as well.
    std::string changed = ApplyCase(FText, value);
    // SetTextGbk moves the caret to 0, clears FModified and fires the change event, so it runs
    // only if a letter really changed; "123" keeps its caret.
    if (changed != FText)
        SetTextGbk(std::move(changed));
}

void TCustomEdit::SetAutoSize(bool value)
{
    if (FAutoSize == value)
        return;
    FAutoSize = value;
    // Turning the option off keeps the present height, as AdjustHeight then returns at once.
    AdjustHeight();
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle value)
{
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    // The edge counts in the height as well as in NonClientMargins, so both the size and the
    // layout are renewed before the repaint.
    AdjustHeight();
    Realign();
    Invalidate();
}

void TCustomEdit::SetRightAligned(bool value)
{
    if (FRightAligned == value)
        return;
    FRightAligned = value;
    Invalidate();
}

// The height of the font's text plus the edge and a pixel of air above and below.
void TCustomEdit::AdjustHeight()
{
    // While the component is loading its height is left alone.
    if (!FAutoSize || ComponentState().Contains(csLoading))
        return;
    FMeasure.Font()->Assign(*Font());
    int border = FBorderStyle == bsSingle ? 2 * EdgeWidth : 0;
    // A text height of 13 gives 17 without a border; a single border adds EdgeWidth twice.
    SetHeight(FMeasure.TextHeight("0") + border + 4);
}

std::string TCustomEdit::SelText() const
{
    return Gbk::ToUtf8(std::string_view(FText).substr(static_cast<std::size_t>(SelStart()),
                                                      static_cast<std::size_t>(SelLength())));
}

void TCustomEdit::SetSelText(const std::string& value)
{
    // Not typed, so FModified stays as it is; the case and length rules still apply.
    ReplaceSelection(Gbk::FromUtf8(value), false);
}

int TCustomEdit::Snap(int pos) const
{
    return TextEditing::CharStart(FText, pos);
}

int TCustomEdit::PrevBoundary(int pos) const
{
    return TextEditing::PrevChar(FText, pos);
}

int TCustomEdit::NextBoundary(int pos) const
{
    return TextEditing::NextChar(FText, pos);
}

int TCustomEdit::WordLeft(int pos) const
{
    // Skips blanks to the left, then the word before them: in "ab cd", 5 goes to 3 and 3 goes to
    // 0. PrevBoundary keeps each test on a character's first byte.
    while (pos > 0 && !IsWordByte(static_cast<unsigned char>(FText[static_cast<std::size_t>(PrevBoundary(pos))])))
        pos = PrevBoundary(pos);
    while (pos > 0 && IsWordByte(static_cast<unsigned char>(FText[static_cast<std::size_t>(PrevBoundary(pos))])))
        pos = PrevBoundary(pos);
    return pos;
}

int TCustomEdit::WordRight(int pos) const
{
    int size = TextLength();
    // The other way round from WordLeft: the word first, then the blanks, so it stops where the
    // next word starts. In "ab cd", 0 goes to 3.
    while (pos < size && IsWordByte(static_cast<unsigned char>(FText[static_cast<std::size_t>(pos)])))
        pos = NextBoundary(pos);
    while (pos < size && !IsWordByte(static_cast<unsigned char>(FText[static_cast<std::size_t>(pos)])))
        pos = NextBoundary(pos);
    return pos;
}

// The one road by which user input and SelText change the text.
void TCustomEdit::ReplaceSelection(std::string gbk, bool typed)
{
    gbk = ApplyCase(std::move(gbk), FCharCase);
    int start = SelStart();
    int length = SelLength();
    if (FMaxLength > 0) {
        // The selected bytes are about to go, so they count as room: limit 5, text of 5 bytes and
        // 2 selected gives 5 - (5 - 2) = 2. The unit is bytes, so a double-byte character uses up
        // two.
        int room = std::max(0, FMaxLength - (TextLength() - length));
        std::size_t fits = Gbk::CutBytes(gbk, static_cast<std::size_t>(room)).size();
        if (fits < gbk.size()) {
            gbk.resize(fits);
            // Beeps and stops only if nothing fits and nothing is selected. With a selection the
            // work goes on and simply deletes it.
            if (gbk.empty() && length == 0) {
                MessageBeep(0);
                return;
            }
        }
    }
    if (gbk.empty() && length == 0)
        return;
    FText.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), gbk);
    // Leaves an empty selection behind the inserted text. This must precede ScrollToCaret, which
    // looks FCaret up in the tables of the new text.
    FAnchor = FCaret = start + static_cast<int>(gbk.size());
    if (typed)
        FModified = true;
    ScrollToCaret();
    Invalidate();
    // Comes last, so that a handler finds text, caret and scroll position already settled.
    Change();
}

// Replaces the whole text without consulting FReadOnly or FMaxLength. The change event fires even
// if the new text equals the old one.
void TCustomEdit::SetTextGbk(std::string gbk)
{
    FText = std::move(gbk);
    FAnchor = FCaret = 0;
    FScroll = 0;
    FModified = false;
    Invalidate();
    Change();
}

void TCustomEdit::Change()
{
    TextEditing::NotifyChange(*this, OnChange);
}

void TCustomEdit::CaretMoved()
{
    ScrollToCaret();
    Invalidate();
}

void TCustomEdit::KeyDownDefault(WORD key, TShiftState shift)
{
    // Sent as a message, so that a shortcut passes the same read-only and CanGiveText checks as a
    // command from elsewhere.
    if (UINT command = TextEditing::ClipboardKeyMessage(key, shift)) {
        Perform(command);
        return;
    }
    bool extend = shift.Contains(ssShift);
    bool ctrl = shift.Contains(ssCtrl);
    switch (key) {
    case VK_LEFT:
        // Without Shift an arrow key first collapses the selection to its edge: with 2 to 6
        // selected, Left goes to 2 and Right to 6, with or without Ctrl.
        if (!extend && SelLength() > 0)
            MoveCaret(SelStart(), false);
        else
            MoveCaret(ctrl ? WordLeft(FCaret) : PrevBoundary(FCaret), extend);
        break;
    case VK_RIGHT:
        if (!extend && SelLength() > 0)
            MoveCaret(SelStart() + SelLength(), false);
        else
            MoveCaret(ctrl ? WordRight(FCaret) : NextBoundary(FCaret), extend);
        break;
    case VK_HOME:
        MoveCaret(0, extend);
        break;
    case VK_END:
        MoveCaret(TextLength(), extend);
        break;
    case VK_DELETE:
        if (!FReadOnly) {
            // With nothing selected, moving the caret alone selects the next character, as the
            // anchor stays behind; ReplaceSelection then deletes it.
            if (SelLength() == 0)
                FCaret = NextBoundary(FCaret);
            ReplaceSelection({}, true);
        }
        break;
    default:
        break;
    }
}

void TCustomEdit::CharDefault(unsigned char ch)
{
    if (UINT command = TextEditing::ClipboardCharMessage(ch)) {
        Perform(command);
        return;
    }
    switch (ch) {
    case 0x01: // Ctrl+A
        SelectAll();
        return;
    case 0x08:
        if (FReadOnly)
            return;
        // The mirror of Delete: the anchor steps back over the previous character and the caret
        // stays.
        if (SelLength() == 0)
            FAnchor = PrevBoundary(FCaret);
        ReplaceSelection({}, true);
        return;
    default:
        // Other control characters, such as Tab, Enter and Escape, insert nothing.
        if (ch < 0x20)
            return;
        TypeByte(ch);
        return;
    }
}

void TCustomEdit::TypeByte(unsigned char byte)
{
    // Bytes are collected until a character is complete; an empty result means more are awaited.
    // Take also runs for a read-only edit, so the collected state keeps in step with the input.
    std::string typed = FTyping.Take(byte, HandleAllocated() ? Handle() : 0);
    if (!typed.empty() && !FReadOnly)
        ReplaceSelection(std::move(typed), true);
}

void TCustomEdit::Paste()
{
    if (FReadOnly || !Clipboard().HasText())
        return;
    ReplaceSelection(Gbk::FromUtf8(FirstLine(Clipboard().AsText())), true);
}

void TCustomEdit::MouseDefault(TMessage& message)
{
    int x = GET_X_LPARAM(message.LParam);
    switch (message.Msg) {
    case WM_LBUTTONDOWN: {
        FMouseFocusing = true;
        // The flag tells CM_ENTER that the mouse brought the focus. It must be cleared even if a
        // focus handler throws, or the next entry by keyboard would not select the text.
        try {
            TakeFocus();
        } catch (...) {
            FMouseFocusing = false;
            throw;
        }
        FMouseFocusing = false;
        // The position is worked out after the focus change, so it fits the text even if a focus
        // handler replaced it.
        PressSelection(*this, PositionAt(x), KeysToShiftState(message.WParam).Contains(ssShift));
        break;
    }
    case WM_LBUTTONDBLCLK: {
        int pos = PositionAt(x);
        // The range takes in the blanks after the word: a double-click at 1 in "ab cd" selects 0
        // to 3.
        SetSel(WordLeft(pos), WordRight(pos));
        break;
    }
    case WM_MOUSEMOVE:
        if (MouseSelecting())
            MoveCaret(PositionAt(x), true);
        break;
    case WM_LBUTTONUP:
        ReleaseSelection(*this);
        break;
    default:
        break;
    }
}

void TCustomEdit::TakeFocus()
{
    if (!Focused() && CanFocus())
        SetFocus();
}

void TCustomEdit::EditDefault(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
        KeyDownDefault(static_cast<WORD>(message.WParam), KeyDataToShiftState(message.LParam));
        return;
    case WM_CHAR:
        CharDefault(static_cast<unsigned char>(message.WParam & 0xFF));
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        MouseDefault(message);
        return;
    case WM_COPY:
        // Copying changes nothing, so a read-only edit allows it; an empty selection leaves the
        // clipboard as it was.
        if (SelLength() > 0 && CanGiveText())
            Clipboard().SetAsText(SelText());
        return;
    case WM_CUT:
        if (FReadOnly || !CanGiveText())
            return;
        if (SelLength() > 0) {
            Clipboard().SetAsText(SelText());
            ReplaceSelection({}, true);
        }
        return;
    case WM_PASTE:
        Paste();
        return;
    case WM_CLEAR:
        if (!FReadOnly && SelLength() > 0)
            ReplaceSelection({}, true);
        return;
    default:
        return;
    }
}

void TCustomEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_CHAR:
        // The control's key events first; a key they did not swallow reaches the edit.
        TWinControl::WndProc(message);
        if (message.WParam != 0)
            EditDefault(message);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        // The edit acts before the inherited handling, the reverse of the key messages, so caret
        // and selection are already up to date when that runs.
        EditDefault(message);
        TWinControl::WndProc(message);
        return;
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
        EditDefault(message);
        return;
    case WM_GETTEXT:
        TextEditing::GetText(message, FText);
        return;
    case WM_SETTEXT:
        // LParam points to a UTF-8 std::string; a null pointer leaves both the text and the result
        // untouched.
        if (auto* text = reinterpret_cast<const std::string*>(message.LParam)) {
            SetTextGbk(Gbk::FromUtf8(*text));
            message.Result = 1;
        }
        return;
    case WM_GETDLGCODE:
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return;
    case WM_NCHITTEST:
        message.Result = TextEditing::HitTest(*this, message.LParam);
        return;
    case WM_NCPAINT:
        if (auto* dc = reinterpret_cast<TCanvas*>(message.WParam); dc && FBorderStyle == bsSingle)
            TextEditing::DrawSunkenEdge(*dc, {0, 0, Width(), Height()});
        return;
    case WM_SETCURSOR:
        TWinControl::WndProc(message);
        TextEditing::ShowTextCursor(*this, message.LParam);
        return;
    case EM_SETMARGINS:
        // The flags in WParam choose which margins change: with both set, an LParam of 0x00050003
        // gives left 3 and right 5.
        if (message.WParam & EC_LEFTMARGIN)
            FLeftMargin = LOWORD(static_cast<std::uintptr_t>(message.LParam));
        if (message.WParam & EC_RIGHTMARGIN)
            FRightMargin = HIWORD(static_cast<std::uintptr_t>(message.LParam));
        ScrollToCaret();
        Invalidate();
        return;
    case CM_ENTER:
        // Selecting everything on a mouse entry would be pointless, as the press then places the
        // caret itself.
        if (FAutoSelect && !FMouseFocusing)
            SelectAll();
        TWinControl::WndProc(message);
        return;
    case WM_SETFOCUS:
        TWinControl::WndProc(message);
        Invalidate();
        return;
    case WM_KILLFOCUS:
        // A half-typed double-byte character must not join up with a byte typed after the focus
        // returns.
        FTyping.Reset();
        CancelSelection();
        TWinControl::WndProc(message);
        Invalidate();
        return;
    case CM_FONTCHANGED:
        TWinControl::WndProc(message);
        // A new font needs a new height.
        AdjustHeight();
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}

TRect TCustomEdit::NonClientMargins() const
{
    return TextEditing::EdgeMargins(FBorderStyle == bsSingle);
}

TRect TCustomEdit::TextArea() const
{
    TRect r = ClientRect();
    r.Left += FLeftMargin;
    // Margins wider than the client area give an empty rectangle, not an inverted one: client 0 to
    // 10 with margins 8 and 5 gives 8 to 8.
    r.Right = std::max(r.Left, r.Right - FRightMargin);
    return r;
}

// The shown form (UTF-8) of length bytes of the text from start: a password edit shows one
// password character a character.
std::string TCustomEdit::ShownPart(int start, int length) const
{
    std::string_view part = std::string_view(FText).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    if (FPasswordChar == 0)
        return Gbk::ToUtf8(part);
    std::string shown;
    for (std::size_t i = 0; i < part.size(); i += Gbk::CharSize(part, i))
        shown += FPasswordChar;
    return shown;
}

void TCustomEdit::Measure()
{
    FMeasure.Font()->Assign(*Font());
    FBoundaryX.clear();
    FBoundaryPos.clear();
    std::string shown;
    int x = 0;
    // The loop also records the end of the text, so the tables are never empty and the last x is
    // the full width. A one-byte and a two-byte character, 6 and 12 pixels wide, give positions 0,
    // 1, 3 and x 0, 6, 18.
    for (std::size_t i = 0; i <= FText.size();) {
        FBoundaryPos.push_back(static_cast<int>(i));
        FBoundaryX.push_back(x);
        if (i == FText.size())
            break;
        std::size_t n = Gbk::CharSize(FText, i);
        std::string ch = FPasswordChar ? std::string(1, FPasswordChar) : Gbk::ToUtf8(std::string_view(FText).substr(i, n));
        x += FMeasure.TextWidth(ch);
        i += n;
    }
}

// Client x of the text's start, the horizontal scroll and the alignment taken in (after Measure).
int TCustomEdit::TextOrigin() const
{
    TRect area = TextArea();
    int width = FBoundaryX.back();
    // Right alignment holds only while the text fits: 30 pixels of text in an area from 0 to 100
    // start at 70. A longer text is scrolled from the left.
    if (FRightAligned && width <= area.Width())
        return area.Right - width;
    return area.Left - FScroll;
}

int TCustomEdit::PositionX(int pos)
{
    Measure();
    auto it = std::lower_bound(FBoundaryPos.begin(), FBoundaryPos.end(), pos);
    // An offset past the last boundary is held to the end of the text, and one inside a character
    // takes the boundary after it.
    auto index = static_cast<std::size_t>(
        std::min<std::ptrdiff_t>(it - FBoundaryPos.begin(), static_cast<std::ptrdiff_t>(FBoundaryPos.size()) - 1));
    return TextOrigin() + FBoundaryX[index];
}

int TCustomEdit::PositionAt(int x)
{
    Measure();
    int origin = TextOrigin();
    int best = 0;
    int bestDistance = -1;
    for (std::size_t i = 0; i < FBoundaryPos.size(); ++i) {
        int d = std::abs(origin + FBoundaryX[i] - x);
        // The strict comparison gives a tie to the left boundary: between 0 and 12, a click at 6
        // yields the first and at 7 the second. Clicks beyond either end yield that end.
        if (bestDistance < 0 || d < bestDistance) {
            best = FBoundaryPos[i];
            bestDistance = d;
        }
    }
    return best;
}

void TCustomEdit::ScrollToCaret()
{
    Measure();
    TRect area = TextArea();
    int width = FBoundaryX.back();
    if (width <= area.Width()) {
        FScroll = 0;
        return;
    }
    auto it = std::lower_bound(FBoundaryPos.begin(), FBoundaryPos.end(), FCaret);
    int caretX = FBoundaryX[static_cast<std::size_t>(it - FBoundaryPos.begin())];
    // Scrolls just far enough to show the caret in the last pixel column: area 100 wide, caret at
    // 180, no scroll yet gives 81, so the caret lands on 99.
    if (caretX - FScroll > area.Width() - 1)
        FScroll = caretX - area.Width() + 1;
    if (caretX - FScroll < 0)
        FScroll = caretX;
    // The extra pixel leaves room for the caret behind the last character. It also pulls the
    // scroll back after a deletion has shortened the text.
    FScroll = std::clamp(FScroll, 0, std::max(0, width - area.Width() + 1));
}

void TCustomEdit::PaintWindow(TCanvas& dc)
{
    TRect area = TextArea();
    // Clip, font, brush and pen are changed below, and RestoreDC gives the canvas back as it came.
    int saved = dc.SaveDC();
    dc.IntersectClipRect(area);
    dc.Font()->Assign(*Font());
    // Must follow Assign, which would overwrite the grey.
    if (!Enabled())
        dc.Font()->SetColor(clGrayText);
    int textHeight = dc.TextHeight("0");
    int y = area.Top + (area.Height() - textHeight) / 2;
    bool focus = ShowsFocus();
    dc.Brush()->SetStyle(bsClear);
    dc.TextOut(PositionX(0), y, ShownPart(0, TextLength()));
    // The selected part is drawn again over the plain text, and only while the edit shows focus;
    // otherwise the selection is kept but not seen.
    if (focus && SelLength() > 0) {
        int x1 = PositionX(SelStart());
        int x2 = PositionX(SelStart() + SelLength());
        TextEditing::DrawSelection(dc, {x1, y, x2, y + textHeight}, ShownPart(SelStart(), SelLength()));
    }
    // The caret is a plain line, drawn last so that the selection does not cover it.
    if (focus) {
        int x = PositionX(FCaret);
        dc.Pen()->SetColor(Font()->Color());
        dc.MoveTo(x, y);
        dc.LineTo(x, y + textHeight);
    }
    dc.RestoreDC(saved);
}
