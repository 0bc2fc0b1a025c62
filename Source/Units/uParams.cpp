/*
 * Keeps two process-wide parameter objects, a plain one and a configured one, each made on first
 * request. The configured one takes its roots from the host in its constructor, which puts the
 * folder trees on disk, and only then loads the dictionaries, the preferences and the log file
 * name. Questions to the host go through ModuleHost and have a fallback while it is not set.
 * Either object may refer to the other's user record, so freeing one first ends that sharing.
 */
#include "Source/Units/uParams.h"

#include <cstdint>
#include <limits>

#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uWordReplace.h"

namespace {

std::unique_ptr<TParams> ParamsInstance;
std::unique_ptr<TSelfParams> SelfParamsInstance;
bool CreatingSelfParams = false;

// Digits only, within the handle's range; anything else is no window.
HWND ParseWindowHandle(const std::string& text)
{
    const std::string digits = Trim(text);
    if (digits.empty())
        return 0;
    std::uintmax_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        const unsigned d = static_cast<unsigned>(c - '0');
        // Tested before multiplying, so value cannot wrap. Were the limit 65535, value 6553
        // followed by digit 5 would pass, since (65535 - 5) / 10 is 6553, while digit 6 gives 6552
        // and is refused.
        if (value > (std::numeric_limits<HWND>::max() - d) / 10)
            return 0;
        value = value * 10 + d;
    }
    return static_cast<HWND>(value);
}

// Before one singleton goes, the other stops referring to its user record.
void StopSharingWith(TParamsBase* dying, TParamsBase* other)
{
    // Needed only when the survivor borrows the dying object's own record; without it the
    // survivor's FUser would point at freed memory.
    if (dying && other && other->SharesUser() && other->User() == dying->OwnUser())
        other->ShareUser(nullptr);
}

} // namespace

TParamsBase::TParamsBase()
    : FOwnUser(std::make_unique<TUserClass>()),
      FUser(FOwnUser.get()),
      FPaths(std::make_unique<TPathFiles>()),
      FMessBox(std::make_unique<TMessBoxClass>()),
      FLogs(std::make_unique<TLogsClass>()),
      FProcMessage(std::make_unique<TProcMessage>()),
      FSystemInfo(std::make_unique<TSystemInfo>())
{
}

TParamsBase::~TParamsBase() = default;

// The file path comes from Paths(), so the roots and module name must be set first; with the name
// Quarlen it looks for Quarlen.dat. A second call replaces each object made here, and pointers
// taken from the accessors before it dangle.
void TParamsBase::LoadConfig()
{
    FResource = std::make_unique<TResourceClass>(this);
    FMessageClass = TConfigClassBase::Create<TMessageClass>(this);
    FValuesClass = TConfigClassBase::Create<TValuesClass>(this);
    FCountClass = TConfigClassBase::Create<TCountClass>(this);
    FCodeClass = TConfigClassBase::Create<TCodeClass>(this);
    FSwitchClass = TConfigClassBase::Create<TSwitchClass>(this);
    FSystemClass = TConfigClassBase::Create<uConfigClass::TConfig>(this);
    // The file is read, checked and parsed once; each dictionary still has its own copy of the
    // document, taken when it first changes it.
    const TXMLSource dictionary = TXMLSource::Open(Paths()->FindDatFile(""));
    FStringXML = dictionary.Make<TStringXML>();
    FGridXML = dictionary.Make<TGridXML>();
    FFunctionCodeXML = dictionary.Make<TFunctionCodeXML>();
    FProtocolManager = dictionary.Make<TProtocolManager>();
}

void TParamsBase::ShareUser(TUserClass* user)
{
    FUser = user ? user : FOwnUser.get();
}

std::string TParamsBase::ReplaceWords(const std::string& text) const
{
    return GetWordReplace()->Replace(text);
}

// LoadConfig is not run here, so the configuration accessors stay nullptr.
std::unique_ptr<TParams> TParams::Create()
{
    return std::unique_ptr<TParams>(new TParams());
}

std::string TParams::GetHostUserDir() const
{
    return ModuleHost ? ModuleHost->GetUserDataDir() : std::string();
}

TDateTime TParams::GetServerTime() const
{
    return ModuleHost ? ModuleHost->GetServerTime() : Now();
}

HWND TParams::GetParentHandle() const
{
    return ModuleHost ? ParseWindowHandle(ModuleHost->GetValue("ParentHandle")) : 0;
}

TSelfBaseParams::TSelfBaseParams()
{
    if (!ModuleHost)
        throw EInvalidOperation("The preferences object needs the host's folders, but the host interface is not set yet");
    // AssignRoots only stores the roots, and SetModuleName then builds the trees. The other order
    // would first create folders under the default roots.
    Paths()->AssignRoots(ModuleHost->GetCommonRoot(), ModuleHost->GetUserRoot());
    Paths()->SetModuleName(ModuleFolderName);
}

void TSelfBaseParams::LoadConfig()
{
    TParams::LoadConfig();
    FPreferences = TPreferenceGroups::Create(PreferenceFoldersOf(*this));
    // Fixed for the run: a session that passes midnight keeps the start day's file.
    Logs()->SetLogFileName(Paths()->GetLogFileName());
}

std::unique_ptr<TSelfParams> TSelfParams::Create()
{
    std::unique_ptr<TSelfParams> params(new TSelfParams());
    // Called after construction because a virtual call inside a base constructor would not reach
    // the override. If it throws, params frees the half-loaded object.
    params->LoadConfig();
    return params;
}

TParams* GetParams()
{
    if (!ParamsInstance)
        ParamsInstance = TParams::Create();
    return ParamsInstance.get();
}

TSelfParams* GetSelfParams()
{
    if (SelfParamsInstance)
        return SelfParamsInstance.get();
    if (!ModuleHost)
        throw EInvalidOperation("GetSelfParams was called before the host interface was stored");
    // A member that asked for the object while it is being made would make another one.
    if (CreatingSelfParams)
        throw EInvalidOperation("GetSelfParams was called while the preferences object is being created");
    CreatingSelfParams = true;
    try {
        SelfParamsInstance = TSelfParams::Create();
    } catch (...) {
        // Cleared on failure too, or later calls would be refused as if creation were still
        // running; this way the next call tries again.
        CreatingSelfParams = false;
        throw;
    }
    CreatingSelfParams = false;
    return SelfParamsInstance.get();
}

void FreeSelfParams()
{
    StopSharingWith(SelfParamsInstance.get(), ParamsInstance.get());
    SelfParamsInstance.reset();
}

void FreeParams()
{
    StopSharingWith(ParamsInstance.get(), SelfParamsInstance.get());
    ParamsInstance.reset();
}

bool ParamsExist() { return ParamsInstance != nullptr; }

bool SelfParamsExist() { return SelfParamsInstance != nullptr; }

THostState GetHostState()
{
    return ModuleHost ? ModuleHost->GetState() : THostState{};
}
