/*
 * Loads the trader table from Traders.ini, one section per trader, and looks traders up by id. A
 * missing file raises an exception, while a file without sections gives an empty table.
 */
#include "MarketSim/Traders.h"

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/IniFiles.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"

namespace {

char StateByte(const TIniFile& ini, const std::string& section, const std::string& key)
{
    // Only the first character counts; a missing or blank value reads as '0'.
    std::string value = Trim(ini.ReadString(section, key, "0"));
    return value.empty() ? '0' : value[0];
}

} // namespace

TTraderTable TTraderTable::Load(const std::string& dataDir)
{
    std::string path = FindFileCaseInsensitive(dataDir, "Traders.ini");
    if (path.empty())
        throw Exception("no Traders.ini in the data folder " + dataDir);
    TIniFile ini(path);
    TStringList ids;
    ini.ReadSections(ids);
    TTraderTable table;
    for (int i = 0; i < ids.Count(); ++i) {
        // The untrimmed section name is kept for the reads below, while the trimmed one becomes
        // the trader's id.
        const std::string& id = ids.Strings(i);
        TTrader t;
        t.ID = Trim(id);
        if (t.ID.empty())
            continue;
        t.Name = ini.ReadString(id, "Name", "");
        t.FirmID = ini.ReadString(id, "FirmID", "");
        t.Section = ini.ReadString(id, "Section", "");
        t.DogID = ini.ReadString(id, "DogID", "");
        t.TradeState = StateByte(ini, id, "TradeState");
        t.SystemState = StateByte(ini, id, "SystemState");
        t.SettleState = StateByte(ini, id, "SettleState");
        t.SettleSystemState = StateByte(ini, id, "SettleSystemState");
        table.Add(t);
    }
    return table;
}

const TTrader* TTraderTable::Find(const std::string& id) const
{
    auto it = FTraders.find(id);
    // The pointer refers into the table, so it must not outlive it; an unknown id gives nullptr.
    return it == FTraders.end() ? nullptr : &it->second;
}
