#include "Host/X11Keys.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

namespace {

TEST(X11Keys, KeysOfTheUsualLayoutGiveTheirVirtualKeys)
{
    struct TCase {
        unsigned long Plain;
        unsigned long Shifted;
        WORD Key;
    };
    const TCase cases[] = {
        {XK_a, 0, 'A'},
        {XK_z, 0, 'Z'},
        {XK_0, 0, '0'},
        {XK_9, 0, '9'},
        {XK_F1, 0, VK_F1},
        {XK_F12, 0, VK_F12},
        {XK_Return, 0, VK_RETURN},
        {XK_KP_Enter, 0, VK_RETURN},
        {XK_ISO_Left_Tab, 0, VK_TAB},
        {XK_Escape, 0, VK_ESCAPE},
        {XK_BackSpace, 0, VK_BACK},
        {XK_Delete, 0, VK_DELETE},
        {XK_Prior, 0, VK_PRIOR},
        {XK_Next, 0, VK_NEXT},
        {XK_Left, 0, VK_LEFT},
        {XK_Down, 0, VK_DOWN},
        {XK_Shift_R, 0, VK_SHIFT},
        {XK_Control_L, 0, VK_CONTROL},
        {XK_Alt_L, 0, VK_MENU},
        {XK_Menu, 0, VK_APPS},
        {XK_minus, 0, VK_OEM_MINUS},
        {XK_period, 0, VK_OEM_PERIOD},
        {XK_bracketleft, 0, 0xDB},
        {XK_apostrophe, 0, 0xDE},
        // The keypad: navigation with Num Lock off, digits with it on.
        {XK_KP_End, 0, VK_END},
        {XK_KP_End, XK_KP_1, VK_NUMPAD1},
        {XK_KP_Delete, 0, VK_DELETE},
        {XK_KP_Delete, XK_KP_Decimal, VK_DECIMAL},
        {XK_KP_Add, 0, VK_ADD},
        // A key the platform has no code for.
        {XK_udiaeresis, 0, 0},
        {NoSymbol, 0, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(X11Keys::VirtualKey(c.Plain, c.Shifted), c.Key) << "keysym " << std::hex << c.Plain;
}

TEST(X11Keys, ModifierKeysCountThemselvesWhenPressedAndNotWhenReleased)
{
    EXPECT_EQ(X11Keys::ShiftState(ShiftMask | ControlMask | Mod1Mask), (TShiftState{ssShift, ssCtrl, ssAlt}));
    EXPECT_EQ(X11Keys::ShiftState(LockMask | Mod2Mask), TShiftState{});
    EXPECT_EQ(X11Keys::ShiftState(0, VK_SHIFT, true), TShiftState{ssShift});
    EXPECT_EQ(X11Keys::ShiftState(ShiftMask, VK_SHIFT, false), TShiftState{});
    EXPECT_EQ(X11Keys::ShiftState(ShiftMask, VK_CONTROL, true), (TShiftState{ssShift, ssCtrl}));
    EXPECT_EQ(X11Keys::ShiftState(Mod1Mask, VK_MENU, false), TShiftState{});
    EXPECT_EQ(X11Keys::ShiftState(ShiftMask, 'A', false), TShiftState{ssShift});
}

TEST(X11Keys, Latin1TextBecomesUtf8)
{
    EXPECT_EQ(X11Keys::Latin1ToUtf8("a\xFC!", 3), "a\xC3\xBC!");
    EXPECT_EQ(X11Keys::Latin1ToUtf8("", 0), "");
}

TEST(X11Keys, Utf8BecomesLatin1WithQuestionMarksForWhatItLacks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Caf\xC3\xA9 \xC2\xA0x", "Caf\xE9 \xA0x"},
        {"\xE4\xB9\xB0\xF0\x9F\x98\x80!", "?" "?!"},    // a CJK character, one outside the BMP
        {"\xC3", "?"},                                  // cut short
        {"\xC0\xAF\xAF", "??"},                        // an overlong "/", then a lone trail byte
        {"\xFF" "a", "?a"},
    };
    for (const auto& [utf8, latin1] : cases)
        EXPECT_EQ(X11Keys::Utf8ToLatin1(utf8), latin1);
}

} // namespace
