// 逐句择优: composing 参考五 from four 5 000-character versions against a 5 000-character source
// (target within 2× of 1.27 ms, the figure before 参考五 lined versions up by lengths, kept items
// and clauses), beside marking the same four versions against the same source as the
// window does; and the share of the composed text beside the lowest share of the four.
//
// Each version rewords each sentence of the source on its own, keeping a different part of it
// in shared stretches, so the versions line up sentence by sentence as the engine's round
// trips mostly do; one version merges two sentences in every fifth paragraph.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "bench/sample_prose.h"
#include "text/best_of_sentences.h"
#include "text/overlap.h"
#include "text/sentence_split.h"

namespace {

using sorvel::text::SentenceCandidate;

constexpr std::size_t kLength = 5000;
constexpr auto kMatchRun = static_cast<std::size_t>(sorvel::text::kDefaultMatchRun);

// The sentence reworded: stretches of it kept with probability `keep`, others replaced by as
// many new ideographs; its end stays.
std::u16string RewordSentence(std::mt19937& random, std::u16string_view sentence, double keep) {
  std::size_t body = sentence.size();
  while (body > 0 && (sentence[body - 1] == u'。' || sentence[body - 1] == u'\n'))
    --body;
  std::bernoulli_distribution kept(keep);
  std::uniform_int_distribution<std::size_t> stretch(6, 24);
  std::uniform_int_distribution<int> ideograph(0x4E00 + 3001, 0x4E00 + 6000);
  std::u16string out;
  for (std::size_t at = 0; at < body;) {
    const std::size_t take = std::min(stretch(random), body - at);
    if (kept(random)) {
      out += sentence.substr(at, take);
    } else {
      // New words, the clauses as they were: a round trip rewords, it rarely moves a comma.
      for (std::size_t k = 0; k < take; ++k)
        out += sentence[at + k] == u'，' ? u'，' : static_cast<char16_t>(ideograph(random));
    }
    at += take;
  }
  out += sentence.substr(body);
  return out;
}

struct Texts {
  std::u16string source;
  std::array<std::u16string, 4> versions;
};

const Texts& SampleTexts() {
  static const Texts texts = [] {
    std::mt19937 random(30);
    Texts t;
    t.source = sorvel::bench::Prose(random, kLength, u"\n");
    std::uniform_real_distribution<double> keep(0.2, 0.8);
    const auto paragraphs = sorvel::text::SplitParagraphs(t.source);
    for (std::size_t v = 0; v < t.versions.size(); ++v) {
      std::u16string& version = t.versions[v];
      std::size_t gapStart = 0;
      for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        version += t.source.substr(gapStart, paragraphs[p].span.start - gapStart);
        for (std::size_t s = 0; s < paragraphs[p].sentences.size(); ++s) {
          const auto span = paragraphs[p].sentences[s];
          std::u16string sentence = RewordSentence(
              random, std::u16string_view(t.source).substr(span.start, span.end - span.start),
              keep(random));
          // 参考四 merges the first two sentences of every fifth paragraph.
          if (v == 3 && p % 5 == 0 && s == 0 && paragraphs[p].sentences.size() > 1 &&
              sentence.back() == u'。')
            sentence.back() = u'，';
          version += sentence;
        }
        gapStart = paragraphs[p].span.end;
      }
    }
    return t;
  }();
  return texts;
}

std::vector<SentenceCandidate> Candidates(const Texts& texts) {
  std::vector<SentenceCandidate> candidates;
  for (std::size_t v = 0; v < texts.versions.size(); ++v)
    candidates.push_back({static_cast<int>(v + 1), texts.versions[v], false});
  return candidates;
}

double ExactPercent(const sorvel::text::Overlap& overlap) {
  return overlap.characters == 0 ? 0.0
                                 : 100.0 * static_cast<double>(overlap.sharedCharacters) /
                                       static_cast<double>(overlap.characters);
}

// As the window does it at a job's end: the source box's finder already indexed.
void BM_ComposeBestOfSentences5k(benchmark::State& state) {
  const Texts& texts = SampleTexts();
  const std::vector<SentenceCandidate> candidates = Candidates(texts);
  const sorvel::text::SharedRunFinder finder(texts.source);
  sorvel::text::Composition composition;
  for (auto _ : state) {
    composition = sorvel::text::ComposeBestOfSentences(finder, texts.source, candidates, kMatchRun);
    benchmark::DoNotOptimize(composition.text.data());
  }
  double lowest = 100.0;
  for (const std::u16string& version : texts.versions)
    lowest = std::min(lowest, ExactPercent(finder.Find(version, kMatchRun)));
  state.counters["best_of_share_percent"] = ExactPercent(finder.Find(composition.text, kMatchRun));
  state.counters["lowest_version_share_percent"] = lowest;
  state.counters["pieces"] = static_cast<double>(composition.origins.size());
}
BENCHMARK(BM_ComposeBestOfSentences5k)->Unit(benchmark::kMillisecond);

// The marking of the same texts: the source indexed and the four versions walked.
void BM_MarkFourVersions5k(benchmark::State& state) {
  const Texts& texts = SampleTexts();
  sorvel::text::SharedRunFinder finder;
  for (auto _ : state) {
    finder.Index(texts.source);
    for (const std::u16string& version : texts.versions)
      benchmark::DoNotOptimize(finder.Find(version, kMatchRun).runs.data());
  }
}
BENCHMARK(BM_MarkFourVersions5k)->Unit(benchmark::kMillisecond);

}  // namespace
