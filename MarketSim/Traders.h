#pragma once
#include <map>
#include <string>

// A trader the server knows. The server keeps no password.
struct TTrader {
    std::string ID;
    std::string Name;
    std::string FirmID;
    std::string Section;
    std::string DogID;
    char TradeState = '0';
    char SystemState = '0';
    char SettleState = '0';
    char SettleSystemState = '0';
};

// The traders of the data folder's "Traders.ini" (GBK): one section per trader id with the keys
// Name, FirmID, Section, DogID, TradeState, SystemState, SettleState and SettleSystemState.
class TTraderTable {
public:
    // Raises Exception when the folder has no such file.
    static TTraderTable Load(const std::string& dataDir);

    void Add(const TTrader& trader) { FTraders[trader.ID] = trader; }
    const TTrader* Find(const std::string& id) const;
    std::size_t Count() const { return FTraders.size(); }

private:
    std::map<std::string, TTrader> FTraders;
};
