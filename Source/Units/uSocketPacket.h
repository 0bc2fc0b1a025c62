#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The 32-byte header every packet on a channel starts with. All members are bytes, so the layout
// has no padding and every multi-byte value is written in its stated byte order by hand.
struct TPacketHeader {
    std::uint8_t BodyLength[2];    // little-endian; the header is not counted
    std::uint8_t FunctionCode[2];  // big-endian
    char ReturnCode[5];            // "00000" is success
    char Marker;                   // 'N'
    std::uint8_t SubType;
    char Tail;                     // '0'
    std::uint8_t Reserved[20];
};
static_assert(sizeof(TPacketHeader) == 32);
static_assert(alignof(TPacketHeader) == 1);

// A request, answer or pushed packet: header and body in one growable buffer, readable and
// writable as a byte stream over the body. One thread uses a packet at a time; only the serial
// counter and the state word are shared atomically.
class TSocketPacket {
public:
    static constexpr int HeaderSize = 32;
    // The length field is 16 bits. Longer bodies are held (answers are read by buffer size), but
    // their length field saturates at MaxBodyLength and a sender must refuse them.
    static constexpr std::size_t MaxBodyLength = 0xFFFF;

    enum : std::uint16_t { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

    explicit TSocketPacket(std::size_t bodySize = 0, std::uint16_t functionCode = 0);
    TSocketPacket(const TSocketPacket&) = delete;
    TSocketPacket& operator=(const TSocketPacket&) = delete;

    void Reset(std::size_t bodySize, std::uint16_t functionCode);
    void SetBodySize(std::size_t size);
    void SetFunctionCode(std::uint16_t code);
    std::uint8_t* GetHeader();
    const std::uint8_t* GetHeader() const;
    std::uint8_t* GetBuffer();
    const std::uint8_t* GetBuffer() const;
    std::uint8_t* GetBody();
    const std::uint8_t* GetBody() const;
    std::size_t GetBodySize() const;
    std::size_t GetPacketSize() const;
    // The body's bytes as they travel (GBK text, or binary records).
    std::string GetBodyText() const;
    void SetBodyText(std::string_view text);
    bool IsSuccess() const;
    // A byte copy, header included, with its own serial number.
    std::unique_ptr<TSocketPacket> Clone() const;
    void Clear();

    std::uint16_t GetFunctionCode() const;
    std::string GetReturnCode() const;
    // Writes up to five characters; a shorter code is padded with blanks.
    void SetReturnCode(std::string_view code);
    std::uint8_t GetSubType() const;
    void SetSubType(std::uint8_t subType);
    // The value of the length field as it stands in the header.
    std::uint16_t GetLengthField() const;
    bool FitsLengthField() const { return GetBodySize() <= MaxBodyLength; }
    // Fills the packet from raw wire bytes (header and body), as a channel does with an answer.
    // Fewer than 32 bytes raise EStreamError.
    void Assign(const void* bytes, std::size_t size);

    // Stream view over the body.
    std::size_t Read(void* buffer, std::size_t count);
    std::size_t Write(const void* buffer, std::size_t count);
    std::int64_t Seek(std::int64_t offset, std::uint16_t origin);
    std::int64_t Position() const;
    std::int64_t Size() const;

    // The words that travel with the packet to the channel; the module reads none of them.
    std::uint32_t Serial() const { return FSerial; }
    std::int32_t GetHeaderSize() const { return FHeaderSize; }
    std::uint32_t State() const { return FState.load(); }
    void SetState(std::uint32_t value) { FState.store(value); }
    std::uint32_t Mark() const { return FMark; }
    void SetMark(std::uint32_t value) { FMark = value; }
    std::uint32_t LastAccess() const { return FLastAccess; }
    bool Flag() const { return FFlag; }
    void SetFlag(bool value) { FFlag = value; }

private:
    void Touch() const;
    std::size_t BodyLength() const { return FBuffer.size() - HeaderSize; }
    void WriteLengthField();
    void WriteFunctionCode(std::uint16_t code);

    std::uint32_t FSerial;
    std::vector<std::uint8_t> FBuffer;
    std::int32_t FHeaderSize = HeaderSize;
    std::atomic<std::uint32_t> FState{0};
    std::uint32_t FMark = 1;
    mutable std::uint32_t FLastAccess = 0;
    bool FFlag = false;
    std::size_t FPosition = 0;  // body-relative
};
