// The host's UI loop ends at its time limit even while a dialog waits for an answer.
#include "Host/HostUiLoop.h"

#include <gtest/gtest.h>

#include <memory>

#include "Platform/VCL/Forms.h"
#include "Platform/Win/WindowSystem.h"

namespace {

TEST(HostUiLoop, ADialogOpenWhenTheTimeIsUpIsCancelledAndTheRunEnds)
{
    TWindowSystem system;
    TWindowSystemScope scope(system);
    TScreen screen;
    auto application = std::make_unique<TApplication>();
    TApplication* previousApplication = Application;
    TScreen* previousScreen = Screen;
    Application = application.get();
    Screen = &screen;
    std::vector<TModalResult> results;
    {
        THostUiLoop loop;
        // Two dialogs, one after the other: the second opens after the first was cancelled.
        PostTask([&] {
            for (int i = 0; i < 2; ++i) {
                std::unique_ptr<TForm> dialog(TForm::Create(nullptr));
                dialog->SetBounds(0, 0, 100, 60);
                results.push_back(dialog->ShowModal());
            }
        });
        EXPECT_EQ(loop.Run(30), THostUiLoop::TEnd::TimeUp);
    }
    EXPECT_EQ(results, (std::vector<TModalResult>{mrCancel, mrCancel}));
    application.reset();
    Application = previousApplication;
    Screen = previousScreen;
}

} // namespace
