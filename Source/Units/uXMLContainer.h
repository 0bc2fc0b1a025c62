#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Platform/Base/Exception.h"
#include "Platform/Xml/NativeXml.h"

// The scrambled data-file container of the dictionary and the guide files:
//   "XML", the check value (uint32, little-endian) over the stored body, the scrambled body.
// This is obfuscation with a corruption check, not protection: the key ships inside every copy
// of the module, and anyone holding one can unscramble any container.

constexpr std::size_t ContainerHeaderSize = 7;
constexpr std::size_t ContainerKeyLength = 7;

// Raised with "Bad Data File!" when the check value does not match the body.
YJ_DECLARE_EXCEPTION(EDataFileError, Exception);

// The key compiled in (build option YJ_CONTAINER_KEY, else the module's own default).
extern const char* const DefaultContainerKey;
// 7 printable ASCII characters.
bool IsValidContainerKey(std::string_view key);
// environmentValue when it is a valid key, else the compiled-in one.
std::string ResolveContainerKey(const char* environmentValue);
// The key in force: the environment variable YJ_CONTAINER_KEY, read once, else the default.
const std::string& ContainerKey();

// The table-driven CRC-32 (reflected 0xEDB88320) preset to 0xFFFFFFFF without the final
// complement: "abc" gives 0xCADBBE3D.
std::uint32_t ContainerCheckValue(std::string_view bytes);
// byte i ^= (key[(i + 1) mod 7] + i mod 7) mod 256; its own inverse. The key must be valid.
void ScrambleContainerBody(std::span<char> body, std::string_view key);

// Longer than the header and starting with "XML": everything else is plain XML.
bool IsContainer(std::string_view fileBytes);
// The file for the XML text: header, check value, scrambled body.
std::string PackContainer(std::string_view xml, std::string_view key = ContainerKey());
// The XML text of a container; EDataFileError when the check value does not match.
std::string UnpackContainer(std::string_view fileBytes, std::string_view key = ContainerKey());

// An XML document that reads and writes both forms and remembers which one it was read in,
// so a document read from a container is written back as one.
class TContainerXml : public TNativeXml {
public:
    // Raises EDataFileError for a bad check value and EXmlParseError (offsets in the file's
    // bytes) when the text is not XML; the document is unchanged after either.
    void LoadFromData(std::string_view fileBytes, std::string_view key = ContainerKey());
    // The same, reading the file's bytes in the buffer given instead of a copy. (It hides
    // TNativeXml::LoadFromBuffer, which knows no container.)
    void LoadFromBuffer(std::string fileBytes, std::string_view key = ContainerKey());
    // Adds EInOutError when the file cannot be read.
    void LoadFromFile(const std::string& fileName, std::string_view key = ContainerKey());

    std::string SaveToData() const;
    // Written to a temporary file and renamed over the old one: a failed save leaves the old
    // file as it was. Raises EInOutError.
    void SaveToFile(const std::string& fileName) const;

    // This document shares the other's tree (TNativeXml::Share) and takes its form and key.
    void Share(const TContainerXml& other);

    // Set by a successful container load, cleared by a successful plain one.
    bool FromContainer() const { return FFromContainer; }
    void SetFromContainer(bool value) { FFromContainer = value; }

private:
    bool FFromContainer = false;
    std::string FKey = ContainerKey();
};
