/*
 * Runs the built programs as child processes and lets a test watch and end them. A child starts in
 * its constructor, with its output going to a file that is reread on demand and its input held
 * open through a pipe. The process id and the done flag together decide whether it may still be
 * signalled or reaped, and the destructor ends whatever is left. The market variant also waits for
 * the line announcing its address, which clients need before they can connect. Program and data
 * paths come from build-time macros, and an environment variable can replace the binary folder.
 */
#pragma once
// Child processes for the end-to-end tests: the built yjmarket and yjhost, their output in a file.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace EndToEnd {

inline std::string BinaryDir()
{
    // A variable that is set but empty counts as unset, so the compiled-in folder is used.
    const char* dir = std::getenv("YJ_BINARY_DIR");
    return dir != nullptr && *dir != '\0' ? dir : YJ_BINARY_DIR;
}

inline std::string SourceDir()
{
    return YJ_SOURCE_DIR;
}

inline std::string MarketBinary()
{
    return BinaryDir() + "/MarketSim/yjmarket";
}

inline std::string HostBinary()
{
    return BinaryDir() + "/Host/yjhost";
}

inline std::string MarketData()
{
    return SourceDir() + "/MarketSim/Data";
}

// A file that is missing or still empty gives an empty string, so output can be polled before the
// child has written any.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A started program. Its standard output and error go to a file of its own; its standard input
// is a pipe the test may close. Killed and reaped at the end if it is still running.
class TChildProcess {
public:
    // env: NAME=VALUE added or replacing; a bare NAME removes that variable.
    TChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        static int serial = 0;
        // The process id keeps parallel test runs apart, the serial number the children within one
        // run.
        FOutputPath = testing::TempDir() + "e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".out";
        int input[2];
        // Without close-on-exec the child would inherit the writing end as well and never see its
        // input end. The copy made by dup2 below does not carry the flag.
        if (::pipe2(input, O_CLOEXEC) != 0)
            return;
        FStdin = input[1];
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e;
            std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            // Compares names only. With a bare TZ in env, an inherited TZ=UTC is dropped here, and
            // the loop below adds nothing because there is no equals sign.
            for (const auto& change : env)
                replaced = replaced || change.substr(0, change.find('=')) == name;
            if (!replaced)
                environment.push_back(entry);
        }
        for (const auto& change : env)
            if (change.find('=') != std::string::npos)
                environment.push_back(change);
        // These arrays point into the strings of args and environment, so neither may change
        // before the spawn.
        std::vector<char*> argv, envp;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, FOutputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Must follow the opening of the output file: done earlier, errors would go to the
        // parent's standard output. Sharing one descriptor also keeps the two streams from
        // overwriting each other.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // The first argument is used as a path and not searched for in PATH. After a failure the
        // id is unspecified, hence the reset to -1.
        if (posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
    }

    ~TChildProcess()
    {
        CloseStdin();
        // Once a child is reaped the system may reuse its id, so a finished one must not be
        // signalled.
        if (FPid > 0 && !FDone) {
            ::kill(FPid, SIGKILL);
            int status = 0;
            ::waitpid(FPid, &status, 0);
        }
        ::unlink(FOutputPath.c_str());
    }

    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Says that the spawn succeeded, not that the program is still running.
    bool Started() const { return FPid > 0; }
    std::string Output() const { return ReadFile(FOutputPath); }

    // The first output line starting with prefix, waiting up to ms for it.
    bool WaitForLine(const std::string& prefix, int ms, std::string& line) const
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Looks at least once, even with ms at 0, and rereads the whole file each time. On false,
        // line holds leftovers and not a match.
        do {
            std::istringstream lines(Output());
            while (std::getline(lines, line))
                if (line.rfind(prefix, 0) == 0)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    void Signal(int signal) const
    {
        if (FPid > 0 && !FDone)
            ::kill(FPid, signal);
    }

    void CloseStdin()
    {
        if (FStdin >= 0)
            ::close(FStdin);
        // Makes a second call harmless, such as the destructor's after the test has closed the
        // pipe.
        FStdin = -1;
    }

    // The exit code, or -1 when the program did not end within ms (it is killed then) or died
    // by a signal.
    int Wait(int ms)
    {
        if (FPid <= 0)
            return -1;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int status = 0;
            // WNOHANG returns 0 while the child is running, so the loop can keep its own deadline.
            pid_t done = ::waitpid(FPid, &status, WNOHANG);
            if (done == FPid) {
                FDone = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= until) {
                ::kill(FPid, SIGKILL);
                ::waitpid(FPid, &status, 0);
                FDone = true;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    pid_t FPid = -1;
    // Set once waitpid has collected the child; from then on FPid must not be used for signals.
    bool FDone = false;
    int FStdin = -1;
    std::string FOutputPath;
};

// yjmarket on a free port of 127.0.0.1.
class TMarketProcess : public TChildProcess {
public:
    explicit TMarketProcess(std::vector<std::string> options = {}, const std::vector<std::string>& env = {})
        : TChildProcess(Arguments(std::move(options)), env)
    {
        std::string line;
        // Address stays empty if the line does not appear within 10 seconds.
        if (WaitForLine("listening on ", 10000, line))
            Address = line.substr(std::string("listening on ").size());
    }

    std::string Address;

private:
    static std::vector<std::string> Arguments(std::vector<std::string> options)
    {
        std::vector<std::string> args{MarketBinary()};
        args.insert(args.end(), options.begin(), options.end());
        // Port 0 lets the system pick a free one, so the real port is known only from the
        // program's output.
        args.push_back("127.0.0.1:0");
        args.push_back(MarketData());
        return args;
    }
};

} // namespace EndToEnd
