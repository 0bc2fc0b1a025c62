// A pre-set order store loading a damaged file. Besides not crashing: what the load writes back
// must load again to the very same records, and no record may hold more lines than one.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Base/Files.h"
#include "Source/Units/uMemQueryDataBase.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Made once and removed when the run ends; never freed, so the clean-up can still read it.
const std::string& Folder()
{
    static const std::string* folder = [] {
        std::string pattern = "/tmp/yj-storefuzz-XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr);
        auto* made = new std::string(pattern + "/");
        std::atexit([] {
            DeleteFile(Folder() + "input.Dat");
            DeleteFile(Folder() + "saved.Dat");
            ::rmdir(Folder().c_str());
        });
        return made;
    }();
    return *folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = Folder() + "input.Dat";
    const std::string saved = Folder() + "saved.Dat";
    WriteWholeFile(input, std::string_view(reinterpret_cast<const char*>(data), size));
    DeleteFile(saved);

    auto store = TMemQueryDataBase::Create<TMemPrepData>(SpotPrepDataColumns);
    store->SetFileName(saved);
    store->LoadFromFile(input);
    const std::string text = store->StoreText();
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    Check(lines == static_cast<std::size_t>(store->RecordCount()));
    for (int i = 0; i < store->RecordCount(); ++i)
        Check(!store->KeyAt(i).empty());

    auto again = TMemQueryDataBase::Create<TMemPrepData>(SpotPrepDataColumns);
    again->LoadFromFile(saved);
    Check(store->RecordCount() == 0 || again->StoreText() == text);
    return 0;
}
