/*
 * Times the in-memory data set with 100 000 rows of ten text fields: filling it, and scanning it
 * with fields reached by position or by name. EmptyTable and Fill prepare the same table for all
 * three, inside the timed loop for the append and before it for the scans. Items are rows, not
 * field values, so the rates can be compared directly.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Source/Units/uXMLGrid.h"

namespace {

constexpr int Rows = 100000;
constexpr int Columns = 10;

// Texts of the length a query answer carries: ware ids, names, prices as text, dates.
std::vector<std::string> Values()
{
    // Builds 97 distinct texts, all with six digits after the A. Index 0 gives "A100000-ZN" and
    // index 1 gives "A107919铜材"; in UTF-8 these are 10 and 13 bytes, so lengths vary as well as
    // contents.
    std::vector<std::string> v;
    for (int i = 0; i < 97; ++i) {
        std::string s = std::to_string(100000 + i * 7919);
        s.insert(0, 1, 'A');
        s.append(i % 3 ? "铜材" : "-ZN");
        v.push_back(std::move(s));
    }
    return v;
}

std::unique_ptr<TMemDataSet> EmptyTable()
{
    auto t = std::make_unique<TMemDataSet>();
    // Names run from F0 to F9, and BM_ScanByFieldName spells out the same ten, so a change to
    // Columns must be made there too.
    for (int c = 0; c < Columns; ++c)
        t->FieldDefs().Add(std::string(1, 'F').append(std::to_string(c)), ftString, 50);
    t->CreateDataSet();
    t->LinkDataSource(t.get());
    return t;
}

void Fill(TMemDataSet& t, const std::vector<std::string>& values)
{
    // The field pointers are fetched once, which keeps lookups out of the time per row.
    std::vector<TField*> fields;
    for (int c = 0; c < Columns; ++c)
        fields.push_back(t.Fields(c));
    t.DisableControls();
    for (int r = 0; r < Rows; ++r) {
        t.Append();
        // Shifting by the column gives the fields of a row different texts, and the remainder
        // wraps round: row 96, column 3 takes value 2.
        for (int c = 0; c < Columns; ++c)
            fields[static_cast<std::size_t>(c)]->SetAsString(values[static_cast<std::size_t>((r + c) % values.size())]);
        t.Post();
    }
    t.EnableControls();
}

void BM_Append100kRowsOf10StringFields(benchmark::State& state)
{
    const auto values = Values();
    for (auto _ : state) {
        auto t = EmptyTable();
        Fill(*t, values);
        benchmark::DoNotOptimize(t->RecordCount());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * Rows);
}
BENCHMARK(BM_Append100kRowsOf10StringFields)->Unit(benchmark::kMillisecond);

void BM_ScanReadingEveryField(benchmark::State& state)
{
    auto t = EmptyTable();
    Fill(*t, Values());
    for (auto _ : state) {
        // Adding up the lengths gives the reads a result that the compiler has to keep.
        std::size_t bytes = 0;
        t->DisableControls();
        for (t->First(); !t->Eof(); t->Next())
            for (int c = 0; c < Columns; ++c)
                bytes += t->Fields(c)->AsString().size();
        t->EnableControls();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * Rows);
}
BENCHMARK(BM_ScanReadingEveryField)->Unit(benchmark::kMillisecond);

// The same scan as the screens write it, looking every field up by name on every row.
void BM_ScanByFieldName(benchmark::State& state)
{
    auto t = EmptyTable();
    Fill(*t, Values());
    const std::string names[] = {"F0", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9"};
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (t->First(); !t->Eof(); t->Next())
            for (const std::string& n : names)
                bytes += t->FieldByName(n)->AsString().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * Rows);
}
BENCHMARK(BM_ScanByFieldName)->Unit(benchmark::kMillisecond);

} // namespace
