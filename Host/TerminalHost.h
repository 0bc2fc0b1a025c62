#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Host/HostLogin.h"
#include "Host/HostSettings.h"
#include "Source/Units/uModuleHost.h"

class IModuleInfo;
class IModuleIdentity;
class THostChannels;

// The stand-in host terminal: values, data and folders from its settings file, message boxes
// and status lines written to its output, scripted answers to questions. While it lives it also
// answers the application's message boxes (written to its output, answered OK) and file dialogs
// (the names of its [FileDialog] section in order, relative to the settings file; a cancel once
// they are used up). While a display shows the windows (TDisplayDialogs), its information and
// error boxes are also shown as real boxes, and its question box is one (是 answers 1, 否 IDNO).
class TTerminalHost : public IModuleHost, public ISkinProvider, public IMessageRouter, public IHostActions {
public:
    using TOutput = std::function<void(const std::string& line)>;

    TTerminalHost(const THostSettings& settings, TOutput output);
    // Wipes the password it kept.
    virtual ~TTerminalHost();

    // The channels GetTCPService hands out; they must outlive every use the module makes of them.
    void SetChannels(const THostChannels* channels) { FChannels = channels; }
    // Keeps the login record for "Trade.LoginRet" and the credentials as host values. The
    // password stays in memory only and is never echoed.
    void SetLogin(const THostLoginResult& login, const std::string& password);

    // The module object the module registered, as its two interfaces (null until registered).
    IModuleInfo* ModuleInfo() const { return FModuleInfo; }
    IModuleIdentity* ModuleIdentity() const { return FModuleIdentity; }

    void RegisterModule(IInterface* module) override;
    void RegisterFormClass(const std::string& name, const TMetaClass* formClass) override;
    const TMetaClass* GetFormClass(const std::string& name) override;
    ITCPService* GetTCPService(const std::string& name) override;
    // "PBTrade.Simple": the one-row answer its settings give for the code under [PBTrade.Simple]
    // (CODE=NAME:VALUE;NAME:VALUE...), as a data set of string fields.
    bool QueryData(const std::string& name, int code, TDataInfo& info) override;
    bool GetData(const std::string& name, TDataInfo& info) override;
    std::string GetValue(const std::string& name) override;
    // A pointer block is copied: the host keeps its own bytes, whatever becomes of the module's.
    void SetData(const std::string& name, const TDataInfo& info) override;
    void SetValue(const std::string& name, const std::string& value) override;
    void ShowInfo(const std::string& text) override;
    void ShowError(const std::string& text) override;
    int Ask(const std::string& text, int buttons) override;
    void ShowStatus(const std::string& text, int kind) override;
    void WriteLog(const std::string& text) override;
    void ShowProgress(const std::string& text, int max) override;
    void EndProgress(int code) override;
    void UpdateProgress(int total, int position) override;
    std::string GetUserDataDir() override { return FUserDataDir; }
    std::string GetCommonRoot() override { return FCommonRoot; }
    std::string GetUserRoot() override { return FUserRoot; }
    std::string GetDataDir() override { return FDataDir; }
    TApplication* GetApplication() override;
    TScreen* GetScreen() override;
    ISkinProvider* GetSkinProvider() override { return this; }
    IMessageRouter* GetMessageRouter() override { return this; }
    IHostActions* GetActionHost() override { return this; }
    TDateTime GetServerTime() override;
    THostState GetState() override { return FState; }
    void EnterFullScreen() override;
    void ExitFullScreen() override;
    std::intptr_t HostCommand(std::intptr_t a, std::intptr_t b, std::intptr_t c) override;

    void RegisterForm(TObject* form, int kind) override;
    std::int32_t GetColor(const std::string& key, std::int32_t defaultColor) override;
    int GetInteger(const std::string& key, int defaultValue) override;

    void RegisterWindow(HWND window, const UINT* ids, int highIndex) override;
    void Forward(UINT message, WPARAM first, LPARAM second) override;

    TActionList* GetActionList() override { return nullptr; }

private:
    TOutput FOutput;
    const THostChannels* FChannels = nullptr;
    std::array<std::uint8_t, TTradeLoginRecord::Size> FLoginRecord{};
    IModuleInfo* FModuleInfo = nullptr;
    IModuleIdentity* FModuleIdentity = nullptr;
    std::map<std::string, std::string> FValues;
    std::map<std::string, TDataInfo> FData;
    std::map<std::string, std::vector<std::uint8_t>> FDataBlocks;
    std::map<std::string, std::string> FSimpleAnswers;
    std::map<std::string, const TMetaClass*> FFormClasses;
    std::map<std::string, std::string> FSkin;
    std::vector<int> FAskAnswers;
    std::size_t FAskIndex = 0;
    std::vector<std::string> FFileAnswers;
    std::size_t FFileIndex = 0;
    std::string FUserDataDir;
    std::string FCommonRoot;
    std::string FUserRoot;
    std::string FDataDir;
    THostState FState;
};
