// Loading a large dictionary against a bare pugixml parse of the same bytes. Each iteration
// does both and the "speed" counter is parse time / dictionary time (the dictionary's speed as
// a share of the parser's; "ratio" is its inverse): what reading the file, the container check,
// the GBK conversion and the record reading cost on top of the parser.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uXMLBase.h"
#include "Source/Units/uXMLContainer.h"

namespace {

namespace fs = std::filesystem;

constexpr int EntryCount = 200;
constexpr int GridCount = 300;

// About 5 MB of GBK: 200 text entries of 150 items and 300 grid layouts of 25 columns.
std::string MakeDictionary()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<Root>\r\n  <String>\r\n";
    for (int e = 0; e < EntryCount; ++e) {
        xml += "    <Entry Code=\"List" + std::to_string(e) + "\" Name=\"值列表\">\r\n";
        for (int i = 0; i < 150; ++i)
            xml += "      <Item Code=\"m" + std::to_string(2000 + i) + "\" Desc=\"委托已提交,委托号:%s 数量 " +
                   std::to_string(i) + "\" />\r\n";
        xml += "    </Entry>\r\n";
    }
    xml += "  </String>\r\n  <Grid>\r\n";
    for (int g = 0; g < GridCount; ++g) {
        xml += "    <Grid Code=\"Grid" + std::to_string(g) + "\" Name=\"查询表格\">\r\n";
        for (int c = 0; c < 25; ++c)
            xml += "      <Field AEntityID=\"order\" TableName=\"t_order\" FieldName=\"field" + std::to_string(c) +
                   "\" FieldDesc=\"字段说明" + std::to_string(c) +
                   "\" DataField=\"field\" Visible=\"True\" SysVisible=\"True\" ColIndex=\"0\" ColWidth=\"90\""
                   " FieldType=\"2\" FieldSize=\"30\" Alignment=\"1\" CalcType=\"0\" DisplayFormat=\"0.00\""
                   " DictCode=\"\" ColFont=\"宋体,9,,0,clBlack,GB2312_CHARSET\" ColColor=\"\" ColKind=\"0\""
                   " ColButtonBMP=\"\" ColFilter=\"True\" />\r\n";
        xml += "    </Grid>\r\n";
    }
    xml += "  </Grid>\r\n</Root>\r\n";
    return Gbk::FromUtf8(xml);
}

class TFixture {
public:
    TFixture()
    {
        std::string pattern = (fs::temp_directory_path() / "yj-dictbench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        Dir = pattern + "/";
        Plain = MakeDictionary();
        WriteWholeFile(Dir + "plain.dat", Plain);
        WriteWholeFile(Dir + "packed.dat", PackContainer(Plain));
    }
    ~TFixture()
    {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    std::string Dir;
    std::string Plain;
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

// With allItems, every text entry is looked up and every grid layout found, the most a session
// could ask for: entries' items are read on first use, and the first layout found takes the
// Grid dictionary its own copy of the document.
void Keep(std::unique_ptr<TStringXML> xml, bool allItems)
{
    if (allItems) {
        TStringList codes;
        TStringList descs;
        for (int e = 0; e < EntryCount; ++e)
            xml->GetItems("List" + std::to_string(e), &codes, &descs);
    }
    benchmark::DoNotOptimize(xml);
}

void Keep(std::unique_ptr<TGridXML> xml, bool allItems)
{
    if (allItems) {
        TGridInfo* entry = nullptr;
        for (int g = 0; g < GridCount; ++g)
            benchmark::DoNotOptimize(xml->FindGrid("Grid" + std::to_string(g), entry));
    }
    benchmark::DoNotOptimize(xml);
}

template <class T>
void Keep(std::unique_ptr<T> xml, bool)
{
    benchmark::DoNotOptimize(xml);
}

// 0: the String dictionary, 1: the Grid dictionary, 2: all four the parameter object opens,
// from one reading of the file as TParamsBase::LoadConfig makes them.
void LoadDictionaries(const std::string& file, int which, bool allItems)
{
    if (which == 0)
        Keep(TStringXML::Create(file), allItems);
    if (which == 1)
        Keep(TGridXML::Create(file), allItems);
    if (which == 2) {
        const TXMLSource dictionary = TXMLSource::Open(file);
        Keep(dictionary.Make<TStringXML>(), allItems);
        Keep(dictionary.Make<TGridXML>(), allItems);
        Keep(dictionary.Make<TFunctionCodeXML>(), allItems);
        Keep(dictionary.Make<TProtocolManager>(), allItems);
    }
}

void BM_DictionaryLoadVsPugixml(benchmark::State& state)
{
    TFixture& f = Fixture();
    const int which = static_cast<int>(state.range(0));
    const std::string file = f.Dir + (state.range(1) ? "packed.dat" : "plain.dat");
    const bool allItems = state.range(2) != 0;
    double dictSeconds = 0;
    double parseSeconds = 0;
    for (auto _ : state) {
        // Each side starts from a heap that has given its free pages back, as at start-up:
        // otherwise one side would run on the warm pages the other just freed.
        malloc_trim(0);
        auto t0 = std::chrono::steady_clock::now();
        LoadDictionaries(file, which, allItems);
        auto t1 = std::chrono::steady_clock::now();
        malloc_trim(0);
        auto t2 = std::chrono::steady_clock::now();
        {
            pugi::xml_document doc;
            benchmark::DoNotOptimize(doc.load_buffer(f.Plain.data(), f.Plain.size()));
        }
        auto t3 = std::chrono::steady_clock::now();
        dictSeconds += std::chrono::duration<double>(t1 - t0).count();
        parseSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["dict_ms"] = dictSeconds / n * 1e3;
    state.counters["pugixml_ms"] = parseSeconds / n * 1e3;
    state.counters["ratio"] = parseSeconds > 0 ? dictSeconds / parseSeconds : 0;
    state.counters["speed"] = dictSeconds > 0 ? parseSeconds / dictSeconds : 0;
    state.counters["MB"] = static_cast<double>(f.Plain.size()) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(f.Plain.size()));
}
BENCHMARK(BM_DictionaryLoadVsPugixml)
    ->ArgNames({"dict", "container", "all_items"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({2, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 0, 1})
    ->Args({2, 1, 1})
    ->Unit(benchmark::kMillisecond);

// Looking up item codes in an entry of 200 000 items through the dictionary's index, beside
// the scan over the same records that every look-up made before (the last match wins).
void BM_ReadStringVsScan(benchmark::State& state)
{
    constexpr int Items = 200000;
    constexpr int Lookups = 100;
    std::string xml = "<R><String><E Code=\"Big\">";
    for (int i = 0; i < Items; ++i) {
        const std::string n = std::to_string(i);
        xml.append("<I Code=\"c").append(n).append("\" Desc=\"d").append(n).append("\"/>");
    }
    xml += "</E></String></R>";
    auto dict = TXMLBase::CreateFromData<TStringXML>(xml, "big.dat");
    const TDictInfo* entry = nullptr;
    dict->FindEntry("Big", entry);
    std::vector<std::string> codes;
    for (int k = 0; k < Lookups; ++k)
        codes.push_back(std::string("C").append(std::to_string((k * 7919) % Items)));
    auto trimmed = [](std::string_view s) {
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
            s.remove_prefix(1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
            s.remove_suffix(1);
        return s;
    };
    double indexSeconds = 0;
    double scanSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const std::string& code : codes)
            benchmark::DoNotOptimize(dict->ReadString("Big", code, ""));
        auto t1 = std::chrono::steady_clock::now();
        for (const std::string& code : codes) {
            const TDictItem* found = nullptr;
            for (const TDictItem& item : entry->Items)
                if (SameText(trimmed(item.Code), code))
                    found = &item;
            benchmark::DoNotOptimize(found ? found->Desc : std::string());
        }
        auto t2 = std::chrono::steady_clock::now();
        indexSeconds += std::chrono::duration<double>(t1 - t0).count();
        scanSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations()) * Lookups;
    state.counters["index_ns"] = indexSeconds / n * 1e9;
    state.counters["scan_ns"] = scanSeconds / n * 1e9;
    state.counters["speed"] = indexSeconds > 0 ? scanSeconds / indexSeconds : 0;
}
BENCHMARK(BM_ReadStringVsScan)->Unit(benchmark::kMillisecond);

void BM_ContainerCheckAndUnscramble(benchmark::State& state)
{
    const std::string packed = PackContainer(Fixture().Plain);
    for (auto _ : state)
        benchmark::DoNotOptimize(UnpackContainer(packed));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(packed.size()));
}
BENCHMARK(BM_ContainerCheckAndUnscramble)->Unit(benchmark::kMillisecond);

} // namespace
