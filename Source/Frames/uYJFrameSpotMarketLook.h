#pragma once
#include <array>

#include "Platform/Gfx/Colors.h"

// The listing panel's look, shared by its layout and its drawing.
namespace YJSpotMarket::Look {

inline constexpr TColor FrameBack = 0x272523;
inline constexpr TColor SideBack = 0x555555;
inline constexpr TColor QueueBack = 0x333333;
inline constexpr TColor DepthBack = 0x2B2927;
inline constexpr TColor CellBack = 0x3B3B3A;
inline constexpr TColor CellCaptionBack = 0x484746;
inline constexpr TColor SelectedRowBack = 0x454545;
inline constexpr TColor SellInk = clLime;
inline constexpr TColor BuyInk = 0x4748FF;
inline constexpr TColor SellMarkerBack = clFuchsia;

inline constexpr int StripHeight = 30;
inline constexpr int StripImageWidth = 38;
inline constexpr int ButtonHeight = 26;
inline constexpr int CellHeight = 24;
inline constexpr int DepthRowHeight = 20;
inline constexpr int DepthWidth = 200;
inline constexpr int QueueHeaderHeight = 24;
inline constexpr int WareNameHeight = 22;
inline constexpr int FirmColumnWidth = 80;
inline constexpr int VolumeColumnWidth = 70;
inline constexpr int TextIndent = 4;
inline constexpr int ShownCaptionSize = 16;

// The quote cells top to bottom: caption, key, and whether the value is a quantity.
struct TCellRow {
    const char* Caption;
    const char* Key;
    bool Quantity;
};
inline constexpr std::array<TCellRow, 8> CellRows{{{"最新价", "NP", false},
                                            {"开市价", "OP", false},
                                            {"现   量", "RN", true},
                                            {"成交量", "CN", true},
                                            {"最高价", "HP", false},
                                            {"最低价", "LP", false},
                                            {"结算价", "AP", false},
                                            {"昨结算", "YP", false}}};
inline constexpr std::array<const char*, 5> SellLevels{"卖一", "卖二", "卖三", "卖四", "卖五"};
inline constexpr std::array<const char*, 5> BuyLevels{"买一", "买二", "买三", "买四", "买五"};

} // namespace YJSpotMarket::Look
