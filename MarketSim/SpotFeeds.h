#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MarketSim/WirePacket.h"

class TMarketData;

// Bodies of the pushed text feeds of the "Market" channel, for tests and the screens' feeds to
// drive through the push code (5). All bodies are GBK.
namespace SpotFeeds {

// Ware kinds (25603): one record per spot ware, introduced by 0x06, fields separated by "|":
// kind id, ware id, base price, kind name, "", ware name, brand, warehouse.
std::string WareKindBody(const TMarketData& data);

// A quote feed (25617-25624): records introduced by 0x06, NAME=VALUE fields separated by 0x01.
using TQuoteRecord = std::vector<std::pair<std::string, std::string>>;
std::string QuoteBody(const std::vector<TQuoteRecord>& records);

// A pushed packet of the code with the body, return code "00000".
TWirePacket Packet(std::uint16_t code, std::string body);

} // namespace SpotFeeds
