#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Base/Clock.h"
#include "Platform/Base/Interfaces.h"
#include "Platform/Base/TObject.h"
#include "Platform/Win/WinTypes.h"

class ITCPService;
class TDataSet;
class TStringList;
class TApplication;
class TScreen;
class TActionList;

// Kind flags of TDataInfo.
enum : int {
    dkText = 2,
    dkPointer = 4,
    dkDataSet = 8,
    dkStringList = 16,
};

// The record exchanged with the host's data calls. A pointer block carries its length, so the
// module reads fixed records ("Trade.LoginRet", "ShortMoney") only within what the host gave.
struct TDataInfo {
    std::string Name;
    int Kind = 0;
    std::string Text;
    const void* Pointer = nullptr;
    std::size_t PointerSize = 0;
    std::shared_ptr<TDataSet> DataSet;
    std::shared_ptr<TStringList> Strings;
    IInterface* Intf = nullptr;
};

// The host's state as the module reads it.
struct THostState {
    bool QuoteBoard = false;
    bool QueryOnly = false;
    bool BuySellColor = false;
    bool LetterSubstitution = false;
    std::string LinkTemplate1;
    std::string LinkTemplate2;
    std::string LinkArgument;
    std::string TraderID;
    std::string KindText;
    int ScrollInterval = 0;
    bool ShowIcon = false;
    std::string ActiveModuleCaption;
    TObject* ActiveForm = nullptr;
};

class ISkinProvider {
public:
    virtual void RegisterForm(TObject* form, int kind) = 0;
    virtual std::int32_t GetColor(const std::string& key, std::int32_t defaultColor) = 0;
    virtual int GetInteger(const std::string& key, int defaultValue) = 0;

protected:
    ~ISkinProvider() = default;
};

class IMessageRouter {
public:
    // Forward the listed host messages (ids[0..highIndex]) to the window.
    virtual void RegisterWindow(HWND window, const UINT* ids, int highIndex) = 0;
    virtual void Forward(UINT message, WPARAM first, LPARAM second) = 0;

protected:
    ~IMessageRouter() = default;
};

class IHostActions {
public:
    virtual TActionList* GetActionList() = 0;

protected:
    ~IHostActions() = default;
};

// The host terminal as the module sees it, in the host's interface order.
class IModuleHost {
public:
    virtual void RegisterModule(IInterface* module) = 0;
    virtual void RegisterFormClass(const std::string& name, const TMetaClass* formClass) = 0;
    virtual const TMetaClass* GetFormClass(const std::string& name) = 0;
    // The named channel, or nullptr when the host has none by that name.
    virtual ITCPService* GetTCPService(const std::string& name) = 0;
    // True with kind dkDataSet gives a data set; false leaves an error in info.Text.
    virtual bool QueryData(const std::string& name, int code, TDataInfo& info) = 0;
    virtual bool GetData(const std::string& name, TDataInfo& info) = 0;
    // An unknown name gives an empty text.
    virtual std::string GetValue(const std::string& name) = 0;
    virtual void SetData(const std::string& name, const TDataInfo& info) = 0;
    virtual void SetValue(const std::string& name, const std::string& value) = 0;
    virtual void ShowInfo(const std::string& text) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // The button pressed (1 = yes / OK).
    virtual int Ask(const std::string& text, int buttons) = 0;
    // kind 0 is a note, 1 a failure.
    virtual void ShowStatus(const std::string& text, int kind) = 0;
    virtual void WriteLog(const std::string& text) = 0;
    virtual void ShowProgress(const std::string& text, int max) = 0;
    virtual void EndProgress(int code) = 0;
    virtual void UpdateProgress(int total, int position) = 0;
    // Folders end in '/'.
    virtual std::string GetUserDataDir() = 0;
    virtual std::string GetCommonRoot() = 0;
    virtual std::string GetUserRoot() = 0;
    virtual std::string GetDataDir() = 0;
    virtual TApplication* GetApplication() = 0;
    virtual TScreen* GetScreen() = 0;
    virtual ISkinProvider* GetSkinProvider() = 0;
    virtual IMessageRouter* GetMessageRouter() = 0;
    virtual IHostActions* GetActionHost() = 0;
    virtual TDateTime GetServerTime() = 0;
    virtual THostState GetState() = 0;
    virtual void EnterFullScreen() = 0;
    virtual void ExitFullScreen() = 0;
    virtual std::intptr_t HostCommand(std::intptr_t a, std::intptr_t b, std::intptr_t c) = 0;

protected:
    ~IModuleHost() = default;
};
