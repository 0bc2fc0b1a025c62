// Packs plain XML into the scrambled data-file container and back, and checks either form.
//   yjcontainer pack IN OUT     IN must be XML that parses; OUT gets the container
//   yjcontainer unpack IN OUT   IN must be a sound container; OUT gets its XML as stored
//   yjcontainer check FILE      says which form FILE is in and whether it loads
// The key is the module's: YJ_CONTAINER_KEY from the environment, else the built-in one.
// Exit codes: 0 done, 1 bad input or I/O failure, 2 wrong usage.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Xml/NativeXml.h"
#include "Source/Units/uXMLContainer.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: yjcontainer pack IN OUT\n"
                 "       yjcontainer unpack IN OUT\n"
                 "       yjcontainer check FILE\n");
    return 2;
}

int Fail(const std::string& file, const std::string& why)
{
    std::fprintf(stderr, "yjcontainer: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

void WarnAboutIgnoredKey()
{
    const char* value = std::getenv("YJ_CONTAINER_KEY");
    if (value && *value && !IsValidContainerKey(value))
        std::fprintf(stderr, "yjcontainer: YJ_CONTAINER_KEY is not 7 printable ASCII characters; "
                             "using the built-in key\n");
}

// A container whose XML does not parse was most likely made with another key.
bool ParsesAsXml(std::string_view xml, std::string& why)
{
    TNativeXml doc;
    const TXmlParseResult result = doc.LoadFromBytes(xml);
    if (!result)
        why = result.Message();
    return static_cast<bool>(result);
}

int Pack(const std::string& in, const std::string& out)
{
    const std::string xml = ReadWholeFile(in);
    if (IsContainer(xml))
        return Fail(in, "is a container already");
    std::string why;
    if (!ParsesAsXml(xml, why))
        return Fail(in, why);
    // The bytes go in as they are, so unpacking gives the source file back.
    ReplaceFileAtomically(out, PackContainer(xml));
    return 0;
}

int Unpack(const std::string& in, const std::string& out)
{
    const std::string file = ReadWholeFile(in);
    if (!IsContainer(file))
        return Fail(in, "is not a container");
    const std::string xml = UnpackContainer(file);
    std::string why;
    if (!ParsesAsXml(xml, why))
        return Fail(in, why + " (made with another key?)");
    ReplaceFileAtomically(out, xml);
    return 0;
}

int Check(const std::string& fileName)
{
    const std::string file = ReadWholeFile(fileName);
    TContainerXml doc;
    doc.LoadFromData(file);
    std::printf("%s: %s, %zu bytes, root element <%s>\n", fileName.c_str(),
                doc.FromContainer() ? "container" : "plain XML", file.size(), doc.Root().Name().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    WarnAboutIgnoredKey();
    const std::string subject = argc > 2 ? argv[2] : "";
    try {
        if (command == "pack" && argc == 4)
            return Pack(argv[2], argv[3]);
        if (command == "unpack" && argc == 4)
            return Unpack(argv[2], argv[3]);
        if (command == "check" && argc == 3)
            return Check(argv[2]);
    } catch (const Exception& e) {
        return Fail(subject, e.Message());
    }
    return Usage();
}
