/*
 * Builds the text bodies of pushed feeds from the ware table or from given fields, and wraps them
 * in packets. Bodies are joined in UTF-8 and converted to GBK once.
 */
#include "MarketSim/SpotFeeds.h"

#include "MarketSim/MarketData.h"
#include "Platform/Base/Gbk.h"

namespace SpotFeeds {

namespace {
// Columns of Wares.txt rows.
constexpr std::size_t WareBrand = 15, WareHouse = 17;
} // namespace

std::string WareKindBody(const TMarketData& data)
{
    std::string body;
    for (const TSpotWare& ware : data.SpotWares()) {
        // Without a table row, brand and warehouse are empty but their separators stay, so field
        // positions hold.
        const std::vector<std::string>* row = data.FindWare(ware.WareID);
        body += '\x06';
        body += ware.KindID + "|" + ware.WareID + "|" + ware.Price + "|" + ware.KindName + "||" + ware.WareName + "|" +
                (row ? (*row)[WareBrand] : "") + "|" + (row ? (*row)[WareHouse] : "");
    }
    return Gbk::FromUtf8(body);
}

std::string QuoteBody(const std::vector<TQuoteRecord>& records)
{
    std::string body;
    for (const TQuoteRecord& record : records) {
        body += '\x06';
        for (std::size_t i = 0; i < record.size(); ++i) {
            // The separator goes only between fields; an empty record is a lone 0x06.
            if (i > 0)
                body += '\x01';
            body += record[i].first + "=" + record[i].second;
        }
    }
    return Gbk::FromUtf8(body);
}

TWirePacket Packet(std::uint16_t code, std::string body)
{
    TWirePacket packet;
    packet.Code = code;
    packet.Body = std::move(body);
    return packet;
}

} // namespace SpotFeeds
