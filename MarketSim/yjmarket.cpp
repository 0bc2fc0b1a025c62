// The stand-in market server.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "MarketSim/Faults.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketServer.h"
#include "MarketSim/Traders.h"
#include "MarketSim/WirePacket.h"
#include "Platform/Base/Exception.h"

namespace {

int StopFd = -1;

void OnSignal(int)
{
    char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(StopFd, &byte, 1);
}

void PrintLine(const std::string& line)
{
    std::cout << line << '\n' << std::flush;
}

int Usage()
{
    std::cerr << "usage: yjmarket [--fault SPEC]... [--control] [--exit-on-stdin-close] [--quiet] [--max-connections N]\n"
                 "                [--journal FILE] [--idle-timeout MS] [--frame-timeout MS] [--max-output BYTES]\n"
                 "                [--max-total-output BYTES] [--max-bulk BYTES] 127.0.0.1:PORT [DATA_FOLDER]\n"
                 "PORT 0 picks a free port; the first line of output is \"listening on 127.0.0.1:PORT\".\n"
                 "SPEC: refuse:CODE:RETURNCODE, delay:CODE:MS, drop:CODE or garble:CODE; CODE may be '*';\n"
                 "      a suffix #N makes the switch fire N times, @TRADER aims it at one trader.\n"
                 "--control answers the control codes (push, fault switches, bulk, journal) that tests use.\n"
                 "--journal FILE appends every request to FILE, one line each, passwords blanked.\n"
                 "A login's password must equal YJ_MARKET_PASSWORD when that is set, else be non-empty.\n";
    return 2;
}

// A whole number from 1 to max, or 0.
std::size_t Count(const char* text, std::size_t max)
{
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || value < 1 || value > max)
        return 0;
    return static_cast<std::size_t>(value);
}

// Every connection takes a descriptor: allow as many as the hard limit does.
void RaiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char** argv)
{
    TMarketServer::TOptions options;
    std::vector<TFault> faults;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--fault" && i + 1 < argc) {
            TFault fault;
            std::string error;
            if (!ParseFault(argv[++i], fault, error)) {
                std::cerr << "yjmarket: --fault " << argv[i] << ": " << error << '\n';
                return 2;
            }
            faults.push_back(fault);
        } else if (arg == "--journal" && i + 1 < argc) {
            options.JournalFile = argv[++i];
        } else if (arg == "--exit-on-stdin-close") {
            options.WatchStdin = true;
        } else if (arg == "--quiet") {
            options.Verbose = false;
        } else if (arg == "--control") {
            options.Control = true;
        } else if (i + 1 < argc && (arg == "--max-connections" || arg == "--idle-timeout" || arg == "--frame-timeout")) {
            std::size_t n = Count(argv[++i], 1000000000);
            if (n == 0)
                return Usage();
            if (arg == "--max-connections")
                options.MaxConnections = n;
            else if (arg == "--idle-timeout")
                options.IdleTimeoutMs = static_cast<int>(n);
            else
                options.FrameTimeoutMs = static_cast<int>(n);
        } else if (i + 1 < argc && (arg == "--max-output" || arg == "--max-total-output" || arg == "--max-bulk")) {
            std::size_t n = Count(argv[++i], std::size_t{1} << 40);
            if (n == 0 || (arg == "--max-bulk" && n > Wire::MaxAnswerBody))
                return Usage();
            if (arg == "--max-output")
                options.MaxOutput = n;
            else if (arg == "--max-total-output")
                options.MaxTotalOutput = n;
            else
                options.MaxBulk = n;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty() || positional.size() > 2)
        return Usage();
    options.Address = positional[0];
    std::string dataDir = positional.size() > 1 ? positional[1] : "Data";
    if (dataDir.back() != '/')
        dataDir += '/';
    if (const char* password = std::getenv("YJ_MARKET_PASSWORD"))
        options.RequiredPassword = std::string(password);
    options.Log = PrintLine;
    RaiseDescriptorLimit();
    try {
        TTraderTable traders = TTraderTable::Load(dataDir);
        TMarketServer server(options, std::move(traders), TMarketData::Load(dataDir));
        for (const TFault& fault : faults)
            server.Faults().Add(fault);
        server.Listen();
        StopFd = server.StopFd();
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
        signal(SIGPIPE, SIG_IGN);
        PrintLine("listening on " + server.Address());
        for (const TFault& fault : faults)
            PrintLine("fault switch " + DescribeFault(fault));
        server.Run();
        PrintLine("stopped");
        return 0;
    } catch (const Exception& e) {
        std::cerr << "yjmarket: " << e.Message() << '\n';
        return 1;
    }
}
