// The guide file "GuideTree.Dat" of any bytes, plain or in the container: it loads or raises; what
// it loaded has one item per distinct page, each of the kinds of its groups, and once the pages
// are on a page control every kind shows exactly its own pages, in the order of its group.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Fuzz/FuzzWorld.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Packs/RzTabs.h"
#include "Platform/VCL/Forms.h"
#include "Source/Frames/uFrameLaunch.h"
#include "Source/Units/uXMLContainer.h"

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "guide file: %s\n", what);
        std::abort();
    }
}

// A folder of this process for the guide file, removed at the end.
struct TFolder {
    std::string Path;
    TFolder()
    {
        std::string pattern = "/tmp/yj-guide-fuzz-XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr, "no folder");
        Path = pattern + "/";
    }
    ~TFolder()
    {
        ::unlink((Path + GuideFileName).c_str());
        ::rmdir(Path.c_str());
    }
};

const std::string& Folder()
{
    static const TFolder folder;
    return folder.Path;
}

void Exercise(const std::string& bytes)
{
    TFuzzWorld world;
    WriteWholeFile(Folder() + GuideFileName, bytes);
    std::unique_ptr<TFrameLaunch> launch;
    try {
        launch = std::make_unique<TFrameLaunch>(nullptr, Folder());
    } catch (const Exception&) {
        return;
    }
    const auto& order = launch->OrderList();
    Check(launch->ItemCount() <= static_cast<int>(order.size()), "more items than pages");
    for (const auto& line : order) {
        Check(line.Kind >= LaunchKindMain && line.Kind <= LaunchKindEntrust, "a kind out of range");
        TFrameItem* item = launch->FindItem(line.Caption, line.Frame);
        Check(item != nullptr && item->HasKind(line.Kind), "a page without its item");
    }
    for (int i = 0; i < launch->ItemCount(); ++i)
        for (int j = i + 1; j < launch->ItemCount(); ++j)
            Check(launch->FindItem(launch->Items(j)->Caption, launch->Items(j)->Frame) != launch->Items(i),
                  "two items for one page");

    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* pages = new TRzPageControl(&form);
    pages->SetParent(&form);
    launch->Attach(pages);
    Check(pages->PageCount() == launch->ItemCount(), "not one page per item");
    for (int kind = LaunchKindMain; kind <= LaunchKindEntrust + 1; ++kind) {
        try {
            launch->ShowKind(kind);
        } catch (const Exception&) {
            // the page shown first names no frame class the module has
        }
        // The group's pages in its order; a page the group names twice stands at either place.
        std::vector<TTabSheet*> expected;
        bool twice = false;
        for (const auto& line : order) {
            TTabSheet* sheet = line.Kind == kind ? launch->FindItem(line.Caption, line.Frame)->Sheet : nullptr;
            if (sheet && std::find(expected.begin(), expected.end(), sheet) == expected.end())
                expected.push_back(sheet);
            else if (sheet)
                twice = true;
        }
        std::vector<TTabSheet*> shown;
        for (int i = 0; i < pages->PageCount(); ++i)
            if (pages->Pages(i)->TabVisible())
                shown.push_back(pages->Pages(i));
        if (twice) {
            std::sort(shown.begin(), shown.end());
            std::sort(expected.begin(), expected.end());
        }
        Check(shown == expected, "a kind shows other pages or in another order");
    }
    launch.reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the plain file or the container of the rest.
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Exercise(data[0] & 1 ? PackContainer(text) : text);
    return 0;
}
