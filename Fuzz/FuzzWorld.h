#pragma once
// A fresh headless world per input for the targets that drive forms: its own window system, fake
// clock, screen and application, the test font and no sound. A handler's exception, which the
// application would only report, ends the run as a finding.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "Platform/Base/Clock.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/Sys/Sound.h"
#include "Platform/VCL/Forms.h"
#include "Platform/Win/WindowSystem.h"

struct TFuzzWorld {
    FakeClock Fake;
    Clock* PreviousClock = Clock::Install(&Fake);
    TWindowSystem System;
    TWindowSystemScope Scope{System};
    TScreen OwnScreen;
    std::unique_ptr<TApplication> OwnApplication;
    TSilentSoundDevice Silent;
    TApplication* PreviousApplication = Application;
    TScreen* PreviousScreen = Screen;

    TFuzzWorld()
    {
        Screen = &OwnScreen;
        OwnApplication = std::make_unique<TApplication>();
        Application = OwnApplication.get();
        Application->OnException = [](TObject*, const std::exception& e) {
            std::fprintf(stderr, "handler raised: %s\n", e.what());
            std::abort();
        };
        TextRender::SetTestFontForAll(true);
        TSoundDevice::Install(&Silent);
    }
    ~TFuzzWorld()
    {
        TSoundDevice::Install(nullptr);
        OwnApplication.reset();
        Application = PreviousApplication;
        Screen = PreviousScreen;
        Clock::Install(PreviousClock);
    }
    TFuzzWorld(const TFuzzWorld&) = delete;
    TFuzzWorld& operator=(const TFuzzWorld&) = delete;
};
