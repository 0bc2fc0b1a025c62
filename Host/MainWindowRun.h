#pragma once
#include <functional>
#include <string>

struct TMetaClass;

// How the host shows the module's main window.
struct TMainWindowOptions {
    // Show the windows on an X display: Display names it (empty: $DISPLAY). Without a display
    // the run goes on headless.
    bool Show = false;
    std::string Display;
    // How long the UI loop runs, in milliseconds; 0: until the main window closes when shown,
    // and headless only the messages start-up left waiting.
    int LimitMs = 0;
    // Where the main window's picture goes as PNG when the run ends; empty: nowhere.
    std::string Snapshot;
};

// Creates the main form from the module's class with the application as owner, makes it the
// main form, shows it, runs the UI loop, writes the snapshot and frees the form. Says on output
// what it did and answers the process's exit code (1 when the class makes no form).
int RunMainWindow(const TMetaClass& formClass, const TMainWindowOptions& options,
                  const std::function<void(const std::string& line)>& output);

// Ends the UI loop of the run in progress soon, as when the time is up (the snapshot is still
// written); asked before the loop runs, the loop ends as soon as it starts. Safe from any thread.
void StopMainWindowRun();
