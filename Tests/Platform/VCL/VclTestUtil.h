#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/VCL/Forms.h"
#include "Platform/Win/WindowSystem.h"

namespace VclTest {

// A world of its own: a window system, application and screen (so focus, capture and hover
// start clean), the test font, and exceptions from handlers collected instead of printed. The
// previous application and screen come back with Restore, at the latest when it goes; members
// of a fixture declared after it are destroyed first.
class TOwnWorld {
public:
    TOwnWorld()
    {
        PreviousApplication = Application;
        PreviousScreen = Screen;
        Screen = &OwnScreen;
        Application = OwnApplication.get();
        Application->OnException = [this](TObject*, const std::exception& e) { Errors.push_back(e.what()); };
        TextRender::SetTestFontForAll(true);
    }
    TOwnWorld(const TOwnWorld&) = delete;
    TOwnWorld& operator=(const TOwnWorld&) = delete;
    ~TOwnWorld() { Restore(); }

    void Restore()
    {
        if (!OwnApplication)
            return;
        OwnApplication.reset();
        Application = PreviousApplication;
        Screen = PreviousScreen;
        TextRender::SetTestFontForAll(false);
    }

    TWindowSystem System;
    TWindowSystemScope Scope{System};
    TScreen OwnScreen;
    std::unique_ptr<TApplication> OwnApplication = std::make_unique<TApplication>();
    TApplication* PreviousApplication = nullptr;
    TScreen* PreviousScreen = nullptr;
    std::vector<std::string> Errors;
};

// The fake clock in force while it lives.
class TFakeClockScope {
public:
    TFakeClockScope() = default;
    TFakeClockScope(const TFakeClockScope&) = delete;
    TFakeClockScope& operator=(const TFakeClockScope&) = delete;
    ~TFakeClockScope() { Clock::Install(PreviousClock); }

    FakeClock Fake;
    Clock* PreviousClock = Clock::Install(&Fake);
};

// A fresh world per test, on the fake clock.
class World : public ::testing::Test, protected TFakeClockScope, protected TOwnWorld {
protected:
    // Moves the fake clock on and runs what is due.
    void Advance(std::uint32_t ms)
    {
        Fake.Advance(ms);
        Application->ProcessMessages();
    }
};

} // namespace VclTest
