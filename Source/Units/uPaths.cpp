/*
 * Works out where the module's files live under a common root and a per-user root, and creates
 * those folders on disk. TPathsClass starts with the module file's own folder as both roots; a
 * rebuild then makes one TPathsBase tree for each root that is not blank. The ini and dat lookups
 * try the user's folder before the common one. Roots stored by AssignRoots alone do not move a
 * tree already built, and until a tree exists its path is worked out from the root and the module
 * name.
 */
#include "Source/Units/uPaths.h"

#include <filesystem>
#include <system_error>

#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/SysUtils.h"

namespace {

std::string& ModuleFileOverride()
{
    static std::string fileName;
    return fileName;
}

bool IsBlank(const std::string& text) { return Trim(text).empty(); }

// root + '/' when it lacks one + module name + '/'.
std::string ModuleDirOf(const std::string& root, const std::string& moduleName)
{
    return IncludeTrailingPathDelimiter(root) + moduleName + "/";
}

std::string ChooseName(const std::string& name, const std::string& defaultName)
{
    return IsBlank(name) ? defaultName : name;
}

// The same folder by two names, lexically or (when both exist) on disk.
bool SameFolder(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    // equivalent cannot match folders that do not exist yet, and with the error code it answers
    // false instead of throwing. The paths are then compared as text: "/a/x/../b" and "/a/b/" both
    // become "/a/b/".
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    const fs::path pa = fs::absolute(a, ec).lexically_normal(), pb = fs::absolute(b, ec).lexically_normal();
    return IncludeTrailingPathDelimiter(pa.string()) == IncludeTrailingPathDelimiter(pb.string());
}

} // namespace

void SetPathsModuleFile(const std::string& fileName) { ModuleFileOverride() = fileName; }

std::string GetPathsModuleFile()
{
    if (!IsBlank(ModuleFileOverride()))
        return ModuleFileOverride();
    // Any address inside this object names its file.
    return GetModuleFileName(reinterpret_cast<const void*>(&GetPathsModuleFile));
}

TPathsBase::TPathsBase(const std::string& root)
    : FRoot(IncludeTrailingPathDelimiter(root)),
      FModuleDir(FRoot),
      FBakDir(FRoot + "Bak/"),
      FResourceDir(FRoot + "Resource/"),
      FReportDir(FRoot + "Report/"),
      FLangDir(FRoot + "Lang/"),
      FDataDir(FRoot + "Data/"),
      FLogsDir(FRoot + "Logs/"),
      FTempDir(FRoot + "Temp/")
{
    for (const std::string* dir : {&FRoot, &FBakDir, &FResourceDir, &FReportDir, &FLangDir, &FDataDir, &FLogsDir, &FTempDir})
        ForceDirectories(*dir);
}

// No tree is built yet, so nothing is created on disk. A module file "/opt/x/Foo.so" gives the
// name Foo and the folder "/opt/x/".
TPathsClass::TPathsClass()
{
    const std::string moduleFile = GetPathsModuleFile();
    FModuleName = ChangeFileExt(ExtractFileName(moduleFile), "");
    FModuleDir = ExtractFilePath(moduleFile);
    FCommonRoot = FModuleDir;
    FUserRoot = FModuleDir;
}

TPathsClass::~TPathsClass() = default;

void TPathsClass::SetFolders(const std::string& moduleDir, const std::string& commonRoot, const std::string& userRoot)
{
    if (!IsBlank(moduleDir))
        FModuleDir = IncludeTrailingPathDelimiter(moduleDir);
    AssignRoots(commonRoot, userRoot);
    Rebuild();
}

void TPathsClass::SetRoots(const std::string& commonRoot, const std::string& userRoot)
{
    AssignRoots(commonRoot, userRoot);
    Rebuild();
}

void TPathsClass::SetModuleName(const std::string& name)
{
    FModuleName = name;
    Rebuild();
}

void TPathsClass::AssignRoots(const std::string& commonRoot, const std::string& userRoot)
{
    if (!IsBlank(commonRoot))
        FCommonRoot = commonRoot;
    if (!IsBlank(userRoot))
        FUserRoot = userRoot;
}

// The common tree comes first because the check on the user's folder reads CommonModuleDir().
// Assigning a new tree frees the old one, so pointers to it must not be kept across a call. A
// blank root leaves its earlier tree in place.
void TPathsClass::Rebuild()
{
    if (!IsBlank(FCommonRoot))
        FCommonTree = std::make_unique<TPathsBase>(ModuleDirOf(FCommonRoot, FModuleName));
    if (!IsBlank(FUserRoot)) {
        // The trader's own folder is theirs alone; when the host gives none it is the common
        // installation folder, which keeps its modes.
        const std::string userDir = ModuleDirOf(FUserRoot, FModuleName);
        if (!SameFolder(userDir, CommonModuleDir()))
            MarkPrivateFolder(userDir);
        FUserTree = std::make_unique<TPathsBase>(userDir);
    }
}

std::string TPathsClass::CommonModuleDir() const
{
    return FCommonTree ? FCommonTree->ModuleDir() : ModuleDirOf(FCommonRoot, FModuleName);
}

std::string TPathsClass::UserModuleDir() const
{
    return FUserTree ? FUserTree->ModuleDir() : ModuleDirOf(FUserRoot, FModuleName);
}

// A returned path does not prove that the file exists: when both folders lack it, the answer is
// built from the common folder.
std::string TPathsClass::PickFile(const std::string& userDir, const std::string& commonDir, const std::string& name)
{
    std::string found = FindFileCaseInsensitive(userDir, name);
    if (found.empty())
        found = FindFileCaseInsensitive(commonDir, name);
    return found.empty() ? ConfineToFolder(commonDir, name) : found;
}

std::string TPathsClass::FindDatFile(const std::string& name) const
{
    return PickFile(UserModuleDir(), CommonModuleDir(), ChooseName(name, FModuleName + ".dat"));
}

std::string TPathsClass::FindIniFile(const std::string& name) const
{
    return PickFile(UserModuleDir(), CommonModuleDir(), ChooseName(name, FModuleName + ".ini"));
}

std::string TPathsClass::MakeModuleFileName(const std::string& suffix) const
{
    return UserModuleDir() + FModuleName + suffix;
}

std::string TPathFiles::FindIniFile(const std::string& name) const
{
    const std::string userDir = UserTree() ? UserTree()->Root() : UserModuleDir();
    const std::string commonDir = CommonTree() ? CommonTree()->Root() : CommonModuleDir();
    return PickFile(userDir, commonDir, ChooseName(name, ModuleName() + ".ini"));
}

// Looks in the user's Data folder only, so the path for a file not found is built from that folder
// and not from the common one, as PickFile would do.
std::string TPathFiles::GetDataFileName(const std::string& name) const
{
    const std::string dataDir = UserTree() ? UserTree()->DataDir() : UserModuleDir() + "Data/";
    const std::string fileName = ChooseName(name, ModuleName() + ".Dat");
    const std::string found = FindFileCaseInsensitive(dataDir, fileName);
    return found.empty() ? ConfineToFolder(dataDir, fileName) : found;
}

std::string TPathFiles::CommonLogsDir() const
{
    return CommonTree() ? CommonTree()->LogsDir() : CommonModuleDir() + "Logs/";
}

std::string TPathFiles::UserLogsDir() const
{
    return UserTree() ? UserTree()->LogsDir() : UserModuleDir() + "Logs/";
}

std::string TPathFiles::GetLogFileName() const
{
    // The date is taken at each call, so a name asked for after midnight differs. On a day with no
    // log in either folder, the path is built from the common Logs folder.
    return PickFile(UserLogsDir(), CommonLogsDir(), FormatDateTime("yyyy-mm-dd", Now()) + ".Log");
}
