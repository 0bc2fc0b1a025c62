#include "Source/Units/uSocketPacket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Base/Exception.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes HeaderOf(const TSocketPacket& p)
{
    return Bytes(p.GetHeader(), p.GetHeader() + TSocketPacket::HeaderSize);
}

Bytes BodyOf(const TSocketPacket& p)
{
    return Bytes(p.GetBody(), p.GetBody() + p.GetBodySize());
}

// A fresh header as the wire carries it, for the given length bytes and code bytes.
Bytes GoldenHeader(std::uint8_t len0, std::uint8_t len1, std::uint8_t code0, std::uint8_t code1)
{
    const std::uint8_t head[] = {len0, len1, code0, code1, 0x30, 0x30, 0x30, 0x30, 0x30, 0x4E, 0x00, 0x30};
    Bytes h(32, 0);
    std::copy(std::begin(head), std::end(head), h.begin());
    return h;
}

std::string SeekError(TSocketPacket& p, std::int64_t offset, std::uint16_t origin)
{
    try {
        p.Seek(offset, origin);
    } catch (const EStreamError& e) {
        return e.Message();
    }
    return "no error";
}

} // namespace

TEST(SocketPacketHeader, FreshPacketsCarryTheGoldenBytes)
{
    TSocketPacket p(0, 5121);
    EXPECT_EQ(HeaderOf(p), GoldenHeader(0x00, 0x00, 0x14, 0x01));
    EXPECT_EQ(p.GetBodySize(), 0u);
    EXPECT_EQ(p.GetPacketSize(), 32u);
    EXPECT_EQ(p.GetBodyText(), "");
    EXPECT_EQ(p.GetBody(), p.GetBuffer() + 32);

    TSocketPacket quotes(0, 25620);
    EXPECT_EQ(HeaderOf(quotes), GoldenHeader(0x00, 0x00, 0x64, 0x14));
    EXPECT_EQ(quotes.GetFunctionCode(), 25620);
}

TEST(SocketPacketHeader, LengthFieldIsLittleEndianAndBodyZeroFilled)
{
    TSocketPacket p(300, 5152);
    EXPECT_EQ(HeaderOf(p), GoldenHeader(0x2C, 0x01, 0x14, 0x20));
    EXPECT_EQ(p.GetPacketSize(), 332u);
    EXPECT_EQ(p.GetLengthField(), 300);
    EXPECT_EQ(BodyOf(p), Bytes(300, 0));
}

TEST(SocketPacketHeader, AccessorsWriteTheirOffsets)
{
    TSocketPacket p(0, 1);
    p.SetFunctionCode(0xABCD);
    p.SetSubType(130);
    p.SetReturnCode("E12");
    const std::uint8_t* h = p.GetHeader();
    EXPECT_EQ(h[2], 0xAB);
    EXPECT_EQ(h[3], 0xCD);
    EXPECT_EQ(h[10], 130);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h) + 4, 5), "E12  ");
    EXPECT_EQ(h[9], 'N');
    EXPECT_EQ(h[11], '0');
    EXPECT_EQ(p.GetFunctionCode(), 0xABCD);
    EXPECT_EQ(p.GetSubType(), 130);
    EXPECT_EQ(p.GetReturnCode(), "E12  ");

    p.SetReturnCode("1234567");
    EXPECT_EQ(p.GetReturnCode(), "12345");
    EXPECT_EQ(h[9], 'N');  // a long code never spills into the marker
}

TEST(SocketPacketHeader, ResetRestoresAFreshHeader)
{
    TSocketPacket p(10, 5121);
    p.SetSubType(9);
    p.SetReturnCode("99999");
    p.SetFlag(true);
    p.Seek(4, TSocketPacket::soFromBeginning);
    std::memset(p.GetBody(), 0x55, 10);

    p.Reset(3, 25620);
    EXPECT_EQ(HeaderOf(p), GoldenHeader(0x03, 0x00, 0x64, 0x14));
    EXPECT_EQ(BodyOf(p), Bytes(3, 0));
    EXPECT_FALSE(p.Flag());
    EXPECT_EQ(p.Position(), 0);
}

TEST(SocketPacketHeader, IsSuccessOnlyForFiveZeros)
{
    struct Case {
        const char* Code;
        bool Success;
    };
    const Case cases[] = {{"00000", true}, {"0000 ", false}, {"00001", false}, {"E0000", false}, {"", false}};
    for (const Case& c : cases) {
        TSocketPacket p(0, 5121);
        p.SetReturnCode(c.Code);
        EXPECT_EQ(p.IsSuccess(), c.Success) << '"' << c.Code << '"';
    }
    EXPECT_TRUE(TSocketPacket(0, 5121).IsSuccess());  // an answer never filled counts as success
}

TEST(SocketPacketBody, TextIsTheBodyBytesExactly)
{
    TSocketPacket p(0, 5424);
    const std::string gbk("WAREID=\xB4\xF3\xB6\xB9\x04\0tail", 18);
    p.SetBodyText(gbk);
    EXPECT_EQ(p.GetBodySize(), gbk.size());
    EXPECT_EQ(p.GetLengthField(), gbk.size());
    EXPECT_EQ(p.GetBodyText(), gbk);
    EXPECT_EQ(p.Position(), 0);

    p.SetBodyText("");
    EXPECT_EQ(p.GetPacketSize(), 32u);
    EXPECT_EQ(p.GetLengthField(), 0);
}

TEST(SocketPacketBody, SetBodySizeKeepsContentAndRewritesLength)
{
    TSocketPacket p(0, 5121);
    p.SetBodyText("abc");
    p.Seek(2, TSocketPacket::soFromBeginning);
    p.SetBodySize(600);
    EXPECT_EQ(p.GetLengthField(), 600);
    EXPECT_EQ(p.Position(), 0);
    EXPECT_EQ(p.GetBodyText().substr(0, 3), "abc");
    p.SetBodySize(1);
    EXPECT_EQ(p.GetBodyText(), "a");
    EXPECT_EQ(p.GetLengthField(), 1);
}

TEST(SocketPacketStream, WritesGrowTheBodyAndTheLengthField)
{
    TSocketPacket p(0, 5121);
    EXPECT_EQ(p.Write("12345", 5), 5u);
    EXPECT_EQ(p.GetBodySize(), 5u);
    EXPECT_EQ(p.Size(), 5);
    EXPECT_EQ(p.GetLengthField(), 5);
    EXPECT_EQ(p.Position(), 5);

    // Overwriting inside the body does not grow it; running past the end does.
    p.Seek(1, TSocketPacket::soFromBeginning);
    p.Write("ab", 2);
    EXPECT_EQ(p.GetBodyText(), "1ab45");
    EXPECT_EQ(p.GetLengthField(), 5);
    p.Seek(-1, TSocketPacket::soFromEnd);
    p.Write("XYZ", 3);
    EXPECT_EQ(p.GetBodyText(), "1ab4XYZ");
    EXPECT_EQ(p.GetLengthField(), 7);
    EXPECT_EQ(p.Write(nullptr, 0), 0u);
    EXPECT_EQ(p.GetLengthField(), 7);
}

TEST(SocketPacketStream, ReadsStopAtTheEndOfTheBody)
{
    TSocketPacket p(0, 5121);
    p.SetBodyText("hello");
    char buffer[8] = {};
    EXPECT_EQ(p.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "hel");
    EXPECT_EQ(p.Read(buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "lo");
    EXPECT_EQ(p.Read(buffer, 8), 0u);
    EXPECT_EQ(p.Position(), 5);
}

TEST(SocketPacketStream, SeekStaysWithinTheBody)
{
    struct Case {
        std::int64_t Start;
        std::uint16_t Origin;
        std::int64_t Offset;
        std::int64_t Target;
        bool Allowed;
    };
    const Case cases[] = {
        {0, TSocketPacket::soFromBeginning, 0, 0, true},
        {0, TSocketPacket::soFromBeginning, 10, 10, true},
        {0, TSocketPacket::soFromBeginning, 11, 11, false},
        {0, TSocketPacket::soFromBeginning, -1, -1, false},
        {4, TSocketPacket::soFromCurrent, 6, 10, true},
        {4, TSocketPacket::soFromCurrent, -4, 0, true},
        {4, TSocketPacket::soFromCurrent, -5, -1, false},
        {4, TSocketPacket::soFromCurrent, 7, 11, false},
        {4, TSocketPacket::soFromEnd, 0, 10, true},
        {4, TSocketPacket::soFromEnd, -10, 0, true},
        {4, TSocketPacket::soFromEnd, 1, 11, false},
        {4, TSocketPacket::soFromEnd, -11, -1, false},
        {4, 3, 2, 2, false},
        {4, 0xFFFF, 0, 0, false},
    };
    for (const Case& c : cases) {
        TSocketPacket p(10, 5121);
        p.Seek(c.Start, TSocketPacket::soFromBeginning);
        SCOPED_TRACE(testing::Message() << "origin " << c.Origin << " offset " << c.Offset);
        if (c.Allowed) {
            EXPECT_EQ(p.Seek(c.Offset, c.Origin), c.Target);
            EXPECT_EQ(p.Position(), c.Target);
        } else {
            EXPECT_EQ(SeekError(p, c.Offset, c.Origin), "Stream seek out of bounds (" + std::to_string(c.Target) + ")");
            EXPECT_EQ(p.Position(), c.Start);  // a refused seek leaves the position alone
        }
    }
}

TEST(SocketPacketStream, HugeOffsetsDoNotWrapIntoTheBody)
{
    TSocketPacket p(10, 5121);
    p.Seek(5, TSocketPacket::soFromBeginning);
    EXPECT_THROW(p.Seek(INT64_MAX, TSocketPacket::soFromCurrent), EStreamError);
    EXPECT_THROW(p.Seek(INT64_MIN, TSocketPacket::soFromEnd), EStreamError);
    EXPECT_EQ(p.Position(), 5);
}

TEST(SocketPacketLengthField, LongBodiesSaturateAndAreFlagged)
{
    TSocketPacket p(0xFFFF, 5121);
    EXPECT_TRUE(p.FitsLengthField());
    EXPECT_EQ(p.GetLengthField(), 0xFFFF);

    p.SetBodySize(0x10000);
    EXPECT_FALSE(p.FitsLengthField());
    EXPECT_EQ(p.GetBodySize(), 0x10000u);
    EXPECT_EQ(p.GetPacketSize(), 0x10020u);
    EXPECT_EQ(p.GetHeader()[0], 0xFF);  // saturated, not wrapped to 0
    EXPECT_EQ(p.GetHeader()[1], 0xFF);

    // Growing by stream writes saturates the same way; shrinking back describes the body again.
    TSocketPacket q(0xFFF0, 5121);
    q.Seek(0, TSocketPacket::soFromEnd);
    const std::string chunk(0x20, 'x');
    q.Write(chunk.data(), chunk.size());
    EXPECT_EQ(q.GetBodySize(), 0x10010u);
    EXPECT_EQ(q.GetLengthField(), 0xFFFF);
    q.SetBodySize(0x1234);
    EXPECT_TRUE(q.FitsLengthField());
    EXPECT_EQ(q.GetLengthField(), 0x1234);
}

TEST(SocketPacketAssign, FillsHeaderAndBodyFromWireBytes)
{
    TSocketPacket source(0, 25620);
    source.SetReturnCode("00001");
    source.SetBodyText("QUOTE");
    Bytes wire(source.GetBuffer(), source.GetBuffer() + source.GetPacketSize());
    wire[0] = 0x2C;  // a length field that lies: the buffer decides the body
    wire[1] = 0x01;

    TSocketPacket p(7, 1);
    p.Seek(3, TSocketPacket::soFromBeginning);
    p.Assign(wire.data(), wire.size());
    EXPECT_EQ(p.GetFunctionCode(), 25620);
    EXPECT_EQ(p.GetReturnCode(), "00001");
    EXPECT_EQ(p.GetBodyText(), "QUOTE");
    EXPECT_EQ(p.GetBodySize(), 5u);
    EXPECT_EQ(p.Position(), 0);

    p.Assign(wire.data(), 32);
    EXPECT_EQ(p.GetBodySize(), 0u);
}

TEST(SocketPacketAssign, RefusesBytesShorterThanTheHeader)
{
    TSocketPacket p(0, 5121);
    p.SetBodyText("keep");
    const Bytes shortWire(31, 0x30);
    EXPECT_THROW(p.Assign(shortWire.data(), shortWire.size()), EStreamError);
    EXPECT_THROW(p.Assign(nullptr, 64), EStreamError);
    EXPECT_THROW(p.Assign(shortWire.data(), 0), EStreamError);
    EXPECT_EQ(p.GetBodyText(), "keep");
    EXPECT_EQ(p.GetFunctionCode(), 5121);
}

TEST(SocketPacketAssign, CopiesFromItsOwnBuffer)
{
    TSocketPacket p(0, 5121);
    p.SetBodyText("abcdef");
    p.Assign(p.GetBuffer(), p.GetPacketSize() - 2);
    EXPECT_EQ(p.GetBodyText(), "abcd");
    EXPECT_EQ(p.GetFunctionCode(), 5121);
}

TEST(SocketPacketClone, CopyIsIndependentWithItsOwnSerial)
{
    TSocketPacket p(0, 5152);
    p.SetSubType(3);
    p.SetReturnCode("E0001");
    p.SetBodyText("ORDNO=1");
    p.SetState(5);

    auto copy = p.Clone();
    EXPECT_EQ(Bytes(copy->GetBuffer(), copy->GetBuffer() + copy->GetPacketSize()),
              Bytes(p.GetBuffer(), p.GetBuffer() + p.GetPacketSize()));
    EXPECT_GT(copy->Serial(), p.Serial());
    EXPECT_EQ(copy->State(), 0u);
    EXPECT_EQ(copy->Mark(), 1u);

    copy->SetBodyText("changed");
    copy->SetFunctionCode(1);
    EXPECT_EQ(p.GetBodyText(), "ORDNO=1");
    EXPECT_EQ(p.GetFunctionCode(), 5152);
}

TEST(SocketPacketClear, EmptiesThePacketAndItsState)
{
    TSocketPacket p(20, 5121);
    p.SetSubType(4);
    p.SetState(7);
    p.Clear();
    EXPECT_EQ(HeaderOf(p), GoldenHeader(0, 0, 0, 0));
    EXPECT_EQ(p.GetBodySize(), 0u);
    EXPECT_EQ(p.State(), 0u);
}

TEST(SocketPacketWords, StartValues)
{
    TSocketPacket p(0, 5121);
    EXPECT_EQ(p.GetHeaderSize(), 32);
    EXPECT_EQ(p.State(), 0u);
    EXPECT_EQ(p.Mark(), 1u);
    EXPECT_FALSE(p.Flag());
}

TEST(SocketPacketWords, EveryOperationRefreshesTheLastAccessTick)
{
    FakeClock clock(46000.5, 1000);
    Clock* previous = Clock::Install(&clock);
    TSocketPacket p(0, 5121);
    EXPECT_EQ(p.LastAccess(), 1000u);
    clock.Advance(50);
    p.GetBodySize();
    EXPECT_EQ(p.LastAccess(), 1050u);
    clock.Advance(25);
    p.Write("x", 1);
    EXPECT_EQ(p.LastAccess(), 1075u);
    clock.Advance(5);
    p.IsSuccess();
    EXPECT_EQ(p.LastAccess(), 1080u);
    Clock::Install(previous);
}

TEST(SocketPacketSerial, TheFirstPacketOfTheProcessGetsOne)
{
    // Run in a fresh process so no earlier packet has taken a number.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TSocketPacket first(0, 5121);
            TSocketPacket second(0, 5121);
            std::exit(first.Serial() == 1 && second.Serial() == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(SocketPacketSerial, UniqueAndIncreasingAcrossThreads)
{
    constexpr int ThreadCount = 8;
    constexpr int PerThread = 2000;
    std::vector<std::vector<std::uint32_t>> serials(ThreadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t)
        threads.emplace_back([&serials, t] {
            for (int i = 0; i < PerThread; ++i) {
                TSocketPacket p(0, 5121);
                serials[t].push_back(p.Clone()->Serial());
            }
        });
    for (auto& th : threads)
        th.join();

    std::set<std::uint32_t> all;
    for (const auto& own : serials) {
        EXPECT_TRUE(std::is_sorted(own.begin(), own.end()));
        all.insert(own.begin(), own.end());
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(ThreadCount * PerThread));
}
