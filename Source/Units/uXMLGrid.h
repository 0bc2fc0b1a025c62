#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Data/DataSource.h"
#include "Platform/Data/MemTable.h"
#include "Platform/Packs/cxGrid.h"
#include "Platform/VCL/Menus.h"
#include "Source/Units/uXMLBase.h"

// The in-memory data set behind every data grid; it also holds the answers of field-list
// requests. It owns a data source made with the same owner, which LinkDataSource points at a
// data set (every user points it at the data set itself). Its data set creation is the
// table's plain CreateDataSet.
class TMemDataSet : public TMemTable {
    YJ_CLASS(TMemDataSet, TMemTable)
public:
    explicit TMemDataSet(TComponent* owner = nullptr);
    ~TMemDataSet() override;

    TDataSource* DataSource() const { return FDataSource; }
    void LinkDataSource(TDataSet* dataSet);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TDataSource* FDataSource = nullptr;
};

// Raised when the formatter is asked to format without its grid or view.
YJ_DECLARE_EXCEPTION(EGridException, Exception);

// Tags the formatter gives what it builds; other units test them.
constexpr std::intptr_t TagSysHiddenColumn = 96;
constexpr std::intptr_t TagCheckBoxColumn = 97;
constexpr std::intptr_t TagGlyphCheckBoxColumn = 98;
constexpr std::intptr_t TagFormatterMenuItem = 100;

// Entry "ResourceParam": resource names to picture files below the resource folder.
class TResourceParam {
public:
    void Load(const TStringXML& xml);
    // Resource folder + the file mapped to name; the folder alone for a name not in the map.
    // The file name comes from the dictionary with backslashes: it is kept inside the folder.
    std::string GetFileName(const std::string& name) const;
    std::string Folder;

private:
    std::vector<std::pair<std::string, std::string>> FFiles;
};

// Entry "GridParams".
struct TGridParams {
    int FrameWidth = 0;
    TColor FrameColor = static_cast<TColor>(0xFF000005);
    int LookAndFeelKind = 0;
    int DataRowHeight = 23;
    int HeaderHeight = 25;
    void Load(const TStringXML& xml);
};

// The entry named by the grid (any letter case), else "DefaultPrivateParams".
struct TGridPrivateParams {
    std::string EntryName;  // the entry the values came from
    std::string DetailKeyFieldName;
    std::string KeyFieldName;
    std::string MasterKeyFieldName;
    int FilterPosition = 1;
    int FilterVisible = 0;
    bool ColumnFilterVisible = true;
    bool ColumnsQuickCustomization = false;
    bool ColumnsAutoWidth = false;
    bool FooterVisible = false;
    std::string GridLineColor = "clBlack";
    int GridLines = 0;
    bool NavigatorVisible = false;
    int NavigatorOffset = 650;
    bool CellSelect = true;
    bool HideSelection = false;
    bool HideFocusRect = true;
    bool HideFocusRectOnExit = true;
    bool UnselectFocusedRecordOnExit = false;
    void Load(const TStringXML& xml, const std::string& gridName);
};

// The eight view styles, read once: "HeaderStyle", "FooterStyle", "DataStyle", "ContentEven",
// "ContentOld" (the odd rows), "Inactive", "Selection", "BackGround".
class TGridStyles {
public:
    static constexpr int Count = 8;
    static const std::array<const char*, Count> EntryNames;
    // A colour text that is neither a name nor a number raises EConvertError.
    void Load(const TStringXML& xml, const TResourceParam& resources);
    // nullptr outside 0 .. 7.
    TcxStyle* GetStyle(int index);

private:
    std::array<TcxStyle, Count> FStyles;
};

// Column styles made from font texts (and colour texts), one per distinct text, shared.
class TGridContentStyles {
public:
    TcxStyle* GetStyle(const std::string& fontText);
    TcxStyle* GetStyle(const std::string& fontText, const std::string& colorText);
    int Count() const { return static_cast<int>(FStyles.size()); }
    void Clear() { FStyles.clear(); }

private:
    std::map<std::string, std::unique_ptr<TcxStyle>> FStyles;
};

// The grid layout entry's column records.
struct TColumnsData {
    std::vector<TGridItem> Items;
    bool Found = false;
    void Load(const TGridXML& xml, const std::string& gridName);
};

class TFormatCxGridBase;

// The grid's pop-up menu from the nine definitions of entry "GridMenus": save layout, the
// column sub-menu, reset, shared widths, export with its three formats, and a spare command.
class TGridPopupMenu : public TPersistent {
    YJ_CLASS(TGridPopupMenu, TPersistent)
public:
    explicit TGridPopupMenu(TFormatCxGridBase* owner);
    ~TGridPopupMenu() override;

    TPopupMenu* PopupMenu() const { return FMenu; }
    // nil is ignored. A menu set here is not owned and must outlive the formatter, which takes
    // its own items out of it when it ends.
    void SetPopupMenu(TPopupMenu* value);
    void SetImageList(TImageList* value);

    // Reads the definitions and (with exactly nine) rebuilds the formatter's items.
    void Build(const TStringXML& xml);
    void RunCommand(TMenuItem* item);
    void FillColumnItems();
    TMenuItem* ColumnMenu() const { return FColumnMenu; }

private:
    struct TDefinition {
        std::string Caption;
        std::string Name;
        bool Enabled = true;
        bool Visible = true;
        int ImageIndex = -1;
        bool Valid = false;
    };
    TMenuItem* MakeItem(const TDefinition& d, bool command);
    TMenuItem* MakeLine(int& lines);

    TFormatCxGridBase* FOwner;
    TPopupMenu* FMenu;
    std::unique_ptr<TPopupMenu> FOwnMenu;
    std::vector<TDefinition> FDefinitions;
    TMenuItem* FColumnMenu = nullptr;
};

// Formats a data grid from the dictionary: the grid layout named by the grid name gives the
// columns, the String section the look, options, styles and pop-up menu. Made through
// Create / CreateWithXML (the virtual constructors).
class TFormatCxGridBase : public TObject {
public:
    ~TFormatCxGridBase() override;
    std::string ClassName() const override { return "TFormatCxGridBase"; }

    template <class T>
    static std::unique_ptr<T> Create(bool withPopupMenu, bool withDataSet)
    {
        std::unique_ptr<T> formatter(new T());
        formatter->Construct(withPopupMenu, withDataSet);
        return formatter;
    }
    // The dictionaries are the caller's; they must outlive the formatter.
    template <class T>
    static std::unique_ptr<T> CreateWithXML(TStringXML* stringXML, TGridXML* gridXML, bool withPopupMenu,
                                            bool withDataSet)
    {
        std::unique_ptr<T> formatter(new T());
        formatter->FStringXML = stringXML;
        formatter->FGridXML = gridXML;
        formatter->Construct(withPopupMenu, withDataSet);
        return formatter;
    }

    virtual void LoadSettings();
    virtual void ApplyGridSettings();
    virtual void BuildColumns();
    // CheckGrid, LoadSettings, ApplyGridSettings, BuildColumns, then the menu.
    virtual void FormatView();
    virtual void Attach(TcxGrid* grid, TcxGridDBTableView* view);
    virtual void ResetData() {}
    virtual void ExtraCommand() {}
    // Writes the layout entry back from the view's columns and saves the Grid dictionary to the
    // layout file. ok is false when the grid has no layout entry (nothing is written then) or
    // the file cannot be written.
    virtual void SaveLayout(bool& ok);

    void SetGrid(TcxGrid* grid);
    void SetView(TcxGridDBTableView* view) { FView = view; }
    TcxGrid* Grid() const { return FGrid; }
    TcxGridDBTableView* View() const { return FView; }
    void CheckGrid() const;
    void ReportError(const std::string& text) const;
    int ShowMessageBox(const std::string& text, int flags) const;
    TStringXML* GetStringXML();
    TGridXML* GetGridXML();
    void SetColumnsAutoWidth(bool value);

    // Export through one dialog offering the three formats, or one format each.
    void ExportWithDialog();
    void ExportToExcel();
    void ExportToHTML();
    void ExportToText();
    void Preview() {}

    HWND OwnerWindow = 0;
    std::string GridName;
    std::string ResourceFolder;
    std::string LayoutFile;
    std::function<void(TObject* sender)> OnColumnAction;
    std::function<void(TObject* sender, int buttonIndex)> OnButtonClick;

    TResourceParam& Resources() { return FResources; }
    TGridParams& GridParams() { return FGridParams; }
    TGridPrivateParams& PrivateParams() { return FPrivateParams; }
    TGridStyles& Styles() { return FStyles; }
    TGridContentStyles& ColumnStyles() { return FColumnStyles; }
    TColumnsData& Columns() { return FColumns; }
    bool HasColumns() const { return FHasColumns; }
    TGridPopupMenu* GridPopupMenu() const { return FPopupMenu.get(); }

protected:
    TFormatCxGridBase() = default;
    virtual void Construct(bool withPopupMenu, bool withDataSet);
    enum class TExportFormat { Excel, Html, Text };
    void Export(const std::string& filter, const std::string& defaultExt, const TExportFormat* fixed);

    bool FHasColumns = false;
    bool FWithPopupMenu = false;
    bool FWithDataSet = false;

private:
    TStringXML* FStringXML = nullptr;
    TGridXML* FGridXML = nullptr;
    std::unique_ptr<TStringXML> FOwnStringXML;
    std::unique_ptr<TGridXML> FOwnGridXML;
    TcxGrid* FGrid = nullptr;
    TcxGridDBTableView* FView = nullptr;
    TResourceParam FResources;
    TGridParams FGridParams;
    TGridPrivateParams FPrivateParams;
    TGridStyles FStyles;
    TGridContentStyles FColumnStyles;
    TColumnsData FColumns;
    std::unique_ptr<TGridPopupMenu> FPopupMenu;
};

// A formatter with its own in-memory data set bound to the view.
class TMemFormatCxGridBase : public TFormatCxGridBase {
public:
    ~TMemFormatCxGridBase() override;
    std::string ClassName() const override { return "TMemFormatCxGridBase"; }

    void FormatView() override;
    void Attach(TcxGrid* grid, TcxGridDBTableView* view) override;
    // When the layout had columns: the current index goes, the data set closes and opens
    // again, empty; errors are ignored.
    void ResetData() override;
    virtual void SetIndexName(const std::string& name);
    // Field definitions from the layout's column records, then the data set made from them.
    virtual void InitDataSet();

    TMemDataSet* DataSet() const { return FDataSet.get(); }
    void BeginUpdate();
    void EndUpdate();
    void ClearRows();
    bool IsEmpty() const;
    const std::string& FilterText() const { return FFilterText; }
    void SetFilterText(const std::string& text);
    void SetFiltered(bool value);
    void DeleteIndex(const std::string& name);

protected:
    TMemFormatCxGridBase() = default;
    void Construct(bool withPopupMenu, bool withDataSet) override;

private:
    std::string FFilterText;
    std::unique_ptr<TMemDataSet> FDataSet;
    std::string FSortFieldName;
};

class TMemFormatCxGrid : public TMemFormatCxGridBase {
public:
    std::string ClassName() const override { return "TMemFormatCxGrid"; }

protected:
    friend class TFormatCxGridBase;
    TMemFormatCxGrid() = default;
};

// The class of the skin applier's shared formatter.
class TMemFormatCxGridHook : public TMemFormatCxGrid {
public:
    std::string ClassName() const override { return "TMemFormatCxGridHook"; }

protected:
    friend class TFormatCxGridBase;
    TMemFormatCxGridHook() = default;
};
