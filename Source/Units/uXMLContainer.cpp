#include "Source/Units/uXMLContainer.h"

#include <array>
#include <cstdlib>

#include "Platform/Base/Files.h"

#ifndef YJ_CONTAINER_KEY
#define YJ_CONTAINER_KEY "yJq8Rk3"
#endif
static_assert(sizeof(YJ_CONTAINER_KEY) == ContainerKeyLength + 1, "YJ_CONTAINER_KEY must be 7 characters");

const char* const DefaultContainerKey = YJ_CONTAINER_KEY;

namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Tables for sixteen bytes at a step; the value is the same as one byte at a time.
constexpr int SliceCount = 16;

constexpr std::array<std::array<std::uint32_t, 256>, SliceCount> MakeSliceTables()
{
    std::array<std::array<std::uint32_t, 256>, SliceCount> t{};
    t[0] = MakeCrcTable();
    for (int k = 1; k < SliceCount; ++k)
        for (int n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

constexpr auto SliceTables = MakeSliceTables();

std::uint64_t Load64(const unsigned char* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

void Store64(unsigned char* p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i, v >>= 8)
        p[i] = static_cast<unsigned char>(v);
}

// The register after the 16 bytes of first and second (little-endian words).
std::uint32_t CrcStep16(std::uint32_t reg, std::uint64_t first, std::uint64_t second)
{
    const auto& t = SliceTables;
    const std::uint32_t w[4] = {reg ^ static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(first >> 32),
                                static_cast<std::uint32_t>(second), static_cast<std::uint32_t>(second >> 32)};
    std::uint32_t r = 0;
    for (int k = 0; k < 4; ++k) {
        const int base = 15 - 4 * k;
        r ^= t[base][w[k] & 0xFF] ^ t[base - 1][(w[k] >> 8) & 0xFF] ^ t[base - 2][(w[k] >> 16) & 0xFF] ^
             t[base - 3][w[k] >> 24];
    }
    return r;
}

std::uint32_t CrcStep1(std::uint32_t reg, unsigned char byte)
{
    return (reg >> 8) ^ SliceTables[0][(reg ^ byte) & 0xFF];
}

// The mask repeats every 7 bytes, so 112 bytes are seven whole pairs of words of it.
constexpr std::size_t MaskBlock = 16 * ContainerKeyLength;
constexpr std::size_t MaskWords = MaskBlock / 8;

struct TScrambleMask {
    std::array<unsigned char, ContainerKeyLength> Bytes{};
    std::array<std::uint64_t, MaskWords> Words{};
};

TScrambleMask MakeMask(std::string_view key)
{
    if (key.size() != ContainerKeyLength)
        throw EInvalidArgument("The container key must be 7 characters");
    TScrambleMask mask;
    for (std::size_t j = 0; j < ContainerKeyLength; ++j)
        mask.Bytes[j] = static_cast<unsigned char>(static_cast<unsigned char>(key[(j + 1) % ContainerKeyLength]) + j);
    std::array<unsigned char, MaskBlock> block{};
    for (std::size_t i = 0; i < MaskBlock; ++i)
        block[i] = mask.Bytes[i % ContainerKeyLength];
    for (std::size_t w = 0; w < MaskWords; ++w)
        mask.Words[w] = Load64(block.data() + 8 * w);
    return mask;
}

// out = in scrambled (in and out may be the same); the check value of in when check is set.
std::uint32_t ScrambleAndCheck(const unsigned char* in, unsigned char* out, std::size_t size, const TScrambleMask& mask,
                               bool check)
{
    std::uint32_t reg = 0xFFFFFFFFu;
    std::size_t i = 0;
    for (; i + MaskBlock <= size; i += MaskBlock)
        for (std::size_t w = 0; w < MaskWords; w += 2) {
            const std::uint64_t first = Load64(in + i + 8 * w);
            const std::uint64_t second = Load64(in + i + 8 * w + 8);
            if (check)
                reg = CrcStep16(reg, first, second);
            Store64(out + i + 8 * w, first ^ mask.Words[w]);
            Store64(out + i + 8 * w + 8, second ^ mask.Words[w + 1]);
        }
    for (; i < size; ++i) {
        const unsigned char c = in[i];
        if (check)
            reg = CrcStep1(reg, c);
        out[i] = static_cast<unsigned char>(c ^ mask.Bytes[i % ContainerKeyLength]);
    }
    return reg;
}

const char* const BadDataFile = "Bad Data File!";

std::uint32_t ReadLittleEndian32(std::string_view bytes)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

void WriteLittleEndian32(char* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

bool IsValidContainerKey(std::string_view key)
{
    if (key.size() != ContainerKeyLength)
        return false;
    for (char c : key)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

std::string ResolveContainerKey(const char* environmentValue)
{
    if (environmentValue && IsValidContainerKey(environmentValue))
        return environmentValue;
    return DefaultContainerKey;
}

const std::string& ContainerKey()
{
    // Read once: every container of the run is read and written with the same key.
    static const std::string key = ResolveContainerKey(std::getenv("YJ_CONTAINER_KEY"));
    return key;
}

std::uint32_t ContainerCheckValue(std::string_view bytes)
{
    std::uint32_t reg = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    for (; left >= 16; left -= 16, p += 16)
        reg = CrcStep16(reg, Load64(p), Load64(p + 8));
    for (; left > 0; --left, ++p)
        reg = CrcStep1(reg, *p);
    return reg;
}

void ScrambleContainerBody(std::span<char> body, std::string_view key)
{
    auto* p = reinterpret_cast<unsigned char*>(body.data());
    ScrambleAndCheck(p, p, body.size(), MakeMask(key), false);
}

bool IsContainer(std::string_view fileBytes)
{
    return fileBytes.size() > ContainerHeaderSize && fileBytes.substr(0, 3) == "XML";
}

std::string PackContainer(std::string_view xml, std::string_view key)
{
    const TScrambleMask mask = MakeMask(key);
    std::string file(ContainerHeaderSize + xml.size(), '\0');
    file.replace(0, ContainerHeaderSize, "XML\xFF\xFF\xFF\xFF", ContainerHeaderSize);
    auto* body = reinterpret_cast<unsigned char*>(file.data() + ContainerHeaderSize);
    ScrambleAndCheck(reinterpret_cast<const unsigned char*>(xml.data()), body, xml.size(), mask, false);
    WriteLittleEndian32(file.data() + 3, ContainerCheckValue(std::string_view(file).substr(ContainerHeaderSize)));
    return file;
}

std::string UnpackContainer(std::string_view fileBytes, std::string_view key)
{
    if (!IsContainer(fileBytes))
        throw EDataFileError(BadDataFile);
    const TScrambleMask mask = MakeMask(key);
    const std::string_view stored = fileBytes.substr(ContainerHeaderSize);
    // Checked and unscrambled in one pass over the bytes.
    std::string xml(stored.size(), '\0');
    const std::uint32_t check = ScrambleAndCheck(reinterpret_cast<const unsigned char*>(stored.data()),
                                                 reinterpret_cast<unsigned char*>(xml.data()), stored.size(), mask, true);
    if (check != ReadLittleEndian32(fileBytes.substr(3, 4)))
        throw EDataFileError(BadDataFile);
    return xml;
}

void TContainerXml::LoadFromData(std::string_view fileBytes, std::string_view key)
{
    LoadFromBuffer(std::string(fileBytes), key);
}

void TContainerXml::LoadFromBuffer(std::string fileBytes, std::string_view key)
{
    const bool container = IsContainer(fileBytes);
    if (container) {
        // Checked and unscrambled in one pass, in place; the parser reads the body where it is.
        const TScrambleMask mask = MakeMask(key);
        auto* body = reinterpret_cast<unsigned char*>(fileBytes.data() + ContainerHeaderSize);
        const std::uint32_t check =
            ScrambleAndCheck(body, body, fileBytes.size() - ContainerHeaderSize, mask, true);
        if (check != ReadLittleEndian32(std::string_view(fileBytes).substr(3, 4)))
            throw EDataFileError(BadDataFile);
    }
    TXmlParseResult result = TNativeXml::LoadFromBuffer(std::move(fileBytes), container ? ContainerHeaderSize : 0);
    if (!result) {
        if (container)
            result.Offset += ContainerHeaderSize;
        throw EXmlParseError(result);
    }
    FFromContainer = container;
    FKey = std::string(key);
}

void TContainerXml::Share(const TContainerXml& other)
{
    TNativeXml::Share(other);
    FFromContainer = other.FFromContainer;
    FKey = other.FKey;
}

void TContainerXml::LoadFromFile(const std::string& fileName, std::string_view key)
{
    LoadFromBuffer(ReadWholeFile(fileName), key);
}

std::string TContainerXml::SaveToData() const
{
    std::string xml = SaveToBytes();
    return FFromContainer ? PackContainer(xml, FKey) : xml;
}

void TContainerXml::SaveToFile(const std::string& fileName) const
{
    ReplaceFileAtomically(fileName, SaveToData());
}
