// The market's codec against the terminal's: both written apart, each must read what the other
// writes, and both must refuse the same damage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Host/ChannelFrame.h"
#include "MarketSim/Faults.h"
#include "MarketSim/WirePacket.h"
#include "Source/Units/uSocketPacket.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Copies by iterators and not as a C string, so zero bytes inside a packet survive.
std::string Chars(const TBytes& b)
{
    return std::string(b.begin(), b.end());
}

// The conversion to an unsigned byte keeps the bit pattern, so 0xEE stays 0xEE even where char is
// signed.
TBytes Bytes(const std::string& s)
{
    return TBytes(s.begin(), s.end());
}

// Gives the low byte of i * 13 + 1: 1, 14, 27 and so on. As 13 is odd, the sequence repeats only
// after 256 bytes and runs through all byte values, zero included (first at index 59, where 768 is
// 3 * 256). A lost or shifted byte therefore shows up in a comparison.
std::string Pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 13 + 1);
    return s;
}

TEST(WireCodec, TheMarketReadsWhatTheTerminalWrites)
{
    // The sizes sit around the change of length form. Up to 65534 the two length bytes of the
    // header are enough; 0xFFFF there announces a 4-byte length after the header, so a body of
    // 65535 already needs the long form. That is also the longest body the market's decoder takes.
    for (std::size_t size : {0u, 1u, 4096u, 65534u, 65535u}) {
        SCOPED_TRACE(size);
        TSocketPacket packet(0, 5152);
        packet.SetBodyText(Pattern(size));
        packet.SetSubType(9);
        packet.SetReturnCode("E0001");
        std::string wire = Chars(ChannelFrame::Encode(packet));

        TWireDecoder decoder;
        decoder.Feed(wire.data(), wire.size());
        TWirePacket got;
        // Stops the test at once on failure, as the checks below would read a packet that was
        // never filled.
        ASSERT_EQ(decoder.Take(got), TWireDecoder::TResult::Packet) << decoder.Why();
        EXPECT_EQ(got.Code, 5152);
        EXPECT_EQ(got.ReturnCode, "E0001");
        EXPECT_EQ(got.SubType, 9);
        EXPECT_EQ(got.Body, packet.GetBodyText());
        // And the market writes the same bytes for the same packet.
        EXPECT_EQ(Wire::Encode(got), wire);
    }
}

TEST(WireCodec, TheTerminalReadsWhatTheMarketWrites)
{
    // This direction goes beyond 65535, since a reader built without a limit accepts long answers.
    for (std::size_t size : {0u, 7u, 65534u, 65535u, 65536u, 300000u}) {
        SCOPED_TRACE(size);
        TWirePacket packet;
        packet.Code = 25620;
        packet.ReturnCode = "00000";
        // Above 127, so reading the byte as a signed value would give a negative number.
        packet.SubType = 130;
        // The reserved bytes begin at offset 12 of the 32-byte header, so index 19 is header byte
        // 31, the last one, which the terminal's side is asked for below.
        packet.Reserved[19] = 0xEE;
        packet.Body = Pattern(size);
        std::string wire = Wire::Encode(packet);

        TChannelFrameReader reader;
        TBytes bytes = Bytes(wire);
        reader.Append(bytes.data(), bytes.size());
        TBytes frame;
        ASSERT_EQ(reader.Next(frame), TChannelFrameReader::TStatus::Frame) << reader.Error();
        TSocketPacket received;
        received.Assign(frame.data(), frame.size());
        EXPECT_EQ(received.GetFunctionCode(), 25620);
        EXPECT_EQ(received.GetSubType(), 130);
        EXPECT_EQ(received.GetHeader()[31], 0xEE);
        EXPECT_EQ(received.GetBodySize(), size);
        EXPECT_EQ(received.GetBodyText(), packet.Body);
        EXPECT_TRUE(received.IsSuccess());
    }
}

TEST(WireCodec, BothSidesRefuseTheSameDamage)
{
    // Encodes a packet without a body and overwrites its length, low byte first, so that the
    // header can claim a length that does not fit what follows.
    auto header = [](std::uint16_t length) {
        TWirePacket p;
        p.Code = 4;
        std::string h = Wire::Encode(p);
        h[0] = static_cast<char>(length & 0xFF);
        h[1] = static_cast<char>(length >> 8);
        return h;
    };
    // Low byte first: 65536 becomes 00 00 01 00. The braced list keeps the zero bytes, where a C
    // string would end at the first.
    auto little = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* MarketWhy;
    };
    // The length stays 0, so the packet would be whole but for the one changed byte.
    std::string badNine = header(0);
    badNine[9] = 'n';
    std::string badEleven = header(0);
    badEleven[11] = 'O';
    // The two long-length cases consist of 36 bytes, the header and the length, with no body after
    // them. The refusal must come from the length alone, before waiting for more data.
    const Case cases[] = {
        {"byte 9", badNine, "byte 9 of a header is 0x6E, not 'N'"},
        {"byte 11", badEleven, "byte 11 of a header is 0x4F, not '0'"},
        {"needless long length", header(0xFFFF) + little(10), "a 4-byte length of 10 where the header could say it"},
        {"request too long", header(0xFFFF) + little(65536), "a body of 65536 bytes, more than 65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TWireDecoder decoder;
        decoder.Feed(c.Bytes.data(), c.Bytes.size());
        TWirePacket got;
        EXPECT_EQ(decoder.Take(got), TWireDecoder::TResult::Broken);
        EXPECT_EQ(decoder.Why(), c.MarketWhy);
        // A sound header after the damage must not revive the decoder: once broken, it stays
        // broken, because the start of the next packet can no longer be known.
        decoder.Feed(header(0).data(), 32);
        EXPECT_EQ(decoder.Take(got), TWireDecoder::TResult::Broken);

        // The limit is given here so that 65536 is refused on this side too; without it the reader
        // takes such a body, as the test above shows.
        TChannelFrameReader reader(65535);
        TBytes bytes = Bytes(c.Bytes);
        reader.Append(bytes.data(), bytes.size());
        TBytes frame;
        EXPECT_EQ(reader.Next(frame), TChannelFrameReader::TStatus::Garbled);
    }
}

TEST(WireCodec, TheMarketDecoderWaitsForWholePacketsAcrossChunks)
{
    TWirePacket a;
    a.Code = 1;
    a.Body = "TRADERID=T0001\x04";
    TWirePacket b;
    b.Code = 4;
    b.Body = Pattern(65535);
    // The large packet uses the 4-byte length, and the small one after it proves that decoding
    // goes on at the right byte. The lengths are 47, 65571 and 47 bytes.
    std::string stream = Wire::Encode(a) + Wire::Encode(b) + Wire::Encode(a);
    // One byte at a time cuts inside every field, 33 ends one byte past the first header, and 1000
    // brings the whole first packet together with the start of the second.
    for (std::size_t chunk : {1u, 3u, 33u, 1000u}) {
        SCOPED_TRACE(chunk);
        TWireDecoder decoder;
        std::vector<TWirePacket> got;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            // The last chunk is usually shorter: with 1000 it holds 665 of the 65665 bytes.
            decoder.Feed(stream.data() + at, std::min(chunk, stream.size() - at));
            TWirePacket p;
            TWireDecoder::TResult r;
            // One chunk may finish a packet and begin another, so packets are taken until none is
            // whole. What ends the loop must be Incomplete, not Broken.
            while ((r = decoder.Take(p)) == TWireDecoder::TResult::Packet)
                got.push_back(p);
            ASSERT_EQ(r, TWireDecoder::TResult::Incomplete);
        }
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], a);
        EXPECT_EQ(got[1], b);
        EXPECT_EQ(got[2], a);
        EXPECT_EQ(decoder.Buffered(), 0u);
    }
}

TEST(MarketFaults, SwitchesAreReadFromTheirText)
{
    struct Case {
        const char* Spec;
        bool Ok;
        const char* Described;  // or the error
    };
    // A switch is KIND:CODE, with a third part for refuse (return code) and delay (milliseconds),
    // then an optional #count and @trader. Accepted texts come back unchanged from DescribeFault,
    // so the description can be parsed again.
    const Case cases[] = {
        {"refuse:5424:00017", true, "refuse:5424:00017"},
        {"delay:4:250", true, "delay:4:250"},
        {"drop:*", true, "drop:*"},
        {"garble:5152#2", true, "garble:5152#2"},
        {"refuse:1:10003#1@T0001", true, "refuse:1:10003#1@T0001"},
        {"drop:4@", false, "the trader after '@' must be 1 to 32 printable characters"},
        {"drop:4@T 1", false, "the trader after '@' must be 1 to 32 printable characters"},
        {"refuse:5424:00000", false, "a refusal needs a return code of five characters other than 00000"},
        {"refuse:5424:17", false, "a refusal needs a return code of five characters other than 00000"},
        {"delay:4:-5", false, "the delay must be 0 to 600000 ms"},
        {"drop:70000", false, "the function code must be 0 to 65535 or '*'"},
        {"drop:6", false, "the fault control code itself cannot be faulted"},
        {"drop:4:9", false, "\"drop\" takes KIND:CODE"},
        {"melt:4", false, "unknown fault \"melt\" (refuse, delay, drop or garble)"},
        {"drop:4#0", false, "the count after '#' must be a whole number from 1"},
        {"", false, "unknown fault \"\" (refuse, delay, drop or garble)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Spec);
        TFault fault;
        std::string error;
        // Stops on a wrong verdict, because the next check picks the description or the error
        // according to it.
        ASSERT_EQ(ParseFault(c.Spec, fault, error), c.Ok);
        EXPECT_EQ(c.Ok ? DescribeFault(fault) : error, c.Described);
    }
}

TEST(MarketFaults, ACountedSwitchFiresThatOftenAndEverySwitchSparesTheControlCodes)
{
    TFaultTable table;
    TFault once;
    std::string error;
    ASSERT_TRUE(ParseFault("drop:4#2", once, error));
    table.Add(once);
    TFault every;
    ASSERT_TRUE(ParseFault("refuse:*:00009", every, error));
    table.Add(every);
    // The switch added first is used first. Its count of 2 is shared by connections 1 and 2, so
    // the third request with code 4 falls through to the refusal for all codes.
    EXPECT_EQ(table.Take({4, 1, ""})->Kind, TFault::TKind::Drop);
    EXPECT_EQ(table.Take({4, 2, ""})->Kind, TFault::TKind::Drop);
    EXPECT_EQ(table.Take({4, 1, ""})->Kind, TFault::TKind::Refuse);
    EXPECT_EQ(table.Take({5152, 1, ""})->ReturnCode, "00009");
    // Even the switch for '*' leaves these codes alone. Code 4 is not among them, as the calls
    // above show.
    for (std::uint16_t control : {2, 3, 5, 6, 8})
        EXPECT_FALSE(table.Take({control, 1, ""}).has_value()) << control;
    table.Clear(0);
    EXPECT_EQ(table.Count(), 0u);
}

TEST(MarketFaults, AClientsSwitchActsOnItsOwnConnectionOrOnTheTraderItNames)
{
    TFaultTable table;
    TFault own;
    TFault aimed;
    std::string error;
    ASSERT_TRUE(ParseFault("refuse:1:10003", own, error));
    ASSERT_TRUE(ParseFault("drop:1@T0002", aimed, error));
    // Both switches belong to connection 7; what differs is that the second names a trader.
    own.Owner = aimed.Owner = 7;
    table.Add(own);
    table.Add(aimed);
    // Without a trader the switch is bound to its owner's connection: 7 is refused, 8 is not. With
    // a trader it follows that trader, so T0002 is hit on connection 8. Code 4 matches neither.
    EXPECT_EQ(table.Take({1, 7, "T0001"})->Kind, TFault::TKind::Refuse);
    EXPECT_FALSE(table.Take({1, 8, "T0001"}).has_value());
    EXPECT_EQ(table.Take({1, 8, "T0002"})->Kind, TFault::TKind::Drop);
    EXPECT_FALSE(table.Take({4, 7, "T0001"}).has_value());
    // Another connection clears nothing of it; its owner clears all of it.
    table.Clear(8);
    EXPECT_EQ(table.Count(), 2u);
    table.Clear(7, 1);
    EXPECT_EQ(table.Count(), 0u);
}

} // namespace
