// The ware-kind tabs of the main window: loading them from the ware-list answer, changing
// between them, the ware menu of a kind and making a ware current.
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Data/Field.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Source/Frames/uJQFormMain.h"
#include "Source/Frames/uYJFrameOrder.h"
#include "Source/Frames/uYJFrameSpotMarket.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uXMLGrid.h"
#include "Source/Units/uTradeInstances.h"
#include "Source/Units/uWordReplace.h"

namespace {

// Stands at index 0 of FTabKeys, which is why a kind's tab index is its kind index plus one
// throughout.
constexpr const char* AllWaresKey = "All";
// Splitter position while a ware-kind tab is open; the home tab uses the remembered percentage
// instead.
constexpr int QuotePagePosition = 410;
// Assumed height of a menu line, used to open the ware menu upwards from its tab.
constexpr int MenuItemHeight = 18;

std::string FieldText(TDataSet& data, const char* name)
{
    // A missing column reads as empty text, and padding is trimmed so that the comparisons in Load
    // hold.
    TField* field = data.FindField(name);
    return field != nullptr ? Trim(field->AsString()) : std::string();
}

// Clears a flag however the scope is left.
struct TFlagScope {
    bool& Flag;
    explicit TFlagScope(bool& flag) : Flag(flag) { Flag = true; }
    ~TFlagScope() { Flag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;
};

} // namespace

void TWareKinds::Load(TDataSet& answer, TStringList* boardGroups, TStringList* wareNames)
{
    FKinds.clear();
    if (boardGroups != nullptr)
        boardGroups->Clear();
    if (wareNames != nullptr)
        wareNames->Clear();
    // Tested after the clearing, so an inactive answer leaves the kinds and both lists empty.
    if (!answer.Active())
        return;
    answer.First();
    while (!answer.Eof()) {
        if (FieldText(answer, "WARETYPE") == "8") {
            std::string kindID = FieldText(answer, "WAREKINDID");
            std::string wareID = FieldText(answer, "WAREID");
            std::string wareName = FieldText(answer, "WARENAME");
            if (boardGroups != nullptr)
                boardGroups->Add(kindID + "=" + wareID);
            // Rows of a kind need not be adjacent: a later row joins the kind whose id matches,
            // ignoring case, and the first row supplies the kind's name.
            auto kind = std::find_if(FKinds.begin(), FKinds.end(),
                                     [&](const TKind& k) { return SameText(k.KindID, kindID); });
            // Inserting may move the vector's storage, so the iterator is taken anew from the
            // result.
            if (kind == FKinds.end())
                kind = FKinds.insert(FKinds.end(), TKind{kindID, FieldText(answer, "WAREKINDNAME"), {}});
            kind->Wares.emplace_back(wareID, wareName);
            if (wareNames != nullptr)
                wareNames->Add(wareID + "=" + wareName);
        }
        answer.Next();
    }
}

int TWareKinds::KindOfWare(const std::string& wareID) const
{
    for (std::size_t i = 0; i < FKinds.size(); ++i)
        for (const auto& ware : FKinds[i].Wares)
            if (SameText(ware.first, wareID))
                return static_cast<int>(i);
    return -1;
}

std::string TWareKinds::TabCaption(int index) const
{
    const TKind& kind = Items(index);
    // The mark goes with the same condition on which tc_MarketChanging opens a menu.
    return kind.Wares.size() > 1 ? kind.KindName + " ▲" : kind.KindName;
}

void TWareTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Compared before the inherited handler runs, while TabIndex still is the tab from before this
    // press. Other buttons give -1 and report nothing.
    int index = button == mbLeft ? IndexOfTabAt(x, y) : -1;
    if (index >= 0 && index == TabIndex() && OnCurrentTabClick)
        OnCurrentTabClick(index);
    TRzTabControl::MouseDown(button, shift, x, y);
}

void TfrmJQFormMain::LoadWareKinds()
{
    FWareKinds.Clear();
    // The first tab is selected before the others are deleted, so the current tab is not one of
    // those that go.
    SelectTabByWindow(0);
    TStringList* tabs = tc_Market->Tabs();
    while (tabs->Count() > 1)
        tabs->Delete(tabs->Count() - 1);
    // Keys, tabs and kinds are rebuilt in step: kind i has its key and its tab at i + 1.
    FTabKeys.assign(1, AllWaresKey);
    tabs->SetStrings(0, GetWordReplace()->Replace("所有货物"));
    if (TMemDataSet* answer = FWareListQuery ? FWareListQuery->GetDataSet() : nullptr)
        FWareKinds.Load(*answer, FBoardGroups.get(), WareNameList.get());
    else if (WareNameList)
        WareNameList->Clear();
    for (int i = 0; i < FWareKinds.Count(); ++i) {
        FTabKeys.push_back(FWareKinds.Items(i).KindID);
        tabs->Add(FWareKinds.TabCaption(i));
    }
    tc_Market->Invalidate();
}

// While the flag is set, tc_MarketChanging lets the change pass without choosing a ware or opening
// a menu.
void TfrmJQFormMain::SelectTabByWindow(int index)
{
    TFlagScope self(FSelfChange);
    tc_Market->ChangeTo(index);
}

void TfrmJQFormMain::tc_MarketChanging(TObject*, bool& allowChange)
{
    // The splitter still has the user's home position at this moment; tc_MarketChange restores it
    // on the way back.
    if (tc_Market->TabIndex() == 0)
        FHomePercent = Splitter->Percent();
    int to = tc_Market->NewIndex();
    if (to == 0 || FSelfChange)
        return;
    int kind = to - 1;
    if (kind < 0 || kind >= FWareKinds.Count())
        return;
    const auto& wares = FWareKinds.Items(kind).Wares;
    // SelectWare moves the tab itself, under the flag, so this handler is entered again and
    // returns early there.
    if (wares.size() == 1) {
        SelectWare(wares.front().first);
        return;
    }
    // With several wares the tab stays where it is until a menu item calls SelectWare; closing the
    // menu without a choice changes nothing.
    PopupWareMenu(to);
    allowChange = false;
}

void TfrmJQFormMain::PopupWareMenu(int tabIndex)
{
    int kind = tabIndex - 1;
    if (kind < 0 || kind >= FWareKinds.Count())
        return;
    const auto& wares = FWareKinds.Items(kind).Wares;
    if (wares.size() <= 1)
        return;
    pm_WareList->Items()->Clear();
    for (const auto& ware : wares) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(ware.second);
        item->SetHint(ware.first);
        // The handler keeps its own copy, since a reload of the kinds would destroy the string in
        // the list.
        std::string wareID = ware.first;
        item->OnClick = [this, wareID](TObject*) { SelectWare(wareID); };
        pm_WareList->Items()->Add(item);
    }
    TRect tab = tc_Market->TabRect(tabIndex);
    int x = tab.Left + tc_Market->Left() + 1;
    // Opens above the tab: with the bar at screen height 700, a tab top of 2 and three wares, y is
    // 700 + 2 - 6 - 54 = 642.
    int y = tc_Market->ClientToScreen({0, 0}).Y + tab.Top - 6 - MenuItemHeight * static_cast<int>(wares.size());
    pm_WareList->Popup(x, y);
}

void TfrmJQFormMain::tc_MarketChange(TObject*)
{
    // Holds back repainting while pages, splitter and bars move. The lock lasts until it is
    // released, so the exception path below must release it as well.
    LockWindowUpdate(Splitter->Handle());
    try {
        int index = tc_Market->TabIndex();
        // Read before anything is switched; the realignment at the end needs to know whether the
        // order bar has just appeared.
        bool orderBarShown = pc_Order->Visible();
        {
            // Keeps pc_MarketChange from answering the page switches below with a tab change of
            // its own.
            TFlagScope pages(FChangingPages);
            if (index != 0) {
                YJSpotMarket->lv_OrderList->SetVisible(false);
                ConnectListingToOrderBar();
                pc_Market->SetActivePage(ts_Quote);
                Splitter->SetPosition(QuotePagePosition);
                SetMode(pc_Mode->ActivePageIndex());
            } else {
                pc_Market->SetActivePage(ts_Home);
                Splitter->SetPercent(FHomePercent);
                SetMode(-1);
            }
        }
        // The order bar and the scroll bar take turns: one is hidden whenever the other shows.
        pc_Order->SetVisible(index > 0);
        bool scrollBarShown = HScrollBar->Visible();
        HScrollBar->SetVisible(!pc_Order->Visible());
        // Shown again, the scroll bar takes back the right end of the tab bar from the state
        // panel, which moved there while it was hidden.
        if (!scrollBarShown && HScrollBar->Visible())
            HScrollBar->SetLeft(pl_Tab->ClientWidth());
        Splitter->SetLockBar(index != 0);
        if (!orderBarShown && pc_Order->Visible()) {
            // A bottom-aligned control that appears takes the bottom place; the tab bar is
            // aligned again so that it keeps it, with the order bar above it.
            pl_Tab->SetTop(pc_Order->Top() + pc_Order->Height());
            pl_Tab->SetAlign(alBottom);
        }
    } catch (...) {
        LockWindowUpdate(0);
        throw;
    }
    LockWindowUpdate(0);
}

// Each handler is assigned, not added, so connecting again at every tab change does not make it
// run twice. The handlers hold plain pointers and need both frames to stay alive.
void TfrmJQFormMain::ConnectListingToOrderBar()
{
    TYJFrameOrder* order = YJFrameOrder1;
    TYJFrameSpotMarket* listing = YJSpotMarket;
    listing->OnQueueItemClick = [order](const TBSQueueItem* item) { order->FillFromQueueItem(item); };
    listing->OnBestPriceChange = [order](const std::string& wareID, const std::string& side, const std::string& price) {
        order->BestPriceChanged(wareID, side, price);
    };
    order->OnTradeModeChange = [listing](const std::string& wareID, const std::string& kind, const std::string& side) {
        listing->SetTradeMode(wareID, kind, side);
    };
    order->OnOrderSent = [listing](TObject*) { listing->ClearQueue(); };
}

void TfrmJQFormMain::pc_MarketChange(TObject*)
{
    // The window switches these pages itself while it follows the tab bar.
    if (FChangingPages)
        return;
    SelectTabByWindow(pc_Market->ActivePageIndex() > 0 ? 1 : 0);
}

void TfrmJQFormMain::SelectWare(const std::string& wareID)
{
    FWareID = wareID;
    YJSpotMarket->SetWare(wareID);
    // A ware that no kind holds gives -1 + 1 = 0, the first tab.
    SelectTabByWindow(FWareKinds.KindOfWare(wareID) + 1);
    // The entrusted-trade order entry takes the ware on its own page.
    if (pc_Mode->ActivePage() != ts_ModeEntrust)
        YJFrameOrder1->SetWare(wareID);
}
