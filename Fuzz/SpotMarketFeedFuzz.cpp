// The listing feeds' quote records (25618/25621 buy, 25619/25622 sell) as the listing panel reads
// them. Besides not crashing: every best price told belongs to a ware with a stored record and is
// that record's own, and the ware on view shows only dashes or prices.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Fuzz/FuzzWorld.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/VCL/Forms.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Frames/uYJFrameSpotMarket.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "listing feed: %s\n", what);
        std::abort();
    }
}

// A dash, or a number that is not zero (two decimals, or the general form of a huge value).
bool PriceText(const std::string& text)
{
    long double value = 0;
    return text == "--" || (TryStrToFloat(text, value) && value != 0);
}

struct TTold {
    std::string Ware, Side, Price;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzWorld world;
    TForm form(nullptr);
    auto* frame = TFrameBase::CreateFrame<TYJFrameSpotMarket>(&form, 0);
    std::vector<TTold> told;
    frame->OnBestPriceChange = [&told](const std::string& w, const std::string& s, const std::string& p) {
        told.push_back({w, s, p});
    };
    frame->SetWare("A001");
    const std::string body = Gbk::ToUtf8(std::string(reinterpret_cast<const char*>(data), size));
    frame->ParseBuyQuotes(body);
    frame->ParseSellQuotes(body);
    for (const TTold& t : told) {
        Check(!t.Ware.empty() && t.Ware == Trim(t.Ware), "a best price of no ware");
        const std::string record = t.Side == "B" ? frame->BuyRecord(t.Ware) : frame->SellRecord(t.Ware);
        Check(!record.empty(), "a best price without a stored record");
        // A later record of the same ware may have replaced the one told; the last one told stands.
        const TTold* last = &t;
        for (const TTold& u : told)
            if (u.Ware == t.Ware && u.Side == t.Side)
                last = &u;
        Check(YJSpotMarket::TFeedRecord(record).Value(t.Side == "B" ? "BP1" : "SP1") == last->Price,
              "the stored record's best price differs from the one told");
    }
    for (TQelLabelGrid* cell : frame->lg_Buy)
        Check(PriceText(cell->Value()), "a cell that is no number");
    for (TLabel* price : frame->lb_BuyPrice)
        Check(PriceText(price->Caption()), "a depth price that is no price");
    for (TLabel* price : frame->lb_SalePrice)
        Check(PriceText(price->Caption()), "a depth price that is no price");
    form.DestroyComponents();
    return 0;
}
