// Kept items of a 20 000-character passage (target below 5 ms): finding them, and finding them
// then reading back four versions (the English canonicalised, the Chinese restored, as the four
// pipelines do). Beside it, the overlap marking of the same source against the four versions.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/sample_prose.h"
#include "text/encoding.h"
#include "text/kept_items.h"
#include "text/overlap.h"
#include "text/stand_ins.h"

namespace {

constexpr std::size_t kLength = 20000;

// Prose of a paper: Chinese with a technical item every 20 to 60 characters.
std::string PaperPassage() {
  static const char* const kItems[] = {"LLM",
                                       "GPT-4",
                                       "ResNet-50",
                                       "CO₂",
                                       "2.5%",
                                       "1,000",
                                       "3–5",
                                       "[12]",
                                       "[3, 5]",
                                       "3.2×10⁵",
                                       "E=mc^2",
                                       "x_i+1",
                                       "dropout",
                                       "(Smith et al., 2020)",
                                       "（张三等，2020）",
                                       "https://example.org/a",
                                       "m²",
                                       "doi:10.1000/xyz123"};
  std::mt19937 random(25);
  std::uniform_int_distribution<std::size_t> gap(20, 60);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kItems) - 1);
  std::string passage;
  std::size_t characters = 0;
  while (characters < kLength) {
    const std::size_t take = gap(random);
    passage += sorvel::text::Utf16ToUtf8(sorvel::bench::Prose(random, take, u"\r\n"));
    passage += kItems[pick(random)];
    characters += take + 6;
  }
  return passage;
}

struct Texts {
  std::string passage;
  sorvel::text::StandIns sent;
  std::vector<std::string> versions;  // as the engines give them back, stand-ins mangled
  std::u16string source16;
  std::vector<std::u16string> results16;
};

const Texts& SampleTexts() {
  static const Texts texts = [] {
    Texts t;
    t.passage = PaperPassage();
    t.sent = sorvel::text::ReplaceKeptItems(t.passage, sorvel::text::FindKeptItems(t.passage, {}));
    for (int v = 0; v < 4; ++v) {
      std::string version;
      for (char c : t.sent.text) {
        // Engines space the stand-ins out and change their case.
        if (c >= '0' && c <= '9' && v % 2 == 1)
          version += ' ';
        version += (v >= 2 && c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
      }
      t.versions.push_back(version);
    }
    t.source16 = sorvel::text::Utf8ToUtf16(t.passage);
    for (const std::string& version : t.versions)
      t.results16.push_back(
          sorvel::text::Utf8ToUtf16(sorvel::text::RestoreKeptItems(version, t.sent).text));
    return t;
  }();
  return texts;
}

void BM_FindKeptItems20k(benchmark::State& state) {
  const Texts& texts = SampleTexts();
  std::size_t items = 0;
  for (auto _ : state) {
    const auto found = sorvel::text::FindKeptItems(texts.passage, {});
    items = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_FindKeptItems20k)->Unit(benchmark::kMillisecond);

// A whole press's text work: find, replace, and for each of the four versions read the
// English back and restore the Chinese.
void BM_FindAndRestoreFourVersions20k(benchmark::State& state) {
  const Texts& texts = SampleTexts();
  for (auto _ : state) {
    const sorvel::text::StandIns sent = sorvel::text::ReplaceKeptItems(
        texts.passage, sorvel::text::FindKeptItems(texts.passage, {}));
    for (const std::string& version : texts.versions) {
      const auto english = sorvel::text::CanonicalStandIns(version, sent);
      const auto chinese = sorvel::text::RestoreKeptItems(english.text, sent);
      benchmark::DoNotOptimize(chinese.text.data());
    }
  }
}
BENCHMARK(BM_FindAndRestoreFourVersions20k)->Unit(benchmark::kMillisecond);

// For comparison: the overlap marking of the same source against the four restored versions.
void BM_MarkFourVersions20k(benchmark::State& state) {
  const Texts& texts = SampleTexts();
  sorvel::text::SharedRunFinder finder;
  for (auto _ : state) {
    finder.Index(texts.source16);
    for (const std::u16string& result : texts.results16)
      benchmark::DoNotOptimize(
          finder.Find(result, static_cast<std::size_t>(sorvel::text::kDefaultMatchRun))
              .runs.data());
  }
}
BENCHMARK(BM_MarkFourVersions20k)->Unit(benchmark::kMillisecond);

}  // namespace
