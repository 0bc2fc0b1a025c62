// The kit combo box's search: type-ahead in the list styles and auto-completion in the editable
// style, part of Qel_CmboBx.
#include <algorithm>

#include "Platform/Base/Gbk.h"
#include "Platform/Sys/SystemParams.h"
#include "Source/Controls/Qel_CmboBx.h"

using QelComboBoxDetail::TFlagScope;

namespace {

// Folds a single byte and leaves the length alone, so offsets in a folded comparison hold for the
// original text as well.
char FoldAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the GBK text starts with the GBK prefix, ASCII letters compared without case.
bool StartsWithFolded(const std::string& text, const std::string& prefix)
{
    // A prefix longer than the text cannot match, and the early return keeps the loop from reading
    // past the end. An empty prefix matches every text, so FindString gives item 0 for an empty
    // search in a list that has items.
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
    // The scan runs forward from the start because a GBK trail byte can have the same value as a
    // lead byte or an ASCII letter, so a look backwards cannot tell them apart. For one ASCII
    // letter followed by a double-byte character and pos 3, the characters start at 0 and 1, and
    // the result is 1. With pos 0 the result is 0.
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

// The keys that make the list styles forget the typed search, as the selection no longer follows
// from it.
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

} // namespace
void TQelCustomComboBox::InvalidKeyBeep()
{
    if (FBeepOnInvalidKey)
        MessageBeep(0);
}

// Items are held as UTF-8 and converted on each call, so the comparison is byte for byte against
// the GBK search and the cost grows with the list.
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

// A key of 0 means that no event is due, as when EditPrintable has already raised it. The key
// comes by value, so what a handler writes into it does not reach the caller.
void TQelCustomComboBox::FireKeyPress(char key)
{
    if (key != 0)
        TWinControl::KeyPress(key);
}

// A failed search leaves FSearchText as it was, so the next key extends the last text that
// matched. With the items Apple and Banana, "A" followed by "x" beeps and the search stays "A".
bool TQelCustomComboBox::SearchAndSelect(const std::string& text, char key)
{
    int found = FindString(text);
    if (found < 0) {
        InvalidKeyBeep();
        return false;
    }
    SetItemIndex(found);
    // Stored before the events, so a handler that reads SearchText sees the search that made this
    // selection.
    FSearchText = text;
    ClickAndChange();
    FireKeyPress(key);
    return true;
}

// Selects the first item that starts with text and marks the part that was not typed. With "Ab"
// typed and the item "Abacus", the selection runs from 2 to 6, and the next character replaces
// "acus". Without a match nothing changes and nothing beeps; the caller decides what the key does
// then.
bool TQelCustomComboBox::AutoCompleteMatch(const std::string& text, char key)
{
    int found = FindString(text);
    if (found < 0)
        return false;
    // Keeps CompleteAfterTextChange from completing again in answer to the text changes made here.
    TFlagScope guard(FNoCompletion);
    std::string item = Gbk::FromUtf8(Items()->Strings(found));
    if (FKeepSearchCase) {
        // The typed letters keep their case and the item gives only the rest: "ab" with the item
        // "ABCD" shows "abCD". The match guarantees that the item is at least as long as text.
        SetTextQuietly(Gbk::ToUtf8(text + item.substr(text.size())));
    } else {
        // Going through -1 makes the selection a change even when the found item was already the
        // current one.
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

// The message is looked at first and removed only when it carries a trail byte, so any other
// character stays queued for its own turn.
unsigned char TQelCustomComboBox::WaitingTrail(HWND window)
{
    TMsg next;
    if (PeekMessage(next, window, WM_CHAR, WM_CHAR, PM_NOREMOVE) && Gbk::IsTrailByte(static_cast<unsigned char>(next.wParam & 0xFF))) {
        PeekMessage(next, window, WM_CHAR, WM_CHAR, PM_REMOVE);
        return static_cast<unsigned char>(next.wParam & 0xFF);
    }
    return 0;
}

void TQelCustomComboBox::SearchTimer(TObject*)
{
    // A tick that arrives while a key is being handled, for instance from a handler that runs a
    // message loop, must not empty the search in use. The timer stays on, so a later tick clears
    // it.
    if (FHandlingKey)
        return;
    FSearchTimer->SetEnabled(false);
    FSearchText.clear();
}

void TQelCustomComboBox::RestartSearchTimer()
{
    // Switching off first starts the interval over, so it counts from the latest key and not from
    // the first.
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
    // Noted before the key is passed on, because the list may be closed by the time the Escape
    // character arrives. ListChar then knows that this Escape only closed the list.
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
    // Backspace, Escape and Tab do not open the list; other characters do so before they are
    // searched.
    if (FAutoDropDown && ch != 0x08 && ch != 0x1B && ch != '\t' && !DroppedDown())
        SetDroppedDown(true);
    // The byte before was a lead byte without its trail. If this one completes it, the pair is
    // searched as one character and the key event carries the lead byte; if not, the lead is
    // forgotten and this byte is handled as a key of its own.
    if (FPendingLead) {
        std::string character{static_cast<char>(FPendingLead), static_cast<char>(ch)};
        FPendingLead = 0;
        if (Gbk::IsTrailByte(ch)) {
            SearchAndSelect(FSearchText + character, character[0]);
            RestartSearchTimer();
            return;
        }
    }
    if (ch == 0x08) {
        // With nothing left to remove, the empty search selects the first item.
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
        // The last character is gone, so the first item is selected directly. An empty list stays
        // silent, yet the key event still fires.
        if (Items()->Count() > 0) {
            SetItemIndex(0);
            ClickAndChange();
        }
        FireKeyPress(static_cast<char>(ch));
        return;
    }
    if (ch == 0x1B) {
        FSearchText.clear();
        // An Escape that closed the list leaves the selection alone; only one pressed with the
        // list closed goes back to the first item.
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
                // The trail byte has not arrived yet, so the lead waits for the next call and
                // nothing is searched until then.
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
        // The base class moves the selection and with it the text, which must not be completed
        // again. The message has been handled here, so the result is true and EditWndProc does not
        // pass it on a second time.
        TFlagScope guard(FNoCompletion);
        TCustomComboBox::EditWndProc(message);
        return true;
    }
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
        // Moving the caret accepts the completed part: the whole shown text now counts as typed.
        FSearchText = EditGbk();
        return false;
    case VK_INSERT:
        return !FAllowEdit;
    case VK_DELETE: {
        // Without AllowEdit the text may only be deleted as a whole.
        bool all = edit->SelStart() == 0 && edit->SelLength() == edit->TextLength();
        if (!FAllowEdit && !all)
            return true;
        FSearchText = EditGbk();
        // Applies to the search what the edit part is about to do to its text. The start is
        // clamped because erase throws beyond the end. Without a selection the character at the
        // caret goes, both bytes of a double-byte one: "abc" with the caret at 1 becomes "ac".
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
        // After a completion the selection is the untyped tail, which lies outside the search.
        // With "Ab" typed and "Abacus" shown, start is 2 and length 4, so the second branch
        // removes "b" and the search becomes "A".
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
            // A caret at the very start has nothing before it, so the last typed character goes
            // instead.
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
    // The event comes before the search so that a handler can replace the key or cancel it by
    // setting it to 0. For a double-byte character a replacement of the lead byte is ignored and
    // only cancelling counts.
    TWinControl::KeyPress(key);
    if (static_cast<unsigned char>(key) < 0x20)
        return;
    if (bytes.size() == 1)
        bytes[0] = key;
    TComboBoxEdit* edit = EditPart();
    std::string before = FSearchText;
    std::string search = FSearchText;
    auto start = static_cast<std::size_t>(edit->SelStart());
    // A selection that starts inside the typed text is replaced by the new character. One that
    // starts at its end is the completed tail, which the search never held.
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
    // No item fits but free text is allowed, so the bytes go to the edit part one message each.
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
    // The character that follows a system key passes once without completion.
    if (FAfterSysKey) {
        FAfterSysKey = false;
        return false;
    }
    if (FReadOnly)
        return ch != 0x03;
    if (FPendingLead) {
        unsigned char lead = FPendingLead;
        FPendingLead = 0;
        if (Gbk::IsTrailByte(ch)) {
            EditPrintable({static_cast<char>(lead), static_cast<char>(ch)});
            return true;
        }
    }
    if (FAutoDropDown && ch != 0x08 && ch != 0x1B && ch != '\t' && !DroppedDown())
        SetDroppedDown(true);
    // A full edit part takes no further character unless a selection would make room for it.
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
        // Tells CompleteAfterTextChange to keep the typed search at the next text change instead
        // of reading the text anew.
        FEnterPressed = true;
        return false;
    case 0x16:
    case 0x18:
        return !FAllowEdit;
    case 0x1B: {
        // EditKeyDown may have seen the list open before this same key closed it, so both signs
        // count. An open list keeps its selection and the key goes on; otherwise the selection is
        // cleared and the key ends here.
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
            // The base class changes the text under the guard, and the completion then runs once
            // on the finished text.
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
    // An empty search would match the first item, so a box that was just emptied has to stop here
    // to stay empty.
    if (FSearchText.empty())
        return;
    int found = FindString(FSearchText);
    if (found < 0)
        return;
    TFlagScope guard(FNoCompletion);
    // Copied before the item is selected, so the start of the marked part rests on the text as it
    // was typed.
    std::string typed = FSearchText;
    if (found != ItemIndex())
        SetItemIndex(found);
    else
        SetTextQuietly(Items()->Strings(found));
    EditPart()->SetSel(static_cast<int>(typed.size()), EditPart()->TextLength());
}

