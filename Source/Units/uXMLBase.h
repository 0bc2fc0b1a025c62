#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Base/TObject.h"
#include "Platform/Xml/NativeXml.h"
#include "Source/Units/uXMLContainer.h"

class TStringList;

// The XML dictionary: texts, value lists, grid layouts, protocol fields and function codes in
// one document file, plain or in the scrambled container. Each dictionary object holds its own
// copy of the document and reads one section of it.

// Raised out of a dictionary's creation once the damaged-file handler has returned; the
// default handler never returns.
YJ_DECLARE_EXCEPTION(EDictionaryError, Exception);

// A dictionary file that cannot be loaded stops the module: the default shows the message in
// the host's error box, drains the log writer and ends the process with exit code 1. message
// is "配置文件[<file>]已损坏,系统无法正常启动!", cause the reader's or the parser's error.
using TFatalDictionaryHandler =
    std::function<void(const std::string& message, const std::string& fileName, const std::string& cause)>;
// nullptr restores the default.
void SetFatalDictionaryHandler(TFatalDictionaryHandler handler);

// The dictionary's boolean texts: a number (0 false, others true) or True / False in any case;
// anything else gives the default.
bool StrToBoolDef(std::string_view text, bool defaultValue);

// The field types a dictionary FieldType number selects.
enum class TXMLFieldType : std::uint8_t {
    String,
    Integer,
    Float,
    Currency,
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,
    Graphic,
};
// 1 integer ... 9 graphic; any other number a string.
TXMLFieldType FieldTypeOfCode(int code);
// The reverse, as a saved layout writes it: string 0 ... graphic 9.
int CodeOfFieldType(TXMLFieldType type);

// Item of the Dict and String sections.
struct TDictItem {
    std::string Code;
    std::string Desc;  // through the caption word replacement
};

// One column of a grid layout. Texts are cut to their GBK widths, never inside a character.
struct TGridItem {
    std::string AEntityID;      // 30, upper-cased
    std::string TableName;      // 60, upper-cased
    std::string FieldName;      // 30, upper-cased
    std::string FieldDesc;      // 100, upper-cased, then word-replaced
    std::string DataField;      // 100, upper-cased
    bool Visible = false;
    bool SysVisible = false;
    int ColIndex = 0;
    int ColWidth = 80;
    TXMLFieldType FieldType = TXMLFieldType::String;
    int FieldSize = 30;
    std::uint8_t Alignment = 2;
    std::uint8_t CalcType = 0;
    std::string DisplayFormat;  // 30
    std::string DictCode;       // 30
    std::string ColFont;        // 100
    int ColKind = 0;
    std::string ColButtonBMP;   // 100
    bool ColFilter = false;
    std::string ColColor;       // 30
};

struct TProtItem {
    std::string EntityID;     // 50, upper-cased
    std::string FieldName;    // 50, upper-cased
    std::string FieldDesc;    // 255, upper-cased, then word-replaced
    bool Usable = false;
    bool Need = false;
    int ColIndex = 0;
    TXMLFieldType FieldType = TXMLFieldType::String;  // integer for 1, string otherwise
    int FieldSize = 30;
    std::string Unit;         // 30
    std::string Expressions;  // 50
};

struct TFunctionCodeItem {
    std::string FunctionCode;   // 50, upper-cased
    std::string FunctionAlias;  // 100, upper-cased
    std::string FunctionName;   // 200
    std::string ProtocolID;     // 30, upper-cased
    std::string FormID;         // 100, upper-cased
    std::string FormCaption;    // 100, trimmed
    std::string GridID;         // 200, upper-cased
    std::string Comm1;          // 100 each
    std::string Comm2;
    std::string Comm3;
};

// One entry of a section: its attributes and its items, whatever the elements are called.
template <class TItem>
struct TXMLEntry {
    using ItemType = TItem;
    std::string Code;
    std::string Name;
    bool AllowEdit = false;
    int ItemCount = 0;
    TXmlNode Element;
    std::vector<TItem> Items;
};

using TDictInfo = TXMLEntry<TDictItem>;
using TGridInfo = TXMLEntry<TGridItem>;
using TProtInfo = TXMLEntry<TProtItem>;
using TFunctionCodeInfo = TXMLEntry<TFunctionCodeItem>;

class TXMLBase : public TObject {
public:
    ~TXMLBase() override = default;
    std::string ClassName() const override { return "TXMLBase"; }

    // The dictionary read from bytes as if they were the file's; Save writes to fileName.
    template <class T>
    static std::unique_ptr<T> CreateFromData(std::string_view bytes, const std::string& fileName)
    {
        std::unique_ptr<T> xml(new T());
        TXMLBase* base = xml.get();
        base->OpenData(bytes, fileName);
        base->Init();
        return xml;
    }

    virtual void Save();
    // A blank name saves to the own file; another name leaves the own name as it was.
    virtual void SaveAs(const std::string& fileName);

    // The first element below the root named so (ignoring case, depth-first); when there is
    // none, an empty one added under the root, in memory only.
    TXmlNode FindOrAddNode(std::string_view name);

    TContainerXml& Document() { return FDocument; }
    const TContainerXml& Document() const { return FDocument; }
    TXmlNode Root() const { return FRoot; }
    const std::string& FileName() const { return FFileName; }

protected:
    TXMLBase() = default;

    // What the virtual constructor did: open the file (blank: "DictData.dat" beside the module
    // file), then run the class's own set-up.
    template <class T>
    static std::unique_ptr<T> Make(const std::string& fileName)
    {
        std::unique_ptr<T> xml(new T());
        TXMLBase* base = xml.get();
        base->OpenFile(fileName);
        base->Init();
        return xml;
    }

    // The class's own parameterless constructor: binds its section and loads its entries.
    virtual void Init() = 0;

private:
    void OpenFile(const std::string& fileName);
    void OpenData(std::string_view bytes, const std::string& fileName);

    TContainerXml FDocument;
    TXmlNode FRoot;
    std::string FFileName;
};

template <class TInfo>
class TXMLManager : public TXMLBase {
public:
    using TItem = typename TInfo::ItemType;
    using TEntries = std::vector<std::unique_ptr<TInfo>>;

    std::string ClassName() const override { return "TXMLManager"; }

    virtual void ClearItems() { FEntries.clear(); }
    // Appends an entry record per element of the section, in document order.
    virtual void LoadItems();

    const TEntries& Entries() const { return FEntries; }
    TXmlNode Section() const { return FSection; }

protected:
    void SetSection(std::string_view name) { FSection = FindOrAddNode(name); }
    // Reads the entry's items from the child elements its element has now.
    void LoadEntryItems(TInfo& entry) const;
    virtual void ReadItem(TXmlNode node, TItem& item) const = 0;
    // First entry whose Code equals code ignoring case; a code blank after trimming finds none.
    TInfo* FindByCode(std::string_view code) const;

    TEntries FEntries;
    TXmlNode FSection;
};

extern template class TXMLManager<TDictInfo>;
extern template class TXMLManager<TGridInfo>;
extern template class TXMLManager<TProtInfo>;
extern template class TXMLManager<TFunctionCodeInfo>;

class TDictXML : public TXMLManager<TDictInfo> {
public:
    static std::unique_ptr<TDictXML> Create(const std::string& fileName) { return Make<TDictXML>(fileName); }
    std::string ClassName() const override { return "TDictXML"; }

    bool FindEntry(std::string_view code, const TDictInfo*& entry) const;
    bool EntryExists(std::string_view code) const;
    // Nothing unless both lists are given; else both cleared and filled with the trimmed
    // codes and descriptions.
    void GetItems(std::string_view entryCode, TStringList* codes, TStringList* descs) const;
    void GetDescs(std::string_view entryCode, TStringList* list) const;
    // "code=desc" lines.
    void GetNameValues(std::string_view entryCode, TStringList* list) const;
    // The untrimmed Desc of the last item whose trimmed Code equals itemCode ignoring case.
    std::string ReadString(std::string_view entryCode, std::string_view itemCode, std::string_view defaultValue) const;
    bool ReadBool(std::string_view entryCode, std::string_view itemCode, bool defaultValue) const;
    int ReadInteger(std::string_view entryCode, std::string_view itemCode, int defaultValue) const;
    // Dictionary values are data of the installation: these accept the call and store nothing.
    void WriteBool(std::string_view, std::string_view, bool) {}
    void WriteInteger(std::string_view, std::string_view, int) {}
    void WriteString(std::string_view, std::string_view, std::string_view) {}

protected:
    friend class TXMLBase;
    TDictXML() = default;
    void Init() override;
    void ReadItem(TXmlNode node, TDictItem& item) const override;
};

// Dict entries first, then String entries: a Dict entry wins a code both carry.
class TStringXML : public TDictXML {
public:
    static std::unique_ptr<TStringXML> Create(const std::string& fileName) { return Make<TStringXML>(fileName); }
    std::string ClassName() const override { return "TStringXML"; }

    std::string GetString(std::string_view entryCode, std::string_view itemCode, std::string_view defaultValue) const
    {
        return ReadString(entryCode, itemCode, defaultValue);
    }

protected:
    friend class TXMLBase;
    TStringXML() = default;
    void Init() override;
};

class TGridXML : public TXMLManager<TGridInfo> {
public:
    static std::unique_ptr<TGridXML> Create(const std::string& fileName) { return Make<TGridXML>(fileName); }
    std::string ClassName() const override { return "TGridXML"; }

    // The Grid section starts afresh each time.
    void LoadItems() override;

    bool FindGrid(std::string_view gridName, TGridInfo*& entry) const;
    // The entry's columns read again from its element; nullptr reloads the whole section,
    // which invalidates every entry pointer handed out before.
    void ReloadColumns(TGridInfo* entry);
    // The entry's elements replaced by one "Field" element per column, as a saved layout is
    // written; ReloadColumns then reads them back.
    void WriteColumns(TGridInfo& entry, const std::vector<TGridItem>& columns);
    // The attributes of one column written into an element: texts trimmed, booleans "True" or
    // "False", the field type as its dictionary number.
    static void WriteGridItem(TXmlNode element, const TGridItem& item);

protected:
    friend class TXMLBase;
    TGridXML() = default;
    void Init() override;
    void ReadItem(TXmlNode node, TGridItem& item) const override;
};

class TProtocolXML : public TXMLManager<TProtInfo> {
public:
    static std::unique_ptr<TProtocolXML> Create(const std::string& fileName) { return Make<TProtocolXML>(fileName); }
    std::string ClassName() const override { return "TProtocolXML"; }

protected:
    friend class TXMLBase;
    TProtocolXML() = default;
    void Init() override;
    void ReadItem(TXmlNode node, TProtItem& item) const override;
};

// The class the parameter object creates for the Protocol section.
class TProtocolManager : public TProtocolXML {
public:
    static std::unique_ptr<TProtocolManager> Create(const std::string& fileName)
    {
        return Make<TProtocolManager>(fileName);
    }
    std::string ClassName() const override { return "TProtocolManager"; }

protected:
    friend class TXMLBase;
    TProtocolManager() = default;
};

class TFunctionCodeXML : public TXMLManager<TFunctionCodeInfo> {
public:
    static std::unique_ptr<TFunctionCodeXML> Create(const std::string& fileName)
    {
        return Make<TFunctionCodeXML>(fileName);
    }
    std::string ClassName() const override { return "TFunctionCodeXML"; }

protected:
    friend class TXMLBase;
    TFunctionCodeXML() = default;
    void Init() override;
    void ReadItem(TXmlNode node, TFunctionCodeItem& item) const override;
};
