// yjhost against the market server on an X server (Xvfb), seen and driven as a trader does: the
// module's window found by its title, a ware-kind tab clicked with a real X event, and the
// window's pixels read back through X and compared with the pictures the host writes headless.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Gfx/Bitmap.h"
#include "Platform/Gfx/ImageIO.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/Host/XvfbServer.h"

#define Screen XlibScreen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Screen

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The first column of the sample tab pictures (Install/Module/Resource/): a normal ware-kind
// tab and the current one, as 0xRRGGBB.
constexpr std::uint32_t NormalTabEdge = 0x515253;
constexpr std::uint32_t CurrentTabEdge = 0xA15223;
const std::string MainCaption = "即期交易模式";

struct TPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels; // 0xRRGGBB
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
    friend bool operator==(const TPicture&, const TPicture&) = default;
};

TPicture FromBitmap(const TBitmap& bitmap)
{
    TPicture p{bitmap.Width(), bitmap.Height(), {}};
    p.Pixels.reserve(static_cast<std::size_t>(p.Width) * p.Height);
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x)
            p.Pixels.push_back(bitmap.ScanLine(y)[x] & 0xFFFFFF);
    return p;
}

TPicture ReadPngFile(const std::string& path)
{
    TBitmap bitmap;
    ImageIO::ReadPng(EndToEnd::ReadFile(path), bitmap);
    return FromBitmap(bitmap);
}

int Differences(const TPicture& a, const TPicture& b)
{
    if (a.Width != b.Width || a.Height != b.Height)
        return -1;
    int differ = 0;
    for (std::size_t i = 0; i < a.Pixels.size(); ++i)
        differ += a.Pixels[i] != b.Pixels[i];
    return differ;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

class MainWindowDisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The size of the headless host's screen, so the maximised window is the same there.
        Server = std::make_unique<XvfbTest::TXvfbServer>("1920x1040x24");
        if (Server->Display().empty())
            GTEST_SKIP() << Server->Failure() << ": the main window on a display is not exercised";
        User = XOpenDisplay(Server->Display().c_str());
        ASSERT_NE(User, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(User, &event, &error, &major, &minor)) << "Xvfb without XTEST";

        std::string pattern = (fs::temp_directory_path() / "yj-main-display-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Run = pattern + "/";
        fs::copy(EndToEnd::SourceDir() + "/Install", Run, fs::copy_options::recursive);
        fs::create_directories(Run + "Module");
        fs::copy_file(EndToEnd::BinaryDir() + "/Source/Quarlen.so", Run + "Module/Quarlen.so");
        Market = std::make_unique<EndToEnd::TMarketProcess>(std::vector<std::string>{"--journal", Run + "journal.txt"},
                                                            std::vector<std::string>{"YJ_MARKET_PASSWORD=demo-password"});
        ASSERT_FALSE(Market->Address.empty()) << Market->Output();
    }
    void TearDown() override
    {
        if (User)
            XCloseDisplay(User);
        Market.reset();
        if (!Run.empty()) {
            std::error_code ec;
            fs::remove_all(Run, ec);
        }
    }

    // yjhost on the sample installation with the test font, logged in as the demo trader.
    std::unique_ptr<EndToEnd::TChildProcess> Host(std::vector<std::string> more)
    {
        std::vector<std::string> args{EndToEnd::HostBinary(), "--settings", Run + "Host.ini", "--market", Market->Address};
        args.insert(args.end(), more.begin(), more.end());
        return std::make_unique<EndToEnd::TChildProcess>(
            args, std::vector<std::string>{"YJ_PASSWORD=demo-password", "YJ_TEST_FONT=1", "DISPLAY", "XMODIFIERS"});
    }

    // The trader's view: the top-level window with the title.
    Window FindByTitle(const std::string& title)
    {
        Window root = DefaultRootWindow(User), parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        Atom netName = XInternAtom(User, "_NET_WM_NAME", False);
        if (!XQueryTree(User, root, &root, &parent, &children, &count))
            return 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XTextProperty text{};
            XWindowAttributes a{};
            if (XGetTextProperty(User, children[i], &text, netName) && text.value) {
                if (std::string(reinterpret_cast<char*>(text.value), text.nitems) == title &&
                    XGetWindowAttributes(User, children[i], &a) && a.map_state == IsViewable)
                    found = children[i];
                XFree(text.value);
            }
        }
        if (children)
            XFree(children);
        return found;
    }

    TPicture ReadBack(Window w)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(User, w, &a);
        TPicture p{a.width, a.height, {}};
        XImage* image = XGetImage(User, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                  AllPlanes, ZPixmap);
        if (!image)
            return p;
        p.Pixels.reserve(static_cast<std::size_t>(a.width) * a.height);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                p.Pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
        XDestroyImage(image);
        return p;
    }

    void Save(const TPicture& p, const std::string& name)
    {
        TBitmap bitmap(p.Width, p.Height);
        for (int y = 0; y < p.Height; ++y)
            for (int x = 0; x < p.Width; ++x)
                bitmap.ScanLine(y)[x] = p.At(x, y);
        ImageIO::SavePngFile(bitmap, EndToEnd::BinaryDir() + "/Tests/MainWindowDisplay-" + name + ".png");
    }

    void ClickAt(Window window, int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(User, window, DefaultRootWindow(User), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(User, DefaultScreen(User), rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(User, 1, True, CurrentTime);
        XTestFakeButtonEvent(User, 1, False, CurrentTime);
        XSync(User, False);
    }
    void Keys(const std::vector<KeySym>& keys)
    {
        for (KeySym keysym : keys) {
            KeyCode code = XKeysymToKeycode(User, keysym);
            ASSERT_NE(code, 0) << "no key for " << keysym;
            XTestFakeKeyEvent(User, code, True, CurrentTime);
            XTestFakeKeyEvent(User, code, False, CurrentTime);
        }
        XSync(User, False);
    }
    // A viewable top-level window other than the one given (a menu opened on the display).
    Window OtherViewable(Window except)
    {
        Window root = DefaultRootWindow(User), parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (!XQueryTree(User, root, &root, &parent, &children, &count))
            return 0;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (children[i] != except && XGetWindowAttributes(User, children[i], &a) && a.map_state == IsViewable &&
                a.c_class == InputOutput)
                found = children[i];
        }
        if (children)
            XFree(children);
        return found;
    }

    // The picture once it has stopped changing: the same twice, 300 ms apart.
    TPicture Settled(Window window)
    {
        TPicture last = ReadBack(window);
        WaitFor(
            [&] {
                std::this_thread::sleep_for(300ms);
                TPicture now = ReadBack(window);
                bool still = now == last;
                last = std::move(now);
                return still;
            },
            10s);
        return last;
    }

    // The left edges of the ware-kind tabs as the trader sees them: where a tab picture's first
    // column shows, on the first row it shows on.
    struct TTabEdge {
        int X = 0;
        int Top = 0;
        bool Current = false;
    };
    static std::vector<TTabEdge> WareTabEdges(const TPicture& p)
    {
        for (int y = 0; y < p.Height; ++y) {
            std::vector<TTabEdge> edges;
            for (int x = 0; x < p.Width; ++x) {
                std::uint32_t c = p.At(x, y);
                if (c == NormalTabEdge || c == CurrentTabEdge)
                    edges.push_back({x, y, c == CurrentTabEdge});
            }
            if (!edges.empty())
                return edges;
        }
        return {};
    }

    std::unique_ptr<XvfbTest::TXvfbServer> Server;
    Display* User = nullptr;
    std::string Run;
    std::unique_ptr<EndToEnd::TMarketProcess> Market;
};

TEST_F(MainWindowDisplayTest, AClickedWareTabOnTheDisplayLooksAsTheHostDrawsIt)
{
    // Headless first: the window after start-up, as PNG.
    std::string headlessPath = Run + "headless.png";
    auto headless = Host({"--run-for", "3000", "--snapshot", headlessPath});
    ASSERT_EQ(headless->Wait(60000), 0) << headless->Output();
    TPicture expectedStart = ReadPngFile(headlessPath);
    ASSERT_EQ(expectedStart.Width, 1920) << headless->Output();

    std::string shownPath = Run + "shown.png";
    auto shown = Host({"--display", Server->Display(), "--snapshot", shownPath});
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindByTitle(MainCaption)) != 0; }, 30s)) << shown->Output();

    // Once the ware kinds and the states have come, the display shows what the headless host drew.
    TPicture seen;
    bool same = WaitFor([&] { return (seen = ReadBack(window)) == expectedStart; }, 30s);
    Save(seen, "start");
    ASSERT_TRUE(same) << Differences(seen, expectedStart) << " pixels differ; " << shown->Output();

    // The tabs "所有货物" (current), the metals with two wares, the farm goods with one.
    std::vector<TTabEdge> tabs = WareTabEdges(seen);
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_TRUE(tabs[0].Current);
    EXPECT_FALSE(tabs[2].Current);
    ClickAt(window, tabs[2].X + 12, tabs[2].Top + 15);

    // The farm goods' tab becomes current, and the picture settles.
    ASSERT_TRUE(WaitFor(
        [&] {
            seen = ReadBack(window);
            std::vector<TTabEdge> now = WareTabEdges(seen);
            return now.size() == 3 && now[2].Current && !now[0].Current;
        },
        20s))
        << shown->Output();
    seen = Settled(window);
    Save(seen, "clicked");
    TPicture clicked = seen;

    // Esc brings back the first tab and the home page's splitter: the start picture exactly.
    Keys({XK_Escape});
    same = WaitFor([&] { return (seen = ReadBack(window)) == expectedStart; }, 20s);
    Save(seen, "escaped");
    EXPECT_TRUE(same) << Differences(seen, expectedStart) << " pixels differ after Esc";
    // And the farm goods again.
    ClickAt(window, tabs[2].X + 12, tabs[2].Top + 15);
    ASSERT_TRUE(WaitFor([&] { return (seen = ReadBack(window)) == clicked; }, 20s))
        << Differences(seen, clicked) << " pixels differ from the first visit";

    // Ended as the time limit would end it, the host writes the window's own picture.
    shown->Signal(SIGTERM);
    ASSERT_EQ(shown->Wait(30000), 0) << shown->Output();
    std::string out = shown->Output();
    EXPECT_NE(out.find("Main window: TfrmJQFormMain shown on the X display"), std::string::npos) << out;
    EXPECT_NE(out.find("The run was stopped."), std::string::npos) << out;
    TPicture drawn = ReadPngFile(shownPath);
    EXPECT_EQ(Differences(seen, drawn), 0) << out;
    EXPECT_NE(Differences(clicked, expectedStart), 0) << "the click changed nothing";
}

// The listing road from the keyboard: the ware's tab clicked, then the order bar typed into as
// a trader does (the side box has the focus: right to the kind, down to the next kind, which
// moves on to the price, left back and down again to "挂牌卖出", the price, right to the
// quantity, Enter), and the host's confirmation box on the display answered with Enter. The server
// has the sell listing of 200 (whole lots) at 30.5 (within the ware's limits), and the order entry on the display is the one the host draws.
TEST_F(MainWindowDisplayTest, ASellListingTypedOnTheDisplayReachesTheServerAndLooksAsDrawn)
{
    std::string shownPath = Run + "listed.png";
    auto shown = Host({"--display", Server->Display(), "--snapshot", shownPath});
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindByTitle(MainCaption)) != 0; }, 30s)) << shown->Output();
    std::vector<TTabEdge> tabs;
    ASSERT_TRUE(WaitFor([&] { return (tabs = WareTabEdges(ReadBack(window))).size() == 3; }, 30s)) << shown->Output();
    ClickAt(window, tabs[2].X + 12, tabs[2].Top + 15);
    ASSERT_TRUE(WaitFor([&] { return EndToEnd::ReadFile(Run + "journal.txt").find(" 5424 WAREID=B001") != std::string::npos; }, 20s))
        << shown->Output();
    TPicture before = Settled(window);

    Keys({XK_Right, XK_Down, XK_Left, XK_Down, XK_3, XK_0, XK_period, XK_5, XK_Right, XK_2, XK_0, XK_0, XK_Return});
    // The host asks in a box of its own on the display; Enter takes its default button, yes.
    Window box = 0;
    ASSERT_TRUE(WaitFor([&] { return (box = FindByTitle("确认")) != 0; }, 20s)) << shown->Output();
    Settled(box);
    Keys({XK_Return});
    ASSERT_TRUE(WaitFor([&] { return EndToEnd::ReadFile(Run + "journal.txt").find(" 5152 ") != std::string::npos; }, 20s))
        << shown->Output();
    TPicture listed = Settled(window);
    Save(listed, "listed");
    EXPECT_NE(Differences(listed, before), 0) << "the answer line did not change";

    shown->Signal(SIGTERM);
    ASSERT_EQ(shown->Wait(30000), 0) << shown->Output();
    std::string out = shown->Output();
    EXPECT_NE(out.find("[ask] "), std::string::npos) << out;
    EXPECT_NE(out.find(" -> 1\n"), std::string::npos) << out;
    // Accepted: a refusal would have shown the host's error box.
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    std::string journal = EndToEnd::ReadFile(Run + "journal.txt");
    std::size_t order = journal.find(" 5152 ");
    ASSERT_NE(order, std::string::npos);
    std::string line = journal.substr(order, journal.find('\n', order) - order);
    for (const char* field : {"ISHANG=Y", "BUYORSAL=S", "WAREID=B001", "PRICE=3050", "ORDVOLUME=200"})
        EXPECT_NE(line.find(field), std::string::npos) << field << " in " << line;
    EXPECT_EQ(Differences(listed, ReadPngFile(shownPath)), 0) << out;
}

// The kind of two wares opens its ware menu above the tab, a window of its own on the display;
// the second ware clicked there makes the kind's tab current.
TEST_F(MainWindowDisplayTest, AKindsWareMenuOpensOnTheDisplayAndItsClickedWareIsChosen)
{
    std::string shownPath = Run + "menu.png";
    auto shown = Host({"--display", Server->Display(), "--snapshot", shownPath});
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindByTitle(MainCaption)) != 0; }, 30s)) << shown->Output();
    std::vector<TTabEdge> tabs;
    ASSERT_TRUE(WaitFor([&] { return (tabs = WareTabEdges(ReadBack(window))).size() == 3; }, 30s)) << shown->Output();
    ClickAt(window, tabs[1].X + 12, tabs[1].Top + 15);
    Window menu = 0;
    ASSERT_TRUE(WaitFor([&] { return (menu = OtherViewable(window)) != 0; }, 20s)) << shown->Output();
    XWindowAttributes at{};
    XGetWindowAttributes(User, menu, &at);
    int menuX = 0, menuY = 0, tabX = 0, tabY = 0;
    Window child = 0;
    XTranslateCoordinates(User, menu, DefaultRootWindow(User), 0, 0, &menuX, &menuY, &child);
    XTranslateCoordinates(User, window, DefaultRootWindow(User), tabs[1].X, tabs[1].Top, &tabX, &tabY, &child);
    // Above the tab (its left edge a few pixels off: the place is reckoned inside the window's
    // frame), and the tab itself not chosen.
    EXPECT_LT(menuY, tabY);
    EXPECT_LE(std::abs(menuX - tabX), 10) << menuX << " " << tabX;
    EXPECT_TRUE(WareTabEdges(ReadBack(window))[0].Current);
    Save(ReadBack(menu), "menu");

    ClickAt(menu, at.width / 2, at.height * 3 / 4);
    TPicture seen;
    ASSERT_TRUE(WaitFor(
        [&] {
            std::vector<TTabEdge> now = WareTabEdges(seen = ReadBack(window));
            return now.size() == 3 && now[1].Current;
        },
        20s))
        << shown->Output();
    EXPECT_TRUE(WaitFor([&] { return EndToEnd::ReadFile(Run + "journal.txt").find(" 5424 WAREID=A002") != std::string::npos; }, 20s))
        << "the second ware of the kind was not chosen";
    seen = Settled(window);
    shown->Signal(SIGTERM);
    ASSERT_EQ(shown->Wait(30000), 0) << shown->Output();
    EXPECT_EQ(Differences(seen, ReadPngFile(shownPath)), 0) << shown->Output();
}

} // namespace
