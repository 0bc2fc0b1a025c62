#include "Source/Units/uCustomPacket.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/DataSet.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uXMLGrid.h"

namespace {

// The size of the string fields made from an answer's column names.
constexpr int AnswerFieldSize = 50;
// Records shorter than this (in bytes, as they travel) carry no row.
constexpr std::size_t MinRecordLength = 3;

bool IsControl(char c)
{
    return static_cast<unsigned char>(c) < 0x20;
}

// Blanks and control bytes at both ends go. Safe on GBK bytes: no byte of a double-byte
// character is below 0x40.
std::string_view TrimBytes(std::string_view s)
{
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= ' ')
        --end;
    return s.substr(begin, end - begin);
}

// The parts of s between separators; splitting GBK bytes at 0x01 is safe for the same reason.
void SplitBytes(std::string_view s, char separator, std::vector<std::string_view>& parts)
{
    parts.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = s.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return;
        }
        parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
}

// How many bytes of a word have their high bit set (the only bits set), without a popcount
// instruction the target may lack: one per byte, summed into the top byte.
std::size_t MarkedBytes(std::uint64_t marks)
{
    return static_cast<std::size_t>(((marks >> 7) * 0x0101010101010101ull) >> 56);
}

// How many bytes of s are RecordStart, and how many are 0x80 or above, eight at a time.
void CountBytes(std::string_view s, std::size_t& starts, std::size_t& high)
{
    constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t highBits = 0x8080808080808080ull;
    constexpr std::uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(RecordStart);
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        const std::uint64_t x = w ^ pattern;
        // The high bit of each byte equal to RecordStart, exactly (no borrow between bytes).
        starts += MarkedBytes(~(((x & low7) + low7) | x | low7));
        high += MarkedBytes(w & highBits);
    }
    for (; i < s.size(); ++i) {
        starts += s[i] == RecordStart;
        high += static_cast<unsigned char>(s[i]) >= 0x80;
    }
}

std::string WithoutControlBytes(const std::string& value)
{
    std::string clean;
    clean.reserve(value.size());
    for (char c : value)
        if (!IsControl(c))
            clean += c;
    return clean;
}

// The header record trimmed as a whole and then split, so that a name keeps blanks beside a
// separator.
std::vector<std::string> ColumnNames(std::string_view header)
{
    std::vector<std::string_view> parts;
    SplitBytes(TrimBytes(header), ValueSeparator, parts);
    std::vector<std::string> names;
    names.reserve(parts.size());
    for (std::string_view name : parts)
        names.push_back(Gbk::ToUtf8(name));
    return names;
}

// A name that would change the shape of the request is a programming error of the caller.
void CheckFieldName(const std::string& name)
{
    if (Trim(name).empty())
        throw EInvalidArgument("请求字段名不能为空");
    for (char c : name)
        if (c == '=' || IsControl(c))
            throw EInvalidArgument("请求字段名[" + WithoutControlBytes(name) + "]含有非法字符");
}

// Runs its action when the scope ends, however it ends.
template <typename Action>
class TAtScopeExit {
public:
    explicit TAtScopeExit(Action action) : FAction(std::move(action)) {}
    ~TAtScopeExit() { FAction(); }
    TAtScopeExit(const TAtScopeExit&) = delete;
    TAtScopeExit& operator=(const TAtScopeExit&) = delete;

private:
    Action FAction;
};

int IndexOfName(const std::vector<std::pair<std::string, std::string>>& list, std::string_view name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (SameText(list[i].first, name))
            return static_cast<int>(i);
    return -1;
}

} // namespace

TCustomPacket::TCustomPacket(std::uint16_t functionCode)
    : FCode(functionCode),
      FRequest(std::make_unique<TSocketPacket>(0, functionCode)),
      FAnswer(std::make_unique<TSocketPacket>(0, functionCode)),
      FDataSet(std::make_unique<TMemDataSet>(nullptr))
{
}

TCustomPacket::~TCustomPacket()
{
    WipeRequest();
}

void TCustomPacket::Setup()
{
    TTradeDataBase::Setup();
    FHeaderSize = 32;
    SetFunctionCode(FCode);
}

void TCustomPacket::SetValue(const std::string& name, const std::string& value)
{
    CheckFieldName(name);
    const std::string clean = WithoutControlBytes(value);
    const int index = IndexOfValue(name);
    if (clean.empty()) {
        if (index >= 0)
            FValues.erase(FValues.begin() + index);
        return;
    }
    if (index >= 0)
        FValues[static_cast<std::size_t>(index)].second = clean;
    else
        FValues.emplace_back(name, clean);
}

std::string TCustomPacket::GetValue(const std::string& name) const
{
    const int index = IndexOfValue(name);
    return index < 0 ? std::string() : FValues[static_cast<std::size_t>(index)].second;
}

std::string TCustomPacket::GetRequestText() const
{
    std::string text;
    for (const auto& [name, value] : FValues) {
        text += name;
        text += '=';
        text += value;
        text += FieldEnd;
    }
    return text;
}

void TCustomPacket::FillIdentity()
{
    AddValue("TRADERID", GetTraderID());
    AddValue("TRADPWD", GetPassword());
    AddValue("DOGNO", GetDeviceKeyNo());
}

void TCustomPacket::BuildRequest()
{
    FillIdentity();
    FRequest->Reset(0, FFunctionCode);
    FRequest->SetSubType(FSubType);
    FRequest->SetBodyText(Gbk::FromUtf8(GetRequestText()));
}

void TCustomPacket::ClearValues()
{
    for (auto& [name, value] : FValues)
        if (SameText(name, "TRADPWD"))
            WipeString(value);
    FValues.clear();
}

int TCustomPacket::Send()
{
    // The request holds the password from BuildRequest on, and the channel may raise.
    const TAtScopeExit cleanup([this] {
        ClearValues();
        WipeRequest();
    });
    BuildRequest();
    return TDataBase::Send(*FRequest);
}

bool TCustomPacket::Execute()
{
    int result = 0;
    {
        const TAtScopeExit cleanup([this] {
            ClearValues();
            WipeRequest();
        });
        BuildRequest();
        // A request that fails leaves the answer as it was: start from an empty accepted
        // answer, so an old answer is never read again as this one's.
        FAnswer->Reset(0, FFunctionCode);
        result = TDataBase::Request(*FRequest, FAnswer.get());
    }
    if (!FAnswer->IsSuccess()) {
        FLastErrorText = Gbk::ToUtf8(FAnswer->GetBodyText());
        return false;
    }
    FLastErrorText.clear();
    ParseAnswer(*FAnswer);
    return result != 0;
}

void TCustomPacket::AssignFieldDefs(const TDataSet& other)
{
    auto dataSet = std::make_unique<TMemDataSet>(nullptr);
    auto add = [&](const std::string& name, TFieldType type, int size) {
        if (type == ftString)
            dataSet->FieldDefs().Add(name, type, size > 0 ? size : AnswerFieldSize);
        else
            dataSet->FieldDefs().Add(name, type, 0);
    };
    if (other.FieldCount() > 0) {
        for (int i = 0; i < other.FieldCount(); ++i) {
            const TField* field = other.Fields(i);
            add(field->FieldName(), field->DataType(), field->Size());
        }
    } else {
        for (const TFieldDef& def : other.FieldDefs())
            add(def.Name, def.DataType, def.Size);
    }
    dataSet->CreateDataSet();
    dataSet->LinkDataSource(dataSet.get());
    FDataSet = std::move(dataSet);
}

void TCustomPacket::SetFixedValue(const std::string& name, const std::string& value)
{
    const int index = IndexOfName(FFixedValues, name);
    if (index >= 0)
        FFixedValues[static_cast<std::size_t>(index)].second = value;
    else
        FFixedValues.emplace_back(name, value);
}

void TCustomPacket::ParseAnswer(const TSocketPacket& packet)
{
    if (packet.GetBodySize() == 0)
        return;
    const std::string_view text(reinterpret_cast<const char*>(packet.GetBody()), packet.GetBodySize());
    TMemDataSet& data = *FDataSet;
    if (data.Active())
        data.EmptyDataSet();

    std::size_t pos = !text.empty() && text[0] == RecordStart ? 1 : 0;
    std::size_t end = std::min(text.find(RecordStart, pos), text.size());
    const std::vector<std::string> columns = ColumnNames(text.substr(pos, end - pos));
    pos = end;

    if (data.FieldDefs().Count() == 0) {
        // A blank or repeated column name cannot name a field; its values have nowhere to go.
        for (const std::string& name : columns)
            if (!Trim(name).empty() && data.FieldDefs().IndexOf(name) < 0)
                data.FieldDefs().Add(name, ftString, AnswerFieldSize);
        if (data.FieldDefs().Count() == 0) {
            if (ModuleHost != nullptr)
                ModuleHost->WriteLog(ClassName() + "(" + std::to_string(FFunctionCode) + ")应答没有列名,数据未载入");
            return;
        }
        data.CreateDataSet();
        data.LinkDataSource(&data);
    } else if (!data.Active()) {
        data.CreateDataSet();
    }

    // The records' texts are decoded once into one buffer that the data set keeps; it has room
    // for the fixed values and for the records as they could grow (a GBK character of two
    // bytes takes three in UTF-8, the single byte 0x80 three as well).
    const std::string_view records = text.substr(pos);
    std::size_t recordCount = 0;
    std::size_t highBytes = 0;
    CountBytes(records, recordCount, highBytes);
    std::size_t fixedBytes = 0;
    for (const auto& fixed : FFixedValues)
        fixedBytes += fixed.second.size();
    TMemTable::TBulkAppend bulk(data, recordCount, fixedBytes + records.size() + 2 * highBytes);
    char* out = bulk.Text();

    // Where each field's value comes from: a fixed value (copied once into the buffer), or the
    // answer column of its name (the first one, ignoring case), or nowhere.
    struct Fixed {
        int Field;
        std::string_view Value;
    };
    std::vector<Fixed> fixedValues;
    std::vector<int> fieldOfColumn(columns.size(), -1);
    for (int i = 0; i < data.FieldCount(); ++i) {
        const TField* field = data.Fields(i);
        const int fixed = IndexOfName(FFixedValues, field->FieldName());
        if (fixed >= 0) {
            const std::string& value = FFixedValues[static_cast<std::size_t>(fixed)].second;
            if (!value.empty())
                std::memcpy(out, value.data(), value.size());
            fixedValues.push_back({i, std::string_view(out, value.size())});
            out += value.size();
            continue;
        }
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (SameText(columns[c], field->FieldName())) {
                fieldOfColumn[c] = i;
                break;
            }
    }

    // One bad cell must not cost the whole answer: it stays empty and is logged.
    int badCells = 0;
    std::string firstBadCell;
    auto set = [&](int field, std::string_view value) {
        try {
            bulk.SetText(field, value);
        } catch (const EConvertError& e) {
            if (badCells++ == 0)
                firstBadCell = e.Message();
        }
    };
    std::string refusal;
    data.DisableControls();
    try {
        while (pos < text.size()) {
            if (text[pos] == RecordStart)
                ++pos;
            if (pos >= text.size())
                break;
            end = std::min(text.find(RecordStart, pos), text.size());
            const std::string_view record = TrimBytes(text.substr(pos, end - pos));
            pos = end;
            if (record.size() < MinRecordLength)
                continue;
            const std::size_t length = Gbk::DecodePartsTo(record, ValueSeparator, out);
            if (const int refused = bulk.AddParts(std::string_view(out, length), ValueSeparator, fieldOfColumn, refusal)) {
                if (badCells == 0)
                    firstBadCell = refusal;
                badCells += refused;
            }
            out += length;
            for (const Fixed& fixed : fixedValues)
                set(fixed.Field, fixed.Value);
        }
        bulk.Post();
        data.First();
    } catch (...) {
        data.EnableControls();
        throw;
    }
    data.EnableControls();
    if (badCells > 0 && ModuleHost != nullptr)
        ModuleHost->WriteLog(ClassName() + "(" + std::to_string(FFunctionCode) + ")应答数据有" +
                             std::to_string(badCells) + "项无法转换,已置空:" + firstBadCell);
}

std::string TCustomPacket::GetLastError() const
{
    const std::string reason = Trim(FLastErrorText);
    return reason.empty() ? TDataBase::GetLastError() : reason;
}

void TCustomPacket::DoReceive(TSocketPacket& packet)
{
    if (!packet.IsSuccess()) {
        FLastErrorText = Gbk::ToUtf8(packet.GetBodyText());
        return;
    }
    FLastErrorText.clear();
    ParseAnswer(packet);
    DoAfterReceive();
}

void TCustomPacket::DoAfterReceive()
{
    Notify(ncQueryAnswer);
    Notify(FFunctionCode);
}

void TCustomPacket::AddValue(const std::string& name, const std::string& value)
{
    const std::string clean = WithoutControlBytes(value);
    if (!clean.empty() && IndexOfValue(name) < 0)
        FValues.emplace_back(name, clean);
}

int TCustomPacket::IndexOfValue(std::string_view name) const
{
    return IndexOfName(FValues, name);
}

void TCustomPacket::WipeRequest()
{
    // The body held the password; the bytes go before the buffer is reused or freed.
    if (FRequest == nullptr)
        return;
    if (FRequest->GetBodySize() > 0)
        std::memset(FRequest->GetBody(), 0, FRequest->GetBodySize());
    FRequest->Reset(0, FFunctionCode);
    FRequest->SetSubType(FSubType);
}
