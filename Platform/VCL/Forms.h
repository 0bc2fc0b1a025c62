#pragma once
#include <string>

#include "Platform/Base/TObject.h"

class TWindowSystem;

// The application object. A module adopts its host's, so that its forms and windows live in
// the host's application and message loop.
class TApplication : public TObject {
public:
    // Runs on the window system in force when it is created.
    TApplication();
    std::string ClassName() const override { return "TApplication"; }
    // The window system the application's windows live in; a module adopts it with the application.
    TWindowSystem* WindowSystem() const { return FWindowSystem; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(std::string title) { FTitle = std::move(title); }

private:
    TWindowSystem* FWindowSystem;
    std::string FTitle;
};

class TScreen : public TObject {
public:
    std::string ClassName() const override { return "TScreen"; }
};

// The application and screen in force for this binary; never null.
extern TApplication* Application;
extern TScreen* Screen;
