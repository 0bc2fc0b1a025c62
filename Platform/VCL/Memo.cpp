#include "Platform/VCL/Memo.h"

#include <algorithm>

#include "Platform/Base/Gbk.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/Clipboard.h"
#include "Platform/VCL/TextEditing.h"

namespace {

constexpr int TextLeft = 2;

// Every line break as CR LF, however the text had it.
std::string NormalBreaks(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\r\n";
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

TMemoLines::TMemoLines(TCustomMemo& memo) : FMemo(memo)
{
    OnChange = [this](TObject*) { FMemo.LinesChanged(); };
}

TCustomMemo::TCustomMemo(TComponent* owner) : TWinControl(owner), FLines(*this)
{
    SetControlStyle({csClickEvents, csSetCaption, csDoubleClicks, csCaptureMouse});
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
    SetParentColor(false);
    LinesChanged();
}

void TCustomMemo::SetLines(const TStringList& value)
{
    FLines.BeginUpdate();
    FLines.Clear();
    FLines.AddStrings(value);
    FLines.EndUpdate();
}

void TCustomMemo::LinesChanged()
{
    FGbk.clear();
    FStarts.clear();
    int start = 0;
    for (int i = 0; i < FLines.Count(); ++i) {
        FGbk.push_back(Gbk::FromUtf8(FLines.Strings(i)));
        FStarts.push_back(start);
        start += static_cast<int>(FGbk.back().size()) + 2;
    }
    if (FGbk.empty()) {
        FGbk.emplace_back();
        FStarts.push_back(0);
    }
    if (FEditing)
        return;
    FAnchor = Snap(FAnchor);
    FCaret = Snap(FCaret);
    FTopLine = std::clamp(FTopLine, 0, static_cast<int>(FGbk.size()) - 1);
    Invalidate();
    Change();
}

std::string TCustomMemo::Joined() const
{
    std::string text;
    for (int i = 0; i < FLines.Count(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += FGbk[static_cast<std::size_t>(i)];
    }
    return text;
}

int TCustomMemo::TextLength() const
{
    return FStarts.back() + static_cast<int>(FGbk.back().size());
}

int TCustomMemo::LineFromChar(int pos) const
{
    auto it = std::upper_bound(FStarts.begin(), FStarts.end(), pos);
    return std::max(0, static_cast<int>(it - FStarts.begin()) - 1);
}

int TCustomMemo::LineIndex(int line) const
{
    if (line < 0 || line >= static_cast<int>(FStarts.size()))
        return -1;
    return FStarts[static_cast<std::size_t>(line)];
}

int TCustomMemo::LineLength(int line) const
{
    if (line < 0 || line >= static_cast<int>(FGbk.size()))
        return 0;
    return static_cast<int>(FGbk[static_cast<std::size_t>(line)].size());
}

// The nearest position at or before pos that stands on a character boundary, never inside a
// line break.
int TCustomMemo::Snap(int pos) const
{
    pos = std::clamp(pos, 0, TextLength());
    int line = LineFromChar(pos);
    return LineIndex(line) + TextEditing::CharStart(FGbk[static_cast<std::size_t>(line)], pos - LineIndex(line));
}

int TCustomMemo::NextPos(int pos) const
{
    int line = LineFromChar(pos);
    int column = pos - FStarts[static_cast<std::size_t>(line)];
    if (column >= LineLength(line))
        return line + 1 < static_cast<int>(FGbk.size()) ? FStarts[static_cast<std::size_t>(line) + 1] : pos;
    return LineIndex(line) + TextEditing::NextChar(FGbk[static_cast<std::size_t>(line)], column);
}

int TCustomMemo::PrevPos(int pos) const
{
    int line = LineFromChar(pos);
    if (pos == FStarts[static_cast<std::size_t>(line)])
        return line > 0 ? FStarts[static_cast<std::size_t>(line) - 1] + LineLength(line - 1) : 0;
    return Snap(pos - 1);
}

std::string TCustomMemo::SelText() const
{
    return Gbk::ToUtf8(Joined().substr(static_cast<std::size_t>(SelStart()), static_cast<std::size_t>(SelLength())));
}

void TCustomMemo::SetSelText(const std::string& value)
{
    ReplaceSelection(NormalBreaks(Gbk::FromUtf8(value)));
}

void TCustomMemo::ReplaceSelection(const std::string& gbk)
{
    std::string insert = gbk;
    int start = SelStart();
    int length = SelLength();
    if (FMaxLength > 0) {
        int room = std::max(0, FMaxLength - (TextLength() - length));
        insert = std::string(Gbk::CutBytes(insert, static_cast<std::size_t>(room)));
        // A line break is never cut in half either.
        if (!insert.empty() && insert.back() == '\r')
            insert.pop_back();
        if (insert.empty() && !gbk.empty() && length == 0) {
            MessageBeep(0);
            return;
        }
    }
    if (insert.empty() && length == 0)
        return;
    std::string text = Joined();
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), insert);
    FEditing = true;
    try {
        FLines.BeginUpdate();
        FLines.Clear();
        std::size_t from = 0;
        for (;;) {
            std::size_t at = text.find("\r\n", from);
            FLines.Add(Gbk::ToUtf8(std::string_view(text).substr(from, at == std::string::npos ? std::string::npos : at - from)));
            if (at == std::string::npos)
                break;
            from = at + 2;
        }
        FLines.EndUpdate();
    } catch (...) {
        FEditing = false;
        throw;
    }
    FEditing = false;
    FAnchor = FCaret = Snap(start + static_cast<int>(insert.size()));
    ScrollCaret();
    Invalidate();
    Change();
}

void TCustomMemo::Change()
{
    TextEditing::NotifyChange(*this, OnChange);
}

void TCustomMemo::CaretMoved()
{
    ScrollCaret();
    Invalidate();
}

int TCustomMemo::LineHeight()
{
    FMeasure.Font()->Assign(*Font());
    return std::max(1, FMeasure.TextHeight("0"));
}

int TCustomMemo::VisibleLines()
{
    return std::max(1, (ClientHeight() - 2) / LineHeight());
}

void TCustomMemo::SetTopLine(int line)
{
    line = std::clamp(line, 0, static_cast<int>(FGbk.size()) - 1);
    if (line == FTopLine)
        return;
    FTopLine = line;
    Invalidate();
}

void TCustomMemo::ScrollCaret()
{
    int line = LineFromChar(FCaret);
    int visible = VisibleLines();
    if (line < FTopLine)
        SetTopLine(line);
    else if (line >= FTopLine + visible)
        SetTopLine(line - visible + 1);
}

void TCustomMemo::KeyDownDefault(WORD key, TShiftState shift)
{
    bool extend = shift.Contains(ssShift);
    bool ctrl = shift.Contains(ssCtrl);
    int line = LineFromChar(FCaret);
    int column = FCaret - LineIndex(line);
    auto toLine = [&](int target) {
        target = std::clamp(target, 0, static_cast<int>(FGbk.size()) - 1);
        MoveCaret(LineIndex(target) + std::min(column, LineLength(target)), extend);
    };
    if (UINT command = TextEditing::ClipboardKeyMessage(key, shift)) {
        Perform(command);
        return;
    }
    switch (key) {
    case VK_LEFT:
        MoveCaret(PrevPos(FCaret), extend);
        break;
    case VK_RIGHT:
        MoveCaret(NextPos(FCaret), extend);
        break;
    case VK_UP:
        toLine(line - 1);
        break;
    case VK_DOWN:
        toLine(line + 1);
        break;
    case VK_PRIOR:
        toLine(line - VisibleLines());
        break;
    case VK_NEXT:
        toLine(line + VisibleLines());
        break;
    case VK_HOME:
        MoveCaret(ctrl ? 0 : LineIndex(line), extend);
        break;
    case VK_END:
        MoveCaret(ctrl ? TextLength() : LineIndex(line) + LineLength(line), extend);
        break;
    case VK_DELETE:
        if (!FReadOnly) {
            if (SelLength() == 0)
                FCaret = NextPos(FCaret);
            ReplaceSelection({});
        }
        break;
    default:
        break;
    }
}

void TCustomMemo::CharDefault(unsigned char ch)
{
    if (FTyping.Pending() || Gbk::IsLeadByte(ch)) {
        std::string typed = FTyping.Take(ch, HandleAllocated() ? Handle() : 0);
        if (typed.size() == 2) {
            if (!FReadOnly)
                ReplaceSelection(typed);
            return;
        }
        if (typed.empty())
            return;
        // A lead byte whose trail never came was dropped: this byte is handled as typed.
    }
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
        if (SelLength() == 0)
            FAnchor = PrevPos(FCaret);
        ReplaceSelection({});
        return;
    case '\r':
        if (!FReadOnly && FWantReturns)
            ReplaceSelection("\r\n");
        return;
    default:
        break;
    }
    if (ch < 0x20)
        return;
    if (!FReadOnly)
        ReplaceSelection(std::string(1, static_cast<char>(ch)));
}

int TCustomMemo::ColumnX(int line, int column)
{
    FMeasure.Font()->Assign(*Font());
    const std::string& text = FGbk[static_cast<std::size_t>(line)];
    return TextLeft + FMeasure.TextWidth(Gbk::ToUtf8(std::string_view(text).substr(0, static_cast<std::size_t>(column))));
}

int TCustomMemo::PositionAt(TPoint p)
{
    int line = std::clamp(FTopLine + (p.Y - 1) / LineHeight(), 0, static_cast<int>(FGbk.size()) - 1);
    const std::string& text = FGbk[static_cast<std::size_t>(line)];
    int best = 0;
    int bestDistance = -1;
    for (std::size_t i = 0;; i += Gbk::CharSize(text, i)) {
        int d = std::abs(ColumnX(line, static_cast<int>(i)) - p.X);
        if (bestDistance < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
        if (i >= text.size())
            break;
    }
    return LineIndex(line) + best;
}

void TCustomMemo::MouseDefault(TMessage& message)
{
    TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
        if (!Focused() && CanFocus())
            SetFocus();
        PressSelection(*this, PositionAt(p), KeysToShiftState(message.WParam).Contains(ssShift));
        break;
    case WM_MOUSEMOVE:
        if (MouseSelecting())
            MoveCaret(PositionAt(p), true);
        break;
    case WM_LBUTTONUP:
        ReleaseSelection(*this);
        break;
    default:
        break;
    }
}

void TCustomMemo::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
        TWinControl::WndProc(message);
        if (message.WParam != 0)
            KeyDownDefault(static_cast<WORD>(message.WParam), KeyDataToShiftState(message.LParam));
        return;
    case WM_CHAR:
        TWinControl::WndProc(message);
        if (message.WParam != 0)
            CharDefault(static_cast<unsigned char>(message.WParam & 0xFF));
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        MouseDefault(message);
        TWinControl::WndProc(message);
        return;
    case WM_MOUSEWHEEL:
        TWinControl::WndProc(message);
        if (message.Result == 0) {
            int notches = GET_WHEEL_DELTA_WPARAM(message.WParam) / WHEEL_DELTA;
            ScrollLines(-notches * static_cast<int>(WheelScrollLines()));
            message.Result = 1;
        }
        return;
    case WM_COPY:
        if (SelLength() > 0)
            Clipboard().SetAsText(SelText());
        return;
    case WM_CUT:
        if (!FReadOnly && SelLength() > 0) {
            Clipboard().SetAsText(SelText());
            ReplaceSelection({});
        }
        return;
    case WM_PASTE:
        if (!FReadOnly && Clipboard().HasText())
            ReplaceSelection(NormalBreaks(Gbk::FromUtf8(Clipboard().AsText())));
        return;
    case WM_CLEAR:
        if (!FReadOnly && SelLength() > 0)
            ReplaceSelection({});
        return;
    case WM_GETTEXT:
        TextEditing::GetText(message, Joined());
        return;
    case WM_SETTEXT:
        if (auto* text = reinterpret_cast<const std::string*>(message.LParam)) {
            FAnchor = FCaret = 0;
            FTopLine = 0;
            FLines.SetText(*text);
            message.Result = 1;
        }
        return;
    case WM_GETDLGCODE:
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FWantReturns ? DLGC_WANTALLKEYS : 0);
        return;
    case WM_NCHITTEST:
        message.Result = TextEditing::HitTest(*this, message.LParam);
        return;
    case WM_SETCURSOR:
        TWinControl::WndProc(message);
        TextEditing::ShowTextCursor(*this, message.LParam);
        return;
    case WM_KILLFOCUS:
        FTyping.Reset();
        CancelSelection();
        TWinControl::WndProc(message);
        Invalidate();
        return;
    case WM_SETFOCUS:
        TWinControl::WndProc(message);
        Invalidate();
        return;
    case WM_NCPAINT:
        if (auto* dc = reinterpret_cast<TCanvas*>(message.WParam); dc && FBorderStyle == bsSingle)
            TextEditing::DrawSunkenEdge(*dc, {0, 0, Width(), Height()});
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}

TRect TCustomMemo::NonClientMargins() const
{
    return TextEditing::EdgeMargins(FBorderStyle == bsSingle);
}

void TCustomMemo::SetBorderStyle(TFormBorderStyle value)
{
    if (FBorderStyle == value)
        return;
    FBorderStyle = value;
    Realign();
    Invalidate();
}

void TCustomMemo::PaintWindow(TCanvas& dc)
{
    int saved = dc.SaveDC();
    dc.Font()->Assign(*Font());
    if (!Enabled())
        dc.Font()->SetColor(clGrayText);
    int height = LineHeight();
    bool focus = Focused();
    int selStart = SelStart();
    int selEnd = SelStart() + SelLength();
    int y = 1;
    for (int line = FTopLine; line < static_cast<int>(FGbk.size()) && y < ClientHeight(); ++line, y += height) {
        const std::string& text = FGbk[static_cast<std::size_t>(line)];
        dc.Brush()->SetStyle(bsClear);
        dc.TextOut(TextLeft, y, Gbk::ToUtf8(text));
        int from = std::max(selStart - LineIndex(line), 0);
        int to = std::min(selEnd - LineIndex(line), LineLength(line));
        if (focus && from < to) {
            int x1 = ColumnX(line, from);
            int x2 = ColumnX(line, to);
            TextEditing::DrawSelection(dc, {x1, y, x2, y + height},
                                       Gbk::ToUtf8(std::string_view(text).substr(static_cast<std::size_t>(from),
                                                                                 static_cast<std::size_t>(to - from))));
            dc.Font()->Assign(*Font());
        }
        if (focus && LineFromChar(FCaret) == line) {
            int x = ColumnX(line, FCaret - LineIndex(line));
            dc.Pen()->SetColor(Font()->Color());
            dc.MoveTo(x, y);
            dc.LineTo(x, y + height);
        }
    }
    dc.RestoreDC(saved);
}
