#include "Source/Units/uConfigClass.h"

#include "Platform/Base/Exception.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uMessBox.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uXMLBase.h"

namespace uConfigClass {

namespace {

// A template from the dictionary that does not fit the caller's arguments: the reason is shown
// where the text would have been, so the fault is visible and nothing is formatted wrongly.
std::string FormatTemplate(const std::string& pattern, std::initializer_list<TVarRec> args)
{
    try {
        return Format(pattern, args);
    } catch (const EConvertError& e) {
        return e.Message();
    }
}

} // namespace

TConfigClassBase::TConfigClassBase(TParamsBase* params, std::string sectionName)
    : FSectionName(std::move(sectionName)), FParams(params)
{
    if (FParams == nullptr)
        throw EInvalidArgument(NoParamsMessage);
}

void TConfigClassBase::Create()
{
    throw EInvalidArgument(NoParamsMessage);
}

const TStringXML* TConfigClassBase::StringXML() const
{
    return FParams->StringXML();
}

std::string TConfigClassBase::GetText(const std::string& code) const
{
    if (Trim(FSectionName).empty())
        return {};
    const TStringXML* strings = StringXML();
    if (strings == nullptr)
        return code;
    return strings->GetString(FSectionName, code, code);
}

std::string TConfigClassBase::GetTextFmt(const std::string& code, std::initializer_list<TVarRec> args) const
{
    return FormatTemplate(GetText(code), args);
}

std::string TMessageClass::GetMessage(const std::string& code) const
{
    std::string text = GetText(code);
    if (Trim(text).empty())
        return code;
    return text;
}

std::string TMessageClass::GetMessageFmt(const std::string& code, std::initializer_list<TVarRec> args) const
{
    return FormatTemplate(GetMessage(code), args);
}

int TMessageClass::ShowError(const std::string& code) const
{
    return Params()->MessBox()->ShowError(GetMessage(code));
}

int TMessageClass::ShowInfo(const std::string& code) const
{
    return Params()->MessBox()->ShowInfo(GetMessage(code));
}

int TMessageClass::Ask(const std::string& code, int buttons) const
{
    return Params()->MessBox()->Ask(GetMessage(code), buttons);
}

bool TMessageClass::Confirm(const std::string& code) const
{
    return Params()->MessBox()->Confirm(GetMessage(code));
}

std::string TValuesClass::GetValueText(const std::string& list, const std::string& code,
                                       const std::string& defaultValue) const
{
    const TStringXML* strings = StringXML();
    if (strings == nullptr)
        return defaultValue;
    return strings->GetString(list, code, defaultValue);
}

} // namespace uConfigClass
