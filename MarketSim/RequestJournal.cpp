/*
 * Records each request as one numbered line, with password fields blanked before the text goes
 * anywhere. The file, if there is one, receives the full line, while memory holds a shortened copy
 * within a byte budget and drops the oldest lines first. FFirst counts the lines no longer or
 * never held in memory, which lets Lines find a line by its running number.
 */
#include "MarketSim/RequestJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "MarketSim/MarketServer.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/SysUtils.h"

namespace {

// The fixed-width requests: the identity block's password is 15 bytes at 16.
bool IsFixedWidth(std::uint16_t code)
{
    switch (code) {
    case 5121:
    case 5122:
    case 5123:
    case 5127:
    case 5377:
    case 5381:
        return true;
    default:
        return false;
    }
}

constexpr std::size_t PasswordAt = 16, PasswordWidth = 15;

} // namespace

std::string BlankPasswords(std::uint16_t code, std::string_view body)
{
    std::string out(body);
    if (IsFixedWidth(code)) {
        // Spaces replace the password byte for byte, so later fields keep their offsets. A body of
        // 20 bytes has only its last 4 overwritten.
        if (out.size() > PasswordAt)
            out.replace(PasswordAt, std::min(PasswordWidth, out.size() - PasswordAt),
                        std::min(PasswordWidth, out.size() - PasswordAt), ' ');
        return out;
    }
    // Lines end with 0x04; the name is matched as the server reads it (trimmed, any case).
    std::string blanked;
    std::size_t start = 0;
    while (start <= out.size()) {
        const std::size_t end = std::min(out.find('\x04', start), out.size());
        std::string_view line = std::string_view(out).substr(start, end - start);
        const std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && SameText(Trim(line.substr(0, eq)), "TRADPWD"))
            line = line.substr(0, eq + 1);
        blanked.append(line);
        // The separator is written back only where one stood, so a last line without 0x04 stays
        // that way.
        if (end < out.size())
            blanked += '\x04';
        start = end + 1;
    }
    return blanked;
}

TRequestJournal::TRequestJournal(const std::string& path, bool keep) : FKeep(keep)
{
    if (path.empty())
        return;
    FFile = std::fopen(path.c_str(), "ab");
    if (FFile == nullptr)
        throw Exception("cannot open the journal " + path + ": " + std::strerror(errno));
}

TRequestJournal::~TRequestJournal()
{
    if (FFile != nullptr)
        std::fclose(FFile);
}

void TRequestJournal::Add(int connection, const std::string& trader, const TWirePacket& request)
{
    std::string body = BlankPasswords(request.Code, request.Body);
    std::string line = std::to_string(Count()) + " " + std::to_string(connection) + " " +
                       (trader.empty() ? std::string("-") : EscapeForLog(trader)) + " " + std::to_string(request.Code) + " ";
    if (FFile != nullptr) {
        const std::string whole = line + EscapeForLog(body) + "\n";
        std::fwrite(whole.data(), 1, whole.size(), FFile);
        // Flushing after each line hands it to the system at once, so a crash of the process does
        // not lose it.
        std::fflush(FFile);
    }
    if (!FKeep) {
        ++FFirst;
        return;
    }
    if (body.size() > BodyLimit) {
        const std::size_t size = body.size();
        body.resize(BodyLimit);
        line += EscapeForLog(body) + "...(" + std::to_string(size) + " bytes)";
    } else {
        line += EscapeForLog(body);
    }
    FBytes += line.size();
    FLines.push_back(std::move(line));
    // A line larger than the whole budget is dropped too, leaving the list empty.
    while (FBytes > MemoryBudget && !FLines.empty()) {
        FBytes -= FLines.front().size();
        FLines.pop_front();
        ++FFirst;
    }
}

std::string TRequestJournal::Lines(std::size_t from, std::size_t maxBytes) const
{
    std::string text;
    // With FFirst at 10, asking from 12 starts at index 2; a number already dropped starts at the
    // oldest line held.
    for (std::size_t i = from > FFirst ? from - FFirst : 0; i < FLines.size(); ++i) {
        // Only whole lines are returned, so the text is empty if the first one does not fit.
        if (text.size() + FLines[i].size() + 1 > maxBytes)
            break;
        text += FLines[i];
        text += '\n';
    }
    return text;
}
