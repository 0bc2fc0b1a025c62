#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The platform's sounds: beeps and WAV files, played on a thread of the sound layer so the
// caller never waits. MIDI and anything that is not a readable WAV file play as silence.

// Sound ready for the device: 16-bit signed samples, channels interleaved.
struct TPcmSound {
    unsigned SampleRate = 0;
    unsigned Channels = 0;
    std::vector<std::int16_t> Samples;

    std::size_t Frames() const { return Channels ? Samples.size() / Channels : 0; }
};

// What reading a WAV file gave: the sound, or why not and at which byte it broke.
struct TWaveResult {
    TPcmSound Sound;
    std::string Error;
    std::size_t Offset = 0;

    explicit operator bool() const { return Error.empty(); }
};

// Files larger than this are no notification sound and are not read.
constexpr std::size_t MaxWaveFileSize = 16u << 20;

// RIFF WAVE with PCM (8, 16, 24, 32 bits) or IEEE float (32, 64 bits) samples, plain or in
// the extensible format, 1 to 8 channels. A data chunk longer than the file is cut to the
// whole frames present; anything else that does not add up is an error.
TWaveResult ParseWave(std::string_view bytes);
// ParseWave of a file; a missing, unreadable or oversized file is an error.
TWaveResult ReadWaveFile(const std::string& fileName);

// A mono sine tone with short fades at both ends; frequencies outside 37..32767 Hz and a zero
// duration give no samples. Durations are capped at 10 s.
TPcmSound MakeTone(unsigned frequency, unsigned durationMs, unsigned sampleRate = 44100);

// Where the platform's sounds go. Both calls return at once.
class TSoundDevice {
public:
    virtual ~TSoundDevice() = default;
    virtual void Beep(unsigned frequency, unsigned durationMs) = 0;
    virtual void PlayFile(const std::string& fileName) = 0;

    // The device in force; never null (the system's unless replaced).
    static TSoundDevice& Current();
    // Replaces the device in force; nullptr restores the system's. Returns the previous one.
    static TSoundDevice* Install(TSoundDevice* device);
};

class TSilentSoundDevice : public TSoundDevice {
public:
    void Beep(unsigned, unsigned) override {}
    void PlayFile(const std::string&) override {}
};

// Keeps every call instead of playing it; tests install it.
class TRecordingSoundDevice : public TSoundDevice {
public:
    struct TCall {
        enum TKind { Beep, File } Kind = Beep;
        unsigned Frequency = 0;
        unsigned Duration = 0;
        std::string FileName;
        friend bool operator==(const TCall&, const TCall&) = default;
    };
    static TCall BeepCall(unsigned frequency, unsigned durationMs) { return {TCall::Beep, frequency, durationMs, {}}; }
    static TCall FileCall(std::string fileName) { return {TCall::File, 0, 0, std::move(fileName)}; }

    void Beep(unsigned frequency, unsigned durationMs) override;
    void PlayFile(const std::string& fileName) override;
    std::vector<TCall> Calls() const;
    void Clear();

private:
    mutable std::mutex FLock;
    std::vector<TCall> FCalls;
};

// One opened sound output, fed whole frames of 16-bit interleaved samples.
class TPcmOutput {
public:
    virtual ~TPcmOutput() = default;
    // False when there is no device or it refuses the format.
    virtual bool Open(unsigned sampleRate, unsigned channels) = 0;
    // False on an error that ends this sound.
    virtual bool Write(const std::int16_t* samples, std::size_t frames) = 0;
    // Lets the written frames play out (drain) or throws them away, and closes.
    virtual void Close(bool drain) = 0;
};

// An output on the default ALSA device, through libasound.so.2 loaded at run time; nullptr
// when the library is not there.
std::unique_ptr<TPcmOutput> CreateAlsaOutput();

// Renders requests on its own thread and plays them through outputs made by the factory.
// The newest request wins, as the platform's asynchronous playing did: it cuts short the sound
// that is playing and replaces one still waiting, so at most one sound waits and none piles up.
class TPcmSoundDevice : public TSoundDevice {
public:
    using TOutputFactory = std::function<std::unique_ptr<TPcmOutput>()>;

    explicit TPcmSoundDevice(TOutputFactory factory);
    // Shuts down as Shutdown does.
    ~TPcmSoundDevice() override;
    TPcmSoundDevice(const TPcmSoundDevice&) = delete;
    TPcmSoundDevice& operator=(const TPcmSoundDevice&) = delete;

    void Beep(unsigned frequency, unsigned durationMs) override;
    // The file is read on the player's thread, never on the caller's.
    void PlayFile(const std::string& fileName) override;

    // Returns when nothing waits or plays.
    void WaitIdle();
    // Cuts short what plays, drops what waits and joins the thread; later requests are silence.
    // Safe to call twice.
    void Shutdown();

private:
    struct TJob {
        bool IsFile = false;
        unsigned Frequency = 0;
        unsigned Duration = 0;
        std::string FileName;
    };

    void Request(TJob job);
    void Execute();
    void Play(const TPcmSound& sound, std::uint64_t generation);
    bool Superseded(std::uint64_t generation) const;

    TOutputFactory FFactory;
    std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::optional<TJob> FPending;
    bool FBusy = false;
    bool FStop = false;
    // Bumped by every request and by Shutdown; a sound of an older generation stops early.
    std::atomic<std::uint64_t> FGeneration{0};
    std::mutex FJoinLock;
    std::thread FThread;
};

// Stops the system's player thread when it runs; the library's unload hook calls it, and it is
// registered to run at process exit. Safe to call twice; sounds asked for afterwards are silence.
void ShutdownSoundDevice();
