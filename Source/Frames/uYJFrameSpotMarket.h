#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Gfx/ImageList.h"
#include "Platform/Packs/RzPanel.h"
#include "Platform/VCL/Image.h"
#include "Platform/VCL/ListView.h"
#include "Platform/VCL/StdCtrls.h"
#include "Source/Controls/Qel_Button.h"
#include "Source/Controls/Qel_Panels.h"
#include "Source/Controls/Qel_WebControl.h"
#include "Source/Frames/uBSQueueItem.h"
#include "Source/Frames/uJQFrameBase.h"

class TQueryPacket;
class TStaticMarket_B;
class TDynamicMarket_B;
class TStaticMarket_S;
class TDynamicMarket_S;
class TJQMarketDataBase;

namespace YJSpotMarket {

// The panels of the listing panel skip the background erase: each paints its whole area
// itself, so an erase before it would only flicker. Kept in this unit's namespace so that it
// stands beside other screens' own panels of the pack.
class TRzPanel : public ::TRzPanel {
    YJ_CLASS(TRzPanel, ::TRzPanel)
public:
    explicit TRzPanel(TComponent* owner) : ::TRzPanel(owner) {}

    // WM_MODULE_NOTIFY by its code: 5424 and 5444 answers, the four feeds; others are ignored.
    void WMModuleNotify(TMessage& message);

protected:
    void WndProc(TMessage& message) override;
};

// The fields of one quote record of the listing feeds: NAME=VALUE lines that were separated by
// 0x01. Names compare ignoring ASCII case and the first line of a name wins; a name without a
// line reads as empty.
class TFeedRecord {
public:
    explicit TFeedRecord(const std::string& record);
    std::string Value(const std::string& name) const;

private:
    std::vector<std::pair<std::string, std::string>> FFields;
};

// "--" for an empty text, a text that is no number, or zero; else the value as "0.00".
std::string FormatPrice(const std::string& text);
// The same as a whole number ("0").
std::string FormatQuantity(const std::string& text);

// The first file of folder (names in the listing's order) whose name ends in "_" + ware id +
// ".png", compared literally but for ASCII case, as the platform's file search did. The folder
// is listed once; the ware id is never part of a pattern or a path, and an id holding a path
// separator, "..", a wildcard, a control byte or nothing at all finds nothing. Answers the
// whole path, or "" when none.
std::string FindWareImage(const std::string& folder, const std::string& wareID);

} // namespace YJSpotMarket

// The listing-trade quote panel of one ware: the sell and buy quotes of the listing market, the
// five-level depth of each side, the queue of one side's listed orders (from which the order
// entry picks), and the ware's brand, grade, delivery place and picture. It keeps the
// latest record of every ware of each side and publishes each ware's best prices as the host
// values "YJ.SpotMarket.<ware>.BP1" and ".SP1".
class TYJFrameSpotMarket : public TJQFrameBase {
    YJ_CLASS(TYJFrameSpotMarket, TJQFrameBase)
public:
    using TRzPanel = YJSpotMarket::TRzPanel;

    explicit TYJFrameSpotMarket(TComponent* owner);
    ~TYJFrameSpotMarket() override;

    // The order entry's side of the wiring, set by the main window.
    TQueueItemClickEvent OnQueueItemClick;
    TBestPriceChangeEvent OnBestPriceChange;

    // Sell side (the panel's name is the resource's).
    TRzPanel* pl_BMarket = nullptr;
    TQelBitBtn* bt_Sale = nullptr;
    TQelPanel* pl_SaleTitle = nullptr;
    TImage* img_Sale = nullptr;
    TLabel* lb_Sale = nullptr;
    // Queue.
    TRzPanel* pl_OrderList = nullptr;
    TRzPanel* pl_OrderHeader = nullptr;
    TLabel* lb_FirmTitle = nullptr;
    TLabel* lb_VolumeTitle = nullptr;
    TLabel* lb_GoodsTitle = nullptr;
    TLabel* lb_WareName = nullptr;
    TListView* lv_OrderList = nullptr;
    // Buy side.
    TRzPanel* pl_SMarket = nullptr;
    TQelBitBtn* bt_Buy = nullptr;
    TQelPanel* pl_BuyTitle = nullptr;
    TImage* img_Buy = nullptr;
    TLabel* lb_Buy = nullptr;
    // Depth ladder: index 0 is level 1 (卖一, 买一).
    TRzPanel* pl_BSPrice = nullptr;
    TRzPanel* pl_SaleDepth = nullptr;
    TRzPanel* pl_BuyDepth = nullptr;
    std::array<TLabel*, 5> lb_SalePrice{};
    std::array<TLabel*, 5> lb_SaleNum{};
    std::array<TLabel*, 5> lb_BuyPrice{};
    std::array<TLabel*, 5> lb_BuyNum{};
    // Ware information.
    TRzPanel* pl_WareInfo = nullptr;
    TImage* img_Ware = nullptr;
    TQelLabelGrid* lg_Brand = nullptr;
    TQelLabelGrid* lg_Spec = nullptr;
    TQelLabelGrid* lg_Depot = nullptr;
    TLabel* lbl_Brand = nullptr;
    TLabel* lbl_Spec = nullptr;
    TLabel* lbl_Depot = nullptr;
    // The quote cells of each side in the order NP, OP, RN, CN, HP, LP, AP, YP.
    std::array<TQelLabelGrid*, 8> lg_Sale{};
    std::array<TQelLabelGrid*, 8> lg_Buy{};
    // Marker pictures of the two sides: entry 0 the sell side's, 1 the buy side's (owned).
    TImageList* il_Markers = nullptr;

    void InitFrame() override;
    // The caption width of every label grid of the panel: the truncated 30 % of its width.
    void FitCaptionWidths(TWinControl* panel);

    void SetWare(const std::string& wareID);
    // The order entry's mode: kind "G" listing or "Z" picking, side "B" or "S".
    void SetTradeMode(const std::string& wareID, const std::string& kind, const std::string& side);
    void ClearQueue();

    void ParseBuyQuotes(const std::string& body);
    void ParseSellQuotes(const std::string& body);
    void ShowBuyQuote(const std::string& wareID);
    void ShowSellQuote(const std::string& wareID);
    void QueryQueue();
    void QueryWareInfo();
    void FillQueue();
    void ShowWareInfo();
    std::string GetGoodsText(const std::string& subWareID) const;
    std::string GetWareCaption(const std::string& wareID) const;

    const std::string& CurrentWare() const { return FCurrentWare; }
    const std::string& QueueSide() const { return FQueueSide; }
    // The latest record of the ware as received; "" when none came.
    std::string BuyRecord(const std::string& wareID) const;
    std::string SellRecord(const std::string& wareID) const;
    const std::string& BuyCaption() const { return FBuyCaption; }
    const std::string& SellCaption() const { return FSellCaption; }
    TQueryPacket* QueueQuery() const { return FQueueQuery.get(); }
    TQueryPacket* WareInfoQuery() const { return FWareInfoQuery.get(); }
    // The folder of the ware pictures: "WareImg/" beside the module file, set by InitFrame.
    const std::string& WareImageDir() const { return FWareImageDir; }
    void SetWareImageDir(const std::string& dir) { FWareImageDir = dir; }

    // The handlers of the resource's controls.
    void bt_SaleClick(TObject* sender);
    void bt_BuyClick(TObject* sender);
    void lv_OrderListClick(TObject* sender);
    void lv_OrderListCustomDrawItem(TCustomListView* sender, TListItem* item, TCustomDrawState state, bool& defaultDraw);
    void lb_SaleMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void lb_SaleMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void lb_BuyMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void lb_BuyMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

    // WM_MODULE_NOTIFY by its code: 5424 and 5444 answers, the four feeds; others are ignored.
    void WMModuleNotify(TMessage& message);

protected:
    void WndProc(TMessage& message) override;

private:
    void CreateControls();
    void CreateSidePanel(bool sell);
    void CreateQueuePanel();
    void CreateDepthPanel();
    void CreateWareInfoPanel();
    void CreateMarkers();
    void ParseQuotes(const std::string& body, bool buy);
    void ShowQuote(const std::string& wareID, bool buy);
    // Whether the order entry picks so that it takes from that side's listings, on the ware
    // shown: then the side's queue may be chosen.
    bool MayChooseQueue(bool sell) const;
    void ChooseQueue(bool sell);
    // The body of the feed's kept packet when the feed accepted a new one since it was last
    // read; false for the notice of a refused packet, which leaves the records as they are.
    bool TakeFeedBody(TJQMarketDataBase& feed, std::uint64_t& seen, std::string& body) const;
    void PressLabel(TLabel* label);
    void ReleaseLabel(TLabel* label);

    std::string FCurrentWare;
    std::string FQueueSide;
    std::unique_ptr<TQueryPacket> FQueueQuery;
    std::unique_ptr<TQueryPacket> FWareInfoQuery;
    std::unique_ptr<TStaticMarket_B> FBuyStatic;
    std::unique_ptr<TDynamicMarket_B> FBuyDynamic;
    std::unique_ptr<TStaticMarket_S> FSellStatic;
    std::unique_ptr<TDynamicMarket_S> FSellDynamic;
    std::unordered_map<std::string, std::string> FBuyRecords;
    std::unordered_map<std::string, std::string> FSellRecords;
    std::string FBuyCaption;
    std::string FSellCaption;
    std::string FModeWare;
    std::string FModeKind;
    std::string FModeSide;
    std::string FWareImageDir;
    std::array<std::uint64_t, 4> FFeedSeen{};
    std::unique_ptr<TImageList> FMarkers;
};
