// Text feeds from the server: ware kinds (25603) and ware parameters (25604). Besides not
// crashing, every record kept must have its key, and no more records are kept than the feed has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Source/Units/uJQMarketDataBase.h"
#include "Source/Units/uSocketPacket.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto records = SplitFeedRecords(body);
    TSocketPacket packet(0, 25603);
    packet.SetBodyText(body);
    auto kinds = TDataBase::Create<TWareKindInfo>();
    kinds->HandleAnswer(packet);
    kinds->HandleAnswer(packet);
    Check(kinds->Kinds().size() <= records.size());
    Check(static_cast<std::size_t>(kinds->Count()) == kinds->Kinds().size());
    for (const auto& kind : kinds->Kinds())
        Check(!kind->WareID.empty() && kinds->FindKind(kind->WareID) == kind.get());
    auto params = TDataBase::Create<TWareParamsInfo>();
    packet.SetFunctionCode(25604);
    params->HandleAnswer(packet);
    Check(params->Params().size() <= records.size());
    for (const auto& p : params->Params())
        Check(!p->Fields[0].empty() && (p->Fields[9] == "定量" || p->Fields[9] == "比例"));
    return 0;
}
