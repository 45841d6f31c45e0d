// Microbenchmarks of the conversion hot paths: the variable translation,
// one statement line, the replacement every table uses, and one map record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "basics/text.h"
#include "basics/text_ops.h"
#include "basics/variables.h"
#include "host/host_fs.h"
#include "host/text_file.h"
#include "layouts/binary.h"
#include "layouts/map_dat.h"
#include "map_file.h"
#include "memory_script.h"
#include "script_state.h"
#include "statement.h"
#include "test_support.h"

namespace {

// The texts range from ones full of variables and backquote codes to a plain sentence, a single
// character and a bare variable name, so the figure is a blend of dense, sparse and very short
// input.
const char* const kTexts[] = {
    "`0Welcome to `!the town, s&son. You have money gold and s&armor.",
    "The old well stands in the middle of the market square",
    "&playernum `2is `%here `\\ with &money",
    "x",
    "money",
};

void BM_TranslateVariables(benchmark::State& state) {
  std::vector<Text> texts(std::begin(kTexts), std::end(kTexts));
  for (auto _ : state) {
    for (const Text& t : texts) benchmark::DoNotOptimize(TranslateVariables(t));
  }
  // One item is one text, so each pass over kTexts counts as five.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(BM_TranslateVariables);

void BM_ReplaceAll(benchmark::State& state) {
  const Text source("@do goto refill in town.ref; the REF of a ref is a Ref");
  for (auto _ : state) {
    // The copy is made afresh in each iteration because ReplaceAll changes its text in place: a
    // reused t would hold no REF after the first pass. The time therefore includes the copy.
    Text t = source;
    ReplaceAll(t, "REF", "KSX");
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_ReplaceAll);

// The searched text does not occur in source, so this times the copy and the search alone; set
// beside BM_ReplaceAll it shows what the replacing costs.
void BM_ReplaceAllNoMatch(benchmark::State& state) {
  const Text source("The old well stands in the middle of the market square, quiet at night");
  for (auto _ : state) {
    Text t = source;
    ReplaceAll(t, "s&armor", "$17");
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_ReplaceAllNoMatch);

// One statement line through the whole chain of tests, state reset between
// lines so that each sees the same start.
void BM_TranslateStatement(benchmark::State& state) {
  static const char* const lines[] = {
      "money + 5",
      "@do money random 6 1",
      "@if money more 500 then goto rich",
      "@do goto location12 in castle.ref",
      "@datasave data.idf 3 10",
      "@do readspecial money yn",
      "sound 3",
      "@closescript",
  };
  NullSink sink;
  MemoryScript script("", "TOWN.REF", sink);
  ScriptState& s = script.s;
  std::int64_t n = 0;
  for (auto _ : state) {
    for (const char* l : lines) {
      // Only these two fields are set back; anything else a line changes in s carries over to the
      // next line.
      s.IfDepth = 0;
      s.LineOpen = ScriptState::kNoLineOpen;
      Text line(l);
      TranslateStatement(s, line);
      ++n;
    }
  }
  state.SetItemsProcessed(n);
  // These are bytes written, not read: the sink lives outside the loop, so its size is the output
  // of the whole run.
  state.SetBytesProcessed(static_cast<std::int64_t>(sink.Size()));
}
BENCHMARK(BM_TranslateStatement);

void BM_ConvertScreen(benchmark::State& state) {
  std::string record(kSourceMapSize, '\0');
  PutText(record, kMapNameAt, "`0Town `!Square", kMapNameRoom);
  // Since 7 and 23 share no factor, the bytes step through all of 0 to 22 before repeating (0, 7,
  // 14, 21, 5, ...), and neighbours always differ.
  for (std::size_t i = kSourceCellsAt; i < kSourceHotSpotsAt; ++i) record[i] = static_cast<char>(i * 7 % 23);
  for (std::size_t j = 1; j <= kSourceHotSpotCount; ++j) {
    std::size_t h = SourceHotSpotAt(j);
    PutI16(record, h + kTargetMapAt, 81);
    PutU8(record, h + kHotXAt, static_cast<std::uint8_t>(j));
    PutU8(record, h + kHotYAt, 5);
    // Odd spots get 0 and even ones 3, so the record mixes spots without a target column and spots
    // with one.
    PutU8(record, h + kTargetXAt, static_cast<std::uint8_t>(j % 2 ? 0 : 3));
    PutText(record, h + kHotLabelAt, "monster12", kHotLabelRoom);
    PutText(record, h + kHotFileAt, "Inn.REF", 20);
  }
  PutText(record, kScriptFileAt, "Town.ref", kScriptFileRoom);
  PutText(record, kScriptLabelAt, "start", 30);
  std::string out;
  for (auto _ : state) {
    ConvertScreen(record, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kSourceMapSize));
}
BENCHMARK(BM_ConvertScreen);

}  // namespace

BENCHMARK_MAIN();
