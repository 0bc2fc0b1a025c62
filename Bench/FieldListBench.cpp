// A field-list answer of 100 000 deal records of 10 columns: parsed into a query packet's data
// set (the previous answer released first, as every refresh does), beside a plain split of the
// same bytes into string views, which is the floor any parser stands on.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Gbk.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uXMLGrid.h"

namespace {

constexpr int Records = 100000;

const std::string& AnswerBody()
{
    static const std::string body = [] {
        std::string text = "\x06" "CONTNO\x01ORDNO\x01WAREID\x01WARENAME\x01" "BUYORSAL\x01PRICE\x01" "CONTNUM\x01"
                           "CONTTIME\x01ORDMODE\x01" "COMMMONEY";
        const char* names[] = {"电解铜", "锌锭", "玉米", "螺纹钢"};
        for (int i = 0; i < Records; ++i) {
            const std::string n = std::to_string(i);
            text += "\x06" "C" + n + "\x01O" + n + "\x01" "A00" + std::to_string(i % 4) + "\x01" + names[i % 4] + "\x01" +
                    (i % 2 ? "B" : "S") + "\x01" + std::to_string(4000 + i % 700) + ".50\x01" +
                    std::to_string(1 + i % 90) + "\x01" "09:3" + std::to_string(i % 10) + ":05\x01G\x01" +
                    std::to_string(i % 1000) + ".25";
        }
        return Gbk::FromUtf8(text);
    }();
    return body;
}

void BM_ParseIntoDataSet(benchmark::State& state)
{
    TSocketPacket answer(0, 5431);
    answer.SetBodyText(AnswerBody());
    auto packet = TDataBase::Create<TQueryPacket>(5431);
    for (auto _ : state) {
        packet->ParseAnswer(answer);
        benchmark::DoNotOptimize(packet->GetDataSet()->RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * Records);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(AnswerBody().size()));
}
BENCHMARK(BM_ParseIntoDataSet)->Unit(benchmark::kMillisecond);

// A query page's next step: the answer copied into the grid's own data set.
void BM_CopyAnswerIntoGrid(benchmark::State& state)
{
    TSocketPacket answer(0, 5431);
    answer.SetBodyText(AnswerBody());
    auto packet = TDataBase::Create<TQueryPacket>(5431);
    packet->ParseAnswer(answer);
    TMemDataSet grid(nullptr);
    for (auto _ : state) {
        grid.CopyFrom(*packet->GetDataSet());
        benchmark::DoNotOptimize(grid.RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * Records);
}
BENCHMARK(BM_CopyAnswerIntoGrid)->Unit(benchmark::kMillisecond);

void BM_PlainSplit(benchmark::State& state)
{
    const std::string_view body = AnswerBody();
    std::vector<std::string_view> values;
    for (auto _ : state) {
        values.clear();
        std::size_t start = 0;
        for (std::size_t i = 0; i <= body.size(); ++i) {
            if (i < body.size() && body[i] != '\x06' && body[i] != '\x01')
                continue;
            values.push_back(body.substr(start, i - start));
            start = i + 1;
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * Records);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);

} // namespace
