#pragma once
// The set-up of a test that drives the presenter as a user would: a private Xvfb, the user's own
// connection with XTest, a window system, screen and application of the test's own, the test
// font, and the presenter on the server. Include after the class library's headers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Host/HostUiLoop.h"
#include "Host/X11Presenter.h"
#include "Platform/Gfx/Bitmap.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/VCL/Forms.h"
#include "Platform/Win/WindowSystem.h"
#include "Tests/Host/XvfbServer.h"

#define Screen XlibScreen
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Screen

namespace XvfbTest {

// The user's view: the first top-level window whose title (_NET_WM_NAME) is the text, as a window
// list finds it, only a mapped one when viewableOnly; 0 without one.
inline Window TopLevelTitled(Display* display, const std::string& title, bool viewableOnly = false)
{
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XTextProperty text{};
        if (XGetTextProperty(display, children[i], &text, netName) && text.value) {
            XWindowAttributes a{};
            if (std::string(reinterpret_cast<char*>(text.value), text.nitems) == title &&
                (!viewableOnly || (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)))
                found = children[i];
            XFree(text.value);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The window manager's request to close the window, as its close box sends it.
inline void RequestClose(Display* display, Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, w, False, NoEventMask, &e);
    XFlush(display);
}

class TX11TestUser : public ::testing::Test {
protected:
    static constexpr int WaitMs = 5000;

    void SetUp() override
    {
        Server = std::make_unique<TXvfbServer>();
        if (Server->Display().empty())
            GTEST_SKIP() << Server->Failure() << ": the X11 presenter is not exercised";
        User = XOpenDisplay(Server->Display().c_str());
        ASSERT_NE(User, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(User, &event, &error, &major, &minor)) << "Xvfb without XTEST";
        PreviousApplication = Application;
        PreviousScreen = Screen;
        Screen = &OwnScreen;
        Application = OwnApplication.get();
        Application->OnException = [this](TObject*, const std::exception& e) { Errors.push_back(e.what()); };
        TextRender::SetTestFontForAll(true);
    }

    void StartPresenter()
    {
        Presenter = std::make_unique<TX11Presenter>(Server->Display(), [this](const std::string& line) {
            Said.push_back(line);
        });
    }

    void TearDown() override
    {
        if (!User)
            return;
        FreeForms();
        if (StepWindow)
            DeallocateHWnd(StepWindow);
        StepWindow = 0;
        Presenter.reset();
        XCloseDisplay(User);
        OwnApplication.reset();
        Application = PreviousApplication;
        Screen = PreviousScreen;
        TextRender::SetTestFontForAll(false);
    }

    // Forms the test made, freed before the presenter goes.
    virtual void FreeForms() {}

    bool PumpUntil(const std::function<bool()>& condition)
    {
        XSync(User, False);
        return Loop.Run(WaitMs, condition) == THostUiLoop::TEnd::Stopped;
    }

    void Settle()
    {
        Application->ProcessMessages();
        for (int i = 0; i < 3; ++i) {
            XSync(Presenter->XDisplay(), False);
            Presenter->HandleEvents();
            Application->ProcessMessages();
        }
        XSync(User, False);
    }

    bool Viewable(Window w)
    {
        XWindowAttributes a{};
        return w != 0 && XGetWindowAttributes(User, w, &a) != 0 && a.map_state == IsViewable;
    }

    void ShowAndWait(TCustomForm* form)
    {
        form->Show();
        Window w = Presenter->WindowOf(form);
        ASSERT_NE(w, 0u);
        ASSERT_TRUE(PumpUntil([&] { return Viewable(w); }));
        Settle();
    }

    // A point of a control's client area in root coordinates, as the display has its window.
    TPoint RootPointOf(TControl* control, int x, int y)
    {
        TControl* top = control;
        while (top->Parent())
            top = top->Parent();
        auto* window = dynamic_cast<TWinControl*>(top);
        TPoint onScreen = control->ClientToScreen({x, y});
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(User, Presenter->WindowOf(window), DefaultRootWindow(User), onScreen.X - top->Left(),
                              onScreen.Y - top->Top(), &rootX, &rootY, &child);
        return {rootX, rootY};
    }

    void ClickAt(TPoint root, unsigned int button = 1)
    {
        XTestFakeMotionEvent(User, DefaultScreen(User), root.X, root.Y, CurrentTime);
        XTestFakeButtonEvent(User, button, True, CurrentTime);
        XTestFakeButtonEvent(User, button, False, CurrentTime);
        XFlush(User);
    }

    void Key(KeySym keysym, unsigned int modifierKeysym = 0)
    {
        KeyCode modifier = modifierKeysym ? XKeysymToKeycode(User, modifierKeysym) : 0;
        KeyCode code = XKeysymToKeycode(User, keysym);
        ASSERT_NE(code, 0) << "no key for " << keysym;
        if (modifier)
            XTestFakeKeyEvent(User, modifier, True, CurrentTime);
        XTestFakeKeyEvent(User, code, True, CurrentTime);
        XTestFakeKeyEvent(User, code, False, CurrentTime);
        if (modifier)
            XTestFakeKeyEvent(User, modifier, False, CurrentTime);
        XFlush(User);
    }

    // Lower-case letters, digits and '.', typed key by key.
    void TypeKeys(const std::string& text)
    {
        for (char c : text)
            Key(c == '.' ? XK_period : static_cast<KeySym>(static_cast<unsigned char>(c)));
    }

    // The window's pixels as the server has them.
    std::unique_ptr<TBitmap> ReadBack(Window w)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(User, w, &a);
        XImage* image = XGetImage(User, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                  AllPlanes, ZPixmap);
        auto bitmap = std::make_unique<TBitmap>(a.width, a.height);
        if (!image)
            return bitmap;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                bitmap->ScanLine(y)[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        XDestroyImage(image);
        return bitmap;
    }

    // The pixels where the window and the control's own surface differ (-1: sizes differ).
    int Differences(Window w, TWinControl& control)
    {
        std::unique_ptr<TBitmap> shown = ReadBack(w);
        TBitmap& own = control.Surface();
        if (shown->Width() != own.Width() || shown->Height() != own.Height())
            return -1;
        int differ = 0;
        for (int y = 0; y < own.Height(); ++y)
            for (int x = 0; x < own.Width(); ++x)
                if ((own.ScanLine(y)[x] & 0xFFFFFF) != shown->ScanLine(y)[x])
                    ++differ;
        return differ;
    }

    // Runs step on every timer tick of the loop in force (a modal dialog's too) until it
    // answers true; the ticks stop with the test.
    void Every20Ms(std::function<bool()> step)
    {
        Steps = std::move(step);
        if (!StepWindow)
            StepWindow = AllocateHWnd([this](TMessage& message) {
                if (message.Msg == WM_TIMER && Steps && Steps())
                    Steps = nullptr;
            });
        SetTimer(StepWindow, 1, 20);
    }

    std::unique_ptr<TXvfbServer> Server;
    Display* User = nullptr;
    TWindowSystem System;
    TWindowSystemScope Scope{System};
    TScreen OwnScreen;
    std::unique_ptr<TApplication> OwnApplication = std::make_unique<TApplication>();
    TApplication* PreviousApplication = nullptr;
    TScreen* PreviousScreen = nullptr;
    THostUiLoop Loop;
    std::unique_ptr<TX11Presenter> Presenter;
    std::vector<std::string> Errors;
    std::vector<std::string> Said;
    std::function<bool()> Steps;
    HWND StepWindow = 0;
};

} // namespace XvfbTest
