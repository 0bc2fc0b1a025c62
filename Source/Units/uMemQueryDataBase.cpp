#include "Source/Units/uMemQueryDataBase.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"

namespace {

// The bytes that frame the file: one of them inside a value would move the columns of its
// record or start a record the trader never made.
std::string Sanitize(std::string value)
{
    for (char& c : value)
        if (c == '|' || c == '\r' || c == '\n')
            c = ' ';
    return value;
}

// "a|b|c|" and "a|b|c" both give a, b, c; empty values between bars stay.
TDataArray SplitRecord(std::string_view line)
{
    TDataArray values;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t bar = line.find('|', start);
        if (bar == std::string_view::npos) {
            values.emplace_back(line.substr(start));
            break;
        }
        values.emplace_back(line.substr(start, bar - start));
        start = bar + 1;
    }
    return values;
}

// Lines end at CR LF, LF or a lone CR, as the platform's string lists read them.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::string AbsoluteName(const std::string& fileName)
{
    if (fileName.empty())
        return fileName;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    return error ? fileName : path.lexically_normal().string();
}

void LogSaveFailure(const std::string& fileName, const std::string& reason)
{
    if (ModuleHost != nullptr)
        ModuleHost->WriteLog("[" + fileName + "]预设数据保存失败,原因:" + reason);
}

} // namespace

std::string DatedStoreFileName(const std::string& name)
{
    return AbsoluteName(FormatDateTime("yyyymmdd", GetParams()->GetServerTime()) + name);
}

TMemQueryDataBase::TMemQueryDataBase(const std::string& columns)
{
    for (const std::string& name : SplitRecord(columns)) {
        std::string column = Trim(name);
        if (!column.empty())
            FColumns.push_back(std::move(column));
    }
}

void TMemQueryDataBase::ClearAll()
{
    FRecords.clear();
    FIndex.clear();
    SaveQuietly();
}

void TMemQueryDataBase::AddRecord(const std::string& line)
{
    TDataArray values = SplitRecord(line);
    for (std::string& value : values)
        value = Sanitize(std::move(value));
    Put(std::move(values));
    SaveQuietly();
}

void TMemQueryDataBase::AddValues(const TDataArray& values)
{
    TDataArray clean;
    clean.reserve(values.size());
    for (const std::string& value : values)
        clean.push_back(Sanitize(value));
    Put(std::move(clean));
    SaveQuietly();
}

void TMemQueryDataBase::AddRows(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        TDataArray values = SplitRecord(line);
        for (std::string& value : values)
            value = Sanitize(std::move(value));
        Put(std::move(values));
    }
    SaveQuietly();
}

void TMemQueryDataBase::Delete(const std::string& key)
{
    const auto found = FIndex.find(key);
    if (found != FIndex.end()) {
        FRecords.erase(FRecords.begin() + static_cast<std::ptrdiff_t>(found->second));
        Reindex();
    }
    SaveQuietly();
}

void TMemQueryDataBase::SetValue(const std::string& key, const std::string& column, const std::string& value)
{
    const auto found = FIndex.find(key);
    const int index = IndexOfField(column);
    if (found == FIndex.end() || index < 0)
        return;
    TDataArray& values = FRecords[found->second].second;
    if (values.size() <= static_cast<std::size_t>(index))
        values.resize(static_cast<std::size_t>(index) + 1);
    values[static_cast<std::size_t>(index)] = Sanitize(value);
    SaveQuietly();
}

std::string TMemQueryDataBase::GetValue(const std::string& key, const std::string& column) const
{
    const TDataArray* values = Find(key);
    const int index = IndexOfField(column);
    if (values == nullptr || index < 0 || static_cast<std::size_t>(index) >= values->size())
        return {};
    return Trim((*values)[static_cast<std::size_t>(index)]);
}

std::string TMemQueryDataBase::GetValueAt(int index, const std::string& column) const
{
    if (index < 0 || index >= RecordCount())
        return {};
    return GetValue(FRecords[static_cast<std::size_t>(index)].first, column);
}

std::string TMemQueryDataBase::KeyAt(int index) const
{
    if (index < 0 || index >= RecordCount())
        return {};
    return FRecords[static_cast<std::size_t>(index)].first;
}

std::string TMemQueryDataBase::FieldName(int index) const
{
    if (index < 0 || index >= FieldCount())
        return {};
    return FColumns[static_cast<std::size_t>(index)];
}

int TMemQueryDataBase::IndexOfField(const std::string& name) const
{
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (SameText(FColumns[i], name))
            return static_cast<int>(i);
    return -1;
}

std::string TMemQueryDataBase::NewKey()
{
    std::string key;
    do {
        ++FCounter;
        key = FormatDateTime("yyyymmddhhnnss", Now()) + IntToStr(FCounter);
    } while (Contains(key));
    return key;
}

void TMemQueryDataBase::LoadFromFile(const std::string& fileName)
{
    if (fileName.empty() || !FileExists(fileName))
        return;
    bool added = false;
    try {
        const std::string text = Gbk::ToUtf8(ReadWholeFile(fileName));
        for (std::string_view line : SplitLines(text)) {
            // A blank line is no record; taking it as one would add an empty pre-set order.
            if (Trim(line).empty())
                continue;
            Put(SplitRecord(line));
            added = true;
        }
    } catch (const std::exception&) {
        // An unreadable store starts with what could be read.
    }
    if (added)
        SaveQuietly();
}

bool TMemQueryDataBase::SaveToFile(const std::string& fileName) const
{
    if (fileName.empty())
        return false;
    try {
        // The trader's pre-set orders are theirs alone, whichever folder holds them.
        ReplaceFileAtomically(fileName, Gbk::FromUtf8(StoreText()), TFileAccess::Private);
        return true;
    } catch (const Exception& e) {
        LogSaveFailure(fileName, e.Message());
    } catch (const std::exception& e) {
        LogSaveFailure(fileName, e.what());
    }
    return false;
}

std::string TMemQueryDataBase::StoreText() const
{
    std::string text;
    for (const auto& [key, values] : FRecords) {
        for (const std::string& value : values) {
            text += Sanitize(value);
            text += '|';
        }
        text += "\r\n";
    }
    return text;
}

void TMemQueryDataBase::SetFileName(const std::string& fileName)
{
    FFileName = AbsoluteName(fileName);
}

void TMemQueryDataBase::Put(TDataArray values)
{
    std::string key = KeyOf(values);
    const auto found = FIndex.find(key);
    if (found != FIndex.end()) {
        FRecords[found->second].second = std::move(values);
        return;
    }
    FIndex.emplace(key, FRecords.size());
    FRecords.emplace_back(std::move(key), std::move(values));
}

std::string TMemQueryDataBase::KeyOf(const TDataArray& values) const
{
    auto valueOf = [&](const std::string& column) -> std::string {
        const int index = IndexOfField(column);
        if (index < 0 || static_cast<std::size_t>(index) >= values.size())
            return {};
        return values[static_cast<std::size_t>(index)];
    };
    std::string key;
    if (FKeyFields.find('|') != std::string::npos) {
        for (const std::string& part : SplitRecord(FKeyFields)) {
            const std::string column = Trim(part);
            if (!column.empty())
                key += valueOf(column);
        }
    } else if (!Trim(FKeyFields).empty()) {
        key = valueOf(Trim(FKeyFields));
    }
    if (!Trim(key).empty())
        return key;
    // Record count + 1, unless a record already has that key (after deletions it may):
    // replacing it would silently lose a pre-set order.
    std::size_t number = FRecords.size() + 1;
    while (FIndex.count(std::to_string(number)) != 0)
        ++number;
    return std::to_string(number);
}

const TDataArray* TMemQueryDataBase::Find(const std::string& key) const
{
    const auto found = FIndex.find(key);
    return found == FIndex.end() ? nullptr : &FRecords[found->second].second;
}

void TMemQueryDataBase::Reindex()
{
    FIndex.clear();
    for (std::size_t i = 0; i < FRecords.size(); ++i)
        FIndex.emplace(FRecords[i].first, i);
}

void TMemQueryDataBase::SaveQuietly() const
{
    SaveToFile(FFileName);
}
