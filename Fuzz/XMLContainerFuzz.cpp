// The container reader on arbitrary file bytes: it either loads or raises, and what it loads
// is written back in the same form and loads again to the same text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Base/Exception.h"
#include "Source/Units/uXMLContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Packing and unpacking are exact inverses on any bytes (an empty body makes no container).
    if (!bytes.empty() && UnpackContainer(PackContainer(bytes)) != bytes)
        std::abort();

    TContainerXml doc;
    try {
        doc.LoadFromData(bytes);
    } catch (const Exception&) {
        if (doc.Root() || doc.FromContainer())
            std::abort();  // a failed load must leave the document empty
        return 0;
    }
    const std::string saved = doc.SaveToData();
    TContainerXml again;
    try {
        again.LoadFromData(saved);
    } catch (const Exception&) {
        std::abort();  // what we write, we must be able to read
    }
    if (again.FromContainer() != doc.FromContainer() || again.SaveToData() != saved)
        std::abort();
    return 0;
}
