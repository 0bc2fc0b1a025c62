#pragma once
#include <initializer_list>
#include <memory>
#include <string>

#include "Platform/Base/Format.h"
#include "Platform/Base/TObject.h"

class TParamsBase;
class TStringXML;

// The text sections of the String dictionary: message texts ("m" codes), format templates
// ("v" codes) and value names, looked up through the parameter object that made them.
//
// The section "System" is a class TConfig, as is the preference group [Config] of uPreferences;
// each unit keeps its own in its namespace, so both are always named with it
// (uConfigClass::TConfig, uPreferences::TConfig). The other classes are also declared outside.
namespace uConfigClass {

// The text every section gives when it is made without the parameter object that owns it.
constexpr const char* NoParamsMessage = "请通过Create(nParam : TParamsBase)创建实例...";

// One section of the String dictionary, bound to the parameter object that made it.
class TConfigClassBase : public TObject {
public:
    ~TConfigClassBase() override = default;
    TConfigClassBase(const TConfigClassBase&) = delete;
    TConfigClassBase& operator=(const TConfigClassBase&) = delete;
    std::string ClassName() const override { return "TConfigClassBase"; }

    // A section made for the parameter object, then Loaded. Without one it raises
    // EInvalidArgument with NoParamsMessage.
    template <class T>
    static std::unique_ptr<T> Create(TParamsBase* params)
    {
        auto section = std::make_unique<T>(params);
        section->Loaded();
        return section;
    }
    // A section needs its parameter object: this always raises as above.
    [[noreturn]] static void Create();

    virtual void Loaded() {}
    virtual void Reload() {}

    const std::string& SectionName() const { return FSectionName; }
    TParamsBase* Params() const { return FParams; }

    // The description of the last item whose trimmed code equals code ignoring case, under the
    // entry named like the section; the code itself when the entry or the item is missing, and
    // also while the parameter object has no String dictionary. Empty for a blank section name.
    // The passed code is used as it is, untrimmed.
    std::string GetText(const std::string& code) const;
    // The section's text used as the template for args. A template that does not fit its
    // arguments gives the conversion error's text instead, never a half-formatted line.
    std::string GetTextFmt(const std::string& code, std::initializer_list<TVarRec> args) const;

protected:
    TConfigClassBase(TParamsBase* params, std::string sectionName);

    // The String dictionary of the parameter object; nullptr until it has loaded one.
    const TStringXML* StringXML() const;

private:
    std::string FSectionName;
    TParamsBase* FParams = nullptr;
};

// "Message": the texts the trader sees in the host's boxes.
class TMessageClass : public TConfigClassBase {
public:
    explicit TMessageClass(TParamsBase* params) : TConfigClassBase(params, "Message") {}
    std::string ClassName() const override { return "TMessageClass"; }

    // GetText, with a blank text standing for its code: a box never comes up empty.
    std::string GetMessage(const std::string& code) const;
    // GetMessage used as the template for args; a misfit gives the conversion error's text.
    std::string GetMessageFmt(const std::string& code, std::initializer_list<TVarRec> args) const;

    // The message in the host's boxes, through the parameter object's message boxes.
    int ShowError(const std::string& code) const;
    int ShowInfo(const std::string& code) const;
    // The button the trader pressed; 0 without a host.
    int Ask(const std::string& code, int buttons) const;
    // Asks with the default buttons; only an answer of 1 is consent.
    bool Confirm(const std::string& code) const;
};

// "Values": format templates by "v" code, and the display names of coded values.
class TValuesClass : public TConfigClassBase {
public:
    explicit TValuesClass(TParamsBase* params) : TConfigClassBase(params, "Values") {}
    std::string ClassName() const override { return "TValuesClass"; }

    // The name of item code in value list `list`; the default when the list or the code is
    // missing (or no dictionary is loaded). An item with an empty name gives the empty text.
    std::string GetValueText(const std::string& list, const std::string& code, const std::string& defaultValue) const;
};

// "Conts", "Code", "OnOFF" and "System": texts by code that no screen asks for yet.
class TCountClass : public TConfigClassBase {
public:
    explicit TCountClass(TParamsBase* params) : TConfigClassBase(params, "Conts") {}
    std::string ClassName() const override { return "TCountClass"; }
};

class TCodeClass : public TConfigClassBase {
public:
    explicit TCodeClass(TParamsBase* params) : TConfigClassBase(params, "Code") {}
    std::string ClassName() const override { return "TCodeClass"; }
};

class TSwitchClass : public TConfigClassBase {
public:
    explicit TSwitchClass(TParamsBase* params) : TConfigClassBase(params, "OnOFF") {}
    std::string ClassName() const override { return "TSwitchClass"; }
};

class TConfig : public TConfigClassBase {
public:
    explicit TConfig(TParamsBase* params) : TConfigClassBase(params, "System") {}
    std::string ClassName() const override { return "TConfig"; }
};

} // namespace uConfigClass

using uConfigClass::TCodeClass;
using uConfigClass::TConfigClassBase;
using uConfigClass::TCountClass;
using uConfigClass::TMessageClass;
using uConfigClass::TSwitchClass;
using uConfigClass::TValuesClass;
