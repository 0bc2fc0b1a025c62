/*
 * Does file and folder work straight on POSIX calls and gives what it creates inside marked
 * folders owner-only modes. MarkPrivateFolder fills one process-wide list; WriteFile,
 * ForceDirectories and ReplaceFileAtomically look their path up in it through AccessFor and take
 * the creation mode from CreateModeFor. Reads and writes of contents report failure by raising
 * through Fail, while the folder, delete, rename and lookup routines answer false or an empty
 * result. Names that come from data go through ConfineToFolder first, and FindFileCaseInsensitive
 * then walks the folder part by part. A folder should be marked before other threads write into
 * it, since a file gets the private mode at creation only once the mark is in the list.
 */
#include "Platform/Base/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Base/Exception.h"
#include "Platform/Base/SysUtils.h"

namespace {

constexpr mode_t PrivateFileMode = 0600;
constexpr mode_t PrivateFolderMode = 0700;

// The marked private folders as absolute, lexically normal paths without a trailing '/'.
// Never destroyed: the log writer thread writes files until the process ends.
struct TPrivateFolders {
    std::mutex Lock;
    std::vector<std::string> Folders;
    // Lets AccessFor answer without the lock or any path work while nothing is marked. It is set
    // only after the paths are in the list and never goes back to false.
    std::atomic<bool> Any{false};
};

TPrivateFolders& PrivateFolders()
{
    static auto* folders = new TPrivateFolders;
    return *folders;
}

// An absolute path without "." or ".." parts or doubled '/' is normal as it stands; the log
// writer's paths are, and need no copy through std::filesystem for every line.
bool IsNormalAbsolute(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    // The bound keeps path[i + 1] valid, so a single trailing '/' is not looked at and passes;
    // NormalPath strips it afterwards.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i] != '/')
            continue;
        const char next = path[i + 1];
        if (next == '/')
            return false;
        if (next == '.') {
            std::size_t end = i + 2;
            // Only a part that is exactly "." or ".." counts: "/a/../b" stops at the '/' after the
            // dots and is refused, while "/a/.tmp" and "/a/..x" go on as ordinary names.
            if (end < path.size() && path[end] == '.')
                ++end;
            if (end >= path.size() || path[end] == '/')
                return false;
        }
    }
    return true;
}

std::string NormalPath(const std::string& path)
{
    if (IsNormalAbsolute(path)) {
        std::string normal = path;
        // The size check keeps the root as "/" instead of reducing it to an empty string.
        while (normal.size() > 1 && normal.back() == '/')
            normal.pop_back();
        return normal;
    }
    std::error_code ec;
    // An empty path stands for the current folder: "." becomes "/cwd/.", normalizes to "/cwd/" and
    // loses its '/' below. Only text is normalized here, so links are not resolved.
    std::filesystem::path absolute = std::filesystem::absolute(path.empty() ? "." : path, ec);
    std::string normal = (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// Both arguments must come from NormalPath. The character after the prefix decides: "/a/b/c" is
// inside "/a/b", but "/a/bc" is not. The root needs its own case because its '/' is already part
// of the prefix.
bool IsInside(const std::string& path, const std::string& folder)
{
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/' || folder == "/");
}

// A folder made or met inside a private folder gets the private mode; another owner's folder
// keeps its own (chmod fails), which the caller's later file operations will show.
void MakeFolderPrivate(const std::string& dir)
{
    struct stat st;
    // The mask 07777 takes in the set-id and sticky bits, so a folder with 02700 is also brought
    // back to 0700. One that already has the mode costs no chmod.
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 07777) != PrivateFolderMode)
        ::chmod(dir.c_str(), PrivateFolderMode);
}

TReplaceFaultHook& FaultHook()
{
    static TReplaceFaultHook hook;
    return hook;
}

// The caller passes errno as a value, so it is read before building the message can change it.
[[noreturn]] void Fail(const char* what, const std::string& fileName, int err)
{
    throw EInOutError(std::string(what) + " \"" + fileName + "\": " + std::strerror(err));
}

// Closes on every path out, so a raised error never leaks the descriptor.
class FileHandle {
public:
    explicit FileHandle(int fd) : FFd(fd) {}
    ~FileHandle()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    // A copy would close the same descriptor twice, the second time perhaps hitting a file opened
    // in between under the same number.
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return FFd; }
    // The close result tells whether buffered data reached the file.
    int Close()
    {
        int r = ::close(FFd);
        // Forgotten even when close fails, since Linux has released the number by then; the
        // destructor must not close it again.
        FFd = -1;
        return r;
    }

private:
    int FFd;
};

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // A write may take only part of the bytes, so the loop drops what was taken and goes on
        // with the rest; a signal before any byte was written just repeats the call.
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A private file is made with the private mode whatever the umask; one that exists has had
// it since it was made or since its folder was marked, so an append costs no more system
// calls than a plain one.
int OpenForWriting(const std::string& fileName, int flags, TFileAccess access)
{
    const int mode = O_WRONLY | O_CLOEXEC | flags;
    if (access == TFileAccess::Shared)
        return ::open(fileName.c_str(), mode | O_CREAT, CreateModeFor(access));
    // Opens an existing file first and creates with O_EXCL only when it is missing, so fchmod
    // touches just a file made here. If another writer creates it between the two calls, EEXIST
    // leads to a second round that opens that file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(fileName.c_str(), mode);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = ::open(fileName.c_str(), mode | O_CREAT | O_EXCL, CreateModeFor(access));
        if (fd >= 0) {
            ::fchmod(fd, CreateModeFor(access));
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    return -1;
}

void WriteFile(const std::string& fileName, std::string_view bytes, int flags, const char* what)
{
    FileHandle f(OpenForWriting(fileName, flags, AccessFor(fileName)));
    if (f.Get() < 0)
        Fail(what, fileName, errno);
    if (!WriteAll(f.Get(), bytes))
        Fail(what, fileName, errno);
    // Closed by hand rather than left to the destructor, which would drop the error.
    if (f.Close() != 0)
        Fail(what, fileName, errno);
}

// Follows links, and takes an empty path as the current folder, unlike DirectoryExists, which
// answers false for it.
bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> EntryNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    while (dirent* e = ::readdir(dir)) {
        std::string_view n = e->d_name;
        if (n != "." && n != "..")
            names.emplace_back(n);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Names that differ only in case compare equal here, so the plain byte order breaks the
        // tie and gives the same listing on every call.
        int c = AnsiCompareText(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// Needs pos below s.size(). The lead byte gives the expected length, but counting stops at the
// first byte that is no continuation: 0xE4 with just one continuation byte after it gives 2, not
// 3. A stray byte counts as 1, so callers always advance.
std::size_t Utf8CharSize(std::string_view s, std::size_t pos)
{
    auto c = static_cast<unsigned char>(s[pos]);
    std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::size_t k = 1;
    while (k < n && pos + k < s.size() && (static_cast<unsigned char>(s[pos + k]) & 0xC0) == 0x80)
        ++k;
    return k;
}

// Bytes outside a..z stay as they are, so the parts of multi-byte UTF-8 characters must match
// exactly.
char Fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

} // namespace

bool MarkPrivateFolder(const std::string& dir)
{
    if (dir.empty())
        return false;
    const std::string normal = NormalPath(dir);
    // The same folder reached through links counts as well.
    std::error_code ec;
    // Resolves links in the part of the path that exists and keeps the rest as text, so it also
    // works for a folder not made yet.
    std::string real = std::filesystem::weakly_canonical(normal, ec).string();
    while (real.size() > 1 && real.back() == '/')
        real.pop_back();
    TPrivateFolders& folders = PrivateFolders();
    {
        // Held only for this block: ForceDirectories below calls AccessFor, which takes the same
        // non-recursive mutex and would deadlock.
        std::lock_guard guard(folders.Lock);
        for (const std::string& path : {normal, ec ? normal : real})
            if (std::find(folders.Folders.begin(), folders.Folders.end(), path) == folders.Folders.end())
                folders.Folders.push_back(path);
        folders.Any = true;
    }
    // Runs after the marking, so that AccessFor already answers Private for the new folder and it
    // is created with 0700 from the start.
    if (!ForceDirectories(dir))
        return false;
    MakeFolderPrivate(normal);
    // What the folder already holds becomes private too; links are not followed.
    namespace fs = std::filesystem;
    std::error_code walk;
    for (fs::recursive_directory_iterator it(normal, fs::directory_options::skip_permission_denied, walk), end;
         !walk && it != end; it.increment(walk)) {
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0)
            continue;
        // A subfolder gets its mode before the iterator steps on and opens it, so one the owner
        // could not read until now is walked as well.
        if (S_ISDIR(st.st_mode) && (st.st_mode & 07777) != PrivateFolderMode)
            ::chmod(it->path().c_str(), PrivateFolderMode);
        else if (S_ISREG(st.st_mode) && (st.st_mode & 07777) != PrivateFileMode)
            ::chmod(it->path().c_str(), PrivateFileMode);
    }
    return true;
}

TFileAccess AccessFor(const std::string& path)
{
    TPrivateFolders& folders = PrivateFolders();
    if (!folders.Any)
        return TFileAccess::Shared;
    const std::string normal = NormalPath(path);
    std::lock_guard guard(folders.Lock);
    for (const std::string& folder : folders.Folders)
        if (IsInside(normal, folder))
            return TFileAccess::Private;
    return TFileAccess::Shared;
}

// The result is still cut by the umask when passed to open or mkdir; that is why the private paths
// also set the mode explicitly afterwards.
unsigned CreateModeFor(TFileAccess access, bool folder)
{
    if (access == TFileAccess::Private)
        return folder ? PrivateFolderMode : PrivateFileMode;
    return folder ? 0777 : 0666;
}

bool MakePrivate(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    return (st.st_mode & 07777) == PrivateFileMode || ::fchmod(fd, PrivateFileMode) == 0;
}

bool FileExists(const std::string& fileName)
{
    struct stat st;
    return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& dir) { return !dir.empty() && IsDirectory(dir); }

bool ForceDirectories(const std::string& dir)
{
    std::string path = ExcludeTrailingPathDelimiter(dir);
    if (path.empty())
        return false;
    // Makes one level per round: for "/a/b/c" the parts are "/a", "/a/b" and, when no '/' is left,
    // the whole path. Searching from 1 skips the root's own '/'.
    for (std::size_t p = path.find('/', 1);; p = path.find('/', p + 1)) {
        std::string part = path.substr(0, p);
        const TFileAccess access = AccessFor(part);
        // EEXIST is accepted for any kind of entry; a plain file in the way makes the next mkdir
        // or the final IsDirectory fail.
        if (::mkdir(part.c_str(), CreateModeFor(access, true)) != 0 && errno != EEXIST)
            return false;
        if (access == TFileAccess::Private)
            MakeFolderPrivate(part);
        if (p == std::string::npos)
            break;
    }
    return IsDirectory(path);
}

bool DeleteFile(const std::string& fileName)
{
    struct stat st;
    // lstat looks at the link itself, so a link is removed rather than its target, even when it
    // points at a folder or at nothing.
    if (fileName.empty() || ::lstat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(fileName.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName)
{
    if (oldName.empty() || newName.empty())
        return false;
    if (::renameat2(AT_FDCWD, oldName.c_str(), AT_FDCWD, newName.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the flag is not supported; any other, such as EEXIST, is a final
    // refusal.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse to replace by itself.
    struct stat st;
    if (::lstat(newName.c_str(), &st) == 0)
        return false;
    return ::rename(oldName.c_str(), newName.c_str()) == 0;
}

std::string ReadWholeFile(const std::string& fileName)
{
    FileHandle f(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.Get() < 0)
        Fail("Cannot open file", fileName, errno);
    std::string bytes;
    struct stat st;
    // The size is only a hint for the allocation. Reading goes on until read returns 0, so a file
    // that grows or reports size 0 is still read to its end.
    if (::fstat(f.Get(), &st) == 0 && S_ISREG(st.st_mode))
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(f.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read file", fileName, errno);
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// Truncates in place, so the old contents are gone before the first byte is written; use
// ReplaceFileAtomically where they must survive a failure.
void WriteWholeFile(const std::string& fileName, std::string_view bytes)
{
    WriteFile(fileName, bytes, O_TRUNC, "Cannot write file");
}

void AppendToFile(const std::string& fileName, std::string_view bytes)
{
    WriteFile(fileName, bytes, O_APPEND, "Cannot append to file");
}

void SetReplaceFaultHook(TReplaceFaultHook hook) { FaultHook() = std::move(hook); }

void ReplaceFileAtomically(const std::string& fileName, std::string_view bytes)
{
    ReplaceFileAtomically(fileName, bytes, TFileAccess::Shared);
}

void ReplaceFileAtomically(const std::string& fileName, std::string_view bytes, TFileAccess access)
{
    std::string target = fileName;
    struct stat st;
    if (::lstat(fileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (::realpath(fileName.c_str(), real))
            target = real;
    }
    // st now describes the target, and its mode is applied to the new file further down, so it
    // must not be reused in between.
    const bool hadFile = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // Shared is only the caller's minimum: a target inside a marked folder is raised to Private,
    // and Private is never lowered.
    if (access == TFileAccess::Shared)
        access = AccessFor(target);
    auto injected = [](std::string_view step) {
        const TReplaceFaultHook& hook = FaultHook();
        if (hook && hook(step)) {
            errno = EIO;
            return true;
        }
        return false;
    };

    static std::atomic<unsigned> counter{0};
    // For "/d/x.ini" in process 42 the first name is "/d/.x.ini.tmp42-0". It lies beside the
    // target because rename cannot cross file systems; the process id and the counter keep
    // processes and threads apart.
    const std::string base = ExtractFilePath(target) + "." + ExtractFileName(target) + ".tmp" +
                             std::to_string(::getpid()) + "-";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = base + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, CreateModeFor(access));
        // Only a name already taken is worth another number; any other error would come back each
        // time.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        Fail("Cannot replace file", fileName, errno);

    FileHandle f(fd);
    // err is captured before Close and unlink can overwrite errno. After a failed Close the handle
    // holds -1, so it is not closed twice.
    auto abandon = [&](int err) {
        if (f.Get() >= 0)
            f.Close();
        ::unlink(temp.c_str());
        Fail("Cannot replace file", fileName, err);
    };
    if (access == TFileAccess::Private)
        MakePrivate(fd);
    else if (hadFile)
        ::fchmod(fd, st.st_mode & 07777);
    if (injected("write") || !WriteAll(fd, bytes))
        abandon(errno);
    // The data must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at an incomplete file.
    if (injected("sync") || ::fsync(fd) != 0)
        abandon(errno);
    if (f.Close() != 0)
        abandon(errno);
    if (injected("rename") || ::rename(temp.c_str(), target.c_str()) != 0)
        abandon(errno);

    // The rename itself lasts only once the folder is synced; a failure here loses nothing.
    std::string dir = ExtractFilePath(target);
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

std::string GetModuleFileName(const void* address)
{
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0)
        return {};
    char real[PATH_MAX];
    if (info.dli_fname && *info.dli_fname && ::realpath(info.dli_fname, real))
        return real;
    // The main program may be named as it was started (or not at all).
    ssize_t n = ::readlink("/proc/self/exe", real, sizeof real - 1);
    if (n <= 0)
        return {};
    // readlink adds no terminating NUL, so the length it returned is used.
    return std::string(real, static_cast<std::size_t>(n));
}

std::string ConfineToFolder(std::string_view folder, std::string_view name)
{
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return {};
    std::string n(name);
    // Done before the checks, so a leading backslash is refused as an absolute path and "..\x" is
    // caught as a ".." part.
    std::replace(n.begin(), n.end(), '\\', '/');
    if (n[0] == '/')
        return {};
    if (n.size() >= 2 && n[1] == ':' && ((n[0] >= 'A' && n[0] <= 'Z') || (n[0] >= 'a' && n[0] <= 'z')))
        return {};
    std::string joined;
    std::size_t p = 0;
    // Runs up to and including n.size(), where the last part ends. With folder "/m/", the name
    // "sub\.\a.txt" gives the parts "sub", "." and "a.txt", and so "/m/sub/a.txt".
    while (p <= n.size()) {
        std::size_t e = n.find('/', p);
        if (e == std::string::npos)
            e = n.size();
        std::string_view part(n.data() + p, e - p);
        if (part == "..")
            return {};
        if (!part.empty() && part != ".") {
            if (!joined.empty())
                joined += '/';
            joined.append(part);
        }
        p = e + 1;
    }
    if (joined.empty())
        return {};
    if (n.back() == '/')
        joined += '/';
    return (folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder)) + joined;
}

std::string FindFileCaseInsensitive(std::string_view folder, std::string_view name)
{
    std::string exact = ConfineToFolder(folder, name);
    if (exact.empty())
        return {};
    if (FileExists(exact))
        return exact;
    std::string path = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
    // Only the parts of name are matched loosely; the folder prefix is taken as given.
    std::string_view rest = std::string_view(exact).substr(path.size());
    while (!rest.empty()) {
        std::size_t e = rest.find('/');
        std::string_view part = rest.substr(0, e);
        const bool last = e == std::string_view::npos || e + 1 == rest.size();
        auto fits = [&](const std::string& candidate) {
            return last ? FileExists(candidate) : IsDirectory(candidate);
        };
        std::string next = path + std::string(part);
        // The exact spelling wins; otherwise the first fitting entry in EntryNames order is taken.
        // A folder with the wanted file's name does not fit as the last part.
        if (!fits(next)) {
            next.clear();
            for (const std::string& entry : EntryNames(path))
                if (SameText(entry, part) && fits(path + entry)) {
                    next = path + entry;
                    break;
                }
            if (next.empty())
                return {};
        }
        if (last)
            return next;
        path = next + "/";
        rest.remove_prefix(e + 1);
    }
    return {};
}

bool MatchesMask(std::string_view fileName, std::string_view mask)
{
    // Taken literally, the mask would demand a dot and miss a name such as "readme".
    if (mask == "*.*")
        mask = "*";
    std::size_t n = 0, m = 0;
    // Position of the last '*' in the mask and the place in the name where its run currently ends.
    // Going back to the last star alone is enough, as a longer run for an earlier one could not
    // open a new match. With "*.txt" and "ab.txt" the run grows over "a" and "b" until ".txt"
    // fits.
    std::size_t starM = std::string_view::npos, starN = 0;
    while (n < fileName.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() && mask[m] == '?') {
            n += Utf8CharSize(fileName, n);
            ++m;
        } else if (m < mask.size() && Fold(mask[m]) == Fold(fileName[n])) {
            ++n;
            ++m;
        } else if (starM != std::string_view::npos) {
            // Let the last star take one more character and try again from there.
            starN += Utf8CharSize(fileName, starN);
            n = starN;
            m = starM + 1;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "a*" accepts "a"; anything else left in the mask
    // means no match.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

std::vector<std::string> ListFiles(std::string_view folder, std::string_view mask)
{
    std::string dir = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
    std::vector<std::string> files;
    // Folders, and links that lead to no regular file, are dropped by FileExists; the order is
    // that of EntryNames.
    for (const std::string& entry : EntryNames(dir))
        if (MatchesMask(entry, mask) && FileExists(dir + entry))
            files.push_back(entry);
    return files;
}
