#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Packs/RzSplit.h"
#include "Platform/Packs/RzTabs.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Platform/VCL/Menus.h"
#include "Platform/VCL/StdCtrls.h"
#include "Source/Controls/Qel_FlatControls.h"
#include "Source/Controls/Qel_Panels.h"
#include "Source/Frames/uJQFormBase.h"

class TDataSet;
class TFrameAnswer;
class TFrameLaunch;
class TModuleMesseage;
class TQueryPacket;
class TStringList;
class TYJFrameOrder;
class TYJFrameSpotMarket;

// The ware kinds of the ware-list answer (5425), in answer order: each kind with its wares
// (WAREID, WARENAME) in answer order. Only rows of WARETYPE "8" count.
class TWareKinds {
public:
    struct TKind {
        std::string KindID;
        std::string KindName;
        std::vector<std::pair<std::string, std::string>> Wares;
    };

    void Clear() { FKinds.clear(); }
    // Replaces the kinds by those of the answer. boardGroups gets one line WAREKINDID=WAREID
    // and wareNames one line WAREID=WARENAME per row that counts; both are emptied first, so a
    // second answer replaces the first instead of adding to it.
    void Load(TDataSet& answer, TStringList* boardGroups, TStringList* wareNames);

    int Count() const { return static_cast<int>(FKinds.size()); }
    const TKind& Items(int index) const { return FKinds.at(static_cast<std::size_t>(index)); }
    // The first kind holding the ware (ignoring case), or -1.
    int KindOfWare(const std::string& wareID) const;
    // The kind's caption on its tab: its name, with " ▲" when it holds more than one ware.
    std::string TabCaption(int index) const;

private:
    std::vector<TKind> FKinds;
};

// The trading state label is green while the market trades normally ('0') and the trading
// state is '2', '3' or '4'; the settlement label while the settlement side is normal and its
// state is '2', '3', '4' or '8'. Grey otherwise.
constexpr TColor StateOnColor = 0x008000;
constexpr TColor StateOffColor = 0x808080;
TColor TradeStateColor(char systemState, char tradeState);
TColor SettleStateColor(char systemState, char settleState);

// The ware-kind tab bar: knows the tab a change goes to while OnChanging is asked, and reports
// a press on the tab that is already current (the click that opens its ware menu again).
class TWareTabControl : public TRzTabControl {
    YJ_CLASS(TWareTabControl, TRzTabControl)
public:
    explicit TWareTabControl(TComponent* owner) : TRzTabControl(owner) {}

    std::function<void(int index)> OnCurrentTabClick;
    // The tab the change being asked goes to.
    int NewIndex() const { return FNewIndex; }
    void ChangeTo(int index)
    {
        FNewIndex = index;
        SetTabIndex(index);
    }

protected:
    void TabClicked(int shownIndex) override { ChangeTo(shownIndex); }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int FNewIndex = -1;
};

// The six pictures of the two tab bars, from the module folder's "Resource/".
struct TTabPictures {
    TBitmap WareBack, WareNormal, WareCurrent;
    TBitmap QueryBack, QueryNormal, QueryCurrent;
    void Load(const std::string& resourceDir);
};

// Paints a tab from its picture: the picture's left 5 columns at the tab's left edge, its
// middle stretched from 5 pixels in to 5 (nextIsCurrent) or 10 pixels before the right edge,
// and its right 5 columns after that. An empty picture paints nothing.
void DrawTabPicture(TCanvas& canvas, TBitmap& picture, const TRect& tab, bool nextIsCurrent);
// Fills the area with copies of the picture laid from the canvas's origin, as a brush pattern
// (nothing when it is empty).
void FillWithPattern(TCanvas& canvas, TBitmap& picture, const TRect& area);
// The dark scroll bar of the tab bar.
void DrawDarkScrollBackground(TCanvas* canvas, const TRect& rect, TScrollBarKind kind);
void DrawDarkScrollButton(TCanvas* canvas, const TRect& rect, TScrollBarKind kind, bool first);
void DrawDarkScrollThumb(TCanvas* canvas, const TRect& rect, TScrollBarKind kind);

// The module's main window: it runs the trading start-up, turns the ware-list answer into the
// ware-kind tabs, passes the chosen ware to the screens, keeps the state labels current and
// holds the query pages of the guide file under a splitter.
class TfrmJQFormMain : public TfrmJQFormBase {
    YJ_CLASS(TfrmJQFormMain, TfrmJQFormBase)
public:
    explicit TfrmJQFormMain(TComponent* owner);
    ~TfrmJQFormMain() override;

    // The components, named as the window's layout names them.
    TRzSplitter* Splitter = nullptr;
    TPanel* pl_Tab = nullptr;
    TWareTabControl* tc_Market = nullptr;
    TPanel* pl_State = nullptr;
    TLabel* lb_TradeStateTitle = nullptr;
    TLabel* lb_TradeState = nullptr;
    TLabel* lb_SetStateTitle = nullptr;
    TLabel* lb_SetState = nullptr;
    TQelFlatScrollBar* HScrollBar = nullptr;
    TRzPageControl* pc_Order = nullptr;
    TRzTabSheet* ts_OrderSpot = nullptr;
    TFrameAnswer* FrameAnswer1 = nullptr;
    TYJFrameOrder* YJFrameOrder1 = nullptr;
    TRzTabSheet* ts_OrderEntrust = nullptr;
    TRzPageControl* pc_Market = nullptr;
    TRzTabSheet* ts_Home = nullptr;
    TRzTabSheet* ts_Quote = nullptr;
    TRzPageControl* pc_Mode = nullptr;
    TRzTabSheet* ts_ModeSpot = nullptr;
    TYJFrameSpotMarket* YJSpotMarket = nullptr;
    TRzTabSheet* ts_ModeEntrust = nullptr;
    TPanel* pl_ModeButtons = nullptr;
    TQelPanel* pl_Btn_Spot = nullptr;
    TQelPanel* pl_Btn_Entrust = nullptr;
    TRzPageControl* pc_Query = nullptr;
    TPopupMenu* pm_WareList = nullptr;
    TTimer* tm_Menu = nullptr;
    TTimer* tm_UpdateTradeDate = nullptr;

    void InitForm() override;
    void FirstShow() override;

    // Makes the ware current everywhere and selects the tab of its kind (tab 0 when no kind
    // holds it).
    void SelectWare(const std::string& wareID);
    const std::string& WareID() const { return FWareID; }
    // -1 the home page, 0 listing, 1 entrusted trade: the query pages of that mode.
    void SetMode(int mode);

    const TWareKinds& WareKinds() const { return FWareKinds; }
    const std::vector<std::string>& TabKeys() const { return FTabKeys; }
    // The kind of every ware (WAREKINDID=WAREID), for the home page's quote board groups.
    const TStringList& BoardGroups() const { return *FBoardGroups; }
    TFrameLaunch* FrameLaunch() const { return FFrameLaunch; }
    TQueryPacket* WareListQuery() const { return FWareListQuery.get(); }
    int HomePercent() const { return FHomePercent; }
    const TTabPictures& TabPictures() const { return FPictures; }

    // The handlers the layout wires.
    void tc_MarketChanging(TObject* sender, bool& allowChange);
    void tc_MarketChange(TObject* sender);
    void pc_MarketChange(TObject* sender);
    void pl_Btn_SpotClick(TObject* sender);
    void pl_Btn_EntrustClick(TObject* sender);
    void tm_UpdateTradeDateTimer(TObject* sender);
    void SplitterChange(TObject* sender);

protected:
    void WndProc(TMessage& message) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoShow() override;

private:
    void BuildLayout();
    TQelPanel* MakeModeButton(TWinControl* parent, const std::string& caption, int left, TColor start, TColor stop,
                              TColor font);
    void SwapModeButtonLooks();
    void LoadWareKinds();
    void PopupWareMenu(int tabIndex);
    // Runs a launcher call; a page that cannot be made is reported as the application reports
    // an error of an event handler.
    template <class F>
    void Launch(F call);
    void SelectTabByWindow(int index);
    // The listing panel and the order bar, each told what the other does.
    void ConnectListingToOrderBar();
    void DrawWareTab(TCustomTabControl* control, int index, const TRect& rect, bool active);
    void DrawQueryTab(TCustomTabControl* control, int index, const TRect& rect, bool active);

    TTabPictures FPictures;
    int FHomePercent = 60;
    std::string FWareID;
    TFrameLaunch* FFrameLaunch = nullptr; // owned as a component
    std::unique_ptr<TQueryPacket> FWareListQuery;
    TWareKinds FWareKinds;
    // The key of each ware-kind tab: "All", then the kind ids.
    std::vector<std::string> FTabKeys;
    std::unique_ptr<TStringList> FBoardGroups;
    std::unique_ptr<TModuleMesseage> FModuleMessage;
    bool FSelfChange = false;
    bool FChangingPages = false;
    bool FFirstPageShown = false;
};

// Makes the main window the class the module object hands the host.
void InstallMainFormClass();
