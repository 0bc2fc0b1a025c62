/*
 * Answers the host's questions about the module and relays the host's messages to the module's
 * windows. GetHandle makes the receiving window on first use; its WndProc hands numbers in the
 * host range to DoHostMessage and the rest to Dispatch, which here just answers 0. Captions and
 * state words come through ModuleTextSource, so they follow the preferences object while it
 * exists. GetStatusText turns the state bytes of the login record into words and sends them on as
 * a message. Window handles that are still 0 are skipped by SendToWindow.
 */
#include "Source/Units/uModuleFrame.h"

#include <cstring>

#include "Platform/Base/Format.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"

namespace {

// Offsets of the state bytes in the login record.
constexpr std::size_t TradeStateOffset = 40;
constexpr std::size_t SystemStateOffset = 41;
constexpr std::size_t SettleStateOffset = 42;
constexpr std::size_t SettleSystemStateOffset = 43;

constexpr const char* UnknownState = "未知";

// The system state outranks the single state: only when it is the character '0' is state looked up
// in stateList. With '1' the answer is entry "1" of "SystemSta", or "挂起" without one, whatever
// state holds.
std::string StateText(unsigned char systemState, unsigned char state, const std::string& stateList)
{
    auto& source = ModuleTextSource();
    switch (systemState) {
    case '0':
        return source.ValueName(stateList, std::string(1, static_cast<char>(state)), UnknownState);
    case '1':
        return source.ValueName("SystemSta", "1", "挂起");
    case '2':
        return source.ValueName("SystemSta", "2", "强行闭市");
    case '3':
        return source.ValueName("SystemSta", "3", "未交易");
    default:
        return source.ValueName("SystemSta", IntToStr(systemState), UnknownState);
    }
}

void SendToWindow(HWND window, UINT message, WPARAM first, LPARAM second)
{
    if (window != 0)
        SendMessage(window, message, first, second);
}

} // namespace

TInterfaceModule::~TInterfaceModule()
{
    ReleaseHandle();
}

// Clearing the handle makes a second call harmless, which matters because ModuleUnloaded calls
// this as well as the destructor. A later GetHandle would make a new window.
void TInterfaceModule::ReleaseHandle()
{
    if (FHandle != 0)
        DeallocateHWnd(FHandle);
    FHandle = 0;
}

HRESULT TInterfaceModule::QueryInterface(const TGUID& iid, void** object)
{
    if (iid == IInterface::IID) {
        *object = static_cast<IInterface*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HWND TInterfaceModule::GetHandle()
{
    // The handler captures this, so the window must not outlive the object; the destructor
    // releases it for that reason.
    if (FHandle == 0)
        FHandle = AllocateHWnd([this](TMessage& message) { WndProc(message); });
    return FHandle;
}

void TInterfaceModule::Dispatch(TMessage& message)
{
    message.Result = 0;
}

void TInterfaceModule::WndProc(TMessage& message)
{
    if (message.Msg >= HostMessageFirst && message.Msg <= HostMessageLast)
        DoHostMessage(message);
    else
        Dispatch(message);
}

TModuleTextSource& ModuleTextSource()
{
    // The caption preference and the dictionary of the preferences object while it exists;
    // before it is made, and after the teardown freed it, the built-in defaults.
    static TModuleTextSource source{
        [] {
            // Tested at every call and not once, since this source is built a single time while
            // the preferences object can come and go.
            if (SelfParamsExist())
                if (TPreferenceGroups* groups = GetSelfParams()->Preferences())
                    return groups->Config()->ModuleCaption();
            return std::string("单项议价");
        },
        [](const std::string& code) {
            // Without a dictionary the code serves as its own text, so a caller still gets
            // something to show.
            if (!SelfParamsExist())
                return code;
            TValuesClass* values = GetSelfParams()->ValuesClass();
            return values ? values->GetText(code) : code;
        },
        [](const std::string& list, const std::string& code, const std::string& fallback) {
            if (!SelfParamsExist())
                return fallback;
            TValuesClass* values = GetSelfParams()->ValuesClass();
            return values ? values->GetValueText(list, code, fallback) : fallback;
        },
    };
    return source;
}

std::string ModuleCaptionText()
{
    return ModuleTextSource().Caption();
}

HRESULT TJQModuleFrame::QueryInterface(const TGUID& iid, void** object)
{
    // The cast to the exact interface has to come before the conversion to void*, which drops the
    // type and with it any adjustment of the address between bases. Identifiers not matched here
    // go to the base class, which sets the pointer to null when it knows none either.
    if (iid == IModuleInfo::IID) {
        *object = static_cast<IModuleInfo*>(this);
        return S_OK;
    }
    if (iid == IModuleIdentity::IID) {
        *object = static_cast<IModuleIdentity*>(this);
        return S_OK;
    }
    return TInterfaceModule::QueryInterface(iid, object);
}

// Null until assigned; GetMainFormClass answers whatever it holds at the time of the call.
const TMetaClass* MainFormClass = nullptr;

const TMetaClass* TJQModuleFrame::GetMainFormClass()
{
    return MainFormClass;
}

void TJQModuleFrame::Activate()
{
    Refresh();
}

void TJQModuleFrame::Refresh()
{
    // 2012 is the value of rcRefreshAll.
    for (HWND window : {StatusWindowHandle, RefreshTargetHandle1, RefreshTargetHandle2})
        SendToWindow(window, WM_MODULE_REFRESH, 0, 2012);
}

bool LoginStateTexts(const void* record, std::size_t size, TStateTexts& texts)
{
    // The highest byte read is at offset 43, so a record needs at least 44 bytes; a shorter one
    // leaves texts untouched.
    if (record == nullptr || size <= SettleSystemStateOffset)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(record);
    texts.Trading = StateText(bytes[SystemStateOffset], bytes[TradeStateOffset], "JQTradeSta");
    texts.Settlement = StateText(bytes[SettleSystemStateOffset], bytes[SettleStateOffset], "JQSetSta");
    return true;
}

std::string TJQModuleFrame::GetStatusText()
{
    if (ModuleHost == nullptr)
        return {};
    TDataInfo info;
    TStateTexts texts;
    // The order of the tests matters: Pointer and PointerSize are used only after the call
    // succeeded and Kind has the pointer flag.
    if (!ModuleHost->GetData("Trade.LoginRet", info) || (info.Kind & dkPointer) == 0 ||
        !LoginStateTexts(info.Pointer, info.PointerSize, texts))
        return {};
    std::string text;
    try {
        text = Format(ModuleTextSource().ValueTemplate("v2027"), {texts.Trading, texts.Settlement});
    } catch (const EConvertError& e) {
        // A dictionary template that does not fit its two texts: show why, not a broken line.
        text = e.Message();
    }
    SendToWindow(StatusWindowHandle, WM_MODULE_TEXT, reinterpret_cast<WPARAM>(&text), 2007);
    // The function's own answer is empty on every path; the text leaves only through the message,
    // with 2007 (tcTradeState) as its code.
    return {};
}

std::string TJQModuleFrame::GetSectionText()
{
    // Without a host the section is empty but the caption remains, as in "单项议价交易节:".
    std::string section = ModuleHost ? ModuleHost->GetValue("Trade.JQSection") : std::string();
    return Format("%s交易节:%s", {ModuleCaptionText(), section});
}

std::string TJQModuleFrame::GetCaption()
{
    return ModuleCaptionText();
}

TJQModuleFrame* GetModuleFrame()
{
    // Lives as long as the process: the host may still hold it while the library unloads.
    static TJQModuleFrame* frame = new TJQModuleFrame;
    return frame;
}

// Calling an empty std::function throws std::bad_function_call, so DoHostMessage tests this before
// the call.
std::function<void()> ShowPopDownOrder;

void TModuleMesseage::DoHostMessage(TMessage& message)
{
    constexpr WPARAM VK_F2_KEY = 113;
    switch (message.Msg) {
    case 58634:
        SendToWindow(MessageFrameHandle, WM_MODULE_TEXT, message.WParam, 901);
        break;
    case 58635:
        // Both order windows get the host's two parameters unchanged, so the host's own codes
        // arrive as LParam.
        SendToWindow(OrderEntryHandle, WM_MODULE_NOTIFY, message.WParam, message.LParam);
        SendToWindow(PopDownOrderHandle, WM_MODULE_NOTIFY, message.WParam, message.LParam);
        break;
    case 58636:
        if (ModuleHost != nullptr)
            if (IMessageRouter* router = ModuleHost->GetMessageRouter())
                router->Forward(58636, message.WParam, message.LParam);
        break;
    case 58644: {
        if (ModuleHost == nullptr)
            break;
        THostState state = ModuleHost->GetState();
        // Keys count only while the host's active module carries this module's caption; the
        // comparison ignores case.
        if (!SameText(state.ActiveModuleCaption, ModuleCaptionText()))
            break;
        // F2 opens the pop-down order only over the main form and is withheld from the order entry
        // window. The market board gets either kind: key 65 goes to order entry and board, key 113
        // to the board alone.
        if (message.WParam == VK_F2_KEY) {
            if (state.ActiveForm != nullptr && state.ActiveForm->ClassName() == "TfrmJQFormMain" && ShowPopDownOrder)
                ShowPopDownOrder();
        } else {
            SendToWindow(OrderEntryHandle, WM_MODULE_KEY, message.WParam, message.LParam);
        }
        SendToWindow(MarketBoardHandle, WM_MODULE_KEY, message.WParam, message.LParam);
        break;
    }
    case 58645:
        // The host's LParam is replaced by 209 (ncHostOrderNotice), which tells this notice from
        // the codes relayed for 58635.
        SendToWindow(OrderEntryHandle, WM_MODULE_NOTIFY, message.WParam, 209);
        break;
    default:
        break;
    }
}
