/*
 * Keeps a control's size limits consistent and describes control properties by name. The limit
 * setters adjust the opposite limit where needed and then notify through OnChange, so Constrain
 * can apply them without checking for conflicts. Property tables tie names to getters and setters:
 * a few are published for TControl itself, the rest sit in two tables built on first use, which
 * UnpublishedControlProperty searches.
 */
#include <algorithm>

#include "Platform/VCL/Controls.h"

// Writing goes through the setters, so a limit set by name is clamped and may move its opposite
// just as in code.
void TSizeConstraints::DefineProperties(TPublisher<TSizeConstraints>& published)
{
    published.Integer("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, "TConstraintSize")
        .Integer("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, "TConstraintSize")
        .Integer("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, "TConstraintSize")
        .Integer("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, "TConstraintSize");
}

// Zero means no limit, and negative values become zero. A minimum above an existing maximum takes
// the maximum along: with a maximum of 100, setting 150 makes both 150.
void TSizeConstraints::SetMinWidth(int value)
{
    value = std::max(value, 0);
    if (value == FMinWidth)
        return;
    FMinWidth = value;
    if (FMaxWidth > 0 && FMaxWidth < value)
        FMaxWidth = value;
    // Called once both fields are settled, so the listener does not see a minimum above the
    // maximum.
    Change();
}

void TSizeConstraints::SetMinHeight(int value)
{
    value = std::max(value, 0);
    if (value == FMinHeight)
        return;
    FMinHeight = value;
    if (FMaxHeight > 0 && FMaxHeight < value)
        FMaxHeight = value;
    Change();
}

// The mirror case of SetMinWidth: with a minimum of 80, setting 50 lowers the minimum to 50.
void TSizeConstraints::SetMaxWidth(int value)
{
    value = std::max(value, 0);
    if (value == FMaxWidth)
        return;
    FMaxWidth = value;
    // Zero lifts the upper limit and must not drag the minimum down with it.
    if (value > 0 && value < FMinWidth)
        FMinWidth = value;
    Change();
}

// Same rule for the height: a positive maximum below the minimum lowers the minimum to match.
void TSizeConstraints::SetMaxHeight(int value)
{
    value = std::max(value, 0);
    if (value == FMaxHeight)
        return;
    FMaxHeight = value;
    if (value > 0 && value < FMinHeight)
        FMinHeight = value;
    Change();
}

// Copies the fields directly, not through the setters, so that the listener is told once, after
// the full set is in place. It is told even when the values were the same. Other source types are
// left to the base class.
void TSizeConstraints::Assign(const TPersistent* source)
{
    if (auto* other = dynamic_cast<const TSizeConstraints*>(source)) {
        FMinWidth = other->FMinWidth;
        FMinHeight = other->FMinHeight;
        FMaxWidth = other->FMaxWidth;
        FMaxHeight = other->FMaxHeight;
        Change();
        return;
    }
    TPersistent::Assign(source);
}

// Adjusts both sizes in place. Since the setters keep a positive maximum at or above the minimum,
// applying the maximum last does not undo the minimum. With limits of 50 and 200, a width of 30
// becomes 50 and one of 300 becomes 200.
void TSizeConstraints::Constrain(int& width, int& height) const
{
    if (FMinWidth > 0 && width < FMinWidth)
        width = FMinWidth;
    if (FMaxWidth > 0 && width > FMaxWidth)
        width = FMaxWidth;
    if (FMinHeight > 0 && height < FMinHeight)
        height = FMinHeight;
    if (FMaxHeight > 0 && height > FMaxHeight)
        height = FMaxHeight;
}

void TSizeConstraints::Change()
{
    // The listener is optional; without one the new limits are simply stored.
    if (OnChange)
        OnChange(this);
}

// These few are published for TControl itself; the others it offers are in the table below.
void TControl::DefineProperties(TPublisher<TControl>& published)
{
    published.Integer("Left", &TControl::Left, &TControl::SetLeft)
        .Integer("Top", &TControl::Top, &TControl::SetTop)
        .Integer("Width", &TControl::Width, &TControl::SetWidth)
        .Integer("Height", &TControl::Height, &TControl::SetHeight)
        .Integer("Cursor", &TControl::Cursor, &TControl::SetCursor, "TCursor")
        .String("Hint", &TControl::Hint, &TControl::SetHint);
}

namespace {

// What TControl declares and leaves to its descendants to publish.
const TPropertyTable& ControlUnpublished()
{
    // Built on the first call and kept until the program ends, so references to its entries can be
    // handed out freely.
    static const TPropertyTable table = [] {
        TPropertyTable t;
        TPublisher<TControl> p(t);
        // The strings are the keys for the lookup, so a renamed accessor must keep its string or
        // searches by the old name fail.
        p.Enum("Align", &TControl::Align, &TControl::SetAlign, AlignInfo)
            .Set("Anchors", &TControl::Anchors, &TControl::SetAnchors, AnchorKindInfo, "TAnchors")
            .String("Caption", &TControl::Caption, &TControl::SetCaption)
            .Integer("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
            .Integer("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
            .Color("Color", &TControl::Color, &TControl::SetColor)
            .Object<TSizeConstraints>("Constraints", [](TControl& c) { return c.Constraints(); },
                                      &TControl::SetConstraints, "TSizeConstraints")
            .Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled)
            .Object<TFont>("Font", [](TControl& c) { return c.Font(); }, &TControl::SetFont, "TFont")
            .Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
            .Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
            .Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
            .Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
            .String("Text", &TControl::Text, &TControl::SetText)
            .Boolean("Visible", &TControl::Visible, &TControl::SetVisible)
            .Event("OnClick", &TControl::OnClick, "TNotifyEvent")
            .Event("OnDblClick", &TControl::OnDblClick, "TNotifyEvent")
            .Event("OnMouseDown", &TControl::OnMouseDown, "TMouseEvent")
            .Event("OnMouseMove", &TControl::OnMouseMove, "TMouseMoveEvent")
            .Event("OnMouseUp", &TControl::OnMouseUp, "TMouseEvent")
            .Event("OnMouseEnter", &TControl::OnMouseEnter, "TNotifyEvent")
            .Event("OnMouseLeave", &TControl::OnMouseLeave, "TNotifyEvent")
            .Event("OnResize", &TControl::OnResize, "TNotifyEvent");
        return t;
    }();
    return table;
}

// Holds just what TWinControl adds; the names it shares with windowless controls are found in the
// table above.
const TPropertyTable& WinControlUnpublished()
{
    static const TPropertyTable table = [] {
        TPropertyTable t;
        TPublisher<TWinControl> p(t);
        p.Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, "TTabOrder")
            .Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
            .Integer("BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth, "TBorderWidth")
            .Event("OnEnter", &TWinControl::OnEnter, "TNotifyEvent")
            .Event("OnExit", &TWinControl::OnExit, "TNotifyEvent")
            .Event("OnKeyDown", &TWinControl::OnKeyDown, "TKeyEvent")
            .Event("OnKeyPress", &TWinControl::OnKeyPress, "TKeyPressEvent")
            .Event("OnKeyUp", &TWinControl::OnKeyUp, "TKeyEvent");
        return t;
    }();
    return table;
}

} // namespace

// Finds a property that a descendant wants to publish by name. The reference stays valid because
// the tables are static.
const TPropInfo& UnpublishedControlProperty(std::string_view name, bool windowed)
{
    // The window table is searched first and would win if a name were in both. TabStop is found
    // for a windowed control, while the same name with windowed false ends in the exception.
    if (windowed)
        if (const TPropInfo* p = WinControlUnpublished().Find(name))
            return *p;
    if (const TPropInfo* p = ControlUnpublished().Find(name))
        return *p;
    // An unknown name throws, as a reference leaves no way to return nothing; the message names
    // the property.
    throw EPropertyError("Property " + std::string(name) + " does not exist");
}
