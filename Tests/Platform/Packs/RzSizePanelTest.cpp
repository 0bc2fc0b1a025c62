/*
 * Drags the size bar of a TRzSizePanel with simulated mouse events and checks the panel's new
 * extent and the room left to its child. The fixture docks the panel at the bottom of a form, and
 * the second test docks it at the left. Mouse positions are relative to the panel as it lies when
 * the drag begins.
 */
#include "Platform/Packs/RzSizePanel.h"

#include <gtest/gtest.h>

#include "Platform/VCL/Input.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

class RzSizePanelTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 300, 200);
        Form.Show();
        Panel = new TRzSizePanel(&Form);
        Panel->SetParent(&Form);
        Panel->SetAlign(alBottom);
        // One pixel of bar plus 100 for the child.
        Panel->SetHeight(101);
        Panel->SetSizeBarWidth(1);
        Panel->SetBorderOuter(fsNone);
        Child = new TPanel(&Form);
        Child->SetParent(Panel);
        Child->SetAlign(alClient);
    }
    TForm Form{nullptr};
    TRzSizePanel* Panel = nullptr;
    TPanel* Child = nullptr;
};

TEST_F(RzSizePanelTest, TheBarOnTheInnerEdgeSizesThePanel)
{
    EXPECT_EQ(Panel->SizeBarRect(), (TRect{0, 0, 300, 1}));
    EXPECT_EQ(Child->Top(), 1) << "children lie inside the bar";
    EXPECT_EQ(Child->Height(), 100);

    // Up by 30 from the bar: 30 higher; below the bar nothing moves.
    Input::MouseDown(Panel, 50, 0);
    Input::MouseMove(Panel, 50, -30);
    Input::MouseUp(Panel, 50, -30);
    EXPECT_EQ(Panel->Height(), 131);
    EXPECT_EQ(Panel->Top(), Form.ClientHeight() - 131);
    // y = 20 is below the one-pixel bar, so no drag starts.
    Input::MouseDown(Panel, 50, 20);
    Input::MouseMove(Panel, 50, 60);
    Input::MouseUp(Panel, 50, 60);
    EXPECT_EQ(Panel->Height(), 131);

    // Never past the parent, never below 0.
    Input::MouseDown(Panel, 50, 0);
    Input::MouseMove(Panel, 50, -1000);
    Input::MouseUp(Panel, 50, -1000);
    // The height stops at the form's client height, and in the opposite direction at 0.
    EXPECT_EQ(Panel->Height(), Form.ClientHeight());
    Input::MouseDown(Panel, 50, 0);
    Input::MouseMove(Panel, 50, 1000);
    Input::MouseUp(Panel, 50, 1000);
    EXPECT_EQ(Panel->Height(), 0);
}

TEST_F(RzSizePanelTest, TheBarFollowsTheSide)
{
    Panel->SetAlign(alLeft);
    Panel->SetWidth(80);
    Panel->SetSizeBarWidth(4);
    // Docked left, the inner edge is the right one: 80 - 4 = 76.
    EXPECT_EQ(Panel->SizeBarRect(), (TRect{76, 0, 80, Panel->Height()}));
    EXPECT_EQ(Child->Width(), 76);
    Input::MouseDown(Panel, 77, 10);
    Input::MouseMove(Panel, 97, 10);
    Input::MouseUp(Panel, 97, 10);
    EXPECT_EQ(Panel->Width(), 100);
    // Without a docked side there is no inner edge, so the bar's rectangle is empty.
    Panel->SetAlign(alNone);
    EXPECT_TRUE(Panel->SizeBarRect().IsEmpty());
}

} // namespace
