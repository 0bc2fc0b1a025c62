#pragma once
// A private X server for a test: Xvfb on a display number it picks itself (-displayfd), started
// with a bounded wait and stopped with the test.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

extern char** environ;

namespace XvfbTest {

class TXvfbServer {
public:
    // Empty Display() when the server could not be started; Failure() says why.
    explicit TXvfbServer(const std::string& screen = "1280x800x24")
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            FFailure = "no pipe";
            return;
        }
        // The write end must survive into the server, under a number it is told.
        int childFd = dup(fds[1]);
        std::string fdText = std::to_string(childFd);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb",  "-displayfd", fdText.c_str(), "-screen", "0",      screen.c_str(),
                              "-nolisten", "tcp",    "-noreset",     "-ac",     nullptr};
        int spawned = posix_spawnp(&FPid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(childFd);
        close(fds[1]);
        if (spawned != 0) {
            FPid = 0;
            close(fds[0]);
            FFailure = "Xvfb is not installed";
            return;
        }
        std::string number;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0)
                continue;
            char c = 0;
            if (read(fds[0], &c, 1) != 1)
                break;
            if (c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            FFailure = "Xvfb did not start";
            return;
        }
        FDisplay = ":" + number;
    }

    ~TXvfbServer()
    {
        if (FPid <= 0)
            return;
        kill(FPid, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (waitpid(FPid, nullptr, WNOHANG) == FPid)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(FPid, SIGKILL);
        waitpid(FPid, nullptr, 0);
    }

    TXvfbServer(const TXvfbServer&) = delete;
    TXvfbServer& operator=(const TXvfbServer&) = delete;

    const std::string& Display() const { return FDisplay; }
    const std::string& Failure() const { return FFailure; }

private:
    pid_t FPid = 0;
    std::string FDisplay;
    std::string FFailure;
};

} // namespace XvfbTest
