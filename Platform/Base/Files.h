#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Files and folders. Paths are UTF-8; folders carry a trailing '/'. File contents are bytes:
// callers convert GBK text themselves. Failures to read or write raise EInOutError naming the
// file and the system's reason.

// Who may read what is created. Everything inside a private folder (the per-user module folder)
// is the user's alone: folders 0700, files 0600, whatever the umask. Elsewhere folders and files
// get the usual modes less the umask, and a replaced file keeps the mode it had. Every routine
// below that creates or writes asks AccessFor; a writer outside this unit must do the same
// (CreateModeFor and MakePrivate give it the modes).
enum class TFileAccess { Shared, Private };
// Creates the folder (and its parents) when missing and marks it private from now on: it and
// every folder and file it already holds are made 0700 and 0600 (links are left alone). False
// when it cannot be made. Marks last for the process.
bool MarkPrivateFolder(const std::string& dir);
// Private for a path inside (or equal to) a marked folder; relative paths count from the
// current folder.
TFileAccess AccessFor(const std::string& path);
// The mode to create a file (or, with folder, a folder) with under that access.
unsigned CreateModeFor(TFileAccess access, bool folder = false);
// Gives an open file descriptor the private file mode when it has another; false on failure.
bool MakePrivate(int fd);

// Regular files only (a folder of that name does not count).
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& dir);
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool ForceDirectories(const std::string& dir);
bool DeleteFile(const std::string& fileName);
// Never replaces an existing file: false when newName exists or the move fails.
bool RenameFile(const std::string& oldName, const std::string& newName);

std::string ReadWholeFile(const std::string& fileName);
// Creates or truncates the file.
void WriteWholeFile(const std::string& fileName, std::string_view bytes);
// Creates the file when it is missing.
void AppendToFile(const std::string& fileName, std::string_view bytes);
// Writes a temporary file in the same folder, syncs it and renames it over fileName, keeping
// the old file's permissions. On any failure the old file stays as it was and the temporary
// file is removed. A symbolic link stays a link: the file it points at is replaced.
// Private access makes the new file 0600 wherever it lies (the trader's own stores).
void ReplaceFileAtomically(const std::string& fileName, std::string_view bytes);
void ReplaceFileAtomically(const std::string& fileName, std::string_view bytes, TFileAccess access);

// Tests only: asked before each step of ReplaceFileAtomically ("write", "sync", "rename");
// answering true makes that step fail as an I/O error would. nullptr removes the hook.
using TReplaceFaultHook = std::function<bool(std::string_view step)>;
void SetReplaceFaultHook(TReplaceFaultHook hook);

// The full path of the executable or shared object that contains address; "" when no loaded
// object contains it.
std::string GetModuleFileName(const void* address);

// Where a name given by data lies inside folder: backslashes become '/', "." parts and empty
// parts go; "" (refused) for an empty name, an absolute path or drive ("C:"), any ".." part or
// a NUL byte. An empty folder means the current one.
std::string ConfineToFolder(std::string_view folder, std::string_view name);
// The existing file that name (confined to folder) denotes: the exact path when it exists,
// else the path whose parts match the name's parts ignoring ASCII case; "" when none.
std::string FindFileCaseInsensitive(std::string_view folder, std::string_view name);

// '*' matches any run of characters, '?' one character; letters match ignoring ASCII case;
// "*.*" matches every name, as the platform's file search did.
bool MatchesMask(std::string_view fileName, std::string_view mask);
// Names (not paths) of the regular files in folder that match mask, sorted ignoring case;
// empty when the folder does not exist.
std::vector<std::string> ListFiles(std::string_view folder, std::string_view mask = "*");
