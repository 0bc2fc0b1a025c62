#include "Source/Units/uXMLBase.h"

#include <cstdio>
#include <unistd.h>

#include "Platform/Base/Files.h"
#include "Platform/Base/Format.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uPaths.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSysLogManager.h"
#include "Source/Units/uWordReplace.h"

namespace {

constexpr const char* DefaultDictionaryName = "DictData.dat";

TFatalDictionaryHandler& FatalHandler()
{
    static TFatalDictionaryHandler handler;
    return handler;
}

// The module cannot run without its texts, so it stops the host with it, as it always did;
// only the exit code now says that it failed.
[[noreturn]] void EndProcessOnDamagedDictionary(const std::string& message, const std::string& fileName,
                                                const std::string& cause)
{
    std::fprintf(stderr, "%s: %s\n", fileName.c_str(), cause.c_str());
    if (ModuleHost)
        ModuleHost->ShowError(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
    ShutdownSysLogManager();
    std::fflush(nullptr);
    ::_exit(1);
}

std::string_view TrimView(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

std::string Fit(std::string text, std::size_t width)
{
    // A GBK text is never longer than its UTF-8 form, so a short one needs no measuring.
    return text.size() <= width ? text : Gbk::Cut(text, width);
}

std::string Replaced(const std::string& text)
{
    return GetWordReplace()->Replace(text);
}

std::string Text(TXmlNode node, std::string_view name, std::size_t width)
{
    return Fit(node.ReadAttributeString(name), width);
}

std::string Upper(TXmlNode node, std::string_view name, std::size_t width)
{
    return Fit(UpperCase(node.ReadAttributeString(name)), width);
}

std::string UpperReplaced(TXmlNode node, std::string_view name, std::size_t width)
{
    return Fit(Replaced(UpperCase(node.ReadAttributeString(name))), width);
}

bool ItemBool(TXmlNode node, std::string_view name)
{
    const std::string text = node.ReadAttributeString(name);
    return SameText(text, "TRUE") || text == "1";
}

int ItemInt(TXmlNode node, std::string_view name, int defaultValue)
{
    return StrToIntDef(node.ReadAttributeString(name), defaultValue);
}

std::uint8_t ItemByte(TXmlNode node, std::string_view name, int defaultValue)
{
    // An 8-bit field keeps the low byte, as the record's field did.
    return static_cast<std::uint8_t>(ItemInt(node, name, defaultValue) & 0xFF);
}

// The runtime's boolean texts: a number (0 false, others true) or True / False in any case.
bool TryStrToBool(std::string_view text, bool& value)
{
    long double number = 0;
    if (TryStrToFloat(text, number)) {
        value = number != 0;
        return true;
    }
    if (SameText(text, "True")) {
        value = true;
        return true;
    }
    if (SameText(text, "False")) {
        value = false;
        return true;
    }
    return false;
}

bool StrToBool(std::string_view text)
{
    bool value = false;
    if (!TryStrToBool(text, value))
        throw EConvertError(Format("'%s' is not a valid boolean value", text));
    return value;
}

[[noreturn]] void ReportDamaged(const std::string& fileName, const std::string& cause)
{
    const std::string message = Format("配置文件[%s]已损坏,系统无法正常启动!", fileName);
    if (const TFatalDictionaryHandler& handler = FatalHandler())
        handler(message, fileName, cause);
    else
        EndProcessOnDamagedDictionary(message, fileName, cause);
    throw EDictionaryError(message);
}

template <class TInfo>
void ReadEntryHeader(TXmlNode element, TInfo& entry)
{
    entry.Code = element.ReadAttributeString("Code");
    entry.Name = element.ReadAttributeString("Name");
    entry.AllowEdit = StrToBool(element.ReadAttributeString("AllowEdit", "False"));
    entry.Element = element;
}

} // namespace

bool StrToBoolDef(std::string_view text, bool defaultValue)
{
    bool value = false;
    return TryStrToBool(text, value) ? value : defaultValue;
}


void SetFatalDictionaryHandler(TFatalDictionaryHandler handler)
{
    FatalHandler() = std::move(handler);
}

TXMLFieldType FieldTypeOfCode(int code)
{
    switch (code) {
    case 1: return TXMLFieldType::Integer;
    case 2: return TXMLFieldType::Float;
    case 3: return TXMLFieldType::Currency;
    case 4: return TXMLFieldType::Boolean;
    case 5: return TXMLFieldType::Date;
    case 6: return TXMLFieldType::Time;
    case 7: return TXMLFieldType::DateTime;
    case 8: return TXMLFieldType::Memo;
    case 9: return TXMLFieldType::Graphic;
    default: return TXMLFieldType::String;
    }
}

int CodeOfFieldType(TXMLFieldType type)
{
    switch (type) {
    case TXMLFieldType::String: return 0;
    case TXMLFieldType::Integer: return 1;
    case TXMLFieldType::Float: return 2;
    case TXMLFieldType::Currency: return 3;
    case TXMLFieldType::Boolean: return 4;
    case TXMLFieldType::Date: return 5;
    case TXMLFieldType::Time: return 6;
    case TXMLFieldType::DateTime: return 7;
    case TXMLFieldType::Memo: return 8;
    case TXMLFieldType::Graphic: return 9;
    }
    return 0;
}

void TXMLBase::OpenFile(const std::string& fileName)
{
    const std::string name =
        Trim(fileName).empty() ? ExtractFilePath(GetPathsModuleFile()) + DefaultDictionaryName : fileName;
    if (!FileExists(name))
        throw Exception(Format("%s文件没有找到!", name));
    std::string bytes;
    try {
        bytes = ReadWholeFile(name);
    } catch (const Exception& e) {
        ReportDamaged(name, e.Message());
    }
    OpenData(bytes, name);
}

void TXMLBase::OpenData(std::string_view bytes, const std::string& fileName)
{
    try {
        FDocument.LoadFromData(bytes);
    } catch (const Exception& e) {
        ReportDamaged(fileName, e.Message());
    }
    FDocument.SetLineBreak("\r\n");
    FRoot = FDocument.Root();
    FRoot.SetName("Root");
    FFileName = fileName;
}

void TXMLBase::Save()
{
    SaveAs(FFileName);
}

void TXMLBase::SaveAs(const std::string& fileName)
{
    FDocument.SaveToFile(Trim(fileName).empty() ? FFileName : fileName);
}

TXmlNode TXMLBase::FindOrAddNode(std::string_view name)
{
    if (TXmlNode found = FRoot.FindElement(name))
        return found;
    return FRoot.AddElement(name);
}

template <class TInfo>
void TXMLManager<TInfo>::LoadItems()
{
    for (TXmlNode element = FSection.FirstElement(); element; element = element.NextElement()) {
        auto entry = std::make_unique<TInfo>();
        ReadEntryHeader(element, *entry);
        LoadEntryItems(*entry);
        FEntries.push_back(std::move(entry));
    }
}

template <class TInfo>
void TXMLManager<TInfo>::LoadEntryItems(TInfo& entry) const
{
    entry.ItemCount = entry.Element.ElementCount();
    entry.Items.clear();
    entry.Items.resize(static_cast<std::size_t>(entry.ItemCount));
    std::size_t i = 0;
    for (TXmlNode node = entry.Element.FirstElement(); node; node = node.NextElement())
        ReadItem(node, entry.Items[i++]);
}

template <class TInfo>
TInfo* TXMLManager<TInfo>::FindByCode(std::string_view code) const
{
    if (TrimView(code).empty())
        return nullptr;
    for (const auto& entry : FEntries)
        if (SameText(entry->Code, code))
            return entry.get();
    return nullptr;
}

template class TXMLManager<TDictInfo>;
template class TXMLManager<TGridInfo>;
template class TXMLManager<TProtInfo>;
template class TXMLManager<TFunctionCodeInfo>;

void TDictXML::Init()
{
    SetSection("Dict");
    LoadItems();
}

void TDictXML::ReadItem(TXmlNode node, TDictItem& item) const
{
    item.Code = node.ReadAttributeString("Code");
    item.Desc = Replaced(node.ReadAttributeString("Desc"));
}

bool TDictXML::FindEntry(std::string_view code, const TDictInfo*& entry) const
{
    entry = FindByCode(code);
    return entry != nullptr;
}

bool TDictXML::EntryExists(std::string_view code) const
{
    return FindByCode(code) != nullptr;
}

void TDictXML::GetItems(std::string_view entryCode, TStringList* codes, TStringList* descs) const
{
    if (!codes || !descs)
        return;
    codes->Clear();
    descs->Clear();
    if (const TDictInfo* entry = FindByCode(entryCode)) {
        for (const TDictItem& item : entry->Items) {
            codes->Add(std::string(TrimView(item.Code)));
            descs->Add(std::string(TrimView(item.Desc)));
        }
    }
}

void TDictXML::GetDescs(std::string_view entryCode, TStringList* list) const
{
    if (!list)
        return;
    list->Clear();
    if (const TDictInfo* entry = FindByCode(entryCode))
        for (const TDictItem& item : entry->Items)
            list->Add(std::string(TrimView(item.Desc)));
}

void TDictXML::GetNameValues(std::string_view entryCode, TStringList* list) const
{
    if (!list)
        return;
    list->Clear();
    if (const TDictInfo* entry = FindByCode(entryCode))
        for (const TDictItem& item : entry->Items)
            list->Add(Format("%s=%s", TrimView(item.Code), TrimView(item.Desc)));
}

std::string TDictXML::ReadString(std::string_view entryCode, std::string_view itemCode,
                                 std::string_view defaultValue) const
{
    const TDictInfo* entry = FindByCode(entryCode);
    if (!entry)
        return std::string(defaultValue);
    const TDictItem* found = nullptr;
    for (const TDictItem& item : entry->Items)
        if (SameText(TrimView(item.Code), itemCode))
            found = &item;
    return found ? found->Desc : std::string(defaultValue);
}

bool TDictXML::ReadBool(std::string_view entryCode, std::string_view itemCode, bool defaultValue) const
{
    return StrToBoolDef(ReadString(entryCode, itemCode, defaultValue ? "True" : "False"), defaultValue);
}

int TDictXML::ReadInteger(std::string_view entryCode, std::string_view itemCode, int defaultValue) const
{
    return StrToIntDef(ReadString(entryCode, itemCode, IntToStr(defaultValue)), defaultValue);
}

void TStringXML::Init()
{
    // Both sections go into one list without clearing: Dict entries are found first.
    SetSection("Dict");
    LoadItems();
    SetSection("String");
    LoadItems();
}

void TGridXML::Init()
{
    SetSection("Grid");
    LoadItems();
}

void TGridXML::LoadItems()
{
    ClearItems();
    TXMLManager<TGridInfo>::LoadItems();
}

void TGridXML::ReadItem(TXmlNode node, TGridItem& item) const
{
    item.AEntityID = Upper(node, "AEntityID", 30);
    item.TableName = Upper(node, "TableName", 60);
    item.FieldName = Upper(node, "FieldName", 30);
    item.FieldDesc = UpperReplaced(node, "FieldDesc", 100);
    item.DataField = Upper(node, "DataField", 100);
    item.Visible = ItemBool(node, "Visible");
    item.SysVisible = ItemBool(node, "SysVisible");
    item.ColIndex = ItemInt(node, "ColIndex", 0);
    item.ColWidth = ItemInt(node, "ColWidth", 80);
    item.FieldType = FieldTypeOfCode(ItemInt(node, "FieldType", 0));
    item.FieldSize = ItemInt(node, "FieldSize", 30);
    item.Alignment = ItemByte(node, "Alignment", 2);
    item.CalcType = ItemByte(node, "CalcType", 0);
    item.DisplayFormat = Text(node, "DisplayFormat", 30);
    item.DictCode = Text(node, "DictCode", 30);
    item.ColFont = Text(node, "ColFont", 100);
    item.ColKind = ItemInt(node, "ColKind", 0);
    item.ColButtonBMP = Text(node, "ColButtonBMP", 100);
    item.ColFilter = ItemBool(node, "ColFilter");
    item.ColColor = Text(node, "ColColor", 30);
}

bool TGridXML::FindGrid(std::string_view gridName, TGridInfo*& entry) const
{
    entry = FindByCode(gridName);
    return entry != nullptr;
}

void TGridXML::ReloadColumns(TGridInfo* entry)
{
    if (!entry) {
        LoadItems();
        return;
    }
    LoadEntryItems(*entry);
}

void TGridXML::WriteColumns(TGridInfo& entry, const std::vector<TGridItem>& columns)
{
    entry.Element.RemoveElements();
    for (const TGridItem& column : columns)
        WriteGridItem(entry.Element.AddElement("Field"), column);
}

void TGridXML::WriteGridItem(TXmlNode element, const TGridItem& item)
{
    auto text = [&](const char* name, const std::string& value) { element.WriteAttributeString(name, Trim(value)); };
    auto number = [&](const char* name, int value) { element.WriteAttributeString(name, IntToStr(value)); };
    auto flag = [&](const char* name, bool value) { element.WriteAttributeString(name, value ? "True" : "False"); };
    text("AEntityID", item.AEntityID);
    text("TableName", item.TableName);
    text("FieldName", item.FieldName);
    text("FieldDesc", item.FieldDesc);
    text("DataField", item.DataField);
    flag("Visible", item.Visible);
    flag("SysVisible", item.SysVisible);
    number("ColIndex", item.ColIndex);
    number("ColWidth", item.ColWidth);
    number("FieldType", CodeOfFieldType(item.FieldType));
    number("FieldSize", item.FieldSize);
    number("Alignment", item.Alignment);
    number("CalcType", item.CalcType);
    text("DisplayFormat", item.DisplayFormat);
    text("DictCode", item.DictCode);
    text("ColFont", item.ColFont);
    text("ColColor", item.ColColor);
    number("ColKind", item.ColKind);
    text("ColButtonBMP", item.ColButtonBMP);
    flag("ColFilter", item.ColFilter);
}

void TProtocolXML::Init()
{
    SetSection("Protocol");
    LoadItems();
}

void TProtocolXML::ReadItem(TXmlNode node, TProtItem& item) const
{
    item.EntityID = Upper(node, "EntityID", 50);
    item.FieldName = Upper(node, "FieldName", 50);
    item.FieldDesc = UpperReplaced(node, "FieldDesc", 255);
    item.Usable = ItemBool(node, "Usable");
    item.Need = ItemBool(node, "Need");
    item.ColIndex = ItemInt(node, "ColIndex", 0);
    item.FieldType = ItemInt(node, "FieldType", 0) == 1 ? TXMLFieldType::Integer : TXMLFieldType::String;
    item.FieldSize = ItemInt(node, "FieldSize", 30);
    item.Unit = Text(node, "Unit", 30);
    item.Expressions = Text(node, "Expressions", 50);
}

void TFunctionCodeXML::Init()
{
    SetSection("FunctionCode");
    LoadItems();
}

void TFunctionCodeXML::ReadItem(TXmlNode node, TFunctionCodeItem& item) const
{
    item.FunctionCode = Upper(node, "FunctionCode", 50);
    item.FunctionAlias = Upper(node, "FunctionAlias", 100);
    item.FunctionName = Text(node, "FunctionName", 200);
    item.ProtocolID = Upper(node, "ProtocolID", 30);
    item.FormID = Upper(node, "FormID", 100);
    item.FormCaption = Fit(Trim(node.ReadAttributeString("FormCaption")), 100);
    item.GridID = Upper(node, "GridID", 200);
    item.Comm1 = Text(node, "Comm1", 100);
    item.Comm2 = Text(node, "Comm2", 100);
    item.Comm3 = Text(node, "Comm3", 100);
}
