/*
 * Implements the ownership tree of components and the registry that finds classes by name. An
 * owner holds its components in creation order, passes notices of insertion and removal down the
 * tree, and frees what is left when it is destroyed. Components outside one owner watch each other
 * through mutual entries in FFreeNotifies, which both sides must drop together. Loading and
 * destruction are marked as states on a component and everything it owns. The registry has its own
 * lock; the component tree has none, so one tree must not be changed from two threads at once.
 */
#include "Platform/VCL/Classes.h"

#include <algorithm>
#include <mutex>

#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"

namespace {

// The root of the ancestry chain: its null Parent ends the walk in InheritsFrom.
const TMetaClass* TObjectClass()
{
    static const TMetaClass meta{"TObject", nullptr, {}};
    return &meta;
}

struct TClassRegistry {
    std::mutex Lock;
    std::vector<const TMetaClass*> Classes;
};

// Made on first use, so static initializers in other files can register classes whatever order
// they run in.
TClassRegistry& Registry()
{
    static TClassRegistry registry;
    return registry;
}

} // namespace

void ClassLibrary::AppendProperties(std::vector<const TPropInfo*>& list, const TPropertyTable& table)
{
    for (const TPropInfo& p : table.Items()) {
        // A property declared again takes the ancestor's place in the list: Name, Tag followed by
        // a table of Tag, Width gives Name, the new Tag, Width. The list points into the table,
        // which must outlive it.
        auto same = std::find_if(list.begin(), list.end(), [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
        if (same != list.end())
            *same = &p;
        else
            list.push_back(&p);
    }
}

const TMetaClass* TPersistent::StaticClass()
{
    static const TMetaClass meta{"TPersistent", TObjectClass(), {}};
    return &meta;
}

bool TPersistent::InheritsFrom(std::string_view className) const
{
    for (const TMetaClass* c = ClassType(); c; c = c->Parent)
        if (SameText(c->ClassName, className))
            return true;
    return false;
}

bool TPersistent::InheritsFrom(const TMetaClass* cls) const
{
    return cls && InheritsFrom(cls->ClassName);
}

bool TPersistent::ClassNameIs(std::string_view name) const
{
    return SameText(ClassName(), name);
}

void TPersistent::Assign(const TPersistent* source)
{
    if (source) {
        // The source decides what it can copy into this object; a class that does not override
        // AssignTo ends in its EConvertError.
        source->AssignTo(this);
        return;
    }
    throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* dest) const
{
    throw EConvertError("Cannot assign a " + ClassName() + " to a " + (dest ? dest->ClassName() : std::string("nil")));
}

void TPersistent::Free()
{
    // Run before delete, while virtual calls still reach the most derived class.
    BeforeDestruction();
    delete this;
}

void TComponent::DefineProperties(TPublisher<TComponent>& published)
{
    published.String("Name", &TComponent::Name, &TComponent::SetName)
        .Integer("Tag", &TComponent::Tag, &TComponent::SetTag, "Integer");
}

TComponent::TComponent(TComponent* owner)
{
    // The owner's opInsert notice goes out from here, before any derived constructor has run, so
    // handlers may use the new object only as a plain TComponent.
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Does nothing after Free, which has already marked the tree; it matters when the object is
    // deleted directly.
    Destroying();
    // Whoever asked to hear of this component's end hears of it now, while it is still whole
    // enough to be compared against.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        // Both entries go before the call, so the other side's Notification finds no link left to
        // undo, and the loop holds no iterator that a handler could invalidate.
        FFreeNotifies.pop_back();
        auto& theirs = other->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    // FOwner is already null when the owner is freeing this component, so this runs when the
    // component is freed on its own.
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return FComponents[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const
{
    if (!FOwner)
        return -1;
    const auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    // Unnamed components are common, so an empty name must match none of them.
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, name))
            return c;
    return nullptr;
}

// Plain ASCII rules, independent of the locale: "Edit1" and "_x" pass, "1Edit" and "a-b" do not.
bool IsValidIdent(std::string_view ident)
{
    if (ident.empty())
        return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(ident[0]))
        return false;
    return std::all_of(ident.begin() + 1, ident.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

void TComponent::ValidateRename(const TComponent* component, const std::string& newName) const
{
    if (newName.empty())
        return;
    // The component itself is skipped, so renaming "edit1" to "Edit1" is no clash.
    for (const TComponent* c : FComponents)
        if (c != component && SameText(c->FName, newName))
            throw EComponentError("A component named " + newName + " already exists");
}

void TComponent::SetName(const std::string& value)
{
    if (FName == value)
        return;
    if (!value.empty() && !IsValidIdent(value))
        throw EComponentError("'" + value + "' is not a valid component name");
    // Both checks come before the assignment, so a refused name leaves the old one in place.
    if (FOwner)
        FOwner->ValidateRename(this, value);
    FName = value;
}

void TComponent::SetSubComponent(bool value)
{
    if (value)
        FComponentStyle.Include(csSubComponent);
    else
        FComponentStyle.Exclude(csSubComponent);
}

void TComponent::Insert(TComponent* component)
{
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::Remove(TComponent* component)
{
    // With the owner cleared, the component's destructor will not call back into this list.
    component->FOwner = nullptr;
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), component), FComponents.end());
}

void TComponent::InsertComponent(TComponent* component)
{
    if (!component || component->FOwner == this)
        return;
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    // Checked before Insert, so a name clash raises without this owner's list changing.
    ValidateRename(component, component->FName);
    Insert(component);
    // A component joining an owner that is loading must load too, or EndLoading would pass it by
    // without running Loaded.
    if (FComponentState.Contains(csLoading))
        component->BeginLoading();
    // The new component is already in the list, so it receives this notice about itself as well.
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (!component || component->FOwner != this)
        return;
    // Out of the list first, so the component under removal is not asked about itself.
    Remove(component);
    Notification(component, opRemove);
}

void TComponent::DestroyComponents()
{
    // Each component leaves the list before it is freed, and the end is looked up afresh each
    // time, as freeing one may remove others.
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // A component somebody watches leaves with a notice to the whole tree.
        if (c->FComponentState.Contains(csFreeNotification))
            RemoveComponent(c);
        else
            Remove(c);
        c->Free();
    }
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    // Siblings hear of each other through their owner and need just the state flag. Otherwise both
    // sides store an entry: A stores B, B stores A, and the third call finds B already stored,
    // which ends the recursion.
    if (!FOwner || component->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
            FFreeNotifies.push_back(component);
            component->FreeNotification(this);
        }
    }
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component);
    if (it == FFreeNotifies.end())
        return;
    // Erased before the other side is called, so its call back here finds nothing and stops. The
    // csFreeNotification state stays set.
    FFreeNotifies.erase(it);
    component->RemoveFreeNotification(this);
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component)
        RemoveFreeNotification(component);
    // Counted down and re-clamped, as a handler may free components of this owner.
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        // If handlers cut five components to two while i is 3, i becomes 2 and the loop step makes
        // it 1, the last one left.
        if (i >= ComponentCount()) {
            i = ComponentCount();
            continue;
        }
        FComponents[static_cast<std::size_t>(i)]->Notification(component, operation);
    }
}

void TComponent::BeginLoading()
{
    FComponentState.Include(csLoading);
    FComponentState.Include(csReading);
    for (TComponent* c : FComponents)
        c->BeginLoading();
}

void TComponent::EndLoading()
{
    if (!FComponentState.Contains(csLoading))
        return;
    FComponentState.Exclude(csReading);
    // Loaded clears csLoading, so an override must call the inherited one. The owner's Loaded runs
    // while its components are still marked as loading.
    Loaded();
    // Walked by index, since a Loaded handler may add components and make the vector reallocate.
    for (std::size_t i = 0; i < FComponents.size(); ++i)
        FComponents[i]->EndLoading();
}

void TComponent::Loaded()
{
    FComponentState.Exclude(csLoading);
}

void TComponent::BeforeDestruction()
{
    Destroying();
}

void TComponent::Destroying()
{
    // An object already marked has passed the mark on, so repeated calls from Free and the
    // destructor end here.
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents)
        c->Destroying();
}

void RegisterClass(const TMetaClass* cls)
{
    if (!cls)
        return;
    TClassRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    for (const TMetaClass* c : r.Classes) {
        // Registering the same class twice is harmless; a different class under the same name,
        // ignoring case, raises. The pointer is stored, so the class reference must stay alive
        // until it is unregistered.
        if (c == cls)
            return;
        if (SameText(c->ClassName, cls->ClassName))
            throw EComponentError("A class named " + cls->ClassName + " already exists");
    }
    r.Classes.push_back(cls);
}

void UnregisterClass(const TMetaClass* cls)
{
    TClassRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    // Matched by address, not by name, so another copy of the class with the same name stays
    // registered; an unknown class changes nothing.
    r.Classes.erase(std::remove(r.Classes.begin(), r.Classes.end(), cls), r.Classes.end());
}

const TMetaClass* GetClass(std::string_view className)
{
    TClassRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.Lock);
    for (const TMetaClass* c : r.Classes)
        if (SameText(c->ClassName, className))
            return c;
    return nullptr;
}

const TMetaClass* FindClass(std::string_view className)
{
    const TMetaClass* c = GetClass(className);
    if (!c)
        throw EClassNotFound("Class " + std::string(className) + " not found");
    return c;
}
