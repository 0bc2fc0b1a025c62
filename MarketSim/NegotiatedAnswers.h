#pragma once
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class TMarketDispatch;

// The negotiated trade answered from one book (see Protocol.md): orders 5152 (listing and
// picking), the queue of a side 5444, and the ware parameters 5424 with the trader's available
// quantities. After every accepted order the buy and sell feeds (25621, 25622) go to their
// subscribers, and the traders concerned get their order reports (5633) and the refresh notices
// 5648 (orders) and 5649 (deals); a connection subscribing 25618 or 25619 gets that snapshot.
// Register after the field-list answers, whose 5424 it replaces, and after the spot book.
void RegisterNegotiatedAnswers(TMarketDispatch& dispatch, std::function<std::time_t()> clock = {});

// The answer columns of 5152 and 5444 and of the notices 5648 and 5649, in order.
const std::vector<std::string>& NegotiatedOrderColumns();
const std::vector<std::string>& QueueColumns();
const std::vector<std::string>& OrderNoticeColumns();
const std::vector<std::string>& DealNoticeColumns();
