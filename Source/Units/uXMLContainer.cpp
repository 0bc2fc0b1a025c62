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

constexpr std::array<std::uint32_t, 256> CrcTable = MakeCrcTable();

// Tables for four bytes at a step; the value is the same as one byte at a time.
constexpr std::array<std::array<std::uint32_t, 256>, 4> MakeSliceTables()
{
    std::array<std::array<std::uint32_t, 256>, 4> t{};
    t[0] = MakeCrcTable();
    for (int k = 1; k < 4; ++k)
        for (int n = 0; n < 256; ++n)
            t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
}

constexpr auto SliceTables = MakeSliceTables();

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
    for (; left >= 4; left -= 4, p += 4) {
        reg ^= static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        reg = SliceTables[3][reg & 0xFF] ^ SliceTables[2][(reg >> 8) & 0xFF] ^ SliceTables[1][(reg >> 16) & 0xFF] ^
              SliceTables[0][reg >> 24];
    }
    for (; left > 0; --left, ++p)
        reg = (reg >> 8) ^ CrcTable[(reg ^ *p) & 0xFF];
    return reg;
}

void ScrambleContainerBody(std::span<char> body, std::string_view key)
{
    if (key.size() != ContainerKeyLength)
        throw EInvalidArgument("The container key must be 7 characters");
    // The mask repeats every 7 bytes.
    std::array<unsigned char, ContainerKeyLength> mask{};
    for (std::size_t j = 0; j < ContainerKeyLength; ++j)
        mask[j] = static_cast<unsigned char>(static_cast<unsigned char>(key[(j + 1) % ContainerKeyLength]) + j);
    std::size_t j = 0;
    for (char& c : body) {
        c = static_cast<char>(static_cast<unsigned char>(c) ^ mask[j]);
        if (++j == ContainerKeyLength)
            j = 0;
    }
}

bool IsContainer(std::string_view fileBytes)
{
    return fileBytes.size() > ContainerHeaderSize && fileBytes.substr(0, 3) == "XML";
}

std::string PackContainer(std::string_view xml, std::string_view key)
{
    std::string file;
    file.reserve(ContainerHeaderSize + xml.size());
    file.append("XML\xFF\xFF\xFF\xFF", ContainerHeaderSize);
    file.append(xml);
    std::span<char> body(file.data() + ContainerHeaderSize, xml.size());
    ScrambleContainerBody(body, key);
    WriteLittleEndian32(file.data() + 3, ContainerCheckValue(std::string_view(body.data(), body.size())));
    return file;
}

std::string UnpackContainer(std::string_view fileBytes, std::string_view key)
{
    if (!IsContainer(fileBytes))
        throw EDataFileError(BadDataFile);
    const std::string_view stored = fileBytes.substr(ContainerHeaderSize);
    if (ContainerCheckValue(stored) != ReadLittleEndian32(fileBytes.substr(3, 4)))
        throw EDataFileError(BadDataFile);
    std::string xml(stored);
    ScrambleContainerBody(xml, key);
    return xml;
}

void TContainerXml::LoadFromData(std::string_view fileBytes, std::string_view key)
{
    const bool container = IsContainer(fileBytes);
    std::string unpacked;
    std::string_view xml = fileBytes;
    if (container) {
        unpacked = UnpackContainer(fileBytes, key);
        xml = unpacked;
    }
    TXmlParseResult result = LoadFromBytes(xml);
    if (!result) {
        if (container)
            result.Offset += ContainerHeaderSize;
        throw EXmlParseError(result);
    }
    FFromContainer = container;
    FKey = std::string(key);
}

void TContainerXml::LoadFromFile(const std::string& fileName, std::string_view key)
{
    LoadFromData(ReadWholeFile(fileName), key);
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
