/*
 * Drives a TPlaySound through event numbers, INI settings and direct file plays, then compares the
 * calls a recording device has collected with the ones expected. The device is put in force
 * process-wide before a test body runs, so a player made in the body reaches it without being
 * handed it. Settings travel through a Config.ini in a temporary folder: LoadSettings reads it,
 * and the player's destructor writes it back. Several tests therefore keep the player in an inner
 * block and check the outcome after that block closes. The last test swaps in a TPcmSoundDevice to
 * see what a damaged file does.
 */
#include "Source/Units/uSound.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Sys/Sound.h"

namespace {

namespace fs = std::filesystem;
using TCall = TRecordingSoundDevice::TCall;
using TCalls = std::vector<TCall>;

// Gives an empty string for a file that cannot be opened, so a caller cannot tell a missing file
// from an empty one.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the bytes can be read
    // back as soon as the function returns. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A recording sound device in force and a folder of sound files, for each test.
class PlaySoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer. FDir
        // then gets a trailing slash, which lets tests append bare file names.
        std::string pattern = (fs::temp_directory_path() / "yj-sound-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FDir = pattern + "/";
        FPrevious = TSoundDevice::Install(&FDevice);
    }
    void TearDown() override
    {
        // The previous device goes back first because FDevice is a member and dies with the
        // fixture. The dialog is cleared too, since a test may have set a lambda that refers to
        // its own locals.
        TSoundDevice::Install(FPrevious);
        SetSoundFileDialog(nullptr);
        std::error_code ec;
        // With an error_code, a failed clean-up does not throw out of TearDown.
        fs::remove_all(FDir, ec);
    }

    std::string Sound(const std::string& name)
    {
        // Four bytes are enough for the recording device, where the file only has to exist. The
        // same stub is the damaged file of the last test.
        WriteFile(FDir + name, "RIFF");
        return FDir + name;
    }
    std::string Config(const std::string& text)
    {
        WriteFile(FDir + "Config.ini", text);
        return FDir + "Config.ini";
    }

    std::string FDir;
    TRecordingSoundDevice FDevice;
    TSoundDevice* FPrevious = nullptr;
};

TEST_F(PlaySoundTest, BeepsCarryTheEventsPitchesForATenthOfASecond)
{
    // The position in this list is the event number. The loop below starts one before the first
    // event and ends one past the last, and those two calls must add no beep.
    const std::vector<unsigned> pitches = {1000, 2000, 3000, 3300, 4200, 3900, 4800, 5200};
    TPlaySound player;
    for (int event = -1; event <= SoundEventCount; ++event)
        player.Play(event);

    TCalls expected;
    for (unsigned pitch : pitches)
        expected.push_back(TRecordingSoundDevice::BeepCall(pitch, 100));
    EXPECT_EQ(FDevice.Calls(), expected);
    // An event out of range makes no sound, yet it is still remembered as the current one.
    EXPECT_EQ(player.CurrentEvent(), SoundEventCount);
}

TEST_F(PlaySoundTest, WithTheBoxEachEventPlaysTheFileOfItsKey)
{
    // Listed in event order, so one index serves the key, its file and the event number.
    const std::vector<std::string> keys = {"HintSoundFile",           "ErrorSoundFile",
                                           "WarningSoundFile",        "OrderSucceedSoundFile",
                                           "OrderUnSucceedSoundFile", "RemoveSucceedSoundFile",
                                           "RemoveUnSucceedSoundFile", "DataChangingSoundFile"};
    // Box=1 selects files over beeps, which is why BeepMode must read false after loading.
    std::string ini = "[Sound]\r\nOFF=0\r\nBox=1\r\n";
    std::vector<std::string> files;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        files.push_back(Sound("event" + std::to_string(i) + ".wav"));
        ini += keys[i] + "=" + files.back() + "\r\n";
    }
    TPlaySound player;
    player.LoadSettings(Config(ini));
    EXPECT_FALSE(player.BeepMode());

    for (int event : {seOrderSucceed, seOrderUnSucceed, seRemoveSucceed, seRemoveUnSucceed}) {
        FDevice.Clear();
        player.Play(event);
        EXPECT_EQ(FDevice.Calls(), TCalls{TRecordingSoundDevice::FileCall(files[static_cast<std::size_t>(event)])})
            << keys[static_cast<std::size_t>(event)];
    }
    // Covers the events that were not played above, by asking which file the player holds for
    // them.
    for (int event = 0; event < SoundEventCount; ++event)
        EXPECT_EQ(player.SoundFile(event), files[static_cast<std::size_t>(event)]) << keys[static_cast<std::size_t>(event)];
}

TEST_F(PlaySoundTest, WhatIsSilent)
{
    struct Case {
        const char* Name;
        std::string Ini;
    };
    // This file exists, so in the cases that use it the silence comes from the switch or from the
    // event asked for. A file set for seOrderSucceed must not stand in for seOrderUnSucceed, nor
    // may the player fall back to a beep.
    const std::string ok = Sound("ok.wav");
    const std::vector<Case> cases = {
        {"OFF with beeps", "[Sound]\r\nOFF=1\r\nBox=0\r\n"},
        {"OFF with files", "[Sound]\r\nOFF=1\r\nBox=1\r\nOrderUnSucceedSoundFile=" + ok + "\r\n"},
        {"files, the event's is empty", "[Sound]\r\nBox=1\r\nOrderSucceedSoundFile=" + ok + "\r\n"},
        {"files, the event's is missing", "[Sound]\r\nBox=1\r\nOrderUnSucceedSoundFile=" + FDir + "gone.wav\r\n"},
        {"files, the event's is a folder", "[Sound]\r\nBox=1\r\nOrderUnSucceedSoundFile=" + FDir + "\r\n"},
    };
    for (const Case& c : cases) {
        FDevice.Clear();
        {
            // The player ends before the check, so its write-back to Config.ini is over before the
            // next case rewrites that file.
            TPlaySound player;
            player.LoadSettings(Config(c.Ini));
            player.Play(seOrderUnSucceed);
        }
        EXPECT_TRUE(FDevice.Calls().empty()) << c.Name;
    }
}

TEST_F(PlaySoundTest, NeverLoadedItBeepsAndWritesNothingBack)
{
    {
        TPlaySound player;
        // Config.ini does not exist here. SettingsFile stays empty, so the change made by
        // SetSoundOn below has nowhere to go when the player ends.
        player.LoadSettings(FDir + "Config.ini");
        EXPECT_EQ(player.SettingsFile(), "");
        EXPECT_TRUE(player.SoundOn());
        EXPECT_TRUE(player.BeepMode());
        player.Play(seOrderUnSucceed);
        player.SetSoundOn(false);
    }
    // 4200 is the pitch at index 4 of the first test's list, the place of seOrderUnSucceed.
    EXPECT_EQ(FDevice.Calls(), TCalls{TRecordingSoundDevice::BeepCall(4200, 100)});
    EXPECT_TRUE(fs::is_empty(FDir));
}

TEST_F(PlaySoundTest, AMissingFileChangesNothingThatWasSet)
{
    TPlaySound player;
    // Both switches are moved away from their defaults, on and beeping, so a load that reset them
    // would show.
    player.SetSoundOn(false);
    player.SetBeepMode(false);
    player.SetOrderSucceedSoundFile("/x.wav");
    player.LoadSettings(FDir + "missing.ini");
    EXPECT_FALSE(player.SoundOn());
    EXPECT_FALSE(player.BeepMode());
    EXPECT_EQ(player.OrderSucceedSoundFile(), "/x.wav");
}

TEST_F(PlaySoundTest, SavingWritesTheSoundSectionAndKeepsTheRest)
{
    const std::string file = Config("[Other]\r\nKeep=1\r\n");
    TPlaySound player;
    player.SetBeepMode(false);
    player.SetHintSoundFile("/s/hint.wav");
    player.SetRemoveUnSucceedSoundFile("/s/声音.wav");
    player.SaveSettings(file);
    // The section is appended after a blank line, and unset files are written as empty values.
    // BeepMode false becomes Box=1, and sound on becomes OFF=0. The UTF-8 name set above lands in
    // the file as GBK bytes.
    EXPECT_EQ(ReadFile(file), "[Other]\r\nKeep=1\r\n\r\n[Sound]\r\nOFF=0\r\nBox=1\r\nHintSoundFile=/s/hint.wav\r\n"
                              "ErrorSoundFile=\r\nWarningSoundFile=\r\nOrderSucceedSoundFile=\r\n"
                              "OrderUnSucceedSoundFile=\r\nRemoveSucceedSoundFile=\r\n"
                              "RemoveUnSucceedSoundFile=/s/\xC9\xF9\xD2\xF4.wav\r\nDataChangingSoundFile=\r\n");
    // Saving to a file does not adopt it as the settings file; only a successful load does, so the
    // destructor has nothing to write here.
    EXPECT_EQ(player.SettingsFile(), "");
}

TEST_F(PlaySoundTest, LoadedSettingsAreWrittenBackWhenThePlayerGoes)
{
    const std::string file = Config("[Sound]\r\nOFF=0\r\nBox=0\r\n");
    {
        TPlaySound player;
        player.LoadSettings(file);
        EXPECT_EQ(player.SettingsFile(), file);
        player.SetSoundOn(false);
        player.SetDataChangingSoundFile("/s/tick.wav");
    }
    // A second player reads the file afresh, which proves the values came from disk and not from
    // the first player's memory.
    TPlaySound again;
    again.LoadSettings(file);
    EXPECT_FALSE(again.SoundOn());
    EXPECT_EQ(again.DataChangingSoundFile(), "/s/tick.wav");
}

TEST_F(PlaySoundTest, AFailedWriteBackIsReportedNotRaised)
{
    fs::create_directories(FDir + "sub");
    const std::string file = FDir + "sub/Config.ini";
    WriteFile(file, "[Sound]\r\nBox=1\r\n");
    // Declared outside the block because the callback runs from the player's destructor and must
    // still find it.
    std::vector<std::string> reported;
    {
        TPlaySound player;
        player.LoadSettings(file);
        player.OnSaveError = [&](const std::string& name, const std::string&) { reported.push_back(name); };
        // A plain file now sits where the folder was, so the path cannot be written, nor can the
        // folder be created again.
        fs::remove_all(FDir + "sub");
        WriteFile(FDir + "sub", "a file where the folder was");
    }
    EXPECT_EQ(reported, std::vector<std::string>{file});
}

TEST_F(PlaySoundTest, TheTryButtonPlaysWhateverTheSwitchesSay)
{
    const std::string ok = Sound("Ok.WAV");
    TPlaySound player;
    player.SetSoundOn(false);
    player.PlayFile(ok);
    player.PlayFile(FDir + "ok.wav");  // the stored name may differ in letter case
    player.PlayFile(FDir + "none.wav");
    player.PlayFile("");
    // The two plays are the exact name and the one differing in case, both reported under the
    // stored name; the missing and the empty name add nothing. The outer parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(FDevice.Calls(), (TCalls{TRecordingSoundDevice::FileCall(ok), TRecordingSoundDevice::FileCall(ok)}));
}

TEST_F(PlaySoundTest, BrowsingAsksTheDialogForWaveFiles)
{
    TPlaySound player;
    // With no dialog set, browsing returns an empty name.
    EXPECT_EQ(player.BrowseFile(), "");

    std::string filter, ext;
    SetSoundFileDialog([&](const std::string& f, const std::string& e) {
        filter = f;
        ext = e;
        return std::string("/s/chosen.wav");
    });
    EXPECT_EQ(player.BrowseFile(), "/s/chosen.wav");
    EXPECT_EQ(filter, "声音文件(*.wav)|*.wav|MID文件(*.mid)|*.mid");
    EXPECT_EQ(ext, "wav");
}

// The real player: a damaged file named in the settings is silence, never a crash.
TEST_F(PlaySoundTest, ADamagedFileThroughTheRealPlayerIsSilence)
{
    // Counts requests for an output. It must stay 0, because the damaged file has to be rejected
    // before an output is opened.
    int opened = 0;
    TPcmSoundDevice device([&]() -> std::unique_ptr<TPcmOutput> {
        ++opened;
        return nullptr;
    });
    // This device is a local, so FDevice has to be put back before the body ends. The check above
    // that line is an EXPECT, which carries on after a failure and so cannot skip the restore.
    TSoundDevice::Install(&device);
    TPlaySound player;
    player.LoadSettings(Config("[Sound]\r\nBox=1\r\nOrderSucceedSoundFile=" + Sound("bad.wav") + "\r\n"));
    player.Play(seOrderSucceed);
    // The count is read only after the device reports itself idle; an earlier look could miss a
    // late open.
    device.WaitIdle();
    EXPECT_EQ(opened, 0);
    TSoundDevice::Install(&FDevice);
}

} // namespace
