#include "Source/Frames/uYJFrameSpotMarket.h"

#include <span>
#include <string>

#include "Source/Frames/uYJFrameSpotMarketLook.h"

// The panel's form resource: its controls, named as the screen knows them, made and laid out
// once when the frame is made.

using namespace YJSpotMarket::Look;

namespace {

// Bounds that put aligned siblings in the order given by pos, so that one alignment pass
// (after the parent's align was disabled while they were made) lays them out in that order.
void Place(TControl* control, TWinControl* parent, TAlign align, int pos, int size)
{
    control->SetParent(parent);
    switch (align) {
    case alTop:
    case alBottom:
        control->SetBounds(0, pos, parent->ClientWidth(), size);
        break;
    default:
        control->SetBounds(pos, 0, size, parent->ClientHeight());
        break;
    }
    control->SetAlign(align);
}

TLabel* MakeLabel(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& caption,
                  TColor ink)
{
    auto* label = new TLabel(owner);
    label->SetName(name);
    label->SetParent(parent);
    label->SetAutoSize(false);
    label->SetTransparent(true);
    label->SetLayout(tlCenter);
    label->SetParentFont(false);
    label->Font()->SetHeight(-12);
    label->Font()->SetColor(ink);
    label->SetCaption(caption);
    return label;
}

YJSpotMarket::TRzPanel* MakePanel(TComponent* owner, const std::string& name, TColor color)
{
    auto* panel = new YJSpotMarket::TRzPanel(owner);
    panel->SetName(name);
    panel->SetCaption("");
    panel->SetBorderOuter(fsNone);
    panel->SetColor(color);
    return panel;
}

// A right-pointing triangle in the side's colour on the marker list's transparent colour.
void DrawMarker(TBitmap& bitmap, TColor ink)
{
    bitmap.SetSize(16, 16);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(SellMarkerBack);
    canvas->FillRect({0, 0, 16, 16});
    canvas->Brush()->SetColor(ink);
    canvas->Pen()->SetColor(ink);
    const std::array<TPoint, 3> arrow{{{4, 2}, {12, 8}, {4, 14}}};
    canvas->Polygon(std::span<const TPoint>(arrow));
}

} // namespace

void TYJFrameSpotMarket::CreateControls()
{
    QelContainer->SetColor(FrameBack);
    CreateMarkers();
    QelContainer->DisableAlign();
    CreateSidePanel(true);
    CreateQueuePanel();
    CreateSidePanel(false);
    CreateDepthPanel();
    CreateWareInfoPanel();
    QelContainer->EnableAlign();
}

void TYJFrameSpotMarket::CreateMarkers()
{
    FMarkers = std::make_unique<TImageList>(16, 16);
    il_Markers = FMarkers.get();
    TBitmap sell;
    DrawMarker(sell, SellInk);
    il_Markers->AddMasked(sell, SellMarkerBack);
    TBitmap buy;
    DrawMarker(buy, BuyInk);
    il_Markers->AddMasked(buy, SellMarkerBack);
}

void TYJFrameSpotMarket::CreateSidePanel(bool sell)
{
    const std::string side = sell ? "Sale" : "Buy";
    YJSpotMarket::TRzPanel* panel = MakePanel(this, sell ? "pl_BMarket" : "pl_SMarket", SideBack);
    panel->DisableAlign();
    // Left of the queue for the sell side; the buy side is the first panel right of it.
    Place(panel, QelContainer, sell ? alLeft : alRight, sell ? 0 : 300, 150);

    auto* strip = new TQelPanel(this);
    strip->SetName("pl_" + side + "Title");
    strip->SetVisualStyle(vsGradient);
    strip->SetGradientColorStart(0x494847);
    strip->SetGradientColorStop(0x3A3A39);
    strip->SetBorderSides({sdBottom});
    strip->SetBorderColor(0x222222);
    strip->SetCaption("");
    Place(strip, panel, alTop, 0, StripHeight);

    auto* image = new TImage(this);
    image->SetName("img_" + side);
    image->SetCenter(true);
    image->SetTransparent(true);
    DrawMarker(*image->Picture()->Bitmap(), sell ? SellInk : BuyInk);
    image->Picture()->Bitmap()->SetTransparent(true);
    strip->DisableAlign();
    Place(image, strip, alLeft, 0, StripImageWidth);

    auto* label = MakeLabel(this, strip, "lb_" + side, sell ? "挂卖价" : "挂买价", sell ? SellInk : BuyInk);
    label->Font()->SetStyle({fsBold});
    label->Font()->SetSize(12);
    label->SetAlignment(taCenter);
    label->SetCursor(crHandPoint);
    label->SetAlign(alClient);
    strip->EnableAlign();

    auto* button = new TQelBitBtn(this);
    button->SetName("bt_" + side);
    button->SetCaption(sell ? "挂卖价" : "挂买价");
    button->SetImages(il_Markers);
    button->SetImageIndex(-1);
    button->SetColor(0x4A4948);
    button->SetFlatButtonColor(0x3B3B3A);
    button->SetFrameColor(0x222222);
    button->SetParentFont(false);
    button->Font()->SetHeight(-12);
    button->Font()->SetColor(clWhite);
    Place(button, panel, alTop, StripHeight, ButtonHeight);

    auto& cells = sell ? lg_Sale : lg_Buy;
    int top = StripHeight + ButtonHeight;
    for (std::size_t i = 0; i < CellRows.size(); ++i) {
        auto* cell = new TQelLabelGrid(this);
        cell->SetName("lg_" + side + CellRows[i].Key);
        cell->SetCaption(CellRows[i].Caption);
        cell->SetCaptionAlignMent(taLeftJustify);
        cell->SetCaptionMargin(TextIndent);
        cell->SetValueAlignment(taRightJustify);
        cell->SetValueMargin(TextIndent);
        cell->Font()->SetHeight(-14);
        cell->Font()->SetStyle({fsBold});
        cell->Font()->SetColor(clSilver);
        cell->ValueFont()->SetName("Tahoma");
        cell->ValueFont()->SetHeight(-12);
        cell->ValueFont()->SetColor(clWhite);
        cell->SetColor(CellBack);
        cell->SetFocusColor(CellCaptionBack);
        cell->SetFrameColor(SideBack);
        cell->SetFrameSides(i == 0 ? AllSides : TSides{sdLeft, sdRight, sdBottom});
        cell->SetValue("--");
        Place(cell, panel, alTop, top, CellHeight);
        top += CellHeight;
        cells[i] = cell;
    }
    panel->EnableAlign();

    if (sell) {
        pl_BMarket = panel;
        pl_SaleTitle = strip;
        img_Sale = image;
        lb_Sale = label;
        bt_Sale = button;
        bt_Sale->OnClick = [this](TObject* s) { bt_SaleClick(s); };
        lb_Sale->OnClick = [this](TObject* s) { bt_SaleClick(s); };
        lb_Sale->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            lb_SaleMouseDown(s, b, sh, x, y);
        };
        lb_Sale->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            lb_SaleMouseUp(s, b, sh, x, y);
        };
    } else {
        pl_SMarket = panel;
        pl_BuyTitle = strip;
        img_Buy = image;
        lb_Buy = label;
        bt_Buy = button;
        bt_Buy->OnClick = [this](TObject* s) { bt_BuyClick(s); };
        lb_Buy->OnClick = [this](TObject* s) { bt_BuyClick(s); };
        lb_Buy->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            lb_BuyMouseDown(s, b, sh, x, y);
        };
        lb_Buy->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            lb_BuyMouseUp(s, b, sh, x, y);
        };
    }
}

void TYJFrameSpotMarket::CreateQueuePanel()
{
    pl_OrderList = MakePanel(this, "pl_OrderList", QueueBack);
    pl_OrderList->DisableAlign();
    Place(pl_OrderList, QelContainer, alClient, 150, 100);

    pl_OrderHeader = MakePanel(this, "pl_OrderHeader", QueueBack);
    pl_OrderHeader->DisableAlign();
    Place(pl_OrderHeader, pl_OrderList, alTop, 0, QueueHeaderHeight);
    lb_FirmTitle = MakeLabel(this, pl_OrderHeader, "lb_FirmTitle", "交易商", clSilver);
    Place(lb_FirmTitle, pl_OrderHeader, alLeft, 0, FirmColumnWidth);
    lb_VolumeTitle = MakeLabel(this, pl_OrderHeader, "lb_VolumeTitle", "挂牌量", clSilver);
    lb_VolumeTitle->SetAlignment(taRightJustify);
    Place(lb_VolumeTitle, pl_OrderHeader, alLeft, FirmColumnWidth, VolumeColumnWidth);
    lb_GoodsTitle = MakeLabel(this, pl_OrderHeader, "lb_GoodsTitle", "货物信息", clSilver);
    lb_GoodsTitle->SetAlignment(taRightJustify);
    lb_GoodsTitle->SetAlign(alClient);
    pl_OrderHeader->EnableAlign();

    lb_WareName = MakeLabel(this, pl_OrderList, "lb_WareName", "", clWhite);
    lb_WareName->Font()->SetStyle({fsBold});
    Place(lb_WareName, pl_OrderList, alTop, QueueHeaderHeight, WareNameHeight);

    lv_OrderList = new TListView(this);
    lv_OrderList->SetName("lv_OrderList");
    lv_OrderList->SetViewStyle(vsReport);
    lv_OrderList->SetShowColumnHeaders(false);
    lv_OrderList->SetRowSelect(true);
    lv_OrderList->SetReadOnly(true);
    lv_OrderList->SetColor(QueueBack);
    lv_OrderList->SetParentFont(false);
    lv_OrderList->Font()->SetHeight(-12);
    lv_OrderList->Font()->SetColor(clWhite);
    const struct {
        const char* Caption;
        int Width;
        TAlignment Alignment;
        bool AutoSize;
    } columns[] = {{"交易商", FirmColumnWidth, taLeftJustify, false},
                   {"挂卖量", VolumeColumnWidth, taRightJustify, false},
                   {"货物信息", 0, taLeftJustify, true}};
    for (const auto& c : columns) {
        TListColumn* column = lv_OrderList->Columns()->Add();
        column->SetCaption(c.Caption);
        column->SetWidth(c.Width);
        column->SetAlignment(c.Alignment);
        column->SetAutoSize(c.AutoSize);
    }
    lv_OrderList->OnClick = [this](TObject* s) { lv_OrderListClick(s); };
    lv_OrderList->OnCustomDrawItem = [this](TCustomListView* s, TListItem* item, TCustomDrawState state, bool& d) {
        lv_OrderListCustomDrawItem(s, item, state, d);
    };
    Place(lv_OrderList, pl_OrderList, alClient, QueueHeaderHeight + WareNameHeight, 100);
    pl_OrderList->EnableAlign();
}

void TYJFrameSpotMarket::CreateDepthPanel()
{
    pl_BSPrice = MakePanel(this, "pl_BSPrice", DepthBack);
    pl_BSPrice->DisableAlign();
    Place(pl_BSPrice, QelContainer, alRight, 500, DepthWidth);

    // One half: a header row, then five rows; the sell half lists 卖五 down to 卖一, the buy
    // half 买一 down to 买五, so the best prices meet in the middle.
    auto half = [this](bool sell, int top) {
        YJSpotMarket::TRzPanel* panel = MakePanel(this, sell ? "pl_SaleDepth" : "pl_BuyDepth", DepthBack);
        Place(panel, pl_BSPrice, alTop, top, 6 * DepthRowHeight);
        const std::string side = sell ? "Sale" : "Buy";
        const TColor ink = sell ? SellInk : BuyInk;
        auto row = [&](int y, const std::string& suffix, const std::string& name, const std::string& price,
                       const std::string& num, TColor nameInk) {
            TLabel* n = MakeLabel(this, panel, "lb_" + side + "Level" + suffix, name, nameInk);
            n->SetBounds(TextIndent, y, 56, DepthRowHeight);
            TLabel* p = MakeLabel(this, panel, "lb_" + side + "Price" + suffix, price, ink);
            p->SetAlignment(taRightJustify);
            p->SetBounds(60, y, 70, DepthRowHeight);
            TLabel* q = MakeLabel(this, panel, "lb_" + side + "Num" + suffix, num, clWhite);
            q->SetAlignment(taRightJustify);
            q->SetBounds(130, y, DepthWidth - 130 - TextIndent, DepthRowHeight);
            return std::pair{p, q};
        };
        row(0, "Title", sell ? "挂牌卖" : "挂牌买", "价格", "数量", ink);
        auto& prices = sell ? lb_SalePrice : lb_BuyPrice;
        auto& nums = sell ? lb_SaleNum : lb_BuyNum;
        const auto& levels = sell ? SellLevels : BuyLevels;
        for (int line = 1; line <= 5; ++line) {
            const auto level = static_cast<std::size_t>(sell ? 5 - line : line - 1);
            auto [p, q] = row(line * DepthRowHeight, std::to_string(level + 1), levels[level], "--", "--", clSilver);
            prices[level] = p;
            nums[level] = q;
        }
        return panel;
    };
    pl_SaleDepth = half(true, 0);
    pl_BuyDepth = half(false, 6 * DepthRowHeight);
    pl_BSPrice->EnableAlign();
}

void TYJFrameSpotMarket::CreateWareInfoPanel()
{
    pl_WareInfo = MakePanel(this, "pl_WareInfo", QueueBack);
    pl_WareInfo->DisableAlign();
    Place(pl_WareInfo, QelContainer, alRight, 700, 250);

    img_Ware = new TImage(this);
    img_Ware->SetName("img_Ware");
    img_Ware->SetCenter(true);
    img_Ware->SetStretch(true);
    Place(img_Ware, pl_WareInfo, alClient, 0, 100);

    const struct {
        const char* Name;
        const char* Caption;
        TQelLabelGrid** Cell;
        TLabel** Value;
        const char* ValueName;
    } rows[] = {{"lg_Brand", "品   牌", &lg_Brand, &lbl_Brand, "lbl_Brand"},
                {"lg_Spec", "规   格", &lg_Spec, &lbl_Spec, "lbl_Spec"},
                {"lg_Depot", "交货地", &lg_Depot, &lbl_Depot, "lbl_Depot"}};
    int top = 1000;
    for (const auto& r : rows) {
        auto* cell = new TQelLabelGrid(this);
        cell->SetName(r.Name);
        cell->SetCaption(r.Caption);
        cell->SetCaptionAlignMent(taLeftJustify);
        cell->SetCaptionMargin(TextIndent);
        cell->SetCaptionWidth(70);
        cell->Font()->SetHeight(-14);
        cell->Font()->SetStyle({fsBold});
        cell->Font()->SetColor(clSilver);
        cell->SetColor(CellBack);
        cell->SetFocusColor(CellCaptionBack);
        cell->SetFrameColor(SideBack);
        cell->SetFrameSides(r.Cell == &lg_Brand ? AllSides : TSides{sdLeft, sdRight, sdBottom});
        Place(cell, pl_WareInfo, alBottom, top, CellHeight);
        top += CellHeight;
        TLabel* value = MakeLabel(this, cell, r.ValueName, "", clWhite);
        value->SetAlign(alClient);
        *r.Cell = cell;
        *r.Value = value;
    }
    pl_WareInfo->EnableAlign();
}

