#include "Source/Units/uSound.h"

#include <mutex>

#include "Platform/Base/Files.h"
#include "Platform/Base/IniFiles.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Sys/Sound.h"

namespace {

constexpr std::array<const char*, SoundEventCount> EventKeys = {
    "HintSoundFile",          "ErrorSoundFile",          "WarningSoundFile",         "OrderSucceedSoundFile",
    "OrderUnSucceedSoundFile", "RemoveSucceedSoundFile", "RemoveUnSucceedSoundFile", "DataChangingSoundFile",
};
constexpr std::array<unsigned, SoundEventCount> BeepFrequencies = {1000, 2000, 3000, 3300, 4200, 3900, 4800, 5200};

bool ValidEvent(int event)
{
    return event >= 0 && event < SoundEventCount;
}

std::mutex DialogLock;
TSoundFileDialog FileDialog;

// The file a stored name denotes: the name itself, else the same name ignoring letter case,
// as the platform's file system found it. "" when there is none.
std::string LocateSoundFile(const std::string& name)
{
    if (Trim(name).empty() || name.find('\0') != std::string::npos)
        return {};
    if (FileExists(name))
        return name;
    if (name.front() == '/') {
        const std::size_t slash = name.rfind('/');
        return FindFileCaseInsensitive(name.substr(0, slash + 1), name.substr(slash + 1));
    }
    return FindFileCaseInsensitive("", name);
}

} // namespace

void SetSoundFileDialog(TSoundFileDialog dialog)
{
    std::lock_guard lock(DialogLock);
    FileDialog = std::move(dialog);
}

TPlaySound::~TPlaySound()
{
    if (FSettingsFile.empty())
        return;
    try {
        SaveSettings(FSettingsFile);
    } catch (const std::exception& e) {
        if (OnSaveError) {
            try {
                OnSaveError(FSettingsFile, e.what());
            } catch (...) {
            }
        }
    }
}

const std::string& TPlaySound::SoundFile(int event) const
{
    static const std::string none;
    return ValidEvent(event) ? FFiles[static_cast<std::size_t>(event)] : none;
}

void TPlaySound::SetSoundFile(int event, const std::string& fileName)
{
    if (ValidEvent(event))
        FFiles[static_cast<std::size_t>(event)] = fileName;
}

void TPlaySound::LoadSettings(const std::string& fileName)
{
    if (!FileExists(fileName))
        return;
    FSettingsFile = fileName;
    TIniFile ini(fileName);
    FSoundOn = !ini.ReadBool(SoundSection, "OFF", false);
    FBeep = !ini.ReadBool(SoundSection, "Box", false);
    for (int i = 0; i < SoundEventCount; ++i)
        FFiles[static_cast<std::size_t>(i)] = ini.ReadString(SoundSection, EventKeys[static_cast<std::size_t>(i)], "");
}

void TPlaySound::SaveSettings(const std::string& fileName) const
{
    TIniFile ini(fileName);
    ini.WriteBool(SoundSection, "OFF", !FSoundOn);
    ini.WriteBool(SoundSection, "Box", !FBeep);
    for (int i = 0; i < SoundEventCount; ++i)
        ini.WriteString(SoundSection, EventKeys[static_cast<std::size_t>(i)], FFiles[static_cast<std::size_t>(i)]);
}

void TPlaySound::Play(int event)
{
    FCurrentEvent = event;
    PlayCurrent();
}

void TPlaySound::PlayCurrent()
{
    if (!FSoundOn || !ValidEvent(FCurrentEvent))
        return;
    if (FBeep) {
        TSoundDevice::Current().Beep(BeepFrequency(FCurrentEvent), BeepDuration);
        return;
    }
    PlayFile(FFiles[static_cast<std::size_t>(FCurrentEvent)]);
}

void TPlaySound::PlayFile(const std::string& fileName)
{
    const std::string path = LocateSoundFile(fileName);
    if (!path.empty())
        TSoundDevice::Current().PlayFile(path);
}

std::string TPlaySound::BrowseFile()
{
    TSoundFileDialog dialog;
    {
        std::lock_guard lock(DialogLock);
        dialog = FileDialog;
    }
    return dialog ? dialog(SoundFileFilter, SoundFileDefaultExt) : std::string();
}

const char* TPlaySound::EventKey(int event)
{
    return ValidEvent(event) ? EventKeys[static_cast<std::size_t>(event)] : "";
}

unsigned TPlaySound::BeepFrequency(int event)
{
    return ValidEvent(event) ? BeepFrequencies[static_cast<std::size_t>(event)] : 0;
}
