/*
 * Runs the file helpers against real files in a temporary folder that each fixture test gets for
 * itself. The tests write through one helper and check through another, or through stat and
 * directory listings where modes and leftovers matter. Atomic replacement is also tested with a
 * hook that makes a chosen step fail, and that hook is global, so it has to be cleared after use.
 * The tests of masks and of confining names work on strings alone and need no folder.
 */
#include "Platform/Base/Files.h"

#include <algorithm>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <gnu/libc-version.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/Base/Exception.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own and removes it afterwards. FDir ends in a slash, so
// Path() can simply append a name.
class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name together keep test programs that run at the same time
        // out of each other's folders.
        FDir = (fs::temp_directory_path() /
                ("yj-files-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string() +
               "/";
        // Process ids are reused, so a run that was killed may have left a folder of this name
        // behind.
        fs::remove_all(FDir);
        fs::create_directories(FDir);
    }
    void TearDown() override
    {
        // Cleared here as well, because an exception could leave a test before its own reset, and
        // the hook refers to that test's local variables.
        SetReplaceFaultHook(nullptr);
        fs::remove_all(FDir);
    }
    std::string Path(const std::string& name) const { return FDir + name; }
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(FDir))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string FDir;
};

// Runs f and returns the message of the EInOutError it raises. If nothing is raised, the text
// returned matches no expected message, so the comparison fails and shows why. Other exceptions
// pass through and fail the test.
std::string InOutMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EInOutError& e) {
        return e.Message();
    }
    return "(no EInOutError)";
}

TEST_F(Files, ExistenceTellsFilesFromFolders)
{
    WriteWholeFile(Path("a.txt"), "x");
    fs::create_directory(Path("sub"));
    EXPECT_TRUE(FileExists(Path("a.txt")));
    EXPECT_FALSE(FileExists(Path("sub")));
    EXPECT_FALSE(FileExists(Path("missing")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirectoryExists(Path("sub")));
    EXPECT_TRUE(DirectoryExists(Path("sub/")));
    EXPECT_FALSE(DirectoryExists(Path("a.txt")));
    EXPECT_FALSE(DirectoryExists(""));
}

TEST_F(Files, ForceDirectoriesCreatesEveryLevel)
{
    EXPECT_TRUE(ForceDirectories(Path("Data/Logs/2024/")));
    EXPECT_TRUE(DirectoryExists(Path("Data/Logs/2024")));
    EXPECT_TRUE(ForceDirectories(Path("Data/Logs")));  // already there
    // A plain file in the middle of a path can't become a folder, so the call must report failure
    // and not raise.
    WriteWholeFile(Path("file"), "");
    EXPECT_FALSE(ForceDirectories(Path("file/below")));
    EXPECT_FALSE(ForceDirectories(""));
}

TEST_F(Files, DeleteAndRename)
{
    WriteWholeFile(Path("a"), "A");
    WriteWholeFile(Path("b"), "B");
    fs::create_directory(Path("dir"));
    // The POSIX rename() would silently replace b, so the helper has to refuse an existing target
    // itself.
    EXPECT_FALSE(RenameFile(Path("a"), Path("b")));  // never replaces
    EXPECT_EQ(ReadWholeFile(Path("a")), "A");
    EXPECT_EQ(ReadWholeFile(Path("b")), "B");
    EXPECT_TRUE(RenameFile(Path("a"), Path("c")));
    EXPECT_FALSE(FileExists(Path("a")));
    EXPECT_EQ(ReadWholeFile(Path("c")), "A");
    EXPECT_FALSE(RenameFile(Path("missing"), Path("d")));

    EXPECT_TRUE(DeleteFile(Path("c")));
    EXPECT_FALSE(DeleteFile(Path("c")));
    EXPECT_FALSE(DeleteFile(Path("dir")));
    EXPECT_TRUE(DirectoryExists(Path("dir")));
}

TEST_F(Files, WholeFilesAreBytes)
{
    // The explicit length is needed because the third byte is zero and would otherwise end the
    // literal. The bytes aren't valid UTF-8 and contain a line end, so a conversion of either kind
    // would show.
    const std::string bytes("\xB9\xD2\0\r\n\xFF", 6);
    WriteWholeFile(Path("bin"), bytes);
    EXPECT_EQ(ReadWholeFile(Path("bin")), bytes);
    WriteWholeFile(Path("bin"), "short");  // truncates
    EXPECT_EQ(ReadWholeFile(Path("bin")), "short");
    AppendToFile(Path("log"), "one\r\n");
    AppendToFile(Path("log"), "two\r\n");
    EXPECT_EQ(ReadWholeFile(Path("log")), "one\r\ntwo\r\n");
    // Large enough to need more than a small buffer, with a different last byte so that a lost or
    // misplaced tail is noticed.
    std::string big(300000, 'x');
    big[299999] = 'y';
    WriteWholeFile(Path("big"), big);
    EXPECT_EQ(ReadWholeFile(Path("big")), big);
    WriteWholeFile(Path("empty"), "");
    EXPECT_EQ(ReadWholeFile(Path("empty")), "");
}

TEST_F(Files, FailuresNameTheFileAndTheReason)
{
    EXPECT_EQ(InOutMessage([&] { ReadWholeFile(Path("none")); }),
              "Cannot open file \"" + Path("none") + "\": No such file or directory");
    fs::create_directory(Path("dir"));
    // On Linux a folder can be opened for reading and only the read itself fails, which is why
    // this message says "read" where the one above says "open".
    EXPECT_EQ(InOutMessage([&] { ReadWholeFile(Path("dir")); }),
              "Cannot read file \"" + Path("dir") + "\": Is a directory");
    EXPECT_EQ(InOutMessage([&] { WriteWholeFile(Path("no/x"), "a"); }),
              "Cannot write file \"" + Path("no/x") + "\": No such file or directory");
    EXPECT_EQ(InOutMessage([&] { AppendToFile(Path("no/x"), "a"); }),
              "Cannot append to file \"" + Path("no/x") + "\": No such file or directory");
}

TEST_F(Files, ReplaceFileAtomicallyWritesAndReplaces)
{
    ReplaceFileAtomically(Path("Config.ini"), "[A]\r\n");
    EXPECT_EQ(ReadWholeFile(Path("Config.ini")), "[A]\r\n");
    ::chmod(Path("Config.ini").c_str(), 0640);
    // The replacement is a new file under the old name, so the mode 0640 survives only if it is
    // carried over.
    ReplaceFileAtomically(Path("Config.ini"), "[B]\r\n");
    EXPECT_EQ(ReadWholeFile(Path("Config.ini")), "[B]\r\n");
    struct stat st;
    ASSERT_EQ(::stat(Path("Config.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Nothing but the target may remain, which shows that the temporary file is gone after a
    // success too.
    EXPECT_EQ(Entries(), std::vector<std::string>{"Config.ini"});
}

TEST_F(Files, AFailedReplaceLeavesTheOldFile)
{
    for (const char* step : {"write", "sync", "rename"}) {
        WriteWholeFile(Path("store.txt"), "old content");
        // The hook is asked at each named step, and returning true makes that step fail as an
        // input/output error. It holds step by reference, so it must not be called once the loop
        // is over.
        SetReplaceFaultHook([&](std::string_view s) { return s == step; });
        EXPECT_EQ(InOutMessage([&] { ReplaceFileAtomically(Path("store.txt"), "new content"); }),
                  "Cannot replace file \"" + Path("store.txt") + "\": Input/output error")
            << step;
        EXPECT_EQ(ReadWholeFile(Path("store.txt")), "old content") << step;
        EXPECT_EQ(Entries(), std::vector<std::string>{"store.txt"}) << step;  // no temporary left
    }
    SetReplaceFaultHook(nullptr);
    ReplaceFileAtomically(Path("store.txt"), "new content");
    EXPECT_EQ(ReadWholeFile(Path("store.txt")), "new content");
}

TEST_F(Files, AReplaceInAMissingFolderRaisesAndCreatesNothing)
{
    EXPECT_THROW(ReplaceFileAtomically(Path("no/such/x.txt"), "a"), EInOutError);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(Files, ReplacingThroughALinkKeepsTheLink)
{
    WriteWholeFile(Path("real.txt"), "old");
    fs::create_symlink(Path("real.txt"), Path("link.txt"));
    // Renaming over link.txt would put a plain file in place of the link and leave real.txt old,
    // so the replacement has to work on the link's target.
    ReplaceFileAtomically(Path("link.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(ReadWholeFile(Path("real.txt")), "new");
}

// Exists only for its address, which lies inside the test program.
int FunctionInThisProgram() { return 1; }

// Returns the permission bits, or 0 if the path can't be read; the tests expect no mode of 0, so a
// missing file fails the comparison.
unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(Files, WhatIsMadeInAPrivateFolderIsTheUsersAloneWhateverTheUmask)
{
    // 022 is the common setting, 0 takes nothing away and 077 removes all access for others, so a
    // mode that merely follows the umask can't pass all three rounds.
    for (mode_t mask : {mode_t{022}, mode_t{0}, mode_t{077}}) {
        // The umask belongs to the whole process, so it is saved here and put back at the end of
        // the round.
        const mode_t previous = ::umask(mask);
        const std::string root = Path("m" + std::to_string(mask) + "/");
        const std::string mine = root + "user/Quarlen/";
        // What an earlier run or an installer left readable becomes private with the folder.
        ASSERT_TRUE(ForceDirectories(mine + "Logs/"));
        // The mode given to open() is cut down by the umask; the fchmod and chmod that follow make
        // the file 0644 and the folder 0755 in every round, so there is something to tighten.
        const int fd = ::open((mine + "Logs/old.Log").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::fchmod(fd, 0644);
        ::close(fd);
        ::chmod((mine + "Logs").c_str(), 0755);
        ASSERT_TRUE(MarkPrivateFolder(mine));
        EXPECT_EQ(ModeOf(root + "user"), 0777u & ~mask) << "a parent is not marked";
        EXPECT_EQ(ModeOf(mine), 0700u);
        // The path leaves Logs again but stays inside the marked folder, so it still counts as
        // private.
        EXPECT_EQ(AccessFor(mine + "Logs/../Config.ini"), TFileAccess::Private);
        // Quarlen2 begins with the same letters as the marked folder but is its neighbour: the
        // match must end at a path separator and not be a bare text prefix.
        EXPECT_EQ(AccessFor(root + "user/Quarlen2/x"), TFileAccess::Shared);
        EXPECT_EQ(AccessFor(root + "user/x"), TFileAccess::Shared);

        ASSERT_TRUE(ForceDirectories(mine + "Logs/Day/"));
        WriteWholeFile(mine + "Config.ini", "[A]\r\n");
        AppendToFile(mine + "Logs/Day/a.Log", "line\r\n");
        ReplaceFileAtomically(mine + "Quarlen.dat", "<Root/>");
        AppendToFile(mine + "Logs/old.Log", "line\r\n");
        for (const char* folder : {"Logs", "Logs/Day"})
            EXPECT_EQ(ModeOf(mine + folder), 0700u) << folder << " umask " << mask;
        // old.Log began as 0644, so this also shows that an existing file is tightened and not
        // just new ones.
        for (const char* file : {"Config.ini", "Logs/Day/a.Log", "Quarlen.dat", "Logs/old.Log"})
            EXPECT_EQ(ModeOf(mine + file), 0600u) << file << " umask " << mask;

        // Outside: the usual modes less the umask; a replaced file keeps its mode, unless
        // the writer asks for privacy.
        ASSERT_TRUE(ForceDirectories(root + "common/Logs/"));
        EXPECT_EQ(ModeOf(root + "common/Logs"), 0777u & ~mask);
        WriteWholeFile(root + "common/Config.ini", "x");
        EXPECT_EQ(ModeOf(root + "common/Config.ini"), 0666u & ~mask);
        ::chmod((root + "common/Config.ini").c_str(), 0640);
        ReplaceFileAtomically(root + "common/Config.ini", "y");
        EXPECT_EQ(ModeOf(root + "common/Config.ini"), 0640u);
        // This path lies outside the marked folder; the access passed by the caller is what makes
        // it 0600.
        ReplaceFileAtomically(root + "store.txt", "1|", TFileAccess::Private);
        EXPECT_EQ(ModeOf(root + "store.txt"), 0600u);
        ::umask(previous);
    }
}

TEST(FilesModule, GetModuleFileNameFindsTheContainingObject)
{
    std::string self = fs::canonical("/proc/self/exe").string();
    // The expected path is canonical, with links resolved, so the helper's answer must be too.
    EXPECT_EQ(GetModuleFileName(reinterpret_cast<const void*>(&FunctionInThisProgram)), self);
    // A function in a shared library must give the library's path and not the program's.
    std::string libc = GetModuleFileName(reinterpret_cast<const void*>(&::gnu_get_libc_version));
    EXPECT_NE(libc.find("libc"), std::string::npos) << libc;
    EXPECT_EQ(libc[0], '/');
    EXPECT_EQ(GetModuleFileName(nullptr), "");
    int onTheStack = 0;
    // A stack address is valid memory but belongs to no loaded file, so the answer is empty, as
    // for null.
    EXPECT_EQ(GetModuleFileName(&onTheStack), "");
}

TEST(FilesConfine, DataGivenNamesStayInTheirFolder)
{
    struct Case { const char* folder; const char* name; const char* expect; };
    // Backslashes count as separators, "." parts and doubled slashes are dropped, and an empty
    // result means refusal. A ".." part is refused even where the path would stay inside, as in
    // "a/../b", but two dots within a name, as in "a..b", are fine. Absolute paths, drive letters
    // and names that come down to the folder itself are refused too.
    const Case cases[] = {
        {"/opt/yj/", "Edit1.bmp", "/opt/yj/Edit1.bmp"},
        {"/opt/yj", "Edit1.bmp", "/opt/yj/Edit1.bmp"},
        {"/opt/yj/", "Resource\\Edit1.bmp", "/opt/yj/Resource/Edit1.bmp"},
        {"/opt/yj/", "./a//b.txt", "/opt/yj/a/b.txt"},
        {"/opt/yj/", "Resource\\", "/opt/yj/Resource/"},
        {"/opt/yj/", "a..b", "/opt/yj/a..b"},
        {"/opt/yj/", "挂牌.png", "/opt/yj/挂牌.png"},
        {"", "store.txt", "store.txt"},
        {"/opt/yj/", "", ""},
        {"/opt/yj/", "/etc/passwd", ""},
        {"/opt/yj/", "\\etc\\passwd", ""},
        {"/opt/yj/", "..", ""},
        {"/opt/yj/", "../x", ""},
        {"/opt/yj/", "a/../../x", ""},
        {"/opt/yj/", "a/../b", ""},
        {"/opt/yj/", "..\\..\\etc\\passwd", ""},
        {"/opt/yj/", "a\\..\\..\\x", ""},
        {"/opt/yj/", "C:\\Windows\\x", ""},
        {"/opt/yj/", "c:x", ""},
        {"/opt/yj/", ".", ""},
        {"/opt/yj/", "./", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConfineToFolder(c.folder, c.name), c.expect) << c.folder << " + " << c.name;
    // The length of 10 keeps the zero byte and what follows it. A system call would stop at that
    // byte and see only "a", so the checked name and the opened one would differ.
    EXPECT_EQ(ConfineToFolder("/opt/yj/", std::string("a\0/../../x", 10)), "");
}

TEST_F(Files, FindFileCaseInsensitiveTriesTheExactNameFirst)
{
    ForceDirectories(Path("Resource"));
    WriteWholeFile(Path("Resource/Edit1.BMP"), "1");
    WriteWholeFile(Path("Config.ini"), "c");
    // Two names that differ only in case, which needs a case-sensitive file system; they show that
    // an exact match wins over an earlier one in the listing.
    WriteWholeFile(Path("config.INI"), "other");
    fs::create_directory(Path("Folder.png"));

    struct Case { const char* name; std::string expect; };
    // Folders on the way are matched without regard to case as well. "CONFIG.ini" fits two files
    // and neither exactly; capitals sort first in byte order, so Config.ini is chosen. Names that
    // leave the folder find nothing.
    const Case cases[] = {
        {"Config.ini", Path("Config.ini")},
        {"config.INI", Path("config.INI")},
        {"CONFIG.ini", Path("Config.ini")},  // the first match in name order
        {"resource\\edit1.bmp", Path("Resource/Edit1.BMP")},
        {"RESOURCE/EDIT1.bmp", Path("Resource/Edit1.BMP")},
        {"Resource/Edit2.bmp", ""},
        {"folder.PNG", ""},                   // a folder is not a file
        {"resource", ""},
        {"../Config.ini", ""},
        {FDir.c_str(), ""},                   // absolute
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindFileCaseInsensitive(FDir, c.name), c.expect) << c.name;
    EXPECT_EQ(FindFileCaseInsensitive(Path("missing/"), "x"), "");
}

TEST(FilesMask, MasksMatchAsTheFileSearchDid)
{
    struct Case { const char* name; const char* mask; bool match; };
    // The mask must cover the whole name, and case is ignored. "*.*" also accepts names without a
    // dot. For "abcbd" and "a*b?" the star can't stop at the first b, since "cbd" would be left
    // for one "?"; it has to take "bc" so that the second b and d fit the rest.
    const Case cases[] = {
        {"w001.png", "*.png", true},
        {"W001.PNG", "*.png", true},
        {"w001.png.bak", "*.png", false},
        {"png", "*.png", false},
        {".png", "*.png", true},
        {"a.b", "*.*", true},
        {"noext", "*.*", true},
        {"noext", "*", true},
        {"Edit1.bmp", "Edit?.bmp", true},
        {"Edit12.bmp", "Edit?.bmp", false},
        {"挂.png", "?.png", true},  // '?' is one character, not one byte
        {"挂牌.png", "?.png", false},
        {"ab", "a*b*", true},
        {"abcbd", "a*b?", true},
        {"abc", "a*b", false},
        {"", "*", true},
        {"", "?", false},
        {"x", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST_F(Files, ListFilesGivesMatchingFileNamesInOrder)
{
    for (const char* n : {"b.png", "A.PNG", "c.jpg", "a.png.txt", "中.png"})
        WriteWholeFile(Path(n), "");
    fs::create_directory(Path("dir.png"));
    // Byte order puts capitals before small letters and the multi-byte name last. The folder
    // dir.png matches the mask but is left out, as only files are listed.
    EXPECT_EQ(ListFiles(FDir, "*.png"), (std::vector<std::string>{"A.PNG", "b.png", "中.png"}));
    // The folder is given without its final slash and must work all the same.
    EXPECT_EQ(ListFiles(FDir.substr(0, FDir.size() - 1), "*.jpg"), std::vector<std::string>{"c.jpg"});
    // Without a mask all five files are returned, still without the folder.
    EXPECT_EQ(ListFiles(FDir).size(), 5u);
    EXPECT_TRUE(ListFiles(Path("missing/"), "*").empty());
}

} // namespace
