#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "MarketSim/WirePacket.h"

// The requests the server received, one line each, for tests to read (see Protocol.md):
//
//   <number> <connection> <trader or -> <function code> <body>
//
// numbered from 0, the trader being the connection's login, the body as received with every
// password blanked and control bytes written \xNN. The lines are kept in memory (the newest,
// within a budget) and, when a file is named, appended to it as they come.
class TRequestJournal {
public:
    // Raises Exception when the file cannot be opened for appending.
    explicit TRequestJournal(const std::string& path = {}, bool keep = true);
    ~TRequestJournal();
    TRequestJournal(const TRequestJournal&) = delete;
    TRequestJournal& operator=(const TRequestJournal&) = delete;

    void Add(int connection, const std::string& trader, const TWirePacket& request);
    // The kept lines numbered from `from` on, each followed by '\n', together at most maxBytes.
    std::string Lines(std::size_t from, std::size_t maxBytes) const;
    // Lines added so far.
    std::size_t Count() const { return FFirst + FLines.size(); }

    // Bytes of lines kept in memory; older lines go first. A body is kept up to BodyLimit bytes.
    static constexpr std::size_t MemoryBudget = 8 * 1024 * 1024;
    static constexpr std::size_t BodyLimit = 4096;

private:
    std::FILE* FFile = nullptr;
    bool FKeep;
    std::deque<std::string> FLines;
    std::size_t FFirst = 0;
    std::size_t FBytes = 0;
};

// The body with its passwords blanked: the value of every TRADPWD field of a NAME=VALUE body
// removed, and in the fixed-width codes of the spot book the 15 bytes of the identity block's
// password made blanks.
std::string BlankPasswords(std::uint16_t code, std::string_view body);
