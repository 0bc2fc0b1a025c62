/*
 * Answers host calls from maps the test fills and notes calls in lists the test reads back.
 * Lookups that miss return a null pointer, an empty string, false or the caller's default, and add
 * no entry to the map. ScopedModuleHost makes such a host the current one through ModuleHost.
 */
#include "Tests/Support/FakeModuleHost.h"

#include "Source/Units/uShare.h"

FakeModuleHost::FakeModuleHost() = default;

void FakeModuleHost::RegisterFormClass(const std::string& name, const TMetaClass* formClass)
{
    FormClasses[name] = formClass;
}

const TMetaClass* FakeModuleHost::GetFormClass(const std::string& name)
{
    auto it = FormClasses.find(name);
    return it == FormClasses.end() ? nullptr : it->second;
}

ITCPService* FakeModuleHost::GetTCPService(const std::string& name)
{
    auto it = Channels.find(name);
    return it == Channels.end() ? nullptr : it->second;
}

bool FakeModuleHost::QueryData(const std::string& name, int code, TDataInfo& info)
{
    // Logged before the lookup, so failed queries are listed as well.
    Queries.emplace_back(name, code);
    auto it = QueryAnswers.find({name, code});
    if (it == QueryAnswers.end()) {
        info.Text = "no data";
        return false;
    }
    info = it->second;
    return true;
}

bool FakeModuleHost::GetData(const std::string& name, TDataInfo& info)
{
    auto it = Data.find(name);
    // Unlike QueryData, a miss leaves info untouched and no record is kept.
    if (it == Data.end())
        return false;
    info = it->second;
    return true;
}

std::string FakeModuleHost::GetValue(const std::string& name)
{
    auto it = Values.find(name);
    return it == Values.end() ? std::string() : it->second;
}

int FakeModuleHost::Ask(const std::string& text, int)
{
    Boxes.push_back({"ask", text});
    // With AskAnswers holding 2 and 0, three calls answer 2, 0 and then 1.
    if (AskAnswers.empty())
        return 1;
    int answer = AskAnswers.front();
    AskAnswers.pop_front();
    return answer;
}

void FakeModuleHost::ShowProgress(const std::string& text, int max)
{
    Progress.push_back("show " + text + " " + std::to_string(max));
}

void FakeModuleHost::EndProgress(int code)
{
    Progress.push_back("end " + std::to_string(code));
}

void FakeModuleHost::UpdateProgress(int total, int position)
{
    Progress.push_back("update " + std::to_string(total) + " " + std::to_string(position));
}

std::intptr_t FakeModuleHost::HostCommand(std::intptr_t a, std::intptr_t b, std::intptr_t c)
{
    // Shares the Progress list, so a test can check the order of commands and progress calls
    // together.
    Progress.push_back("command " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    return 0;
}

std::int32_t FakeModuleHost::GetColor(const std::string& key, std::int32_t defaultColor)
{
    auto it = SkinColors.find(key);
    return it == SkinColors.end() ? defaultColor : it->second;
}

int FakeModuleHost::GetInteger(const std::string& key, int defaultValue)
{
    auto it = SkinIntegers.find(key);
    return it == SkinIntegers.end() ? defaultValue : it->second;
}

void FakeModuleHost::RegisterWindow(HWND window, const UINT* ids, int highIndex)
{
    Registration r{window, {}};
    // highIndex is the last valid index, not a count: 2 reads three ids and -1 reads none. A null
    // ids still registers the window, with an empty list.
    for (int i = 0; ids != nullptr && i <= highIndex; ++i)
        r.Ids.push_back(ids[i]);
    RoutedWindows.push_back(std::move(r));
}

ScopedModuleHost::ScopedModuleHost(FakeModuleHost& host)
{
    // Only the address is kept, so the host must outlive this object.
    ModuleHost = &host;
}

ScopedModuleHost::~ScopedModuleHost()
{
    ReleaseHostReferences();
}
