#pragma once
#include <functional>
#include <string>

// One listed order of a ware's order queue (answer of query 5444), each field trimmed. The listing
// quote panel hands it to the order entry when the trader picks the order; the order entry copies
// what it keeps, so the pointer is valid only during the call.
struct TBSQueueItem {
    std::string WAREID;
    std::string SUBWAREID;
    std::string ORDDATE;
    std::string ORDNO;
    std::string FIRMID;
    std::string BUYORSAL;
    std::string PRICE;
    std::string ORDVOLUME;
};

// The calls between the listing quote panel and the order entry, wired by the main window.
using TQueueItemClickEvent = std::function<void(const TBSQueueItem* item)>;  // nullptr: queue reset
using TBestPriceChangeEvent =
    std::function<void(const std::string& wareId, const std::string& side, const std::string& price)>;
using TTradeModeChangeEvent =
    std::function<void(const std::string& wareId, const std::string& kind, const std::string& side)>;
