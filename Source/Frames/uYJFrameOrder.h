#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Base/Currency.h"
#include "Platform/Base/StringList.h"
#include "Platform/Packs/RzPanel.h"
#include "Source/Controls/Qel_Button.h"
#include "Source/Controls/Qel_CmboBx.h"
#include "Source/Controls/Qel_Edits.h"
#include "Source/Frames/uBSQueueItem.h"
#include "Source/Frames/uJQFrameBase.h"
#include "Source/Frames/uYJFrameOrderSkin.h"

class TFrameAnswer;
class TQueryPacket;
class TTradePacket;

// The negotiated-trade order packet and the ware parameter query.
constexpr std::uint16_t fcYJOrder = 5152;
constexpr std::uint16_t fcYJWareParams = 5424;

// The available quantities of a 5424 answer, in the order the frame keeps them.
enum TYJUsableNum { unMaxBNum, unSpNum, unFnpbNum, unFspbNum, unSpbNum, unFbFlatNum, YJUsableNumCount };

// One order kind of the order bar: the mode (0 listing, 1 picking) and the kind index give the
// server's ORDTYPE letter and the flags of the order packet.
struct TYJOrderKind {
    const char* Text;
    char Letter;
    const char* IsHang;    // ISHANG
    const char* BuyOrSal;  // BUYORSAL
    const char* LoanFlag;  // LOANFLAG
    TYJUsableNum Usable;   // the available quantity shown for it
};
// nullptr outside mode 0..1 and kind 0..2.
const TYJOrderKind* YJOrderKindOf(int mode, int kindIndex);

// The trading modes of cb_BS.
constexpr int YJModeListing = 0;
constexpr int YJModePicking = 1;

// The one-line order bar of the negotiated-trade mode: the trader lists an order (挂牌) or
// picks a listed one (摘牌) of the current ware in one of three kinds per mode, or keeps a
// listing as a pre-set order. The main window hands it the ware and the answer line and wires
// it to the listing quote panel both ways; a picking order's price is always the current best
// opposite price that the panel publishes as a host value.
class TYJFrameOrder : public TJQFrameBase {
    YJ_CLASS(TYJFrameOrder, TJQFrameBase)
public:
    using TRzPanel = uYJFrameOrder::TRzPanel;

    explicit TYJFrameOrder(TComponent* owner);
    ~TYJFrameOrder() override;

    // The controls, left to right.
    TRzPanel* pl_SpotKind = nullptr;
    TQelComboBox* cb_BS = nullptr;
    TRzPanel* pl_OrderType = nullptr;
    TQelComboBox* cb_Kind = nullptr;
    TRzLabel* RzLabel1 = nullptr;  // "价格"
    TRzPanel* pl_Price = nullptr;
    TQelButton* bt_Dec = nullptr;
    TQelNumericEdit* ed_Price = nullptr;
    TQelButton* bt_Inc = nullptr;
    TRzLabel* RzLabel2 = nullptr;  // "可申报量"
    TRzPanel* pl_UsableNum = nullptr;
    TRzLabel* lb_UsableNum = nullptr;
    TRzLabel* RzLabel3 = nullptr;  // "数量"
    TRzPanel* pl_Num = nullptr;
    TQelNumericEdit* ed_Num = nullptr;
    TQelBitBtn* btn_OK = nullptr;
    TQelBitBtn* btn_Prep = nullptr;
    TRzLabel* RzLabel5 = nullptr;  // "货物信息"
    TRzPanel* pl_Params = nullptr;
    TQelComboBox* cb_Params = nullptr;
    TRzLabel* RzLabel6 = nullptr;  // "交易商"
    TRzPanel* pl_Trader = nullptr;
    TRzLabel* lb_FirmID = nullptr;

    // Tells the listing quote panel which side the trader works on (ware, "G"/"Z", "B"/"S").
    TTradeModeChangeEvent OnTradeModeChange;
    // An order was accepted.
    TNotifyEvent OnOrderSent;

    void InitFrame() override;

    // The main window's calls.
    void SetWare(const std::string& wareId);
    void SetAnswerFrame(TFrameAnswer* answer) { FAnswer = answer; }
    TFrameAnswer* AnswerFrame() const { return FAnswer; }

    // The listing quote panel's calls: a listed order picked from the queue (nullptr drops
    // the pick), a new best price of a ware ("B" best buy, "S" best sell).
    void FillFromQueueItem(const TBSQueueItem* item);
    void BestPriceChanged(const std::string& wareId, const std::string& side, const std::string& value);

    // The handlers of the controls, callable as the trader's actions.
    void cb_BSChange(TObject* sender);
    void cb_KindChange(TObject* sender);
    void bt_DecClick(TObject* sender);
    void bt_IncClick(TObject* sender);
    void btn_OKClick(TObject* sender);
    void btn_PrepClick(TObject* sender);

    void ClearInputs();
    void QueryWareParams();
    void ShowUsableNum();

    const std::string& WareID() const { return FWareID; }
    int Mode() const { return cb_BS->ItemIndex() == YJModePicking ? YJModePicking : YJModeListing; }
    const std::string& PickedOrderNo() const { return FPickedOrderNo; }
    const std::string& PickedOrderDate() const { return FPickedOrderDate; }
    Currency PickedVolume() const { return FPickedVolume; }
    const std::string& PickedSide() const { return FPickedSide; }
    Currency PriceTick() const { return FPriceTick; }
    Currency LimitUp() const { return FLimitUp; }
    Currency LimitDown() const { return FLimitDown; }
    Currency UsableNum(TYJUsableNum which) const { return FUsable[static_cast<std::size_t>(which)]; }
    TStringList* BestPrices() { return &FBestPrices; }
    TTradePacket* TradePacket() const { return FTrade.get(); }
    TQueryPacket* ParamsQuery() const { return FQuery.get(); }

protected:
    void WndProc(TMessage& message) override;

private:
    void CreateControls();
    void FillSubWares();
    void SetPickPrice();
    void ShowPrepButton();
    void HidePrepButton();
    void ShiftGoodsControls(int delta);
    bool CheckOrderInput();
    bool ConfirmOrder(const std::string& priceText);
    void SendOrder();
    void ParamsAnswered();
    void StepPrice(int direction);
    void FocusEdit(TWinControl* control);
    void FireTradeModeChange(const std::string& mode, const std::string& side);
    void ed_PriceEnter(TObject* sender);
    void cb_KindDrawItem(TWinControl* control, int index, const TRect& rect, TOwnerDrawState state);
    void cb_BSKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void cb_KindKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void ed_PriceKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void ed_NumKeyDown(TObject* sender, WORD& key, TShiftState shift);

    std::string FWareID;
    std::unique_ptr<TTradePacket> FTrade;
    std::unique_ptr<TQueryPacket> FQuery;
    std::string FPickedOrderNo;
    std::string FPickedOrderDate;
    Currency FPickedVolume;
    std::string FPickedSide;
    TFrameAnswer* FAnswer = nullptr;
    Currency FPriceTick;
    Currency FLimitUp;
    Currency FLimitDown;
    TStringList FBestPrices;
    std::array<Currency, YJUsableNumCount> FUsable{};
    int FPickKind = 0;
    Currency FOrderPrice;
    bool FSuppressEvents = false;
};

// Set by the spot pre-set list page while it exists: reloads the list after the order bar has
// saved a pre-set order.
extern std::function<void()> RefreshSpotPrepList;
