/*
 * Runs the order entry bar: the user sets mode, kind, price and quantity, and the order is sent or
 * stored as a pre-set one. Choosing a ware sends a parameter query; its answer arrives later as a
 * window message and brings the price limits, the tick and the usable quantities. A listing
 * clicked in the quote panel switches the bar to picking and lends its date and number to the
 * order. InitFrame must run first, since it makes the two packets that queries and orders go
 * through.
 */
#include "Source/Frames/uYJFrameOrder.h"

#include <algorithm>

#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Data/Field.h"
#include "Source/Frames/uFrameAnswer.h"
#include "Source/Frames/uFrameAutoBack.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uFixedWidth.h"
#include "Source/Units/uXMLGrid.h"
#include "Source/Units/uMemQueryDataBase.h"
#include "Source/Units/uModuleCodes.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uCommon.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSound.h"
#include "Source/Units/uTradeInstances.h"

// Called after a pre-set order is stored. It is empty until someone assigns it, so btn_PrepClick
// tests it first.
std::function<void()> RefreshSpotPrepList;

namespace {

// The kinds by mode and index; G (entrusted listing sell) and H (entrusted picking sell) have
// no entry here.
const TYJOrderKind OrderKinds[2][3] = {
    {{"挂牌买入", 'A', "Y", "B", "N", unFnpbNum},
     {"委托挂牌买入", 'B', "Y", "B", "Y", unMaxBNum},
     {"挂牌卖出", 'E', "Y", "S", "N", unSpNum}},
    {{"摘牌买入", 'C', "N", "B", "N", unFspbNum},
     {"委托摘牌买入", 'D', "N", "B", "Y", unSpbNum},
     {"摘牌卖出", 'F', "N", "S", "N", unSpNum}},
};

constexpr TColor BarColor = 2565411;
constexpr TColor CaptionColor = 0x808080;
// TColor keeps red in its low byte: 255 is pure red, and 32768, or 0x008000, is a medium green.
constexpr TColor KindBuyColor = 255;
constexpr TColor KindSellColor = 32768;
constexpr int PanelTop = 10;
constexpr int PanelHeight = 25;

// Sets the flag for its lifetime, whatever leaves the scope.
class TSuppression {
public:
    explicit TSuppression(bool& flag) : FFlag(flag) { flag = true; }
    // Sets false rather than the former value, so two scopes on the same flag must not be nested.
    ~TSuppression() { FFlag = false; }
    TSuppression(const TSuppression&) = delete;
    TSuppression& operator=(const TSuppression&) = delete;

private:
    bool& FFlag;
};

// A decimal text of the server as currency; 0 when it is no number.
Currency CurrencyOf(const std::string& text)
{
    Currency value;
    return TryStrToCurr(Trim(text), value) ? value : Currency();
}

std::string FieldText(const TDataSet* data, const char* name)
{
    // No data set and no such column both give empty text, so callers can pass a GetDataSet result
    // without testing it.
    const TField* field = data ? data->FindField(name) : nullptr;
    return field ? field->AsString() : std::string();
}

TSelfParams* SelfParams()
{
    // Without a host there are no preferences; the helpers below then stay silent or return a
    // default.
    return ModuleHost ? GetSelfParams() : nullptr;
}

void PlayOrderSound(int event)
{
    if (TSelfParams* params = SelfParams(); params && params->Preferences())
        params->SoundTactic()->PlaySound()->Play(event);
}

// False when the preferences cannot be reached, which makes ConfirmOrder go ahead without asking.
bool PreferenceFlag(int index)
{
    TSelfParams* params = SelfParams();
    return params && params->Preferences() && params->ShortcutTactic()->GetFlag(index);
}

std::string MessageFmt(const std::string& code, std::initializer_list<TVarRec> args)
{
    TSelfParams* params = SelfParams();
    // Without the message table the bare code stands in for the text.
    return params && params->MessageClass() ? params->MessageClass()->GetMessageFmt(code, args) : code;
}

void ShowErrorCode(const std::string& code)
{
    if (TSelfParams* params = SelfParams(); params && params->MessageClass())
        params->MessageClass()->ShowError(code);
}

std::string HostValue(const std::string& name)
{
    return ModuleHost ? ModuleHost->GetValue(name) : std::string();
}

} // namespace

// Null for a combo box without a selection, whose index is -1; callers must test the result.
const TYJOrderKind* YJOrderKindOf(int mode, int kindIndex)
{
    if (mode < 0 || mode > 1 || kindIndex < 0 || kindIndex > 2)
        return nullptr;
    return &OrderKinds[mode][kindIndex];
}

TYJFrameOrder::TYJFrameOrder(TComponent* owner) : TJQFrameBase(owner)
{
    CreateControls();
}

TYJFrameOrder::~TYJFrameOrder() = default;

void TYJFrameOrder::CreateControls()
{
    SetBounds(0, 0, 1180, 45);
    SetColor(BarColor);
    QelContainer->SetFrameWidth(0);
    QelContainer->SetColor(BarColor);
    QelContainer->SetParentColor(false);

    auto panel = [this](const char* name, int left, int width) {
        // The frame owns each control and frees it; the parent set below merely decides where it
        // is shown.
        auto* made = new TRzPanel(this);
        made->SetName(name);
        made->SetParent(QelContainer);
        made->SetBounds(left, PanelTop, width, PanelHeight);
        made->SetBorderOuter(fsNone);
        made->SetCaption("");
        return made;
    };
    auto caption = [this](const char* name, const char* text, int left) {
        auto* made = new TRzLabel(this);
        made->SetName(name);
        made->SetParent(QelContainer);
        made->SetCaption(text);
        made->SetTransparent(true);
        made->SetParentFont(false);
        made->Font()->SetName("微软雅黑");
        made->Font()->SetHeight(-14);
        made->Font()->SetColor(CaptionColor);
        made->SetLeft(left);
        // Centred on the panels beside it, once the font has settled the label's height: a label
        // 17 high goes to 10 + (25 - 17) / 2 = 14.
        made->SetTop(PanelTop + (PanelHeight - made->Height()) / 2);
        return made;
    };
    auto combo = [this](const char* name, TWinControl* parent, int width) {
        auto* made = new TQelComboBox(this);
        made->SetName(name);
        made->SetParent(parent);
        made->SetStyle(csDropDownList);
        made->SetBounds(6, 2, width, 21);
        return made;
    };
    auto numeric = [this](const char* name, TWinControl* parent, int left, int width, const char* format) {
        auto* made = new TQelNumericEdit(this);
        made->SetName(name);
        made->SetParent(parent);
        made->SetBounds(left, 2, width, 21);
        // Blank differs from 0 here: ClearInputs leaves the boxes empty for the next order.
        made->SetAllowBlank(true);
        made->SetDisplayFormat(format);
        made->SetTabStop(true);
        return made;
    };
    auto value = [this](const char* name, TWinControl* parent, int width, TAlignment alignment) {
        auto* made = new TRzLabel(this);
        made->SetName(name);
        made->SetParent(parent);
        made->SetAutoSize(false);
        made->SetBounds(4, 4, width, 17);
        made->SetAlignment(alignment);
        made->SetLayout(tlCenter);
        made->SetTransparent(true);
        made->SetParentFont(false);
        made->Font()->SetColor(clWhite);
        return made;
    };

    pl_SpotKind = panel("pl_SpotKind", 6, 70);
    cb_BS = combo("cb_BS", pl_SpotKind, 58);
    // An item's position is the mode it stands for, and the mode selects the row of OrderKinds, so
    // listing must stay first and picking second.
    cb_BS->AddItemValue("挂牌", "B");
    cb_BS->AddItemValue("摘牌", "S");
    cb_BS->SetItemIndex(YJModeListing);
    cb_BS->SetTabOnEnter(true);
    cb_BS->SetTabStop(true);

    pl_OrderType = panel("pl_OrderType", 80, 120);
    cb_Kind = combo("cb_Kind", pl_OrderType, 108);
    // Replaces the list style set by the helper, so that cb_KindDrawItem can colour buying and
    // selling kinds differently.
    cb_Kind->SetStyle(csOwnerDrawFixed);
    cb_Kind->SetParentFont(false);
    cb_Kind->Font()->SetColor(clRed);
    cb_Kind->Font()->SetStyle({fsBold});
    // The item index doubles as the column of OrderKinds; elsewhere 1 is taken as the entrusted
    // kind and 2 as the selling kind.
    for (const TYJOrderKind& kind : OrderKinds[YJModeListing])
        cb_Kind->Items()->Add(kind.Text);
    cb_Kind->SetItemIndex(0);
    cb_Kind->SetTabOnEnter(true);
    cb_Kind->SetTabStop(true);

    RzLabel1 = caption("RzLabel1", "价格", 206);
    pl_Price = panel("pl_Price", 236, 130);
    bt_Dec = new TQelButton(this);
    bt_Dec->SetName("bt_Dec");
    bt_Dec->SetParent(pl_Price);
    bt_Dec->SetBounds(2, 2, 20, 21);
    bt_Dec->SetCaption("-");
    bt_Dec->SetTabStop(false);
    ed_Price = numeric("ed_Price", pl_Price, 24, 82, "0.##;(0.##)");
    ed_Price->SetIntegersOnly(false);
    ed_Price->SetTabOnEnter(true);
    bt_Inc = new TQelButton(this);
    bt_Inc->SetName("bt_Inc");
    bt_Inc->SetParent(pl_Price);
    bt_Inc->SetBounds(108, 2, 20, 21);
    bt_Inc->SetCaption("+");
    bt_Inc->SetTabStop(false);

    RzLabel2 = caption("RzLabel2", "可申报量", 372);
    pl_UsableNum = panel("pl_UsableNum", 432, 80);
    lb_UsableNum = value("lb_UsableNum", pl_UsableNum, 72, taRightJustify);
    lb_UsableNum->SetCaption("0");

    RzLabel3 = caption("RzLabel3", "数量", 518);
    pl_Num = panel("pl_Num", 548, 80);
    ed_Num = numeric("ed_Num", pl_Num, 6, 68, "0;(0)");

    btn_OK = new TQelBitBtn(this);
    btn_OK->SetName("btn_OK");
    btn_OK->SetParent(QelContainer);
    btn_OK->SetBounds(636, PanelTop, 56, PanelHeight);
    btn_OK->SetCaption("提交");
    btn_Prep = new TQelBitBtn(this);
    btn_Prep->SetName("btn_Prep");
    btn_Prep->SetParent(QelContainer);
    btn_Prep->SetBounds(698, PanelTop, 56, PanelHeight);
    btn_Prep->SetCaption("预设");

    RzLabel5 = caption("RzLabel5", "货物信息", 762);
    pl_Params = panel("pl_Params", 822, 200);
    cb_Params = combo("cb_Params", pl_Params, 188);

    RzLabel6 = caption("RzLabel6", "交易商", 1028);
    pl_Trader = panel("pl_Trader", 1074, 90);
    lb_FirmID = value("lb_FirmID", pl_Trader, 82, taLeftJustify);
    lb_FirmID->SetCaption("");
    // The trader is shown just while a listing is picked; FillFromQueueItem turns both controls
    // on.
    RzLabel6->SetVisible(false);
    pl_Trader->SetVisible(false);

    // Wired once the whole bar exists, because the handlers reach across it: cb_BSChange alone
    // touches the kind box, the price, the trader and the goods.
    cb_BS->OnChange = [this](TObject* sender) { cb_BSChange(sender); };
    cb_BS->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { cb_BSKeyDown(s, key, shift); };
    cb_Kind->OnChange = [this](TObject* sender) { cb_KindChange(sender); };
    cb_Kind->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { cb_KindKeyDown(s, key, shift); };
    cb_Kind->OnDrawItem = [this](TWinControl* c, int index, const TRect& rect, TOwnerDrawState state) {
        cb_KindDrawItem(c, index, rect, state);
    };
    bt_Dec->OnClick = [this](TObject* sender) { bt_DecClick(sender); };
    bt_Inc->OnClick = [this](TObject* sender) { bt_IncClick(sender); };
    ed_Price->OnEnter = [this](TObject* sender) { ed_PriceEnter(sender); };
    ed_Price->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { ed_PriceKeyDown(s, key, shift); };
    // The quantity box shares the price handler, which works on its sender.
    ed_Num->OnEnter = [this](TObject* sender) { ed_PriceEnter(sender); };
    ed_Num->OnKeyDown = [this](TObject* s, WORD& key, TShiftState shift) { ed_NumKeyDown(s, key, shift); };
    btn_OK->OnClick = [this](TObject* sender) { btn_OKClick(sender); };
    btn_Prep->OnClick = [this](TObject* sender) { btn_PrepClick(sender); };
}

void TYJFrameOrder::InitFrame()
{
    TJQFrameBase::InitFrame();
    SetDoubleBuffered(true);
    TRzPanel* panels[] = {pl_SpotKind, pl_OrderType, pl_Price, pl_UsableNum, pl_Num, pl_Params, pl_Trader};
    for (TRzPanel* p : panels)
        p->SetDoubleBuffered(true);

    // The packet reports to this window, so its answer comes in through WndProc.
    FQuery = TDataBase::Create<TQueryPacket>(fcYJWareParams);
    FQuery->SetOwnerHandle(Handle());
    FTrade = TDataBase::Create<TTradePacket>(fcYJOrder);
    FTrade->SetOwnerHandle(Handle());

    const std::string resource = GetParams()->Paths()->ModuleDir() + "Resource/";
    for (TRzPanel* p : {pl_SpotKind, pl_OrderType, pl_Num})
        p->LoadSkin(resource + "Edit1.bmp", 15);
    pl_Price->LoadSkin(resource + "Edit2.bmp", 15);
    pl_UsableNum->LoadSkin(resource + "Edit3.bmp", 15);
    pl_Trader->LoadSkin(resource + "Edit3.bmp", 15);
    pl_Params->LoadSkin(resource + "Edit1.bmp", 20);

    FBestPrices.Clear();
    FPickKind = 0;
}

// ---- the ware ----

void TYJFrameOrder::SetWare(const std::string& wareId)
{
    // Set first, since the mode change and the query below both report or ask for FWareID.
    FWareID = wareId;
    // A pick belongs to the former ware, so picking mode is left. The handler is called by hand
    // after the index is set in code, which drops the pick and rebuilds the kinds.
    if (Mode() == YJModePicking) {
        cb_BS->SetItemIndex(YJModeListing);
        cb_BSChange(cb_BS);
    }
    ClearInputs();
    FillSubWares();
    FUsable.fill(Currency());
    // The label follows at once: the last ware's quantities must not stand for this one's
    // while its parameters are on their way (or never come).
    ShowUsableNum();
    QueryWareParams();
    if (cb_BS->CanFocus())
        cb_BS->SetFocus();
}

void TYJFrameOrder::FillSubWares()
{
    cb_Params->Items()->Clear();
    cb_Params->Values()->Clear();
    const TDataSet* data = GlobalQueryPacket ? GlobalQueryPacket->GetDataSet() : nullptr;
    // The shared packet may hold an answer without these columns; the list then stays empty.
    if (data && data->Active() && data->FindField("WAREID") && data->FindField("SUBWAREID")) {
        // The shared query's cursor is left where it was: other screens walk the same rows.
        auto* rows = const_cast<TDataSet*>(data);
        const TBookmark mark = rows->GetBookmark();
        for (rows->First(); !rows->Eof(); rows->Next()) {
            if (FieldText(rows, "WAREID") != FWareID)
                continue;
            // The user sees brand, specification and store, while the SUBWAREID kept beside the
            // text is what an order carries.
            cb_Params->AddItemValue(
                Format("%s/%s/%s", {FieldText(rows, "BRAND"), FieldText(rows, "SPEC"), FieldText(rows, "HOURSE")}),
                FieldText(rows, "SUBWAREID"));
        }
        // The bookmark is checked before use, since jumping to one that is no longer valid could
        // fail.
        if (rows->BookmarkValid(mark))
            rows->GotoBookmark(mark);
    }
    // With no matching goods nothing is selected, and SendOrder then passes an empty SUBWAREID.
    if (cb_Params->Items()->Count() > 0)
        cb_Params->SetItemIndex(0);
}

// Sends and returns at once; ParamsAnswered takes the result. Before InitFrame or without a ware
// nothing is sent, though the old information line is cleared.
void TYJFrameOrder::QueryWareParams()
{
    if (FAnswer)
        FAnswer->ShowInfo("");
    if (FWareID.empty() || !FQuery)
        return;
    FQuery->SetValue("WAREID", FWareID);
    FQuery->Send();
}

void TYJFrameOrder::WndProc(TMessage& message)
{
    // Notifications end here whatever their code is; just the parameter answer has an effect.
    if (message.Msg == WM_MODULE_NOTIFY) {
        if (message.LParam == fcYJWareParams)
            ParamsAnswered();
        return;
    }
    TJQFrameBase::WndProc(message);
}

void TYJFrameOrder::ParamsAnswered()
{
    if (!FAnswer || !FQuery)
        return;
    const TDataSet* data = FQuery->GetDataSet();
    if (!data || !data->Active() || data->IsEmpty())
        return;
    const std::string ware = Trim(FieldText(data, "WAREID"));
    // Drops a late answer: if ware A was asked for and B chosen meanwhile, A's limits and
    // quantities must not be applied to B.
    if (ware != FWareID)
        return;
    FAnswer->ShowInfo(JQValueText("v2057", {ware, Trim(FieldText(data, "LIMITUP")), Trim(FieldText(data, "LIMITDOWN")),
                                            Trim(FieldText(data, "MINTRADE")), Trim(FieldText(data, "MINPRIC")),
                                            Trim(FieldText(data, "ONCENUM"))}));
    FPriceTick = CurrencyOf(FieldText(data, "MINPRIC"));
    FLimitUp = CurrencyOf(FieldText(data, "LIMITUP"));
    FLimitDown = CurrencyOf(FieldText(data, "LIMITDOWN"));
    // A kind's Usable value indexes FUsable, so these columns must stay in the order of that
    // enumeration.
    static const char* const usable[YJUsableNumCount] = {"MAXBNUM", "SPNUM", "FNPBNUM", "FSPBNUM", "SPBNUM", "FBFLATNUM"};
    for (std::size_t i = 0; i < FUsable.size(); ++i)
        FUsable[i] = CurrencyOf(FieldText(data, usable[i]));
    ShowUsableNum();
}

// ---- mode and kind ----

void TYJFrameOrder::FireTradeModeChange(const std::string& mode, const std::string& side)
{
    // FillFromQueueItem suppresses this while it sets mode and kind. The handler connected by the
    // main window would otherwise call back into the quote panel that is still reporting the
    // click.
    if (!FSuppressEvents && OnTradeModeChange)
        OnTradeModeChange(FWareID, mode, side);
}

void TYJFrameOrder::cb_BSChange(TObject*)
{
    // Matches the first kind, which is selected further down.
    FPickKind = 0;
    // A pick does not outlast a change of mode; this also clears the order date and number that
    // would otherwise go out with a listing order.
    FillFromQueueItem(nullptr);
    const int mode = Mode();
    // The side is always "B" here because the kind list restarts at its first entry, a buying
    // kind.
    FireTradeModeChange(mode == YJModePicking ? "Z" : "G", "B");
    if (mode == YJModeListing)
        ShowPrepButton();
    else
        HidePrepButton();
    cb_Kind->Items()->Clear();
    for (const TYJOrderKind& kind : OrderKinds[mode])
        cb_Kind->Items()->Add(kind.Text);
    cb_Kind->SetItemIndex(0);
    // In picking mode the price follows the market and cannot be typed.
    ed_Price->SetEnabled(mode == YJModeListing);
    if (mode == YJModePicking)
        SetPickPrice();
}

void TYJFrameOrder::cb_KindChange(TObject*)
{
    const int mode = Mode();
    const int kind = cb_Kind->ItemIndex();
    try {
        FireTradeModeChange(mode == YJModePicking ? "Z" : "G", kind == 2 ? "S" : "B");
        // A sell listing is picked by buying, a buy listing by selling.
        bool fits = (SameText(FPickedSide, "B") && kind == 2) || (SameText(FPickedSide, "S") && kind != 2);
        // Choosing the same kind again keeps the pick.
        if (mode == YJModePicking && kind == FPickKind)
            fits = true;
        // A mismatch drops the pick: with a sell listing picked, switching to index 2, selling,
        // makes fits false and clears it. Without a picked date there is nothing to drop.
        if (!fits && !FPickedOrderDate.empty())
            FillFromQueueItem(nullptr);
        SetPickPrice();
        // In picking mode the price box is disabled and cannot take the focus, so this step is
        // skipped.
        if (ed_Price->CanFocus()) {
            ed_Price->SetFocus();
            ed_Price->SelectAll();
        }
        ShowUsableNum();
    } catch (...) {
        // Recorded on failure too, so that the next change is compared with the kind the box
        // really shows.
        if (mode == YJModePicking)
            FPickKind = kind;
        throw;
    }
    if (mode == YJModePicking)
        FPickKind = kind;
}

void TYJFrameOrder::ShiftGoodsControls(int delta)
{
    for (TControl* c : std::initializer_list<TControl*>{RzLabel5, pl_Params, RzLabel6, pl_Trader})
        c->SetLeft(c->Left() + delta);
}

void TYJFrameOrder::ShowPrepButton()
{
    // Showing the button twice would shift the controls to its right twice; HidePrepButton has the
    // same guard.
    if (btn_Prep->Visible())
        return;
    btn_Prep->SetVisible(true);
    // Width plus gap is 56 + 8 = 64, the distance between the button's left edge at 698 and the
    // goods label at 762. Hiding closes exactly this space.
    ShiftGoodsControls(btn_Prep->Width() + 8);
}

void TYJFrameOrder::HidePrepButton()
{
    if (!btn_Prep->Visible())
        return;
    btn_Prep->SetVisible(false);
    ShiftGoodsControls(-(btn_Prep->Width() + 8));
}

// ---- the listing quote panel ----

void TYJFrameOrder::FillFromQueueItem(const TBSQueueItem* item)
{
    if (item) {
        // Copied first: the item lives only for this call, and the mode change below drops
        // the pick it may still describe.
        const TBSQueueItem picked = *item;
        {
            const TSuppression suppress(FSuppressEvents);
            cb_BS->SetItemIndex(YJModePicking);
            cb_BSChange(cb_BS);
            // The order takes the opposite side: index 0 buys from a sell listing, index 2 sells
            // to a buy listing.
            cb_Kind->SetItemIndex(SameText(picked.BUYORSAL, "S") ? 0 : 2);
            cb_KindChange(cb_Kind);
        }
        lb_FirmID->SetCaption(picked.FIRMID);
        // Stored after the handlers have run, because cb_BSChange calls this method with null and
        // would wipe it. A non-empty date is the sign, here and in other methods, that a listing
        // is picked.
        FPickedOrderDate = picked.ORDDATE;
        FPickedOrderNo = picked.ORDNO;
        FPickedVolume = CurrencyOf(picked.ORDVOLUME);
        FPickedSide = picked.BUYORSAL;
        pl_Trader->SetVisible(true);
        RzLabel6->SetVisible(true);
        {
            // The goods are fixed by the listing, so the box is set and then disabled. Goods that
            // are not in the list leave it without a selection.
            int found = -1;
            for (int i = 0; i < cb_Params->Items()->Count() && found < 0; ++i)
                if (cb_Params->GetValueOf(i) == picked.SUBWAREID)
                    found = i;
            cb_Params->SetItemIndex(found);
        }
        cb_Params->SetEnabled(false);
        ed_Price->SetEnabled(Mode() == YJModeListing);
        if (!ed_Price->Enabled() && ed_Price->Text().empty())
            ed_Price->SetText("0");
        // Proposes the listing's whole volume; the user can lower it.
        ed_Num->SetText(picked.ORDVOLUME);
    } else {
        // Forgets the pick but leaves the quantity as it is; ClearInputs empties that.
        lb_FirmID->SetCaption("");
        FPickedOrderDate.clear();
        FPickedOrderNo.clear();
        FPickedVolume = Currency();
        FPickedSide.clear();
        pl_Trader->SetVisible(false);
        RzLabel6->SetVisible(false);
        cb_Params->SetEnabled(true);
        ed_Price->SetEnabled(Mode() == YJModeListing);
        if (!ed_Price->Enabled() && ed_Price->Text().empty())
            ed_Price->SetText("0");
    }
    ShowUsableNum();
}

void TYJFrameOrder::SetPickPrice()
{
    if (Mode() != YJModePicking)
        return;
    // A buyer takes the best selling price and a seller the best buying price. For ware "W1" and a
    // buying kind the name asked for is "YJ.SpotMarket.W1.SP1".
    const std::string side = cb_Kind->ItemIndex() == 2 ? "B" : "S";
    const std::string text = Trim(HostValue("YJ.SpotMarket." + FWareID + "." + side + "P1"));
    long double price = 0;
    // No usable quote shows as 0, which CheckOrderInput refuses, so such an order is not sent.
    if (!TryStrToFloat(text, price))
        price = 0;
    ed_Price->SetText(ed_Price->FormatValue(price));
}

void TYJFrameOrder::BestPriceChanged(const std::string& wareId, const std::string& side, const std::string& value)
{
    FBestPrices.SetValues(wareId + "_" + side, value);
    // A change on either side refreshes the price, as SetPickPrice looks up the side it needs
    // itself.
    if (wareId == FWareID && Mode() == YJModePicking)
        SetPickPrice();
}

void TYJFrameOrder::ShowUsableNum()
{
    const TYJOrderKind* kind = YJOrderKindOf(Mode(), cb_Kind->ItemIndex());
    Currency usable = kind ? FUsable[static_cast<std::size_t>(kind->Usable)] : Currency();
    // A pick cannot exceed its listing: with 500 usable and a listing of 120, the label shows 120.
    if (Mode() == YJModePicking && !FPickedOrderDate.empty())
        usable = std::min(FPickedVolume, usable);
    lb_UsableNum->SetCaption(CurrToStr(usable));
}

// ---- price stepping ----

void TYJFrameOrder::StepPrice(int direction)
{
    if (!ed_Price->Enabled())
        return;
    // Counted as Currency, whose fixed decimals keep repeated steps from gathering rounding
    // errors.
    Currency v(ed_Price->Value());
    if (direction < 0) {
        if (v < FLimitDown)
            v = FLimitDown;
        // With a lower limit of 90 and a tick of 5, 97 becomes 92, and 92 becomes 90 because 87
        // would pass the limit. A price already below 90 is lifted to it. Stepping up mirrors this
        // at the upper limit.
        v = v - FPriceTick > FLimitDown ? v - FPriceTick : FLimitDown;
    } else {
        if (v > FLimitUp)
            v = FLimitUp;
        v = v + FPriceTick < FLimitUp ? v + FPriceTick : FLimitUp;
    }
    ed_Price->SetText(ed_Price->FormatValue(v.ToExtended()));
}

void TYJFrameOrder::bt_DecClick(TObject*)
{
    StepPrice(-1);
}

void TYJFrameOrder::bt_IncClick(TObject*)
{
    StepPrice(1);
}

void TYJFrameOrder::ed_PriceEnter(TObject* sender)
{
    auto* edit = dynamic_cast<TQelNumericEdit*>(sender);
    // A price or quantity already entered is kept. A value of 0 is cleared so that typing starts
    // in an empty box, and the ware's parameters are asked for again.
    if (!edit || edit->Value() != 0)
        return;
    edit->SetText("");
    QueryWareParams();
}

// ---- submit ----

void TYJFrameOrder::FocusEdit(TWinControl* control)
{
    // Setting the focus on a disabled or hidden control is an error in the VCL, so such a request
    // is ignored.
    if (!control->CanFocus())
        return;
    control->SetFocus();
    if (auto* edit = dynamic_cast<TCustomEdit*>(control))
        edit->SelectAll();
    else if (auto* box = dynamic_cast<TCustomComboBox*>(control))
        box->SelectAll();
}

// Stops at the first bad value and puts the focus there, so the user gets one message at a time.
// Both sending and pre-setting go through it.
bool TYJFrameOrder::CheckOrderInput()
{
    if (!(ed_Price->Value() > 0)) {
        ShowErrorCode("m2006");
        FocusEdit(ed_Price);
        return false;
    }
    if (!(ed_Num->Value() > 0)) {
        ShowErrorCode("m2007");
        FocusEdit(ed_Num);
        return false;
    }
    return true;
}

// True without a question when preference flag 0 is off. Otherwise just the user's consent gives
// true, and a refusal returns to the quantity box.
bool TYJFrameOrder::ConfirmOrder(const std::string& priceText)
{
    if (!PreferenceFlag(0))
        return true;
    const std::string text =
        MessageFmt("m2055", {FWareID, cb_BS->Text(), cb_Kind->Text(), priceText, ed_Num->Text(), cb_Params->Text()});
    TSelfParams* params = SelfParams();
    if (params && params->MessBox()->Ask(text, 0) == AskConsent)
        return true;
    FocusEdit(ed_Num);
    return false;
}

void TYJFrameOrder::btn_OKClick(TObject*)
{
    if (!CheckOrderInput())
        return;
    // Taken before the question is asked: a best price arriving while the dialog is open may
    // rewrite the box, yet the order must carry the price the user agreed to.
    FOrderPrice = Currency(ed_Price->Value());
    if (!ConfirmOrder(CurrToStr(FOrderPrice)))
        return;
    SendOrder();
}

void TYJFrameOrder::SendOrder()
{
    if (!FTrade)
        return;
    const int mode = Mode();
    const int kind = cb_Kind->ItemIndex();
    // Set again for each order, as a window can get a new handle during its life.
    FTrade->SetOwnerHandle(Handle());
    // Removes the last order's fields, so that nothing from it can go out again.
    FTrade->ClearValues();
    FTrade->SetValue("ISHANG", mode == YJModeListing ? "Y" : "N");
    // The side here and the loan flag below repeat the columns of OrderKinds by index; a change in
    // that table's order has to be made here too.
    FTrade->SetValue("BUYORSAL", kind == 2 ? "S" : "B");
    FTrade->SetValue("WAREID", FWareID);
    FTrade->SetValue("SUBWAREID", cb_Params->ItemIndex() >= 0 ? cb_Params->GetValue() : std::string());
    // The price goes out a hundredfold: 12.35 is sent as 1235.
    FTrade->SetValue("PRICE", CurrToStr(FOrderPrice * Currency(100)));
    FTrade->SetValue("ORDVOLUME", IntToStr(Round(ed_Num->Value())));
    FTrade->SetValue("OPENFLAT", "A");
    FTrade->SetValue("LOANFLAG", kind == 1 ? "Y" : "N");
    // Both are empty unless a listing is picked.
    FTrade->SetValue("ORDDATE", FPickedOrderDate);
    FTrade->SetValue("ORDNO", FPickedOrderNo);
    FTrade->SetValue("IPADDRESS", FTrade->GetIPAddress());
    if (FTrade->Execute()) {
        const TDataSet* data = FTrade->GetDataSet();
        const std::string orderNo = FieldText(data, "ORDNO");
        const std::string summary =
            JQValueText("v2058", {FWareID, FieldText(data, "PRICE"), FieldText(data, "ORDVOLUME"),
                                  JQValueName("OrderMode", FieldText(data, "ORDMODE")),
                                  JQValueName("ORDTYPE", FieldText(data, "ORDTYPE")), orderNo});
        if (FAnswer)
            FAnswer->ShowInfo(JQValueText("v1011", {orderNo}));
        if (TFrameAutoBack* log = AutoBackFrame())
            log->AddLine(summary, AutoBackRecvLog);
        PlayOrderSound(seOrderSucceed);
        // Success clears the pick and the inputs but keeps the mode, ready for another order of
        // the same ware.
        FillFromQueueItem(nullptr);
        ClearInputs();
        if (cb_BS->CanFocus())
            cb_BS->SetFocus();
        // Fired last, when the bar is already reset; the main window's handler empties the quote
        // panel's queue.
        if (OnOrderSent)
            OnOrderSent(this);
        return;
    }
    // The server's reason, else the channel's: never an empty text.
    const std::string error = FTrade->GetLastError();
    if (FAnswer)
        FAnswer->ShowError(JQValueText("v1012", {error}));
    ShowErrorCode(error);
    PlayOrderSound(seOrderUnSucceed);
    // After a failure the inputs stay as they are, so the user can correct the quantity and send
    // again.
    FocusEdit(ed_Num);
}

void TYJFrameOrder::ClearInputs()
{
    lb_FirmID->SetCaption("");
    // An empty date is enough to end the pick for ShowUsableNum, which then ignores the volume
    // still held.
    FPickedOrderDate.clear();
    FPickedOrderNo.clear();
    ed_Num->SetText("");
    if (cb_Params->Items()->Count() > 0)
        cb_Params->SetItemIndex(0);
    pl_Trader->SetVisible(false);
    RzLabel6->SetVisible(false);
    cb_Params->SetEnabled(true);
    ed_Price->SetEnabled(Mode() == YJModeListing);
    // In picking mode the price belongs to the market and is left standing.
    if (ed_Price->Enabled())
        ed_Price->SetText("");
}

// ---- pre-set orders ----

void TYJFrameOrder::btn_PrepClick(TObject*)
{
    if (!CheckOrderInput())
        return;
    // Confirms and stores the price as typed, without the factor of 100 that SendOrder applies.
    if (!ConfirmOrder(ed_Price->Text()))
        return;
    const TYJOrderKind* kind = YJOrderKindOf(Mode(), cb_Kind->ItemIndex());
    if (SpotPrepDataStore && kind) {
        // As values: the store keeps "|" and line breaks out of them, so a pasted text cannot
        // shift the record's columns.
        SpotPrepDataStore->AddValues({"0", HostValue("Trade.TraderID"), FWareID, std::string(1, kind->Letter),
                                      cb_Params->ItemIndex() >= 0 ? cb_Params->GetValue() : std::string(),
                                      ed_Price->Text(), ed_Num->Text(), "A", SpotPrepDataStore->NewKey(), ""});
    }
    if (RefreshSpotPrepList)
        RefreshSpotPrepList();
    ClearInputs();
    if (FAnswer)
        FAnswer->ShowInfo(JQValueText("v1009", {}));
    PlayOrderSound(seOrderSucceed);
}

// ---- keys and drawing ----

void TYJFrameOrder::cb_BSKeyDown(TObject*, WORD& key, TShiftState)
{
    if (key != VK_RIGHT)
        return;
    FocusEdit(cb_Kind);
    // Zero marks the key as handled; otherwise the combo box would also move its own selection.
    // The other key handlers do the same with the arrows.
    key = 0;
}

void TYJFrameOrder::cb_KindKeyDown(TObject*, WORD& key, TShiftState)
{
    if (key == VK_LEFT) {
        FocusEdit(cb_BS);
        key = 0;
    } else if (key == VK_RIGHT) {
        // In picking mode the price box is disabled, so the arrow goes straight on to the
        // quantity; ed_NumKeyDown skips it likewise on the way back.
        FocusEdit(ed_Price->CanFocus() ? static_cast<TWinControl*>(ed_Price) : ed_Num);
        key = 0;
    }
}

void TYJFrameOrder::ed_PriceKeyDown(TObject*, WORD& key, TShiftState)
{
    if (key == VK_RIGHT) {
        FocusEdit(ed_Num);
        key = 0;
    } else if (key == VK_LEFT) {
        FocusEdit(cb_Kind);
        key = 0;
    }
}

void TYJFrameOrder::ed_NumKeyDown(TObject*, WORD& key, TShiftState)
{
    if (key == VK_RETURN) {
        // Enter submits through the button, with the same checks and question as a click.
        btn_OK->Click();
    } else if (key == VK_LEFT) {
        FocusEdit(ed_Price->CanFocus() ? static_cast<TWinControl*>(ed_Price) : cb_Kind);
        key = 0;
    }
}

void TYJFrameOrder::cb_KindDrawItem(TWinControl*, int index, const TRect& rect, TOwnerDrawState)
{
    TCanvas* c = cb_Kind->Canvas();
    // Indexes 0 and 1 are the buying kinds in both modes and 2 the selling one, so the index alone
    // gives the colour.
    c->Font()->SetColor(index <= 1 ? KindBuyColor : KindSellColor);
    c->FillRect(rect);
    // An index outside the list, such as -1 for no selection, gets the background without text.
    if (index >= 0 && index < cb_Kind->Items()->Count())
        c->TextOut(rect.Left + 2, rect.Top, cb_Kind->Items()->Strings(index));
}
