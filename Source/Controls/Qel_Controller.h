#pragma once
#include <vector>

#include "Platform/Gfx/Colors.h"
#include "Platform/VCL/Classes.h"
#include "Platform/VCL/Controls.h"
#include "Source/Controls/Qel_Common.h"

// What a push of the frame controller carries.
enum TQelFrameAspect : int {
    faAll = 0,
    faColor = 1,
    faFocusColor = 2,
    faDisabledColor = 3,
    faParentColor = 4,
    faFlatButtonColor = 5,
    faFrameColor = 6,
    faFrameHotColor = 7,
    faFrameHotTrack = 8,
    faFrameSides = 9,
};

// One set of frame and colour settings pushed to every registered control, so a form restyles
// its framed controls in one place. Settings reach a control by published property name, and
// only the properties it publishes, so any control can be registered.
class TQelFrameController : public TComponent {
    YJ_CLASS_PUBLISHED(TQelFrameController, TComponent)
public:
    explicit TQelFrameController(TComponent* owner);

    // Pushes everything to the control at once, also when it is registered already.
    void AddControl(TControl* control);
    void RemoveControl(TControl* control);
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    bool HasControl(const TControl* control) const;

    // Nested; the last EndUpdate pushes everything once.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // One aspect (TQelFrameAspect) to one control; nothing for a component that is no control.
    virtual void UpdateControl(TComponent* control, int aspect);
    // One aspect to every registered control in turn; nothing while an update is open.
    virtual void UpdateControls(int aspect);

    bool ChangeSides() const { return FChangeSides; }
    void SetChangeSides(bool value);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor value);
    bool ParentColor() const { return FParentColor; }
    virtual void SetParentColor(bool value);
    TColor FlatButtonColor() const { return FFlatButtonColor; }
    virtual void SetFlatButtonColor(TColor value);
    TColor DisabledColor() const { return FDisabledColor; }
    virtual void SetDisabledColor(TColor value);
    TColor FocusColor() const { return FFocusColor; }
    virtual void SetFocusColor(TColor value);
    TColor FrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor value);
    TColor FrameHotColor() const { return FFrameHotColor; }
    virtual void SetFrameHotColor(TColor value);
    bool FrameHotTrack() const { return FFrameHotTrack; }
    virtual void SetFrameHotTrack(bool value);
    TSides FrameSides() const { return FFrameSides; }
    virtual void SetFrameSides(TSides value);

    // From another controller: every setting but ChangeSides, reaching the controls in one push.
    void Assign(const TPersistent* source) override;
    void Notification(TComponent* component, TOperation operation) override;

protected:
    void Loaded() override;

private:
    void PushSides(TControl* control) const;

    // Held as components: a control that is going is only ever compared, never used.
    std::vector<TComponent*> FControls;
    int FUpdateCount = 0;
    bool FChangeSides = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    TColor FFlatButtonColor = clBtnFace;
    bool FFlatButtons = true;
    TColor FDisabledColor = clBtnFace;
    TColor FFocusColor = clWindow;
    TColor FFrameColor = clBtnShadow;
    TColor FFrameHotColor = clBtnShadow;
    bool FFrameHotTrack = false;
    TSides FFrameSides = AllSides;
};

// The FrameController property of a kit control. A framed control holds one, publishes it as
// "FrameController" (an object property of type TQelFrameController), forwards its
// Notification here, and publishes the settings it takes under the controller's names:
// "ParentColor", "Color", "DisabledColor", "FocusColor", "FlatButtonColor", "FlatButtons",
// "FrameColor", "FrameHotColor", "FrameHotTrack", "FrameSides" (a set of TSide).
class TQelFrameControllerLink {
public:
    explicit TQelFrameControllerLink(TControl& control) : FControl(control) {}
    // Leaves the controller as the control goes.
    ~TQelFrameControllerLink();
    TQelFrameControllerLink(const TQelFrameControllerLink&) = delete;
    TQelFrameControllerLink& operator=(const TQelFrameControllerLink&) = delete;

    TQelFrameController* Controller() const { return FController; }
    // Leaves the previous controller, registers with the new one (which pushes its settings at
    // once) and asks to hear when it is freed.
    void SetController(TQelFrameController* value);
    // Forgets a controller that is being freed.
    void Notification(TComponent* component, TOperation operation);

private:
    TControl& FControl;
    TQelFrameController* FController = nullptr;
    // The controller as the component its free notice names, compared once it is half gone.
    TComponent* FControllerComponent = nullptr;
};
