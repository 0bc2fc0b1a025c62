#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Data/DataSource.h"
#include "Platform/Packs/cxEditors.h"
#include "Platform/Packs/cxStyles.h"
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/Sets.h"

class TcxGrid;
class TcxGridDBTableView;
class TcxGridDBDataController;
class TField;

enum TcxDataSortOrder { soNone, soAscending, soDescending };
enum TcxGridLines { glBoth, glNone, glVertical, glHorizontal };
enum TcxFilterBoxPosition { fpTop, fpBottom };
enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum TcxDataControllerOption { dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding };
using TcxDataControllerOptions = TSet<TcxDataControllerOption>;
// The comparisons of the view filter. Texts compare ignoring ASCII letter case in GBK order,
// numbers by value; LIKE takes '%' for any run and '_' for one character.
enum TcxFilterOperatorKind {
    foEqual, foNotEqual, foLess, foLessEqual, foGreater, foGreaterEqual, foLike, foNotLike, foBlanks, foNonBlanks
};
enum TcxFilterBoolOperatorKind { fboAnd, fboOr };

// The field a column shows.
struct TcxGridItemDBDataBinding {
    std::string FieldName;
};

struct TcxGridColumnOptions {
    bool Editing = true;
    bool Filtering = true;
    bool Sorting = true;
};

struct TcxGridColumnStyles {
    TcxStyle* Content = nullptr;
    TcxStyle* Header = nullptr;
};

// One column of a data-bound table view. Its Tag is the component's.
class TcxGridDBColumn : public TComponent {
    YJ_CLASS(TcxGridDBColumn, TComponent)
public:
    TcxGridDBColumn(TcxGridDBTableView* view);
    ~TcxGridDBColumn() override;

    TcxGridDBTableView* GridView() const { return FView; }
    TcxGridItemDBDataBinding& DataBinding() { return FDataBinding; }
    const TcxGridItemDBDataBinding& DataBinding() const { return FDataBinding; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    // Position among the view's columns.
    int Index() const;
    void SetIndex(int value);

    TAlignment HeaderAlignmentHorz = taLeftJustify;
    TcxAlignmentVert HeaderAlignmentVert = vaTop;
    TAlignment FooterAlignmentHorz = taLeftJustify;
    TcxGridColumnOptions Options;
    TcxGridColumnStyles Styles;

    TcxDataSortOrder SortOrder() const { return FSortOrder; }
    void SetSortOrder(TcxDataSortOrder value);
    // The column's place among the sorted columns; -1 when unsorted.
    int SortIndex() const { return FSortIndex; }

    // The editor settings; a text editor until another kind is chosen.
    TcxCustomEditProperties* Properties() const { return FProperties.get(); }
    TcxEditKind PropertiesKind() const { return FProperties->Kind(); }
    // Replaces the settings with fresh ones of the kind.
    TcxCustomEditProperties* SetPropertiesKind(TcxEditKind kind);
    template <class P>
    P* PropertiesAs() const
    {
        return dynamic_cast<P*>(FProperties.get());
    }

private:
    friend class TcxGridDBTableView;
    void Changed(bool layout);

    TcxGridDBTableView* FView;
    TcxGridItemDBDataBinding FDataBinding;
    std::string FCaption;
    int FWidth = 64;
    bool FVisible = true;
    TcxDataSortOrder FSortOrder = soNone;
    int FSortIndex = -1;
    std::unique_ptr<TcxCustomEditProperties> FProperties;
};

// A footer summary of one column.
struct TcxGridDBTableSummaryItem {
    TcxGridDBColumn* Column = nullptr;
    TcxSummaryKind Kind = skNone;
    // FormatFloat picture of the value; empty: the plain number.
    std::string Format;
};

class TcxDataSummary {
public:
    std::vector<TcxGridDBTableSummaryItem>& FooterSummaryItems() { return FItems; }
    const std::vector<TcxGridDBTableSummaryItem>& FooterSummaryItems() const { return FItems; }
    TcxGridDBTableSummaryItem& Add(TcxGridDBColumn* column, TcxSummaryKind kind, std::string format = {});

private:
    std::vector<TcxGridDBTableSummaryItem> FItems;
};

struct TcxFilterCriteriaItem {
    TcxGridDBColumn* Column = nullptr;
    TcxFilterOperatorKind Operator = foEqual;
    std::string Value;
};

// The view filter: conditions on columns joined by one operator. It hides rows of the view;
// the data set keeps them all.
class TcxDataFilterCriteria {
public:
    bool Active() const { return FActive && !FItems.empty(); }
    void SetActive(bool value);
    TcxFilterBoolOperatorKind BoolOperator() const { return FBoolOperator; }
    void SetBoolOperator(TcxFilterBoolOperatorKind value);
    const std::vector<TcxFilterCriteriaItem>& Items() const { return FItems; }
    void AddItem(TcxGridDBColumn* column, TcxFilterOperatorKind op, std::string value);
    // The column's conditions go; the others stay.
    void RemoveItemsOf(const TcxGridDBColumn* column);
    bool HasItemsOf(const TcxGridDBColumn* column) const;
    void Clear();
    // "价格 > 100 AND 商品名称 LIKE '%铜%'" as the filter box shows it.
    std::string FilterText() const;

    std::function<void()> OnChanged;

private:
    friend class TcxGridDBTableView;
    void Changed();
    bool FActive = true;
    TcxFilterBoolOperatorKind FBoolOperator = fboAnd;
    std::vector<TcxFilterCriteriaItem> FItems;
};

// The view's rows. It keeps each record's texts (and, for numeric fields, values) in cursor
// order, read in one pass when the data set changes as a whole and for one record when one
// record changes; sorting and the view filter order and hide these rows without touching the
// data set, and a re-sort happens only when the rows or the sort changed. Focusing a row moves
// the data set's cursor to its record; a move of the cursor focuses its row.
class TcxGridDBDataController : private TDataLink {
public:
    explicit TcxGridDBDataController(TcxGridDBTableView* view);
    ~TcxGridDBDataController() override;

    TDataSource* DataSource() const { return TDataLink::DataSource(); }
    void SetDataSource(TDataSource* value);
    TDataSet* DataSet() const { return TDataLink::DataSet(); }

    // Kept for the data set's master-detail and grouping set-up, which this view does not do.
    std::string KeyFieldNames;
    std::string DetailKeyFieldNames;
    std::string MasterKeyFieldNames;
    TcxDataControllerOptions Options;

    TcxDataSummary& Summary() { return FSummary; }
    TcxDataFilterCriteria& Filter() { return FFilter; }

    // Records read from the data set, and the rows the view shows of them.
    int RecordCount() const { return FRecordCount; }
    int RowCount();
    // The record (0-based, in the data set's cursor order) of a view row; -1 outside.
    int RowRecord(int row);
    // The view row of a record; -1 when the view filter hides it.
    int RecordRow(int record);
    int FocusedRowIndex();
    // Moves the data set's cursor to the row's record; -1 or a row outside is ignored.
    void SetFocusedRowIndex(int row);

    // The distinct field texts of a column over every record (the view filter aside), in GBK
    // order ignoring ASCII case, at most limit of them.
    std::vector<std::string> ColumnValues(const TcxGridDBColumn* column, std::size_t limit);
    // The cell's field text, and whether it holds a number (then in number).
    const std::string& Text(int record, int field) const;
    bool Number(int record, int field, double& number) const;
    bool IsNull(int record, int field) const;
    // The data set's field index of a column; -1 when the field is missing.
    int FieldIndex(const TcxGridDBColumn* column) const;
    // The text a column shows for a row, through its editor.
    std::string DisplayText(int row, const TcxGridDBColumn* column);
    // The text an in-place editor starts from: the field's text of the row's record.
    std::string EditText(int row, const TcxGridDBColumn* column);
    // Writes an edited text into the row's record: the cursor moves there, the data set is
    // edited, the field takes the text and the record is posted. When the field refuses the
    // text or the post fails, the edit is cancelled, error tells why and nothing is written.
    bool PostEditValue(int row, const TcxGridDBColumn* column, const std::string& text, std::string& error);
    // The footer text of a column: its summary formatted, "" without one.
    std::string FooterText(const TcxGridDBColumn* column);
    bool FooterValue(const TcxGridDBColumn* column, double& value);

    // Between these the controller does not follow the data set; the end reads it again.
    void BeginUpdate();
    void EndUpdate();
    // Reads every record again.
    void Refresh();

private:
    friend class TcxGridDBTableView;
    struct TFieldCache {
        std::string Name;
        bool Numeric = false;
        std::vector<std::string> Texts;
        std::vector<double> Numbers;
        std::vector<std::uint8_t> Nulls;
        // GBK bytes with ASCII letters upper-cased, made when a sort needs them.
        std::vector<std::string> Keys;
    };

    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;

    void Load();
    void ReadRecord(int record);
    void Settle();
    void SortChanged() { FSortValid = false; }
    void FilterChanged() { FSortValid = false; }
    bool Passes(int record) const;
    void FollowCursor();
    void Changed();

    TcxGridDBTableView* FView;
    TcxDataSummary FSummary;
    TcxDataFilterCriteria FFilter;
    std::vector<TFieldCache> FFields;
    int FRecordCount = 0;
    // View rows: records in sort order, filtered.
    std::vector<int> FRows;
    std::vector<int> FRowOfRecord;
    bool FSortValid = false;
    int FFocusedRecord = -1;
    int FUpdateCount = 0;
    bool FMovingCursor = false;
    bool FLoadPending = false;
    // The record an edit began on, and the one whose edit just ended (-1 after an insert).
    TDataSetState FEditBegan = dsInactive;
    int FEditBeganAt = -1;
    int FEditedRecord = -1;
    std::uint64_t FLoads = 0;

public:
    // Full reads of the data set and sorts so far (for tests of what is redone and what is not).
    std::uint64_t LoadCount() const { return FLoads; }
    std::uint64_t SortCount() const { return FSorts; }

private:
    std::uint64_t FSorts = 0;
};

struct TcxGridTableOptionsView {
    int DataRowHeight = 0;  // 0: from the font
    int HeaderHeight = 0;
    bool FocusRect = true;
    bool ColumnAutoWidth = false;
    bool Footer = false;
    bool HeaderAutoHeight = false;
    bool HeaderEndEllipsis = false;
    bool Indicator = false;
    TColor GridLineColor = clDefault;
    TcxGridLines GridLines = glBoth;
    bool GroupByBox = true;
    bool Navigator = false;
    int NavigatorOffset = 50;
};

struct TcxGridTableOptionsSelection {
    bool CellSelect = true;
    bool HideSelection = false;
    bool HideFocusRectOnExit = true;
    bool UnselectFocusedRecordOnExit = true;
    // With cell selection the focused cell of the focused row is drawn unselected, so the
    // trader sees which cell keys and editing act on.
    bool InvertSelect = true;
    // The one option behind both names: the last write counts.
    bool HideFocusRect() const { return HideFocusRectOnExit; }
    void SetHideFocusRect(bool value) { HideFocusRectOnExit = value; }
};

struct TcxGridTableOptionsCustomize {
    bool ColumnFiltering = true;
    bool ColumnsQuickCustomization = false;
};

struct TcxGridTableOptionsData {
    bool Appending = false;
    bool Deleting = true;
    bool DeletingConfirmation = true;
    bool Editing = true;
    bool Inserting = true;
};

struct TcxGridFilterBox {
    TcxFilterBoxPosition Position = fpBottom;
};

struct TcxGridTableViewStyles {
    TcxStyle* Header = nullptr;
    TcxStyle* Footer = nullptr;
    TcxStyle* Content = nullptr;
    TcxStyle* ContentEven = nullptr;
    TcxStyle* ContentOdd = nullptr;
    TcxStyle* Inactive = nullptr;
    TcxStyle* Selection = nullptr;
    TcxStyle* Background = nullptr;
};

// What a cell-drawing or cell-click handler is told of the cell.
struct TcxGridTableDataCellViewInfo {
    TcxGridDBTableView* GridView = nullptr;
    TcxGridDBColumn* Item = nullptr;
    TRect Bounds;
    int RowIndex = -1;
    int RecordIndex = -1;
    bool Selected = false;
    bool Focused = false;
    std::string DisplayText;
    // The field text of another column of the same row ("" for a column without field).
    std::string Value(const TcxGridDBColumn* column) const;
    std::string ValueByFieldName(std::string_view fieldName) const;
};

// The drawing surface a cell-drawing handler gets: the cell's brush and font are set. Flags of
// DrawTexT: cxAlignLeft 1, cxAlignRight 2 (both: centred), cxAlignHCenter 4, cxAlignTop 8,
// cxAlignBottom 16, cxAlignVCenter 32, cxSingleLine 64.
constexpr int cxAlignLeft = 1, cxAlignRight = 2, cxAlignHCenter = 4, cxAlignTop = 8, cxAlignBottom = 16,
              cxAlignVCenter = 32, cxSingleLine = 64;
class TcxCanvas {
public:
    explicit TcxCanvas(TCanvas& canvas) : FCanvas(canvas) {}
    TCanvas& Canvas() { return FCanvas; }
    TBrush* Brush() { return FCanvas.Brush(); }
    TFont* Font() { return FCanvas.Font(); }
    void FillRect(const TRect& rect) { FCanvas.FillRect(rect); }
    void DrawTexT(const std::string& text, const TRect& rect, int flags);

private:
    TCanvas& FCanvas;
};

// A data-bound table view ("TcxGridDBTableView"): columns over the fields of its data
// controller's data set, with options, styles, footer summaries, header sorting, a view filter,
// custom cell drawing and key and double-click events. It belongs to a grid's level.
class TcxGridDBTableView : public TComponent {
    YJ_CLASS(TcxGridDBTableView, TComponent)
public:
    explicit TcxGridDBTableView(TComponent* owner = nullptr);
    ~TcxGridDBTableView() override;

    TcxGrid* Control() const { return FGrid; }
    TcxGridDBDataController* DataController() { return &FDataController; }

    TcxGridTableOptionsView OptionsView;
    TcxGridTableOptionsSelection OptionsSelection;
    TcxGridTableOptionsCustomize OptionsCustomize;
    TcxGridTableOptionsData OptionsData;
    TcxGridFilterBox FilterBox;
    TcxGridTableViewStyles Styles;

    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    TcxGridDBColumn* Columns(int index) const;
    TcxGridDBColumn* CreateColumn();
    void ClearItems();
    TcxGridDBColumn* GetColumnByFieldName(std::string_view fieldName) const;
    // Visible columns in their order.
    std::vector<TcxGridDBColumn*> VisibleColumns() const;

    // Layout changes between these are drawn once, at the end.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdateLocked() const { return FUpdateCount > 0; }

    // The column of the focused cell (with cell selection): the one an in-place editor opens
    // on. nullptr until a cell is clicked or a key moves it; a column that goes takes it along.
    TcxGridDBColumn* FocusedColumn() const { return FFocusedColumn; }
    void SetFocusedColumn(TcxGridDBColumn* column);

    // Sorts by the column alone (the others lose their order), as a header click does.
    void SortByColumn(TcxGridDBColumn* column, TcxDataSortOrder order);
    // The sorted columns in their sort order.
    std::vector<TcxGridDBColumn*> SortedColumns() const;

    // The first row shown, kept so that the focused row stays in view.
    int TopRowIndex() const { return FTopRow; }
    void SetTopRowIndex(int value);
    // How far the columns are scrolled to the left, in pixels (the grid keeps it in range).
    int LeftPos() const { return FLeftPos; }
    void SetLeftPos(int value);

    std::function<void(TcxGridDBTableView* sender, TcxCanvas* canvas, TcxGridTableDataCellViewInfo* info, bool& done)>
        OnCustomDrawCell;
    TKeyEvent OnKeyDown;
    std::function<void(TcxGridDBTableView* sender, TcxGridTableDataCellViewInfo* cell, TMouseButton button,
                       TShiftState shift, bool& handled)>
        OnCellDblClick;
    TNotifyEvent OnFocusedRecordChanged;
    // The filter box's customise button (the filter builder is the screen's).
    TNotifyEvent OnFilterCustomize;
    // A column header's filter button.
    std::function<void(TcxGridDBTableView* sender, TcxGridDBColumn* column)> OnColumnFilterButtonClick;

    // Something shown changed: the grid repaints (once, after the last EndUpdate).
    void Changed();

private:
    friend class TcxGrid;
    friend class TcxGridLevel;
    friend class TcxGridDBColumn;
    friend class TcxGridDBDataController;
    void SetControl(TcxGrid* grid) { FGrid = grid; }
    void ColumnSortChanged(TcxGridDBColumn* column);
    void RemoveColumn(TcxGridDBColumn* column);
    void RenumberSort();

    TcxGrid* FGrid = nullptr;
    TcxGridDBDataController FDataController{this};
    std::vector<TcxGridDBColumn*> FColumns;
    int FUpdateCount = 0;
    bool FChangedWhileLocked = false;
    int FTopRow = 0;
    int FLeftPos = 0;
    TcxGridDBColumn* FFocusedColumn = nullptr;
};
