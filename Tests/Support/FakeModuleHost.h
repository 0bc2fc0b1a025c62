/*
 * One object plays the host and also its skin provider, message router and action host, so a test
 * sets up and inspects everything in one place. Public maps and fields feed the answers, and
 * public lists keep what the code under test did, in call order. Declare the fake before its
 * ScopedModuleHost: locals are destroyed in reverse order, so the references are released while
 * the fake still exists.
 */
#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Source/Units/uModuleHost.h"

// A host for unit tests: values and data by name, scripted answers, and a record of every box,
// status line, progress call and forwarded message.
class FakeModuleHost : public IModuleHost, public ISkinProvider, public IMessageRouter, public IHostActions {
public:
    // Info, error and ask boxes share one list, so their relative order can be checked.
    struct Box {
        std::string Kind;  // "info", "error" or "ask"
        std::string Text;
        // Memberwise equality lets a test compare a whole list with the expected one in a single
        // assertion.
        friend bool operator==(const Box&, const Box&) = default;
    };
    struct Status {
        std::string Text;
        int Kind = 0;
        friend bool operator==(const Status&, const Status&) = default;
    };
    struct Forwarded {
        UINT Message = 0;
        WPARAM First = 0;
        LPARAM Second = 0;
        friend bool operator==(const Forwarded&, const Forwarded&) = default;
    };
    struct Registration {
        HWND Window = 0;
        std::vector<UINT> Ids;
    };

    FakeModuleHost();
    virtual ~FakeModuleHost() = default;

    // IModuleHost
    void RegisterModule(IInterface* module) override { Modules.push_back(module); }
    void RegisterFormClass(const std::string& name, const TMetaClass* formClass) override;
    const TMetaClass* GetFormClass(const std::string& name) override;
    ITCPService* GetTCPService(const std::string& name) override;
    bool QueryData(const std::string& name, int code, TDataInfo& info) override;
    bool GetData(const std::string& name, TDataInfo& info) override;
    std::string GetValue(const std::string& name) override;
    // Writes the map that GetData reads, so data the module stores comes back on its next read and
    // replaces what the test had put under that name. SetValue and GetValue share Values in the
    // same way.
    void SetData(const std::string& name, const TDataInfo& info) override { Data[name] = info; }
    void SetValue(const std::string& name, const std::string& value) override { Values[name] = value; }
    void ShowInfo(const std::string& text) override { Boxes.push_back({"info", text}); }
    void ShowError(const std::string& text) override { Boxes.push_back({"error", text}); }
    int Ask(const std::string& text, int buttons) override;
    void ShowStatus(const std::string& text, int kind) override { StatusLines.push_back({text, kind}); }
    void WriteLog(const std::string& text) override { HostLog.push_back(text); }
    void ShowProgress(const std::string& text, int max) override;
    void EndProgress(int code) override;
    void UpdateProgress(int total, int position) override;
    std::string GetUserDataDir() override { return UserDataDir; }
    std::string GetCommonRoot() override { return CommonRoot; }
    std::string GetUserRoot() override { return UserRoot; }
    std::string GetDataDir() override { return DataDir; }
    TApplication* GetApplication() override { return Application; }
    TScreen* GetScreen() override { return Screen; }
    // The skin provider, router and action host are this same object, so calls made through them
    // use the fields below.
    ISkinProvider* GetSkinProvider() override { return this; }
    IMessageRouter* GetMessageRouter() override { return this; }
    IHostActions* GetActionHost() override { return this; }
    TDateTime GetServerTime() override { return ServerTime; }
    THostState GetState() override { return State; }
    // Entering and leaving are counted separately and no state is kept, so an exit without an
    // enter still counts.
    void EnterFullScreen() override { ++FullScreenEntered; }
    void ExitFullScreen() override { ++FullScreenExited; }
    std::intptr_t HostCommand(std::intptr_t a, std::intptr_t b, std::intptr_t c) override;

    // ISkinProvider
    void RegisterForm(TObject* form, int) override { SkinnedForms.push_back(form); }
    std::int32_t GetColor(const std::string& key, std::int32_t defaultColor) override;
    int GetInteger(const std::string& key, int defaultValue) override;

    // IMessageRouter
    void RegisterWindow(HWND window, const UINT* ids, int highIndex) override;
    // Messages are only recorded; the windows in RoutedWindows receive nothing, whatever ids they
    // registered.
    void Forward(UINT message, WPARAM first, LPARAM second) override { ForwardedMessages.push_back({message, first, second}); }

    // IHostActions
    TActionList* GetActionList() override { return ActionList; }

    // What the test sets.
    std::map<std::string, std::string> Values;
    std::map<std::string, TDataInfo> Data;
    // Raw pointers that are not owned: a channel put here must outlive its use by the module.
    std::map<std::string, ITCPService*> Channels;
    std::map<std::string, const TMetaClass*> FormClasses;
    std::map<std::string, std::int32_t> SkinColors;
    std::map<std::string, int> SkinIntegers;
    // QueryData answers by name and code; a missing one fails with "no data".
    std::map<std::pair<std::string, int>, TDataInfo> QueryAnswers;
    std::deque<int> AskAnswers;  // answered in order; 1 once they run out
    // The getters just hand these strings back and no folder is created here, so a test that
    // touches files must point them at a real one.
    std::string UserDataDir = "/tmp/yj-fake/userdata/";
    std::string CommonRoot = "/tmp/yj-fake/common/";
    std::string UserRoot = "/tmp/yj-fake/user/";
    std::string DataDir = "/tmp/yj-fake/data/";
    // Null until the test sets them, so code that needs an application, screen or action list must
    // be given one first.
    TApplication* Application = nullptr;
    TScreen* Screen = nullptr;
    TActionList* ActionList = nullptr;
    // A fixed time keeps results independent of the clock; the fraction .5 is noon.
    TDateTime ServerTime = 46000.5;
    THostState State;

    // What the module did.
    std::vector<IInterface*> Modules;
    std::vector<Box> Boxes;
    std::vector<Status> StatusLines;
    std::vector<std::string> HostLog;
    std::vector<std::string> Progress;
    std::vector<Forwarded> ForwardedMessages;
    std::vector<Registration> RoutedWindows;
    std::vector<TObject*> SkinnedForms;
    std::vector<std::pair<std::string, int>> Queries;
    int FullScreenEntered = 0;
    int FullScreenExited = 0;
};

// Puts a fake host in ModuleHost for the lifetime of a test and clears the references after.
class ScopedModuleHost {
public:
    explicit ScopedModuleHost(FakeModuleHost& host);
    ~ScopedModuleHost();
    // A copy's destructor would release the host references while the first object is still in
    // use.
    ScopedModuleHost(const ScopedModuleHost&) = delete;
    ScopedModuleHost& operator=(const ScopedModuleHost&) = delete;
};
