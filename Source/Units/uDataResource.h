#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Data/DBTypes.h"
#include "Source/Units/uXMLGrid.h"

// The market's reference tables as the host keeps them in its data folder: "FileList.ini"
// names the data files, each ".Dat" file holds length-prefixed table blocks.
//
// Data file: blocks up to the end of the file, each a signed 32-bit little-endian length L
// followed by L bytes (a length of 0 is no block, the next 4 bytes are the next length).
// Table block: table name (30 bytes, GBK, zero-padded), row count (16-bit little-endian),
// field count (8-bit), the field descriptors (name, separator, type byte in the data-set
// numbering, 16-bit little-endian size), then for each row each field's text followed by the
// separator byte 0x08.
constexpr char DataFileSeparator = '\x08';
constexpr std::size_t TableNameSize = 30;

// A table read from one block, with its name.
class TMemDataSetEx : public TMemDataSet {
    YJ_CLASS(TMemDataSetEx, TMemDataSet)
public:
    explicit TMemDataSetEx(TComponent* owner = nullptr);

    const std::string& TableName() const { return FTableName; }
    char Separator() const { return FSeparator; }
    void SetSeparator(char value) { FSeparator = value; }

    // Rebuilds the data set from one table block. A block that ends before a text, a type or
    // a size it needs, names an unknown field type, or holds a value its field refuses raises
    // EReadError; the data set is then left closed and empty. Sizes given by the block are
    // kept within the block's own length.
    void LoadBlock(std::string_view block);

private:
    std::string FTableName;
    char FSeparator = DataFileSeparator;
};

// The tables of the data folder, by name ignoring letter case. It owns the data sets.
class TDataResourceManager : public TObject {
public:
    TDataResourceManager() = default;
    ~TDataResourceManager() override;
    TDataResourceManager(const TDataResourceManager&) = delete;
    TDataResourceManager& operator=(const TDataResourceManager&) = delete;
    std::string ClassName() const override { return "TDataResourceManager"; }

    // Reads the folder's "FileList.ini" ([FileList]; each key a file name inside the folder)
    // and loads each listed ".Dat" file in order. Names that would leave the folder are
    // skipped; a missing list or file loads nothing.
    void LoadFolder(const std::string& folder);
    // Reads the file's blocks. A block is registered (or replaces the table of its name) only
    // once it was read whole. The first damaged block ends the file, reported on the debug
    // output as "从[file]文件中加载数据集失败,原因:" and the reason; what was read before stays.
    void LoadFile(const std::string& fileName);
    // The same for the bytes of a file already read; fileName only names it in the report.
    void LoadData(const std::string& fileName, std::string_view bytes);
    // The table of that name, or nullptr.
    TMemDataSetEx* Find(const std::string& tableName) const;
    void Clear();
    int Count() const { return static_cast<int>(FTables.size()); }
    // The tables in the order they were first registered.
    TMemDataSetEx& Table(int index) const { return *FTables.at(static_cast<std::size_t>(index)).second; }

private:
    std::vector<std::pair<std::string, std::unique_ptr<TMemDataSetEx>>> FTables;
};

// One field of a table as the writer takes it.
struct TDataFieldSpec {
    std::string Name;
    TFieldType Type = ftString;
    std::uint16_t Size = 0;
};

// The writer of the same format: a table block from UTF-8 texts (written as GBK), and a data
// file from blocks. A name longer than 30 bytes, more than 255 fields, more than 65535 rows or
// a row with the wrong number of values raises EInvalidArgument, as does a text holding the
// separator.
std::string BuildTableBlock(const std::string& tableName, const std::vector<TDataFieldSpec>& fields,
                            const std::vector<std::vector<std::string>>& rows);
std::string BuildDataFile(const std::vector<std::string>& blocks);

// The writer's text form, one table after another:
//   table NAME
//   fields NAME:TYPE[:SIZE]|NAME:TYPE[:SIZE]|...
//   row VALUE|VALUE|...        (as many as needed)
//   end
// Blank lines and lines starting with '#' are skipped; TYPE is the data-set number. Raises
// EConvertError naming the line for anything else.
std::string BuildDataFileFromText(std::string_view utf8Text);
