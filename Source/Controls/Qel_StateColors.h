#pragma once
#include "Platform/Gfx/Colors.h"
#include "Platform/VCL/Controls.h"

// The colours of a kit edit, memo or combo box by its state: disabled, focused or normal.
// A colour set from outside (the Color property, a parent's colour) becomes the normal colour,
// and the focus colour goes along while it was the same as the normal one.
class TQelStateColors {
public:
    TColor DisabledColor() const { return FDisabledColor; }
    TColor FocusColor() const { return FFocusColor; }
    virtual void SetDisabledColor(TColor value);
    virtual void SetFocusColor(TColor value);
    // Takes the colour of the present state; nothing while the control loads.
    virtual void UpdateColors();

protected:
    explicit TQelStateColors(TControl& control) : FControl(control) {}
    ~TQelStateColors() = default;

    // Whether the control shows its focus colour now.
    virtual bool ShowsFocusColor() const = 0;
    // The control's Color property, which UpdateColors sets.
    virtual void SetColor(TColor value) = 0;
    // From SetColor once the control's colour has changed.
    void ColorChanged(TColor value);
    // From CM_PARENTCOLORCHANGED: with ParentColor on, the parent's colour (or the one the
    // message carries) becomes the normal colour, and the result is true.
    bool TakeParentColor(const TMessage& message);

private:
    void TakeNormalColor(TColor value);

    TControl& FControl;
    TColor FDisabledColor = clBtnFace;
    TColor FFocusColor = clWindow;
    TColor FNormalColor = clWindow;
    bool FInColorUpdate = false;
};
