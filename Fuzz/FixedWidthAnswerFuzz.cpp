// Fixed-width answers from the server into the query and report objects: ware lists, deals,
// call boards, order reports and ware information. Besides not crashing, every record the
// objects keep must be a whole record inside the copy they kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Source/Units/uFixedWidth.h"
#include "Source/Units/uJQQueryDataBase.h"
#include "Source/Units/uSocketPacket.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

template <class T>
void Feed(std::string_view body, std::size_t recordSize, std::uint16_t code)
{
    auto object = TDataBase::Create<T>();
    TSocketPacket answer(0, code);
    answer.SetBodyText(body);
    // Twice, so the second answer replaces the first copy and its records.
    for (int round = 0; round < 2; ++round) {
        object->HandleAnswer(answer);
        Check(static_cast<std::size_t>(object->Count()) <= body.size() / recordSize);
        const TSocketPacket* kept = object->GetKeptAnswer();
        Check(kept != nullptr);
        const std::uint8_t* begin = kept->GetBody();
        const std::uint8_t* end = begin + kept->GetBodySize();
        for (int i = 0; i < object->Count(); ++i) {
            const std::uint8_t* record = object->GetItem(i);
            Check(record >= begin && record + recordSize <= end);
            Check(static_cast<std::size_t>(record - begin) % recordSize == 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    Feed<TQueryWareList>(body, JQWareListRecordSize, 5393);
    Feed<TQueryCont>(body, JQDealRecordSize, 5381);
    Feed<TQueryCallBoard>(body, JQCallBoardRecordSize, 5394);
    Feed<TAutoBackOrder>(body, JQOrderRecordSize, 5633);
    for (std::size_t at = 0; at + JQOrderRecordSize <= size; at += JQOrderRecordSize)
        TAutoBackOrder::ReportLine(body.substr(at, JQOrderRecordSize));
    // Any field of any record reads without passing its end.
    for (std::size_t offset = 0; offset <= size + 2; offset += 7) {
        FixedWidth::Text(body, offset, 15);
        FixedWidth::Decimal(body, offset, 15);
        FixedWidth::Integer(body, offset, 8);
        FixedWidth::Char(body, offset);
    }
    return 0;
}
