#include "Source/Units/uSocketPacket.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>

#include "Platform/Base/Clock.h"
#include "Platform/Base/Exception.h"

namespace {

// Shared by every packet of the process; the first packet gets 1.
std::atomic<std::uint32_t> SerialCounter{0};

constexpr std::size_t LengthOffset = offsetof(TPacketHeader, BodyLength);
constexpr std::size_t CodeOffset = offsetof(TPacketHeader, FunctionCode);
constexpr std::size_t ReturnCodeOffset = offsetof(TPacketHeader, ReturnCode);
constexpr std::size_t MarkerOffset = offsetof(TPacketHeader, Marker);
constexpr std::size_t SubTypeOffset = offsetof(TPacketHeader, SubType);
constexpr std::size_t TailOffset = offsetof(TPacketHeader, Tail);
constexpr std::size_t ReturnCodeWidth = sizeof(TPacketHeader::ReturnCode);
constexpr char SuccessCode[] = "00000";

[[noreturn]] void RaiseSeekError(std::int64_t target)
{
    throw EStreamError("Stream seek out of bounds (" + std::to_string(target) + ")");
}

} // namespace

TSocketPacket::TSocketPacket(std::size_t bodySize, std::uint16_t functionCode)
    : FSerial(SerialCounter.fetch_add(1, std::memory_order_relaxed) + 1)
{
    Reset(bodySize, functionCode);
}

void TSocketPacket::Touch() const
{
    FLastAccess = GetTickCount();
}

void TSocketPacket::WriteLengthField()
{
    // Saturate rather than wrap: a wrapped length would describe a different, shorter packet.
    const std::size_t length = std::min(BodyLength(), MaxBodyLength);
    FBuffer[LengthOffset] = static_cast<std::uint8_t>(length & 0xFF);
    FBuffer[LengthOffset + 1] = static_cast<std::uint8_t>(length >> 8);
}

void TSocketPacket::Reset(std::size_t bodySize, std::uint16_t functionCode)
{
    FBuffer.assign(HeaderSize + bodySize, 0);
    WriteLengthField();
    WriteFunctionCode(functionCode);
    std::memcpy(&FBuffer[ReturnCodeOffset], SuccessCode, ReturnCodeWidth);
    FBuffer[MarkerOffset] = 'N';
    FBuffer[TailOffset] = '0';
    FFlag = false;
    FPosition = 0;
    Touch();
}

void TSocketPacket::SetBodySize(std::size_t size)
{
    FBuffer.resize(HeaderSize + size);
    WriteLengthField();
    FPosition = 0;
    Touch();
}

void TSocketPacket::WriteFunctionCode(std::uint16_t code)
{
    FBuffer[CodeOffset] = static_cast<std::uint8_t>(code >> 8);
    FBuffer[CodeOffset + 1] = static_cast<std::uint8_t>(code & 0xFF);
}

void TSocketPacket::SetFunctionCode(std::uint16_t code)
{
    WriteFunctionCode(code);
    Touch();
}

std::uint8_t* TSocketPacket::GetHeader()
{
    Touch();
    return FBuffer.data();
}

const std::uint8_t* TSocketPacket::GetHeader() const
{
    Touch();
    return FBuffer.data();
}

std::uint8_t* TSocketPacket::GetBuffer()
{
    return GetHeader();
}

const std::uint8_t* TSocketPacket::GetBuffer() const
{
    return GetHeader();
}

std::uint8_t* TSocketPacket::GetBody()
{
    Touch();
    return FBuffer.data() + HeaderSize;
}

const std::uint8_t* TSocketPacket::GetBody() const
{
    Touch();
    return FBuffer.data() + HeaderSize;
}

std::size_t TSocketPacket::GetBodySize() const
{
    Touch();
    return BodyLength();
}

std::size_t TSocketPacket::GetPacketSize() const
{
    Touch();
    return FBuffer.size();
}

std::string TSocketPacket::GetBodyText() const
{
    Touch();
    return std::string(reinterpret_cast<const char*>(FBuffer.data()) + HeaderSize, BodyLength());
}

void TSocketPacket::SetBodyText(std::string_view text)
{
    SetBodySize(text.size());
    if (!text.empty())
        std::memcpy(FBuffer.data() + HeaderSize, text.data(), text.size());
}

bool TSocketPacket::IsSuccess() const
{
    Touch();
    return std::memcmp(&FBuffer[ReturnCodeOffset], SuccessCode, ReturnCodeWidth) == 0;
}

std::unique_ptr<TSocketPacket> TSocketPacket::Clone() const
{
    Touch();
    auto copy = std::make_unique<TSocketPacket>();
    copy->FBuffer = FBuffer;
    return copy;
}

void TSocketPacket::Clear()
{
    Reset(0, 0);
    FState.store(0);
}

std::uint16_t TSocketPacket::GetFunctionCode() const
{
    Touch();
    return static_cast<std::uint16_t>((FBuffer[CodeOffset] << 8) | FBuffer[CodeOffset + 1]);
}

std::string TSocketPacket::GetReturnCode() const
{
    Touch();
    return std::string(reinterpret_cast<const char*>(&FBuffer[ReturnCodeOffset]), ReturnCodeWidth);
}

void TSocketPacket::SetReturnCode(std::string_view code)
{
    for (std::size_t i = 0; i < ReturnCodeWidth; ++i)
        FBuffer[ReturnCodeOffset + i] = static_cast<std::uint8_t>(i < code.size() ? code[i] : ' ');
    Touch();
}

std::uint8_t TSocketPacket::GetSubType() const
{
    Touch();
    return FBuffer[SubTypeOffset];
}

void TSocketPacket::SetSubType(std::uint8_t subType)
{
    FBuffer[SubTypeOffset] = subType;
    Touch();
}

std::uint16_t TSocketPacket::GetLengthField() const
{
    Touch();
    return static_cast<std::uint16_t>(FBuffer[LengthOffset] | (FBuffer[LengthOffset + 1] << 8));
}

void TSocketPacket::Assign(const void* bytes, std::size_t size)
{
    if (bytes == nullptr || size < static_cast<std::size_t>(HeaderSize))
        throw EStreamError("Packet shorter than its header (" + std::to_string(bytes ? size : 0) + " bytes)");
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    const std::uint8_t* own = FBuffer.data();
    const std::less<const std::uint8_t*> before;
    if (!before(first, own) && before(first, own + FBuffer.size())) {
        // The bytes lie in this packet's own buffer: copy them out before replacing it.
        std::vector<std::uint8_t> copy(first, first + size);
        FBuffer.swap(copy);
    } else {
        FBuffer.assign(first, first + size);
    }
    FPosition = 0;
    Touch();
}

std::size_t TSocketPacket::Read(void* buffer, std::size_t count)
{
    Touch();
    const std::size_t n = std::min(count, BodyLength() - FPosition);
    if (n == 0)
        return 0;
    if (buffer == nullptr)
        throw EReadError("Stream read error");
    std::memcpy(buffer, FBuffer.data() + HeaderSize + FPosition, n);
    FPosition += n;
    return n;
}

std::size_t TSocketPacket::Write(const void* buffer, std::size_t count)
{
    Touch();
    if (count == 0)
        return 0;
    if (buffer == nullptr || count > FBuffer.max_size() - HeaderSize - FPosition)
        throw EWriteError("Stream write error");
    const std::size_t end = FPosition + count;
    if (end > BodyLength())
        FBuffer.resize(HeaderSize + end);
    std::memcpy(FBuffer.data() + HeaderSize + FPosition, buffer, count);
    FPosition = end;
    WriteLengthField();
    return count;
}

std::int64_t TSocketPacket::Seek(std::int64_t offset, std::uint16_t origin)
{
    Touch();
    const auto size = static_cast<std::int64_t>(BodyLength());
    std::int64_t base = 0;
    switch (origin) {
    case soFromBeginning:
        base = 0;
        break;
    case soFromCurrent:
        base = static_cast<std::int64_t>(FPosition);
        break;
    case soFromEnd:
        base = size;
        break;
    default:
        // No base to count from: the offset itself is the target named.
        RaiseSeekError(offset);
    }
    // base lies in [0, size], so only a huge positive offset can overflow; name it saturated.
    if (offset > std::numeric_limits<std::int64_t>::max() - base)
        RaiseSeekError(std::numeric_limits<std::int64_t>::max());
    const std::int64_t target = base + offset;
    if (target < 0 || target > size)
        RaiseSeekError(target);
    FPosition = static_cast<std::size_t>(target);
    return target;
}

std::int64_t TSocketPacket::Position() const
{
    Touch();
    return static_cast<std::int64_t>(FPosition);
}

std::int64_t TSocketPacket::Size() const
{
    return static_cast<std::int64_t>(GetBodySize());
}
