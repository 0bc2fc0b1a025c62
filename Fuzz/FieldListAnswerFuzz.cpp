// Field-list answers from the server into a query packet's data set: with fields made from the
// answer's own header, and with typed fields taken from a grid layout. Besides not crashing,
// the rows loaded must be the records a plain reading of the bytes finds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/Data/DataSet.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uXMLGrid.h"

namespace {

// Records after the header that survive trimming with at least three bytes.
int ExpectedRows(std::string_view body)
{
    std::size_t pos = !body.empty() && body[0] == '\x06' ? 1 : 0;
    pos = std::min(body.find('\x06', pos), body.size());
    int rows = 0;
    while (pos < body.size()) {
        if (body[pos] == '\x06')
            ++pos;
        if (pos >= body.size())
            break;
        const std::size_t end = std::min(body.find('\x06', pos), body.size());
        std::string_view record = body.substr(pos, end - pos);
        while (!record.empty() && static_cast<unsigned char>(record.front()) <= ' ')
            record.remove_prefix(1);
        while (!record.empty() && static_cast<unsigned char>(record.back()) <= ' ')
            record.remove_suffix(1);
        rows += record.size() >= 3;
        pos = end;
    }
    return rows;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    TSocketPacket answer(0, 5431);
    answer.SetBodyText(body);

    auto packet = TDataBase::Create<TQueryPacket>(5431);
    packet->ParseAnswer(answer);
    TMemDataSet& own = *packet->GetDataSet();
    if (own.Active())
        Check(own.RecordCount() == ExpectedRows(body));
    packet->ParseAnswer(answer);

    TMemDataSet layout(nullptr);
    layout.FieldDefs().Add("CHECK", ftInteger);
    layout.FieldDefs().Add("WAREID", ftString, 8);
    layout.FieldDefs().Add("PRICE", ftFloat);
    layout.FieldDefs().Add("AMOUNT", ftCurrency);
    layout.FieldDefs().Add("ORDDATE", ftDate);
    layout.FieldDefs().Add("MEMO", ftMemo);
    layout.CreateDataSet();
    auto typed = TDataBase::Create<TQueryPacket>(5430);
    typed->AssignFieldDefs(layout);
    typed->SetFixedValue("CHECK", "0");
    typed->ParseAnswer(answer);
    TMemDataSet& rows = *typed->GetDataSet();
    Check(rows.Active() && rows.FieldCount() == 6);
    if (size > 0)
        Check(rows.RecordCount() == ExpectedRows(body));
    for (rows.First(); !rows.Eof(); rows.Next())
        Check(rows.Fields(0)->AsInteger() == 0);
    return 0;
}
