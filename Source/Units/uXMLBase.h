#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Base/TObject.h"
#include "Platform/Xml/NativeXml.h"
#include "Source/Units/uXMLContainer.h"

class TStringList;

// The XML dictionary: texts, value lists, grid layouts, protocol fields and function codes in
// one document file, plain or in the scrambled container. Each dictionary object holds its own
// copy of the document and reads one section of it; the objects made from one reading of the
// file (TXMLSource) share the parsed tree until one of them needs a copy of its own.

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

// Records found by code ignoring ASCII case without a scan: open addressing over the records'
// positions, built once from their codes. The builder says which of two records with the same
// code is found.
class TCodeIndex {
public:
    enum class TDuplicates { KeepFirst, KeepLast };

    // codeOf(i) is the code of record i, for i below count.
    template <class CodeOf>
    void Build(std::size_t count, CodeOf codeOf, TDuplicates duplicates);
    // The position of the record whose code equals code ignoring case; -1 when there is none.
    template <class CodeOf>
    int Find(std::string_view code, CodeOf codeOf) const;
    void Clear() { FSlots.clear(); }

private:
    static std::size_t Hash(std::string_view code);
    // Position + 1 of a record; 0 is a free slot.
    std::vector<std::uint32_t> FSlots;
};

template <class CodeOf>
void TCodeIndex::Build(std::size_t count, CodeOf codeOf, TDuplicates duplicates)
{
    std::size_t size = 8;
    while (size < 2 * count)
        size *= 2;
    FSlots.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view code = codeOf(i);
        std::size_t slot = Hash(code) & mask;
        while (FSlots[slot] != 0 && !SameText(codeOf(FSlots[slot] - 1), code))
            slot = (slot + 1) & mask;
        if (FSlots[slot] == 0 || duplicates == TDuplicates::KeepLast)
            FSlots[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

template <class CodeOf>
int TCodeIndex::Find(std::string_view code, CodeOf codeOf) const
{
    if (FSlots.empty())
        return -1;
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t slot = Hash(code) & mask; FSlots[slot] != 0; slot = (slot + 1) & mask)
        if (SameText(codeOf(FSlots[slot] - 1), code))
            return static_cast<int>(FSlots[slot] - 1);
    return -1;
}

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
    // Dict and String entries: the items by trimmed Code, the later of two with one code found.
    TCodeIndex ItemIndex;
    // Items and ItemCount are read from the element when the entry is first asked for.
    bool ItemsRead = false;
};

using TDictInfo = TXMLEntry<TDictItem>;
using TGridInfo = TXMLEntry<TGridItem>;
using TProtInfo = TXMLEntry<TProtItem>;
using TFunctionCodeInfo = TXMLEntry<TFunctionCodeItem>;

class TXMLBase;

// One reading of a dictionary file: read, checked, unscrambled and parsed once, with its root
// renamed "Root", for as many dictionary objects as are made from it. Each object behaves as
// though it had read the file itself: they share the parsed tree until one of them hands out a
// node of it, changes it or saves it, and that one then takes a copy of its own.
class TXMLSource {
public:
    // A blank name is "DictData.dat" beside the module file. A missing file raises
    // "<file>文件没有找到!"; a file that cannot be read or loaded goes to the damaged-file
    // handler, and EDictionaryError is raised when that returns.
    static TXMLSource Open(const std::string& fileName);
    // The bytes as if they were the named file's.
    static TXMLSource FromData(std::string_view bytes, const std::string& fileName);

    template <class T>
    std::unique_ptr<T> Make() const;

    const std::string& FileName() const { return FFileName; }
    // To read only: the objects made from the source share its tree.
    const TContainerXml& Document() const { return FDocument; }
    // The first element below the root named so, as TXmlNode::FindElement finds it; the
    // sections of the dictionary classes are found in one walk at the first call.
    TXmlNode FindSection(std::string_view name) const;

    TXMLSource(const TXMLSource&) = delete;
    TXMLSource& operator=(const TXMLSource&) = delete;

private:
    TXMLSource(std::string bytes, const std::string& fileName);
    TContainerXml FDocument;
    std::string FFileName;
    mutable std::vector<TXmlNode> FSections;
};

class TXMLBase : public TObject {
public:
    ~TXMLBase() override = default;
    std::string ClassName() const override { return "TXMLBase"; }

    // The dictionary read from bytes as if they were the file's; Save writes to fileName.
    template <class T>
    static std::unique_ptr<T> CreateFromData(std::string_view bytes, const std::string& fileName)
    {
        return TXMLSource::FromData(bytes, fileName).Make<T>();
    }

    virtual void Save();
    // A blank name saves to the own file; another name leaves the own name as it was.
    virtual void SaveAs(const std::string& fileName);

    // The first element below the root named so (ignoring case, depth-first); when there is
    // none, an empty one added under the root, in memory only.
    TXmlNode FindOrAddNode(std::string_view name);

    TContainerXml& Document();
    const TContainerXml& Document() const;
    TXmlNode Root() const;
    const std::string& FileName() const { return FFileName; }

protected:
    friend class TXMLSource;
    TXMLBase() = default;

    // What the virtual constructor did: open the file (blank: "DictData.dat" beside the module
    // file), then run the class's own set-up.
    template <class T>
    static std::unique_ptr<T> Make(const std::string& fileName)
    {
        return TXMLSource::Open(fileName).Make<T>();
    }

    // The class's own parameterless constructor: binds its section and loads its entries. It
    // reads the tree and changes nothing in it.
    virtual void Init() = 0;

    // Makes the tree the object's own before one of its nodes leaves the object, or before it
    // changes or is saved. Logically const: the document's content stays what it was.
    void OwnDocument() const;
    // The handles into the tree the object holds, for OwnDocument to move into the copy.
    virtual void CollectNodes(std::vector<TXmlNode*>& nodes) const;
    // Runs once the tree is the object's own.
    virtual void DocumentOwned() const {}
    // The root for reading, without taking a copy of the tree.
    TXmlNode RootNode() const { return FRoot; }
    // The section element for binding, without taking a copy of the tree.
    TXmlNode FindSectionNode(std::string_view name) const;

private:
    template <class T>
    static std::unique_ptr<T> MakeFrom(const TXMLSource& source)
    {
        std::unique_ptr<T> xml(new T());
        TXMLBase* base = xml.get();
        base->Attach(source);
        base->Init();
        base->FSource = nullptr;
        return xml;
    }
    void Attach(const TXMLSource& source);

    // The source being read from, while the set-up runs.
    const TXMLSource* FSource = nullptr;

    mutable TContainerXml FDocument;
    mutable TXmlNode FRoot;
    mutable bool FOwned = false;
    std::string FFileName;
};

template <class T>
std::unique_ptr<T> TXMLSource::Make() const
{
    return TXMLBase::MakeFrom<T>(*this);
}

template <class TInfo>
class TXMLManager : public TXMLBase {
public:
    using TItem = typename TInfo::ItemType;
    using TEntries = std::vector<std::unique_ptr<TInfo>>;

    std::string ClassName() const override { return "TXMLManager"; }

    virtual void ClearItems();
    // Appends an entry record per element of the section, in document order. An entry's items
    // are read from its element when the entry is first asked for (found by code, or through
    // Entries): a session asks for few of a dictionary's entries. Until then the tree is as it
    // was loaded unless changed through its nodes; ReloadColumns reads an entry again any time.
    virtual void LoadItems();

    // Every entry, its items read.
    const TEntries& Entries() const;
    TXmlNode Section() const;

protected:
    // The first element of that name below the root. One that is missing is added when the
    // tree becomes the object's own; until then the section reads as empty.
    void SetSection(std::string_view name);
    // Reads the entry's items from the child elements its element has now.
    void LoadEntryItems(TInfo& entry) const;
    void ReadItemsOnce(TInfo& entry) const;
    virtual void ReadItem(TXmlNode node, TItem& item) const = 0;
    // After an entry's items were read.
    virtual void IndexItems(TInfo&) const {}
    // First entry whose Code equals code ignoring case, its items read; a code blank after
    // trimming finds none.
    TInfo* FindByCode(std::string_view code) const;
    // The same without reading the items.
    TInfo* FindHeader(std::string_view code) const;

    void CollectNodes(std::vector<TXmlNode*>& nodes) const override;
    void DocumentOwned() const override;

    TEntries FEntries;
    mutable TXmlNode FSection;

private:
    std::string FSectionName;
    // Sections the tree lacks, added when it becomes the object's own, in binding order.
    mutable std::vector<std::string> FMissingSections;
    TCodeIndex FEntryIndex;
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
    void IndexItems(TDictInfo& entry) const override;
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
