// Data files of the host's data folder: any bytes as a ".Dat" file. Besides not crashing or
// reading past the bytes, every table registered must be open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Source/Units/uDataResource.h"
#include "Source/Units/uSysLogManager.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        SetSysLogDebugOutput([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TDataResourceManager tables;
    tables.LoadData("fuzz.Dat", bytes);
    for (int i = 0; i < tables.Count(); ++i)
        Check(tables.Table(i).Active());
    TMemDataSetEx table;
    try {
        table.LoadBlock(bytes);
        Check(table.Active());
    } catch (const EReadError&) {
        Check(!table.Active());
    }
    return 0;
}
