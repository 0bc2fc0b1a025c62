/*
 * Turns binary table files into in-memory data sets and writes the same format from text. Reading
 * runs from the folder's list to a file, to its length-prefixed blocks, and then to
 * TMemDataSetEx::LoadBlock, which walks one block with a forward-only cursor. A data set enters
 * the manager's list only after its block parsed without an exception, so a damaged block never
 * replaces a loaded table. Writing runs the other way, from text lines to blocks to file bytes.
 * Both sides rely on the same byte layout, so a change to one needs the matching change in the
 * other.
 */
#include "Source/Units/uDataResource.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Format.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/IniFiles.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/Field.h"
#include "Source/Units/uSysLogManager.h"

namespace {

constexpr const char* FileListName = "FileList.ini";
constexpr const char* FileListSection = "FileList";

// Reads a block front to back; every read that would pass its end raises EReadError.
class TBlockReader {
public:
    explicit TBlockReader(std::string_view block) : FBlock(block) {}

    std::uint8_t Byte()
    {
        Need(1, "字段类型");
        return static_cast<std::uint8_t>(FBlock[FPos++]);
    }
    std::uint16_t Word()
    {
        Need(2, "长度");
        // Low byte first: the bytes 2C 01 give 0x2C | (0x01 << 8) = 300. The unsigned casts keep a
        // byte above 0x7F from being sign-extended into the high bits.
        const auto low = static_cast<std::uint8_t>(FBlock[FPos]);
        const auto high = static_cast<std::uint8_t>(FBlock[FPos + 1]);
        FPos += 2;
        return static_cast<std::uint16_t>(low | (high << 8));
    }
    // The bytes up to the next separator, which is skipped.
    std::string_view Text(char separator, const char* what)
    {
        // GBK second bytes start at 0x40, so a search for the default separator cannot stop inside
        // a double-byte character. Two separators in a row give an empty text, which is valid.
        const std::size_t end = FBlock.find(separator, FPos);
        if (end == std::string_view::npos)
            throw EReadError(std::string("数据块在") + what + "之前结束");
        std::string_view text = FBlock.substr(FPos, end - FPos);
        FPos = end + 1;
        return text;
    }
    void Skip(std::size_t n)
    {
        Need(n, "表头");
        FPos += n;
    }

private:
    void Need(std::size_t n, const char* what) const
    {
        // FPos never passes the block's size, since each advance follows a check or a successful
        // find, so this subtraction cannot wrap. Comparing FPos + n with the size could overflow
        // for a large n.
        if (FBlock.size() - FPos < n)
            throw EReadError(std::string("数据块在") + what + "之前结束");
    }

    std::string_view FBlock;
    std::size_t FPos = 0;
};

// A name that fills all 30 bytes has no zero and is used whole; a shorter one ends at its first
// zero. A block shorter than the name field still gives a name here, and LoadBlock then fails in
// Skip.
std::string TableNameOf(std::string_view block)
{
    std::string_view name = block.substr(0, std::min(block.size(), TableNameSize));
    const std::size_t zero = name.find('\0');
    if (zero != std::string_view::npos)
        name = name.substr(0, zero);
    return Trim(Gbk::ToUtf8(name));
}

// Assembles from the highest byte down, so 2C 01 00 00 becomes 0x12C = 300 on any host byte order.
// The caller must have checked that four bytes remain. A set top bit comes out negative, which
// LoadData refuses.
std::int32_t ReadLength(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
}

void PutWord(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

// A separator inside a text would make the reader end that text early and shift the fields after
// it. The check takes the GBK bytes, the form that is written.
void CheckNoSeparator(const std::string& gbk, const std::string& what)
{
    if (gbk.find(DataFileSeparator) != std::string::npos)
        throw EInvalidArgument(what + "含有分隔字节0x08");
}

// Runs its action when the scope ends, however it ends.
template <typename Action>
class TAtScopeExit {
public:
    explicit TAtScopeExit(Action action) : FAction(std::move(action)) {}
    ~TAtScopeExit() { FAction(); }
    // A copied guard would run the action a second time.
    TAtScopeExit(const TAtScopeExit&) = delete;
    TAtScopeExit& operator=(const TAtScopeExit&) = delete;

private:
    Action FAction;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// TMemDataSetEx

TMemDataSetEx::TMemDataSetEx(TComponent* owner) : TMemDataSet(owner) {}

// Resets first and parses afterwards, so one object can be loaded repeatedly. The field
// definitions must be complete before CreateDataSet, and rows can be appended only after it.
// FTableName keeps the new name even when the block is refused.
void TMemDataSetEx::LoadBlock(std::string_view block)
{
    FTableName = TableNameOf(block);
    Close();
    FieldDefs().Clear();
    try {
        TBlockReader reader(block);
        reader.Skip(TableNameSize);
        const std::uint16_t rowCount = reader.Word();
        const std::uint8_t fieldCount = reader.Byte();
        // A size the file gives is only believed as far as the block itself reaches.
        const int sizeLimit = static_cast<int>(std::min<std::size_t>(block.size(), 0xFFFF));
        for (int i = 0; i < fieldCount; ++i) {
            const std::string name = Trim(Gbk::ToUtf8(reader.Text(FSeparator, "字段名")));
            const auto type = static_cast<TFieldType>(reader.Byte());
            // The size is read for every type, even those that ignore it, because the next
            // descriptor begins right after it.
            const int size = reader.Word();
            if (!IsSupportedFieldType(type))
                throw EReadError(Format("字段[%s]的类型%d未知", {name, static_cast<int>(type)}));
            TFieldDef def;
            def.Name = name;
            def.DataType = type;
            // A string size is held between 1 and the block's length: in a 200-byte block a stated
            // 0 becomes 1 and a stated 5000 becomes 200. Precision has only the upper bound.
            if (type == ftString)
                def.Size = std::clamp(size, 1, std::max(1, sizeLimit));
            else if (type == ftFloat || type == ftBCD)
                def.Precision = std::min(size, sizeLimit);
            FieldDefs().Add(def);
        }
        if (fieldCount == 0)
            throw EReadError("数据块没有字段");
        CreateDataSet();
        LinkDataSource(this);
        DisableControls();
        // Declared inside the try block, so on an exception the controls are enabled again during
        // unwinding, before a handler closes the data set.
        const TAtScopeExit enable([this] { EnableControls(); });
        for (int row = 0; row < rowCount; ++row) {
            Append();
            for (int i = 0; i < fieldCount; ++i) {
                const std::string_view text = reader.Text(FSeparator, "字段值");
                // A value that cannot be converted first cancels the half-filled row, then travels
                // on as EReadError, so callers see one error type for bad data.
                try {
                    Fields(i)->SetAsString(Gbk::ToUtf8(text));
                } catch (const EConvertError& e) {
                    Cancel();
                    throw EReadError(e.Message());
                }
            }
            Post();
        }
        First();
    } catch (const EReadError&) {
        // An EReadError passes on unchanged; the next handler turns other Exception types into one
        // and keeps their message.
        Close();
        FieldDefs().Clear();
        throw;
    } catch (const Exception& e) {
        Close();
        FieldDefs().Clear();
        throw EReadError(e.Message());
    }
}

// ---------------------------------------------------------------------------------------------
// TDataResourceManager

TDataResourceManager::~TDataResourceManager()
{
    Clear();
}

void TDataResourceManager::Clear()
{
    FTables.clear();
}

// The manager still owns the returned data set. Clear, or a later block with the same table name,
// destroys it, so the pointer must not be kept across a load.
TMemDataSetEx* TDataResourceManager::Find(const std::string& tableName) const
{
    for (const auto& [name, table] : FTables)
        if (SameText(name, tableName))
            return table.get();
    return nullptr;
}

// Files load in list order, so when two of them hold a table of the same name, the later one wins.
void TDataResourceManager::LoadFolder(const std::string& folder)
{
    const std::string listName = FindFileCaseInsensitive(folder, FileListName);
    if (listName.empty())
        return;
    TIniFile list(listName);
    TStringList names;
    list.ReadSection(FileListSection, names);
    for (int i = 0; i < names.Count(); ++i) {
        const std::string name = Trim(names.Strings(i));
        if (!SameText(ExtractFileExt(name), ".Dat"))
            continue;
        // This test comes before the lookup, so a name leading out of the folder is reported and
        // never searched for.
        if (ConfineToFolder(folder, name).empty()) {
            WriteDebugOutput(Format("文件列表中的[%s]不在数据目录内,已忽略", {name}));
            continue;
        }
        const std::string path = FindFileCaseInsensitive(folder, name);
        if (!path.empty())
            LoadFile(path);
    }
}

void TDataResourceManager::LoadFile(const std::string& fileName)
{
    // A missing file is passed over silently, while one that exists but cannot be read is reported
    // below.
    if (!FileExists(fileName))
        return;
    std::string bytes;
    try {
        bytes = ReadWholeFile(fileName);
    } catch (const std::exception& e) {
        WriteDebugOutput(Format("从[%s]文件中加载数据集失败,原因:", {fileName}) + e.what());
        return;
    }
    LoadData(fileName, bytes);
}

void TDataResourceManager::LoadData(const std::string& fileName, std::string_view data)
{
    try {
        std::size_t at = 0;
        while (at < data.size()) {
            if (data.size() - at < 4)
                throw EReadError("文件末尾的块长度不完整");
            const std::int32_t length = ReadLength(data, at);
            at += 4;
            // The position already stands past these four bytes, so the loop still moves forward.
            if (length == 0)
                continue;
            // The sign is tested first, because a negative length cast to size_t would become
            // huge. The comparison uses the bytes left after the prefix: in 304 bytes a first
            // length of 300 fits exactly and 301 is refused.
            if (length < 0 || static_cast<std::size_t>(length) > data.size() - at)
                throw EReadError(Format("块长度%d超出文件", {length}));
            const std::string_view block = data.substr(at, static_cast<std::size_t>(length));
            at += static_cast<std::size_t>(length);
            auto table = std::make_unique<TMemDataSetEx>();
            table->LoadBlock(block);
            // Replacing a table keeps the entry's position and the first spelling of its name;
            // only the data set is exchanged.
            auto same = std::find_if(FTables.begin(), FTables.end(),
                                     [&](const auto& entry) { return SameText(entry.first, table->TableName()); });
            if (same != FTables.end())
                same->second = std::move(table);
            else
                FTables.emplace_back(table->TableName(), std::move(table));
        }
    } catch (const std::exception& e) {
        WriteDebugOutput(Format("从[%s]文件中加载数据集失败,原因:", {fileName}) + e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// The writer

std::string BuildTableBlock(const std::string& tableName, const std::vector<TDataFieldSpec>& fields,
                            const std::vector<std::vector<std::string>>& rows)
{
    // The limit applies to GBK bytes, not characters: fifteen double-byte characters fill the 30
    // bytes exactly.
    const std::string name = Gbk::FromUtf8(tableName);
    if (name.size() > TableNameSize)
        throw EInvalidArgument("表名[" + tableName + "]超过30字节");
    // The count is stored in a single byte and LoadBlock refuses zero, hence the range.
    if (fields.empty() || fields.size() > 255)
        throw EInvalidArgument("表[" + tableName + "]的字段数应为1到255");
    if (rows.size() > 0xFFFF)
        throw EInvalidArgument("表[" + tableName + "]的行数超过65535");
    std::string block = name;
    block.resize(TableNameSize, '\0');
    PutWord(block, static_cast<std::uint16_t>(rows.size()));
    block += static_cast<char>(fields.size());
    for (const TDataFieldSpec& field : fields) {
        const std::string gbk = Gbk::FromUtf8(field.Name);
        CheckNoSeparator(gbk, "字段名[" + field.Name + "]");
        block += gbk;
        block += DataFileSeparator;
        block += static_cast<char>(field.Type);
        PutWord(block, field.Size);
    }
    for (const auto& row : rows) {
        // The block has no row marks, so with one value too few the reader would take the next
        // row's first value to complete this row.
        if (row.size() != fields.size())
            throw EInvalidArgument("表[" + tableName + "]有一行的值数与字段数不符");
        for (const std::string& value : row) {
            const std::string gbk = Gbk::FromUtf8(value);
            CheckNoSeparator(gbk, "值[" + value + "]");
            block += gbk;
            block += DataFileSeparator;
        }
    }
    return block;
}

std::string BuildDataFile(const std::vector<std::string>& blocks)
{
    std::string file;
    for (const std::string& block : blocks) {
        // The reader takes the length as signed, so a larger value would come back negative.
        if (block.size() > 0x7FFFFFFF)
            throw EInvalidArgument("数据块过长");
        const auto length = static_cast<std::uint32_t>(block.size());
        // Low byte first: 300 is written as 2C 01 00 00. An empty block writes only a zero length,
        // which LoadData passes over.
        for (int i = 0; i < 4; ++i)
            file += static_cast<char>((length >> (8 * i)) & 0xFF);
        file += block;
    }
    return file;
}

// Parses line by line with one state flag: `open` is set by "table" and cleared by "end", and the
// other keywords are accepted only in between. The fail lambda always throws, so the code after a
// check may rely on it.
std::string BuildDataFileFromText(std::string_view utf8Text)
{
    std::vector<std::string> blocks;
    std::string table;
    std::vector<TDataFieldSpec> fields;
    std::vector<std::vector<std::string>> rows;
    bool open = false;
    int lineNo = 0;
    auto fail = [&lineNo](const std::string& why) { throw EConvertError(Format("第%d行:%s", {lineNo, why})); };
    // Gives at least one part: an empty text yields one empty value, and A||B yields three with
    // the middle one empty. There is no escape, so a value cannot contain a bar.
    auto split = [](std::string_view text) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (;;) {
            const std::size_t bar = text.find('|', from);
            parts.push_back(Trim(text.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from)));
            if (bar == std::string_view::npos)
                return parts;
            from = bar + 1;
        }
    };
    std::size_t start = 0;
    while (start < utf8Text.size()) {
        std::size_t end = utf8Text.find('\n', start);
        if (end == std::string_view::npos)
            end = utf8Text.size();
        const std::string line = Trim(utf8Text.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#')
            continue;
        // Only a space ends the keyword. A tab stays part of the word, which then matches no
        // keyword.
        const std::size_t blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : Trim(line.substr(blank + 1));
        if (word == "table") {
            if (open)
                fail("上一个表没有end");
            if (rest.empty())
                fail("缺少表名");
            table = rest;
            fields.clear();
            rows.clear();
            open = true;
        } else if (word == "fields" && open) {
            // A second "fields" line adds to the list, as only "table" clears it.
            for (const std::string& entry : split(rest)) {
                const std::size_t colon = entry.find(':');
                if (colon == std::string::npos)
                    fail("字段应写作NAME:TYPE[:SIZE]");
                TDataFieldSpec field;
                field.Name = entry.substr(0, colon);
                const std::string typeAndSize = entry.substr(colon + 1);
                // QTY:3:20 gives the name QTY and the rest 3:20, then type 3 and size 20. Without
                // a second colon the whole rest is the type and the size stays 0.
                const std::size_t second = typeAndSize.find(':');
                int type = 0;
                int size = 0;
                if (!TryStrToInt(typeAndSize.substr(0, second), type) || type <= 0 || type > 255)
                    fail("字段类型无效");
                if (second != std::string::npos && (!TryStrToInt(typeAndSize.substr(second + 1), size) || size < 0 || size > 0xFFFF))
                    fail("字段长度无效");
                field.Type = static_cast<TFieldType>(type);
                field.Size = static_cast<std::uint16_t>(size);
                fields.push_back(field);
            }
        } else if (word == "row" && open) {
            rows.push_back(split(rest));
        } else if (word == "end" && open) {
            // Value counts and lengths are checked only here, so such an error carries the number
            // of the "end" line, not of the row at fault.
            try {
                blocks.push_back(BuildTableBlock(table, fields, rows));
            } catch (const Exception& e) {
                fail(e.Message());
            }
            open = false;
        } else {
            fail("无法识别的行[" + line + "]");
        }
    }
    if (open)
        fail("表[" + table + "]没有end");
    return BuildDataFile(blocks);
}
