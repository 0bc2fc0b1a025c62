#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Base/TObject.h"

// One record of a store: its value texts, in column order.
using TDataArray = std::vector<std::string>;

// Column lists of the module's stores, as their constructors take them.
constexpr const char* SpotPrepDataColumns = "CHECK|TRADERID|WAREID|ORDTYPE|SUBWAREID|PRICE|ORDVOLUME|STATE|WATERID|Memo|";
constexpr const char* EntrustPrepDataColumns = "CHECK|TRADERID|WAREID|ORDKIND|ORDVOLUME|STATE|WATERID|Memo|";
constexpr const char* PrepDataColumns = "CHECK|TRADERID|WAREID|BSFLAG|PRICE|NUM|ABFLAG|DBFLAG|STATE|WATERID|Memo|";
constexpr const char* IFDataColumns =
    "CHECK|TRADERID|WAREID|BSFLAG|PRICE|NUM|ABFLAG|DBFLAG|SENDIF|SENDIFMASK|SENDFLAG|SENDTIME|WATERID|MEMO|";
constexpr const char* UDDataColumns = "CHECK|TRADERID|WAREID|BSFLAG|PRICE|NUM|ABFLAG|DBFLAG|SENDIF|SENDIFMASK|SENDFLAG|"
                                      "SENDTIME|WATERID|MEMO|DOWNPRICE|UPPRICE|";

// File names of the stores, after the server date.
constexpr const char* SpotPrepDataFile = "SpotPrepData.Dat";
constexpr const char* EntrustPrepDataFile = "EntrustPrepData.Dat";
constexpr const char* PrepDataFile = "PrepData.Dat";
constexpr const char* IFDataFile = "IFData.Dat";
constexpr const char* UDDataFile = "UDData.Dat";

// The day's file of a store: the host's server date as "yyyymmdd", then the name, in the
// process's current folder as it is now.
std::string DatedStoreFileName(const std::string& name);

// A small table of text records kept on the local disk: pre-set orders that survive a restart
// of the host on the same day. Records are keyed by one or more key columns and kept in the
// order they were first added; every change rewrites the whole file.
//
// File: GBK text, one record per line ended by CR LF, each value followed by "|". A value never
// holds "|", CR or LF (they become blanks as they come in), so no value can shift the columns
// of its record or start a record of its own. A save writes a temporary file and renames it
// over the old one, so the file is always either the old store or the new one.
class TMemQueryDataBase : public TObject {
public:
    // Makes a store of the class over the columns ("A|B|C|": names separated, and possibly
    // ended, by "|"; blank names dropped), then lets the class set its key columns.
    template <class T = TMemQueryDataBase>
    static std::unique_ptr<T> Create(const std::string& columns)
    {
        struct Made final : T {
            explicit Made(const std::string& c) : T(c) {}
        };
        std::unique_ptr<T> store = std::make_unique<Made>(columns);
        static_cast<TMemQueryDataBase&>(*store).InitKeyFields();
        return store;
    }
    // Create, then the day's file name of name (DatedStoreFileName), then Load.
    template <class T = TMemQueryDataBase>
    static std::unique_ptr<T> CreateDated(const std::string& columns, const std::string& name)
    {
        std::unique_ptr<T> store = Create<T>(columns);
        store->SetFileName(DatedStoreFileName(name));
        store->Load();
        return store;
    }

    ~TMemQueryDataBase() override = default;
    TMemQueryDataBase(const TMemQueryDataBase&) = delete;
    TMemQueryDataBase& operator=(const TMemQueryDataBase&) = delete;
    std::string ClassName() const override { return "TMemQueryDataBase"; }

    // Removes every record, then saves.
    virtual void ClearAll();

    // Splits the line at "|" into values; the record replaces the one of the same key or is
    // added at the end. Saves.
    void AddRecord(const std::string& line);
    // The same for a record given as values: a value may hold any text.
    void AddValues(const TDataArray& values);
    // AddRecord for each line, then one save.
    void AddRows(const std::vector<std::string>& lines);
    // Removes the key's record; saves even when there was none.
    void Delete(const std::string& key);
    // Nothing for an unknown key or column; a record too short for the column is filled up
    // with empty values first. Saves.
    void SetValue(const std::string& key, const std::string& column, const std::string& value);
    // Trimmed; empty for an unknown key or column, or a record too short for it.
    std::string GetValue(const std::string& key, const std::string& column) const;
    // The same for the record at index (0-based, in the table's order).
    std::string GetValueAt(int index, const std::string& column) const;
    // The key of the record at index; empty outside.
    std::string KeyAt(int index) const;
    bool Contains(const std::string& key) const { return FIndex.count(key) != 0; }

    int RecordCount() const { return static_cast<int>(FRecords.size()); }
    int FieldCount() const { return static_cast<int>(FColumns.size()); }
    // Empty outside.
    std::string FieldName(int index) const;
    // Ignoring case; -1 when unknown.
    int IndexOfField(const std::string& name) const;

    // The local date and time as "yyyymmddhhnnss" followed by the store's counter, which grows
    // by one at every call; never the key of a record the store holds.
    std::string NewKey();

    // Adds the file's records (each line as AddRecord) and writes the store once at the end.
    // A missing or unreadable file adds nothing; no error is raised.
    void LoadFromFile(const std::string& fileName);
    void Load() { LoadFromFile(FFileName); }
    // False when the file could not be written (the host log says why); the old file is kept.
    // The file is the user's alone (0600).
    bool SaveToFile(const std::string& fileName) const;
    bool Save() const { return SaveToFile(FFileName); }
    // The text SaveToFile writes, before its conversion to GBK.
    std::string StoreText() const;

    // A relative name is made absolute against the current folder now, so a later change of
    // the current folder never moves the store. An empty name means no file.
    void SetFileName(const std::string& fileName);
    const std::string& FileName() const { return FFileName; }
    const std::string& KeyFields() const { return FKeyFields; }

protected:
    explicit TMemQueryDataBase(const std::string& columns);

    // Sets the key columns: one name, or several separated by "|". None here.
    virtual void InitKeyFields() {}

    std::string FKeyFields;

private:
    void Put(TDataArray values);
    std::string KeyOf(const TDataArray& values) const;
    const TDataArray* Find(const std::string& key) const;
    void Reindex();
    void SaveQuietly() const;

    std::vector<std::string> FColumns;
    int FCounter = 0;
    std::vector<std::pair<std::string, TDataArray>> FRecords;
    std::unordered_map<std::string, std::size_t> FIndex;
    std::string FFileName;
};

// Pre-set orders, keyed by WATERID.
class TMemPrepData : public TMemQueryDataBase {
public:
    std::string ClassName() const override { return "TMemPrepData"; }

protected:
    using TMemQueryDataBase::TMemQueryDataBase;
    void InitKeyFields() override { FKeyFields = "WATERID"; }
};

// The store of "IFData.Dat", keyed by WATERID.
class TMemIFData : public TMemQueryDataBase {
public:
    std::string ClassName() const override { return "TMemIFData"; }

protected:
    using TMemQueryDataBase::TMemQueryDataBase;
    void InitKeyFields() override { FKeyFields = "WATERID"; }
};

// The store of "UDData.Dat": the columns of TMemIFData and a price band.
class TMemUDData : public TMemIFData {
public:
    std::string ClassName() const override { return "TMemUDData"; }

protected:
    using TMemIFData::TMemIFData;
};
