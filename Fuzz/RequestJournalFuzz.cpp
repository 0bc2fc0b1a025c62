// The request journal on any request a client sends: each request is one line, whatever its
// bytes; the line reads back to the body with its passwords blanked; and no password the server
// would read from the body is left in it.
//
// The input: two bytes of function code (a low byte below 6 picks one of the codes the journal
// treats apart), then the body.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "MarketSim/MarketDispatch.h"
#include "MarketSim/RequestJournal.h"
#include "MarketSim/WirePacket.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The text EscapeForLog wrote, read back; false when it is not such a text.
bool Unescape(std::string_view text, std::string& out)
{
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F)
            return false;
        if (text[i] != '\\') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x' && hex(text[i + 2]) >= 0 && hex(text[i + 3]) >= 0) {
            out += static_cast<char>(hex(text[i + 2]) * 16 + hex(text[i + 3]));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// 5121 … 5381 carry the password in their fixed-width identity block, 5152 and 1 as a field.
const std::array<std::uint16_t, 6> Special = {5121, 5127, 5381, 5152, 1, 5444};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    TWirePacket request;
    request.Code = data[0] < Special.size() ? Special[data[0]] : static_cast<std::uint16_t>(data[0] | data[1] << 8);
    request.Body.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    const bool fixedWidth = request.Code == 5121 || request.Code == 5127 || request.Code == 5381;

    const std::string blanked = BlankPasswords(request.Code, request.Body);
    if (fixedWidth) {
        Check(blanked.size() == request.Body.size());
        for (std::size_t i = 16; i < 31 && i < blanked.size(); ++i)
            Check(blanked[i] == ' ');
    } else {
        Check(WireField(ReadWireFields(blanked), "TRADPWD").empty());
    }

    TRequestJournal journal;
    journal.Add(7, "T0001", request);
    Check(journal.Count() == 1);
    const std::string lines = journal.Lines(0, 1 << 20);
    Check(!lines.empty() && lines.back() == '\n' && lines.find('\n') == lines.size() - 1);
    const std::string prefix = "0 7 T0001 " + std::to_string(request.Code) + " ";
    Check(lines.compare(0, prefix.size(), prefix) == 0);
    std::string_view body = std::string_view(lines).substr(prefix.size(), lines.size() - prefix.size() - 1);
    std::string kept = blanked;
    if (blanked.size() > TRequestJournal::BodyLimit) {
        const std::string tail = "...(" + std::to_string(blanked.size()) + " bytes)";
        Check(body.size() >= tail.size() && body.substr(body.size() - tail.size()) == tail);
        body.remove_suffix(tail.size());
        kept.resize(TRequestJournal::BodyLimit);
    }
    std::string readBack;
    Check(Unescape(body, readBack) && readBack == kept);
    return 0;
}
