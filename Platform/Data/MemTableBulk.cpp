#include <functional>

#include "Platform/Base/NumConv.h"
#include "Platform/Data/FieldConvert.h"
#include "Platform/Data/MemTable.h"
#include "Platform/Data/RecordIds.h"

TMemTable::TBulkAppend::TBulkAppend(TMemTable& table, std::size_t records, std::size_t textBytes)
    : FTable(table), FTextBytes(textBytes)
{
    FTable.CheckActive();
    FTable.CheckBrowseMode();
    FKinds.reserve(static_cast<std::size_t>(FTable.FieldCount()));
    for (int i = 0; i < FTable.FieldCount(); ++i)
        FKinds.push_back(CellKindOf(FTable.Fields(i)->DataType()));
    FRecords.reserve(records);
    FTable.FStore.Reserve(records);
    if (textBytes > 0) {
        auto text = std::make_unique_for_overwrite<char[]>(textBytes);
        FText = text.get();
        FTable.FStore.AdoptText(std::move(text), textBytes);
    }
    if (records > 0) {
        FNextId = NextRecordIds(records);
        FLastId = FNextId + records;
    }
    FEpoch = FTable.FStore.Epoch();
}

TMemTable::TBulkAppend::~TBulkAppend()
{
    if (FPosted || FEpoch != FTable.FStore.Epoch())
        return;
    for (TRecord* r : FRecords)
        FTable.FStore.Release(r);
}

void TMemTable::TBulkAppend::CheckStore() const
{
    if (FEpoch != FTable.FStore.Epoch())
        throw EDatabaseError("The table was emptied or closed while records were being appended");
}

void TMemTable::TBulkAppend::Add()
{
    CheckStore();
    const std::uint64_t id = FNextId < FLastId ? FNextId++ : NextRecordId();
    FRecords.push_back(FTable.FStore.New(id));
}

void TMemTable::TBulkAppend::SetText(int field, std::string_view text)
{
    CheckStore();
    if (FRecords.empty())
        throw EDatabaseError("No record added to set");
    if (field < 0 || static_cast<std::size_t>(field) >= FKinds.size())
        throw EListError("List index out of bounds (" + IntToStr(field) + ")");
    TStoredCell& cell = FRecords.back()->Cells[field];
    cell = TRecordStore::ValueCell({});
    if (text.empty())
        return;
    if (FKinds[static_cast<std::size_t>(field)] != TCellKind::Text) {
        const TField* f = FTable.Fields(field);
        cell = TRecordStore::ValueCell(FieldConvert::CellFromText(f->DataType(), text, f->FieldName()));
        return;
    }
    const std::less_equal<const char*> le;
    const bool inside = FText != nullptr && le(FText, text.data()) && le(text.data() + text.size(), FText + FTextBytes);
    cell = TRecordStore::TextCell(inside ? text : FTable.FStore.Keep(text));
}

void TMemTable::TBulkAppend::Post()
{
    if (FPosted)
        return;
    CheckStore();
    FTable.CheckActive();
    FTable.CheckBrowseMode();
    FPosted = true;
    FTable.AppendStored(FRecords);
}
