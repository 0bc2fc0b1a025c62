#include "Source/Units/uTradeInstances.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string_view>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Format.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Data/Field.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uDataResource.h"
#include "Source/Units/uFixedWidth.h"
#include "Source/Units/uJQMarketDataBase.h"
#include "Source/Units/uJQQueryDataBase.h"
#include "Source/Units/uJQTradeDataBase.h"
#include "Source/Units/uMemQueryDataBase.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"

std::unique_ptr<TDataResourceManager> DataResources;
std::unique_ptr<TWareKindInfo> GlobalWareKindInfo;
std::unique_ptr<TWareParamsInfo> WareParamsInfo;
std::unique_ptr<TQueryWareList> GlobalWareList;
std::unique_ptr<TQueryWareInfo> WareInfo;
std::unique_ptr<TMemPrepData> PrepDataStore;
std::unique_ptr<TMemPrepData> SpotPrepDataStore;
std::unique_ptr<TMemPrepData> EntrustPrepDataStore;
std::unique_ptr<TMemIFData> IFDataStore;
std::unique_ptr<TMemUDData> UDDataStore;
std::unique_ptr<TDownOrder> GlobalDownOrder;
std::unique_ptr<TAutoBackOrder> GlobalAutoBackOrder;
std::unique_ptr<TAutoBackDeclare> GlobalAutoBackDeclare;
std::unique_ptr<TQueryCallBoard> GlobalCallBoard;
std::unique_ptr<TWareOtherParamsList> WareOtherParamsList;
std::unique_ptr<TStringList> WareNameList;
std::unique_ptr<TQueryPacket> GlobalQueryPacket;

namespace {

constexpr const char* SystemParamsTable = "TB_WH_COMDBCONFIG";
constexpr const char* WareParamsTable = "TB_JQ_WARE";
constexpr int DefaultQuoteDepth = 5;
constexpr int MaxDisplayDigits = 22;
constexpr std::int64_t MaxOrderQuantity = 999999;

// Offsets of the login record the module reads.
constexpr std::size_t LoginText48 = 48, LoginText48Width = 16;
constexpr std::size_t LoginText114 = 114, LoginText114Width = 30;
constexpr std::size_t LoginIPAddress = 233, LoginIPAddressWidth = 30;

void ReportRowFailure(const char* table, const std::string& reason)
{
    const std::string text = Format("[%s]系统参数加载失败,原因:%s", {table, reason});
    GetParams()->MessBox()->ShowError(text);
    GetParams()->Logs()->Error(text);
}

// Walks the rows of a table of the data folder; nothing when it is missing, closed or empty.
void ForEachRow(const char* tableName, const std::function<void(TDataSet&)>& read)
{
    if (DataResources == nullptr)
        return;
    TDataSet* table = DataResources->Find(tableName);
    if (table == nullptr || !table->Active() || table->IsEmpty())
        return;
    for (table->First(); !table->Eof(); table->Next()) {
        try {
            read(*table);
        } catch (const std::exception& e) {
            ReportRowFailure(tableName, e.what());
        }
    }
}

Currency FixedPoint(const TDataSet& table, const char* field)
{
    return StrToCurrDef(Trim(table.FieldByName(field)->AsString()), Currency(0));
}

std::string TextOf(const TDataSet& table, const char* field)
{
    return table.FieldByName(field)->AsString();
}

template <class T>
void Release(std::unique_ptr<T>& object)
{
    object.reset();
}

} // namespace

void TWareOtherParamsList::Add(std::unique_ptr<TWareOtherParams> params)
{
    FItems.push_back(std::move(params));
}

const TWareOtherParams* TWareOtherParamsList::Find(const std::string& wareID) const
{
    for (const auto& item : FItems)
        if (item->WareID == wareID)
            return item.get();
    return nullptr;
}

void InitTradeInstances()
{
    if (ModuleHost == nullptr)
        throw EInvalidOperation("交易初始化需要宿主");
    const uPreferences::TConfig* config = GetSelfParams()->Config();
    TradeService = ModuleHost->GetTCPService(config->TradeTCPManagerMask());
    MarketService = ModuleHost->GetTCPService(config->MarketTCPManagerMask());
    FTPService = ModuleHost->GetTCPService(config->FTPTCPManagerMask());
    OperationService = ModuleHost->GetTCPService(config->OperationTCPManagerMask());
    SkinProvider = ModuleHost->GetSkinProvider();

    TDataInfo login;
    if (ModuleHost->GetData("Trade.LoginRet", login) && login.Pointer != nullptr) {
        TUserClass* user = GetParams()->User();
        user->SetLoginRecord(login.Pointer, login.PointerSize);
        user->SetTraderID(ModuleHost->GetValue("Trade.TraderID"));
        user->SetDeviceKeyNo(ModuleHost->GetValue("Trade.DogID"));
        // Only within the size the host gave.
        const std::string_view record(static_cast<const char*>(user->LoginRecord()), user->LoginRecordSize());
        user->SetLoginText48(FixedWidth::Text(record, LoginText48, LoginText48Width));
        user->SetLoginText114(FixedWidth::Text(record, LoginText114, LoginText114Width));
        user->SetIPAddress(FixedWidth::Text(record, LoginIPAddress, LoginIPAddressWidth));
        GetSelfParams()->ShareUser(user);
    }
    CreateTradeInstances();
}

void CreateTradeInstances()
{
    DataResources = std::make_unique<TDataResourceManager>();
    if (ModuleHost != nullptr)
        DataResources->LoadFolder(ModuleHost->GetDataDir());
    GlobalWareKindInfo = TDataBase::Create<TWareKindInfo>();
    WareParamsInfo = TDataBase::Create<TWareParamsInfo>();
    GlobalWareList = TDataBase::Create<TQueryWareList>();
    WareInfo = TDataBase::Create<TQueryWareInfo>();
    PrepDataStore = TMemQueryDataBase::CreateDated<TMemPrepData>(PrepDataColumns, PrepDataFile);
    SpotPrepDataStore = TMemQueryDataBase::CreateDated<TMemPrepData>(SpotPrepDataColumns, SpotPrepDataFile);
    EntrustPrepDataStore = TMemQueryDataBase::CreateDated<TMemPrepData>(EntrustPrepDataColumns, EntrustPrepDataFile);
    IFDataStore = TMemQueryDataBase::CreateDated<TMemIFData>(IFDataColumns, IFDataFile);
    UDDataStore = TMemQueryDataBase::CreateDated<TMemUDData>(UDDataColumns, UDDataFile);
    GlobalDownOrder = TDataBase::Create<TDownOrder>();
    GlobalAutoBackOrder = TDataBase::Create<TAutoBackOrder>();
    GlobalAutoBackDeclare = TDataBase::Create<TAutoBackDeclare>();
    GlobalCallBoard = TDataBase::Create<TQueryCallBoard>();
    WareOtherParamsList = std::make_unique<TWareOtherParamsList>();
    LoadSystemParams();
    LoadWareParams();
    WareNameList = std::make_unique<TStringList>();
}

void FreeTradeInstances()
{
    Release(GlobalWareKindInfo);
    Release(WareParamsInfo);
    Release(GlobalWareList);
    Release(WareInfo);
    Release(PrepDataStore);
    Release(SpotPrepDataStore);
    Release(EntrustPrepDataStore);
    Release(IFDataStore);
    Release(UDDataStore);
    Release(GlobalDownOrder);
    Release(GlobalAutoBackOrder);
    Release(GlobalAutoBackDeclare);
    Release(GlobalCallBoard);
    Release(DataResources);
    FreeSelfParams();
    FreeParams();
    Release(WareOtherParamsList);
    Release(GlobalQueryPacket);
    Release(WareNameList);
}

void LoadSystemParams()
{
    uPreferences::TConfig* config = GetSelfParams()->Config();
    const bool quoteBoard = GetHostState().QuoteBoard;
    ForEachRow(SystemParamsTable, [&](TDataSet& table) {
        const std::string code = Trim(TextOf(table, "CFGCODE"));
        if (code.empty())
            return;
        const int id = StrToIntDef(Trim(TextOf(table, "CFGID")), 0);
        if (id == 1012)
            config->SetQuoteDepth(StrToIntDef(code, DefaultQuoteDepth));
        else if (id == 1097)
            config->SetQuoteListFlag(!quoteBoard && SameText(code, "Y"));
    });
}

void LoadWareParams()
{
    if (WareOtherParamsList == nullptr)
        WareOtherParamsList = std::make_unique<TWareOtherParamsList>();
    ForEachRow(WareParamsTable, [](TDataSet& table) {
        auto params = std::make_unique<TWareOtherParams>();
        params->WareID = Trim(TextOf(table, "WAREID"));
        if (params->WareID.empty())
            return;
        params->MinSetNum = FixedPoint(table, "MinSetNum");
        params->MinSetReqNum = FixedPoint(table, "MinSetReqNum");
        params->Para1502 = Trim(TextOf(table, "Para1502"));
        params->Para1503 = TextOf(table, "Para1503");
        params->Para1504 = FixedPoint(table, "Para1504");
        params->Para1505 = FixedPoint(table, "Para1505");
        params->UDStyle = TextOf(table, "UD_STY");
        params->UDRange = TextOf(table, "UD_RANGE");
        params->ReportUnit = TextOf(table, "RPTUNIT");
        params->Para1308 = TextOf(table, "PARA1308");
        if (table.FindField("WAREKINDID") != nullptr)
            params->WareKindID = TextOf(table, "WAREKINDID");
        if (table.FindField("WAREKINDNAME") != nullptr)
            params->WareKindName = TextOf(table, "WAREKINDNAME");
        WareOtherParamsList->Add(std::move(params));
    });
}

std::string PriceDisplayFormat(const std::string& digits)
{
    int count = 0;
    if (!TryStrToInt(Trim(digits), count))
        count = SelfParamsExist() || ModuleHost != nullptr ? GetSelfParams()->Config()->DefaultDecimalDigits() : 2;
    count = std::clamp(count, 0, MaxDisplayDigits);
    return "0." + std::string(static_cast<std::size_t>(count), '#');
}

Currency AvailableMoney()
{
    if (WareInfo == nullptr)
        return Currency(0);
    const Currency funds = WareInfo->Decimal(TQueryWareInfo::AvailableFunds);
    return funds.Raw() < 0 ? Currency(0) : funds;
}

std::int64_t RoundDownToLot(std::int64_t quantity)
{
    if (WareInfo == nullptr || quantity <= 0)
        return 0;
    const std::int64_t lot = WareInfo->Integer(TQueryWareInfo::Lot);
    return lot <= 0 ? 0 : lot * (quantity / lot);
}

std::int64_t MoneyToQuantity(Currency amount)
{
    if (WareInfo == nullptr)
        return 0;
    if (amount.Raw() == 0)
        amount = AvailableMoney();
    const Currency price = WareInfo->Decimal(TQueryWareInfo::LatestPrice);
    if (price.Raw() <= 0 || amount.Raw() <= 0)
        return 0;
    // Both are counted in ten-thousandths, so the quotient of the raw values is exact.
    const std::int64_t quantity = RoundDownToLot(amount.Raw() / price.Raw());
    return quantity > MaxOrderQuantity ? 0 : quantity;
}

std::shared_ptr<TDataSet> QuerySimpleData(const std::string& code, std::shared_ptr<TStringList> params)
{
    int number = 0;
    if (Trim(code).empty() || !TryStrToInt(Trim(code), number) || ModuleHost == nullptr)
        return nullptr;
    try {
        TDataInfo info;
        info.Kind = dkStringList;
        info.Strings = std::move(params);
        if (!ModuleHost->QueryData("PBTrade.Simple", number, info)) {
            GetParams()->MessBox()->ShowError(info.Text);
            return nullptr;
        }
        return info.Kind == dkDataSet ? info.DataSet : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}
