#pragma once
#include <functional>
#include <string>

class TObject;

// What a class reference carries: its name, its parent and, for classes that can be
// created by reference (forms, frames), a virtual constructor.
struct TMetaClass {
    std::string ClassName;
    const TMetaClass* Parent = nullptr;
    std::function<TObject*(TObject* owner)> Create;

    bool InheritsFrom(const TMetaClass* other) const
    {
        for (const TMetaClass* c = this; c; c = c->Parent)
            if (c == other)
                return true;
        return false;
    }
};

// Base of every object whose class name the module asks at run time.
class TObject {
public:
    virtual ~TObject() = default;
    virtual std::string ClassName() const { return "TObject"; }
};
