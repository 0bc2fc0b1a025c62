#pragma once
#include <functional>
#include <string>

#include "Platform/Base/Interfaces.h"
#include "Platform/Base/TObject.h"
#include "Platform/Win/Messages.h"

// The module object's interface to the host, in interface order.
class IModuleInfo : public IInterface {
public:
    static constexpr TGUID IID{0x03C2AA86, 0x1C26, 0x4F46, {0xA6, 0x9E, 0xEB, 0x42, 0x2D, 0xD6, 0x46, 0x48}};
    virtual const TMetaClass* GetMainFormClass() = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual void Refresh() = 0;
    virtual std::string GetStatusText() = 0;
    virtual std::string GetSectionText() = 0;
    virtual std::string GetCaption() = 0;
    virtual bool CanShow() = 0;
    virtual bool CanClose() = 0;
    virtual std::string GetModuleCode() = 0;

protected:
    ~IModuleInfo() = default;
};

class IModuleIdentity : public IInterface {
public:
    static constexpr TGUID IID{0x2919B7D3, 0x5AC3, 0x426D, {0xA4, 0xCE, 0x41, 0x45, 0x8A, 0xC4, 0x10, 0x71}};
    virtual std::string GetModuleID() = 0;

protected:
    ~IModuleIdentity() = default;
};

// Host messages are numbered in this range; the module's hidden window hands them to
// DoHostMessage.
constexpr UINT HostMessageFirst = 57345;
constexpr UINT HostMessageLast = 61439;

// Base of the module objects: a plain object whose lifetime the module manages, with a hidden
// window that receives host messages.
class TInterfaceModule : public TObject, public IInterface {
public:
    TInterfaceModule() = default;
    ~TInterfaceModule() override;
    TInterfaceModule(const TInterfaceModule&) = delete;
    TInterfaceModule& operator=(const TInterfaceModule&) = delete;

    std::string ClassName() const override { return "TInterfaceModule"; }
    HRESULT QueryInterface(const TGUID& iid, void** object) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }

    // The hidden window, created on first call.
    HWND GetHandle();
    // Gives the hidden window back: the library does so before it unloads, since the window
    // system it lives in may belong to the host and outlive the library's code.
    void ReleaseHandle();
    virtual void DoHostMessage(TMessage& message) = 0;

protected:
    // Messages outside the host range: the object's ordinary dispatch answers 0.
    virtual void Dispatch(TMessage& message);

private:
    void WndProc(TMessage& message);
    HWND FHandle = 0;
};

// Where the module object takes the texts that other units own: the module caption, value
// templates and value names. The parameter object installs its lookups here; until then the
// built-in defaults answer (the default caption, the code itself, the given default).
struct TModuleTextSource {
    std::function<std::string()> Caption;
    std::function<std::string(const std::string& code)> ValueTemplate;
    std::function<std::string(const std::string& list, const std::string& code, const std::string& fallback)> ValueName;
};
TModuleTextSource& ModuleTextSource();
std::string ModuleCaptionText();

// The module object the host talks to; one per process, never freed.
class TJQModuleFrame final : public TInterfaceModule, public IModuleInfo, public IModuleIdentity {
public:
    std::string ClassName() const override { return "TJQModuleFrame"; }
    // Each interface base shares the one implementation of the counting calls and the query.
    HRESULT QueryInterface(const TGUID& iid, void** object) override;
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }

    const TMetaClass* GetMainFormClass() override;
    void Activate() override;
    void Deactivate() override {}
    void Refresh() override;
    std::string GetStatusText() override;
    std::string GetSectionText() override;
    std::string GetCaption() override;
    bool CanShow() override { return true; }
    bool CanClose() override { return true; }
    std::string GetModuleCode() override { return "YJ"; }
    std::string GetModuleID() override { return "Quarlen.Main"; }

    void DoHostMessage(TMessage&) override {}
};

TJQModuleFrame* GetModuleFrame();

// The main window class the host creates; installed by the main window's unit.
extern const TMetaClass* MainFormClass;

// The trading and settlement state texts of a login record, as the status line shows them.
struct TStateTexts {
    std::string Trading;
    std::string Settlement;
};
// False when the record is too short to hold the state bytes.
bool LoginStateTexts(const void* record, std::size_t size, TStateTexts& texts);

// Handles the host messages the main window registers for.
class TModuleMesseage final : public TInterfaceModule {
public:
    std::string ClassName() const override { return "TModuleMesseage"; }
    void DoHostMessage(TMessage& message) override;
};

// Opens the pop-up order window; installed by the window's unit.
extern std::function<void()> ShowPopDownOrder;
