#pragma once
#include <array>
#include <functional>
#include <string>

#include "Platform/Base/TObject.h"

// The events the module signals with a sound, in the order of their [Sound] keys.
enum TSoundEvent : int {
    seHint = 0,
    seError = 1,
    seWarning = 2,
    seOrderSucceed = 3,
    seOrderUnSucceed = 4,
    seRemoveSucceed = 5,
    seRemoveUnSucceed = 6,
    seDataChanging = 7,
};
constexpr int SoundEventCount = 8;

constexpr const char* SoundSection = "Sound";
constexpr const char* SoundFileFilter = "声音文件(*.wav)|*.wav|MID文件(*.mid)|*.mid";
constexpr const char* SoundFileDefaultExt = "wav";

// Asks the trader for a sound file with an open-file dialog: the chosen name, "" when cancelled.
using TSoundFileDialog = std::function<std::string(const std::string& filter, const std::string& defaultExt)>;
// The dialog BrowseFile shows; without one, browsing is cancelled at once (headless runs).
void SetSoundFileDialog(TSoundFileDialog dialog);

// The outcome sounds of orders and cancellations: a beep of the event's pitch, or the sound
// file the trader chose for it. Sounds go to the platform's sound device and never hold up
// the caller.
class TPlaySound : public TObject {
public:
    TPlaySound() = default;
    // Writes the settings back when they were read from a file.
    ~TPlaySound() override;
    TPlaySound(const TPlaySound&) = delete;
    TPlaySound& operator=(const TPlaySound&) = delete;
    std::string ClassName() const override { return "TPlaySound"; }

    // Told when the write-back at destruction fails (it cannot raise there).
    std::function<void(const std::string& fileName, const std::string& reason)> OnSaveError;

    bool SoundOn() const { return FSoundOn; }
    void SetSoundOn(bool value) { FSoundOn = value; }
    // True: beeps; false: the sound files.
    bool BeepMode() const { return FBeep; }
    void SetBeepMode(bool value) { FBeep = value; }
    int CurrentEvent() const { return FCurrentEvent; }
    // The file the settings were read from; "" while they were never read.
    const std::string& SettingsFile() const { return FSettingsFile; }
    // "" outside 0..7.
    const std::string& SoundFile(int event) const;
    void SetSoundFile(int event, const std::string& fileName);

    // When the file exists: remembers it and reads [Sound]; a missing file changes nothing.
    void LoadSettings(const std::string& fileName);
    // Writes OFF, Box and the eight file keys; a file that cannot be written raises EInOutError.
    void SaveSettings(const std::string& fileName) const;
    void Play(int event);
    // Nothing when the sound is off or the event is outside 0..7; a beep of the event's pitch;
    // or the event's file when it exists, silence otherwise.
    void PlayCurrent();
    // The page's try button: the file when it exists, whether the sound is on or not.
    void PlayFile(const std::string& fileName);
    std::string BrowseFile();

    const std::string& HintSoundFile() const { return FFiles[seHint]; }
    const std::string& ErrorSoundFile() const { return FFiles[seError]; }
    const std::string& WarningSoundFile() const { return FFiles[seWarning]; }
    const std::string& OrderSucceedSoundFile() const { return FFiles[seOrderSucceed]; }
    const std::string& OrderUnSucceedSoundFile() const { return FFiles[seOrderUnSucceed]; }
    const std::string& RemoveSucceedSoundFile() const { return FFiles[seRemoveSucceed]; }
    const std::string& RemoveUnSucceedSoundFile() const { return FFiles[seRemoveUnSucceed]; }
    const std::string& DataChangingSoundFile() const { return FFiles[seDataChanging]; }
    void SetHintSoundFile(const std::string& value) { FFiles[seHint] = value; }
    void SetErrorSoundFile(const std::string& value) { FFiles[seError] = value; }
    void SetWarningSoundFile(const std::string& value) { FFiles[seWarning] = value; }
    void SetOrderSucceedSoundFile(const std::string& value) { FFiles[seOrderSucceed] = value; }
    void SetOrderUnSucceedSoundFile(const std::string& value) { FFiles[seOrderUnSucceed] = value; }
    void SetRemoveSucceedSoundFile(const std::string& value) { FFiles[seRemoveSucceed] = value; }
    void SetRemoveUnSucceedSoundFile(const std::string& value) { FFiles[seRemoveUnSucceed] = value; }
    void SetDataChangingSoundFile(const std::string& value) { FFiles[seDataChanging] = value; }

    // The event's key in [Sound] and its beep; "" and 0 outside 0..7.
    static const char* EventKey(int event);
    static unsigned BeepFrequency(int event);
    static constexpr unsigned BeepDuration = 100;

private:
    bool FSoundOn = true;
    bool FBeep = true;
    int FCurrentEvent = 0;
    std::string FSettingsFile;
    std::array<std::string, SoundEventCount> FFiles;
};
