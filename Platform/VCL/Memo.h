#pragma once
#include <string>
#include <vector>

#include "Platform/Base/StringList.h"
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/Edit.h"
#include "Platform/VCL/TextSelection.h"

class TCustomMemo;

// The lines of a memo; every change repaints the memo and reports a change of its text.
class TMemoLines : public TStringList {
public:
    explicit TMemoLines(TCustomMemo& memo);

private:
    TCustomMemo& FMemo;
};

// The multi-line edit. Its text is the lines joined by CR LF, kept as GBK bytes like the
// single-line edit's: positions count bytes of that text and stand on character boundaries,
// a line break counts two and is stepped over whole. Lines scroll by whole lines; the wheel
// scrolls the system's wheel-scroll lines a notch. Lines are not wrapped.
class TCustomMemo : public TWinControl, public TTextSelection {
    YJ_CLASS(TCustomMemo, TWinControl)
public:
    explicit TCustomMemo(TComponent* owner);

    TNotifyEvent OnChange;

    TStringList* Lines() { return &FLines; }
    void SetLines(const TStringList& value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value) { FMaxLength = std::max(0, value); }
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool value) { FWantReturns = value; }
    // bsSingle: the sunken edge around the text; bsNone: none.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);

    std::string SelText() const;
    void SetSelText(const std::string& value);
    void CopyToClipboard() { Perform(WM_COPY); }
    void CutToClipboard() { Perform(WM_CUT); }
    void PasteFromClipboard() { Perform(WM_PASTE); }
    int TextLength() const override;

    // EM_LINEFROMCHAR, EM_LINEINDEX, EM_LINELENGTH: 0-based lines, byte positions.
    int LineFromChar(int pos) const;
    int LineIndex(int line) const;
    int LineLength(int line) const;
    // The first line shown, and lines the client area shows whole.
    int TopLine() const { return FTopLine; }
    void SetTopLine(int line);
    int VisibleLines();
    // Scrolls by lines (EM_LINESCROLL); the caret stays where it is.
    void ScrollLines(int delta) { SetTopLine(FTopLine + delta); }
    // Brings the caret's line into view (EM_SCROLLCARET).
    void ScrollCaret();

protected:
    void WndProc(TMessage& message) override;
    void PaintWindow(TCanvas& dc) override;
    TRect NonClientMargins() const override;
    virtual void Change();
    int LineHeight();

private:
    friend class TMemoLines;
    std::string Joined() const;
    void LinesChanged();
    void ReplaceSelection(const std::string& gbk);
    void KeyDownDefault(WORD key, TShiftState shift);
    void CharDefault(unsigned char ch);
    void MouseDefault(TMessage& message);
    int Snap(int pos) const override;
    void CaretMoved() override;
    int NextPos(int pos) const;
    int PrevPos(int pos) const;
    int PositionAt(TPoint p);
    int ColumnX(int line, int column);

    TMemoLines FLines;
    // The lines as GBK and where each starts in the joined text, kept with the lines.
    std::vector<std::string> FGbk;
    std::vector<int> FStarts;
    int FTopLine = 0;
    int FMaxLength = 0;
    bool FReadOnly = false;
    bool FWantReturns = true;
    TFormBorderStyle FBorderStyle = bsSingle;
    bool FEditing = false;
    TextEditing::TGbkTyping FTyping;
    TCanvas FMeasure;
};

class TMemo : public TCustomMemo {
    YJ_CLASS(TMemo, TCustomMemo)
public:
    using TCustomMemo::TCustomMemo;
};
