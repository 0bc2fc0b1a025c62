#include "MarketSim/MarketData.h"

#include <functional>

#include "MarketSim/FieldListAnswers.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"

namespace {

// Column of WAREID in a deal's values.
constexpr std::size_t DealWareColumn = 2;

std::vector<std::string> SplitRow(const std::string& line)
{
    std::vector<std::string> values;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = line.find('|', start);
        values.push_back(Trim(std::string_view(line).substr(start, bar == std::string::npos ? bar : bar - start)));
        if (bar == std::string::npos)
            return values;
        start = bar + 1;
    }
}

std::string JoinRow(const std::vector<std::string>& values)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i > 0 ? "|" : "") + values[i];
    return text;
}

// Reads the table file of the data folder: checks its header against columns and hands each
// row, with its line number, to take. Every error names the file, and the line when there is one.
void ReadTable(const std::string& dataDir, const std::string& name, const std::vector<std::string>& columns,
               const std::function<void(std::vector<std::string>&, int line)>& take)
{
    std::string path = FindFileCaseInsensitive(dataDir, name);
    if (path.empty())
        throw Exception("no " + name + " in the data folder " + dataDir);
    std::string text;
    try {
        text = Gbk::ToUtf8(ReadWholeFile(path));
    } catch (const Exception& e) {
        throw Exception(path + ": " + e.Message());
    }
    bool header = true;
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (line.find('\0') != std::string::npos)
            throw Exception(path + " line " + std::to_string(number) + ": not a text line");
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';')
            continue;
        std::vector<std::string> values = SplitRow(trimmed);
        if (header) {
            if (values != columns)
                throw Exception(path + " line " + std::to_string(number) + ": the header must be \"" +
                                JoinRow(columns) + "\"");
            header = false;
            continue;
        }
        if (values.size() != columns.size())
            throw Exception(path + " line " + std::to_string(number) + ": " + std::to_string(values.size()) +
                            " values where the header has " + std::to_string(columns.size()));
        try {
            take(values, number);
        } catch (const Exception& e) {
            throw Exception(path + " line " + std::to_string(number) + ": " + e.Message());
        }
    }
    if (header)
        throw Exception(path + ": no header line");
}

} // namespace

const char* const TMarketData::WaresFile = "Wares.txt";
const char* const TMarketData::DealsFile = "Deals.txt";
const char* const TMarketData::SpotWaresFile = "SpotWares.txt";
const char* const TMarketData::WareKindsFile = "WareKinds.txt";
const char* const TMarketData::GoodsLotsFile = "GoodsLots.txt";

TMarketData TMarketData::Load(const std::string& dataDir)
{
    TMarketData data;
    ReadTable(dataDir, WaresFile, WareParamColumns(), [&data](std::vector<std::string>& row, int) {
        data.AddWare(std::move(row));
    });
    std::vector<std::string> dealColumns{"TRADERID"};
    dealColumns.insert(dealColumns.end(), DealListColumns().begin(), DealListColumns().end());
    ReadTable(dataDir, DealsFile, dealColumns, [&data](std::vector<std::string>& row, int) {
        TMarketDeal deal;
        deal.TraderID = std::move(row[0]);
        deal.Values.assign(std::make_move_iterator(row.begin() + 1), std::make_move_iterator(row.end()));
        data.AddDeal(std::move(deal));
    });
    if (!FindFileCaseInsensitive(dataDir, SpotWaresFile).empty()) {
        const std::vector<std::string> spotColumns{"WAREID", "WARENAME", "WAREKINDID", "WAREKINDNAME", "PRICE", "LOT", "DIGITS"};
        ReadTable(dataDir, SpotWaresFile, spotColumns, [&data](std::vector<std::string>& row, int) {
            TSpotWare ware{row[0], row[1], row[2], row[3], row[4], 0, -1};
            try {
                ware.Lot = std::stoi(row[5]);
                ware.Digits = std::stoi(row[6]);
            } catch (const std::exception&) {
                throw Exception("LOT and DIGITS must be whole numbers");
            }
            data.AddSpotWare(std::move(ware));
        });
    }
    if (!FindFileCaseInsensitive(dataDir, WareKindsFile).empty())
        ReadTable(dataDir, WareKindsFile, WareKindColumns(), [&data](std::vector<std::string>& row, int) {
            data.AddWareKind(std::move(row));
        });
    if (!FindFileCaseInsensitive(dataDir, GoodsLotsFile).empty())
        ReadTable(dataDir, GoodsLotsFile, GoodsLotColumns(), [&data](std::vector<std::string>& row, int) {
            data.AddGoodsLot(std::move(row));
        });
    return data;
}

void TMarketData::AddWare(std::vector<std::string> row)
{
    if (row.size() != WareParamColumns().size())
        throw Exception("a ware needs " + std::to_string(WareParamColumns().size()) + " values");
    if (row[0].empty())
        throw Exception("the ware has no WAREID");
    if (FindWare(row[0]) != nullptr)
        throw Exception("the ware " + row[0] + " is there twice");
    FWares.push_back(std::move(row));
}

void TMarketData::AddDeal(TMarketDeal deal)
{
    if (deal.Values.size() != DealListColumns().size())
        throw Exception("a deal needs " + std::to_string(DealListColumns().size()) + " values");
    if (deal.TraderID.empty() || deal.Values[0].empty() || deal.Values[DealWareColumn].empty())
        throw Exception("the deal needs TRADERID, CONTNO and WAREID");
    for (const TMarketDeal& other : FDeals)
        if (other.Values[0] == deal.Values[0])
            throw Exception("the deal " + deal.Values[0] + " is there twice");
    FDeals.push_back(std::move(deal));
}

void TMarketData::AddSpotWare(TSpotWare ware)
{
    if (FindWare(ware.WareID) == nullptr)
        throw Exception("the spot ware " + ware.WareID + " is not among the wares");
    if (FindSpotWare(ware.WareID) != nullptr)
        throw Exception("the spot ware " + ware.WareID + " is there twice");
    if (ware.Lot < 1 || ware.Digits < 0 || ware.Digits > 6)
        throw Exception("the spot ware " + ware.WareID + " needs a lot of 1 or more and 0 to 6 digits");
    FSpotWares.push_back(std::move(ware));
}

const TSpotWare* TMarketData::FindSpotWare(const std::string& wareID) const
{
    for (const auto& ware : FSpotWares)
        if (SameText(ware.WareID, wareID))
            return &ware;
    return nullptr;
}

void TMarketData::AddWareKind(std::vector<std::string> row)
{
    if (row.size() != WareKindColumns().size())
        throw Exception("a ware kind row needs " + std::to_string(WareKindColumns().size()) + " values");
    if (row[0].empty())
        throw Exception("the ware kind row has no WAREID");
    for (const auto& other : FWareKinds)
        if (SameText(other[0], row[0]))
            throw Exception("the ware " + row[0] + " is there twice");
    FWareKinds.push_back(std::move(row));
}

void TMarketData::AddGoodsLot(std::vector<std::string> row)
{
    if (row.size() != GoodsLotColumns().size())
        throw Exception("a goods lot needs " + std::to_string(GoodsLotColumns().size()) + " values");
    if (row[0].empty() || row[1].empty())
        throw Exception("the goods lot needs WAREID and SUBWAREID");
    for (const auto& other : FGoodsLots)
        if (SameText(other[0], row[0]) && SameText(other[1], row[1]))
            throw Exception("the goods lot " + row[0] + "/" + row[1] + " is there twice");
    FGoodsLots.push_back(std::move(row));
}

const std::vector<std::string>* TMarketData::FindWare(const std::string& wareID) const
{
    for (const auto& ware : FWares)
        if (SameText(ware[0], wareID))
            return &ware;
    return nullptr;
}

std::vector<std::vector<std::string>> TMarketData::DealsOf(const std::string& traderID, const std::string& wareID) const
{
    std::vector<std::vector<std::string>> rows;
    for (const TMarketDeal& deal : FDeals)
        if (deal.TraderID == traderID && (wareID.empty() || SameText(deal.Values[DealWareColumn], wareID)))
            rows.push_back(deal.Values);
    return rows;
}

bool ReadWholeNumber(const std::string& text, long long& value)
{
    const std::string t = Trim(text);
    if (t.empty() || t.size() > 12)
        return false;
    value = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}
