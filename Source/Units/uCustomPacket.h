#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Source/Units/uDataBase.h"

class TDataSet;
class TMemDataSet;
class TSocketPacket;

// Bytes of the field-list bodies.
constexpr char FieldEnd = '\x04';     // ends every NAME=VALUE line of a request
constexpr char RecordStart = '\x06';  // introduces every record of an answer
constexpr char ValueSeparator = '\x01';

// One request of NAME=VALUE fields for one function code, on the "Trade" channel, and its
// tabular answer as an in-memory data set. The request adds the logged-in trader's identity
// (TRADERID, TRADPWD, DOGNO) itself. The request text therefore holds the password: it is
// never logged or shown, and the request packet is wiped once it has been handed over.
//
// Request body (GBK): NAME=VALUE 0x04 NAME=VALUE 0x04 ..., in the order the fields were set.
// Answer body (GBK): an optional 0x06, the column names separated by 0x01, then records, each
// introduced by 0x06, their values separated by 0x01 in column order.
//
// Made by TDataBase::Create<TQueryPacket>(code) (or TTradePacket, TCustomPacket).
class TCustomPacket : public TTradeDataBase {
public:
    explicit TCustomPacket(std::uint16_t functionCode);
    ~TCustomPacket() override;
    std::string ClassName() const override { return "TCustomPacket"; }

    // Sets a field, replacing one of the same name (ignoring case) where it stands; an empty
    // value removes it. Control bytes (below 0x20) are dropped from the value, so no value can
    // end its line early and add fields of its own. A name that is blank or holds "=" or a
    // control byte raises EInvalidArgument.
    void SetValue(const std::string& name, const std::string& value);
    // The field's value; empty when it is not set.
    std::string GetValue(const std::string& name) const;
    // The password's bytes are overwritten before its string is freed.
    void ClearValues();
    int ValueCount() const { return static_cast<int>(FValues.size()); }

    // The request body as text (before its conversion to GBK). After FillIdentity it holds the
    // password: never log it.
    std::string GetRequestText() const;
    // Adds TRADERID, TRADPWD (read from the host now) and DOGNO, each only when no field of
    // that name is set and the trader's value is not empty.
    void FillIdentity();
    // FillIdentity, then the request packet: function code, 'N', the sub-type, the body.
    void BuildRequest();

    // Sends without waiting; the answer arrives through DoReceive. The fields are cleared and
    // the request wiped, also when the channel raises. Answers the channel's result, 0 when
    // nothing went out.
    int Send();
    // Sends and waits for the answer. The fields are cleared and the request wiped whatever
    // happens, a raising channel included. An answer with
    // return code "00000" clears the last error text and is parsed into the data set; the
    // result is then the channel's. Any other return code makes the answer's body the last
    // error text and the result false.
    bool Execute();

    // The answer data set takes exactly the fields of the other data set: names, order and
    // types; string fields keep their size (0 becomes 50), others have size 0. The data set is
    // made anew, so later answers fill only these fields.
    void AssignFieldDefs(const TDataSet& other);

    // Values that fill their fields in every answer row, whatever the answer holds for them.
    // An empty fixed value is kept: it empties its field.
    void SetFixedValue(const std::string& name, const std::string& value);
    void ClearFixedValues() { FFixedValues.clear(); }
    const std::vector<std::pair<std::string, std::string>>& FixedValues() const { return FFixedValues; }

    // Parses an answer body into the data set. An empty body changes nothing; otherwise the
    // rows are replaced by the answer's records (records shorter than three characters are
    // skipped) and the first row becomes current. The column names come from the header
    // record trimmed as a whole and split at 0x01, so a name keeps blanks beside a separator.
    // The fields are made from them when the data set has none yet (blank and repeated names
    // are left out; an answer without a usable name loads nothing and says so in the host
    // log); later answers reuse them and fill each field from the column of its name. The
    // body is decoded once into one buffer that the data set keeps, and the rows are
    // appended in one step.
    virtual void ParseAnswer(const TSocketPacket& packet);

    // The answer's rows, read by the owner after notice 204 or after Execute.
    TMemDataSet* GetDataSet() const { return FDataSet.get(); }
    // The body of the last refused answer (decoded); empty after an accepted one.
    const std::string& GetLastErrorText() const { return FLastErrorText; }
    // The server's reason when the last answer was refused, else the channel's last error
    // ("未知错误" when it has none).
    std::string GetLastError() const;

    TSocketPacket& GetRequestPacket() { return *FRequest; }
    TSocketPacket& GetAnswerPacket() { return *FAnswer; }

protected:
    void Setup() override;
    // An answer that came without waiting: parsed and announced (204, then the function code)
    // when accepted; only its text kept when refused.
    void DoReceive(TSocketPacket& packet) override;
    // WM_MODULE_NOTIFY 204, then WM_MODULE_NOTIFY with the function code, to the owner.
    virtual void DoAfterReceive();

private:
    void AddValue(const std::string& name, const std::string& value);
    int IndexOfValue(std::string_view name) const;
    void WipeRequest();

    std::uint16_t FCode;
    std::unique_ptr<TSocketPacket> FRequest;
    std::unique_ptr<TSocketPacket> FAnswer;
    std::vector<std::pair<std::string, std::string>> FValues;
    std::unique_ptr<TMemDataSet> FDataSet;
    std::vector<std::pair<std::string, std::string>> FFixedValues;
    std::string FLastErrorText;
};

// A field-list request whose answers are parsed also when they come without waiting.
class TQueryPacket : public TCustomPacket {
public:
    using TCustomPacket::TCustomPacket;
    std::string ClassName() const override { return "TQueryPacket"; }
};

// A field-list order: only the answers it waits for count; answers that come otherwise are
// ignored.
class TTradePacket : public TCustomPacket {
public:
    using TCustomPacket::TCustomPacket;
    std::string ClassName() const override { return "TTradePacket"; }

protected:
    void DoReceive(TSocketPacket&) override {}
};
