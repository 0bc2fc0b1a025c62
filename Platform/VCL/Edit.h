#pragma once
#include <string>
#include <vector>

#include "Platform/VCL/Controls.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/TextEditing.h"
#include "Platform/VCL/TextSelection.h"

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

extern const TEnumInfo EditCharCaseInfo;

// The single-line edit. Its text is kept as GBK bytes, as an ANSI edit window keeps it: the
// selection, the caret and MaxLength count bytes, and every position stands on a character
// boundary. Text and SelText are UTF-8 like every text of the process.
//
// Typed characters arrive one byte a WM_CHAR: a lead byte waits for its trail byte and a lead
// byte whose trail never comes is dropped, so no input inserts half a character. A text that
// would pass MaxLength is cut to the whole characters that fit (a beep when none fits).
// WM_CUT, WM_COPY, WM_PASTE and WM_CLEAR do what the clipboard keys do; a read-only edit only
// copies, and a password edit never gives its text away.
class TCustomEdit : public TWinControl, public TTextSelection {
    YJ_CLASS(TCustomEdit, TWinControl)
public:
    explicit TCustomEdit(TComponent* owner);

    TNotifyEvent OnChange;

    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char value);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value);
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    // bsNone or bsSingle (the sunken edge).
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    // Whether the text stands right (ES_RIGHT) or left in the edit.
    bool RightAligned() const { return FRightAligned; }
    void SetRightAligned(bool value);
    // Blank pixels left and right of the text (EM_SETMARGINS).
    int LeftMargin() const { return FLeftMargin; }
    int RightMargin() const { return FRightMargin; }
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }

    std::string SelText() const;
    // Replaces the selection as typing would (MaxLength and CharCase apply; ReadOnly does not).
    void SetSelText(const std::string& value);
    void ClearSelection() { Perform(WM_CLEAR); }
    void CopyToClipboard() { Perform(WM_COPY); }
    void CutToClipboard() { Perform(WM_CUT); }
    void PasteFromClipboard() { Perform(WM_PASTE); }
    int TextLength() const override { return static_cast<int>(FText.size()); }
    // The text as the edit keeps it.
    const std::string& GbkText() const { return FText; }
    // A lead byte is waiting for its trail byte.
    bool HasPendingLeadByte() const { return FTyping.Pending(); }

    // The edit's own handling of a message, as the edit window does it after the control's
    // events: keys move the caret and edit, characters are typed, the mouse places the caret.
    void EditDefault(TMessage& message);

protected:
    void WndProc(TMessage& message) override;
    void PaintWindow(TCanvas& dc) override;
    TRect NonClientMargins() const override;
    virtual void Change();
    // Whether the edit draws itself focused: the caret and the selection show.
    virtual bool ShowsFocus() const { return Focused(); }
    // A press in the edit takes the focus here.
    virtual void TakeFocus();
    // The area the text is drawn in, in client coordinates (the margins taken off).
    TRect TextArea() const;
    // Client x of the caret at a byte position, and the byte position nearest to a client x.
    int PositionX(int pos);
    int PositionAt(int x);

private:
    void ReplaceSelection(std::string gbk, bool typed);
    void SetTextGbk(std::string gbk);
    void TypeByte(unsigned char byte);
    void KeyDownDefault(WORD key, TShiftState shift);
    void CharDefault(unsigned char ch);
    void MouseDefault(TMessage& message);
    int Snap(int pos) const override;
    void CaretMoved() override;
    int PrevBoundary(int pos) const;
    int NextBoundary(int pos) const;
    int WordLeft(int pos) const;
    int WordRight(int pos) const;
    std::string ShownPart(int start, int length) const;
    void Measure();
    int TextOrigin() const;
    void ScrollToCaret();
    void AdjustHeight();
    void Paste();
    bool CanGiveText() const { return FPasswordChar == 0; }

    std::string FText;
    int FMaxLength = 0;
    bool FReadOnly = false;
    char FPasswordChar = 0;
    TEditCharCase FCharCase = ecNormal;
    bool FAutoSelect = true;
    bool FAutoSize = true;
    TFormBorderStyle FBorderStyle = bsSingle;
    bool FRightAligned = false;
    int FLeftMargin = 1;
    int FRightMargin = 1;
    bool FModified = false;
    TextEditing::TGbkTyping FTyping;
    bool FMouseFocusing = false;
    int FScroll = 0;
    // x of every character boundary of the shown text, from the text area's left edge.
    std::vector<int> FBoundaryX;
    std::vector<int> FBoundaryPos;
    TCanvas FMeasure;
};

// The masked edit the kit's edits stand on; none of them sets an edit mask, so it edits as
// the plain edit does.
class TCustomMaskEdit : public TCustomEdit {
    YJ_CLASS(TCustomMaskEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
};

class TEdit : public TCustomEdit {
    YJ_CLASS_PUBLISHED(TEdit, TCustomEdit)
public:
    using TCustomEdit::TCustomEdit;
};
