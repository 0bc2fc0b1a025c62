/*
 * Turns wave files and requested beeps into 16-bit samples and plays them on one background
 * thread. A new request replaces one still waiting and raises a generation counter; the thread
 * takes the job, loads or computes its samples without holding the lock, and writes them in short
 * pieces, giving up once the counter has moved. FLock guards the pending job and the busy and stop
 * flags. Shutdown is final: later requests return at once. The system device is chosen at first
 * use and is a silent one when the ALSA library cannot be loaded.
 */
#include "Platform/Sys/Sound.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "Platform/Base/Files.h"

#if __has_include(<alsa/asoundlib.h>)
#include <alsa/asoundlib.h>
// The header supplies types at build time, while the library itself is looked up at run time, so
// the program still starts on a machine without it.
#define YJ_HAVE_ALSA 1
#else
#define YJ_HAVE_ALSA 0
#endif

namespace {

constexpr std::uint16_t WaveFormatPcm = 1;
constexpr std::uint16_t WaveFormatFloat = 3;
constexpr std::uint16_t WaveFormatExtensible = 0xFFFE;
// Bounds the sample buffer of a beep: at 48000 Hz a tone holds at most 480000 frames.
constexpr unsigned MaxToneMs = 10000;

// Builds the value by byte position, so neither host byte order nor alignment matters: 0x44 0xAC
// gives 0xAC44, which is 44100.
std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const unsigned char* p)
{
    // Widened before shifting, because a high byte of 0x80 or more shifted by 24 would overflow an
    // int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The offset is the byte position in the input that the error refers to; ReadWaveFile passes 0 for
// its own errors.
TWaveResult Fail(std::string error, std::size_t offset)
{
    TWaveResult result;
    result.Error = std::move(error);
    result.Offset = offset;
    return result;
}

std::int16_t FromFloat(double value)
{
    // Tested before the clamp, which lets NaN through because its comparisons are false; lround
    // has no defined result for it.
    if (!(value == value))  // NaN
        return 0;
    value = std::clamp(value, -1.0, 1.0);
    // Scaling by 32767 keeps +1.0 within range: 1.0 gives 32767, -1.0 gives -32767 and 0.5 rounds
    // to 16384.
    return static_cast<std::int16_t>(std::lround(value * 32767.0));
}

// Values as read from the format chunk, unchecked until ParseWave has walked the chunks.
// BlockAlign is the bytes in one frame across its channels, Bits the size of one sample.
struct TWaveFormat {
    std::uint16_t Tag = 0;
    unsigned Channels = 0;
    unsigned Rate = 0;
    unsigned BlockAlign = 0;
    unsigned Bits = 0;
};

// One sample of the file as a 16-bit sample; the caller has checked the bytes are there.
std::int16_t ConvertSample(const unsigned char* p, const TWaveFormat& format)
{
    if (format.Tag == WaveFormatFloat) {
        if (format.Bits == 32) {
            const std::uint32_t bits = Le32(p);
            float value;
            // Copying the bits reads them as a float without breaking the aliasing rules.
            std::memcpy(&value, &bits, sizeof value);
            return FromFloat(value);
        }
        const std::uint64_t bits = static_cast<std::uint64_t>(Le32(p)) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return FromFloat(value);
    }
    switch (format.Bits) {
    // Eight-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    case 8: return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16: return static_cast<std::int16_t>(Le16(p));
    // Wider integers keep their top 16 bits, without rounding: the bytes 56 34 12 give 0x1234.
    case 24: return static_cast<std::int16_t>(Le16(p + 1));
    default: return static_cast<std::int16_t>(Le16(p + 2));
    }
}

// Treats a tag other than PCM as float, so the tag must be checked first. ConvertSample relies on
// this list: its fallbacks take the remaining sizes to be 64-bit float and 32-bit integer.
bool SupportedBits(std::uint16_t tag, unsigned bits)
{
    if (tag == WaveFormatPcm)
        return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return bits == 32 || bits == 64;
}

} // namespace

// Walks the chunks up to the first data chunk and checks the format afterwards. The overall size
// in the RIFF header is not consulted, and a format chunk placed after the data is not found.
TWaveResult ParseWave(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Fail("not a RIFF WAVE file", 0);

    std::optional<TWaveFormat> format;
    std::size_t fmtOffset = 0;
    std::size_t dataOffset = 0;
    std::size_t dataSize = 0;
    bool haveData = false;

    std::size_t pos = 12;
    // The subtraction cannot wrap: pos starts at 12 in at least 12 bytes and moves on just when
    // the padded chunk fits.
    while (size - pos >= 8) {
        const unsigned char* header = data + pos;
        const std::size_t chunkSize = Le32(header + 4);
        const std::size_t bodyAt = pos + 8;
        const std::size_t available = size - bodyAt;
        if (std::memcmp(header, "data", 4) == 0) {
            // Writers that stream often leave the size open; the frames present still play.
            haveData = true;
            dataOffset = bodyAt;
            dataSize = std::min(chunkSize, available);
            break;
        }
        if (chunkSize > available)
            return Fail("chunk runs past the end of the file", pos);
        // The first format chunk counts; a later one is skipped like an unknown chunk.
        if (std::memcmp(header, "fmt ", 4) == 0 && !format) {
            fmtOffset = pos;
            if (chunkSize < 16)
                return Fail("format chunk too short", pos);
            const unsigned char* f = data + bodyAt;
            TWaveFormat wf;
            wf.Tag = Le16(f);
            wf.Channels = Le16(f + 2);
            wf.Rate = Le32(f + 4);
            wf.BlockAlign = Le16(f + 12);
            wf.Bits = Le16(f + 14);
            if (wf.Tag == WaveFormatExtensible) {
                if (chunkSize < 40)
                    return Fail("extensible format chunk too short", pos);
                // The sub-format GUID begins with the plain format code.
                wf.Tag = Le16(f + 24);
            }
            format = wf;
        }
        // Chunks are aligned to even sizes, so one of 5 bytes occupies 6.
        const std::size_t padded = chunkSize + (chunkSize & 1);
        // A final odd chunk lacking its pad byte ends the walk without an error.
        if (padded > available)
            break;
        pos = bodyAt + padded;
    }

    if (!format)
        return Fail("no format chunk", 12);
    const TWaveFormat& wf = *format;
    if (wf.Tag != WaveFormatPcm && wf.Tag != WaveFormatFloat)
        return Fail("sample format " + std::to_string(wf.Tag) + " is not played", fmtOffset);
    if (wf.Channels < 1 || wf.Channels > 8)
        return Fail("unsupported channel count " + std::to_string(wf.Channels), fmtOffset);
    if (wf.Rate < 1000 || wf.Rate > 384000)
        return Fail("unsupported sample rate " + std::to_string(wf.Rate), fmtOffset);
    if (!SupportedBits(wf.Tag, wf.Bits))
        return Fail("unsupported sample size " + std::to_string(wf.Bits), fmtOffset);
    // Requires tightly packed samples, such as 4 bytes for two 16-bit channels. With the channel
    // and size checks above it also keeps the division below from being by zero.
    if (wf.BlockAlign != wf.Channels * (wf.Bits / 8))
        return Fail("block size does not match the format", fmtOffset);
    if (!haveData)
        return Fail("no data chunk", size);

    // An incomplete last frame is dropped: 1003 bytes at 4 per frame give 250 frames. This keeps
    // the conversion loop inside the data.
    const std::size_t frames = dataSize / wf.BlockAlign;
    if (frames == 0)
        return Fail("no samples", dataOffset);

    TWaveResult result;
    result.Sound.SampleRate = wf.Rate;
    result.Sound.Channels = wf.Channels;
    result.Sound.Samples.resize(frames * wf.Channels);
    const unsigned bytesPerSample = wf.Bits / 8;
    const unsigned char* p = data + dataOffset;
    for (std::size_t i = 0; i < result.Sound.Samples.size(); ++i, p += bytesPerSample)
        result.Sound.Samples[i] = ConvertSample(p, wf);
    return result;
}

// Reports failures through the result, including standard exceptions thrown while reading or
// converting, so the player thread needs no handler around it.
TWaveResult ReadWaveFile(const std::string& fileName)
{
    // A NUL inside the name would cut it short in system calls and could open a different file.
    if (fileName.empty() || fileName.find('\0') != std::string::npos || !FileExists(fileName))
        return Fail("no such file", 0);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    if (ec)
        return Fail("cannot read the file size", 0);
    // Checked before reading, so an oversized file is not pulled into memory.
    if (size > MaxWaveFileSize)
        return Fail("file too large for a sound", 0);
    try {
        return ParseWave(ReadWholeFile(fileName));
    } catch (const std::exception& e) {
        return Fail(e.what(), 0);
    }
}

TPcmSound MakeTone(unsigned frequency, unsigned durationMs, unsigned sampleRate)
{
    TPcmSound tone;
    tone.SampleRate = sampleRate;
    tone.Channels = 1;
    // Unusable values give a tone with no frames, which Execute skips.
    if (frequency < 37 || frequency > 32767 || durationMs == 0 || sampleRate == 0)
        return tone;
    // For example, 200 ms at 44100 Hz is 8820 frames.
    const std::size_t frames = static_cast<std::size_t>(sampleRate) * std::min(durationMs, MaxToneMs) / 1000;
    // 5 ms fades keep the tone from clicking at its ends.
    const std::size_t fade = std::max<std::size_t>(1, std::min<std::size_t>(sampleRate / 200, frames / 2));
    tone.Samples.resize(frames);
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        // In those 8820 frames each fade is 220 long: the gain climbs from 0 to 0.3 at frame 220
        // and is back at 0 on frame 8819. Limiting a fade to half the tone keeps the two ramps
        // from overlapping in very short beeps.
        double gain = 0.3;
        if (i < fade)
            gain *= static_cast<double>(i) / fade;
        else if (frames - i <= fade)
            gain *= static_cast<double>(frames - i - 1) / fade;
        tone.Samples[i] = static_cast<std::int16_t>(std::lround(gain * 32767.0 * std::sin(step * static_cast<double>(i))));
    }
    return tone;
}

void TRecordingSoundDevice::Beep(unsigned frequency, unsigned durationMs)
{
    std::lock_guard lock(FLock);
    FCalls.push_back(BeepCall(frequency, durationMs));
}

void TRecordingSoundDevice::PlayFile(const std::string& fileName)
{
    std::lock_guard lock(FLock);
    FCalls.push_back(FileCall(fileName));
}

// Returns a copy, so the caller can examine it while other threads go on recording.
std::vector<TRecordingSoundDevice::TCall> TRecordingSoundDevice::Calls() const
{
    std::lock_guard lock(FLock);
    return FCalls;
}

void TRecordingSoundDevice::Clear()
{
    std::lock_guard lock(FLock);
    FCalls.clear();
}

// The factory is called later on the player thread, once per sound; the thread itself starts with
// the first request.
TPcmSoundDevice::TPcmSoundDevice(TOutputFactory factory) : FFactory(std::move(factory)) {}

TPcmSoundDevice::~TPcmSoundDevice()
{
    Shutdown();
}

void TPcmSoundDevice::Beep(unsigned frequency, unsigned durationMs)
{
    Request({false, frequency, durationMs, {}});
}

void TPcmSoundDevice::PlayFile(const std::string& fileName)
{
    Request({true, 0, 0, fileName});
}

// Holds a single waiting job, so the latest request wins and the caller does not wait for the
// sound to play.
void TPcmSoundDevice::Request(TJob job)
{
    {
        std::lock_guard lock(FLock);
        // Tested under the lock so that no thread is started once Shutdown has set the flag.
        if (FStop)
            return;
        if (!FThread.joinable()) {
            // The player takes no process signals: they belong to the host's threads.
            sigset_t all, previous;
            // A new thread inherits its creator's mask, so signals are blocked just around the
            // creation and the caller's mask is restored on both paths.
            sigfillset(&all);
            pthread_sigmask(SIG_SETMASK, &all, &previous);
            try {
                FThread = std::thread([this] { Execute(); });
            } catch (const std::system_error&) {
                // Without a thread there is no sound, and the caller must not wait for one.
                pthread_sigmask(SIG_SETMASK, &previous, nullptr);
                return;
            }
            pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        }
        // Job and counter change under one lock, so Execute reads a matching pair.
        FPending = std::move(job);
        FGeneration.fetch_add(1, std::memory_order_release);
    }
    FWake.notify_one();
}

// Needs no lock, so playback can ask between pieces. Another request for the same sound counts as
// newer too.
bool TPcmSoundDevice::Superseded(std::uint64_t generation) const
{
    return FGeneration.load(std::memory_order_acquire) != generation;
}

void TPcmSoundDevice::Execute()
{
    std::unique_lock lock(FLock);
    for (;;) {
        // The condition covers spurious wake-ups and requests made while the thread was busy.
        FWake.wait(lock, [this] { return FStop || FPending.has_value(); });
        if (FStop)
            break;
        TJob job = std::move(*FPending);
        FPending.reset();
        // Set before the lock is released; otherwise WaitIdle could find the slot empty while this
        // job has yet to play.
        FBusy = true;
        const std::uint64_t generation = FGeneration.load(std::memory_order_acquire);
        // Loading and playing can take seconds, and requests and Shutdown need the lock meanwhile.
        lock.unlock();

        TPcmSound sound;
        if (job.IsFile) {
            TWaveResult wave = ReadWaveFile(job.FileName);
            if (wave)
                sound = std::move(wave.Sound);
        } else {
            sound = MakeTone(job.Frequency, job.Duration);
        }
        // Avoids opening the output for a sound that was replaced while it was loading.
        if (sound.Frames() > 0 && !Superseded(generation)) {
            try {
                Play(sound, generation);
            } catch (...) {
                // A failing output costs this sound, never the player.
            }
        }

        lock.lock();
        FBusy = false;
        // With another job waiting the device is not idle, so waiters are left asleep until that
        // one is done.
        if (!FPending)
            FIdle.notify_all();
    }
    FBusy = false;
    FPending.reset();
    FIdle.notify_all();
}

void TPcmSoundDevice::Play(const TPcmSound& sound, std::uint64_t generation)
{
    // The output lives for one sound and is opened with that sound's own rate and channels.
    std::unique_ptr<TPcmOutput> output = FFactory ? FFactory() : nullptr;
    if (!output || !output->Open(sound.SampleRate, sound.Channels))
        return;
    // Small pieces, so a newer sound or a shutdown cuts in within a few milliseconds.
    const std::size_t chunk = std::max<std::size_t>(1, sound.SampleRate / 50);
    const std::size_t frames = sound.Frames();
    // At 48000 Hz a piece is 960 frames, or 20 ms, and the last one takes what remains.
    for (std::size_t done = 0; done < frames;) {
        if (Superseded(generation)) {
            output->Close(false);
            return;
        }
        const std::size_t count = std::min(chunk, frames - done);
        // Samples are interleaved, so a frame position is multiplied by the channel count.
        if (!output->Write(sound.Samples.data() + done * sound.Channels, count)) {
            output->Close(false);
            return;
        }
        done += count;
    }
    // Written frames may still be queued: they are played out unless something newer has arrived,
    // in which case they are discarded.
    output->Close(!Superseded(generation));
}

// Returns at once when nothing was requested, and also after Shutdown, even if the thread is still
// winding down.
void TPcmSoundDevice::WaitIdle()
{
    std::unique_lock lock(FLock);
    FIdle.wait(lock, [this] { return FStop || (!FPending && !FBusy); });
}

void TPcmSoundDevice::Shutdown()
{
    {
        std::lock_guard lock(FLock);
        FStop = true;
        FPending.reset();
        // Makes a sound in progress stop at its next piece, so the join below need not wait for
        // its end.
        FGeneration.fetch_add(1, std::memory_order_release);
    }
    FWake.notify_all();
    // A separate lock lines up concurrent callers while leaving FLock free for the thread, which
    // needs it to finish. A later caller finds nothing left to join.
    std::lock_guard join(FJoinLock);
    // A thread cannot join itself, so a call made on the player thread skips this.
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

#if YJ_HAVE_ALSA
namespace {

extern "C" void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// The types are taken from the ALSA header, so calls through these pointers are checked like
// direct ones.
struct TAlsaApi {
    decltype(&snd_pcm_open) Open = nullptr;
    decltype(&snd_pcm_set_params) SetParams = nullptr;
    decltype(&snd_pcm_writei) WriteI = nullptr;
    decltype(&snd_pcm_recover) Recover = nullptr;
    decltype(&snd_pcm_drain) Drain = nullptr;
    decltype(&snd_pcm_drop) Drop = nullptr;
    decltype(&snd_pcm_close) ClosePcm = nullptr;
    decltype(&snd_lib_error_set_handler) SetErrorHandler = nullptr;
};

template <class T>
bool Bind(void* library, const char* name, T& function)
{
    function = reinterpret_cast<T>(::dlsym(library, name));
    return function != nullptr;
}

// Loaded once and kept to the end of the process: ALSA keeps global state of its own.
const TAlsaApi* AlsaApi()
{
    static const TAlsaApi* const api = []() -> const TAlsaApi* {
        void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static TAlsaApi loaded;
        // Stops at the first missing symbol, and a partial table is rejected; TAlsaOutput
        // therefore calls its entries without null checks.
        const bool ok = Bind(library, "snd_pcm_open", loaded.Open) && Bind(library, "snd_pcm_set_params", loaded.SetParams) &&
                        Bind(library, "snd_pcm_writei", loaded.WriteI) && Bind(library, "snd_pcm_recover", loaded.Recover) &&
                        Bind(library, "snd_pcm_drain", loaded.Drain) && Bind(library, "snd_pcm_drop", loaded.Drop) &&
                        Bind(library, "snd_pcm_close", loaded.ClosePcm) &&
                        Bind(library, "snd_lib_error_set_handler", loaded.SetErrorHandler);
        if (!ok)
            return nullptr;
        // A machine without a sound card is normal; ALSA must not write about it on stderr.
        loaded.SetErrorHandler(&QuietAlsaErrors);
        return &loaded;
    }();
    return api;
}

// FPcm is non-null exactly while a device is open, which Write and Close test first.
class TAlsaOutput : public TPcmOutput {
public:
    explicit TAlsaOutput(const TAlsaApi& api) : FApi(api) {}
    ~TAlsaOutput() override { Close(false); }

    bool Open(unsigned sampleRate, unsigned channels) override
    {
        Close(false);
        if (FApi.Open(&FPcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            FPcm = nullptr;
            return false;
        }
        // The last two arguments allow software resampling and ask for 200000 microseconds of
        // latency.
        if (FApi.SetParams(FPcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, channels, sampleRate, 1, 200000) < 0) {
            Close(false);
            return false;
        }
        FChannels = channels;
        return true;
    }

    bool Write(const std::int16_t* samples, std::size_t frames) override
    {
        if (!FPcm)
            return false;
        // ALSA may accept fewer frames than offered, so the loop goes on with the rest.
        while (frames > 0) {
            snd_pcm_sframes_t written = FApi.WriteI(FPcm, samples, frames);
            if (written == -EAGAIN)
                continue;
            if (written < 0) {
                // Recovers from an underrun or a suspend, then offers the same samples again.
                if (FApi.Recover(FPcm, static_cast<int>(written), 1) < 0)
                    return false;
                continue;
            }
            samples += static_cast<std::size_t>(written) * FChannels;
            frames -= static_cast<std::size_t>(written);
        }
        return true;
    }

    void Close(bool drain) override
    {
        if (!FPcm)
            return;
        // Draining waits until the queued frames have been heard; dropping discards them.
        if (drain)
            FApi.Drain(FPcm);
        else
            FApi.Drop(FPcm);
        FApi.ClosePcm(FPcm);
        FPcm = nullptr;
    }

private:
    const TAlsaApi& FApi;
    snd_pcm_t* FPcm = nullptr;
    unsigned FChannels = 1;
};

} // namespace

// Returns null when the library or one of its functions is missing. No device is opened here, so a
// result does not prove there is a sound card.
std::unique_ptr<TPcmOutput> CreateAlsaOutput()
{
    const TAlsaApi* api = AlsaApi();
    if (!api)
        return nullptr;
    return std::make_unique<TAlsaOutput>(*api);
}
#else
std::unique_ptr<TPcmOutput> CreateAlsaOutput()
{
    return nullptr;
}
#endif

namespace {

std::atomic<TSoundDevice*> InstalledDevice{nullptr};
std::atomic<TPcmSoundDevice*> SystemPlayer{nullptr};

// Never freed: a sound asked for during the process's last moments must find an object;
// ShutdownSoundDevice stops its thread.
TSoundDevice& SystemDevice()
{
    static TSoundDevice* const device = []() -> TSoundDevice* {
        // The trial output is discarded; it shows just that the library loads. A device that later
        // fails to open costs the sound and nothing else.
        if (!CreateAlsaOutput())
            return new TSilentSoundDevice();
        auto* player = new TPcmSoundDevice(&CreateAlsaOutput);
        SystemPlayer.store(player, std::memory_order_release);
        // Exit handlers run in reverse order, so the thread is joined before statics built earlier
        // are destroyed.
        std::atexit(ShutdownSoundDevice);
        return player;
    }();
    return *device;
}

} // namespace

// An installed device takes precedence, and the system device is not created until a call finds
// none installed.
TSoundDevice& TSoundDevice::Current()
{
    if (TSoundDevice* device = InstalledDevice.load(std::memory_order_acquire))
        return *device;
    return SystemDevice();
}

// Returns the previous device so the caller can put it back; nullptr restores the system device.
// Nothing is deleted here, so the installer keeps ownership and must keep the device alive while
// it is in use.
TSoundDevice* TSoundDevice::Install(TSoundDevice* device)
{
    return InstalledDevice.exchange(device, std::memory_order_acq_rel);
}

// Does nothing if the system player was not created, and leaves an installed device running.
void ShutdownSoundDevice()
{
    if (TPcmSoundDevice* player = SystemPlayer.load(std::memory_order_acquire))
        player->Shutdown();
}
