#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Base/TObject.h"
#include "Platform/VCL/Sets.h"
#include "Platform/VCL/TypInfo.h"

class TComponent;

using TNotifyEvent = std::function<void(TObject* sender)>;

YJ_DECLARE_EXCEPTION(EComponentError, Exception);
YJ_DECLARE_EXCEPTION(EClassNotFound, Exception);

namespace ClassLibrary {
// The class reference of a class, with a virtual constructor when the class can be made from an
// owner alone (forms, frames, controls); the constructor runs the class's AfterConstruction.
template <class T>
TMetaClass MakeMetaClass(const char* name, const TMetaClass* parent);
template <class T>
const TPropertyTable& BuildTable(void (*define)(TPublisher<T>&))
{
    static const TPropertyTable table = [define] {
        TPropertyTable t;
        TPublisher<T> publisher(t);
        define(publisher);
        return t;
    }();
    return table;
}
inline const TPropertyTable& EmptyTable()
{
    static const TPropertyTable table;
    return table;
}
void AppendProperties(std::vector<const TPropInfo*>& list, const TPropertyTable& table);
} // namespace ClassLibrary

// Declares a class of the class library: its class name, its class reference, its published
// properties and the factory Create(...) that runs AfterConstruction (where a form fires
// OnCreate and a subclass's virtual set-up can run). Put it first in the class body.
// The _PUBLISHED forms declare `static void DefineProperties(TPublisher<Type>&)` for the .cpp
// to define; the _AS forms give a class name other than the C++ name (a screen's local
// subclass under its base's name).
#define YJ_CLASS(Type, Base) YJ_CLASS_BODY(Type, Base, #Type, ::ClassLibrary::EmptyTable())
#define YJ_CLASS_AS(Type, Base, NameText) YJ_CLASS_BODY(Type, Base, NameText, ::ClassLibrary::EmptyTable())
#define YJ_CLASS_PUBLISHED(Type, Base)                                                        \
    YJ_CLASS_BODY(Type, Base, #Type, ::ClassLibrary::BuildTable<Type>(&Type::DefineProperties)) \
public:                                                                                     \
    static void DefineProperties(TPublisher<Type>& published);                              \
                                                                                            \
private:
#define YJ_CLASS_AS_PUBLISHED(Type, Base, NameText)                                              \
    YJ_CLASS_BODY(Type, Base, NameText, ::ClassLibrary::BuildTable<Type>(&Type::DefineProperties)) \
public:                                                                                        \
    static void DefineProperties(TPublisher<Type>& published);                                 \
                                                                                               \
private:

#define YJ_CLASS_BODY(Type, Base, NameText, Table)                                                     \
public:                                                                                                \
    using inherited = Base;                                                                            \
    static const TMetaClass* StaticClass()                                                             \
    {                                                                                                  \
        static const TMetaClass meta = ::ClassLibrary::MakeMetaClass<Type>(NameText, Base::StaticClass()); \
        return &meta;                                                                                  \
    }                                                                                                  \
    const TMetaClass* ClassType() const override { return StaticClass(); }                             \
    std::string ClassName() const override { return NameText; }                                        \
    static const TPropertyTable& OwnProperties() { return Table; }                                     \
    static const TPropInfo* FindPublished(std::string_view name)                                       \
    {                                                                                                  \
        if (const TPropInfo* p = OwnProperties().Find(name))                                           \
            return p;                                                                                  \
        return Base::FindPublished(name);                                                              \
    }                                                                                                  \
    static void ListPublished(std::vector<const TPropInfo*>& list)                                     \
    {                                                                                                  \
        Base::ListPublished(list);                                                                     \
        ::ClassLibrary::AppendProperties(list, OwnProperties());                                       \
    }                                                                                                  \
    const TPropInfo* FindProperty(std::string_view name) const override { return FindPublished(name); } \
    void ListProperties(std::vector<const TPropInfo*>& list) const override { ListPublished(list); }  \
    template <class... A>                                                                              \
    static Type* Create(A&&... args)                                                                   \
    {                                                                                                  \
        return ::ClassLibrary::Construct<Type>(std::forward<A>(args)...);                              \
    }                                                                                                  \
                                                                                                       \
private:

// Root of the class library: a class name and ancestry asked by name, assignment, and the
// registry of published properties.
class TPersistent : public TObject {
public:
    using inherited = TObject;
    static const TMetaClass* StaticClass();
    virtual const TMetaClass* ClassType() const { return StaticClass(); }
    std::string ClassName() const override { return "TPersistent"; }
    static const TPropertyTable& OwnProperties() { return ClassLibrary::EmptyTable(); }
    static const TPropInfo* FindPublished(std::string_view) { return nullptr; }
    static void ListPublished(std::vector<const TPropInfo*>&) {}
    virtual const TPropInfo* FindProperty(std::string_view name) const { return FindPublished(name); }
    virtual void ListProperties(std::vector<const TPropInfo*>& list) const { ListPublished(list); }

    // Whether the class or an ancestor bears the name, ignoring case. Names, not addresses,
    // are compared: a host's classes and the module's are distinct copies of one library.
    bool InheritsFrom(std::string_view className) const;
    bool InheritsFrom(const TMetaClass* cls) const;
    bool ClassNameIs(std::string_view name) const;

    // Copies source into this object; by default asks source to AssignTo this, which fails
    // with "Cannot assign a X to a Y".
    virtual void Assign(const TPersistent* source);

    // Run by Create(...) after the constructor, and by Free before the destructor, so that they
    // may call virtual operations of the whole object.
    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}
    // BeforeDestruction, then delete. Owners and parents free their children this way.
    void Free();

protected:
    virtual void AssignTo(TPersistent* dest) const;
};

// Frees the object (when any) and clears the reference first.
template <class T>
void FreeAndNil(T*& object)
{
    T* gone = object;
    object = nullptr;
    if (gone)
        gone->Free();
}

namespace ClassLibrary {
template <class T, class... A>
T* Construct(A&&... args)
{
    T* object = new T(std::forward<A>(args)...);
    try {
        object->AfterConstruction();
    } catch (...) {
        delete object;
        throw;
    }
    return object;
}
} // namespace ClassLibrary

enum TOperation { opInsert, opRemove };
enum TComponentStateItem {
    csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups,
    csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;
enum TComponentStyleItem { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
using TComponentStyle = TSet<TComponentStyleItem>;

// A component of the ownership tree. A component created with an owner is freed by it (last
// created first); free notifications tell other components when this one goes.
class TComponent : public TPersistent {
    YJ_CLASS_PUBLISHED(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // Raises EListError outside 0 .. ComponentCount - 1.
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    // An owned component by name, ignoring case; nullptr when there is none.
    TComponent* FindComponent(std::string_view name) const;

    const std::string& Name() const { return FName; }
    // A name must be empty or an identifier, unique (ignoring case) among the owner's
    // components; otherwise EComponentError.
    virtual void SetName(const std::string& value);
    std::intptr_t Tag() const { return FTag; }
    void SetTag(std::intptr_t value) { FTag = value; }

    TComponentState ComponentState() const { return FComponentState; }
    TComponentStyle ComponentStyle() const { return FComponentStyle; }
    void SetSubComponent(bool value);

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    void DestroyComponents();

    // Asks to be told (Notification with opRemove) when component is freed, and tells it
    // likewise. Within one owner the owner's notification already reaches every sibling.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);
    // Tells this component and everything it owns that component comes or goes.
    virtual void Notification(TComponent* component, TOperation operation);

    // The reading bracket of a form resource: while loading, setters that react to other
    // properties hold back; EndLoading runs Loaded on this component and on everything it owns.
    void BeginLoading();
    void EndLoading();

    void BeforeDestruction() override;
    // Marks this component and everything it owns as being destroyed.
    void Destroying();

protected:
    virtual void Loaded();
    void IncludeState(TComponentStateItem item) { FComponentState.Include(item); }
    void ExcludeState(TComponentStateItem item) { FComponentState.Exclude(item); }

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    void ValidateRename(const TComponent* component, const std::string& newName) const;

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::string FName;
    std::intptr_t FTag = 0;
    TComponentState FComponentState;
    TComponentStyle FComponentStyle = {csInheritable};
};

// The class registry: classes that can be created by name (frames, forms).
void RegisterClass(const TMetaClass* cls);
void UnregisterClass(const TMetaClass* cls);
// Ignoring case; nullptr when not registered.
const TMetaClass* GetClass(std::string_view className);
// As GetClass, but raises EClassNotFound ("Class X not found").
const TMetaClass* FindClass(std::string_view className);
bool IsValidIdent(std::string_view ident);

template <class T>
TMetaClass ClassLibrary::MakeMetaClass(const char* name, const TMetaClass* parent)
{
    TMetaClass meta;
    meta.ClassName = name;
    meta.Parent = parent;
    if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, TComponent*>)
        meta.Create = [](TObject* owner) -> TObject* { return T::Create(dynamic_cast<TComponent*>(owner)); };
    return meta;
}
