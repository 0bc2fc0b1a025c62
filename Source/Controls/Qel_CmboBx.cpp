#include "Source/Controls/Qel_CmboBx.h"

#include <algorithm>

#include "Platform/Base/Gbk.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/Input.h"

namespace {

constexpr UINT SearchResetMs = 1500;

bool IsTrailByte(unsigned char c)
{
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

char FoldAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the GBK text starts with the GBK prefix, ASCII letters compared without case.
bool StartsWithFolded(const std::string& text, const std::string& prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (FoldAscii(text[i]) != FoldAscii(prefix[i]))
            return false;
    return true;
}

// The start of the character that ends at pos (pos on a boundary of text).
std::size_t PreviousBoundary(const std::string& text, std::size_t pos)
{
    std::size_t boundary = 0;
    for (std::size_t i = 0; i < pos;) {
        std::size_t next = i + Gbk::CharSize(text, i);
        if (next > pos)
            break;
        boundary = i;
        i = next;
    }
    return boundary;
}

bool IsNavigationKey(WORD key)
{
    switch (key) {
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}

// Sets a flag for the length of a scope.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : FFlag(flag), FOld(flag) { flag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

} // namespace

TQelCustomComboBox::TQelCustomComboBox(TComponent* owner) : TCustomComboBox(owner)
{
    TControlStyle style = ControlStyle();
    SetControlStyle(style.Exclude(csSetCaption));
    FLabel = new TBoundLabel(this);
    FLabel->FreeNotification(this);
    FSearchTimer = new TTimer(this);
    FSearchTimer->SetEnabled(false);
    FSearchTimer->SetInterval(SearchResetMs);
    FSearchTimer->OnTimer = [this](TObject* sender) { SearchTimer(sender); };
}

TQelCustomComboBox::~TQelCustomComboBox()
{
    Destroying();
    FController.SetController(nullptr);
}

std::string TQelCustomComboBox::Caption() const
{
    return FLabel ? FLabel->Caption() : std::string();
}

void TQelCustomComboBox::SetCaption(const std::string& value)
{
    if (FLabel && FLabel->Caption() != value)
        FLabel->SetCaption(value);
}

void TQelCustomComboBox::SetLabelPosition(TLabelPosition value)
{
    FLabelPosition = value;
    PlaceLabel();
}

void TQelCustomComboBox::SetLabelSpacing(int value)
{
    FLabelSpacing = value;
    PlaceLabel();
}

TFont* TQelCustomComboBox::LabelFont()
{
    return FLabel ? FLabel->Font() : nullptr;
}

void TQelCustomComboBox::SetLabelFont(const TFont& value)
{
    if (FLabel)
        FLabel->SetFont(value);
}

bool TQelCustomComboBox::LabelVisible() const
{
    return FLabel && FLabel->Visible();
}

void TQelCustomComboBox::SetLabelVisible(bool value)
{
    if (FLabel)
        FLabel->SetVisible(value);
}

bool TQelCustomComboBox::Transparent() const
{
    return FLabel && FLabel->Transparent();
}

void TQelCustomComboBox::SetTransparent(bool value)
{
    if (FLabel)
        FLabel->SetTransparent(value);
}

void TQelCustomComboBox::PlaceLabel()
{
    if (!FLabel)
        return;
    if (FLabelPosition == lpAbove)
        FLabel->SetBounds(Left(), Top() - FLabel->Height() - FLabelSpacing, FLabel->Width(), FLabel->Height());
    else
        FLabel->SetBounds(Left() - FLabel->Width() - FLabelSpacing, Top() + (Height() - FLabel->Height()) / 2,
                          FLabel->Width(), FLabel->Height());
}

void TQelCustomComboBox::SetParent(TWinControl* parent)
{
    TCustomComboBox::SetParent(parent);
    if (FLabel) {
        FLabel->SetParent(parent);
        FLabel->SetVisible(true);
        PlaceLabel();
    }
}

void TQelCustomComboBox::SetBounds(int left, int top, int width, int height)
{
    TCustomComboBox::SetBounds(left, top, width, height);
    PlaceLabel();
}

void TQelCustomComboBox::Notification(TComponent* component, TOperation operation)
{
    TCustomComboBox::Notification(component, operation);
    if (operation == opRemove && component == FLabel)
        FLabel = nullptr;
    FController.Notification(component, operation);
}

void TQelCustomComboBox::Loaded()
{
    TCustomComboBox::Loaded();
    UpdateColors();
}

void TQelCustomComboBox::SetImages(TImageList* value)
{
    FImages = value;
    Invalidate();
}

void TQelCustomComboBox::SetImageIndex(int value)
{
    FImageIndex = value;
    Invalidate();
}

void TQelCustomComboBox::UpdateColors()
{
    if (ComponentState().Contains(csLoading))
        return;
    TFlagScope scope(FInColorUpdate);
    SetColor(!Enabled() ? FDisabledColor : FFocused ? FFocusColor : FNormalColor);
}

void TQelCustomComboBox::SetColor(TColor value)
{
    if (value == TControl::Color())
        return;
    TControl::SetColor(value);
    if (!FInColorUpdate) {
        if (FFocusColor == FNormalColor)
            FFocusColor = value;
        FNormalColor = value;
    }
}

void TQelCustomComboBox::SetDisabledColor(TColor value)
{
    FDisabledColor = value;
    if (!Enabled())
        UpdateColors();
}

void TQelCustomComboBox::SetFocusColor(TColor value)
{
    FFocusColor = value;
    if (FFocused)
        UpdateColors();
}

void TQelCustomComboBox::SetFlatButtons(bool value)
{
    FFlatButtons = value;
    Invalidate();
}

void TQelCustomComboBox::SetFlatButtonColor(TColor value)
{
    FFlatButtonColor = value;
    Invalidate();
}

void TQelCustomComboBox::SetFrameColor(TColor value)
{
    FFrameColor = value;
    Invalidate();
}

void TQelCustomComboBox::SetFrameController(TQelFrameController* value)
{
    FController.SetController(value);
}

void TQelCustomComboBox::SetFrameHotColor(TColor value)
{
    FFrameHotColor = value;
    Invalidate();
}

void TQelCustomComboBox::SetFrameHotTrack(bool value)
{
    FFrameHotTrack = value;
    Invalidate();
}

void TQelCustomComboBox::SetFrameSides(TSides value)
{
    FFrameSides = value;
    Invalidate();
}

void TQelCustomComboBox::SetReadOnly(bool value)
{
    if (FReadOnly == value)
        return;
    FReadOnly = value;
    if (EditPart())
        EditPart()->SetReadOnly(value);
    Invalidate();
}

void TQelCustomComboBox::SetTextQuietly(const std::string& text)
{
    if (Text() == text)
        return;
    bool saved = FAutoComplete;
    FAutoComplete = false;
    try {
        SetText(text);
    } catch (...) {
        FAutoComplete = saved;
        throw;
    }
    FAutoComplete = saved;
}

int TQelCustomComboBox::IndexOfItem(const std::string& text) const
{
    return Items()->IndexOf(text);
}

void TQelCustomComboBox::SetHotFlag(TQelHotFlag which, bool value)
{
    (which == hfFocused ? FFocused : FMouseOver) = value;
    if ((FFlatButtons || FFrameHotTrack) && !DroppedDown()) {
        if (FFrameHotTrack) {
            Invalidate();
        } else {
            // The button strip: the rightmost scroll-bar width and two pixels.
            int strip = GetSystemMetrics(SM_CXVSCROLL) + 2;
            InvalidateRect({Width() - strip, 0, Width(), Height()});
        }
        if (Showing())
            Update();
    }
    UpdateColors();
}

void TQelCustomComboBox::InvalidKeyBeep()
{
    if (FBeepOnInvalidKey)
        MessageBeep(0);
}

int TQelCustomComboBox::FindString(const std::string& text) const
{
    for (int i = 0; i < Items()->Count(); ++i)
        if (StartsWithFolded(Gbk::FromUtf8(Items()->Strings(i)), text))
            return i;
    return -1;
}

void TQelCustomComboBox::ClickAndChange()
{
    Click();
    Change();
}

void TQelCustomComboBox::FireKeyPress(char key)
{
    if (key != 0)
        TWinControl::KeyPress(key);
}

bool TQelCustomComboBox::SearchAndSelect(const std::string& text, char key)
{
    int found = FindString(text);
    if (found < 0) {
        InvalidKeyBeep();
        return false;
    }
    SetItemIndex(found);
    FSearchText = text;
    ClickAndChange();
    FireKeyPress(key);
    return true;
}

bool TQelCustomComboBox::AutoCompleteMatch(const std::string& text, char key)
{
    int found = FindString(text);
    if (found < 0)
        return false;
    TFlagScope guard(FNoCompletion);
    std::string item = Gbk::FromUtf8(Items()->Strings(found));
    if (FKeepSearchCase) {
        SetTextQuietly(Gbk::ToUtf8(text + item.substr(text.size())));
    } else {
        SetItemIndex(-1);
        SetItemIndex(found);
    }
    FSearchText = text;
    ClickAndChange();
    FireKeyPress(key);
    // The completed part stands selected after what was typed.
    if (TComboBoxEdit* edit = EditPart())
        edit->SetSel(static_cast<int>(text.size()), edit->TextLength());
    if (OnMatch)
        OnMatch(this);
    return true;
}

void TQelCustomComboBox::DoDeleteItem(TObject* itemData)
{
    if (OnDeleteItem)
        OnDeleteItem(this, itemData);
}

std::string TQelCustomComboBox::EditGbk() const
{
    return EditPart() ? EditPart()->GbkText() : Gbk::FromUtf8(Text());
}

unsigned char TQelCustomComboBox::WaitingTrail(HWND window)
{
    TMsg next;
    if (PeekMessage(next, window, WM_CHAR, WM_CHAR, PM_NOREMOVE) && IsTrailByte(static_cast<unsigned char>(next.wParam & 0xFF))) {
        PeekMessage(next, window, WM_CHAR, WM_CHAR, PM_REMOVE);
        return static_cast<unsigned char>(next.wParam & 0xFF);
    }
    return 0;
}

void TQelCustomComboBox::SearchTimer(TObject*)
{
    if (FHandlingKey)
        return;
    FSearchTimer->SetEnabled(false);
    FSearchText.clear();
}

void TQelCustomComboBox::RestartSearchTimer()
{
    FSearchTimer->SetEnabled(false);
    FSearchTimer->SetEnabled(true);
}

// Item 0 without events, when there is one.
void TQelCustomComboBox::SelectFirstQuietly()
{
    if (Items()->Count() > 0)
        SetItemIndex(0);
}

void TQelCustomComboBox::ListKeyDown(TMessage& message)
{
    auto key = static_cast<WORD>(message.WParam);
    if (key == VK_ESCAPE && DroppedDown())
        FEscapeClosed = true;
    if (FReadOnly)
        return;
    if (IsNavigationKey(key))
        FSearchText.clear();
    TCustomComboBox::WndProc(message);
}

void TQelCustomComboBox::ListChar(TMessage& message)
{
    if (FReadOnly)
        return;
    auto ch = static_cast<unsigned char>(message.WParam & 0xFF);
    TFlagScope handling(FHandlingKey);
    if (FAutoDropDown && ch != 0x08 && ch != 0x1B && ch != '\t' && !DroppedDown())
        SetDroppedDown(true);
    if (FPendingLead) {
        std::string character{static_cast<char>(FPendingLead), static_cast<char>(ch)};
        FPendingLead = 0;
        if (IsTrailByte(ch)) {
            SearchAndSelect(FSearchText + character, character[0]);
            RestartSearchTimer();
            return;
        }
    }
    if (ch == 0x08) {
        if (FSearchText.empty()) {
            InvalidKeyBeep();
            SearchAndSelect({}, static_cast<char>(ch));
            return;
        }
        FSearchText.erase(PreviousBoundary(FSearchText, FSearchText.size()));
        if (!FSearchText.empty()) {
            SearchAndSelect(FSearchText, static_cast<char>(ch));
            return;
        }
        if (Items()->Count() > 0) {
            SetItemIndex(0);
            ClickAndChange();
        }
        FireKeyPress(static_cast<char>(ch));
        return;
    }
    if (ch == 0x1B) {
        FSearchText.clear();
        if (FEscapeClosed) {
            FEscapeClosed = false;
            return;
        }
        if (Items()->Count() > 0) {
            SetItemIndex(0);
            ClickAndChange();
        }
        return;
    }
    if (ch >= 0x20) {
        std::string character(1, static_cast<char>(ch));
        if (Gbk::IsLeadByte(ch)) {
            unsigned char trail = WaitingTrail(Handle());
            if (!trail) {
                FPendingLead = ch;
                return;
            }
            character += static_cast<char>(trail);
        }
        SearchAndSelect(FSearchText + character, static_cast<char>(ch));
        RestartSearchTimer();
        return;
    }
    TCustomComboBox::WndProc(message);
}

// A key-down of the edit part; true when it goes no further.
bool TQelCustomComboBox::EditKeyDown(TMessage& message)
{
    auto key = static_cast<WORD>(message.WParam);
    TComboBoxEdit* edit = EditPart();
    if (key == VK_ESCAPE && DroppedDown())
        FEscapeClosed = true;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: {
        if (FReadOnly)
            return true;
        FSearchText.clear();
        TFlagScope guard(FNoCompletion);
        TCustomComboBox::EditWndProc(message);
        return true;
    }
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
        FSearchText = EditGbk();
        return false;
    case VK_INSERT:
        return !FAllowEdit;
    case VK_DELETE: {
        bool all = edit->SelStart() == 0 && edit->SelLength() == edit->TextLength();
        if (!FAllowEdit && !all)
            return true;
        FSearchText = EditGbk();
        auto start = static_cast<std::size_t>(std::min<int>(edit->SelStart(), static_cast<int>(FSearchText.size())));
        std::size_t length = static_cast<std::size_t>(edit->SelLength());
        if (length == 0 && start < FSearchText.size())
            length = Gbk::CharSize(FSearchText, start);
        FSearchText.erase(start, length);
        return false;
    }
    case VK_F4:
        return FReadOnly;
    default:
        return false;
    }
}

// Backspace of the auto-completion; true when it consumed the key.
bool TQelCustomComboBox::EditBackspace()
{
    TComboBoxEdit* edit = EditPart();
    if (FSearchText.empty()) {
        InvalidKeyBeep();
    } else {
        auto start = static_cast<std::size_t>(edit->SelStart());
        auto length = static_cast<std::size_t>(edit->SelLength());
        if (length > 0 && FAllowEdit && start + length <= FSearchText.size()) {
            // A selection inside the typed text goes from the text too.
            FSearchText.erase(start, length);
            TFlagScope guard(FNoCompletion);
            SetTextQuietly(Gbk::ToUtf8(FSearchText));
            edit->SetSelStart(static_cast<int>(start));
        } else {
            // The character before the caret, or the last one when the caret lies beyond the
            // typed text: a double-byte character goes whole.
            std::size_t end = std::min(start, FSearchText.size());
            if (end == 0)
                end = FSearchText.size();
            FSearchText.erase(PreviousBoundary(FSearchText, end), end - PreviousBoundary(FSearchText, end));
        }
        Change();
        if (FSearchText.empty()) {
            TFlagScope guard(FNoCompletion);
            SetItemIndex(-1);
            if (FKeepSearchCase)
                SetTextQuietly({});
            FSearchText.clear();
            ClickAndChange();
            FireKeyPress(0x08);
        }
    }
    return AutoCompleteMatch(FSearchText, 0x08);
}

void TQelCustomComboBox::EditPrintable(std::string bytes)
{
    char key = bytes[0];
    TWinControl::KeyPress(key);
    if (static_cast<unsigned char>(key) < 0x20)
        return;
    if (bytes.size() == 1)
        bytes[0] = key;
    TComboBoxEdit* edit = EditPart();
    std::string before = FSearchText;
    std::string search = FSearchText;
    auto start = static_cast<std::size_t>(edit->SelStart());
    if (start < search.size())
        search.erase(start, static_cast<std::size_t>(edit->SelLength()));
    search.insert(std::min(start, search.size()), bytes);
    if (AutoCompleteMatch(search, 0))
        return;
    FSearchText = before;
    if (!FAllowEdit) {
        InvalidKeyBeep();
        return;
    }
    for (char b : bytes) {
        TMessage m{WM_CHAR, static_cast<unsigned char>(b), 0, 0};
        edit->EditDefault(m);
    }
}

// A character of the edit part; true when it goes no further.
bool TQelCustomComboBox::EditChar(TMessage& message)
{
    auto ch = static_cast<unsigned char>(message.WParam & 0xFF);
    TComboBoxEdit* edit = EditPart();
    if (FAfterSysKey) {
        FAfterSysKey = false;
        return false;
    }
    if (FReadOnly)
        return ch != 0x03;
    if (FPendingLead) {
        unsigned char lead = FPendingLead;
        FPendingLead = 0;
        if (IsTrailByte(ch)) {
            EditPrintable({static_cast<char>(lead), static_cast<char>(ch)});
            return true;
        }
    }
    if (FAutoDropDown && ch != 0x08 && ch != 0x1B && ch != '\t' && !DroppedDown())
        SetDroppedDown(true);
    if (ch >= 0x20 && edit->MaxLength() > 0 && edit->TextLength() >= edit->MaxLength() && edit->SelLength() == 0) {
        MessageBeep(0);
        return true;
    }
    switch (ch) {
    case 0x08:
        return EditBackspace();
    case '\r':
        if (DroppedDown() && OnSelEndOk)
            OnSelEndOk(this);
        FEnterPressed = true;
        return false;
    case 0x16:
    case 0x18:
        return !FAllowEdit;
    case 0x1B: {
        bool open = DroppedDown() || FEscapeClosed;
        FEscapeClosed = false;
        if (!open) {
            TFlagScope guard(FNoCompletion);
            SetItemIndex(-1);
        }
        FSearchText.clear();
        ClickAndChange();
        FireKeyPress(0x1B);
        return !open;
    }
    default:
        break;
    }
    if (ch < 0x20)
        return false;
    if (Gbk::IsLeadByte(ch)) {
        unsigned char trail = WaitingTrail(edit->Handle());
        if (!trail)
            trail = WaitingTrail(Handle());
        if (!trail) {
            FPendingLead = ch;
            return true;
        }
        EditPrintable({static_cast<char>(ch), static_cast<char>(trail)});
        return true;
    }
    EditPrintable(std::string(1, static_cast<char>(ch)));
    return true;
}

void TQelCustomComboBox::EditWndProc(TMessage& message)
{
    TFlagScope handling(FHandlingKey);
    switch (message.Msg) {
    case WM_KEYDOWN:
        if (FAutoComplete ? EditKeyDown(message) : (FReadOnly && message.WParam != VK_LEFT && message.WParam != VK_RIGHT &&
                                                    message.WParam != VK_HOME && message.WParam != VK_END))
            return;
        break;
    case WM_SYSKEYDOWN:
        FAfterSysKey = true;
        if (FReadOnly && message.WParam != VK_F4)
            return;
        break;
    case WM_CHAR:
        if (FAutoComplete) {
            if (EditChar(message))
                return;
        } else if (FReadOnly && message.WParam != 0x03) {
            return;
        }
        break;
    case WM_PASTE:
    case WM_CUT:
        if (!FAllowEdit || FReadOnly)
            return;
        {
            TFlagScope guard(FNoCompletion);
            TCustomComboBox::EditWndProc(message);
        }
        if (FAutoComplete) {
            FSearchText = EditGbk();
            AutoCompleteMatch(FSearchText, 0);
        }
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (FReadOnly)
            return;
        FSearchText = EditGbk();
        break;
    default:
        break;
    }
    TCustomComboBox::EditWndProc(message);
}

// The editable style follows a text change made any other way than by the completion.
void TQelCustomComboBox::CompleteAfterTextChange()
{
    if (!FAutoComplete || FNoCompletion || DroppedDown() || !Editable())
        return;
    if (FEnterPressed)
        FEnterPressed = false;
    else
        FSearchText = EditGbk();
    if (FSearchText.empty())
        return;
    int found = FindString(FSearchText);
    if (found < 0)
        return;
    TFlagScope guard(FNoCompletion);
    std::string typed = FSearchText;
    if (found != ItemIndex())
        SetItemIndex(found);
    else
        SetTextQuietly(Items()->Strings(found));
    EditPart()->SetSel(static_cast<int>(typed.size()), EditPart()->TextLength());
}

void TQelCustomComboBox::Wheel(TMessage& message)
{
    message.Result = 1;
    if (FReadOnly)
        return;
    TWinControl::WndProc(message);
    if (message.Result != 0)
        return;
    message.Result = 1;
    int delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
    int count = Items()->Count();
    if (DroppedDown()) {
        int lines = static_cast<int>(WheelScrollLines());
        SetTopIndex(std::max(0, TopIndex() + (delta > 0 ? -lines : lines)));
        return;
    }
    if (count == 0)
        return;
    int index = ItemIndex();
    if (delta < 0) {
        if (index < count - 1) {
            SetItemIndex(index + 1);
            ClickAndChange();
        }
    } else if (index <= 0) {
        SelectFirstQuietly();
    } else {
        SetItemIndex(index - 1);
        ClickAndChange();
    }
}

void TQelCustomComboBox::KeyPress(char& key)
{
    if (FTabOnEnter && key == '\r' && !DroppedDown()) {
        key = 0;
        Input::PostKeyDown(this, VK_TAB);
        return;
    }
    TCustomComboBox::KeyPress(key);
}

void TQelCustomComboBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!Editable()) {
            TFlagScope handling(FHandlingKey);
            ListKeyDown(message);
            return;
        }
        break;
    case WM_CHAR:
        if (!Editable()) {
            ListChar(message);
            return;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (FReadOnly)
            return;
        break;
    case WM_MOUSEWHEEL:
        Wheel(message);
        return;
    case WM_DELETEITEM:
        DoDeleteItem(reinterpret_cast<TObject*>(message.LParam));
        return;
    case CN_COMMAND:
        switch (HIWORD(message.WParam)) {
        case CBN_SELENDOK:
            FNoCompletion = true;
            if (OnSelEndOk)
                OnSelEndOk(this);
            break;
        case CBN_SELENDCANCEL:
            if (OnSelEndCancel)
                OnSelEndCancel(this);
            break;
        case CBN_CLOSEUP:
            FNoCompletion = false;
            Invalidate();
            break;
        case CBN_EDITCHANGE:
            CompleteAfterTextChange();
            break;
        default:
            break;
        }
        break;
    case CM_ENTER:
        SetHotFlag(hfFocused, true);
        break;
    case CM_EXIT:
        TCustomComboBox::WndProc(message);
        FSearchText.clear();
        FPendingLead = 0;
        SetHotFlag(hfFocused, false);
        if (Editable() && !Text().empty() && IndexOfItem(Text()) < 0 && OnNotInList)
            OnNotInList(this);
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
        // The edit part is the box's own area for the mouse.
        bool own = message.LParam == 0;
        bool part = EditPart() && message.LParam == reinterpret_cast<LPARAM>(EditPart());
        if (own || part)
            SetHotFlag(hfMouseOver, message.Msg == CM_MOUSEENTER);
        if (part) {
            const TNotifyEvent& handler = message.Msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
            if (handler)
                handler(this);
        }
        break;
    }
    case CM_ENABLEDCHANGED:
        TCustomComboBox::WndProc(message);
        if (FLabel)
            FLabel->SetEnabled(Enabled());
        UpdateColors();
        return;
    case CM_PARENTCOLORCHANGED:
        if (ParentColor() && Parent()) {
            TColor value = message.WParam ? static_cast<TColor>(message.LParam) : Parent()->Color();
            if (FFocusColor == FNormalColor)
                FFocusColor = value;
            FNormalColor = value;
        }
        break;
    default:
        break;
    }
    TCustomComboBox::WndProc(message);
}

void TQelCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    if (Style() != csOwnerDrawFixed && Style() != csOwnerDrawVariable) {
        TCustomComboBox::DrawItem(index, rect, state);
        return;
    }
    TCanvas* c = Canvas();
    bool selected = state.Contains(odSelected);
    if (selected) {
        c->Brush()->SetColor(clHighlight);
        c->Font()->SetColor(clHighlightText);
    }
    if (index >= 0) {
        if (OnDrawItem) {
            OnDrawItem(this, index, rect, state);
        } else {
            c->FillRect(rect);
            c->TextOut(rect.Left + 2, rect.Top, Items()->Strings(index));
        }
        if (selected)
            DrawFocusBorder(c, rect);
    } else if (selected) {
        DrawFocusBorder(c, rect);
    } else {
        c->FillRect(rect);
    }
}

void TQelCustomComboBox::PaintWindow(TCanvas& dc)
{
    TCustomComboBox::PaintWindow(dc);
    TCanvasBinding binding(*Canvas(), dc);
    TCanvas* c = Canvas();
    int scroll = GetSystemMetrics(SM_CXVSCROLL);
    TRect button{Width() - scroll - 2, 2, Width() - 2, Height() - 2};
    TRect client = ClientRect();
    DrawBox(c, client, TControl::Color(), AllSides, 2);
    c->Brush()->SetStyle(bsSolid);
    if (!FReadOnly) {
        bool hot = Hot();
        c->Brush()->SetColor(hot ? FFlatButtonColor : TControl::Color());
        c->FillRect(button);
        bool pressed = hot && DroppedDown();
        if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count()) {
            int shift = pressed ? 1 : 0;
            FImages->Draw(c, button.Left + 1 + shift, button.Top + shift, FImageIndex, Enabled());
        } else {
            DrawDropDownArrow(c, button, false, Enabled(), pressed);
        }
    } else {
        c->Brush()->SetColor(TControl::Color());
        c->FillRect(button);
    }
    DrawBorderSides(c, client, FFrameHotTrack && Hot() ? FFrameHotColor : FFrameColor, FFrameSides);
}

void TQelComboBox::DefineProperties(TPublisher<TQelComboBox>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Constraints", "Enabled", "Font", "ParentColor", "ParentFont",
                                 "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Text", "Visible", "OnClick",
                                 "OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                                 "OnMouseEnter", "OnMouseLeave"});
    using C = TQelComboBox;
    published.String("Caption", &C::Caption, &C::SetCaption)
        .Enum("LabelPosition", &C::LabelPosition, &C::SetLabelPosition, LabelPositionInfo)
        .Integer("LabelSpacing", &C::LabelSpacing, &C::SetLabelSpacing)
        .Boolean("LabelVisible", &C::LabelVisible, &C::SetLabelVisible)
        .Object<TFont>("LabelFont", &C::LabelFont, &C::SetLabelFont, "TFont")
        .Boolean("Transparent", &C::Transparent, &C::SetTransparent)
        .Boolean("AllowEdit", &C::AllowEdit, &C::SetAllowEdit)
        .Boolean("AutoComplete", &C::AutoComplete, &C::SetAutoComplete)
        .Boolean("AutoCloseUp", &C::AutoCloseUp, &C::SetAutoCloseUp)
        .Boolean("AutoDropDown", &C::AutoDropDown, &C::SetAutoDropDown)
        .Boolean("BeepOnInvalidKey", &C::BeepOnInvalidKey, &C::SetBeepOnInvalidKey)
        .Enum("Style", &C::Style, &C::SetStyle, ComboBoxStyleInfo)
        .Enum("CharCase", &C::CharCase, &C::SetCharCase, EditCharCaseInfo)
        .Color("Color", &C::GetColor, &C::SetColor)
        .Color("DisabledColor", &C::DisabledColor, &C::SetDisabledColor)
        .Integer("DropDownCount", &C::DropDownCount, &C::SetDropDownCount)
        .Integer("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth)
        .Color("FlatButtonColor", &C::FlatButtonColor, &C::SetFlatButtonColor)
        .Color("FocusColor", &C::FocusColor, &C::SetFocusColor)
        .Color("FrameColor", &C::FrameColor, &C::SetFrameColor)
        .Object<TQelFrameController>("FrameController", &C::FrameController, &C::SetFrameController,
                                     "TQelFrameController")
        .Color("FrameHotColor", &C::FrameHotColor, &C::SetFrameHotColor)
        .Boolean("FrameHotTrack", &C::FrameHotTrack, &C::SetFrameHotTrack)
        .Set("FrameSides", &C::FrameSides, &C::SetFrameSides, SideInfo, "TSides")
        .Boolean("KeepSearchCase", &C::KeepSearchCase, &C::SetKeepSearchCase)
        .Integer("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
        .Integer("ItemHeight", &C::ItemHeight, &C::SetItemHeight)
        .Integer("MaxLength", &C::MaxLength, &C::SetMaxLength)
        .Boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly)
        .Boolean("Sorted", &C::Sorted, &C::SetSorted)
        .Boolean("TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter)
        .Integer("ItemIndex", &C::ItemIndex, &C::SetItemIndex)
        .Event("OnChange", &C::OnChange, "TNotifyEvent")
        .Event("OnCloseUp", &C::OnCloseUp, "TNotifyEvent")
        .Event("OnDeleteItem", &C::OnDeleteItem, "TQelDeleteItemEvent")
        .Event("OnDrawItem", &C::OnDrawItem, "TDrawItemEvent")
        .Event("OnDropDown", &C::OnDropDown, "TNotifyEvent")
        .Event("OnMatch", &C::OnMatch, "TNotifyEvent")
        .Event("OnMeasureItem", &C::OnMeasureItem, "TMeasureItemEvent")
        .Event("OnMouseWheelUp", &C::OnMouseWheelUp, "TMouseWheelUpDownEvent")
        .Event("OnMouseWheelDown", &C::OnMouseWheelDown, "TMouseWheelUpDownEvent")
        .Event("OnNotInList", &C::OnNotInList, "TNotifyEvent")
        .Event("OnSelect", &C::OnSelect, "TNotifyEvent")
        .Event("OnSelEndCancel", &C::OnSelEndCancel, "TNotifyEvent")
        .Event("OnSelEndOk", &C::OnSelEndOk, "TNotifyEvent");
}

TQelComboBox::TQelComboBox(TComponent* owner) : TQelCustomComboBox(owner)
{
    FValues.OnChange = [this](TObject*) {
        if (FResolving)
            return;
        TFlagScope scope(FResolving);
        Resolve(GetValue(), false);
    };
}

std::string TQelComboBox::GetValueOf(int index) const
{
    if (index >= 0 && index < FValues.Count() && !FValues.Strings(index).empty())
        return FValues.Strings(index);
    if (index >= 0 && index < Items()->Count())
        return Items()->Strings(index);
    return {};
}

std::string TQelComboBox::GetValue() const
{
    int index = -1;
    std::string text = Text();
    if (Editable()) {
        if (!text.empty())
            for (int i = 0; i < Items()->Count() && index < 0; ++i)
                if (Items()->Strings(i) == text)
                    index = i;
    } else {
        index = ItemIndex();
    }
    if (index >= 0 && index < FValues.Count())
        return FValues.Strings(index);
    return text;
}

void TQelComboBox::SetValue(const std::string& value)
{
    // Only while the box still shows the value is setting it again nothing: the selection may
    // have gone since (cleared, items reloaded), and then it is chosen anew.
    if (value == FLastValue && GetValue() == value)
        return;
    Resolve(value, true);
}

void TQelComboBox::Resolve(const std::string& value, bool fireChange)
{
    int found = -1;
    for (int i = 0; i < Items()->Count() && found < 0; ++i)
        if (GetValueOf(i) == value)
            found = i;
    {
        TFlagScope scope(FSettingValue);
        SetItemIndex(found);
    }
    FLastValue = value;
    if (fireChange && OnChange)
        OnChange(this);
}

void TQelComboBox::SetValues(const TStringList& value)
{
    FValues.BeginUpdate();
    FValues.Clear();
    FValues.AddStrings(value);
    FValues.EndUpdate();
}

void TQelComboBox::AddItemValue(const std::string& item, const std::string& value)
{
    // Values first padded to the items, so both stay index-aligned.
    FValues.BeginUpdate();
    while (FValues.Count() < Items()->Count())
        FValues.Add({});
    FValues.Add(value);
    Items()->Add(item);
    FValues.EndUpdate();
}

void TQelComboBox::Change()
{
    if (FSettingValue)
        return;
    TQelCustomComboBox::Change();
    if (ItemIndex() >= 0)
        FLastValue = GetValueOf(ItemIndex());
}

void TQelComboBox::Click()
{
    if (FSettingValue)
        return;
    TQelCustomComboBox::Click();
    if (ItemIndex() >= 0)
        FLastValue = GetValueOf(ItemIndex());
}
