#pragma once
#include <string>

#include "Platform/VCL/Controls.h"

enum TTextLayout { tlTop, tlCenter, tlBottom };

extern const TEnumInfo TextLayoutInfo;

// A push button. Enter presses the active one (the focused button, or the default button
// while the focus is elsewhere), Escape a cancel button; a click first gives the parent form
// the button's ModalResult.
class TButton : public TWinControl {
    YJ_CLASS_PUBLISHED(TButton, TWinControl)
public:
    explicit TButton(TComponent* owner);

    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    // Whether Enter presses this button now.
    bool Active() const { return FActive; }
    // Drawn pushed (the mouse or Space holds it down).
    bool Pressed() const { return FDown; }

    void Click() override;

protected:
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyUp(WORD& key, TShiftState shift) override;
    void PaintWindow(TCanvas& dc) override;

private:
    void SetDown(bool value);

    bool FDefault = false;
    bool FCancel = false;
    bool FActive = false;
    bool FDown = false;
    bool FSpaceArmed = false;
    TModalResult FModalResult = mrNone;
};

// A line (or, word-wrapped, lines) of text. With AutoSize the label takes the size of its text;
// "&" marks an accelerator that focuses FocusControl.
class TCustomLabel : public TGraphicControl {
    YJ_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* owner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool value);
    // A transparent label leaves its background to its parent.
    bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
    void SetTransparent(bool value);
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* value);

    void Notification(TComponent* component, TOperation operation) override;

protected:
    void WndProc(TMessage& message) override;
    void Paint() override;
    void Loaded() override;
    virtual std::string GetLabelText() const { return Caption(); }
    // Draws (or with DT_CALCRECT measures) the text in rect with the label's font.
    virtual void DoDrawText(TRect& rect, UINT flags);
    // Takes the size of the text when AutoSize (a right-aligned label keeps its right edge).
    virtual void AdjustBounds();

private:
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
    YJ_CLASS_PUBLISHED(TLabel, TCustomLabel)
public:
    explicit TLabel(TComponent* owner);
};
