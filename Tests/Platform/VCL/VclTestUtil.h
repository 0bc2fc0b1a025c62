#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/VCL/Forms.h"
#include "Platform/Win/WindowSystem.h"

namespace VclTest {

// A fresh world per test: its own window system, fake clock, application and screen (so
// focus, capture and hover start clean), the test font, and exceptions from handlers
// collected instead of printed. Members declared after these are destroyed first.
class World : public ::testing::Test {
protected:
    World()
    {
        PreviousApplication = Application;
        PreviousScreen = Screen;
        Screen = &OwnScreen;
        Application = OwnApplication.get();
        Application->OnException = [this](TObject*, const std::exception& e) { Errors.push_back(e.what()); };
        TextRender::SetTestFontForAll(true);
    }
    ~World() override
    {
        OwnApplication.reset();
        Application = PreviousApplication;
        Screen = PreviousScreen;
        Clock::Install(PreviousClock);
        TextRender::SetTestFontForAll(false);
    }

    // Moves the fake clock on and runs what is due.
    void Advance(std::uint32_t ms)
    {
        Fake.Advance(ms);
        Application->ProcessMessages();
    }

    FakeClock Fake;
    Clock* PreviousClock = Clock::Install(&Fake);
    TWindowSystem System;
    TWindowSystemScope Scope{System};
    TScreen OwnScreen;
    std::unique_ptr<TApplication> OwnApplication = std::make_unique<TApplication>();
    TApplication* PreviousApplication = nullptr;
    TScreen* PreviousScreen = nullptr;
    std::vector<std::string> Errors;
};

} // namespace VclTest
