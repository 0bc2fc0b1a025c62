/*
 * Checks the framing of the byte stream in both directions. ChannelFrame::Encode turns a packet
 * into wire bytes, and TChannelFrameReader collects received bytes through Append and hands out
 * whole frames through Next. The helpers below build the expected bytes by hand, so the encoder
 * and the reader are not checked against each other. A frame is a 32-byte header, an optional
 * 4-byte length and the body. Once the reader has found damage it stays in that state until Clear.
 */
#include "Host/ChannelFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Source/Units/uSocketPacket.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Builds a valid header by hand. The length has its low byte first, the function code its high
// byte first: 5121 is 0x1401 and is written as 0x14 0x01. Offsets 9 and 11 hold the marker bytes
// that the reader checks.
TBytes Header(std::uint16_t lengthField, std::uint16_t code = 5121)
{
    TBytes h(32, 0);
    h[0] = lengthField & 0xFF;
    h[1] = lengthField >> 8;
    h[2] = code >> 8;
    h[3] = code & 0xFF;
    std::memcpy(&h[4], "00000", 5);
    h[9] = 'N';
    h[11] = '0';
    return h;
}

TBytes Concat(std::initializer_list<TBytes> parts)
{
    TBytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Takes its bytes by value and cuts the copy, so the caller's frame stays whole. A size beyond the
// end would add zero bytes.
TBytes First(TBytes bytes, std::size_t n)
{
    bytes.resize(n);
    return bytes;
}

// Low byte first: 70000 is 0x00011170 and becomes 0x70 0x11 0x01 0x00.
TBytes Little32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

TEST(ChannelFrame, EncodesTheLengthFieldOrTheExtendedLength)
{
    struct Case {
        std::size_t Body;
        std::size_t WireSize;
        std::uint8_t Field0, Field1;
    };
    // 300 is 0x012C, so the field holds 0x2C 0x01. 65534 is the largest length the field itself
    // can carry, and from 65535 on the wire size grows by four bytes.
    const Case cases[] = {
        {0, 32, 0x00, 0x00},
        {300, 332, 0x2C, 0x01},
        {65534, 32 + 65534, 0xFE, 0xFF},
        // 0xFFFF always announces the 4-byte length, so 65535 itself needs it.
        {65535, 36 + 65535, 0xFF, 0xFF},
        {70000, 36 + 70000, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        // 25620 is 0x6414, which gives the bytes 0x64 and 0x14 checked below.
        TSocketPacket packet(c.Body, 25620);
        TBytes wire = ChannelFrame::Encode(packet);
        ASSERT_EQ(wire.size(), c.WireSize);
        EXPECT_EQ(wire[0], c.Field0);
        EXPECT_EQ(wire[1], c.Field1);
        EXPECT_EQ(wire[2], 0x64);
        EXPECT_EQ(wire[3], 0x14);
        // A difference of 36 means the row uses the extended length, which stands between the
        // header and the body.
        if (c.WireSize - c.Body == 36) {
            EXPECT_EQ(TBytes(wire.begin() + 32, wire.begin() + 36), Little32(static_cast<std::uint32_t>(c.Body)));
        }
    }
}

TEST(ChannelFrame, ReadsFramesHoweverTheBytesAreCut)
{
    TBytes body(70000);
    // The values repeat only after 256 bytes, so lost or shifted bytes would show in the
    // comparison.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i * 7);
    // One short frame, one with the extended length and one without a body, 70103 bytes in all.
    TBytes stream = Concat({Header(3, 1), {'a', 'b', 'c'}, Header(0xFFFF, 2), Little32(70000), body, Header(0, 3)});

    // The cuts range from the whole stream at once to single bytes. A piece of 31 bytes ends one
    // byte short of the first header.
    for (std::size_t chunk : {stream.size(), std::size_t(1), std::size_t(5), std::size_t(31), std::size_t(4096)}) {
        SCOPED_TRACE(chunk);
        TChannelFrameReader reader;
        std::vector<TBytes> frames;
        TBytes frame;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            reader.Append(stream.data() + at, std::min(chunk, stream.size() - at));
            TChannelFrameReader::TStatus status;
            // One piece can complete several frames, and the whole stream completes all three, so
            // Next is called until it asks for more.
            while ((status = reader.Next(frame)) == TChannelFrameReader::TStatus::Frame)
                frames.push_back(frame);
            ASSERT_EQ(status, TChannelFrameReader::TStatus::NeedMore);
        }
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0], Concat({Header(3, 1), {'a', 'b', 'c'}}));
        // The 4-byte length is left out of the frame handed on, while the header keeps its 0xFFFF.
        EXPECT_EQ(frames[1], Concat({Header(0xFFFF, 2), body}));
        EXPECT_EQ(frames[2], Header(0, 3));
        EXPECT_EQ(reader.Pending(), 0u);
    }
}

TEST(ChannelFrame, ADamagedStreamIsReportedAndStaysDamaged)
{
    // An empty frame that is valid apart from one byte.
    auto marked = [](std::size_t at, std::uint8_t value) {
        TBytes h = Header(0);
        h[at] = value;
        return h;
    };
    struct Case {
        const char* Name;
        TBytes Bytes;
        const char* Reason;
    };
    // An extended length of 65534 is refused because the plain field could have carried it.
    // 0x7FFFFFFF is refused on the length alone, with no byte of the body received.
    const Case cases[] = {
        {"byte 9", marked(9, 'n'), "wrong marker bytes 0x6E 0x30 at offsets 9 and 11"},
        {"byte 11", marked(11, '1'), "wrong marker bytes 0x4E 0x31 at offsets 9 and 11"},
        // Noticed from the first 12 bytes, without waiting for the rest of the header.
        {"early", First(marked(9, 0), 12), "wrong marker bytes 0x00 0x30 at offsets 9 and 11"},
        {"short extended length", Concat({Header(0xFFFF), Little32(65534)}), "extended body length 65534 below 65535"},
        {"over the limit", Concat({Header(0xFFFF), Little32(0x7FFFFFFF)}), "body length 2147483647 over the limit of 16777216"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TChannelFrameReader reader;
        reader.Append(c.Bytes.data(), c.Bytes.size());
        TBytes frame;
        EXPECT_EQ(reader.Next(frame), TChannelFrameReader::TStatus::Garbled);
        EXPECT_EQ(reader.Error(), c.Reason);
        // A valid frame after the damage must not be accepted, since the reader no longer knows
        // where a frame begins.
        TBytes good = Header(0);
        reader.Append(good.data(), good.size());
        EXPECT_EQ(reader.Next(frame), TChannelFrameReader::TStatus::Garbled);
        // Clear drops both the bytes held and the damaged state, so the same good frame is now
        // read.
        reader.Clear();
        reader.Append(good.data(), good.size());
        EXPECT_EQ(reader.Next(frame), TChannelFrameReader::TStatus::Frame);
    }
}

TEST(ChannelFrame, AnAnswerLimitBelowTheFieldAlsoHolds)
{
    // The constructor takes the limit on the body length. A body of 101 bytes is refused although
    // it fits the length field easily.
    TChannelFrameReader reader(100);
    TBytes stream = Concat({Header(101), TBytes(101, 'x')});
    reader.Append(stream.data(), stream.size());
    TBytes frame;
    EXPECT_EQ(reader.Next(frame), TChannelFrameReader::TStatus::Garbled);
    EXPECT_EQ(reader.Error(), "body length 101 over the limit of 100");
}

} // namespace
