// The data grid over 100 000 rows of 10 columns: loaded, sorted by a column and painted (the
// visible rows), beside the in-memory data set doing its part of the same work alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Gfx/TextRender.h"
#include "Platform/Packs/cxGrid.h"
#include "Platform/VCL/Forms.h"
#include "Source/Units/uXMLGrid.h"

namespace {

constexpr int Rows = 100000;

// Five texts, two integers, two floats and money, as a deal list carries them.
std::unique_ptr<TMemDataSet> EmptyTable()
{
    auto t = std::make_unique<TMemDataSet>();
    const std::vector<std::pair<const char*, TFieldType>> fields = {
        {"CONTNO", ftString},   {"ORDNO", ftString}, {"WAREID", ftString}, {"WARENAME", ftString},
        {"CONTTIME", ftString}, {"CONTNUM", ftInteger}, {"ORDVOLUME", ftInteger}, {"PRICE", ftFloat},
        {"RATE", ftFloat},      {"COMMMONEY", ftCurrency}};
    for (const auto& [name, type] : fields)
        t->FieldDefs().Add(name, type, type == ftString ? 50 : 0);
    t->CreateDataSet();
    t->LinkDataSource(t.get());
    return t;
}

void Fill(TMemDataSet& t)
{
    std::vector<TField*> f;
    for (int c = 0; c < t.FieldCount(); ++c)
        f.push_back(t.Fields(c));
    const char* names[] = {"电解铜", "玉米", "锌锭", "大豆", "螺纹钢"};
    t.DisableControls();
    for (int r = 0; r < Rows; ++r) {
        const unsigned x = static_cast<unsigned>(r) * 2654435761u;
        t.Append();
        f[0]->SetAsString("C" + std::to_string(1000000 + r));
        f[1]->SetAsString("O" + std::to_string(2000000 + (x % 900000)));
        f[2]->SetAsString(std::string("A") + std::to_string(x % 97));
        f[3]->SetAsString(names[x % 5]);
        f[4]->SetAsString("10:" + std::to_string(10 + x % 50) + ":00");
        f[5]->SetAsInteger(static_cast<int>(x % 1000));
        f[6]->SetAsInteger(static_cast<int>(x % 5000));
        f[7]->SetAsFloat(1000.0 + (x % 400000) / 100.0);
        f[8]->SetAsFloat((x % 1000) / 10.0);
        f[9]->SetAsString(std::to_string(x % 10000) + ".25");
        t.Post();
    }
    t.First();
    t.EnableControls();
}

// A 1000 x 600 grid showing the data set's ten columns.
struct TGridFixture {
    TGridFixture()
    {
        TextRender::SetTestFontForAll(true);
        Form.SetBounds(0, 0, 1000, 600);
        Grid = new TcxGrid(&Form);
        Grid->SetBounds(0, 0, 1000, 600);
        Grid->SetParent(&Form);
        View = new TcxGridDBTableView(&Form);
        View->OptionsView.DataRowHeight = 23;
        View->OptionsView.HeaderHeight = 25;
        View->OptionsView.Footer = true;
        Grid->Levels()->SetGridView(View);
        for (const char* name : {"CONTNO", "ORDNO", "WAREID", "WARENAME", "CONTTIME", "CONTNUM", "ORDVOLUME", "PRICE",
                                 "RATE", "COMMMONEY"}) {
            TcxGridDBColumn* column = View->CreateColumn();
            column->DataBinding().FieldName = name;
            column->SetCaption(name);
            column->SetWidth(95);
        }
        View->DataController()->Summary().Add(View->Columns(5), skSum, "0.####");
        Price = View->Columns(7);
        static_cast<TcxCalcEditProperties*>(Price->SetPropertiesKind(TcxEditKind::CalcEdit))->DisplayFormat = "0.00";
        Form.Show();
    }
    ~TGridFixture()
    {
        View->DataController()->SetDataSource(nullptr);
        TextRender::SetTestFontForAll(false);
    }
    void Paint()
    {
        Grid->Invalidate();
        Form.PaintNow();
    }

    TForm Form{nullptr};
    TcxGrid* Grid = nullptr;
    TcxGridDBTableView* View = nullptr;
    TcxGridDBColumn* Price = nullptr;
};

// Baseline: the data set alone loads the rows.
void BM_DataSetAloneLoad(benchmark::State& state)
{
    for (auto _ : state) {
        auto t = EmptyTable();
        Fill(*t);
        benchmark::DoNotOptimize(t->RecordCount());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * Rows);
}
BENCHMARK(BM_DataSetAloneLoad)->Unit(benchmark::kMillisecond);

// Baseline: the data set alone loads the rows and orders its cursor by the price.
void BM_DataSetAloneLoadAndSort(benchmark::State& state)
{
    for (auto _ : state) {
        auto t = EmptyTable();
        Fill(*t);
        t->SetIndexFieldNames("PRICE");
        benchmark::DoNotOptimize(t->RecordCount());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * Rows);
}
BENCHMARK(BM_DataSetAloneLoadAndSort)->Unit(benchmark::kMillisecond);

// The grid bound to the data set: the same load (the view reads the rows once, when the
// controls come back), a sort of the view by the price, one paint of the rows in view.
void BM_GridLoadSortAndPaint(benchmark::State& state)
{
    TGridFixture grid;
    for (auto _ : state) {
        auto t = EmptyTable();
        grid.View->DataController()->SetDataSource(t->DataSource());
        Fill(*t);
        grid.View->SortByColumn(grid.Price, soAscending);
        grid.Paint();
        benchmark::DoNotOptimize(grid.Grid->LastPaintedRows());
        grid.View->DataController()->SetDataSource(nullptr);
        grid.View->SortByColumn(nullptr, soNone);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * Rows);
}
BENCHMARK(BM_GridLoadSortAndPaint)->Unit(benchmark::kMillisecond);

// Once loaded and sorted, a repaint draws the visible rows only and sorts nothing again.
void BM_GridRepaint(benchmark::State& state)
{
    TGridFixture grid;
    auto t = EmptyTable();
    grid.View->DataController()->SetDataSource(t->DataSource());
    Fill(*t);
    grid.View->SortByColumn(grid.Price, soAscending);
    grid.Paint();
    const auto sorts = grid.View->DataController()->SortCount();
    for (auto _ : state) {
        grid.Paint();
        benchmark::DoNotOptimize(grid.Grid->LastPaintedRows());
    }
    if (grid.View->DataController()->SortCount() != sorts)
        state.SkipWithError("a repaint sorted the rows again");
    state.counters["rows_painted"] = grid.Grid->LastPaintedRows();
}
BENCHMARK(BM_GridRepaint)->Unit(benchmark::kMillisecond);

// A header click's work: the view sorted by another column, then painted.
void BM_GridResortAndPaint(benchmark::State& state)
{
    TGridFixture grid;
    auto t = EmptyTable();
    grid.View->DataController()->SetDataSource(t->DataSource());
    Fill(*t);
    bool byName = false;
    for (auto _ : state) {
        grid.View->SortByColumn(byName ? grid.View->Columns(3) : grid.Price, soAscending);
        byName = !byName;
        grid.Paint();
    }
}
BENCHMARK(BM_GridResortAndPaint)->Unit(benchmark::kMillisecond);

} // namespace
