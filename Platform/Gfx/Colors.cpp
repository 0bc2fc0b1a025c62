/*
 * Converts a TColor between its three forms: the stored value, the identifier or hex text that
 * names it, and the plain RGB value behind a system colour. ColorToRGB passes a system colour's
 * low byte to GetSysColor, which reads one constant table. ColorToString and StringToColor try the
 * name table first, through ColorToIdent and IdentToColor, and fall back to a number only when no
 * name fits. Both tables are compile-time constants, so the functions share no mutable state and
 * need no set-up call.
 */
#include "Platform/Gfx/Colors.h"

#include <array>
#include <cstring>
#include <strings.h>

#include "Platform/Base/Exception.h"
#include "Platform/Base/NumConv.h"

namespace {

// The classic scheme, as the module's screens were designed against.
constexpr std::array<TColor, COLOR_ENDCOLORS + 1> SystemColors = {
    RGB(212, 208, 200), // scroll bar
    RGB(58, 110, 165),  // desktop
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(212, 208, 200), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(64, 64, 64),    // 3-D dark shadow
    RGB(212, 208, 200), // 3-D light
    RGB(0, 0, 0),       // info text
    RGB(255, 255, 225), // info background
    RGB(181, 181, 181), // (unused slot)
    RGB(0, 0, 128),     // hot-tracked item
    RGB(166, 202, 240), // gradient of the active caption
    RGB(192, 192, 192), // gradient of the inactive caption
    RGB(10, 36, 106),   // menu highlight
    RGB(212, 208, 200), // menu bar
};

struct NamedColor {
    TColor Color;
    const char* Name;
};

// The lookups scan from the top and stop at the first hit, so a value needs one entry here to get
// one spelling: 0xC0C0C0 comes out as "clSilver".
constexpr NamedColor ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"}, {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"}, {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"}, {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"}, {clNone, "clNone"},
    {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
};

} // namespace

TColor GetSysColor(int index)
{
    // COLOR_ENDCOLORS is itself a valid index (30, the menu bar), hence the > here and the + 1 in
    // the table's size.
    if (index < 0 || index > COLOR_ENDCOLORS)
        return clBlack;
    return SystemColors[static_cast<std::size_t>(index)];
}

TColor ColorToRGB(TColor color)
{
    // The top bit alone decides: TColor is signed, so a value with a high byte of $FF is negative.
    // clBtnFace is 0xFF00000F, giving index 15 and RGB(212, 208, 200). clNone and clDefault are
    // positive and pass through unchanged.
    if (color < 0)
        return GetSysColor(color & 0xFF);
    return color;
}

// Compares the stored value, not the resolved one, so a system colour keeps its own name even
// where its RGB equals a basic colour. On false, ident is left as it was.
bool ColorToIdent(TColor color, std::string& ident)
{
    for (const auto& n : ColorNames)
        if (n.Color == color) {
            ident = n.Name;
            return true;
        }
    return false;
}

bool IdentToColor(const std::string& ident, TColor& color)
{
    // strcasecmp stops at the first NUL; the length test also rejects an ident that carries more
    // characters after an embedded NUL. On false, color is untouched.
    for (const auto& n : ColorNames)
        if (strcasecmp(n.Name, ident.c_str()) == 0 && std::strlen(n.Name) == ident.size()) {
            color = n.Color;
            return true;
        }
    return false;
}

std::string ColorToString(TColor color)
{
    std::string name;
    if (ColorToIdent(color, name))
        return name;
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "$";
    // Unsigned, so the shifts bring in zeros for system colours too. Going from bit 28 down in
    // steps of 4 always gives eight digits: 0x123456 becomes "$00123456".
    auto bits = static_cast<std::uint32_t>(color);
    for (int shift = 28; shift >= 0; shift -= 4)
        out += digits[(bits >> shift) & 0xF];
    return out;
}

TColor StringToColor(const std::string& text)
{
    TColor color = clBlack;
    if (IdentToColor(text, color))
        return color;
    return StrToInt(text);
}
