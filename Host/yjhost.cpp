// The stand-in host terminal: logs in to the market server, loads a trading module and shows its
// main window, headless or on an X display.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>

#include "Host/HostChannels.h"
#include "Host/HostLogin.h"
#include "Host/HostSettings.h"
#include "Host/MainWindowRun.h"
#include "Host/ModuleLoader.h"
#include "Host/TerminalHost.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uModuleFrame.h"

namespace {

struct TOptions {
    std::string SettingsPath = "Host.ini";
    std::string Market;
    std::string Trader;
    int RunForMs = 0;
    bool Show = false;
    std::string Display;
    std::string Snapshot;
};

// Channels report from their own threads, so lines are written whole, one at a time. Texts from
// the server and the module end up here: none may show a password or break the line.
void PrintLine(const std::string& line)
{
    static std::mutex lock;
    std::string shown = ShownText(line);
    std::lock_guard<std::mutex> guard(lock);
    std::cout << shown << '\n' << std::flush;
}

// Taken from the environment once and removed from it, so no child process inherits it. The
// value is zeroed where it lies first: unsetenv alone leaves it readable in /proc/self/environ.
std::string TakePassword()
{
    char* value = std::getenv("YJ_PASSWORD");
    std::string password = value != nullptr ? value : "";
    if (value != nullptr)
        explicit_bzero(value, password.size());
    unsetenv("YJ_PASSWORD");
    return password;
}

// The module keeps the channels until the process ends, so they are never freed: closed at the
// end of the run, they answer every later call as closed channels do.
THostChannels& MakeChannels(const THostSettings& settings, const std::string& market)
{
    static THostChannels* channels = new THostChannels(settings, market, PrintLine);
    return *channels;
}

// Closes the channels however the run ends, so no channel thread outlives it.
struct TChannelsCloser {
    THostChannels& Channels;
    ~TChannelsCloser() { Channels.CloseAll(); }
};

int ConnectWait(const THostSettings& settings)
{
    int wait = settings.GetInt("Channels", "ConnectTimeout", 3000);
    return wait > 0 ? wait : 3000;
}

int LogIn(TTerminalHost& host, THostChannels& channels, const THostSettings& settings, const TOptions& options)
{
    TTcpChannel* trade = channels.Find("Trade");
    if (trade == nullptr) {
        PrintLine("Login failed: no \"Trade\" channel");
        return 1;
    }
    trade->WaitConnected(ConnectWait(settings));
    std::string trader = options.Trader.empty() ? host.GetValue("Trade.TraderID") : options.Trader;
    std::string password = TakePassword();
    THostLoginResult login = LoginTrader(*trade, trader, password, host.GetValue("Trade.DogID"));
    PrintLine(DescribeLogin(login));
    if (login.Accepted)
        host.SetLogin(login, password);
    WipeString(password);
    return login.Accepted ? 0 : 1;
}

std::atomic<bool> StopRequested{false};

// SIGINT and SIGTERM end the run as its time limit would, so the snapshot is still written; a
// second one ends the process at once. They are blocked in every thread (the channels' threads
// start later and inherit the mask) and taken by a thread of their own.
void WatchStopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0)
        return;
    std::thread([signals] {
        for (bool first = true;; first = false) {
            int caught = 0;
            if (sigwait(&signals, &caught) != 0)
                continue;
            if (!first)
                std::_Exit(128 + caught);
            StopRequested = true;
            StopMainWindowRun();
        }
    }).detach();
}

// Pumps the host's messages, which carries the packets of the channels to the module.
void RunFor(int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until && !MessageLoopTerminated() && !StopRequested) {
        ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int Run(const TOptions& options)
{
    THostSettings settings = THostSettings::Load(options.SettingsPath);
    THostChannels& channels = MakeChannels(settings, options.Market);
    TChannelsCloser closer{channels};
    TTerminalHost host(settings, PrintLine);
    host.SetChannels(&channels);
    if (!channels.Empty()) {
        channels.OpenAll();
        if (LogIn(host, channels, settings, options) != 0)
            return 1;
        for (const auto& channel : channels.All()) {
            // They connect side by side, so this waits about one time-out at most.
            channel->WaitConnected(ConnectWait(settings));
            PrintLine("Channel " + channel->Name() + ": " +
                      (channel->Connected() ? "connected to " + channel->Address() : channel->GetLastError()));
        }
    }
    std::string modulePath = settings.Folder("Module", "Folder") + settings.Get("Module", "File", "Quarlen.so");

    TModuleLibrary module(modulePath);
    PrintLine("Interface version: " + module.InterfaceVersion());
    module.InitModule(&host);
    IModuleInfo* info = host.ModuleInfo();
    IModuleIdentity* identity = host.ModuleIdentity();
    if (info == nullptr || identity == nullptr) {
        PrintLine("The module registered no module object.");
        return 1;
    }
    PrintLine("Module code: " + info->GetModuleCode());
    PrintLine("Module id: " + identity->GetModuleID());
    PrintLine("Caption: " + info->GetCaption());
    PrintLine("Section: " + info->GetSectionText());
    const TMetaClass* mainClass = info->GetMainFormClass();
    if (mainClass == nullptr) {
        PrintLine("The module answers no main form class: there is no main window to show; running headless.");
        if (!options.Snapshot.empty())
            PrintLine("No snapshot written: there is no main window.");
        RunFor(options.RunForMs);
        return 0;
    }
    PrintLine("Main form class: " + mainClass->ClassName);
    TMainWindowOptions shown;
    shown.Show = options.Show;
    shown.Display = options.Display;
    shown.LimitMs = options.RunForMs;
    shown.Snapshot = options.Snapshot;
    return RunMainWindow(*mainClass, shown, PrintLine);
}

// A whole number of seconds, at most a day.
bool ParseSeconds(const std::string& text, int& ms)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int seconds = std::stoi(text);
    if (seconds > 86400)
        return false;
    ms = seconds * 1000;
    return true;
}

bool ParseOptions(int argc, char** argv, TOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--settings" && hasValue) {
            options.SettingsPath = argv[++i];
        } else if (arg == "--market" && hasValue) {
            options.Market = argv[++i];
            std::string ip;
            std::uint16_t port = 0;
            if (!ParseChannelAddress(options.Market, ip, port)) {
                std::cerr << "yjhost: --market wants IP:PORT, not \"" << options.Market << "\"\n";
                return false;
            }
        } else if (arg == "--trader" && hasValue) {
            options.Trader = argv[++i];
        } else if (arg == "--run-for" && hasValue) {
            options.RunForMs = std::atoi(argv[++i]);
        } else if (arg == "--run-seconds" && hasValue) {
            if (!ParseSeconds(argv[++i], options.RunForMs)) {
                std::cerr << "yjhost: --run-seconds wants a whole number of seconds up to 86400\n";
                return false;
            }
        } else if (arg == "--show") {
            options.Show = true;
        } else if (arg == "--display" && hasValue) {
            options.Show = true;
            options.Display = argv[++i];
        } else if (arg == "--snapshot" && hasValue) {
            options.Snapshot = argv[++i];
        } else {
            std::cerr << "usage: yjhost [--settings FILE] [--market IP:PORT] [--trader ID] [--run-for MS]\n"
                         "              [--run-seconds N] [--show | --display NAME] [--snapshot FILE.png]\n"
                         "The trader's password comes from the environment variable YJ_PASSWORD.\n"
                         "--show puts the main window on the X display ($DISPLAY, or NAME); the run ends when it\n"
                         "closes or the time limit passes. Headless, the run handles start-up's messages, or runs\n"
                         "for the time limit. --snapshot writes the main window as PNG when the run ends.\n"
                         "SIGINT or SIGTERM ends the run as the time limit does; a second one ends the host at once.\n";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    if (!ParseOptions(argc, argv, options))
        return 2;
    WatchStopSignals();
    try {
        return Run(options);
    } catch (const Exception& e) {
        std::cerr << "yjhost: " << ShownText(e.Message()) << '\n';
        return 1;
    }
}
