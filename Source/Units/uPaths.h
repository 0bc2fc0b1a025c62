#pragma once
#include <memory>
#include <string>

#include "Platform/Base/TObject.h"

// The module file the folder objects start from: its name without extension is the default
// module name, its folder the module folder. Normally the shared object holding this code;
// tests, linked into an executable, set a file in a folder of their own. Blank restores it.
void SetPathsModuleFile(const std::string& fileName);
std::string GetPathsModuleFile();

// One folder tree: the module folder of a root and its sub-folders, each with a trailing '/'.
// Creating a tree creates every missing folder of it; one that cannot be made is not reported,
// later file operations in it fail on their own terms.
class TPathsBase : public TObject {
public:
    explicit TPathsBase(const std::string& root);
    std::string ClassName() const override { return "TPathsBase"; }

    const std::string& Root() const { return FRoot; }
    const std::string& ModuleDir() const { return FModuleDir; }
    const std::string& BakDir() const { return FBakDir; }
    const std::string& ResourceDir() const { return FResourceDir; }
    const std::string& ReportDir() const { return FReportDir; }
    const std::string& LangDir() const { return FLangDir; }
    const std::string& DataDir() const { return FDataDir; }
    const std::string& LogsDir() const { return FLogsDir; }
    const std::string& TempDir() const { return FTempDir; }

private:
    std::string FRoot;
    std::string FModuleDir;
    std::string FBakDir;
    std::string FResourceDir;
    std::string FReportDir;
    std::string FLangDir;
    std::string FDataDir;
    std::string FLogsDir;
    std::string FTempDir;
};

// The module's name, its folder, the common and per-user roots and the two folder trees built
// on them (root + module name + '/'). Until a tree is built its lookups use the folder it
// would have, without creating anything.
//
// Names given to the lookups are taken untrimmed unless they are blank; they are found
// ignoring letter case, as the platform's file system did, and stay inside their folder:
// a name with "..", an absolute path or a NUL byte gives "".
class TPathsClass : public TObject {
public:
    // Module name and folder from the module file; both roots are the module folder; no trees.
    TPathsClass();
    ~TPathsClass() override;
    std::string ClassName() const override { return "TPathsClass"; }

    // Each stores its arguments and rebuilds the trees. A blank root keeps the root in force
    // (the module folder by default), so a host without folders still gets both trees.
    virtual void SetFolders(const std::string& moduleDir, const std::string& commonRoot, const std::string& userRoot);
    virtual void SetRoots(const std::string& commonRoot, const std::string& userRoot);
    virtual void SetModuleName(const std::string& name);
    // A tree per root that is not blank after trimming, made anew (and created on disk). The
    // per-user module folder, unless it is the common one, is marked private (Files.h).
    virtual void Rebuild();
    // Stores the roots (with the same blank rule) without rebuilding.
    void AssignRoots(const std::string& commonRoot, const std::string& userRoot);

    const std::string& ModuleName() const { return FModuleName; }
    const std::string& ModuleDir() const { return FModuleDir; }
    const std::string& CommonRoot() const { return FCommonRoot; }
    const std::string& UserRoot() const { return FUserRoot; }
    // nullptr until built.
    const TPathsBase* CommonTree() const { return FCommonTree.get(); }
    const TPathsBase* UserTree() const { return FUserTree.get(); }
    // The module folders of the two roots, built or not.
    std::string CommonModuleDir() const;
    std::string UserModuleDir() const;

    // The per-user module folder's file when it exists, else the common module folder's
    // (named even when it is missing too). A blank name means module name + ".dat".
    std::string FindDatFile(const std::string& name) const;
    // The same with module name + ".ini" for a blank name.
    std::string FindIniFile(const std::string& name) const;
    // The per-user module folder + module name + suffix: the trader's own copy of a module file.
    std::string MakeModuleFileName(const std::string& suffix) const;

protected:
    // The per-user-wins rule of the lookups, from two folders.
    static std::string PickFile(const std::string& userDir, const std::string& commonDir, const std::string& name);

private:
    std::string FModuleName;
    std::string FModuleDir;
    std::string FCommonRoot;
    std::string FUserRoot;
    std::unique_ptr<TPathsBase> FCommonTree;
    std::unique_ptr<TPathsBase> FUserTree;
};

class TPathFiles : public TPathsClass {
public:
    std::string ClassName() const override { return "TPathFiles"; }

    // The per-user rule again, from the trees' roots (the message tree file "MSGTree.dat").
    std::string FindIniFile(const std::string& name) const;
    // The per-user "Data/" folder + name, or + module name + ".Dat" for a blank name; no fallback.
    std::string GetDataFileName(const std::string& name) const;
    // Today's "yyyy-mm-dd.Log" by the local clock: in the per-user "Logs/" folder when that day's
    // file exists there, else in the common one.
    std::string GetLogFileName() const;

    std::string CommonLogsDir() const;
    std::string UserLogsDir() const;
};
