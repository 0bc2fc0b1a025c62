// From the host's start to the main window's first complete paint (the ware-kind tabs of the
// market's ware list drawn), beside the host's start-up alone doing the same work up to the
// point where it asks for the main window: its settings, the four channels to the market server
// (in this process, over loopback), the trader's login and the module's initialisation.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Host/HostChannels.h"
#include "Host/HostLogin.h"
#include "Host/HostSettings.h"
#include "Host/TerminalHost.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketServer.h"
#include "MarketSim/Traders.h"
#include "Platform/VCL/Forms.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Frames/uJQFormMain.h"
#include "Source/Units/uModuleEntry.h"
#include "Source/Units/uModuleFrame.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uPaths.h"
#include "Source/Units/uShare.h"

namespace {

namespace fs = std::filesystem;
const std::string Password = "demo-password";

// The market server and a copy of the sample installation, made once.
struct TWorld {
    std::unique_ptr<TMarketServer> Server;
    std::string Run;
};

TWorld& World()
{
    static TWorld* world = [] {
        auto* w = new TWorld;
        const std::string data = std::string(YJ_SOURCE_DIR) + "/MarketSim/Data/";
        TMarketServer::TOptions options;
        options.Verbose = false;
        options.RequiredPassword = Password;
        w->Server = std::make_unique<TMarketServer>(options, TTraderTable::Load(data), TMarketData::Load(data));
        w->Server->Start();
        std::string pattern = (fs::temp_directory_path() / "yj-main-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            w->Run = pattern + "/";
            fs::copy(std::string(YJ_SOURCE_DIR) + "/Install", w->Run, fs::copy_options::recursive);
            fs::current_path(w->Run);
        }
        // The pages whose frames this module lacks say so on every start: not measured here.
        Application->OnException = [](TObject*, const std::exception& e) {
            if (std::string(e.what()).rfind("没有配置活动的Frame", 0) != 0)
                std::fprintf(stderr, "%s\n", e.what());
        };
        return w;
    }();
    return *world;
}

// One start of the host, as yjhost makes it, ended again outside the timing.
class THostStart {
public:
    explicit THostStart(TWorld& world)
        : FSettings(THostSettings::Load(world.Run + "Host.ini")),
          FChannels(FSettings, world.Server->Address(), [](const std::string&) {}),
          FHost(FSettings, [](const std::string&) {})
    {
        FHost.SetChannels(&FChannels);
        FChannels.OpenAll();
        for (const auto& channel : FChannels.All())
            channel->WaitConnected(3000);
        THostLoginResult login = LoginTrader(*FChannels.Find("Trade"), "T0001", Password, "");
        LoggedIn = login.Accepted;
        FHost.SetLogin(login, Password);
        SetPathsModuleFile(world.Run + "Module/Quarlen.so");
        ModuleInit(&FHost);
        InstallMainFormClass();
    }
    ~THostStart()
    {
        FreeSelfParams();
        FreeParams();
        ReleaseHostReferences();
        FChannels.CloseAll();
        ProcessMessages();
    }
    TTerminalHost& Host() { return FHost; }
    bool LoggedIn = false;

private:
    THostSettings FSettings;
    THostChannels FChannels;
    TTerminalHost FHost;
};

void BM_HostStartUp(benchmark::State& state)
{
    TWorld& world = World();
    for (auto _ : state) {
        auto start = std::make_unique<THostStart>(world);
        benchmark::DoNotOptimize(start->Host().ModuleInfo()->GetMainFormClass());
        if (!start->LoggedIn) {
            state.SkipWithError("the login was refused");
            break;
        }
        state.PauseTiming();
        start.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HostStartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_HostStartToMainWindowFirstPaint(benchmark::State& state)
{
    TWorld& world = World();
    for (auto _ : state) {
        auto start = std::make_unique<THostStart>(world);
        if (!start->LoggedIn) {
            state.SkipWithError("the login was refused");
            break;
        }
        const TMetaClass* cls = start->Host().ModuleInfo()->GetMainFormClass();
        auto* form = static_cast<TfrmJQFormMain*>(cls->Create(Application));
        form->Show();
        // The first paint that shows the ware kinds is the window's first complete one.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (form->tc_Market->ShownTabCount() < 2 && std::chrono::steady_clock::now() < until) {
            if (!Application->HandleMessage())
                std::this_thread::yield();
        }
        form->PaintNow();
        benchmark::DoNotOptimize(form->Surface().Bits());
        if (form->tc_Market->ShownTabCount() < 2) {
            state.SkipWithError("the ware kinds did not come");
            delete form;
            break;
        }
        state.PauseTiming();
        delete form;
        start.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HostStartToMainWindowFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
