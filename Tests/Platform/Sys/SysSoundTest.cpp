/*
 * Builds WAVE images byte by byte in memory and on disk, then checks how they decode, how tones
 * are generated and how a background player hands sounds to an output. The byte helpers nest:
 * packed samples and a format body go into chunks, chunks into a RIFF wrapper, and the result into
 * ParseWave or a temporary file. For the player, a factory supplies fake outputs that share one
 * mutex-guarded record with the test's thread. Requests are handled on the player's thread, so a
 * test calls WaitIdle before it reads that record.
 */
#include "Platform/Sys/Sound.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <limits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Shifts rather than copies memory, so the order is little-endian on any host: 0x1234 becomes 34
// 12. Bits above the low 16 are dropped.
void Put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Writes declaredSize without comparing it with the body and adds no pad byte, so a test can claim
// 200 bytes over a 16-byte body.
std::string Chunk(const char* id, const std::string& body, std::uint32_t declaredSize)
{
    std::string out(id, 4);
    Put32(out, declaredSize);
    out += body;
    return out;
}

// The consistent form: RIFF chunks start at even offsets, so an odd body gets a zero byte that the
// size does not count. "abc" declares 3 and takes 4 + 4 + 3 + 1 = 12 bytes.
std::string Chunk(const char* id, const std::string& body)
{
    std::string out = Chunk(id, body, static_cast<std::uint32_t>(body.size()));
    if (body.size() & 1)
        out += '\0';
    return out;
}

// Gives the 16-byte basic format body. A blockAlign of 0 means "derive it": 2 channels of 16 bits
// give 4. Tests pass a value where the division would give a misleading one, as 12-bit mono would
// give 12 / 8 = 1.
std::string FmtBody(unsigned tag, unsigned channels, unsigned rate, unsigned bits, unsigned blockAlign = 0)
{
    if (blockAlign == 0)
        blockAlign = channels * bits / 8;
    std::string body;
    Put16(body, tag);
    Put16(body, channels);
    Put32(body, rate);
    Put32(body, rate * blockAlign);
    Put16(body, blockAlign);
    Put16(body, bits);
    return body;
}

std::string Riff(const std::string& chunks)
{
    std::string out = "RIFF";
    // The RIFF size counts the four bytes of "WAVE" and the chunks, but not the eight bytes of the
    // RIFF header itself.
    Put32(out, static_cast<std::uint32_t>(chunks.size() + 4));
    return out + "WAVE" + chunks;
}

std::string Wave(unsigned tag, unsigned channels, unsigned rate, unsigned bits, const std::string& samples)
{
    return Riff(Chunk("fmt ", FmtBody(tag, channels, rate, bits)) + Chunk("data", samples));
}

// The cast to unsigned keeps the two's complement bits: -1000 is 0xFC18 and is stored as 18 FC.
std::string Pcm16(const std::vector<std::int16_t>& samples)
{
    std::string out;
    for (std::int16_t s : samples)
        Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

std::string Float32(const std::vector<float>& samples)
{
    std::string out;
    for (float f : samples) {
        std::uint32_t bits;
        // memcpy reads the float's bit pattern without breaking the aliasing rules; 1.0f is
        // 0x3F800000 and is stored as 00 00 80 3F.
        std::memcpy(&bits, &f, sizeof bits);
        Put32(out, bits);
    }
    return out;
}

// mkdtemp overwrites the X's in the string's own buffer, so pattern must be a modifiable string.
// The result ends in a slash so that callers can append a bare file name; an empty result means
// failure, which callers assert on.
std::string MakeTempDir()
{
    std::string pattern = (fs::temp_directory_path() / "yj-syssound-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern + "/";
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next one can read the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(WaveParse, DecodesEverySupportedSampleFormatTo16Bits)
{
    std::string extensible = FmtBody(0xFFFE, 1, 8000, 16);
    // 22 is the length of what follows it: 2 bytes, 4 bytes and a 16-byte sub-format whose first
    // two bytes hold the real tag.
    Put16(extensible, 22);
    Put16(extensible, 16);
    Put32(extensible, 0x4);
    Put16(extensible, 1);  // PCM sub-format
    // The explicit length is needed because the bytes start with zero; the plain constructor would
    // stop there and append nothing.
    extensible += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);

    struct Case {
        const char* Name;
        std::string Bytes;
        unsigned Rate;
        unsigned Channels;
        std::vector<std::int16_t> Samples;
    };
    // The expected values show the scaling. 8-bit 0xFF is (255 - 128) * 256; the 24-bit bytes 11
    // 34 12 lose their low byte and leave 0x1234; float 0.5 is 16383.5 rounded to 16384, and 4.0
    // is clamped to 32767. In the last case 7 bytes remain after the data header, so three samples
    // are kept and the odd byte is dropped.
    const std::vector<Case> cases = {
        {"16-bit mono", Wave(1, 1, 44100, 16, Pcm16({0, 1000, -1000, 32767, -32768})), 44100, 1,
         {0, 1000, -1000, 32767, -32768}},
        {"8-bit stereo is unsigned", Wave(1, 2, 8000, 8, std::string("\x80\xFF\x00\x81", 4)), 8000, 2,
         {0, 127 * 256, -128 * 256, 256}},
        {"24-bit keeps the high bytes", Wave(1, 1, 48000, 24, std::string("\x11\x34\x12\xFF\xFF\xFF", 6)), 48000, 1,
         {0x1234, -1}},
        {"32-bit integer keeps the high half", Wave(1, 1, 48000, 32, std::string("\x00\x00\x00\x80\xFF\xFF\xFF\x7F", 8)),
         48000, 1, {-32768, 32767}},
        {"float is clamped, NaN silent", Wave(3, 1, 22050, 32, Float32({1.0f, -1.0f, 0.5f, 4.0f, std::numeric_limits<float>::quiet_NaN()})), 22050, 1,
         {32767, -32767, 16384, 32767, 0}},
        {"extensible PCM", Riff(Chunk("fmt ", extensible) + Chunk("data", Pcm16({7, -7}))), 8000, 1, {7, -7}},
        {"odd chunk before fmt is padded", Riff(Chunk("LIST", "abc") + Chunk("fmt ", FmtBody(1, 1, 8000, 16)) +
                                                Chunk("data", Pcm16({5}))),
         8000, 1, {5}},
        {"data size past the end plays what is there",
         Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16)) + Chunk("data", Pcm16({1, 2, 3}) + "x", 0xFFFFFFFF)), 8000, 1,
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        const TWaveResult result = ParseWave(c.Bytes);
        ASSERT_TRUE(result) << c.Name << ": " << result.Error;
        EXPECT_EQ(result.Sound.SampleRate, c.Rate) << c.Name;
        EXPECT_EQ(result.Sound.Channels, c.Channels) << c.Name;
        EXPECT_EQ(result.Sound.Samples, c.Samples) << c.Name;
    }
}

TEST(WaveParse, RefusesWhatIsNotAPlayableWave)
{
    const std::string fmt16 = Chunk("fmt ", FmtBody(1, 1, 8000, 16));
    const std::string data = Chunk("data", Pcm16({1, 2}));
    // 14 bytes leave out the final field, the bits per sample.
    std::string shortFmt = FmtBody(1, 1, 8000, 16).substr(0, 14);
    struct Case {
        const char* Name;
        std::string Bytes;
    };
    // The format cases pass an explicit block size where the derived one would add a second error:
    // no channels would derive 0, so 2 is given and the channel count stays the thing refused.
    // "block size disagrees" declares 2 where two 16-bit channels need 4.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"MIDI file", std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14) + "MTrk"},
        {"RIFF but not WAVE", "RIFF\x04\x00\x00\x00AVI "},
        {"header cut", "RIFF\x04\x00\x00"},
        {"no format chunk", Riff(data)},
        {"no data chunk", Riff(fmt16)},
        {"format chunk too short", Riff(Chunk("fmt ", shortFmt) + data)},
        {"chunk runs past the end", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16), 200) + data)},
        {"compressed samples", Riff(Chunk("fmt ", FmtBody(2, 1, 8000, 4, 256)) + data)},
        {"no channels", Riff(Chunk("fmt ", FmtBody(1, 0, 8000, 16, 2)) + data)},
        {"nine channels", Riff(Chunk("fmt ", FmtBody(1, 9, 8000, 16)) + data)},
        {"zero rate", Riff(Chunk("fmt ", FmtBody(1, 1, 0, 16)) + data)},
        {"12-bit samples", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 12, 2)) + data)},
        {"block size disagrees", Riff(Chunk("fmt ", FmtBody(1, 2, 8000, 16, 2)) + data)},
        {"data shorter than one frame", Riff(fmt16 + Chunk("data", "x"))},
        {"extensible chunk too short", Riff(Chunk("fmt ", FmtBody(0xFFFE, 1, 8000, 16)) + data)},
    };
    for (const Case& c : cases) {
        const TWaveResult result = ParseWave(c.Bytes);
        EXPECT_FALSE(result) << c.Name;
        EXPECT_TRUE(result.Sound.Samples.empty()) << c.Name;
        // The reported offset must lie within the input or just at its end; for empty input that
        // leaves only 0.
        EXPECT_LE(result.Offset, c.Bytes.size()) << c.Name;
    }
}

TEST(WaveParse, EveryCutOfAGoodFileIsAnAnswerNotACrash)
{
    const std::string good = Riff(Chunk("LIST", "info") + Chunk("fmt ", FmtBody(1, 2, 8000, 16)) +
                                  Chunk("data", Pcm16({1, 2, 3, 4, 5, 6})));
    // Runs up to and including the full length. A cut inside the data may still decode, since a
    // data size past the end is tolerated, but only in whole frames: the samples start at byte 56,
    // so 62 bytes hold one and a half stereo frames and must give 2 samples, not 3.
    for (std::size_t n = 0; n <= good.size(); ++n) {
        const TWaveResult result = ParseWave(std::string_view(good).substr(0, n));
        if (result) {
            EXPECT_EQ(result.Sound.Samples.size() % 2, 0u) << n;
        }
    }
}

TEST(WaveFile, MissingOversizedAndGoodFiles)
{
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    WriteFile(dir + "ok.wav", Wave(1, 1, 8000, 16, Pcm16({3, 4})));
    {
        // The inner block closes the stream, so the bytes are written out before resize_file
        // changes the length.
        std::ofstream big(dir + "big.wav", std::ios::binary);
        big << Wave(1, 1, 8000, 16, Pcm16({3, 4}));
    }
    // Grows a file with a good header to one byte over the limit, so size is the reason to refuse
    // it.
    fs::resize_file(dir + "big.wav", MaxWaveFileSize + 1);

    EXPECT_TRUE(ReadWaveFile(dir + "ok.wav"));
    EXPECT_FALSE(ReadWaveFile(dir + "missing.wav"));
    EXPECT_FALSE(ReadWaveFile(dir + "big.wav"));
    // On Linux a directory can be opened for reading, so an open that succeeds does not prove
    // there is a file to read.
    EXPECT_FALSE(ReadWaveFile(dir));
    EXPECT_FALSE(ReadWaveFile(""));
    fs::remove_all(dir);
}

TEST(Tone, HasTheAskedLengthAndFadesInAndOut)
{
    const TPcmSound tone = MakeTone(4200, 100);
    EXPECT_EQ(tone.SampleRate, 44100u);
    EXPECT_EQ(tone.Channels, 1u);
    // 44100 frames a second for 100 ms is 4410 frames. Zero at both ends avoids a click.
    EXPECT_EQ(tone.Frames(), 4410u);
    EXPECT_EQ(tone.Samples.front(), 0);
    EXPECT_EQ(tone.Samples.back(), 0);
    int peak = 0;
    for (std::int16_t s : tone.Samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 12000);

    // 36 and 32768 lie just outside the 37 to 32767 hertz that the Windows Beep function takes;
    // such a request gives an empty sound rather than an error.
    EXPECT_TRUE(MakeTone(36, 100).Samples.empty());
    EXPECT_TRUE(MakeTone(32768, 100).Samples.empty());
    EXPECT_TRUE(MakeTone(1000, 0).Samples.empty());
    // A full minute would be 2,646,000 frames; the length is capped at ten seconds, 10 * 44100.
    EXPECT_EQ(MakeTone(1000, 60000).Frames(), 441000u);
}

// Outputs that record what reaches them; a gate can hold the player inside a write.
struct FakeOutputs {
    // One record for each Open that succeeded. A refused Open leaves none, so Made can be larger
    // than the number of records.
    struct Opened {
        unsigned Rate = 0;
        unsigned Channels = 0;
        std::vector<std::int16_t> Samples;
        bool Closed = false;
        bool Drained = false;
    };

    // Shared by the player's thread and the test's. Tests touch the fields directly only before
    // asking for a sound or after WaitIdle; in between they go through WaitInsideWrite and
    // Release.
    std::mutex Lock;
    std::condition_variable Changed;
    std::vector<Opened> Outputs;
    int Made = 0;
    bool RefuseOpen = false;
    bool HoldWrites = false;
    bool InsideWrite = false;
    std::function<void()> OnFirstWrite;  // run on the player's thread, outside the lock

    std::unique_ptr<TPcmOutput> Make();

    // Needs HoldWrites set beforehand. Without it Write raises and clears InsideWrite under one
    // hold of the lock, and this wait could miss it for good.
    void WaitInsideWrite()
    {
        std::unique_lock lock(Lock);
        Changed.wait(lock, [&] { return InsideWrite; });
    }
    void Release()
    {
        {
            // The inner block drops the lock before notifying, so the woken writer can take it at
            // once.
            std::lock_guard lock(Lock);
            HoldWrites = false;
        }
        Changed.notify_all();
    }
};

// Borrows the shared record, which must outlive it. Write and Close look up their entry through
// FIndex, so they need a successful Open first.
class FakeOutput : public TPcmOutput {
public:
    explicit FakeOutput(FakeOutputs& all) : FAll(all) {}

    bool Open(unsigned sampleRate, unsigned channels) override
    {
        std::lock_guard lock(FAll.Lock);
        if (FAll.RefuseOpen)
            return false;
        FAll.Outputs.push_back({sampleRate, channels, {}, false, false});
        FIndex = FAll.Outputs.size() - 1;
        return true;
    }
    bool Write(const std::int16_t* samples, std::size_t frames) override
    {
        // Taking the hook out before calling it makes it run once. It is called before the lock is
        // taken because it may re-enter the device, and std::mutex cannot be locked twice by one
        // thread.
        if (auto first = std::exchange(FAll.OnFirstWrite, nullptr))
            first();
        std::unique_lock lock(FAll.Lock);
        FAll.InsideWrite = true;
        FAll.Changed.notify_all();
        // Waiting releases the lock, which lets the test see InsideWrite and later clear
        // HoldWrites.
        FAll.Changed.wait(lock, [&] { return !FAll.HoldWrites; });
        FAll.InsideWrite = false;
        auto& out = FAll.Outputs[FIndex];
        // Lengths are in frames, the buffer in interleaved samples: 10 stereo frames are 20
        // values.
        out.Samples.insert(out.Samples.end(), samples, samples + frames * out.Channels);
        return true;
    }
    void Close(bool drain) override
    {
        std::lock_guard lock(FAll.Lock);
        FAll.Outputs[FIndex].Closed = true;
        FAll.Outputs[FIndex].Drained = drain;
    }

private:
    FakeOutputs& FAll;
    // An index rather than a pointer, because the vector may move its elements when a later output
    // is opened.
    std::size_t FIndex = 0;
};

// Defined down here because make_unique needs the complete FakeOutput class.
std::unique_ptr<TPcmOutput> FakeOutputs::Make()
{
    std::lock_guard lock(Lock);
    ++Made;
    return std::make_unique<FakeOutput>(*this);
}

class PcmDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDir = MakeTempDir();
        ASSERT_FALSE(FDir.empty());
    }
    void TearDown() override { fs::remove_all(FDir); }

    std::string FDir;
    FakeOutputs FOutputs;
    // Declared last so that it is destroyed first, while the FOutputs its factory and outputs
    // refer to still exists.
    TPcmSoundDevice FDevice{[this] { return FOutputs.Make(); }};
};

TEST_F(PcmDeviceTest, ABeepPlaysItsToneAndDrains)
{
    FDevice.Beep(4200, 100);
    FDevice.WaitIdle();
    ASSERT_EQ(FOutputs.Outputs.size(), 1u);
    const auto& out = FOutputs.Outputs[0];
    EXPECT_EQ(out.Rate, 44100u);
    EXPECT_EQ(out.Channels, 1u);
    EXPECT_EQ(out.Samples, MakeTone(4200, 100).Samples);
    EXPECT_TRUE(out.Closed);
    EXPECT_TRUE(out.Drained);
}

TEST_F(PcmDeviceTest, AWaveFilePlaysItsFramesInItsFormat)
{
    std::vector<std::int16_t> samples;
    // 3000 values make 1500 stereo frames. They climb in steps of 7 from -10000 to 10993 without
    // repeating, so a lost or reordered piece shows.
    for (int i = 0; i < 3000; ++i)
        samples.push_back(static_cast<std::int16_t>(i * 7 - 10000));
    WriteFile(FDir + "ok.wav", Wave(1, 2, 22050, 16, Pcm16(samples)));

    FDevice.PlayFile(FDir + "ok.wav");
    FDevice.WaitIdle();
    ASSERT_EQ(FOutputs.Outputs.size(), 1u);
    EXPECT_EQ(FOutputs.Outputs[0].Rate, 22050u);
    EXPECT_EQ(FOutputs.Outputs[0].Channels, 2u);
    EXPECT_EQ(FOutputs.Outputs[0].Samples, samples);
    EXPECT_TRUE(FOutputs.Outputs[0].Drained);
}

TEST_F(PcmDeviceTest, MissingDamagedAndMidiFilesAreSilence)
{
    WriteFile(FDir + "damaged.wav", "RIFF\x10\x00\x00\x00WAVEfmt \xFF\xFF");
    WriteFile(FDir + "tune.mid", std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14));
    // The empty name makes the path the directory itself. Waiting after each request keeps the
    // next one from replacing it before it is tried.
    for (const char* name : {"missing.wav", "damaged.wav", "tune.mid", ""}) {
        FDevice.PlayFile(FDir + name);
        FDevice.WaitIdle();
    }
    EXPECT_EQ(FOutputs.Made, 0);

    // The player is still there for the next good sound.
    FDevice.Beep(1000, 100);
    FDevice.WaitIdle();
    EXPECT_EQ(FOutputs.Outputs.size(), 1u);
}

TEST_F(PcmDeviceTest, ARefusedDeviceIsSilenceAndTheNextSoundStillPlays)
{
    FOutputs.RefuseOpen = true;
    FDevice.Beep(1000, 100);
    FDevice.WaitIdle();
    // The output was made but its Open was refused, hence a count of one with no record.
    EXPECT_EQ(FOutputs.Made, 1);
    EXPECT_TRUE(FOutputs.Outputs.empty());

    FOutputs.RefuseOpen = false;
    FDevice.Beep(1000, 100);
    FDevice.WaitIdle();
    EXPECT_EQ(FOutputs.Outputs.size(), 1u);
}

TEST_F(PcmDeviceTest, TheNewestSoundCutsInAndReplacesTheOneWaiting)
{
    // Must be set before the sound is requested, or the first write could pass before the gate is
    // closed.
    FOutputs.HoldWrites = true;
    FDevice.Beep(1000, 2000);
    FOutputs.WaitInsideWrite();

    // The player is stuck in the device; asking for more must still return at once.
    FDevice.Beep(2000, 100);
    // Replaces the 2000 Hz tone that is still waiting, so two outputs are opened in all, not
    // three.
    FDevice.Beep(3300, 100);
    FOutputs.Release();
    FDevice.WaitIdle();

    ASSERT_EQ(FOutputs.Outputs.size(), 2u);
    const auto& cut = FOutputs.Outputs[0];
    EXPECT_TRUE(cut.Closed);
    EXPECT_FALSE(cut.Drained);
    EXPECT_LT(cut.Samples.size(), MakeTone(1000, 2000).Samples.size());
    EXPECT_EQ(FOutputs.Outputs[1].Samples, MakeTone(3300, 100).Samples);
    EXPECT_TRUE(FOutputs.Outputs[1].Drained);
}

TEST_F(PcmDeviceTest, ShutdownCutsTheSoundShortAndSilencesLaterRequests)
{
    // Stopping while the first piece of a long tone is in the device.
    FOutputs.OnFirstWrite = [&] { FDevice.Shutdown(); };
    FDevice.Beep(1000, 2000);
    FDevice.WaitIdle();
    // Stops again from the test's thread, after the first stop came from inside the player's own
    // write; the second call must return too.
    FDevice.Shutdown();
    ASSERT_EQ(FOutputs.Outputs.size(), 1u);
    EXPECT_TRUE(FOutputs.Outputs[0].Closed);
    EXPECT_FALSE(FOutputs.Outputs[0].Drained);
    EXPECT_LT(FOutputs.Outputs[0].Samples.size(), MakeTone(1000, 2000).Samples.size());

    FDevice.Beep(1000, 100);
    FDevice.WaitIdle();
    EXPECT_EQ(FOutputs.Made, 1);
}

TEST(SoundDevice, AnInstalledDeviceTakesTheCallsUntilRemoved)
{
    TSoundDevice& system = TSoundDevice::Current();
    TRecordingSoundDevice recorder;
    // The recorder is a local object, so it has to be uninstalled before the test ends. The checks
    // in between are not fatal, which lets the restoring call run even after a mismatch.
    TSoundDevice* previous = TSoundDevice::Install(&recorder);
    TSoundDevice::Current().Beep(3300, 100);
    TSoundDevice::Current().PlayFile("/sounds/ok.wav");
    EXPECT_EQ(TSoundDevice::Install(previous), &recorder);
    EXPECT_EQ(&TSoundDevice::Current(), &system);
    EXPECT_EQ(recorder.Calls(), (std::vector<TRecordingSoundDevice::TCall>{
                                    TRecordingSoundDevice::BeepCall(3300, 100),
                                    TRecordingSoundDevice::FileCall("/sounds/ok.wav"),
                                }));
}

// On a machine without a sound card the output declines; with one it opens and closes quietly.
TEST(AlsaOutput, OpensOrDeclinesWithoutHarm)
{
    std::unique_ptr<TPcmOutput> output = CreateAlsaOutput();
    if (!output)
        GTEST_SKIP() << "libasound.so.2 is not available";
    // Closing without draining, and with nothing written, makes no sound.
    if (output->Open(44100, 1))
        output->Close(false);
    const std::int16_t none[2] = {0, 0};
    // Holds on both paths: after a refused Open and after Close there is no device to write to.
    EXPECT_FALSE(output->Write(none, 1));
}

} // namespace
