#include <algorithm>
#include <cmath>

#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Data/MemTable.h"
#include "Platform/Packs/cxGrid.h"
#include "Platform/Packs/cxGridTableView.h"

namespace {

const std::string NoText;

// GBK bytes with ASCII letters upper-cased: compared bytewise, the order of Gbk::CompareText.
std::string SortKeyOf(const std::string& utf8)
{
    std::string key = Gbk::FromUtf8(utf8);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// '%' any run, '_' one character; both sides already upper-cased.
bool Like(std::string_view text, std::string_view pattern)
{
    std::size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '%') {
            star = p++;
            mark = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

bool ParseNumber(const std::string& text, double& value)
{
    long double v = 0;
    if (!TryStrToFloat(Trim(text), v))
        return false;
    value = static_cast<double>(v);
    return true;
}

} // namespace

TcxGridDBDataController::TcxGridDBDataController(TcxGridDBTableView* view) : FView(view) {}

TcxGridDBDataController::~TcxGridDBDataController() = default;

void TcxGridDBDataController::SetDataSource(TDataSource* value)
{
    TDataLink::SetDataSource(value);
    Load();
    Changed();
}

int TcxGridDBDataController::RowCount()
{
    Settle();
    return static_cast<int>(FRows.size());
}

int TcxGridDBDataController::RowRecord(int row)
{
    Settle();
    return row >= 0 && row < static_cast<int>(FRows.size()) ? FRows[row] : -1;
}

int TcxGridDBDataController::RecordRow(int record)
{
    Settle();
    return record >= 0 && record < static_cast<int>(FRowOfRecord.size()) ? FRowOfRecord[record] : -1;
}

int TcxGridDBDataController::FocusedRowIndex() { return RecordRow(FFocusedRecord); }

void TcxGridDBDataController::SetFocusedRowIndex(int row)
{
    TDataSet* data = DataSet();
    // A pending edit is posted first, where this view hears of it, so that the rows are read
    // again before a row is chosen among them.
    if (data && (data->State() == dsEdit || data->State() == dsInsert))
        data->CheckBrowseMode();
    const int record = RowRecord(row);
    if (record < 0)
        return;
    if (data && data->Active() && data->RecNo() != record + 1) {
        FMovingCursor = true;
        try {
            data->SetRecNo(record + 1);
        } catch (...) {
            FMovingCursor = false;
            throw;
        }
        FMovingCursor = false;
    }
    if (FFocusedRecord != record) {
        FFocusedRecord = record;
        if (FView->FGrid)
            FView->FGrid->EnsureFocusedVisible();
        if (FView->OnFocusedRecordChanged)
            FView->OnFocusedRecordChanged(FView);
    }
    Changed();
}

const std::string& TcxGridDBDataController::Text(int record, int field) const
{
    if (field < 0 || field >= static_cast<int>(FFields.size()) || record < 0 || record >= FRecordCount)
        return NoText;
    return FFields[field].Texts[record];
}

bool TcxGridDBDataController::IsNull(int record, int field) const
{
    if (field < 0 || field >= static_cast<int>(FFields.size()) || record < 0 || record >= FRecordCount)
        return true;
    return FFields[field].Nulls[record] != 0;
}

bool TcxGridDBDataController::Number(int record, int field, double& number) const
{
    if (IsNull(record, field))
        return false;
    const TFieldCache& cache = FFields[field];
    if (cache.Numeric) {
        number = cache.Numbers[record];
        return true;
    }
    return ParseNumber(cache.Texts[record], number);
}

int TcxGridDBDataController::FieldIndex(const TcxGridDBColumn* column) const
{
    if (!column)
        return -1;
    const std::string& name = column->DataBinding().FieldName;
    for (std::size_t i = 0; i < FFields.size(); ++i)
        if (SameText(FFields[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

std::string TcxGridDBDataController::DisplayText(int row, const TcxGridDBColumn* column)
{
    const int record = RowRecord(row);
    const int field = FieldIndex(column);
    if (record < 0 || field < 0)
        return {};
    double number = 0;
    const bool isNumber = Number(record, field, number);
    return column->Properties()->DisplayText(Text(record, field), isNumber ? &number : nullptr);
}

std::string TcxGridDBDataController::EditText(int row, const TcxGridDBColumn* column)
{
    return Text(RowRecord(row), FieldIndex(column));
}

bool TcxGridDBDataController::PostEditValue(int row, const TcxGridDBColumn* column, const std::string& text,
                                            std::string& error)
{
    TDataSet* data = DataSet();
    TField* field = data && data->Active() && column ? data->FindField(column->DataBinding().FieldName) : nullptr;
    if (!field || RowRecord(row) < 0) {
        error = "No record or field to write to";
        return false;
    }
    SetFocusedRowIndex(row);
    try {
        data->Edit();
        field->SetAsString(text);
        data->Post();
    } catch (const Exception& e) {
        error = e.Message();
        if (data->State() == dsEdit || data->State() == dsInsert)
            data->Cancel();
        return false;
    }
    error.clear();
    return true;
}

std::vector<std::string> TcxGridDBDataController::ColumnValues(const TcxGridDBColumn* column, std::size_t limit)
{
    std::vector<std::string> values;
    const int field = FieldIndex(column);
    if (field < 0)
        return values;
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(FRecordCount);
    for (int r = 0; r < FRecordCount; ++r)
        keyed.emplace_back(SortKeyOf(FFields[field].Texts[r]), FFields[field].Texts[r]);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size() && values.size() < limit; ++i)
        if (i == 0 || keyed[i].second != keyed[i - 1].second)
            values.push_back(keyed[i].second);
    return values;
}

bool TcxGridDBDataController::FooterValue(const TcxGridDBColumn* column, double& value)
{
    const TcxGridDBTableSummaryItem* item = nullptr;
    for (const auto& i : FSummary.FooterSummaryItems())
        if (i.Column == column)
            item = &i;
    if (!item || item->Kind == skNone)
        return false;
    Settle();
    if (item->Kind == skCount) {
        value = static_cast<double>(FRows.size());
        return true;
    }
    const int field = FieldIndex(column);
    double sum = 0, low = 0, high = 0;
    int count = 0;
    for (int record : FRows) {
        double v;
        if (!Number(record, field, v))
            continue;
        if (count == 0)
            low = high = v;
        low = std::min(low, v);
        high = std::max(high, v);
        sum += v;
        ++count;
    }
    switch (item->Kind) {
    case skSum:
        value = sum;
        return true;
    case skAverage:
        if (count == 0)
            return false;
        value = sum / count;
        return true;
    case skMin:
    case skMax:
        if (count == 0)
            return false;
        value = item->Kind == skMin ? low : high;
        return true;
    default:
        return false;
    }
}

std::string TcxGridDBDataController::FooterText(const TcxGridDBColumn* column)
{
    double value = 0;
    if (!FooterValue(column, value))
        return {};
    for (const auto& i : FSummary.FooterSummaryItems())
        if (i.Column == column)
            return i.Format.empty() ? FloatToStr(value) : FormatFloat(i.Format, value);
    return {};
}

void TcxGridDBDataController::BeginUpdate() { ++FUpdateCount; }

void TcxGridDBDataController::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0) {
        Load();
        Changed();
    }
}

void TcxGridDBDataController::Refresh()
{
    Load();
    Changed();
}

void TcxGridDBDataController::ActiveChanged()
{
    if (FMovingCursor)
        return;
    Load();
    Changed();
}

// True when the data set's cursor shows its records in stored order, all of them: then a post
// of an edited record leaves every other record where it was.
static bool StoredOrder(TDataSet* data)
{
    const auto* table = dynamic_cast<const TMemTable*>(data);
    return table && table->IndexFieldNames().empty() && table->IndexName().empty() && !table->Filtered();
}

void TcxGridDBDataController::DataSetChanged()
{
    const int edited = FEditedRecord;
    FEditedRecord = -1;
    if (FMovingCursor || FUpdateCount > 0)
        return;
    TDataSet* data = DataSet();
    // An edited record posted (or cancelled) in place: that record alone is read again.
    if (edited >= 0 && !FLoadPending && data && data->Active() && data->State() == dsBrowse &&
        data->RecNo() == edited + 1 && data->RecordCount() == FRecordCount &&
        static_cast<int>(FFields.size()) == data->FieldCount() && StoredOrder(data)) {
        ReadRecord(edited);
        FSortValid = false;
        Changed();
        return;
    }
    Load();
    Changed();
}

void TcxGridDBDataController::EditingChanged()
{
    TDataSet* data = DataSet();
    if (Editing()) {
        FEditBegan = data ? data->State() : dsInactive;
        FEditBeganAt = data ? data->RecNo() - 1 : -1;
        return;
    }
    FEditedRecord = FEditBegan == dsEdit ? FEditBeganAt : -1;
    // A change heard while a record was being edited or inserted is read once it is posted.
    if (FLoadPending && !FMovingCursor && FUpdateCount == 0) {
        FEditedRecord = -1;
        Load();
        Changed();
    }
}

void TcxGridDBDataController::LayoutChanged() { DataSetChanged(); }

void TcxGridDBDataController::DataSetScrolled(int)
{
    if (FMovingCursor || FUpdateCount > 0)
        return;
    FollowCursor();
}

void TcxGridDBDataController::RecordChanged(TField*)
{
    if (FMovingCursor || FUpdateCount > 0)
        return;
    TDataSet* data = DataSet();
    if (!data || !data->Active())
        return;
    const int record = data->RecNo() - 1;
    if (record < 0 || record >= FRecordCount || static_cast<int>(FFields.size()) != data->FieldCount())
        return;
    ReadRecord(record);
    FSortValid = false;
    Changed();
}

void TcxGridDBDataController::ReadRecord(int record)
{
    TDataSet* data = DataSet();
    for (std::size_t f = 0; f < FFields.size(); ++f) {
        TField* field = data->Fields(static_cast<int>(f));
        TFieldCache& cache = FFields[f];
        const bool null = field->IsNull();
        cache.Nulls[record] = null ? 1 : 0;
        cache.Texts[record] = null ? std::string() : field->DisplayText();
        if (cache.Numeric)
            cache.Numbers[record] = null ? 0.0 : field->AsFloat();
        if (!cache.Keys.empty())
            cache.Keys[record] = SortKeyOf(cache.Texts[record]);
    }
}

void TcxGridDBDataController::Load()
{
    TDataSet* data = DataSet();
    // Reading walks the cursor, which would post the record being edited: wait for the post.
    if (data && (data->State() == dsEdit || data->State() == dsInsert)) {
        FLoadPending = true;
        return;
    }
    FLoadPending = false;
    ++FLoads;
    FFields.clear();
    FRecordCount = 0;
    FSortValid = false;
    FFocusedRecord = -1;
    if (!data || !data->Active()) {
        if (FView->FGrid)
            FView->FGrid->RowsReloaded();
        return;
    }
    const int fields = data->FieldCount();
    FFields.resize(fields);
    for (int f = 0; f < fields; ++f) {
        TField* field = data->Fields(f);
        FFields[f].Name = field->FieldName();
        FFields[f].Numeric = IsNumericFieldType(field->DataType());
    }
    const int count = data->RecordCount();
    for (TFieldCache& cache : FFields) {
        cache.Texts.resize(count);
        cache.Nulls.resize(count);
        if (cache.Numeric)
            cache.Numbers.resize(count);
    }
    // One pass over the cursor with the controls quiet; the cursor goes back where it was.
    const int current = data->RecNo();
    FMovingCursor = true;
    data->DisableControls();
    try {
        data->CheckBrowseMode();
        data->First();
        int record = 0;
        while (!data->Eof() && record < count) {
            ReadRecord(record++);
            data->Next();
        }
        FRecordCount = record;
        if (current > 0)
            data->SetRecNo(current);
        else
            data->First();
    } catch (...) {
        data->EnableControls();
        FMovingCursor = false;
        throw;
    }
    data->EnableControls();
    FMovingCursor = false;
    FFocusedRecord = data->RecNo() - 1;
    // The records may stand elsewhere now: an open in-place editor has lost its record.
    if (FView->FGrid)
        FView->FGrid->RowsReloaded();
}

bool TcxGridDBDataController::Passes(int record) const
{
    if (!FFilter.Active())
        return true;
    const bool all = FFilter.BoolOperator() == fboAnd;
    for (const TcxFilterCriteriaItem& item : FFilter.Items()) {
        const int field = FieldIndex(item.Column);
        bool ok = false;
        if (field >= 0) {
            const bool null = IsNull(record, field);
            const std::string& text = Text(record, field);
            double a = 0, b = 0;
            int order = 0;
            if (Number(record, field, a) && ParseNumber(item.Value, b))
                order = a < b ? -1 : a > b ? 1 : 0;
            else
                order = Gbk::CompareText(text, item.Value);
            switch (item.Operator) {
            case foEqual: ok = !null && order == 0; break;
            case foNotEqual: ok = null || order != 0; break;
            case foLess: ok = !null && order < 0; break;
            case foLessEqual: ok = !null && order <= 0; break;
            case foGreater: ok = !null && order > 0; break;
            case foGreaterEqual: ok = !null && order >= 0; break;
            case foLike: ok = !null && Like(UpperCase(text), UpperCase(item.Value)); break;
            case foNotLike: ok = null || !Like(UpperCase(text), UpperCase(item.Value)); break;
            case foBlanks: ok = null || Trim(text).empty(); break;
            case foNonBlanks: ok = !null && !Trim(text).empty(); break;
            }
        }
        if (all && !ok)
            return false;
        if (!all && ok)
            return true;
    }
    return all;
}

void TcxGridDBDataController::Settle()
{
    if (FSortValid)
        return;
    FSortValid = true;
    FRows.clear();
    FRows.reserve(FRecordCount);
    for (int r = 0; r < FRecordCount; ++r)
        if (Passes(r))
            FRows.push_back(r);
    struct TKey {
        int Field;
        bool Numeric;
        bool Descending;
    };
    std::vector<TKey> keys;
    for (TcxGridDBColumn* column : FView->SortedColumns()) {
        const int field = FieldIndex(column);
        if (field < 0)
            continue;
        TFieldCache& cache = FFields[field];
        if (!cache.Numeric && cache.Keys.size() != static_cast<std::size_t>(FRecordCount)) {
            cache.Keys.resize(FRecordCount);
            for (int r = 0; r < FRecordCount; ++r)
                cache.Keys[r] = SortKeyOf(cache.Texts[r]);
        }
        keys.push_back({field, cache.Numeric, column->SortOrder() == soDescending});
    }
    if (!keys.empty()) {
        ++FSorts;
        std::stable_sort(FRows.begin(), FRows.end(), [&](int a, int b) {
            for (const TKey& key : keys) {
                const TFieldCache& cache = FFields[key.Field];
                int order = 0;
                // Empty values come first.
                if (cache.Nulls[a] != cache.Nulls[b])
                    order = cache.Nulls[a] ? -1 : 1;
                else if (key.Numeric)
                    order = cache.Numbers[a] < cache.Numbers[b] ? -1 : cache.Numbers[a] > cache.Numbers[b] ? 1 : 0;
                else
                    order = cache.Keys[a].compare(cache.Keys[b]);
                if (order != 0)
                    return key.Descending ? order > 0 : order < 0;
            }
            return false;
        });
    }
    FRowOfRecord.assign(FRecordCount, -1);
    for (std::size_t i = 0; i < FRows.size(); ++i)
        FRowOfRecord[FRows[i]] = static_cast<int>(i);
}

void TcxGridDBDataController::FollowCursor()
{
    TDataSet* data = DataSet();
    const int record = data && data->Active() ? data->RecNo() - 1 : -1;
    if (record == FFocusedRecord)
        return;
    FFocusedRecord = record;
    if (FView->FGrid)
        FView->FGrid->EnsureFocusedVisible();
    if (FView->OnFocusedRecordChanged)
        FView->OnFocusedRecordChanged(FView);
    Changed();
}

void TcxGridDBDataController::Changed() { FView->Changed(); }
