#pragma once
#include <functional>
#include <string>

#include "Platform/VCL/Edit.h"
#include "Platform/VCL/Memo.h"
#include "Platform/VCL/StdCtrls.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Source/Controls/Qel_BoundLabelHost.h"
#include "Source/Controls/Qel_Button.h"
#include "Source/Controls/Qel_Common.h"
#include "Source/Controls/Qel_Controller.h"
#include "Source/Controls/Qel_FlatFrame.h"
#include "Source/Controls/Qel_StateColors.h"
#include "Source/Controls/Qel_TabOnEnter.h"

// The glyph kinds of the button edit's buttons; every kind but bkCustom has a picture of the
// module's own, named as its resource.
enum TButtonKind { bkCustom, bkLookup, bkDropDown, bkCalendar, bkAccept, bkReject, bkFolder, bkFind, bkSearch, bkCalc };
extern const TEnumInfo ButtonKindInfo;
// "QelBTNEDT_LOOKUP" ... "QelBTNEDT_CALC"; empty for bkCustom.
const char* ButtonKindResourceName(TButtonKind kind);
// The kind's picture, made on first use and kept for the run (its bottom-left pixel is the
// transparent colour); nullptr for bkCustom.
const TBitmap* ButtonKindGlyph(TButtonKind kind);
extern const TEnumInfo LabelPositionInfo;

// The kit's single-line edit: a flat frame on the chosen sides painted in the non-client
// area, colours by state (normal, focused, disabled), an optional hot frame, Enter as Tab
// and a caption label left of or above it.
class TQelCustomEdit : public TCustomMaskEdit,
    public TBoundLabelHost,
    public TQelStateColors,
    public TQelFlatFrame {
    YJ_CLASS_PUBLISHED(TQelCustomEdit, TCustomMaskEdit)
public:
    explicit TQelCustomEdit(TComponent* owner);
    ~TQelCustomEdit() override;

    using TBoundLabelHost::Caption;
    using TBoundLabelHost::SetCaption;
    using TBoundLabelHost::LabelFont;
    using TBoundLabelHost::SetLabelFont;
    using TBoundLabelHost::LabelVisible;
    using TBoundLabelHost::SetLabelVisible;
    using TBoundLabelHost::Transparent;
    using TBoundLabelHost::SetTransparent;
    bool AllowNull() const { return FAllowNull; }
    void SetAllowNull(bool value) { FAllowNull = value; }
    TAlignment Alignment() const { return FAlignment; }
    bool TabOnEnter() const { return FTabOnEnter; }
    void SetTabOnEnter(bool value) { FTabOnEnter = value; }
    // The frame shows its hot colour now.
    bool FrameIsHot() const { return FFrameHotTrack && (FFocused || FMouseOver); }

    virtual std::string GetText() const;
    virtual void SetText(const std::string& value);
    virtual void SetHotFlag(bool viaMouse, bool active);
    virtual void RedrawFrame();
    virtual void GetTextRect(TRect& rect);
    virtual std::string GetEditText() const;
    virtual void SetAlignment(TAlignment value);
    virtual TColor GetColor() const;
    void SetColor(TColor value) override;
    virtual void SetFrameColor(TColor value);
    virtual void SetFrameHotColor(TColor value);
    virtual void SetFrameHotTrack(bool value);
    virtual void SetFrameSides(TSides value);
    // Whether the system's visual styles are active for the application.
    virtual bool ThemesEnabled() const { return ::ThemesEnabled(); }

    void PlaceLabel() override;
    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void WndProc(TMessage& message) override;
    void KeyPress(char& key) override;
    void Loaded() override;
    bool ShowsFocusColor() const override { return FFocused; }

private:
    void PaintFrame(TCanvas& dc);

    TAlignment FAlignment = taLeftJustify;
    bool FAllowNull = true;
    bool FTabOnEnter = false;
    bool FBorderHit = false;
    bool FFocused = false;
    bool FMouseOver = false;
};

class TQelEdit : public TQelCustomEdit {
    YJ_CLASS(TQelEdit, TQelCustomEdit)
public:
    using TQelCustomEdit::TQelCustomEdit;
};

using TQelRangeErrorEvent =
    std::function<void(TObject* sender, long double enteredValue, long double adjustedValue, bool& autoCorrect)>;

// The kit's number input: only the characters of a number can be typed, the value shows
// through DisplayFormat, and leaving checks it against Min and Max (unless they are equal and
// CheckRange is off), correcting it to the nearer bound unless OnRangeError refuses, which
// keeps the focus in the edit.
class TQelNumericEdit : public TQelCustomEdit {
    YJ_CLASS_PUBLISHED(TQelNumericEdit, TQelCustomEdit)
public:
    explicit TQelNumericEdit(TComponent* owner);

    TQelRangeErrorEvent OnRangeError;

    bool AllowBlank() const { return FAllowBlank; }
    void SetAllowBlank(bool value) { FAllowBlank = value; }
    bool AllowZero() const { return FAllowZero; }
    void SetAllowZero(bool value) { FAllowZero = value; }
    long double BlankValue() const { return FBlankValue; }
    void SetBlankValue(long double value) { FBlankValue = value; }
    bool CheckRange() const { return FCheckRange; }
    void SetCheckRange(bool value) { FCheckRange = value; }
    bool IntegersOnly() const { return FIntegersOnly; }
    long double Min() const { return FMin; }
    long double Max() const { return FMax; }
    const std::string& DisplayFormat() const { return FDisplayFormat; }
    long double Value() { return GetValue(); }
    void SetValueProperty(long double value) { SetValue(value); }

    virtual bool IsValidChar(char key);
    virtual std::string FormatValue(long double value) const;
    virtual long double ParseText();
    virtual void SetIntegersOnly(bool value);
    virtual void SetMin(long double value);
    virtual void SetMax(long double value);
    virtual int GetIntegerValue();
    virtual void SetIntegerValue(int value);
    virtual long double GetValue();
    virtual long double ApplyRange(bool& outOfRange, long double value);
    virtual void SetValue(long double value);
    virtual void SetDisplayFormat(const std::string& value);

protected:
    void WndProc(TMessage& message) override;
    void KeyPress(char& key) override;
    void Change() override;
    void Loaded() override;

private:
    void FocusExit(TMessage& message);

    bool FAllowBlank = false;
    bool FAllowZero = false;
    long double FBlankValue = 0;
    bool FCheckRange = false;
    bool FIntegersOnly = true;
    long double FMin = 0;
    long double FMax = 0;
    std::string FDisplayFormat = "0.##;-0.##";
    long double FLastValue = 0;
    bool FReformatting = false;
};

using TQelLineColChangeEvent = std::function<void(TObject* sender, int line, int column)>;
using TQelClipboardChangeEvent = std::function<void(TObject* sender, bool hasSelection, bool hasText)>;

// The multi-line twin of the kit's edit: the same frame and colours, its caption label (not
// published) and the caret's line and column (1-based, in bytes of the line), reported after
// every change, click and key.
class TQelCustomMemo : public TCustomMemo,
    public TBoundLabelHost,
    public TQelStateColors,
    public TQelFlatFrame {
    YJ_CLASS_PUBLISHED(TQelCustomMemo, TCustomMemo)
public:
    explicit TQelCustomMemo(TComponent* owner);
    ~TQelCustomMemo() override;

    TQelLineColChangeEvent OnLineColChange;
    TQelClipboardChangeEvent OnClipboardChange;

    using TCustomMemo::Caption;
    using TCustomMemo::SetCaption;
    bool TabOnEnter() const { return FTabOnEnter; }
    void SetTabOnEnter(bool value) { FTabOnEnter = value; }
    bool FrameIsHot() const { return FFrameHotTrack && (Focused() || FMouseOver); }

    virtual void SetHotFlag(bool active);
    virtual void RedrawFrame();
    virtual int GetColumn() const;
    virtual void SetColumn(int value);
    virtual int GetLine() const;
    virtual void SetLine(int value);
    virtual TColor GetColor() const;
    void SetColor(TColor value) override;
    virtual void SetFrameColor(TColor value);
    virtual void SetFrameHotColor(TColor value);
    virtual void SetFrameHotTrack(bool value);
    virtual void SetFrameSides(TSides value);
    virtual bool ThemesEnabled() const { return ::ThemesEnabled(); }

    void PlaceLabel() override;
    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void WndProc(TMessage& message) override;
    void KeyPress(char& key) override;
    void Change() override;
    void Loaded() override;
    bool ShowsFocusColor() const override { return Focused(); }

private:
    void LineColNotify();
    void ClipboardNotify();

    bool FTabOnEnter = false;
    bool FMouseOver = false;
};

// The two small buttons in a button edit's right end, the main one left of the alternate one.
class TQelButtonPair : public TWinControl {
    YJ_CLASS_PUBLISHED(TQelButtonPair, TWinControl)
public:
    explicit TQelButtonPair(TComponent* owner);

    TNotifyEvent OnAltBtnClick;
    TNotifyEvent OnButtonClick;

    TQelControlButton* AltButton() const { return FAltButton; }
    TQelControlButton* MainButton() const { return FMainButton; }
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* value) { FFocusControl = value; }
    bool Flat() const { return FFlat; }
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value);

    virtual TQelControlButton* CreateButton();
    virtual void ButtonClicked(TObject* sender);
    virtual void ButtonMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    virtual void PositionButtons();
    virtual bool GetEnabled() const { return Enabled(); }
    void SetEnabled(bool value) override;
    virtual TColor GetColor() const { return TControl::Color(); }
    virtual void SetColor(TColor value);
    virtual void SetFlat(bool value);

protected:
    void WndProc(TMessage& message) override;

private:
    TQelControlButton* FAltButton = nullptr;
    TQelControlButton* FMainButton = nullptr;
    TWinControl* FFocusControl = nullptr;
    bool FFlat = false;
    TColor FFrameColor = clBtnShadow;
};

// An edit with up to two small buttons inside its right end, each with a glyph by kind, a hint,
// a width and a key that clicks it (F4 for the main one). Without AllowKeyEdit the text cannot
// be typed, but the buttons still work.
class TQelCustomButtonEdit : public TQelCustomEdit {
    YJ_CLASS(TQelCustomButtonEdit, TQelCustomEdit)
public:
    explicit TQelCustomButtonEdit(TComponent* owner);

    TNotifyEvent OnAltBtnClick;
    TNotifyEvent OnButtonClick;

    bool AllowKeyEdit() const { return FAllowKeyEdit; }
    void SetAllowKeyEdit(bool value) { FAllowKeyEdit = value; }
    TColor FlatButtonColor() const { return FFlatButtonColor; }
    void SetFlatButtonColor(TColor value);
    const std::string& Value() const { return FValue; }
    void SetValue(const std::string& value) { FValue = value; }
    TQelButtonPair* Buttons() const { return FButtons; }

    virtual void PositionButtons();
    virtual void SetEditMargins();
    virtual void AltBtnClick();
    virtual void ButtonClick();
    // 1: the alternate button; any other index the main one.
    virtual TQelControlButton* GetButton(int index) const;
    virtual TBitmap* GetAltBtnGlyph() const;
    virtual void SetAltBtnGlyph(const TBitmap& value);
    virtual TBitmap* GetButtonGlyph() const;
    virtual void SetButtonGlyph(const TBitmap& value);
    virtual int GetNumGlyphs(int index) const;
    virtual void SetNumGlyphs(int index, int value);
    virtual std::string GetBtnHint(int index) const;
    virtual void SetBtnHint(int index, const std::string& value);
    virtual TButtonKind GetBtnKind(int index) const;
    virtual void SetBtnKind(int index, TButtonKind value);
    // Key | $2000 Shift | $4000 Ctrl | $8000 Alt; 0 for none.
    virtual WORD GetShortCut(int index) const;
    virtual void SetShortCut(int index, WORD value);
    virtual bool GetBtnVisible(int index) const;
    virtual void SetBtnVisible(int index, bool value);
    virtual int GetBtnWidth(int index) const;
    virtual void SetBtnWidth(int index, int value);

    void SetHotFlag(bool viaMouse, bool active) override;
    void GetTextRect(TRect& rect) override;
    void SetAlignment(TAlignment value) override;
    void SetColor(TColor value) override;
    void SetFrameColor(TColor value) override;

protected:
    void WndProc(TMessage& message) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void Loaded() override;

private:
    void LoadKindGlyph(int index);

    bool FAllowKeyEdit = true;
    TQelButtonPair* FButtons = nullptr;
    TColor FFlatButtonColor = clWindow;
    TButtonKind FAltBtnKind = bkLookup;
    TButtonKind FButtonKind = bkLookup;
    WORD FAltBtnShortCut = 0;
    WORD FButtonShortCut = VK_F4;
    bool FKeyHandled = false;
    std::string FValue;
};

class TQelButtonEdit : public TQelCustomButtonEdit {
    YJ_CLASS_PUBLISHED(TQelButtonEdit, TQelCustomButtonEdit)
public:
    using TQelCustomButtonEdit::TQelCustomButtonEdit;
};
