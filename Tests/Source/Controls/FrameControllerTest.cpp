/*
 * Checks how a frame controller pushes its settings into the controls registered with it, reaching
 * them through their published properties. One test control logs the name of each setting written
 * to it, so a test can compare the exact order and number of pushes as well as the final values;
 * the other publishes only a few properties, one of them with a different type. The fixture
 * registers a logging control with a controller and then clears the log, so what a test reads
 * there comes from its own actions. Later tests cover batched updates, copying, loading, and
 * controls and controllers destroyed in either order.
 */
#include "Source/Controls/Qel_Controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/TypInfo.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

using TLog = std::vector<std::string>;

// A framed kit control as the kit builds one: it holds a controller link, publishes
// "FrameController" and every setting the controller pushes, and notes each setting it is given.
class TFramedControl : public TCustomControl {
    // The macro supplies the declaration of DefineProperties, which is defined below the class.
    YJ_CLASS_PUBLISHED(TFramedControl, TCustomControl)
public:
    explicit TFramedControl(TComponent* owner) : TCustomControl(owner) {}

    TQelFrameController* FrameController() const { return FLink.Controller(); }
    void SetFrameController(TQelFrameController* value) { FLink.SetController(value); }
    void Notification(TComponent* component, TOperation operation) override
    {
        TCustomControl::Notification(component, operation);
        // The link is a member and is handed each notification here, after the base class, so that
        // it can hear of a component that goes away.
        FLink.Notification(component, operation);
    }

    // This is the published setter, wrapped around the inherited SetColor. A test that calls
    // SetColor directly changes the colour without leaving an entry in the log.
    void TakeColor(TColor value) { Note("Color"); SetColor(value); }
    void TakeParentColor(bool value) { Note("ParentColor"); SetParentColor(value); }
    TColor DisabledColor() const { return FDisabledColor; }
    // Like the setters after it, this logs without comparing old and new values, so writing the
    // same value twice gives two entries.
    void SetDisabledColor(TColor value) { Note("DisabledColor"); FDisabledColor = value; }
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor value) { Note("FocusColor"); FFocusColor = value; }
    TColor FlatButtonColor() const { return FFlatButtonColor; }
    void SetFlatButtonColor(TColor value) { Note("FlatButtonColor"); FFlatButtonColor = value; }
    bool FlatButtons() const { return FFlatButtons; }
    void SetFlatButtons(bool value) { Note("FlatButtons"); FFlatButtons = value; }
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value) { Note("FrameColor"); FFrameColor = value; }
    TColor FrameHotColor() const { return FFrameHotColor; }
    void SetFrameHotColor(TColor value) { Note("FrameHotColor"); FFrameHotColor = value; }
    bool FrameHotTrack() const { return FFrameHotTrack; }
    void SetFrameHotTrack(bool value) { Note("FrameHotTrack"); FFrameHotTrack = value; }
    TSides FrameSides() const { return FFrameSides; }
    void SetFrameSides(TSides value) { Note("FrameSides"); FFrameSides = value; }

    TLog Log;

private:
    void Note(const char* name) { Log.push_back(name); }

    // The colours start black, which none of the fixture's colours is, so a setting that was not
    // pushed shows up as a wrong value.
    TColor FDisabledColor = clBlack;
    TColor FFocusColor = clBlack;
    TColor FFlatButtonColor = clBlack;
    bool FFlatButtons = false;
    TColor FFrameColor = clBlack;
    TColor FFrameHotColor = clBlack;
    bool FFrameHotTrack = false;
    TSides FFrameSides;
    // Declared last, so it is destroyed first: the log and the settings still exist while the link
    // goes.
    TQelFrameControllerLink FLink{*this};
};

// The names given here are the keys by which settings are written, and they match the strings the
// setters log. Color stands before ParentColor here but after it in FullPush, so the push order
// does not come from this list.
void TFramedControl::DefineProperties(TPublisher<TFramedControl>& published)
{
    published.Color("Color", &TFramedControl::Color, &TFramedControl::TakeColor)
        .Boolean("ParentColor", &TFramedControl::ParentColor, &TFramedControl::TakeParentColor)
        .Color("DisabledColor", &TFramedControl::DisabledColor, &TFramedControl::SetDisabledColor)
        .Color("FocusColor", &TFramedControl::FocusColor, &TFramedControl::SetFocusColor)
        .Color("FlatButtonColor", &TFramedControl::FlatButtonColor, &TFramedControl::SetFlatButtonColor)
        .Boolean("FlatButtons", &TFramedControl::FlatButtons, &TFramedControl::SetFlatButtons)
        .Color("FrameColor", &TFramedControl::FrameColor, &TFramedControl::SetFrameColor)
        .Color("FrameHotColor", &TFramedControl::FrameHotColor, &TFramedControl::SetFrameHotColor)
        .Boolean("FrameHotTrack", &TFramedControl::FrameHotTrack, &TFramedControl::SetFrameHotTrack)
        .Set("FrameSides", &TFramedControl::FrameSides, &TFramedControl::SetFrameSides, SideInfo, "TSides")
        .Object<TQelFrameController>("FrameController", &TFramedControl::FrameController,
                                     &TFramedControl::SetFrameController, "TQelFrameController");
}

// A control of another make: a colour and a frame colour, no focus colour, and a FrameSides
// that is a number rather than a set of sides.
class TPlainControl : public TGraphicControl {
    YJ_CLASS_PUBLISHED(TPlainControl, TGraphicControl)
public:
    explicit TPlainControl(TComponent* owner) : TGraphicControl(owner) {}
    int FrameColor() const { return FFrameColor; }
    void SetFrameColor(int value) { FFrameColor = value; }
    int FrameSides() const { return FFrameSides; }
    void SetFrameSides(int value) { FFrameSides = value; }

private:
    int FFrameColor = 0;
    int FFrameSides = 0;
};

void TPlainControl::DefineProperties(TPublisher<TPlainControl>& published)
{
    // Color belongs to the base class and has to be published by name here; the test with a
    // control of another make expects it to be pushed.
    PublishInherited(published, {"Color"});
    published.Color("FrameColor", &TPlainControl::FrameColor, &TPlainControl::SetFrameColor)
        .Integer("FrameSides", &TPlainControl::FrameSides, &TPlainControl::SetFrameSides);
}

// The ten entries of one complete push, compared element by element, so order counts. ParentColor
// comes before Color, which leaves the colour as the later write of the two.
const TLog FullPush = {"ParentColor", "Color",      "DisabledColor", "FocusColor",    "FlatButtonColor",
                       "FlatButtons", "FrameColor", "FrameHotColor", "FrameHotTrack", "FrameSides"};

class FrameControllerTest : public VclTest::World {
protected:
    // The controller with every setting apart from its default, and a registered control.
    void SetUp() override
    {
        // The colours are all different, so a value that lands in the wrong property is noticed.
        // ParentColor, FrameHotTrack and ChangeSides keep their defaults; turning hot tracking on
        // would widen the sides to all four.
        Controller->SetColor(RGB(1, 2, 3));
        Controller->SetDisabledColor(RGB(4, 5, 6));
        // FocusColor starts out equal to Color and so follows the SetColor call above. Setting it
        // afterwards is what makes it differ.
        Controller->SetFocusColor(RGB(7, 8, 9));
        Controller->SetFlatButtonColor(RGB(10, 11, 12));
        Controller->SetFrameColor(RGB(13, 14, 15));
        Controller->SetFrameHotColor(RGB(16, 17, 18));
        Controller->SetFrameSides({sdLeft, sdBottom});
        Control->SetFrameController(Controller.get());
        // Registration has just pushed every setting; without this, each test would find those ten
        // entries ahead of its own.
        Control->Log.clear();
    }

    // Neither object has an owner, so the pointers free them. Control is declared second and
    // therefore goes first, while its controller still exists.
    std::unique_ptr<TQelFrameController> Controller = std::make_unique<TQelFrameController>(nullptr);
    std::unique_ptr<TFramedControl> Control = std::make_unique<TFramedControl>(nullptr);
};

TEST_F(FrameControllerTest, StartsWithTheKitsDefaults)
{
    // A new controller is needed because SetUp has already changed the fixture's one.
    TQelFrameController fresh(nullptr);
    EXPECT_TRUE(fresh.ChangeSides());
    EXPECT_EQ(fresh.Color(), clWindow);
    EXPECT_FALSE(fresh.ParentColor());
    EXPECT_EQ(fresh.FlatButtonColor(), clBtnFace);
    EXPECT_EQ(fresh.DisabledColor(), clBtnFace);
    EXPECT_EQ(fresh.FocusColor(), clWindow);
    EXPECT_EQ(fresh.FrameColor(), clBtnShadow);
    EXPECT_EQ(fresh.FrameHotColor(), clBtnShadow);
    EXPECT_FALSE(fresh.FrameHotTrack());
    EXPECT_EQ(fresh.FrameSides(), AllSides);
    EXPECT_EQ(fresh.ControlCount(), 0);
    EXPECT_EQ(GetPropText(&fresh, "FrameSides"), "[sdLeft,sdTop,sdRight,sdBottom]");
}

TEST_F(FrameControllerTest, RegisteringPushesEverySettingInOrder)
{
    TFramedControl other(nullptr);
    // Set to the opposite of the controller's value, so the push has something to change.
    // FlatButtons starts false and must come out true.
    other.SetFrameHotTrack(true);
    other.SetFlatButtons(false);
    // The two setters above logged themselves.
    other.Log.clear();
    Controller->AddControl(&other);
    EXPECT_EQ(other.Log, FullPush);
    EXPECT_FALSE(other.ParentColor());
    EXPECT_EQ(other.Color(), RGB(1, 2, 3));
    EXPECT_EQ(other.DisabledColor(), RGB(4, 5, 6));
    EXPECT_EQ(other.FocusColor(), RGB(7, 8, 9));
    EXPECT_EQ(other.FlatButtonColor(), RGB(10, 11, 12));
    EXPECT_TRUE(other.FlatButtons());
    EXPECT_EQ(other.FrameColor(), RGB(13, 14, 15));
    EXPECT_EQ(other.FrameHotColor(), RGB(16, 17, 18));
    EXPECT_FALSE(other.FrameHotTrack());
    EXPECT_EQ(other.FrameSides(), (TSides{sdLeft, sdBottom}));
    Controller->RemoveControl(&other);
}

TEST_F(FrameControllerTest, RegisteringTwiceKeepsOneEntryAndPushesTwice)
{
    TFramedControl other(nullptr);
    Controller->AddControl(&other);
    Controller->AddControl(&other);
    // The fixture's own control and this one, which is counted once although it was added twice.
    EXPECT_EQ(Controller->ControlCount(), 2);
    TLog twice = FullPush;
    twice.insert(twice.end(), FullPush.begin(), FullPush.end());
    EXPECT_EQ(other.Log, twice);
    other.Log.clear();
    Controller->SetFrameColor(clRed);
    // A single entry shows that the second registration did not make later changes arrive twice.
    EXPECT_EQ(other.Log, TLog{"FrameColor"});
    Controller->RemoveControl(&other);
    EXPECT_FALSE(Controller->HasControl(&other));
}

TEST_F(FrameControllerTest, EachSetterPushesOnlyWhatItChanges)
{
    // Each case runs a change on a new controller with default settings and lists the exact log it
    // must leave on one control.
    struct Case {
        const char* name;
        std::function<void(TQelFrameController&)> change;
        TLog pushed;
    };
    const Case cases[] = {
        {"Color", [](TQelFrameController& c) { c.SetColor(clRed); }, {"Color"}},
        {"FocusColor", [](TQelFrameController& c) { c.SetFocusColor(clRed); }, {"FocusColor"}},
        {"DisabledColor", [](TQelFrameController& c) { c.SetDisabledColor(clRed); }, {"DisabledColor"}},
        {"FlatButtonColor", [](TQelFrameController& c) { c.SetFlatButtonColor(clRed); }, {"FlatButtonColor"}},
        {"FrameColor", [](TQelFrameController& c) { c.SetFrameColor(clRed); }, {"FrameColor"}},
        {"FrameHotColor", [](TQelFrameController& c) { c.SetFrameHotColor(clRed); }, {"FrameHotColor"}},
        {"FrameHotTrack", [](TQelFrameController& c) { c.SetFrameHotTrack(true); }, {"FrameHotTrack"}},
        {"FrameSides", [](TQelFrameController& c) { c.SetFrameSides({sdTop}); }, {"FrameSides"}},
        {"ParentColor on", [](TQelFrameController& c) { c.SetParentColor(true); }, {"ParentColor"}},
        {"ParentColor off again",
         [](TQelFrameController& c) {
             // Turning ParentColor on pushes it alone. Turning it off pushes Color as well, so the
             // control gets the controller's own colour: three entries in all.
             c.SetParentColor(true);
             c.SetParentColor(false);
         },
         {"ParentColor", "ParentColor", "Color"}},
        {"same values", [](TQelFrameController& c) {
             // Writing a value that is already held must push nothing. False and true are the
             // defaults of FrameHotTrack and ChangeSides.
             c.SetColor(c.Color());
             c.SetFrameSides(c.FrameSides());
             c.SetFrameHotTrack(false);
             c.SetChangeSides(true);
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQelFrameController controller(nullptr);
        TFramedControl control(nullptr);
        control.SetFrameController(&controller);
        control.Log.clear();
        c.change(controller);
        EXPECT_EQ(control.Log, c.pushed);
    }
}

TEST_F(FrameControllerTest, AFocusColorThatMatchedFollowsColorButWaitsForTheNextFullPush)
{
    // Both colours are now RGB(1, 2, 3). The later SetColor(clRed) moves the controller's
    // FocusColor to red too and turns ParentColor off, yet it logs only Color, so the control
    // still holds the old focus colour.
    Controller->SetFocusColor(Controller->Color());
    Controller->SetParentColor(true);
    Control->Log.clear();
    Controller->SetColor(clRed);
    EXPECT_EQ(Controller->FocusColor(), clRed);
    EXPECT_FALSE(Controller->ParentColor());
    EXPECT_EQ(Control->Log, TLog{"Color"});
    EXPECT_EQ(Control->FocusColor(), RGB(1, 2, 3));
    // An empty update is enough to cause a full push, which brings the control's focus colour up
    // to date.
    Controller->BeginUpdate();
    Controller->EndUpdate();
    EXPECT_EQ(Control->FocusColor(), clRed);

    // A focus colour set apart stays apart.
    Controller->SetFocusColor(clBlue);
    Controller->SetColor(clGreen);
    EXPECT_EQ(Controller->FocusColor(), clBlue);
}

TEST_F(FrameControllerTest, AFullPushWithParentColorLeavesTheControlsColour)
{
    Control->SetColor(clYellow);
    Controller->SetParentColor(true);
    Control->Log.clear();
    // The control is already registered; adding it again serves to trigger a full push.
    Controller->AddControl(Control.get());
    TLog expected = FullPush;
    // Removes only the exact entry "Color". ParentColor stays, leaving nine names.
    std::erase(expected, "Color");
    EXPECT_EQ(Control->Log, expected);
    EXPECT_TRUE(Control->ParentColor());
}

TEST_F(FrameControllerTest, HotTrackingLightsEverySideWithoutPushingThem)
{
    Controller->SetFrameHotTrack(true);
    // The controller's own sides grow from left and bottom to all four, but only FrameHotTrack is
    // pushed, so the control keeps its two sides for now.
    EXPECT_EQ(Controller->FrameSides(), AllSides);
    EXPECT_EQ(Control->Log, TLog{"FrameHotTrack"});
    EXPECT_EQ(Control->FrameSides(), (TSides{sdLeft, sdBottom}));
}

TEST_F(FrameControllerTest, WithoutChangeSidesNoControlsSidesChange)
{
    // While this is off the controller still records its new sides, but neither the setter nor the
    // full push from AddControl writes them.
    Controller->SetChangeSides(false);
    Controller->SetFrameSides({sdTop});
    Controller->AddControl(Control.get());
    EXPECT_EQ(Control->FrameSides(), (TSides{sdLeft, sdBottom}));
    EXPECT_EQ(std::count(Control->Log.begin(), Control->Log.end(), "FrameSides"), 0);

    Control->Log.clear();
    // Turning it back on pushes the sides alone, so the control catches up with the sdTop recorded
    // earlier.
    Controller->SetChangeSides(true);
    EXPECT_EQ(Control->Log, TLog{"FrameSides"});
    EXPECT_EQ(Control->FrameSides(), TSides{sdTop});
}

TEST_F(FrameControllerTest, ChangesDuringAnUpdateReachTheControlsOnceAtTheEnd)
{
    // Updates nest: the count goes to 2, the first EndUpdate lowers it to 1 and pushes nothing,
    // and the second reaches 0 and pushes.
    Controller->BeginUpdate();
    Controller->BeginUpdate();
    Controller->SetColor(clRed);
    Controller->SetFrameColor(clBlue);
    Controller->SetFrameSides({sdRight});
    Controller->EndUpdate();
    EXPECT_TRUE(Control->Log.empty());
    EXPECT_EQ(Controller->UpdateCount(), 1);
    Controller->EndUpdate();
    // The push at the end carries all ten settings, not just the three that changed.
    EXPECT_EQ(Control->Log, FullPush);
    EXPECT_EQ(Control->Color(), clRed);
    EXPECT_EQ(Control->FrameColor(), clBlue);
    EXPECT_EQ(Control->FrameSides(), TSides{sdRight});

    // One EndUpdate too many is taken back to idle, with one more push.
    Control->Log.clear();
    Controller->EndUpdate();
    EXPECT_EQ(Controller->UpdateCount(), 0);
    EXPECT_EQ(Control->Log, FullPush);
    Control->Log.clear();
    // Confirms that the count really is back at zero: a single change goes out at once instead of
    // being held.
    Controller->SetFrameColor(clGreen);
    EXPECT_EQ(Control->Log, TLog{"FrameColor"});
}

TEST_F(FrameControllerTest, AControlOfAnotherMakeTakesWhatItPublishes)
{
    TPlainControl plain(nullptr);
    // An arbitrary number that must survive the full push.
    plain.SetFrameSides(5);
    Controller->AddControl(&plain);
    EXPECT_EQ(plain.Color(), RGB(1, 2, 3));
    EXPECT_EQ(plain.FrameColor(), RGB(13, 14, 15));
    // A FrameSides that is no set of sides is not the controller's to write.
    EXPECT_EQ(plain.FrameSides(), 5);
    // The control publishes no FocusColor, and the controller has to pass over it without
    // throwing.
    EXPECT_NO_THROW(Controller->SetFocusColor(clRed));
    EXPECT_NO_THROW(Controller->SetFrameSides({sdTop}));
    Controller->SetFrameColor(clRed);
    EXPECT_EQ(plain.FrameColor(), clRed);
    Controller->RemoveControl(&plain);
}

TEST_F(FrameControllerTest, AssignCopiesTheSettingsInOnePush)
{
    TQelFrameController source(nullptr);
    source.SetColor(clRed);
    source.SetDisabledColor(clGray);
    source.SetFlatButtonColor(clSilver);
    source.SetFocusColor(clYellow);
    source.SetFrameColor(clBlue);
    source.SetFrameHotColor(clNavy);
    // Hot tracking goes on before the sides are set, because turning it on widens them to all four
    // and would overwrite a narrower choice.
    source.SetFrameHotTrack(true);
    source.SetFrameSides({sdTop, sdBottom});
    source.SetChangeSides(false);

    Controller->Assign(&source);
    // One set of ten entries: the copied settings arrive together, not one push for each.
    EXPECT_EQ(Control->Log, FullPush);
    EXPECT_EQ(Controller->Color(), clRed);
    EXPECT_EQ(Controller->DisabledColor(), clGray);
    EXPECT_EQ(Controller->FlatButtonColor(), clSilver);
    EXPECT_EQ(Controller->FocusColor(), clYellow);
    EXPECT_EQ(Controller->FrameColor(), clBlue);
    EXPECT_EQ(Controller->FrameHotColor(), clNavy);
    EXPECT_TRUE(Controller->FrameHotTrack());
    EXPECT_EQ(Controller->FrameSides(), (TSides{sdTop, sdBottom}));
    // The source has ChangeSides off, yet the target keeps its own true. That is also why the
    // copied sides reach the control below.
    EXPECT_TRUE(Controller->ChangeSides());
    EXPECT_EQ(Control->FrameSides(), (TSides{sdTop, sdBottom}));
    EXPECT_EQ(Control->FocusColor(), clYellow);
    EXPECT_EQ(Controller->UpdateCount(), 0);

    // A component, but not a controller, so Assign has nothing it can convert from.
    TFramedControl notAController(nullptr);
    EXPECT_THROW(Controller->Assign(&notAController), EConvertError);
}

TEST_F(FrameControllerTest, LoadingPushesEverythingOnceReadAndKeepsTheSidesItRead)
{
    TQelFrameController loaded(nullptr);
    TFramedControl control(nullptr);
    loaded.BeginLoading();
    // Sides first, then hot tracking: outside loading this order would end with all four sides.
    // During loading the sides that were read must stay as they are.
    loaded.SetFrameSides({sdBottom});
    loaded.SetFrameHotTrack(true);
    EXPECT_EQ(loaded.FrameSides(), TSides{sdBottom});
    control.SetFrameController(&loaded);
    // Drops whatever registration may have logged, so that only the push from EndLoading is
    // compared.
    control.Log.clear();
    loaded.EndLoading();
    EXPECT_EQ(control.Log, FullPush);
    EXPECT_EQ(control.FrameSides(), TSides{sdBottom});
    EXPECT_TRUE(control.FrameHotTrack());
}

TEST_F(FrameControllerTest, TheControlSetsItsControllerByPublishedName)
{
    TQelFrameController other(nullptr);
    other.SetFrameColor(clMaroon);
    // Goes through the published property to SetFrameController, and the link moves the control
    // from the old controller to the new one, which pushes its settings at once.
    SetObjectProp(Control.get(), "FrameController", &other);
    EXPECT_EQ(Control->FrameController(), &other);
    EXPECT_EQ(Control->FrameColor(), clMaroon);
    EXPECT_FALSE(Controller->HasControl(Control.get()));
    EXPECT_TRUE(other.HasControl(Control.get()));

    // The old controller no longer reaches it.
    Control->Log.clear();
    Controller->SetFrameColor(clRed);
    EXPECT_TRUE(Control->Log.empty());

    SetObjectProp(Control.get(), "FrameController", nullptr);
    EXPECT_EQ(Control->FrameController(), nullptr);
    EXPECT_EQ(other.ControlCount(), 0);
}

// Every order of going, with and without a common owner; the sanitizer build sees any use of
// what is gone.
TEST_F(FrameControllerTest, AControlThatGoesFirstIsForgotten)
{
    // The control's link takes it off the controller's list as it is destroyed.
    Control.reset();
    EXPECT_EQ(Controller->ControlCount(), 0);
    EXPECT_NO_THROW(Controller->SetFrameColor(clRed));

    // Registered by hand, without a link that leaves for it.
    auto bare = std::make_unique<TPlainControl>(nullptr);
    Controller->AddControl(bare.get());
    bare.reset();
    EXPECT_EQ(Controller->ControlCount(), 0);
    // If the freed control were still listed, this push would write to it.
    Controller->SetColor(clBlue);
}

TEST_F(FrameControllerTest, AControllerThatGoesFirstIsForgotten)
{
    Controller.reset();
    EXPECT_EQ(Control->FrameController(), nullptr);
    // Clearing the link again must not touch the controller that is gone.
    EXPECT_NO_THROW(Control->SetFrameController(nullptr));
}

TEST_F(FrameControllerTest, ControlsAndControllerOfOneFormGoInEitherOrder)
{
    // The form frees its components in reverse order of creation, so swapping the creation order
    // decides whether the controller or the control goes first.
    for (const bool controllerFirst : {true, false}) {
        SCOPED_TRACE(controllerFirst ? "controller created first" : "control created first");
        auto* form = new TForm(nullptr);
        TQelFrameController* controller = nullptr;
        TFramedControl* control = nullptr;
        TPlainControl* bare = nullptr;
        if (controllerFirst)
            controller = new TQelFrameController(form);
        control = new TFramedControl(form);
        bare = new TPlainControl(form);
        if (!controllerFirst)
            controller = new TQelFrameController(form);
        control->SetFrameController(controller);
        controller->AddControl(bare);
        EXPECT_EQ(controller->ControlCount(), 2);

        // Freed by hand ahead of its owner: it must leave the controller's list, and the form must
        // not free it a second time.
        bare->Free();
        EXPECT_EQ(controller->ControlCount(), 1);
        // The form frees the rest, last made first.
        form->Free();
    }

    auto* form = new TForm(nullptr);
    auto* controller = new TQelFrameController(form);
    auto* control = new TFramedControl(form);
    control->SetFrameController(controller);
    // Here the controller goes while both the form and the linked control live on. The control
    // must drop its reference before the form frees it.
    controller->Free();
    EXPECT_EQ(control->FrameController(), nullptr);
    form->Free();
}

} // namespace
