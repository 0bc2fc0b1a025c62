/*
 * Builds fixed-width requests, sends them and reads the answers as records of a set size. Each
 * Setup fixes the function code and the sizes; BuildRequest then calls the class's FillRequest,
 * and the request is wiped after sending, whether or not that succeeds. Answers to general queries
 * come back through HandleAnswer, ParseAnswer and DoAfterReceive, with table entries pointing into
 * the kept answer. TQueryWareInfo::QueryWare instead waits for its answer and copies it into a
 * record of its own. The two report classes at the end send nothing and react only to what
 * arrives.
 */
#include "Source/Units/uJQQueryDataBase.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "Platform/Base/Clock.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uFixedWidth.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uPreferences.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSocketPacket.h"

namespace {

constexpr std::uint16_t fcWareInfo = 5377;
constexpr std::uint16_t fcCont = 5381;
constexpr std::uint16_t fcWareList = 5393;
constexpr std::uint16_t fcCallBoard = 5394;
constexpr std::uint16_t fcAutoBackOrder = 5633;
constexpr std::uint16_t fcAutoBackDeclare = 5634;

constexpr std::uint16_t WareInfoRequestSize = 68;

// Joins the two parts of a deal key; no text of a record holds it.
constexpr char DealKeySeparator = '\x1f';

// The view borrows the packet's bytes and must not be used after the packet is changed or freed.
std::string_view BodyView(const TSocketPacket& packet)
{
    return {reinterpret_cast<const char*>(packet.GetBody()), packet.GetBodySize()};
}

// BuildRequest calls this outside its try block and has to return false, so a failure while
// logging is swallowed here.
void LogError(const std::string& text)
{
    try {
        if (ModuleHost != nullptr)
            GetParams()->Logs()->Error(text);
    } catch (const std::exception&) {
    }
}

bool QueryNoHint()
{
    // Without a host, or when the preferences can't be read, the answer is false and the hint is
    // shown.
    if (ModuleHost == nullptr)
        return false;
    try {
        TSelfParams* params = GetSelfParams();
        return params->Preferences() != nullptr && params->ShortcutTactic()->GetFlag(sfQueryNoHint);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TQueryDataBase

TQueryDataBase::TQueryDataBase() : FAnswer(std::make_unique<TSocketPacket>()) {}

TQueryDataBase::~TQueryDataBase() = default;

bool TQueryDataBase::BuildRequest()
{
    // Cleared first so that the text belongs to the latest build; QueryWare reads it to tell a
    // failed build from a failed request.
    FBuildError.clear();
    try {
        NewRequest(FRequestBodySize, 'N');
        FillRequest();
        return true;
    } catch (const std::exception& e) {
        FBuildError = e.what();
    }
    // FillRequest may have failed after the identity was written, so a half-filled request is
    // wiped as well.
    WipeRequest();
    LogError(Format("数据组织失败,原因:%s", {FBuildError}));
    return false;
}

void TQueryDataBase::Execute()
{
    Clear();
    // Here the request is only built. TQueryDataGeneralBase and TQueryWareInfo override Execute to
    // send it as well.
    BuildRequest();
}

bool TQueryDataBase::ExecuteSync()
{
    if (!BuildRequest())
        return false;
    // The answer packet is reused between calls. Without the reset, a request that brings no
    // answer could leave the previous one to be tested below and read by QueryWare.
    FAnswer->Reset(0, FFunctionCode);
    int result = 0;
    try {
        result = Request(*FRequest, FAnswer.get());
    } catch (...) {
        WipeRequest();
        throw;
    }
    WipeRequest();
    return result != 0 && FAnswer->IsSuccess();
}

std::vector<std::string_view> TQueryDataBase::KeptRecords() const
{
    std::vector<std::string_view> records;
    // A record size of zero would keep the loop below from ever advancing.
    if (FKeptAnswer == nullptr || FAnswerSize <= 0)
        return records;
    const std::string_view body = BodyView(*FKeptAnswer);
    const auto size = static_cast<std::size_t>(FAnswerSize);
    // With a size of 150 and a body of 320 bytes, records start at 0 and 150; one at 300 would
    // need 450 bytes, so the last 20 are left out. The views point into FKeptAnswer and last only
    // as long as it does.
    for (std::size_t at = 0; at + size <= body.size(); at += size)
        records.push_back(body.substr(at, size));
    return records;
}

const std::uint8_t* TQueryDataBase::Find(const std::string& key) const
{
    return static_cast<const std::uint8_t*>(FHashTable.Find(key));
}

const std::uint8_t* TQueryDataBase::GetItem(int index) const
{
    return static_cast<const std::uint8_t*>(FHashTable.RecordAt(index));
}

std::string_view TQueryDataBase::FindRecord(const std::string& key) const
{
    const std::uint8_t* record = Find(key);
    // The table holds just an address, so the length comes from FAnswerSize. That fits because
    // KeptRecords yields none but full records.
    return record == nullptr ? std::string_view()
                             : std::string_view(reinterpret_cast<const char*>(record), static_cast<std::size_t>(FAnswerSize));
}

std::string_view TQueryDataBase::RecordAt(int index) const
{
    const std::uint8_t* record = GetItem(index);
    return record == nullptr ? std::string_view()
                             : std::string_view(reinterpret_cast<const char*>(record), static_cast<std::size_t>(FAnswerSize));
}

// ---------------------------------------------------------------------------------------------
// TQueryDataGeneralBase

void TQueryDataGeneralBase::Setup()
{
    TQueryDataBase::Setup();
    FRequestBodySize = JQGeneralIdentitySize;
}

void TQueryDataGeneralBase::FillRequest()
{
    std::uint8_t* body = FRequest->GetBody();
    const std::size_t size = FRequest->GetBodySize();
    // The order matters: blanks over the whole body, then the identity, then the member code in
    // bytes 51 to 55. Blanking later would erase what was written.
    std::memset(body, ' ', size);
    GetIdentity(body, size);
    FixedWidth::PutText(body, size, 51, 5, GetMemberCode(), "会员代码");
}

void TQueryDataGeneralBase::Execute()
{
    Clear();
    if (!BuildRequest())
        return;
    // Taken before sending, so the time shown in the summary includes the send itself.
    FStartTick = GetTickCount();
    int sent = 0;
    try {
        sent = Send(*FRequest);
    } catch (...) {
        WipeRequest();
        throw;
    }
    WipeRequest();
    FAwaiting = sent != 0;
}

void TQueryDataGeneralBase::HandleAnswer(TSocketPacket& packet)
{
    // Cleared for every answer, so that an accepted one after a refusal gets the normal summary.
    FRefusal.clear();
    if (!packet.IsSuccess()) {
        FRefusal = Trim(Gbk::ToUtf8(packet.GetBodyText()));
        // DoAfterReceive knows a refusal by this text not being empty, so the return code stands
        // in when the server sent no words.
        if (FRefusal.empty())
            FRefusal = Trim(packet.GetReturnCode());
    }
    TQueryDataBase::HandleAnswer(packet);
}

void TQueryDataGeneralBase::DoAfterReceive()
{
    Notify(ncQueryAnswer);
    const std::string& description = GetDescription();
    if (!FRefusal.empty()) {
        FAwaiting = false;
        NotifyText(Format("%s失败,原因:%s", {description, FRefusal}), tcQuerySummary);
        return;
    }
    // The unsigned difference stays right when the tick counter wraps: a start of 4294967000 and a
    // present value of 500 give 796 ms. An answer that was not awaited counts as 0.
    const std::uint32_t elapsed = FAwaiting ? GetTickCount() - FStartTick : 0;
    FAwaiting = false;
    const double seconds = elapsed / 1000.0;
    // Count() is the number of keys in the table, so records that share a key count once.
    if (Count() > 0) {
        NotifyText(Format("共有%d笔%s数据 查询用时 %f秒!", {Count(), description, seconds}), tcQuerySummary);
        return;
    }
    if (Trim(description).empty())
        return;
    // With the hint switched off, an empty text is still sent.
    NotifyText(QueryNoHint() ? std::string() : Format("没有%s数据!", {description}), tcQuerySummary);
}

// ---------------------------------------------------------------------------------------------
// TQueryWareList

void TQueryWareList::Setup()
{
    TQueryDataGeneralBase::Setup();
    SetDescription("查询即期品种列表");
    FAnswerSize = JQWareListRecordSize;
    SetFunctionCode(fcWareList);
}

void TQueryWareList::ParseAnswer()
{
    // This list is separate from the hash table and has to be emptied here, or the wares of the
    // last answer would stay in it.
    FWareKinds.clear();
    for (std::string_view record : KeptRecords()) {
        std::string id = FixedWidth::Text(record, 0, 8);
        // A blank or repeated id enters neither the table nor the list, so both keep the same
        // wares in the same order and index i means the same ware in each. The cast is needed
        // because the table stores void pointers; the record is only read.
        if (id.empty() || !FHashTable.Add(id, const_cast<char*>(record.data())))
            continue;
        TWareKind kind;
        kind.WareID = id;
        kind.WareName = FixedWidth::Text(record, 8, 20);
        kind.TextA = FixedWidth::Text(record, 30, 3);
        kind.TextB = FixedWidth::Text(record, 33, 20);
        kind.TextD = FixedWidth::Text(record, 53, 20);
        kind.TextE = FixedWidth::Text(record, 73, 1);
        kind.Number = FixedWidth::Decimal(record, 74, 10);
        // Bytes 28 to 29 and 84 to 93 are not read. The last field ends at 110 + 40 = 150, the
        // record size. TextC has no source in this record and stays empty.
        kind.WareKindID = FixedWidth::Text(record, 94, 16);
        kind.TextF = FixedWidth::Text(record, 110, 40);
        FWareKinds.push_back(std::move(kind));
    }
    // Sent after the loop, so an owner that reads the wares in its handler finds the complete
    // list.
    Notify(fcWareList);
}

std::string TQueryWareList::GetWareName(const std::string& wareID) const
{
    const std::string_view record = FindRecord(wareID);
    // Only an unknown ware falls back to its id; a known ware with a blank name gives an empty
    // text.
    return record.empty() ? wareID : FixedWidth::Text(record, 8, 20);
}

bool TQueryWareList::HasWare(const std::string& wareID) const
{
    return Contains(wareID);
}

// Either list may be null and is then skipped.
void TQueryWareList::FillWareLists(TStringList* list1, TStringList* list2) const
{
    if (list1 != nullptr)
        list1->Clear();
    if (list2 != nullptr)
        list2->Clear();
    for (int i = 0; i < FHashTable.Count(); ++i) {
        const std::string& id = FHashTable.KeyAt(i);
        if (list1 != nullptr)
            list1->Add(id);
        if (list2 != nullptr)
            list2->Add(id);
    }
}

// ---------------------------------------------------------------------------------------------
// TQueryCont, TQueryCallBoard

std::string TQueryCont::DealKey(const std::string& first, const std::string& second)
{
    // A lookup must build its key here too, from the same two texts as ParseAnswer cuts from the
    // record.
    return first + DealKeySeparator + second;
}

void TQueryCont::Setup()
{
    TQueryDataGeneralBase::Setup();
    SetDescription("查询即期成交");
    FAnswerSize = JQDealRecordSize;
    SetFunctionCode(fcCont);
}

void TQueryCont::ParseAnswer()
{
    for (std::string_view record : KeptRecords())
        FHashTable.Add(DealKey(FixedWidth::Text(record, 0, 8), FixedWidth::Text(record, 32, 8)),
                       const_cast<char*>(record.data()));
}

void TQueryCallBoard::Setup()
{
    TQueryDataGeneralBase::Setup();
    SetDescription("查询即期申报公告");
    FAnswerSize = JQCallBoardRecordSize;
    SetFunctionCode(fcCallBoard);
}

void TQueryCallBoard::ParseAnswer()
{
    Notify(ncCallBoard);
}

// ---------------------------------------------------------------------------------------------
// TQueryWareInfo

void TQueryWareInfo::Setup()
{
    TQueryDataBase::Setup();
    SetDescription("查询即期品种信息");
    FRequestBodySize = WareInfoRequestSize;
    FAnswerSize = JQWareInfoRecordSize;
    SetFunctionCode(fcWareInfo);
}

void TQueryWareInfo::FillRequest()
{
    std::uint8_t* body = FRequest->GetBody();
    const std::size_t size = FRequest->GetBodySize();
    GetIdentity(body, size);
    // Written after the identity, into bytes 51 to 58, where the general queries have the member
    // code.
    FixedWidth::PutText(body, size, 51, 8, FWareID, "商品代码");
}

// Asks for the ware last given to QueryWare. The answer arrives through the subscription and does
// not change FRecord, which only QueryWare fills.
void TQueryWareInfo::Execute()
{
    Clear();
    if (!BuildRequest())
        return;
    try {
        Send(*FRequest);
    } catch (...) {
        WipeRequest();
        throw;
    }
    WipeRequest();
}

bool TQueryWareInfo::QueryWare(const std::string& wareID)
{
    // Set before the build because FillRequest reads it. It keeps the new id after a refusal,
    // while the record is still that of the last accepted query.
    FWareID = wareID;
    if (!ExecuteSync()) {
        // The reason is looked for in order: the build error, the server's text, the channel's
        // error. The build error must come first, since after a failed build FAnswer still holds
        // an earlier answer.
        std::string text = FBuildError;
        if (text.empty() && FAnswer->GetBodySize() > 0 && !FAnswer->IsSuccess())
            text = Trim(Gbk::ToUtf8(FAnswer->GetBodyText()));
        if (text.empty())
            text = GetLastError();
        NotifyTextKind(mkText, text, tcWareInfoFailed);
        return false;
    }
    // Zeroed first so that a short body leaves nothing of the previous ware behind: after 700
    // bytes, bytes 700 to 763 are zero. A longer body is cut at 764.
    FRecord.fill(0);
    std::memcpy(FRecord.data(), FAnswer->GetBody(), std::min(FAnswer->GetBodySize(), FRecord.size()));
    FHasInfo = true;
    Notify(ncWareInfo);
    if (ModuleHost != nullptr) {
        TDataInfo info;
        info.Name = "ShortMoney";
        info.Kind = dkPointer;
        // The host is given an address inside FRecord, so the bytes behind it change with the next
        // accepted query and are gone with this object. The block ends exactly at the record's
        // end: 575 + 189 = 764.
        info.Pointer = FRecord.data() + ShortMoneyOffset;
        info.PointerSize = ShortMoneySize;
        ModuleHost->SetData("ShortMoney", info);
    }
    return true;
}

// Text, Decimal and Integer read the copied record and not the kept answer, so their values change
// only with an accepted QueryWare. Until the first one the record is all zero bytes.
std::string TQueryWareInfo::Text(TField field) const
{
    return FixedWidth::Text(Record(), field.Offset, field.Width);
}

Currency TQueryWareInfo::Decimal(TField field) const
{
    return FixedWidth::Decimal(Record(), field.Offset, field.Width);
}

std::int64_t TQueryWareInfo::Integer(TField field) const
{
    return FixedWidth::Integer(Record(), field.Offset, field.Width);
}

// ---------------------------------------------------------------------------------------------
// Pushed reports

void TAutoBackOrder::Setup()
{
    TQueryDataBase::Setup();
    SetDescription("即期委托主动回报");
    FAnswerSize = JQOrderRecordSize;
    SetFunctionCode(fcAutoBackOrder);
}

std::string TAutoBackOrder::ReportLine(std::string_view record)
{
    using namespace OrderRecord;
    const std::string state = FixedWidth::Char(record, State);
    const std::string side = FixedWidth::Char(record, Side);
    const std::string flag = FixedWidth::Char(record, OpenFlag);
    const std::string lead = FixedWidth::Text(record, LeadText, LeadTextWidth);
    const std::string price = FixedWidth::Text(record, Price, PriceWidth);
    const std::string quantity = FixedWidth::Text(record, Quantity, QuantityWidth);
    const std::string sideName = JQValueName("BSFlag", side);
    const std::string flagName = JQValueName("ABFlag", flag);
    const std::string stateName = JQValueName("OrderState", state);
    const std::string orderNo = FixedWidth::Text(record, OrderNo, OrderNoWidth);
    // These two states add the Filled field as the seventh value, which moves the order number
    // from seventh to eighth place. The order of the values must stay in step with the two texts.
    if (state == "B" || state == "C")
        return JQValueText("v2029", {lead, price, quantity, sideName, flagName, stateName,
                                     FixedWidth::Text(record, Filled, FilledWidth), orderNo});
    return JQValueText("v2026", {lead, price, quantity, sideName, flagName, stateName, orderNo});
}

void TAutoBackOrder::ParseAnswer()
{
    // Read once, so a switch changed during the loop takes effect with the next answer.
    const bool logOn = JQLogSwitch(lfAutoBackLog);
    for (std::string_view record : KeptRecords()) {
        // The address lies in the kept answer and is good only until that is replaced, so a
        // receiver has to take what it needs before then.
        const auto address = reinterpret_cast<WPARAM>(record.data());
        NotifyParam(address, ncOrderReport);
        const std::string line = ReportLine(record);
        // The order entry window gets the text line first and the record's address after it.
        NotifyWindowText(OrderEntryHandle, mkText, tcOrderReport, line);
        NotifyWindow(OrderEntryHandle, address, ncOrderReport);
        if (logOn)
            JQAppendLog(line, nlAutoBackLog);
    }
}

void TAutoBackDeclare::Setup()
{
    TQueryDataBase::Setup();
    SetDescription("主动回报交收申报公告");
    FAnswerSize = JQCallBoardRecordSize;
    SetFunctionCode(fcAutoBackDeclare);
}

void TAutoBackDeclare::DoAfterReceive()
{
    // The same code as TAutoBackOrder sends, but without a record address; the notices are not
    // parsed or keyed here.
    Notify(ncOrderReport);
}
