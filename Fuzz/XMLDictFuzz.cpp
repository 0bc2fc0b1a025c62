// The dictionary loader on arbitrary file bytes, plain or in the container: every section
// class loads or raises, and the lookups and the layout rewrite run on whatever it loaded.
// The objects made from one reading share its tree: whatever they change, the tree they
// were read from stays as it was.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/Base/Exception.h"
#include "Platform/Base/StringList.h"
#include "Source/Units/uXMLBase.h"
#include "Source/Units/uXMLContainer.h"

namespace {

// A damaged file must raise here, not end the fuzzer.
const bool HandlerInstalled = [] {
    SetFatalDictionaryHandler([](const std::string&, const std::string&, const std::string&) {});
    return true;
}();

void Exercise(std::string_view bytes)
{
    try {
        auto strings = TXMLBase::CreateFromData<TStringXML>(bytes, "fuzz.dat");
        TStringList codes;
        TStringList descs;
        for (const auto& entry : strings->Entries()) {
            strings->GetItems(entry->Code, &codes, &descs);
            strings->GetNameValues(entry->Code, &codes);
            for (const TDictItem& item : entry->Items) {
                strings->GetString(entry->Code, item.Code, "");
                strings->ReadInteger(entry->Code, item.Code, 0);
                strings->ReadBool(entry->Code, item.Code, false);
            }
        }
    } catch (const Exception&) {
    }
    try {
        auto grid = TXMLBase::CreateFromData<TGridXML>(bytes, "fuzz.dat");
        for (const auto& entry : grid->Entries()) {
            const std::vector<TGridItem> columns = entry->Items;
            grid->WriteColumns(*entry, columns);
            grid->ReloadColumns(entry.get());
            if (entry->Items.size() != columns.size())
                std::abort();
        }
        grid->ReloadColumns(nullptr);
        const std::string saved = grid->Document().SaveToData();
        try {
            TContainerXml again;
            again.LoadFromData(saved);
        } catch (const Exception&) {
            std::abort();  // a rewritten layout must load at the next start
        }
    } catch (const Exception&) {
    }
    try {
        TXMLBase::CreateFromData<TProtocolManager>(bytes, "fuzz.dat");
        TXMLBase::CreateFromData<TFunctionCodeXML>(bytes, "fuzz.dat");
    } catch (const Exception&) {
    }
}

void ExerciseShared(std::string_view bytes)
{
    try {
        const TXMLSource source = TXMLSource::FromData(bytes, "fuzz.dat");
        const std::string before = source.Document().SaveToData();
        auto strings = source.Make<TStringXML>();
        auto grid = source.Make<TGridXML>();
        auto codes = source.Make<TFunctionCodeXML>();
        auto protocol = source.Make<TProtocolManager>();
        TStringList list;
        for (const auto& entry : strings->Entries())
            strings->GetDescs(entry->Code, &list);
        for (const auto& entry : grid->Entries())
            grid->WriteColumns(*entry, {});
        grid->Section().AddElement("Added");
        strings->Root().SetName("Changed");
        codes->Section().RemoveElements();
        if (protocol->Entries().size() > 0)
            protocol->Entries()[0]->Element.SetName("Changed");
        if (source.Document().SaveToData() != before)
            std::abort();  // a change reached the shared tree
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)HandlerInstalled;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Exercise(bytes);
    // The same text behind the container's check, so the fuzzer reaches the parser through it.
    Exercise(PackContainer(bytes));
    ExerciseShared(bytes);
    return 0;
}
