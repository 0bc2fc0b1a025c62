#include "MarketSim/WirePacket.h"

#include <algorithm>

namespace {

std::uint8_t Byte(std::string_view s, std::size_t at)
{
    return static_cast<std::uint8_t>(s[at]);
}

void PutLittle(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Hex(std::uint8_t value)
{
    const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 15];
}

} // namespace

namespace Wire {

std::string Encode(const TWirePacket& packet)
{
    std::string out = EncodeHeader(packet, packet.Body.size());
    out += packet.Body;
    return out;
}

std::string EncodeHeader(const TWirePacket& packet, std::size_t size)
{
    const bool longBody = size >= LongBody;
    std::string out;
    out.reserve(HeaderSize + 4 + size);
    PutLittle(out, longBody ? LongBody : size, 2);
    out.push_back(static_cast<char>(packet.Code >> 8));
    out.push_back(static_cast<char>(packet.Code & 0xFF));
    std::string code = packet.ReturnCode.substr(0, 5);
    code.resize(5, ' ');
    out += code;
    out.push_back('N');
    out.push_back(static_cast<char>(packet.SubType));
    out.push_back('0');
    out.append(reinterpret_cast<const char*>(packet.Reserved.data()), packet.Reserved.size());
    if (longBody)
        PutLittle(out, size, 4);
    return out;
}

bool FromBytes(std::string_view bytes, TWirePacket& packet)
{
    if (bytes.size() < HeaderSize)
        return false;
    packet.Code = static_cast<std::uint16_t>((Byte(bytes, 2) << 8) | Byte(bytes, 3));
    packet.ReturnCode.assign(bytes.substr(4, 5));
    packet.SubType = Byte(bytes, 10);
    std::copy_n(bytes.begin() + 12, packet.Reserved.size(), packet.Reserved.begin());
    packet.Body.assign(bytes.substr(HeaderSize));
    return true;
}

} // namespace Wire

void TWireDecoder::Feed(const char* bytes, std::size_t size)
{
    if (!FWhy.empty())
        return;
    if (FRead > 0 && FRead * 2 >= FData.size()) {
        FData.erase(0, FRead);
        FRead = 0;
    }
    FData.append(bytes, size);
}

TWireDecoder::TResult TWireDecoder::Take(TWirePacket& packet)
{
    if (!FWhy.empty())
        return TResult::Broken;
    std::string_view rest(FData.data() + FRead, FData.size() - FRead);
    if (rest.size() >= 10 && rest[9] != 'N')
        return Broken("byte 9 of a header is " + Hex(Byte(rest, 9)) + ", not 'N'");
    if (rest.size() >= 12 && rest[11] != '0')
        return Broken("byte 11 of a header is " + Hex(Byte(rest, 11)) + ", not '0'");
    if (rest.size() < Wire::HeaderSize)
        return TResult::Incomplete;
    std::size_t length = Byte(rest, 0) | (Byte(rest, 1) << 8);
    std::size_t skip = Wire::HeaderSize;
    if (length == Wire::LongBody) {
        if (rest.size() < Wire::HeaderSize + 4)
            return TResult::Incomplete;
        length = 0;
        for (int i = 3; i >= 0; --i)
            length = (length << 8) | Byte(rest, Wire::HeaderSize + i);
        if (length < Wire::LongBody)
            return Broken("a 4-byte length of " + std::to_string(length) + " where the header could say it");
        skip += 4;
    }
    if (length > FMaxBody)
        return Broken("a body of " + std::to_string(length) + " bytes, more than " + std::to_string(FMaxBody));
    if (rest.size() - skip < length)
        return TResult::Incomplete;
    Wire::FromBytes(rest.substr(0, Wire::HeaderSize), packet);
    packet.Body.assign(rest.substr(skip, length));
    FRead += skip + length;
    return TResult::Packet;
}

TWireDecoder::TResult TWireDecoder::Broken(std::string why)
{
    FWhy = std::move(why);
    FData.clear();
    FRead = 0;
    return TResult::Broken;
}
