/*
 * Checks how module folders are built and how file names are resolved in them. The fixture makes a
 * fresh temporary root and registers a module file in it; the tests then build a TPathFiles over a
 * common and a per-user root and compare the returned paths with the real disk. The lookups return
 * full paths, and mostly try the per-user folder first and fall back to naming the common one. The
 * module file and the clock are process-wide, so whoever replaces one has to put it back before
 * the next test.
 */
#include "Source/Units/uPaths.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder holding the module file's folder and the two host roots.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, which is why the path is held in a
        // writable string and passed through data(). After the call pattern is the real folder
        // name.
        std::string pattern = (fs::temp_directory_path() / "yj-paths-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        FRoot = pattern + "/";
        FModuleDir = FRoot + "module/";
        FCommonRoot = FRoot + "common/";
        FUserRoot = FRoot + "user/";
        // Only the module folder is created. The common and user roots stay missing, so a test
        // that finds folders there knows that building the trees made them.
        fs::create_directories(FModuleDir);
        // The .so is never written to disk: its path alone supplies the default module folder and,
        // without the extension, the default module name.
        SetPathsModuleFile(FModuleDir + "Quarlen.so");
    }
    void TearDown() override
    {
        // The module file setting outlives the fixture, so it is cleared here before the folder it
        // points into is removed.
        SetPathsModuleFile("");
        std::error_code ec;
        // The error_code overload does not throw, so a failed clean-up cannot turn a passed test
        // into a failure.
        fs::remove_all(FRoot, ec);
    }

    // Creates the file with its parent folders. The content is irrelevant, because the lookups are
    // judged by the name they return.
    static void Touch(const std::string& file)
    {
        fs::create_directories(fs::path(file).parent_path());
        WriteWholeFile(file, "x");
    }

    // Both trees built on the host roots, as the preferences object builds them.
    std::unique_ptr<TPathFiles> Built() const
    {
        auto paths = std::make_unique<TPathFiles>();
        // Assigns the roots before the name, so the trees end up under the fixture's roots. Tests
        // that want another root change FCommonRoot or FUserRoot before calling this.
        paths->AssignRoots(FCommonRoot, FUserRoot);
        paths->SetModuleName("Quarlen");
        return paths;
    }

    std::string CommonDir() const { return FCommonRoot + "Quarlen/"; }
    std::string UserDir() const { return FUserRoot + "Quarlen/"; }

    std::string FRoot;
    std::string FModuleDir;
    std::string FCommonRoot;
    std::string FUserRoot;
};

TEST_F(PathsTest, DefaultsComeFromTheModuleFileAndBuildNothing)
{
    TPathFiles paths;
    EXPECT_EQ(paths.ModuleName(), "Quarlen");
    EXPECT_EQ(paths.ModuleDir(), FModuleDir);
    EXPECT_EQ(paths.CommonRoot(), FModuleDir);
    EXPECT_EQ(paths.UserRoot(), FModuleDir);
    EXPECT_EQ(paths.CommonTree(), nullptr);
    EXPECT_EQ(paths.UserTree(), nullptr);

    // The lookups still name the folders the trees would have, without making them.
    EXPECT_EQ(paths.FindDatFile(""), FModuleDir + "Quarlen/Quarlen.dat");
    EXPECT_EQ(paths.GetDataFileName(""), FModuleDir + "Quarlen/Data/Quarlen.Dat");
    EXPECT_FALSE(fs::exists(FModuleDir + "Quarlen"));
}

TEST_F(PathsTest, TheModuleFileNameGivesTheDefaultModuleName)
{
    // Only the last extension is dropped: "Other.Module.so" gives "Other.Module", which then names
    // both the folder and the .ini file.
    SetPathsModuleFile(FModuleDir + "Other.Module.so");
    TPathFiles paths;
    EXPECT_EQ(paths.ModuleName(), "Other.Module");
    EXPECT_EQ(paths.FindIniFile(""), FModuleDir + "Other.Module/Other.Module.ini");
}

TEST_F(PathsTest, BuildingCreatesBothTreesWithEverySubFolder)
{
    // Set before Built() reads it. None of the levels below FRoot exist yet, so the build has to
    // create the whole chain.
    FCommonRoot = FRoot + "deep/missing/common/";
    auto paths = Built();
    ASSERT_NE(paths->CommonTree(), nullptr);
    ASSERT_NE(paths->UserTree(), nullptr);
    for (const TPathsBase* tree : {paths->CommonTree(), paths->UserTree()}) {
        EXPECT_EQ(tree->ModuleDir(), tree->Root());
        // Each pair holds the folder a getter returns and the name expected below the tree's root,
        // trailing separator included.
        const std::vector<std::pair<std::string, std::string>> folders = {
            {tree->BakDir(), "Bak/"},       {tree->ResourceDir(), "Resource/"}, {tree->ReportDir(), "Report/"},
            {tree->LangDir(), "Lang/"},     {tree->DataDir(), "Data/"},         {tree->LogsDir(), "Logs/"},
            {tree->TempDir(), "Temp/"},
        };
        for (const auto& [dir, name] : folders) {
            EXPECT_EQ(dir, tree->Root() + name);
            EXPECT_TRUE(DirectoryExists(dir)) << dir;
        }
    }
    EXPECT_EQ(paths->CommonTree()->Root(), FCommonRoot + "Quarlen/");
    EXPECT_EQ(paths->UserTree()->Root(), FUserRoot + "Quarlen/");
}

TEST_F(PathsTest, RootsWithAndWithoutTheTrailingSeparatorGiveTheSameFolder)
{
    // The first root ends in "/", the second does not; both must lead to the same
    // ".../user/Quarlen/".
    for (const std::string& userRoot : {FUserRoot, FRoot + "user"}) {
        TPathFiles paths;
        paths.SetRoots(FCommonRoot, userRoot);
        paths.SetModuleName("Quarlen");
        ASSERT_NE(paths.UserTree(), nullptr);
        EXPECT_EQ(paths.UserTree()->ModuleDir(), UserDir()) << userRoot;
        EXPECT_EQ(paths.UserModuleDir(), UserDir());
    }
}

TEST_F(PathsTest, ABlankRootKeepsTheRootInForce)
{
    // Blank covers both the empty string and one made of spaces and tabs. With no root assigned,
    // the one in force is the module folder from SetUp.
    for (const std::string& blank : {std::string(), std::string("  \t")}) {
        TPathFiles paths;
        paths.AssignRoots(blank, blank);
        paths.SetModuleName("Quarlen");
        ASSERT_NE(paths.CommonTree(), nullptr) << '"' << blank << '"';
        ASSERT_NE(paths.UserTree(), nullptr);
        EXPECT_EQ(paths.CommonTree()->Root(), FModuleDir + "Quarlen/");
        EXPECT_EQ(paths.UserTree()->Root(), FModuleDir + "Quarlen/");
        EXPECT_TRUE(DirectoryExists(FModuleDir + "Quarlen/Logs/"));
    }

    // Once set, a later blank root leaves that root as it was.
    auto built = Built();
    built->SetRoots("", " ");
    EXPECT_EQ(built->CommonTree()->Root(), CommonDir());
    EXPECT_EQ(built->UserTree()->Root(), UserDir());
}

TEST_F(PathsTest, SetFoldersMovesTheModuleFolderAndBothRoots)
{
    TPathFiles paths;
    paths.SetModuleName("Quarlen");
    // The new module folder is passed without a trailing separator and comes back with one. The
    // roots are given explicitly, so the trees land there and not under "elsewhere".
    paths.SetFolders(FRoot + "elsewhere", FCommonRoot, FUserRoot);
    EXPECT_EQ(paths.ModuleDir(), FRoot + "elsewhere/");
    EXPECT_EQ(paths.CommonTree()->Root(), CommonDir());
    EXPECT_EQ(paths.UserTree()->Root(), UserDir());
}

TEST_F(PathsTest, AFolderThatCannotBeMadeIsNotReported)
{
    // A plain file takes the place of the common root, so no folder can be created below it. The
    // tree object still exists with its paths, and the user tree is built regardless, so callers
    // can't take a non-null tree as proof that its folders exist.
    Touch(FRoot + "blocker");
    TPathFiles paths;
    EXPECT_NO_THROW(paths.SetRoots(FRoot + "blocker/", FUserRoot));
    ASSERT_NE(paths.CommonTree(), nullptr);
    EXPECT_FALSE(DirectoryExists(paths.CommonTree()->DataDir()));
    EXPECT_TRUE(DirectoryExists(paths.UserTree()->DataDir()));
}

// The per-user file wins; otherwise the common one is named, present or not.
TEST_F(PathsTest, LookupsPreferThePerUserFile)
{
    struct Case {
        const char* Name;
        const char* Resolved;  // the file name the lookup uses
        bool InUser;
        bool InCommon;
        bool ExpectUser;
    };
    // Columns are the name asked for, the name it resolves to, whether the file exists in the user
    // and common folders, and whether the user path is expected. With neither file present the
    // answer is still a path, in the common folder.
    const std::vector<Case> cases = {
        {"", "Quarlen.dat", true, true, true},
        {"", "Quarlen.dat", false, true, false},
        {"", "Quarlen.dat", false, false, false},
        {"  ", "Quarlen.dat", true, false, true},
        {"Market.ini", "Market.ini", true, true, true},
        {"Market.ini", "Market.ini", false, true, false},
        {"Market.ini", "Market.ini", false, false, false},
        // A name that is not blank is used as it is, blanks and all.
        {" Market.ini", " Market.ini", false, false, false},
        {"Sub/MSGTree.dat", "Sub/MSGTree.dat", true, false, true},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // Both roots are wiped before each case, since a file left by an earlier case would change
        // which folder wins.
        fs::remove_all(FUserRoot, ec);
        fs::remove_all(FCommonRoot, ec);
        auto paths = Built();
        if (c.InUser)
            Touch(UserDir() + c.Resolved);
        if (c.InCommon)
            Touch(CommonDir() + c.Resolved);
        const std::string expected = (c.ExpectUser ? UserDir() : CommonDir()) + c.Resolved;
        // A blank name means the dictionary for the .dat lookup.
        if (std::string(c.Resolved) == "Quarlen.dat") {
            EXPECT_EQ(paths->FindDatFile(c.Name), expected) << '"' << c.Name << '"';
        } else {
            EXPECT_EQ(paths->FindDatFile(c.Name), expected) << c.Name;
            EXPECT_EQ(paths->FindIniFile(c.Name), expected) << c.Name;
            // The qualified call runs the base class's own lookup even if a derived class
            // overrides it, so both versions are held to the same answer.
            EXPECT_EQ(paths->TPathsClass::FindIniFile(c.Name), expected) << c.Name;
        }
    }
}

TEST_F(PathsTest, ABlankIniNameMeansTheModuleIni)
{
    auto paths = Built();
    Touch(UserDir() + "Quarlen.ini");
    EXPECT_EQ(paths->FindIniFile(""), UserDir() + "Quarlen.ini");
    EXPECT_EQ(paths->TPathsClass::FindIniFile("\t"), UserDir() + "Quarlen.ini");
}

TEST_F(PathsTest, NamesThatAreNotBlankAreNotTrimmed)
{
    auto paths = Built();
    Touch(UserDir() + "Market.ini");
    EXPECT_EQ(paths->FindIniFile("Market.ini"), UserDir() + "Market.ini");
    // No file has a name with the extra blank, so the lookup misses the existing user file and
    // names the common folder, keeping the blank in the path.
    EXPECT_EQ(paths->FindIniFile(" Market.ini"), CommonDir() + " Market.ini");
    EXPECT_EQ(paths->FindIniFile("Market.ini "), CommonDir() + "Market.ini ");
}

TEST_F(PathsTest, PerUserWinsEvenOverANewerCommonFile)
{
    auto paths = Built();
    Touch(UserDir() + "Quarlen.dat");
    Touch(CommonDir() + "Quarlen.dat");
    // Ages the user file by 48 hours so the common one is clearly newer; a lookup that compared
    // times would pick the wrong file.
    fs::last_write_time(UserDir() + "Quarlen.dat", fs::file_time_type::clock::now() - std::chrono::hours(48));
    EXPECT_EQ(paths->FindDatFile(""), UserDir() + "Quarlen.dat");
}

TEST_F(PathsTest, FilesAreFoundIgnoringLetterCase)
{
    auto paths = Built();
    Touch(CommonDir() + "msgtree.DAT");
    // The result carries the spelling found on disk, not the one asked for, so it can be opened on
    // a case-sensitive file system.
    EXPECT_EQ(paths->FindIniFile("MSGTree.dat"), CommonDir() + "msgtree.DAT");
    Touch(UserDir() + "MSGTREE.dat");
    EXPECT_EQ(paths->FindIniFile("MSGTree.dat"), UserDir() + "MSGTREE.dat");
}

TEST_F(PathsTest, NamesStayInsideTheirFolder)
{
    auto paths = Built();
    // Placed one level above the user module folder, so "../secret.ini" would reach an existing
    // file if it were followed. An empty result is how a refused name is reported.
    Touch(FUserRoot + "secret.ini");
    for (const char* name : {"../secret.ini", "/etc/passwd", "a/../../secret.ini"}) {
        EXPECT_EQ(paths->FindIniFile(name), "") << name;
        EXPECT_EQ(paths->FindDatFile(name), "") << name;
        EXPECT_EQ(paths->GetDataFileName(name), "") << name;
    }
    // The platform's separator is understood.
    EXPECT_EQ(paths->FindDatFile("Sub\\File.dat"), CommonDir() + "Sub/File.dat");
}

TEST_F(PathsTest, DataFilesLieInThePerUserDataFolderWithoutFallback)
{
    auto paths = Built();
    // Both data files exist in the common folder only, yet the user path is returned: unlike the
    // .dat and .ini lookups, this one doesn't fall back.
    Touch(CommonDir() + "Data/Quarlen.Dat");
    Touch(CommonDir() + "Data/Wares.Dat");
    EXPECT_EQ(paths->GetDataFileName(""), UserDir() + "Data/Quarlen.Dat");
    EXPECT_EQ(paths->GetDataFileName(" "), UserDir() + "Data/Quarlen.Dat");
    EXPECT_EQ(paths->GetDataFileName("Wares.Dat"), UserDir() + "Data/Wares.Dat");
    Touch(UserDir() + "Data/wares.dat");
    EXPECT_EQ(paths->GetDataFileName("Wares.Dat"), UserDir() + "Data/wares.dat");
}

TEST_F(PathsTest, ModuleFileNamesLieInThePerUserModuleFolder)
{
    auto paths = Built();
    EXPECT_EQ(paths->MakeModuleFileName(".dat"), UserDir() + "Quarlen.dat");
    // The argument is appended to the module name as it is, so an empty extension gives the bare
    // name without a dot.
    EXPECT_EQ(paths->MakeModuleFileName(""), UserDir() + "Quarlen");
}

TEST_F(PathsTest, TheLogFileIsTheCommonDayFileUntilAPerUserOneExists)
{
    // The clock starts one minute before midnight, so a small step later in the test crosses into
    // the next day.
    FakeClock clock(EncodeDate(2026, 3, 5) + EncodeTime(23, 59, 0, 0));
    // The installed clock is a local object, so the previous one must be back before this function
    // returns. The checks below are EXPECTs, which let the test run on to that line after a
    // failure.
    Clock* previous = Clock::Install(&clock);
    auto paths = Built();

    EXPECT_EQ(paths->GetLogFileName(), CommonDir() + "Logs/2026-03-05.Log");
    Touch(CommonDir() + "Logs/2026-03-05.Log");
    EXPECT_EQ(paths->GetLogFileName(), CommonDir() + "Logs/2026-03-05.Log");
    // Yesterday's per-user file does not count.
    Touch(UserDir() + "Logs/2026-03-04.Log");
    EXPECT_EQ(paths->GetLogFileName(), CommonDir() + "Logs/2026-03-05.Log");
    Touch(UserDir() + "Logs/2026-03-05.Log");
    EXPECT_EQ(paths->GetLogFileName(), UserDir() + "Logs/2026-03-05.Log");

    // The name follows the local clock.
    clock.Advance(2 * 60 * 1000);
    EXPECT_EQ(paths->GetLogFileName(), CommonDir() + "Logs/2026-03-06.Log");
    Clock::Install(previous);
}

} // namespace
