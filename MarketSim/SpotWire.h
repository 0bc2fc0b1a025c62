#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MarketSim/WirePacket.h"

class TMarketContext;
class TMarketSession;

// The market server's own reading and writing of fixed-width bodies (see Protocol.md), written
// apart from the terminal's so that each checks the other. Offsets and widths count GBK bytes.
namespace SpotWire {

// The field's text: bytes up to the first zero byte, trimmed of blanks, decoded from GBK.
// Bytes beyond the body read as nothing.
std::string Field(std::string_view body, std::size_t offset, std::size_t width);

// A record being built: blank-filled, texts written from UTF-8 as GBK and cut on a whole
// character when longer than their field (the server's names are cut, never its keys).
class TRecord {
public:
    explicit TRecord(std::size_t size, char fill = ' ') : FBytes(size, fill) {}
    TRecord& Text(std::size_t offset, std::size_t width, const std::string& utf8);
    TRecord& Number(std::size_t offset, std::size_t width, long long value);
    const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
};

// The identity block every fixed-width request starts with: trader id (16) at 0, password
// (15) at 16, device-key number (20) at 31. Checks the body has `size` bytes at least, that
// the trader exists and the password is given (and right when the server requires one);
// answers the trader id, or sends the refusal and answers nothing:
//   "30001" a body shorter than its layout, "10001" unknown trader, "10004" another trader than
//   the one logged in on the connection, "10002" no password, "10003" wrong password.
std::optional<std::string> Identify(TMarketSession& session, TMarketContext& context, const TWirePacket& request,
                                    std::size_t size);

// A price text in yuan ("4650.5") as a count of cents; false for anything else.
bool ParseCents(const std::string& text, long long& cents);
// Cents as a decimal text with the given digits after the point (2: "4650.50").
std::string CentsText(long long cents, int digits = 2);

} // namespace SpotWire
