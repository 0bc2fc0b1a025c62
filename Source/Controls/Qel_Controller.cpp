/*
 * Keeps a group of controls in the same colours and frame settings. The controller stores the
 * settings and a list of controls, and writes each change to them by published property name, so a
 * control needs no common base beyond TControl and simply misses what it doesn't publish. A setter
 * stores its value and passes an aspect to UpdateControls, which does nothing between BeginUpdate
 * and EndUpdate; the last EndUpdate then pushes everything. The link sits on the control's side,
 * joins and leaves the list, and drops its pointer when the controller goes.
 */
#include "Source/Controls/Qel_Controller.h"

#include <algorithm>
#include <cstdint>

#include "Platform/VCL/TypInfo.h"

namespace {

// The bits of a control's FrameSides set that the controller may change; PushSides leaves the
// others alone.
constexpr std::int64_t SideBits = 0x0F;

void SetColorIfPublished(TControl* control, const char* name, TColor value)
{
    // A control without the property, with one of another kind under that name, or with a
    // read-only one is passed over silently.
    const TPropInfo* p = GetPropInfo(control, name);
    if (p && p->Kind == tkInteger && p->SetOrd)
        p->SetOrd(*control, value);
}

void SetBooleanIfPublished(TControl* control, const char* name, bool value)
{
    const TPropInfo* p = GetPropInfo(control, name);
    if (p && p->IsBoolean() && p->SetOrd)
        p->SetOrd(*control, value ? 1 : 0);
}

} // namespace

void TQelFrameController::DefineProperties(TPublisher<TQelFrameController>& published)
{
    published.Boolean("ChangeSides", &TQelFrameController::ChangeSides, &TQelFrameController::SetChangeSides)
        .Color("Color", &TQelFrameController::Color, &TQelFrameController::SetColor)
        .Boolean("ParentColor", &TQelFrameController::ParentColor, &TQelFrameController::SetParentColor)
        .Color("FlatButtonColor", &TQelFrameController::FlatButtonColor, &TQelFrameController::SetFlatButtonColor)
        .Color("DisabledColor", &TQelFrameController::DisabledColor, &TQelFrameController::SetDisabledColor)
        .Color("FocusColor", &TQelFrameController::FocusColor, &TQelFrameController::SetFocusColor)
        .Color("FrameColor", &TQelFrameController::FrameColor, &TQelFrameController::SetFrameColor)
        .Color("FrameHotColor", &TQelFrameController::FrameHotColor, &TQelFrameController::SetFrameHotColor)
        .Boolean("FrameHotTrack", &TQelFrameController::FrameHotTrack, &TQelFrameController::SetFrameHotTrack)
        .Set("FrameSides", &TQelFrameController::FrameSides, &TQelFrameController::SetFrameSides, SideInfo, "TSides");
}

TQelFrameController::TQelFrameController(TComponent* owner) : TComponent(owner) {}

void TQelFrameController::AddControl(TControl* control)
{
    if (!control)
        return;
    // Adding a control twice keeps one entry but pushes all settings again. That push calls
    // UpdateControl directly, so an open BeginUpdate does not hold it back.
    if (!HasControl(control)) {
        FControls.push_back(control);
        // A control that goes without leaving is forgotten all the same.
        control->FreeNotification(this);
    }
    UpdateControl(control, faAll);
}

void TQelFrameController::RemoveControl(TControl* control)
{
    std::erase(FControls, static_cast<TComponent*>(control));
}

bool TQelFrameController::HasControl(const TControl* control) const
{
    return control && std::find(FControls.begin(), FControls.end(), control) != FControls.end();
}

void TQelFrameController::BeginUpdate()
{
    ++FUpdateCount;
}

void TQelFrameController::EndUpdate()
{
    // Nested calls push once: from 2 the count drops to 1 and nothing happens, from 1 it reaches 0
    // and all is pushed. A surplus call is reset to 0 below, so the count never stays negative.
    if (--FUpdateCount > 0)
        return;
    FUpdateCount = 0;
    UpdateControls(faAll);
}

void TQelFrameController::UpdateControl(TComponent* component, int aspect)
{
    auto* control = dynamic_cast<TControl*>(component);
    if (!control)
        return;
    switch (aspect) {
    case faAll:
        SetBooleanIfPublished(control, "ParentColor", FParentColor);
        // Writing Color to a VCL control switches its ParentColor off, so Color is left out while
        // the parent's colour is to be followed.
        if (!FParentColor)
            SetColorIfPublished(control, "Color", FColor);
        SetColorIfPublished(control, "DisabledColor", FDisabledColor);
        SetColorIfPublished(control, "FocusColor", FFocusColor);
        SetColorIfPublished(control, "FlatButtonColor", FFlatButtonColor);
        // FlatButtons has no aspect of its own in this switch, so it travels only with a full
        // push.
        SetBooleanIfPublished(control, "FlatButtons", FFlatButtons);
        SetColorIfPublished(control, "FrameColor", FFrameColor);
        SetColorIfPublished(control, "FrameHotColor", FFrameHotColor);
        SetBooleanIfPublished(control, "FrameHotTrack", FFrameHotTrack);
        PushSides(control);
        break;
    case faColor:
        // SetColor and SetParentColor ask for this aspect only once FParentColor is False.
        SetColorIfPublished(control, "Color", FColor);
        break;
    case faFocusColor:
        SetColorIfPublished(control, "FocusColor", FFocusColor);
        break;
    case faDisabledColor:
        SetColorIfPublished(control, "DisabledColor", FDisabledColor);
        break;
    case faParentColor:
        SetBooleanIfPublished(control, "ParentColor", FParentColor);
        break;
    case faFlatButtonColor:
        SetColorIfPublished(control, "FlatButtonColor", FFlatButtonColor);
        break;
    case faFrameColor:
        SetColorIfPublished(control, "FrameColor", FFrameColor);
        break;
    case faFrameHotColor:
        SetColorIfPublished(control, "FrameHotColor", FFrameHotColor);
        break;
    case faFrameHotTrack:
        SetBooleanIfPublished(control, "FrameHotTrack", FFrameHotTrack);
        break;
    case faFrameSides:
        PushSides(control);
        break;
    default:
        break;
    }
}

void TQelFrameController::PushSides(TControl* control) const
{
    if (!FChangeSides)
        return;
    const TPropInfo* p = GetPropInfo(control, "FrameSides");
    if (!p || p->Kind != tkSet || !p->Enum || !p->GetOrd || !p->SetOrd)
        return;
    // Replaces the four side bits and keeps the rest: a control's 0x35 with sides 0x03 becomes
    // 0x30 | 0x03 = 0x33.
    const std::int64_t others = p->GetOrd(*control) & ~SideBits;
    p->SetOrd(*control, others | FFrameSides.Bits());
}

void TQelFrameController::UpdateControls(int aspect)
{
    // The aspect need not be remembered, since EndUpdate pushes faAll.
    if (FUpdateCount > 0)
        return;
    // By index: a control may leave while it takes a setting.
    for (std::size_t i = 0; i < FControls.size(); ++i)
        UpdateControl(FControls[i], aspect);
}

void TQelFrameController::SetChangeSides(bool value)
{
    if (FChangeSides == value)
        return;
    FChangeSides = value;
    // Switching it off writes nothing: the controls keep the sides they have.
    if (value)
        UpdateControls(faFrameSides);
}

void TQelFrameController::SetColor(TColor value)
{
    if (FColor == value)
        return;
    // A focus colour that matched follows; the controls hear of it with the next full push.
    if (FColor == FFocusColor)
        FFocusColor = value;
    FColor = value;
    // Cleared before the push, so that a later full push sends the colour as well.
    FParentColor = false;
    UpdateControls(faColor);
}

void TQelFrameController::SetParentColor(bool value)
{
    if (FParentColor == value)
        return;
    FParentColor = value;
    UpdateControls(faParentColor);
    // Sent after ParentColor, so the controls end up with the controller's colour and not the one
    // last taken from the parent.
    if (!value)
        UpdateControls(faColor);
}

void TQelFrameController::SetFlatButtonColor(TColor value)
{
    if (FFlatButtonColor == value)
        return;
    FFlatButtonColor = value;
    UpdateControls(faFlatButtonColor);
}

void TQelFrameController::SetDisabledColor(TColor value)
{
    if (FDisabledColor == value)
        return;
    FDisabledColor = value;
    UpdateControls(faDisabledColor);
}

void TQelFrameController::SetFocusColor(TColor value)
{
    if (FFocusColor == value)
        return;
    FFocusColor = value;
    UpdateControls(faFocusColor);
}

void TQelFrameController::SetFrameColor(TColor value)
{
    if (FFrameColor == value)
        return;
    FFrameColor = value;
    UpdateControls(faFrameColor);
}

void TQelFrameController::SetFrameHotColor(TColor value)
{
    if (FFrameHotColor == value)
        return;
    FFrameHotColor = value;
    UpdateControls(faFrameHotColor);
}

void TQelFrameController::SetFrameHotTrack(bool value)
{
    if (FFrameHotTrack == value)
        return;
    FFrameHotTrack = value;
    // A hot frame lights on every side; a form being read sets its own sides.
    if (value && !ComponentState().Contains(csLoading))
        FFrameSides = AllSides;
    UpdateControls(faFrameHotTrack);
}

void TQelFrameController::SetFrameSides(TSides value)
{
    if (FFrameSides == value)
        return;
    FFrameSides = value;
    UpdateControls(faFrameSides);
}

void TQelFrameController::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TQelFrameController*>(source);
    if (!other) {
        TComponent::Assign(source);
        return;
    }
    // The order of the setters matters. SetColor can drag the focus colour along and clears
    // FParentColor, so SetFocusColor and SetParentColor come after it; SetFrameHotTrack can reset
    // the sides to AllSides, so SetFrameSides follows it.
    BeginUpdate();
    try {
        SetColor(other->Color());
        SetDisabledColor(other->DisabledColor());
        SetFlatButtonColor(other->FlatButtonColor());
        SetFocusColor(other->FocusColor());
        SetFrameColor(other->FrameColor());
        SetFrameHotColor(other->FrameHotColor());
        SetFrameHotTrack(other->FrameHotTrack());
        SetFrameSides(other->FrameSides());
        SetParentColor(other->ParentColor());
    } catch (...) {
        // Without this the count would stay raised after an exception and later changes would no
        // longer reach the controls.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TQelFrameController::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Compares addresses only, so the departing component is not touched.
    if (operation == opRemove)
        std::erase(FControls, component);
}

void TQelFrameController::Loaded()
{
    TComponent::Loaded();
    // Brings the controls up to date with values stored without a push of their own, such as a
    // focus colour that followed Color.
    UpdateControls(faAll);
}

TQelFrameControllerLink::~TQelFrameControllerLink()
{
    // FController is null here if the controller went first, because Notification cleared it.
    if (FController)
        FController->RemoveControl(&FControl);
}

void TQelFrameControllerLink::SetController(TQelFrameController* value)
{
    // Leaves the old controller before joining the new one, so the control is never in two lists
    // through this link. Null just detaches; setting the same controller again re-adds the control
    // and so pushes every setting anew.
    if (FController)
        FController->RemoveControl(&FControl);
    FController = value;
    FControllerComponent = value;
    if (value) {
        value->AddControl(&FControl);
        // The notice of the controller's end goes to the control, which has to pass it on to
        // Notification below for the link to let go.
        value->FreeNotification(&FControl);
    }
}

void TQelFrameControllerLink::Notification(TComponent* component, TOperation operation)
{
    // No RemoveControl here: the controller is being destroyed and its list goes with it.
    if (operation == opRemove && component && component == FControllerComponent) {
        FController = nullptr;
        FControllerComponent = nullptr;
    }
}
