/*
 * Translates X key symbols, modifier masks and text into what the controls work with. Ranges of
 * consecutive symbols are computed and the rest are looked up in one table, so the order of the
 * tests in VirtualKey decides what a keypad key means. The functions keep no state, and the two
 * text conversions undo each other for characters up to U+00FF.
 */
#include "Host/X11Keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <iterator>

namespace {

// The punctuation keys of the usual (US) layout, which the platform names by position.
constexpr WORD VkOem4 = 0xDB; // [ {
constexpr WORD VkOem5 = 0xDC; // \ |
constexpr WORD VkOem6 = 0xDD; // ] }
constexpr WORD VkOem7 = 0xDE; // ' "

struct TKeyName {
    unsigned long Keysym;
    WORD Key;
};

// Left and right modifiers share one code, and the keypad's motion keys share the code of the
// plain ones. The table is searched from the top by Keysym, and a symbol not listed ends as 0.
constexpr TKeyName Keys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},   {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},
    {XK_Pause, VK_PAUSE},        {XK_Caps_Lock, VK_CAPITAL},
    {XK_Escape, VK_ESCAPE},      {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},     {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},          {XK_End, VK_END},
    {XK_Home, VK_HOME},          {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},              {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},          {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},      {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},       {XK_KP_End, VK_END},
    {XK_KP_Home, VK_HOME},       {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},           {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},       {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},   {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR}, {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL}, {XK_KP_Divide, VK_DIVIDE},
    {XK_Shift_L, VK_SHIFT},      {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},  {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},         {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},        {XK_Meta_R, VK_MENU},
    {XK_Super_L, VK_LWIN},       {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},          {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL}, {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},     {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},        {XK_grave, VK_OEM_3},
    {XK_bracketleft, VkOem4},    {XK_backslash, VkOem5},
    {XK_bracketright, VkOem6},   {XK_apostrophe, VkOem7},
};

} // namespace

WORD X11Keys::VirtualKey(unsigned long keysym, unsigned long shiftedKeysym)
{
    // Both symbol ranges are consecutive, so XK_c is 'A' + 2, which is 'C'.
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<WORD>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<WORD>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<WORD>(keysym);
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return static_cast<WORD>(VK_F1 + (keysym - XK_F1));
    // Must come before the table: with Num Lock on, the keypad 7 still has XK_KP_Home as its plain
    // symbol, which the table would turn into VK_HOME.
    if (shiftedKeysym >= XK_KP_0 && shiftedKeysym <= XK_KP_9)
        return static_cast<WORD>(VK_NUMPAD0 + (shiftedKeysym - XK_KP_0));
    if (shiftedKeysym == XK_KP_Decimal && keysym == XK_KP_Delete)
        return VK_DECIMAL;
    // Covers a layout whose keypad gives digits as its plain symbols.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<WORD>(VK_NUMPAD0 + (keysym - XK_KP_0));
    for (const TKeyName& k : Keys)
        if (k.Keysym == keysym)
            return k.Key;
    return 0;
}

TShiftState X11Keys::ShiftState(unsigned int state, WORD key, bool pressed)
{
    TShiftState shift;
    if (state & ShiftMask)
        shift.Include(ssShift);
    if (state & ControlMask)
        shift.Include(ssCtrl);
    if (state & Mod1Mask)
        shift.Include(ssAlt);
    // For a key that is no modifier this falls through to ssAlt, which is harmless because the
    // test below then skips it.
    TShiftStateItem own = key == VK_SHIFT ? ssShift : key == VK_CONTROL ? ssCtrl : ssAlt;
    // X reports the modifiers as they were just before the event. Pressing Shift arrives without
    // ShiftMask, so it is added; releasing it arrives with the mask still set, so it is removed.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        if (pressed)
            shift.Include(own);
        else
            shift.Exclude(own);
    }
    return shift;
}

std::string X11Keys::Latin1ToUtf8(const char* text, int length)
{
    std::string utf8;
    for (int i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // 0xE9 becomes 0xC3 (0xC0 with the top bits 3) and 0xA9 (0x80 with the low bits 0x29).
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string X11Keys::Utf8ToLatin1(const std::string& utf8)
{
    std::string latin1;
    latin1.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length of the sequence; 0 marks a byte that cannot start one.
        std::size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool whole = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        // Only one byte is skipped, so reading resumes at the very next one: a sequence cut off
        // after two of its three bytes gives two question marks.
        if (!whole) {
            latin1 += '?';
            ++i;
            continue;
        }
        // Lead bytes 0xC2 and 0xC3 cover U+0080 to U+00FF: 0xC3 0xA9 gives 3 << 6 | 0x29, which is
        // 0xE9. A longer character gives a single question mark.
        if (length == 1)
            latin1 += static_cast<char>(c);
        else if (length == 2 && c >= 0xC2 && c <= 0xC3)
            latin1 += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        else
            latin1 += '?';
        i += length;
    }
    return latin1;
}
