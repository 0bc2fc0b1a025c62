#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "Platform/Base/Clock.h"
#include "Platform/Base/TObject.h"
#include "Platform/Win/WinTypes.h"
#include "Source/Units/uConfigClass.h"
#include "Source/Units/uLogsClass.h"
#include "Source/Units/uMessBox.h"
#include "Source/Units/uModuleHost.h"
#include "Source/Units/uPaths.h"
#include "Source/Units/uPreferences.h"
#include "Source/Units/uProcMessage.h"
#include "Source/Units/uSystemInfo.h"
#include "Source/Units/uXMLBase.h"

// The name of the module's folder under each root, and its default file name.
constexpr const char* ModuleFolderName = "Quarlen";

// The logged-in trader as the host logged them in; the trading start-up fills it. The password
// is not kept here: requests read it from the host each time they need it.
class TUserClass : public TObject {
public:
    std::string ClassName() const override { return "TUserClass"; }

    // "Trade.TraderID": the TRADERID of requests and the titles.
    const std::string& TraderID() const { return FTraderID; }
    void SetTraderID(const std::string& value) { FTraderID = value; }
    // "Trade.DogID": copied into every request.
    const std::string& DeviceKeyNo() const { return FDeviceKeyNo; }
    void SetDeviceKeyNo(const std::string& value) { FDeviceKeyNo = value; }
    // From the login record, trimmed; sent as IPADDRESS.
    const std::string& IPAddress() const { return FIPAddress; }
    void SetIPAddress(const std::string& value) { FIPAddress = value; }
    std::string GetMemberCode() const { return "00000"; }

    // The host's login record ("Trade.LoginRet"): host memory, read only within its size.
    const void* LoginRecord() const { return FLoginRecord; }
    std::size_t LoginRecordSize() const { return FLoginRecordSize; }
    void SetLoginRecord(const void* record, std::size_t size)
    {
        FLoginRecord = record;
        FLoginRecordSize = record ? size : 0;
    }
    // The login record's texts at offsets 48 (16 bytes) and 114 (30 bytes), trimmed.
    const std::string& LoginText48() const { return FLoginText48; }
    void SetLoginText48(const std::string& value) { FLoginText48 = value; }
    const std::string& LoginText114() const { return FLoginText114; }
    void SetLoginText114(const std::string& value) { FLoginText114 = value; }

private:
    std::string FTraderID;
    std::string FDeviceKeyNo;
    std::string FIPAddress;
    const void* FLoginRecord = nullptr;
    std::size_t FLoginRecordSize = 0;
    std::string FLoginText48;
    std::string FLoginText114;
};

class TParamsBase;

// Holds only a reference to the parameter object that made it.
class TResourceClass : public TObject {
public:
    explicit TResourceClass(TParamsBase* params) : FParams(params) {}
    std::string ClassName() const override { return "TResourceClass"; }
    TParamsBase* Params() const { return FParams; }

private:
    TParamsBase* FParams;
};

// The process-wide settings: the user record, the folders and their lookups, the window-message
// object and the machine facts; LoadConfig adds the configuration. Made through the classes'
// Create factories, which run LoadConfig after construction where the class asks for it.
class TParamsBase : public TObject {
public:
    ~TParamsBase() override;
    TParamsBase(const TParamsBase&) = delete;
    TParamsBase& operator=(const TParamsBase&) = delete;
    std::string ClassName() const override { return "TParamsBase"; }

    // Makes the resource object, the text sections (Message, Values, Conts, Code, OnOFF,
    // System) and the four dictionaries (String, Grid, FunctionCode, Protocol) from one reading
    // of the file FindDatFile gives for a blank name; each keeps its own copy of the document.
    // A missing file raises "<file>文件没有找到!".
    virtual void LoadConfig();

    // The record in use: this object's own, or the one it was told to share.
    TUserClass* User() const { return FUser; }
    // Refer to a record another object owns instead of this one's own; nullptr goes back to
    // the own record, which is kept meanwhile and freed with this object. The owner must
    // outlive the sharing (FreeParams sees to that for the two singletons).
    void ShareUser(TUserClass* user);
    bool SharesUser() const { return FUser != FOwnUser.get(); }
    TUserClass* OwnUser() const { return FOwnUser.get(); }

    TPathFiles* Paths() const { return FPaths.get(); }
    TProcMessage* ProcMessage() const { return FProcMessage.get(); }
    TSystemInfo* SystemInfo() const { return FSystemInfo.get(); }
    TMessBoxClass* MessBox() const { return FMessBox.get(); }
    TLogsClass* Logs() const { return FLogs.get(); }
    // nullptr until LoadConfig.
    TResourceClass* Resource() const { return FResource.get(); }
    // The text sections and the dictionaries: nullptr until LoadConfig.
    TMessageClass* MessageClass() const { return FMessageClass.get(); }
    TValuesClass* ValuesClass() const { return FValuesClass.get(); }
    TCountClass* CountClass() const { return FCountClass.get(); }
    TCodeClass* CodeClass() const { return FCodeClass.get(); }
    TSwitchClass* SwitchClass() const { return FSwitchClass.get(); }
    uConfigClass::TConfig* SystemClass() const { return FSystemClass.get(); }
    TStringXML* StringXML() const { return FStringXML.get(); }
    TGridXML* GridXML() const { return FGridXML.get(); }
    TFunctionCodeXML* FunctionCodeXML() const { return FFunctionCodeXML.get(); }
    TProtocolManager* ProtocolManager() const { return FProtocolManager.get(); }

    // The caption word replacement.
    std::string ReplaceWords(const std::string& text) const;

protected:
    // The user record, the folder object, the message boxes, the module log, the window-message
    // object and the machine facts, in that order.
    TParamsBase();

private:
    std::unique_ptr<TUserClass> FOwnUser;
    TUserClass* FUser = nullptr;
    std::unique_ptr<TPathFiles> FPaths;
    std::unique_ptr<TMessBoxClass> FMessBox;
    std::unique_ptr<TLogsClass> FLogs;
    std::unique_ptr<TProcMessage> FProcMessage;
    std::unique_ptr<TSystemInfo> FSystemInfo;
    std::unique_ptr<TResourceClass> FResource;
    std::unique_ptr<TMessageClass> FMessageClass;
    std::unique_ptr<TValuesClass> FValuesClass;
    std::unique_ptr<TCountClass> FCountClass;
    std::unique_ptr<TCodeClass> FCodeClass;
    std::unique_ptr<TSwitchClass> FSwitchClass;
    std::unique_ptr<uConfigClass::TConfig> FSystemClass;
    std::unique_ptr<TStringXML> FStringXML;
    std::unique_ptr<TGridXML> FGridXML;
    std::unique_ptr<TFunctionCodeXML> FFunctionCodeXML;
    std::unique_ptr<TProtocolManager> FProtocolManager;
};

// The plain parameter object: no configuration, and a folder object that keeps its defaults
// and never builds trees. Without a host the host's answers are empty (the server time is
// the local time, the parent window 0).
class TParams : public TParamsBase {
public:
    static std::unique_ptr<TParams> Create();
    std::string ClassName() const override { return "TParams"; }

    // The host's per-user data folder.
    std::string GetHostUserDir() const;
    // The host's server date and time; day files and answer lines are stamped with it.
    TDateTime GetServerTime() const;
    // The host value "ParentHandle", trimmed, as a decimal window handle; 0 when it is not one.
    HWND GetParentHandle() const;

protected:
    TParams() = default;
};

// The preferences object: the host's roots, the module folder Quarlen with both trees made
// on disk, and the whole configuration. It needs the host: made before InitModule stored
// ModuleHost it raises EInvalidOperation.
class TSelfBaseParams : public TParams {
public:
    std::string ClassName() const override { return "TSelfBaseParams"; }
    void LoadConfig() override;

    // The nine preference groups: nullptr until LoadConfig.
    TPreferenceGroups* Preferences() const { return FPreferences.get(); }
    uPreferences::TConfig* Config() const { return FPreferences->Config(); }
    TPriceNumTactic* PriceNumTactic() const { return FPreferences->PriceNumTactic(); }
    TNumTactic* NumTactic() const { return FPreferences->NumTactic(); }
    TShortcutTactic* ShortcutTactic() const { return FPreferences->ShortcutTactic(); }
    TSoundTactic* SoundTactic() const { return FPreferences->SoundTactic(); }
    TLogsTactic* LogsTactic() const { return FPreferences->LogsTactic(); }
    TDownOrderTactic* DownOrderTactic() const { return FPreferences->DownOrderTactic(); }
    TCustomOrderWareTactic* CustomOrderWareTactic() const { return FPreferences->CustomOrderWareTactic(); }
    TCustomWareHotKeyTactic* CustomWareHotKeyTactic() const { return FPreferences->CustomWareHotKeyTactic(); }

protected:
    TSelfBaseParams();

private:
    std::unique_ptr<TPreferenceGroups> FPreferences;
};

class TSelfParams final : public TSelfBaseParams {
public:
    static std::unique_ptr<TSelfParams> Create();
    std::string ClassName() const override { return "TSelfParams"; }

private:
    TSelfParams() = default;
};

// The two singletons, made on first call. GetSelfParams raises EInvalidOperation while
// ModuleHost is not set, and when it is called again from inside its own creation.
TParams* GetParams();
TSelfParams* GetSelfParams();
// Free a singleton and clear the getter's reference, so the next call makes a fresh one.
// Either order is safe: an object sharing the freed one's user record goes back to its own.
void FreeSelfParams();
void FreeParams();
bool ParamsExist();
bool SelfParamsExist();

// The host's state record; the defaults without a host.
THostState GetHostState();
