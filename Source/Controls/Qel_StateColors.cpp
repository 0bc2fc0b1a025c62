#include "Source/Controls/Qel_StateColors.h"

void TQelStateColors::SetDisabledColor(TColor value)
{
    FDisabledColor = value;
    if (!FControl.Enabled())
        UpdateColors();
}

void TQelStateColors::SetFocusColor(TColor value)
{
    FFocusColor = value;
    if (ShowsFocusColor())
        UpdateColors();
}

void TQelStateColors::UpdateColors()
{
    if (FControl.ComponentState().Contains(csLoading))
        return;
    // The state's colour is no colour set from outside: it leaves the normal colour as it is.
    const bool outer = FInColorUpdate;
    FInColorUpdate = true;
    try {
        SetColor(!FControl.Enabled() ? FDisabledColor : ShowsFocusColor() ? FFocusColor : FNormalColor);
    } catch (...) {
        FInColorUpdate = outer;
        throw;
    }
    FInColorUpdate = outer;
}

void TQelStateColors::ColorChanged(TColor value)
{
    if (!FInColorUpdate)
        TakeNormalColor(value);
}

bool TQelStateColors::TakeParentColor(const TMessage& message)
{
    if (!FControl.ParentColor() || !FControl.Parent())
        return false;
    TakeNormalColor(message.WParam ? static_cast<TColor>(message.LParam) : FControl.Parent()->Color());
    return true;
}

void TQelStateColors::TakeNormalColor(TColor value)
{
    if (FFocusColor == FNormalColor)
        FFocusColor = value;
    FNormalColor = value;
}
