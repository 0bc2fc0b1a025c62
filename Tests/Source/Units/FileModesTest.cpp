// What the module leaves in the sample installation's folders after a run of its start-up and
// of every kind of file it writes: the per-user module folder is the trader's alone, the
// common installation keeps its modes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "Platform/Base/Files.h"
#include "Platform/Base/IniFiles.h"
#include "Platform/Base/StringList.h"
#include "Source/Units/uLogsClass.h"
#include "Source/Units/uMemQueryDataBase.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uPaths.h"
#include "Source/Units/uSysLogManager.h"
#include "Source/Units/uXMLContainer.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/ModuleSandbox.h"

namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::map<std::string, unsigned> Modes(const fs::path& root)
{
    std::map<std::string, unsigned> modes;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        modes[fs::relative(entry.path(), root).string()] = ModeOf(entry.path());
    return modes;
}

class FileModesTest : public ::testing::TestWithParam<mode_t> {
protected:
    void SetUp() override
    {
        FPreviousMask = ::umask(GetParam());
        ASSERT_TRUE(FSandbox.Make("yj-modes"));
        FSandbox.PointHost(FHost);
        // The main job's folders: the sample installation's common and per-user trees.
        const std::string install = std::string(YJ_SOURCE_DIR) + "/Install/";
        fs::copy(install + "Common", FHost.CommonRoot, fs::copy_options::recursive);
        fs::copy(install + "User", FHost.UserRoot, fs::copy_options::recursive);
    }
    void TearDown() override
    {
        FSandbox.Remove();
        ::umask(FPreviousMask);
    }

    mode_t FPreviousMask = 0;
    TModuleSandbox FSandbox;
    FakeModuleHost FHost;
};

TEST_P(FileModesTest, ThePerUserFolderIsPrivateAndTheCommonOneKeepsItsModes)
{
    const std::string common = FHost.CommonRoot + "Quarlen/";
    const std::string user = FHost.UserRoot + "Quarlen/";
    ::chmod(FHost.UserRoot.c_str(), 0755);
    ::chmod(user.c_str(), 0755);
    ::chmod((user + "Config.ini").c_str(), 0644);
    const std::map<std::string, unsigned> commonBefore = Modes(common);
    {
        ScopedModuleHost scope(FHost);
        TSelfParams* params = GetSelfParams();
        const TPathFiles* paths = params->Paths();
        ASSERT_EQ(paths->UserTree()->Root(), user);

        // Preferences, the sound settings, a named log and the module log of the day.
        params->Config()->SetAutoQueryWareIDLen(params->Config()->AutoQueryWareIDLen() + 1);
        params->Config()->Save();
        params->SoundTactic()->Save();
        params->LogsTactic()->AppendLine("挂牌成功", 0);
        params->Logs()->Info("common log line");
        TLogsClass().InfoTo("user log line", paths->UserLogsDir() + "2026-12-29.Log");
        // A store, a dictionary and a list saved into the trader's folders.
        auto store = TMemQueryDataBase::Create<TMemPrepData>(SpotPrepDataColumns);
        store->SetFileName(paths->UserTree()->DataDir() + "20261229PrepBill.txt");
        store->AddRecord("1|T0001|A2405|1||356800|120|0|1|挂牌|");
        // Stores lie in the current folder; wherever that is, they are the trader's alone.
        auto elsewhere = TMemQueryDataBase::Create<TMemPrepData>(SpotPrepDataColumns);
        elsewhere->SetFileName(FSandbox.Root() + "20261229PrepBill.txt");
        elsewhere->AddRecord("1|T0001|A2405|1||356800|120|0|1|挂牌|");
        TContainerXml dictionary;
        dictionary.LoadFromFile(common + "Quarlen.dat");
        dictionary.SaveToFile(user + "Quarlen.dat");
        TStringList list;
        list.Add("a");
        list.SaveToFile(paths->UserTree()->TempDir() + "list.txt");
        GetSysLogManager()->Flush();
    }

    const std::map<std::string, unsigned> userModes = Modes(user);
    for (const char* made : {"Config.ini", "Quarlen.dat", "Data/20261229PrepBill.txt", "Logs/2026-12-29.Log",
                             "Temp/list.txt"})
        EXPECT_TRUE(userModes.count(made)) << made;
    EXPECT_EQ(ModeOf(user), 0700u);
    EXPECT_EQ(ModeOf(FSandbox.Root() + "20261229PrepBill.txt"), 0600u);
    for (const auto& [name, mode] : userModes)
        EXPECT_EQ(mode, fs::is_directory(user + name) ? 0700u : 0600u) << name << " umask " << GetParam();

    // Files the installation brought keep their modes; what the module adds there gets the
    // usual modes less the umask.
    const std::map<std::string, unsigned> commonAfter = Modes(common);
    for (const auto& [name, mode] : commonAfter) {
        const auto before = commonBefore.find(name);
        const unsigned expect = before != commonBefore.end() ? before->second
                                : fs::is_directory(common + name) ? (0777u & ~GetParam())
                                                                  : (0666u & ~GetParam());
        EXPECT_EQ(mode, expect) << name << " umask " << GetParam();
    }
    EXPECT_GT(commonAfter.size(), commonBefore.size()) << "the common Logs folder and log were made";
}

INSTANTIATE_TEST_SUITE_P(Umasks, FileModesTest, ::testing::Values(mode_t{022}, mode_t{0}, mode_t{077}));

} // namespace
