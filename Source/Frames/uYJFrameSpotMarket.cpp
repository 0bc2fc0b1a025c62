/*
 * Shows the buy and sell quotes of one ware, its details and picture, and on request the queue of
 * orders listed on one side. Queries and feeds made in InitFrame report back as WM_MODULE_NOTIFY
 * messages, which WMModuleNotify sorts by code. Feed bodies are split into records and kept per
 * ware in one map for each side; their best prices go to the module host and to OnBestPriceChange,
 * and only the current ware is drawn. SetWare switches the ware and redraws from those maps, while
 * SetTradeMode decides which queue ChooseQueue may open.
 */
#include "Source/Frames/uYJFrameSpotMarket.h"

#include <algorithm>
#include <initializer_list>

#include "Platform/Base/Files.h"
#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/Format.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/DataSet.h"
#include "Platform/VCL/Forms.h"
#include "Source/Frames/uYJFrameSpotMarketLook.h"
#include "Source/Units/uCommon.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uJQMarketDataBase.h"
#include "Source/Units/uModuleCodes.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uTradeInstances.h"
#include "Source/Units/uXMLGrid.h"

using namespace YJSpotMarket::Look;

namespace {

constexpr std::uint16_t fcQueue = 5444;
constexpr std::uint16_t fcWareInfo = 5424;
// These four codes are only compared with the message's LParam, whereas the two above also select
// the query packet to create.
constexpr LPARAM fcBuyStatic = 25618;
constexpr LPARAM fcBuyDynamic = 25621;
constexpr LPARAM fcSellStatic = 25619;
constexpr LPARAM fcSellDynamic = 25622;

// A feed body is a run of records parted by the first byte, and a record is a run of name=value
// fields parted by the second.
constexpr char RecordSeparator = '\x06';
constexpr char FieldSeparator = '\x01';

// Gives "--" for empty text, text that is no number, and zero. The test is on the parsed value,
// not the rounded one: with pattern "0.00", "12.5" gives "12.50" and "0.001" still gives "0.00".
std::string FormatValue(const std::string& text, const char* pattern)
{
    long double value = 0;
    if (!TryStrToFloat(Trim(text), value) || value == 0)
        return "--";
    return FormatFloat(pattern, value);
}

bool ContainsControlByte(const std::string& text)
{
    // Without the cast, the bytes of non-ASCII UTF-8 text would be negative where char is signed
    // and would count as control bytes.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix)
{
    // The size difference below is unsigned and would wrap round for a text shorter than the
    // suffix.
    if (text.size() < suffix.size())
        return false;
    return SameText(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// A field the data set lacks reads as empty text, so callers cannot tell it from an empty field.
std::string FieldText(const TDataSet& data, const char* name)
{
    const TField* field = data.FindField(name);
    return field ? field->AsString() : std::string();
}

} // namespace

namespace YJSpotMarket {

void TRzPanel::WndProc(TMessage& message)
{
    if (message.Msg == WM_ERASEBKGND) {
        // A result other than zero tells Windows that the background is done, so it is not erased
        // before painting.
        message.Result = 1;
        return;
    }
    ::TRzPanel::WndProc(message);
}

TFeedRecord::TFeedRecord(const std::string& record)
{
    std::size_t start = 0;
    // The loop also runs with start equal to the size, which handles an empty record or a trailing
    // separator as one empty piece; that piece has no '=' and is dropped. The next start lies past
    // the end, so the loop stops.
    while (start <= record.size()) {
        std::size_t end = record.find(FieldSeparator, start);
        if (end == std::string::npos)
            end = record.size();
        const std::string_view line(record.data() + start, end - start);
        // Only the first '=' parts name from value, so "B=2=3" becomes the field B with the value
        // "2=3".
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            FFields.emplace_back(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
        start = end + 1;
    }
}

// Names match without regard to case and the first match wins when a name occurs twice. A missing
// name gives empty text, which the Format functions turn into "--".
std::string TFeedRecord::Value(const std::string& name) const
{
    for (const auto& [field, value] : FFields)
        if (SameText(field, name))
            return value;
    return {};
}

std::string FormatPrice(const std::string& text)
{
    return FormatValue(text, "0.00");
}

std::string FormatQuantity(const std::string& text)
{
    return FormatValue(text, "0");
}

// The folder must end with a separator, because the file name is appended to it as it is. The
// underscore makes the whole id match: for W1, "x_W1.png" fits and "x_AW1.png" does not. If
// several files fit, the first that ListFiles returns is taken.
std::string FindWareImage(const std::string& folder, const std::string& wareID)
{
    if (wareID.empty() || wareID.find_first_of("/\\*?") != std::string::npos ||
        wareID.find("..") != std::string::npos || ContainsControlByte(wareID))
        return {};
    const std::string suffix = "_" + wareID + ".png";
    for (const std::string& name : ListFiles(folder))
        if (EndsWithIgnoringCase(name, suffix))
            return folder + name;
    return {};
}

} // namespace YJSpotMarket

using namespace YJSpotMarket;

TYJFrameSpotMarket::TYJFrameSpotMarket(TComponent* owner) : TJQFrameBase(owner)
{
    CreateControls();
}

TYJFrameSpotMarket::~TYJFrameSpotMarket() = default;

void TYJFrameSpotMarket::InitFrame()
{
    TJQFrameBase::InitFrame();
    pl_OrderList->SetDoubleBuffered(true);
    // Without a screen object all three widths become 0. A work area of 1920 gives 288, 288 and
    // 480 pixels; FitCaptionWidths takes its share of the panel widths, so it has to run after
    // they are set, and 288 gives captions of 86.
    const int workArea = Screen ? Screen->WorkAreaWidth() : 0;
    pl_BMarket->SetWidth(workArea * 15 / 100);
    pl_SMarket->SetWidth(workArea * 15 / 100);
    pl_WareInfo->SetWidth(workArea * 25 / 100);
    FitCaptionWidths(pl_BMarket);
    FitCaptionWidths(pl_SMarket);
    // An owner may set an inline frame up again: the queries, feeds, records and the captions
    // as loaded stay those of the first time.
    if (FQueueQuery)
        return;
    FQueueQuery = TDataBase::Create<TQueryPacket>(fcQueue);
    FBuyRecords.clear();
    FSellRecords.clear();
    FBuyStatic = TDataBase::Create<TStaticMarket_B>();
    FBuyDynamic = TDataBase::Create<TDynamicMarket_B>();
    FSellStatic = TDataBase::Create<TStaticMarket_S>();
    FSellDynamic = TDataBase::Create<TDynamicMarket_S>();
    for (TJQMarketDataBase* feed : std::initializer_list<TJQMarketDataBase*>{FBuyStatic.get(), FBuyDynamic.get(),
                                                                            FSellStatic.get(), FSellDynamic.get()})
        feed->SetOwnerHandle(Handle());
    // ShowQuote writes caption plus price onto these buttons and builds each new text from the
    // stored captions. They must be taken before the first quote is shown, or an old price would
    // become part of the caption.
    FBuyCaption = bt_Buy->Caption();
    FSellCaption = bt_Sale->Caption();
    FWareInfoQuery = TDataBase::Create<TQueryPacket>(fcWareInfo);
    // The closing slash is needed by FindWareImage, which joins folder and name directly.
    FWareImageDir = GetModuleDir() + "WareImg/";
}

void TYJFrameSpotMarket::FitCaptionWidths(TWinControl* panel)
{
    if (!panel)
        return;
    const int width = panel->Width() * 30 / 100;
    for (int i = 0; i < panel->ControlCount(); ++i)
        if (auto* cell = dynamic_cast<TQelLabelGrid*>(panel->Controls(i)))
            cell->SetCaptionWidth(width);
}

void TYJFrameSpotMarket::SetWare(const std::string& wareID)
{
    // The ware is set before anything else because QueryWareInfo sends it and the handlers of late
    // answers compare against it.
    FCurrentWare = wareID;
    lb_WareName->SetCaption(GetWareCaption(wareID));
    // With no side chosen, QueryQueue does nothing until ChooseQueue accepts a click again.
    FQueueSide.clear();
    SetTradeMode(wareID, "G", "B");
    lv_OrderList->Items()->Clear();
    QueryWareInfo();
    // Both quotes come from the records already kept, so they appear without waiting for the next
    // feed message; a ware with no record shows "--" throughout, which also wipes the previous
    // ware's figures.
    ShowBuyQuote(wareID);
    ShowSellQuote(wareID);
    const std::string picture = FindWareImage(FWareImageDir, wareID);
    if (picture.empty()) {
        img_Ware->Picture()->Clear();
        return;
    }
    try {
        img_Ware->Picture()->LoadFromFile(picture);
    } catch (const Exception&) {
        // A damaged picture is no picture.
        img_Ware->Picture()->Clear();
    }
}

std::string TYJFrameSpotMarket::GetWareCaption(const std::string& wareID) const
{
    const std::string name = WareNameList ? WareNameList->Values(wareID) : std::string();
    return name + " " + wareID;
}

// The marked button is the one whose queue MayChooseQueue will open in picking mode. Kind "Z" with
// side "B" marks the sell button, while "G" with "B" marks the buy button. The list is emptied
// because its rows were fetched under the previous mode.
void TYJFrameSpotMarket::SetTradeMode(const std::string& wareID, const std::string& kind, const std::string& side)
{
    FModeWare = wareID;
    FModeKind = kind;
    FModeSide = side;
    lv_OrderList->Items()->Clear();
    // Listing adds to its own side; picking takes from the other side's listings.
    const std::string marked = kind == "Z" ? (side == "B" ? "S" : "B") : side;
    const bool sellMarked = marked == "S";
    bt_Sale->SetImageIndex(sellMarked ? 0 : -1);
    bt_Buy->SetImageIndex(sellMarked ? -1 : 1);
    img_Sale->SetVisible(sellMarked);
    img_Buy->SetVisible(!sellMarked);
}

void TYJFrameSpotMarket::ClearQueue()
{
    lv_OrderList->Items()->Clear();
}

// Compares the feed's accepted count with the count noted at the last call, so a repeated
// notification with nothing new is not parsed again. On true, body holds the kept text converted
// from GBK to UTF-8; on false it is left untouched.
bool TYJFrameSpotMarket::TakeFeedBody(TJQMarketDataBase& feed, std::uint64_t& seen, std::string& body) const
{
    if (feed.AcceptedCount() == seen)
        return false;
    seen = feed.AcceptedCount();
    body = Gbk::ToUtf8(feed.GetKeptText());
    return true;
}

void TYJFrameSpotMarket::WndProc(TMessage& message)
{
    if (message.Msg == WM_MODULE_NOTIFY)
        WMModuleNotify(message);
    else
        TJQFrameBase::WndProc(message);
}

void TYJFrameSpotMarket::WMModuleNotify(TMessage& message)
{
    std::string body;
    switch (message.LParam) {
    case fcWareInfo:
        ShowWareInfo();
        break;
    case fcQueue:
        FillQueue();
        break;
    case fcBuyStatic:
        // Each feed needs its own slot in FFeedSeen, as a shared one would mix up the counts of
        // two feeds. The pointer test covers messages that arrive before InitFrame has created the
        // feeds.
        if (FBuyStatic && TakeFeedBody(*FBuyStatic, FFeedSeen[0], body))
            ParseBuyQuotes(body);
        break;
    case fcBuyDynamic:
        if (FBuyDynamic && TakeFeedBody(*FBuyDynamic, FFeedSeen[1], body))
            ParseBuyQuotes(body);
        break;
    case fcSellStatic:
        if (FSellStatic && TakeFeedBody(*FSellStatic, FFeedSeen[2], body))
            ParseSellQuotes(body);
        break;
    case fcSellDynamic:
        if (FSellDynamic && TakeFeedBody(*FSellDynamic, FFeedSeen[3], body))
            ParseSellQuotes(body);
        break;
    default:
        break;
    }
}

void TYJFrameSpotMarket::ParseBuyQuotes(const std::string& body)
{
    ParseQuotes(body, true);
}

void TYJFrameSpotMarket::ParseSellQuotes(const std::string& body)
{
    ParseQuotes(body, false);
}

void TYJFrameSpotMarket::ParseQuotes(const std::string& body, bool buy)
{
    auto& records = buy ? FBuyRecords : FSellRecords;
    const std::string bestKey = buy ? "BP1" : "SP1";
    const std::string side = buy ? "B" : "S";
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find(RecordSeparator, start);
        if (end == std::string::npos)
            end = body.size();
        std::string text = body.substr(start, end - start);
        // Moves on before the empty-ware check below, since its continue would otherwise meet the
        // same record forever.
        start = end + 1;
        const TFeedRecord record(text);
        // A record without a ware (an empty one, or what follows a trailing separator) names
        // no host value and no price.
        const std::string ware = Trim(record.Value("WAREID"));
        if (ware.empty())
            continue;
        const std::string best = record.Value(bestKey);
        // The new record replaces the ware's old one whole; fields it lacks are not carried over.
        // Static and dynamic feeds of a side share this map. Moving the text is fine here because
        // the parsed record holds copies of its fields, and it must be stored before ShowQuote,
        // which reads it back from the map.
        records[ware] = std::move(text);
        // The host value is set before the event fires, so a handler that reads it finds the new
        // price. For ware W1 with BP1=12.5, "YJ.SpotMarket.W1.BP1" becomes "12.5" and the event
        // gets W1, "B" and "12.5", all as unformatted text.
        if (ModuleHost)
            ModuleHost->SetValue("YJ.SpotMarket." + ware + "." + bestKey, best);
        if (ware == FCurrentWare)
            ShowQuote(ware, buy);
        if (OnBestPriceChange)
            OnBestPriceChange(ware, side, best);
    }
}

std::string TYJFrameSpotMarket::BuyRecord(const std::string& wareID) const
{
    // Looks up with find, so asking for an unknown ware adds no empty entry to the map.
    auto it = FBuyRecords.find(wareID);
    return it == FBuyRecords.end() ? std::string() : it->second;
}

std::string TYJFrameSpotMarket::SellRecord(const std::string& wareID) const
{
    auto it = FSellRecords.find(wareID);
    return it == FSellRecords.end() ? std::string() : it->second;
}

void TYJFrameSpotMarket::ShowBuyQuote(const std::string& wareID)
{
    ShowQuote(wareID, true);
}

void TYJFrameSpotMarket::ShowSellQuote(const std::string& wareID)
{
    ShowQuote(wareID, false);
}

void TYJFrameSpotMarket::ShowQuote(const std::string& wareID, bool buy)
{
    const TFeedRecord record(buy ? BuyRecord(wareID) : SellRecord(wareID));
    auto& cells = buy ? lg_Buy : lg_Sale;
    // Cells and CellRows are matched by position, so the grid cells must be created in the order
    // of that table.
    for (std::size_t i = 0; i < CellRows.size(); ++i) {
        const std::string value = record.Value(CellRows[i].Key);
        cells[i]->SetValue(CellRows[i].Quantity ? FormatQuantity(value) : FormatPrice(value));
    }
    const std::string prefix = buy ? "B" : "S";
    auto& prices = buy ? lb_BuyPrice : lb_SalePrice;
    auto& nums = buy ? lb_BuyNum : lb_SaleNum;
    for (int level = 5; level >= 1; --level) {
        // Levels count from 1 in the field names and from 0 in the label arrays: buy level 3 reads
        // BP3 and BN3 and fills index 2.
        const std::string n = std::to_string(level);
        const auto at = static_cast<std::size_t>(level - 1);
        prices[at]->SetCaption(FormatPrice(record.Value(prefix + "P" + n)));
        nums[at]->SetCaption(FormatQuantity(record.Value(prefix + "N" + n)));
    }
    const std::string best = FormatPrice(record.Value(prefix + "P1"));
    const std::string& caption = buy ? FBuyCaption : FSellCaption;
    // The comparison relies on FormatPrice giving exactly "--" for a missing or zero price; then
    // the plain caption is shown without a figure.
    const std::string shown = best == "--" ? caption : caption + " " + best;
    TQelBitBtn* button = buy ? bt_Buy : bt_Sale;
    TLabel* label = buy ? lb_Buy : lb_Sale;
    button->SetCaption(shown);
    label->SetCaption(shown);
    label->Font()->SetSize(ShownCaptionSize);
}

bool TYJFrameSpotMarket::MayChooseQueue(bool sell) const
{
    // A queue opens only in picking mode, for the ware the mode was set for, and on the side
    // opposite to the trader's own: the sell queue needs FModeSide "B", the buy queue "S".
    return !FCurrentWare.empty() && FModeKind == "Z" && FModeWare == FCurrentWare && FModeSide == (sell ? "B" : "S");
}

void TYJFrameSpotMarket::ChooseQueue(bool sell)
{
    if (!MayChooseQueue(sell))
        return;
    FQueueSide = sell ? "S" : "B";
    // A null item tells the handler to drop the order picked earlier, before the list it came from
    // is emptied and queried again.
    if (OnQueueItemClick)
        OnQueueItemClick(nullptr);
    QueryQueue();
    lv_OrderList->SetVisible(true);
}

void TYJFrameSpotMarket::bt_SaleClick(TObject*)
{
    ChooseQueue(true);
}

void TYJFrameSpotMarket::bt_BuyClick(TObject*)
{
    ChooseQueue(false);
}

void TYJFrameSpotMarket::QueryQueue()
{
    if (FQueueSide.empty() || !FQueueQuery)
        return;
    // Rows of the earlier query go at once, so they cannot be clicked while the answer is under
    // way; FillQueue adds the new ones when it arrives.
    lv_OrderList->Items()->Clear();
    // The packet object is reused for every query, so values from the last one are cleared before
    // the new ones are set.
    FQueueQuery->ClearValues();
    FQueueQuery->SetOwnerHandle(Handle());
    FQueueQuery->SetValue("WAREID", FCurrentWare);
    FQueueQuery->SetValue("BORS", FQueueSide);
    FQueueQuery->Send();
}

void TYJFrameSpotMarket::QueryWareInfo()
{
    if (!FWareInfoQuery)
        return;
    FWareInfoQuery->ClearValues();
    FWareInfoQuery->SetOwnerHandle(Handle());
    FWareInfoQuery->SetValue("WAREID", FCurrentWare);
    FWareInfoQuery->Send();
}

void TYJFrameSpotMarket::FillQueue()
{
    TListItems* items = lv_OrderList->Items();
    items->BeginUpdate();
    // The destructor ends the update on every way out, including the early return below and an
    // exception, so BeginUpdate never stays unmatched.
    struct EndUpdate {
        TListItems* Items;
        ~EndUpdate() { Items->EndUpdate(); }
    } endUpdate{items};
    items->Clear();
    TDataSet* data = FQueueQuery ? FQueueQuery->GetDataSet() : nullptr;
    if (!data || !data->Active())
        return;
    for (data->First(); !data->Eof(); data->Next()) {
        // The values are assigned by position, so their order here must follow the member order of
        // TBSQueueItem.
        TBSQueueItem order{Trim(FieldText(*data, "WAREID")), Trim(FieldText(*data, "SUBWAREID")),
                           Trim(FieldText(*data, "ORDDATE")),  Trim(FieldText(*data, "ORDNO")),
                           Trim(FieldText(*data, "FIRMID")),   Trim(FieldText(*data, "BUYORSAL")),
                           Trim(FieldText(*data, "PRICE")),    Trim(FieldText(*data, "ORDVOLUME"))};
        // An answer that arrives after the trader moved to another ware must not offer its
        // orders under the new ware's name.
        if (order.WAREID != FCurrentWare)
            continue;
        TListItem* item = items->Add();
        item->SetCaption(order.FIRMID);
        item->SubItems()->Add(order.ORDVOLUME);
        item->SubItems()->Add(GetGoodsText(order.SUBWAREID));
        // Moved in last, because the caption and both sub items above still read from the order.
        item->SetData(std::move(order));
    }
}

// Finds the goods of the current ware by a linear search and joins three fields with slashes, as
// in "A/B/C". No match, or no open data set, gives empty text.
std::string TYJFrameSpotMarket::GetGoodsText(const std::string& subWareID) const
{
    TDataSet* goods = GlobalQueryPacket ? GlobalQueryPacket->GetDataSet() : nullptr;
    if (!goods || !goods->Active())
        return {};
    const TField* ware = goods->FindField("WAREID");
    const TField* sub = goods->FindField("SUBWAREID");
    if (!ware || !sub)
        return {};
    // The data set belongs to a global packet, so its position is noted here and put back after
    // the search for the sake of its other users. A position of 0 or less is not restored.
    const int recNo = goods->RecNo();
    std::string text;
    for (goods->First(); !goods->Eof(); goods->Next()) {
        if (Trim(ware->AsString()) == FCurrentWare && Trim(sub->AsString()) == subWareID) {
            text = Format("%s/%s/%s", {FieldText(*goods, "BRAND"), FieldText(*goods, "SPEC"), FieldText(*goods, "HOURSE")});
            break;
        }
    }
    if (recNo > 0)
        goods->SetRecNo(recNo);
    return text;
}

void TYJFrameSpotMarket::ShowWareInfo()
{
    // The answers to every ware information query arrive here, the order entry's too.
    TDataSet* data = FWareInfoQuery ? FWareInfoQuery->GetDataSet() : nullptr;
    // Comparing the ware also drops a late answer for one the trader has already left.
    if (!data || !data->Active() || data->IsEmpty() || Trim(FieldText(*data, "WAREID")) != FCurrentWare)
        return;
    lbl_Brand->SetCaption(" " + Trim(FieldText(*data, "BRAND")));
    lbl_Spec->SetCaption(" " + Trim(FieldText(*data, "SPEC")));
    lbl_Depot->SetCaption(" " + Trim(FieldText(*data, "HOURSE")));
}

void TYJFrameSpotMarket::lv_OrderListClick(TObject*)
{
    TListItem* item = lv_OrderList->Selected();
    if (!item)
        return;
    const TBSQueueItem* order = item->DataAs<TBSQueueItem>();
    if (!order || !OnQueueItemClick)
        return;
    // A copy: the handler may change the mode, which empties the list and frees its records.
    const TBSQueueItem picked = *order;
    OnQueueItemClick(&picked);
}

void TYJFrameSpotMarket::lv_OrderListCustomDrawItem(TCustomListView* sender, TListItem* item, TCustomDrawState state,
                                                     bool& defaultDraw)
{
    // Turns off the default drawing, so background, marking and all three texts have to be painted
    // here.
    defaultDraw = false;
    TCanvas* canvas = sender->Canvas();
    const TRect bounds = item->DisplayRect();
    const bool marked = state.Contains(cdsSelected) || state.Contains(cdsFocused);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(marked ? SelectedRowBack : sender->Color());
    canvas->FillRect(bounds);
    canvas->Font()->Assign(*sender->Font());
    // A clear brush keeps the text output from painting its own background over the row colour
    // just filled.
    canvas->Brush()->SetStyle(bsClear);
    TListColumns* columns = sender->Columns();
    const int w0 = columns->Items(0)->WidthType();
    const int w1 = columns->Items(1)->WidthType();
    const int w2 = columns->Items(2)->WidthType();
    const UINT single = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // Each text keeps inside its column; the first and the last start 4 pixels in.
    TRect first{bounds.Left + TextIndent, bounds.Top, bounds.Left + w0, bounds.Bottom};
    canvas->DrawText(item->Caption(), first, single);
    const TStringList* subItems = item->SubItems();
    // With the row at 0 and columns of 60, 50 and 80, the texts lie in 4 to 60, 60 to 110 and 114
    // to 190.
    TRect second{bounds.Left + w0, bounds.Top, bounds.Left + w0 + w1, bounds.Bottom};
    // FillQueue adds a row first and its two texts afterwards, so each is drawn only if it is
    // there.
    if (subItems->Count() > 0)
        canvas->DrawText(subItems->Strings(0), second, single | DT_RIGHT);
    TRect third{second.Right + TextIndent, bounds.Top, second.Right + w2, bounds.Bottom};
    if (subItems->Count() > 1)
        canvas->DrawText(subItems->Strings(1), third, single | DT_RIGHT);
}

// The tag marks the label as pressed for ReleaseLabel. The alignment must go first, since a
// client-aligned label would be laid out over its parent again and lose the one-pixel shift.
void TYJFrameSpotMarket::PressLabel(TLabel* label)
{
    label->SetTag(1);
    label->SetAlign(alNone);
    label->SetBounds(label->Left() + 1, label->Top() + 1, label->Width(), label->Height());
}

void TYJFrameSpotMarket::ReleaseLabel(TLabel* label)
{
    if (label->Tag() != 1)
        return;
    label->SetTag(0);
    // Client alignment restores the full bounds, so the old position need not be remembered.
    label->SetAlign(alClient);
}

void TYJFrameSpotMarket::lb_SaleMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    // The same test as in ChooseQueue, so the label gives way only when a click would open the
    // queue.
    if (MayChooseQueue(true))
        PressLabel(lb_Sale);
}

void TYJFrameSpotMarket::lb_SaleMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    ReleaseLabel(lb_Sale);
}

void TYJFrameSpotMarket::lb_BuyMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    if (MayChooseQueue(false))
        PressLabel(lb_Buy);
}

void TYJFrameSpotMarket::lb_BuyMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    // Released without asking for the mode, which may have changed since the press; the tag alone
    // tells whether there is anything to undo.
    ReleaseLabel(lb_Buy);
}
