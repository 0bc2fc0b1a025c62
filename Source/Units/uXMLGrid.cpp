#include "Source/Units/uXMLGrid.h"

#include "Platform/Base/Files.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/Packs/cxGridExport.h"
#include "Platform/VCL/Dialogs.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uCommon.h"
#include "Source/Units/uMessagePayload.h"
#include "Source/Units/uShare.h"

TMemDataSet::TMemDataSet(TComponent* owner) : TMemTable(owner)
{
    FDataSource = new TDataSource(owner);
    // The owner may free the data source first; this hears of it and forgets it.
    FDataSource->FreeNotification(this);
}

TMemDataSet::~TMemDataSet()
{
    if (TDataSource* source = FDataSource) {
        FDataSource = nullptr;
        source->Free();
    }
}

void TMemDataSet::LinkDataSource(TDataSet* dataSet)
{
    if (FDataSource)
        FDataSource->SetDataSet(dataSet);
}

void TMemDataSet::Notification(TComponent* component, TOperation operation)
{
    TMemTable::Notification(component, operation);
    if (operation == opRemove && component == FDataSource)
        FDataSource = nullptr;
}

namespace {

// Holds the view's update bracket for one scope, so that an error leaves it closed.
class TViewUpdate {
public:
    explicit TViewUpdate(TcxGridDBTableView* view) : FView(view) { FView->BeginUpdate(); }
    ~TViewUpdate() { FView->EndUpdate(); }
    TViewUpdate(const TViewUpdate&) = delete;
    TViewUpdate& operator=(const TViewUpdate&) = delete;

private:
    TcxGridDBTableView* FView;
};

TAlignment AlignmentOf(int code)
{
    switch (code) {
    case 1:
        return taRightJustify;
    case 2:
        return taCenter;
    default:
        return taLeftJustify;
    }
}

} // namespace

TFormatCxGridBase::~TFormatCxGridBase() = default;

void TFormatCxGridBase::Construct(bool withPopupMenu, bool withDataSet)
{
    FWithPopupMenu = withPopupMenu;
    FWithDataSet = withDataSet;
    ResourceFolder = GetModuleDir() + "Resource/";
    FResources.Folder = ResourceFolder;
    FResources.Load(*GetStringXML());
    FGridParams.Load(*GetStringXML());
    FPrivateParams.Load(*GetStringXML(), GridName);
    FStyles.Load(*GetStringXML(), FResources);
    FColumns.Load(*GetGridXML(), GridName);
    if (withPopupMenu)
        FPopupMenu = std::make_unique<TGridPopupMenu>(this);
}

TStringXML* TFormatCxGridBase::GetStringXML()
{
    if (!FStringXML) {
        FOwnStringXML = TStringXML::Create("");
        FStringXML = FOwnStringXML.get();
    }
    return FStringXML;
}

TGridXML* TFormatCxGridBase::GetGridXML()
{
    if (!FGridXML) {
        FOwnGridXML = TGridXML::Create("");
        FGridXML = FOwnGridXML.get();
    }
    return FGridXML;
}

void TFormatCxGridBase::SetGrid(TcxGrid* grid)
{
    if (grid)
        FGrid = grid;
}

void TFormatCxGridBase::Attach(TcxGrid* grid, TcxGridDBTableView* view)
{
    FGrid = grid;
    FView = view;
    FormatView();
}

void TFormatCxGridBase::CheckGrid() const
{
    if (!FGrid)
        throw EGridException("cxGrid 不能为NIL");
    if (!FView)
        throw EGridException("cxDBTableView 不能为NIL");
}

void TFormatCxGridBase::ReportError(const std::string& text) const
{
    if (OwnerWindow)
        SendTextMessage(OwnerWindow, WM_GRID_ERROR, text, 0);
}

int TFormatCxGridBase::ShowMessageBox(const std::string& text, int flags) const
{
    return Application->MessageBox(text, Application->Title(), flags);
}

void TFormatCxGridBase::LoadSettings()
{
    FResources.Folder = ResourceFolder;
    FResources.Load(*GetStringXML());
    FGridParams.Load(*GetStringXML());
    FPrivateParams.Load(*GetStringXML(), GridName);
    FColumns.Load(*GetGridXML(), GridName);
}

void TFormatCxGridBase::ApplyGridSettings()
{
    const TGridParams& g = FGridParams;
    const TGridPrivateParams& p = FPrivateParams;
    FGrid->LookAndFeel.Kind =
        g.LookAndFeelKind >= 0 && g.LookAndFeelKind <= 3 ? static_cast<TcxLookAndFeelKind>(g.LookAndFeelKind) : lfFlat;
    FGrid->Levels()->Options.DetailFrameWidth = g.FrameWidth;
    FGrid->Levels()->Options.DetailFrameColor = g.FrameColor;
    TcxGridDBTableView& v = *FView;
    v.OptionsView.DataRowHeight = g.DataRowHeight;
    v.OptionsView.HeaderHeight = g.HeaderHeight;
    v.OptionsView.FocusRect = false;
    v.OptionsSelection.CellSelect = p.CellSelect;
    v.OptionsSelection.HideSelection = p.HideSelection;
    v.OptionsSelection.SetHideFocusRect(p.HideFocusRect);
    v.OptionsSelection.HideFocusRectOnExit = p.HideFocusRectOnExit;
    v.OptionsSelection.UnselectFocusedRecordOnExit = p.UnselectFocusedRecordOnExit;
    TcxGridDBDataController& data = *v.DataController();
    data.DetailKeyFieldNames = p.DetailKeyFieldName;
    data.KeyFieldNames = p.KeyFieldName;
    data.MasterKeyFieldNames = p.MasterKeyFieldName;
    data.Options = {dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding};
    v.FilterBox.Position = p.FilterPosition == 0 ? fpTop : fpBottom;
    v.OptionsCustomize.ColumnFiltering = p.ColumnFilterVisible;
    v.OptionsCustomize.ColumnsQuickCustomization = p.ColumnsQuickCustomization;
    v.OptionsData.Appending = false;
    v.OptionsData.Deleting = false;
    v.OptionsData.Editing = true;
    v.OptionsData.Inserting = false;
    v.OptionsData.DeletingConfirmation = false;
    v.OptionsView.ColumnAutoWidth = p.ColumnsAutoWidth;
    v.OptionsView.Footer = p.FooterVisible;
    v.OptionsView.HeaderAutoHeight = false;
    v.OptionsView.HeaderEndEllipsis = true;
    v.OptionsView.Indicator = false;
    v.OptionsView.Navigator = p.NavigatorVisible;
    v.OptionsView.NavigatorOffset = 0;
    v.OptionsView.GridLineColor = StringToColor(Trim(p.GridLineColor));
    v.OptionsView.GridLines = p.GridLines >= 0 && p.GridLines <= 3 ? static_cast<TcxGridLines>(p.GridLines) : glBoth;
    v.OptionsView.GroupByBox = false;
    v.Styles.Header = FStyles.GetStyle(0);
    v.Styles.Footer = FStyles.GetStyle(1);
    v.Styles.Content = FStyles.GetStyle(2);
    v.Styles.ContentEven = FStyles.GetStyle(3);
    v.Styles.ContentOdd = FStyles.GetStyle(4);
    v.Styles.Inactive = FStyles.GetStyle(5);
    v.Styles.Selection = FStyles.GetStyle(6);
    v.Styles.Background = FStyles.GetStyle(7);
    v.Changed();
}

void TFormatCxGridBase::BuildColumns()
{
    TcxGridDBTableView& view = *FView;
    {
        TViewUpdate update(&view);
        view.ClearItems();
        for (const TGridItem& record : FColumns.Items) {
            TcxGridDBColumn* column = view.CreateColumn();
            column->Options.Editing = false;
            column->Options.Filtering = record.ColFilter;
            column->Options.Sorting = record.ColFilter;
            column->DataBinding().FieldName = Trim(record.FieldName);
            column->SetCaption(Trim(record.FieldDesc));
            column->SetWidth(record.ColWidth);
            column->HeaderAlignmentVert = vaCenter;
            column->HeaderAlignmentHorz = taCenter;
            column->FooterAlignmentHorz = taCenter;
            column->SetVisible(record.Visible);
            if (!record.SysVisible) {
                column->SetVisible(false);
                column->SetTag(TagSysHiddenColumn);
            }
            if (!Trim(record.ColFont).empty())
                column->Styles.Content = FColumnStyles.GetStyle(record.ColFont);
            if (!Trim(record.ColColor).empty()) {
                TcxStyle* style = FColumnStyles.GetStyle(record.ColFont, record.ColColor);
                column->Styles.Content = style;
                column->Styles.Header = style;
            }
            column->SetSortOrder(record.ColIndex == 1 ? soAscending : record.ColIndex == 2 ? soDescending : soNone);
            const TAlignment alignment = AlignmentOf(record.Alignment);
            switch (record.ColKind) {
            case 0: {
                TcxCustomEditProperties* p = column->SetPropertiesKind(TcxEditKind::Text);
                p->ReadOnly = true;
                p->Alignment = {alignment, vaCenter};
                break;
            }
            case 1: {
                auto* p = static_cast<TcxCheckBoxProperties*>(column->SetPropertiesKind(TcxEditKind::CheckBox));
                column->SetTag(TagCheckBoxColumn);
                column->Options.Editing = true;
                column->Options.Sorting = false;
                p->NullStyle = nssUnchecked;
                p->ImmediatePost = true;
                p->ValueChecked = "1";
                p->ValueUnchecked = "0";
                p->ValueGrayed = "2";
                break;
            }
            case 2: {
                auto* p = static_cast<TcxHyperLinkEditProperties*>(column->SetPropertiesKind(TcxEditKind::HyperLink));
                column->Options.Sorting = false;
                p->Alignment = {alignment, vaCenter};
                p->Prefix = Trim(record.ColButtonBMP);
                p->SingleClick = true;
                // The link text is data from the server: starting it only tells the screen.
                p->OnStartClick = [this](TObject* sender) {
                    if (OnColumnAction)
                        OnColumnAction(sender);
                };
                break;
            }
            case 3: {
                auto* p = static_cast<TcxProgressBarProperties*>(column->SetPropertiesKind(TcxEditKind::ProgressBar));
                column->Options.Sorting = false;
                p->BorderWidth = 1;
                break;
            }
            case 4: {
                auto* p = static_cast<TcxGlyphCheckBoxProperties*>(column->SetPropertiesKind(TcxEditKind::GlyphCheckBox));
                column->SetTag(TagGlyphCheckBoxColumn);
                column->Options.Editing = true;
                column->Options.Sorting = false;
                p->NullStyle = nssUnchecked;
                p->ImmediatePost = true;
                p->ValueChecked = "1";
                p->ValueUnchecked = "0";
                p->ValueGrayed = "2";
                const std::string glyph = FResources.GetFileName(Trim(record.ColButtonBMP));
                if (FileExists(glyph)) {
                    try {
                        p->Glyph.LoadFromFile(glyph);
                        p->GlyphCount = 1;
                    } catch (const Exception&) {
                        // A damaged glyph is skipped like a missing one.
                    }
                }
                p->OnChange = [this](TObject* sender) {
                    if (OnColumnAction)
                        OnColumnAction(sender);
                };
                break;
            }
            case 6: {
                auto* p = static_cast<TcxButtonEditProperties*>(column->SetPropertiesKind(TcxEditKind::ButtonEdit));
                column->Options.Editing = true;
                column->Options.Sorting = false;
                p->ReadOnly = true;
                p->OnButtonClick = [this](TObject* sender, int index) {
                    if (OnButtonClick)
                        OnButtonClick(sender, index);
                };
                break;
            }
            default:
                break;
            }
            if (!Trim(record.DictCode).empty()) {
                column->Options.Editing = false;
                auto* p = static_cast<TcxImageComboBoxProperties*>(column->SetPropertiesKind(TcxEditKind::ImageComboBox));
                TStringList codes, descs;
                GetStringXML()->GetItems(Trim(record.DictCode), &codes, &descs);
                for (int i = 0; i < codes.Count(); ++i)
                    p->Items.push_back({codes.Strings(i), descs.Strings(i)});
                p->Alignment = {alignment, vaCenter};
            }
            if (!Trim(record.DisplayFormat).empty()) {
                column->Options.Editing = false;
                auto* p = static_cast<TcxCalcEditProperties*>(column->SetPropertiesKind(TcxEditKind::CalcEdit));
                p->Alignment.Vert = vaCenter;
                p->DisplayFormat = Trim(record.DisplayFormat);
            }
            auto& summary = view.DataController()->Summary();
            switch (record.CalcType) {
            case 1:
                summary.Add(column, skCount, "合计");
                break;
            case 2:
                summary.Add(column, skCount);
                break;
            case 3:
                summary.Add(column, skSum, "0.####");
                column->FooterAlignmentHorz = taRightJustify;
                break;
            case 4:
                summary.Add(column, skAverage, "0.####");
                column->FooterAlignmentHorz = taRightJustify;
                break;
            default:
                break;
            }
        }
    }
    FHasColumns = !FColumns.Items.empty();
}

void TFormatCxGridBase::FormatView()
{
    CheckGrid();
    LoadSettings();
    ApplyGridSettings();
    BuildColumns();
    if (FHasColumns && FPopupMenu) {
        FPopupMenu->Build(*GetStringXML());
        FGrid->SetPopupMenu(FPopupMenu->PopupMenu());
    }
}

void TFormatCxGridBase::SetColumnsAutoWidth(bool value)
{
    if (FView) {
        FView->OptionsView.ColumnAutoWidth = value;
        FView->Changed();
    }
    FPrivateParams.ColumnsAutoWidth = value;
}

void TFormatCxGridBase::SaveLayout(bool& ok)
{
    ok = false;
    TGridXML* xml = GetGridXML();
    TGridInfo* entry = nullptr;
    // A grid without a layout entry has nothing to write back.
    if (!FView || Trim(GridName).empty() || !xml->FindGrid(GridName, entry))
        return;
    ok = true;
    TStringXML* strings = GetStringXML();
    strings->WriteBool(GridName, "ColumnsAutoWidth", FPrivateParams.ColumnsAutoWidth);
    strings->WriteString(GridName, "GridLineColor", ColorToString(FView->OptionsView.GridLineColor));
    strings->WriteInteger(GridName, "GridLines", static_cast<int>(FView->OptionsView.GridLines));

    // The titles as the file holds them: what was read went through the word lists, and
    // writing that back would have the next load translate it again.
    std::vector<std::pair<std::string, std::string>> rawTitles;
    for (TXmlNode element : entry->Element.Elements())
        rawTitles.emplace_back(UpperCase(Trim(element.ReadAttributeString("FieldName"))),
                               element.ReadAttributeString("FieldDesc"));
    std::vector<TGridItem> columns;
    for (int i = 0; i < FView->ColumnCount(); ++i) {
        TcxGridDBColumn* column = FView->Columns(i);
        const TGridItem* record = nullptr;
        int recordIndex = -1;
        for (std::size_t r = 0; r < entry->Items.size(); ++r)
            if (SameText(Trim(entry->Items[r].FieldName), column->DataBinding().FieldName)) {
                record = &entry->Items[r];
                recordIndex = static_cast<int>(r);
            }
        if (!record)
            continue;
        TGridItem item = *record;
        const std::string caption = Trim(column->Caption());
        item.FieldDesc = caption;
        if (caption == Trim(record->FieldDesc) && recordIndex < static_cast<int>(rawTitles.size()) &&
            SameText(rawTitles[recordIndex].first, Trim(record->FieldName)))
            item.FieldDesc = rawTitles[recordIndex].second;
        item.Visible = column->Visible();
        item.ColWidth = column->Width();
        columns.push_back(std::move(item));
    }
    xml->WriteColumns(*entry, columns);
    try {
        xml->SaveAs(LayoutFile);
    } catch (const Exception&) {
        ok = false;
    }
    xml->ReloadColumns(entry);
    FColumns.Items = entry->Items;
}

void TFormatCxGridBase::ExportWithDialog()
{
    Export("Excel 文档 (*.xls)|*.XLS|HTML 文件 (*.htm)|*.HTM|文本文件 (*.txt)|*.TXT", "", nullptr);
}

void TFormatCxGridBase::ExportToExcel()
{
    const TExportFormat format = TExportFormat::Excel;
    Export("Excel文件 (*.xls)|*.xls", "XLS", &format);
}

void TFormatCxGridBase::ExportToHTML()
{
    const TExportFormat format = TExportFormat::Html;
    Export("Html 文件 (*.htm)|*.htm", "HTM", &format);
}

void TFormatCxGridBase::ExportToText()
{
    const TExportFormat format = TExportFormat::Text;
    Export("文本文件 (*.txt)|*.txt", "TXT", &format);
}

void TFormatCxGridBase::Export(const std::string& filter, const std::string& defaultExt, const TExportFormat* fixed)
{
    if (!FGrid)
        return;
    std::string fileName;
    TExportFormat format = TExportFormat::Excel;
    {
        TSaveDialog dialog;
        dialog.SetFilter(filter);
        dialog.SetDefaultExt(defaultExt);
        if (!dialog.Execute())
            return;
        fileName = dialog.FileName();
        if (fixed)
            format = *fixed;
        else
            format = dialog.FilterIndex() == 2   ? TExportFormat::Html
                     : dialog.FilterIndex() == 3 ? TExportFormat::Text
                                                 : TExportFormat::Excel;
    }
    const std::string ext = format == TExportFormat::Excel ? "XLS" : format == TExportFormat::Html ? "HTM" : "TXT";
    const std::string target = ExportFileName(fileName, ext);
    try {
        switch (format) {
        case TExportFormat::Excel:
            ExportGridToExcel(target, *FGrid, false, true, true, ext);
            break;
        case TExportFormat::Html:
            ExportGridToHTML(target, *FGrid, false, true, ext);
            break;
        case TExportFormat::Text:
            ExportGridToText(target, *FGrid, false, true, "", "", "", ext);
            break;
        }
    } catch (const Exception& e) {
        // The trader learns that nothing was written, and why.
        ShowMessageBox("[" + target + "]文件导出失败!\n" + e.Message(), MB_ICONERROR);
        return;
    }
    ShowMessageBox("[" + target + "]文件导出成功!", MB_ICONINFORMATION);
}
