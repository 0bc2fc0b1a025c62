/*
 * Checks the component base: class names and ancestry, creation by registered name, properties
 * reached by name, ownership, free notices, naming, loading and assignment. The small classes at
 * the top are probes that log their destruction, hold a reference or count calls, so that the
 * order of events shows up in data a test can compare. Several tests depend on destruction order,
 * because an owner, a parent and a watcher may each refer to the same component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/VCL/Classes.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/StdCtrls.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

// Writes its name to a log when it goes, so tests see who frees whom and in which order.
class TLogged : public TComponent {
    YJ_CLASS(TLogged, TComponent)
public:
    TLogged(TComponent* owner, const std::string& name, std::vector<std::string>& log) : TComponent(owner), FLog(log)
    {
        SetName(name);
    }
    // This body runs before the base destructor, so the name is still readable, and an owner logs
    // itself before the components its base destructor frees.
    ~TLogged() override { FLog.push_back("~" + Name()); }

private:
    std::vector<std::string>& FLog;
};

// Holds a reference and touches it when it goes: a reference left dangling shows under ASan.
class TWatcher : public TComponent {
    YJ_CLASS(TWatcher, TComponent)
public:
    using TComponent::TComponent;
    ~TWatcher() override
    {
        if (Watched)
            Seen = Watched->Name();
    }
    void Watch(TComponent* c)
    {
        Watched = c;
        // Asks c to report its own destruction. The watcher needs this when the two have different
        // owners, since neither owner's list then covers both.
        c->FreeNotification(this);
    }
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        // Notices arrive for other components and other operations as well, so both are checked
        // before the pointer is dropped.
        if (operation == opRemove && component == Watched)
            Watched = nullptr;
    }
    TComponent* Watched = nullptr;
    std::string Seen;
};

// The order fixes the ordinals and so the set's bits: sdBottom is 3 and counts as 1 << 3 = 8.
enum TSide { sdLeft, sdTop, sdRight, sdBottom };
using TSides = TSet<TSide>;
// Names are listed in the order of the enumeration, because an ordinal is turned into text by its
// position here.
const TEnumInfo SideInfo{"TSide", {"sdLeft", "sdTop", "sdRight", "sdBottom"}};

// A component publishing one property of each kind, one of them read-only.
class TProbe : public TComponent {
    YJ_CLASS_PUBLISHED(TProbe, TComponent)
public:
    using TComponent::TComponent;
    int Count() const { return 3; }
    TSides FrameSides() const { return FSides; }
    void SetFrameSides(TSides value) { FSides = value; }
    double Ratio() const { return FRatio; }
    void SetRatio(double value) { FRatio = value; }
    TNotifyEvent OnChange;

private:
    TSides FSides = {sdLeft, sdTop, sdRight, sdBottom};
    double FRatio = 0.5;
};

void TProbe::DefineProperties(TPublisher<TProbe>& published)
{
    // A getter with no setter makes Count read-only. OnChange is given as a pointer to the field
    // itself, so that callers can reach the handler and replace it.
    published.Integer("Count", &TProbe::Count)
        .Set("FrameSides", &TProbe::FrameSides, &TProbe::SetFrameSides, SideInfo, "TSides")
        .Float("Ratio", &TProbe::Ratio, &TProbe::SetRatio)
        .Event("OnChange", &TProbe::OnChange, "TNotifyEvent");
}

// A screen's local subclass under its base's class name, and a descendant with a name of its own.
class TLocalButton : public TButton {
    // The class reports itself as "TButton" although it is a C++ type of its own.
    YJ_CLASS_AS(TLocalButton, TButton, "TButton")
public:
    using TButton::TButton;
};

class TOwnButton : public TButton {
    YJ_CLASS(TOwnButton, TButton)
public:
    using TButton::TButton;
};

// A form whose set-up is a virtual operation that a descendant extends.
class TSetupForm : public TForm {
    YJ_CLASS(TSetupForm, TForm)
public:
    explicit TSetupForm(TComponent* owner) : TForm(owner)
    {
        // InitForm cannot be called straight from this constructor: during construction a virtual
        // call stops at TSetupForm, and the descendant's part would be skipped. Hanging it on
        // OnCreate puts it off until the whole object exists.
        OnCreate = [this](TObject*) { InitForm(); };
    }
    virtual void InitForm() { Log += "base"; }
    std::string Log;
};

class TDerivedSetupForm : public TSetupForm {
    YJ_CLASS(TDerivedSetupForm, TSetupForm)
public:
    using TSetupForm::TSetupForm;
    void InitForm() override
    {
        TSetupForm::InitForm();
        Log += "+derived";
    }
};

class TLoadProbe : public TComponent {
    YJ_CLASS(TLoadProbe, TComponent)
public:
    using TComponent::TComponent;
    int LoadedCalls = 0;
    bool WasLoading = false;

protected:
    void Loaded() override
    {
        // Read before the inherited call, so that whatever the call changes cannot hide the state
        // on entry.
        WasLoading = ComponentState().Contains(csLoading);
        TComponent::Loaded();
        ++LoadedCalls;
    }
};

class ClassesTest : public VclTest::World {};

TEST_F(ClassesTest, AncestryIsAskedByNameIgnoringCase)
{
    TButton button(nullptr);
    struct Case {
        const char* Name;
        bool Expected;
    };
    // "TButtonX" and the empty name show that the whole name has to match; TCustomControl and
    // TLabel exist but are not ancestors of a button.
    const Case cases[] = {
        {"TButton", true},    {"tbutton", true},     {"TWinControl", true}, {"TControl", true},
        {"TComponent", true}, {"TPersistent", true}, {"TObject", true},     {"TCustomControl", false},
        {"TLabel", false},    {"TButtonX", false},   {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(button.InheritsFrom(c.Name), c.Expected) << c.Name;
    EXPECT_EQ(button.ClassName(), "TButton");
    EXPECT_TRUE(button.ClassNameIs("TBUTTON"));
    EXPECT_TRUE(button.InheritsFrom(TWinControl::StaticClass()));
    EXPECT_FALSE(button.InheritsFrom(TForm::StaticClass()));

    TLocalButton local(nullptr);
    EXPECT_EQ(local.ClassName(), "TButton");
    EXPECT_TRUE(local.InheritsFrom("TWinControl"));
    TOwnButton own(nullptr);
    EXPECT_EQ(own.ClassName(), "TOwnButton");
    EXPECT_TRUE(own.InheritsFrom("TButton"));
    EXPECT_EQ(TOwnButton::StaticClass()->Parent->ClassName, "TButton");
}

TEST_F(ClassesTest, FactoryRunsTheWholeObjectsVirtualSetUp)
{
    // Creation has to fire OnCreate after the last constructor has finished; a log of just "base"
    // would mean it ran too early.
    TDerivedSetupForm* form = TDerivedSetupForm::Create(nullptr);
    EXPECT_EQ(form->Log, "base+derived");
    form->Free();
}

TEST_F(ClassesTest, ClassRegistryCreatesByNameThroughTheVirtualConstructor)
{
    RegisterClass(TDerivedSetupForm::StaticClass());
    RegisterClass(TDerivedSetupForm::StaticClass()); // twice is fine
    TComponent owner(nullptr);
    // Lookup ignores case, like the ancestry queries.
    const TMetaClass* cls = FindClass("tderivedsetupform");
    ASSERT_TRUE(cls->Create);
    TObject* made = cls->Create(&owner);
    auto* form = dynamic_cast<TDerivedSetupForm*>(made);
    ASSERT_NE(form, nullptr);
    // The new form belongs to the local owner, which frees it at the end of the test, so there is
    // no Free call here.
    EXPECT_EQ(form->Owner(), &owner);
    EXPECT_EQ(form->Log, "base+derived");

    // The two lookups differ in how they fail: GetClass returns null, FindClass throws.
    EXPECT_EQ(GetClass("TNoSuchFrame"), nullptr);
    EXPECT_THROW(FindClass("TNoSuchFrame"), EClassNotFound);
    // Another class under a registered name is refused.
    static const TMetaClass impostor{"TDerivedSetupForm", nullptr, {}};
    // Registering the same metaclass twice was accepted above; a different one under that name is
    // not, since lookups by name would become ambiguous.
    EXPECT_THROW(RegisterClass(&impostor), EComponentError);
    // The registry is not part of the fixture, so the entry is taken out again to keep it from
    // reaching other tests.
    UnregisterClass(TDerivedSetupForm::StaticClass());
    EXPECT_EQ(GetClass("TDerivedSetupForm"), nullptr);
    // Classes that cannot be made from an owner alone have no virtual constructor.
    EXPECT_FALSE(TLogged::StaticClass()->Create);
}

TEST_F(ClassesTest, PublishedPropertiesAreFoundByNameWithTheirKinds)
{
    TPanel panel(nullptr);
    struct Case {
        const char* Name;
        TTypeKind Kind;
        const char* TypeName;
        const char* Text; // nullptr: no text form
    };
    // The values are a new panel's defaults. "color" repeats the first row in lower case, to show
    // that the lookup ignores case while the type and text stay the same.
    const Case cases[] = {
        {"Color", tkInteger, "TColor", "clBtnFace"},
        {"color", tkInteger, "TColor", "clBtnFace"},
        {"ParentColor", tkEnumeration, "Boolean", "False"},
        {"ParentFont", tkEnumeration, "Boolean", "True"},
        {"Align", tkEnumeration, "TAlign", "alNone"},
        {"Anchors", tkSet, "TAnchors", "[akLeft,akTop]"},
        {"BevelOuter", tkEnumeration, "TBevelCut", "bvRaised"},
        {"Caption", tkString, "string", ""},
        {"Tag", tkInteger, "Integer", "0"},
        {"Width", tkInteger, "Integer", "185"},
        {"Font", tkClass, "TFont", nullptr},
        {"OnClick", tkMethod, "TNotifyEvent", nullptr},
    };
    for (const Case& c : cases) {
        const TPropInfo* p = GetPropInfo(&panel, c.Name);
        ASSERT_NE(p, nullptr) << c.Name;
        EXPECT_EQ(p->Kind, c.Kind) << c.Name;
        EXPECT_EQ(p->TypeName, c.TypeName) << c.Name;
        if (c.Text) {
            EXPECT_EQ(GetPropText(&panel, c.Name), c.Text) << c.Name;
        }
    }
    // The pointer is the panel's own font object, not a copy.
    EXPECT_EQ(GetObjectProp(&panel, "Font"), panel.Font());
}

TEST_F(ClassesTest, EachClassPublishesOnlyWhatItDeclares)
{
    TButton button(nullptr);
    TPanel panel(nullptr);
    TLabel label(nullptr);
    struct Case {
        TPersistent* Object;
        const char* Name;
        bool Published;
    };
    // A null object is a valid question and publishes nothing.
    const Case cases[] = {
        {&button, "Caption", true},  {&button, "Default", true},      {&button, "ModalResult", true},
        {&button, "Color", false},   {&button, "ParentColor", false}, {&button, "Transparent", false},
        {&panel, "Color", true},     {&panel, "ParentColor", true},   {&panel, "Default", false},
        {&label, "Transparent", true}, {&label, "FocusColor", false}, {&label, "TabStop", false},
        {nullptr, "Color", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPublishedProp(c.Object, c.Name), c.Published) << c.Name;

    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(&button))
        names.push_back(p->Name);
    // Gives the position of the first match; a missing name yields the size of the list.
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("Name"), at("Caption")); // ancestors first
    // A property that descendants share with an ancestor must be listed once, not once per class.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Left"), 1);
}

TEST_F(ClassesTest, PropertiesAreSetByNameAsTextOrAsValues)
{
    TPanel panel(nullptr);
    SetPropText(&panel, "Color", "clRed");
    EXPECT_EQ(panel.Color(), clRed);
    // Giving a colour of its own switches ParentColor off; setting ParentColor to true further
    // down switches it on again.
    EXPECT_FALSE(panel.ParentColor());
    SetPropText(&panel, "Anchors", "[akRight, akBottom]");
    EXPECT_EQ(panel.Anchors(), (TAnchors{akRight, akBottom}));
    SetPropText(&panel, "Align", "ALCLIENT");
    EXPECT_EQ(panel.Align(), alClient);
    SetPropText(&panel, "ParentColor", "true");
    EXPECT_TRUE(panel.ParentColor());
    SetPropText(&panel, "Tag", "77");
    EXPECT_EQ(panel.Tag(), 77);
    SetPropText(&panel, "Caption", "报价");
    EXPECT_EQ(panel.Caption(), "报价");

    // The C++ type of the argument picks the variant's alternative: a 64-bit integer for ordinals,
    // bool for flags, a string for an enumeration name. Reading back follows the same split, and
    // std::get throws if the kind is not the expected one.
    SetPropValue(&panel, "Color", std::int64_t{0x123456});
    EXPECT_EQ(panel.Color(), 0x123456);
    SetPropValue(&panel, "Visible", false);
    EXPECT_FALSE(panel.Visible());
    EXPECT_EQ(std::get<bool>(GetPropValue(&panel, "Visible")), false);
    EXPECT_EQ(std::get<std::int64_t>(GetPropValue(&panel, "BevelOuter")), bvRaised);
    SetPropValue(&panel, "BevelInner", std::string("bvLowered"));
    EXPECT_EQ(panel.BevelInner(), bvLowered);

    TFont font;
    font.SetName("宋体");
    font.SetColor(clBlue);
    SetObjectProp(&panel, "Font", &font);
    EXPECT_EQ(panel.Font()->Name(), "宋体"); // assigned, not shared
    // The panel copied the settings into its own font, so the local one can go out of scope.
    EXPECT_NE(GetObjectProp(&panel, "Font"), &font);

    TProbe probe(nullptr);
    SetPropText(&probe, "FrameSides", "[sdBottom]");
    EXPECT_EQ(probe.FrameSides(), TSides{sdBottom});
    // A set read as an ordinal is its bit mask; sdBottom alone is bit 3, which is 8.
    EXPECT_EQ(GetOrdProp(&probe, "FrameSides"), 8);
    SetPropText(&probe, "Ratio", "0.25");
    EXPECT_DOUBLE_EQ(GetFloatProp(&probe, "Ratio"), 0.25);
    EXPECT_TRUE(PropIsType(&probe, "FrameSides", tkSet));
}

TEST_F(ClassesTest, BadPropertyAccessFailsClearlyAndChangesNothing)
{
    TPanel panel(nullptr);
    TProbe probe(nullptr);
    EXPECT_THROW(SetOrdProp(&panel, "NoSuchProperty", 1), EPropertyError);
    EXPECT_THROW(GetPropText(&panel, "NoSuchProperty"), EPropertyError);
    EXPECT_THROW(SetStrProp(&panel, "Color", "x"), EPropertyError);   // wrong kind
    EXPECT_THROW(SetOrdProp(&probe, "Count", 4), EPropertyError);     // read-only
    // The value is a number, but far beyond any integer range, so it has to be refused rather than
    // converted.
    EXPECT_THROW(SetPropValue(&panel, "Color", 1.5e300), EPropertyError);
    EXPECT_THROW(SetOrdProp(&panel, "Align", 99), EPropertyError); // outside the enumeration
    // The four anchors use bits 1, 2, 4 and 8, so 15 is the largest valid mask and 16 names no
    // anchor.
    EXPECT_THROW(SetOrdProp(&panel, "Anchors", 16), EPropertyError);
    EXPECT_EQ(panel.Align(), alNone);

    struct Case {
        const char* Name;
        const char* Text;
    };
    const Case bad[] = {
        {"Align", "alSideways"}, {"Color", "notacolor"}, {"Width", "12px"}, {"Anchors", "[akLeft,akNowhere]"},
        {"Anchors", "[akLeft"},  {"ParentFont", "maybe"}, {"Tag", ""},
    };
    for (const Case& c : bad) {
        // Comparing the text before and after catches a half-applied value. "[akLeft,akNowhere]"
        // begins with a good name, and applying just that part would lose akTop.
        std::string before = GetPropText(&panel, c.Name);
        // Text that cannot be read is an EConvertError, unlike a wrong name or kind, which is an
        // EPropertyError.
        EXPECT_THROW(SetPropText(&panel, c.Name, c.Text), EConvertError) << c.Name << " " << c.Text;
        EXPECT_EQ(GetPropText(&panel, c.Name), before) << c.Name;
    }
}

TEST_F(ClassesTest, EventPropertiesGiveTheirHandlerOfTheRightType)
{
    TButton button(nullptr);
    bool clicked = false;
    // Returns the address of the button's own handler, so assigning through it installs the
    // handler. The template type must be the one the event was published with; asking for OnClick
    // as a TKeyEvent gives null.
    TNotifyEvent* onClick = GetMethodProp<TNotifyEvent>(&button, "OnClick");
    ASSERT_NE(onClick, nullptr);
    *onClick = [&](TObject*) { clicked = true; };
    button.Click();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(GetMethodProp<TKeyEvent>(&button, "OnClick"), nullptr);
    EXPECT_NE(GetMethodProp<TKeyEvent>(&button, "OnKeyDown"), nullptr);
    EXPECT_EQ(GetMethodProp<TNotifyEvent>(&button, "Caption"), nullptr);
}

TEST_F(ClassesTest, AnOwnerFreesWhatItOwnsLastCreatedFirst)
{
    std::vector<std::string> log;
    auto* owner = new TLogged(nullptr, "owner", log);
    new TLogged(owner, "a", log);
    auto* b = new TLogged(owner, "b", log);
    new TLogged(owner, "c", log);
    EXPECT_EQ(owner->ComponentCount(), 3);
    // Indexes start at 0 in order of creation.
    EXPECT_EQ(b->ComponentIndex(), 1);
    delete b; // a component freed first leaves its owner
    EXPECT_EQ(owner->ComponentCount(), 2);
    owner->Free();
    // b was deleted by hand. The owner then logs itself before its base destructor frees the rest
    // from the back, c before a.
    EXPECT_EQ(log, (std::vector<std::string>{"~b", "~owner", "~c", "~a"}));
}

TEST_F(ClassesTest, AParentFreesItsControlsWhoeverOwnsThem)
{
    TComponent otherOwner(nullptr);
    auto* panel = new TPanel(nullptr);
    auto* label = new TLabel(&otherOwner);
    label->SetParent(panel);
    EXPECT_EQ(otherOwner.ComponentCount(), 1);
    panel->Free();
    // Freeing the panel destroyed the label, which also had to leave its owner's list; otherwise
    // the owner would free it a second time.
    EXPECT_EQ(otherOwner.ComponentCount(), 0);
}

TEST_F(ClassesTest, FreeNotificationsClearReferencesAcrossAndWithinOwners)
{
    TComponent ownerA(nullptr);
    TComponent ownerB(nullptr);
    auto* watcher = new TWatcher(&ownerA);
    auto* watched = new TComponent(&ownerB);
    watched->SetName("Watched");
    watcher->Watch(watched);
    delete watched;
    EXPECT_EQ(watcher->Watched, nullptr);

    // Within one owner: the owner's notice reaches the sibling even when the owner frees both,
    // the watched one first.
    auto* owner = new TComponent(nullptr);
    auto* sibling = new TWatcher(owner);
    // Created after the watcher and therefore freed before it; the watcher's destructor then finds
    // a null pointer instead of a dead object.
    auto* target = new TComponent(owner);
    sibling->Watch(target);
    owner->Free();

    // A watcher freed first takes itself off the watched one's list.
    auto* shortLived = new TWatcher(&ownerA);
    auto* longLived = new TComponent(&ownerB);
    shortLived->Watch(longLived);
    delete shortLived;
    delete longLived;
}

TEST_F(ClassesTest, NamesAreIdentifiersUniqueWithinTheOwner)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName("btnOk");
    auto* b = new TComponent(&owner);
    // Uniqueness ignores case, as FindComponent does; otherwise "btnok" could mean two components.
    EXPECT_THROW(b->SetName("BTNOK"), EComponentError);
    EXPECT_THROW(b->SetName("1st"), EComponentError);
    EXPECT_THROW(b->SetName("with space"), EComponentError);
    b->SetName("btnCancel");
    EXPECT_EQ(owner.FindComponent("btnok"), a);
    EXPECT_EQ(owner.FindComponent("btnCancel"), b);
    EXPECT_EQ(owner.FindComponent("missing"), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    // Two components have indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(owner.Components(2), EListError);

    // A control made in code shows its name until it is given a caption.
    TButton button(nullptr);
    button.SetName("Button1");
    EXPECT_EQ(button.Caption(), "Button1");
    // From here the caption differs from the name, which is what stops the next SetName from
    // replacing it.
    button.SetCaption("确 定");
    button.SetName("btnOk");
    EXPECT_EQ(button.Caption(), "确 定");
}

TEST_F(ClassesTest, LoadingBracketRunsLoadedOnceForEveryComponent)
{
    TComponent root(nullptr);
    auto* first = new TLoadProbe(&root);
    // Marks the root and what it already owns, so first is covered although it was made before the
    // bracket opened.
    root.BeginLoading();
    auto* second = new TLoadProbe(&root); // made while loading, as a resource reads it
    EXPECT_TRUE(second->ComponentState().Contains(csLoading));
    root.EndLoading();
    for (TLoadProbe* p : {first, second}) {
        EXPECT_EQ(p->LoadedCalls, 1);
        EXPECT_TRUE(p->WasLoading);
        EXPECT_FALSE(p->ComponentState().Contains(csLoading));
    }
    // With no bracket open this has to do nothing; a second Loaded call would repeat work meant to
    // run once.
    root.EndLoading();
    EXPECT_EQ(first->LoadedCalls, 1);
}

TEST_F(ClassesTest, AssignWithoutASupportingClassFailsWithBothNames)
{
    TProbe probe(nullptr);
    TSizeConstraints constraints;
    // Caught by hand because the message is checked as well as the type; FAIL covers the case
    // where nothing is thrown.
    try {
        probe.Assign(&constraints);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TSizeConstraints to a TProbe");
    }
    TSizeConstraints other;
    other.SetMaxWidth(50);
    // The same class on both sides is supported, so the failure above comes from the pairing and
    // not from the constraints object.
    constraints.Assign(&other);
    EXPECT_EQ(constraints.MaxWidth(), 50);
}

} // namespace
