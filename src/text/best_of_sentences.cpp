#include "text/best_of_sentences.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "text/clauses.h"
#include "text/kept_runs.h"
#include "text/sentence_split.h"

namespace sorvel::text {
namespace {

struct Share {
  std::size_t shared = 0;
  std::size_t characters = 0;
};

// a's share is smaller than b's, compared exactly.
bool Smaller(const Share& a, const Share& b) {
  return a.shared * b.characters < b.shared * a.characters;
}

Share Measure(const SharedRunFinder& finder, std::u16string_view text, std::size_t minRun) {
  const Overlap overlap = finder.Find(text, minRun);
  return {overlap.sharedCharacters, overlap.characters};
}

// Neither less than half nor more than twice the source's piece.
bool FitsLength(std::size_t characters, std::size_t sourceCharacters) {
  return characters > 0 && 2 * characters >= sourceCharacters && characters <= 2 * sourceCharacters;
}

std::u16string_view Piece(std::u16string_view text, TextSpan span) {
  return text.substr(span.start, span.end - span.start);
}

// The kept items of a stretch, each by its number in the passage's list of item texts, sorted:
// two stretches keep the same items each as often when these are equal.
using ItemList = std::vector<int>;

ItemList Merged(const ItemList& a, const ItemList& b) {
  ItemList out;
  out.reserve(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// What is compared of a sentence, or of a group of them.
struct Facts {
  std::size_t characters = 0;
  std::size_t clauses = 0;
  ItemList items;
};

Facts Joined(const Facts& a, const Facts& b) {
  return {a.characters + b.characters, a.clauses + b.clauses, Merged(a.items, b.items)};
}

// A text cut into paragraphs and sentences around its kept items, with the facts of each
// sentence and paragraph.
struct Prepared {
  std::u16string_view text;
  std::vector<TextParagraph> paragraphs;
  std::vector<std::vector<Facts>> sentences;  // by paragraph, by sentence
  std::vector<Facts> wholes;                  // by paragraph
};

class ItemNumbers {
 public:
  int Of(std::u16string_view item) {
    return numbers_.try_emplace(std::u16string(item), static_cast<int>(numbers_.size()))
        .first->second;
  }

 private:
  std::map<std::u16string, int, std::less<>> numbers_;
};

Prepared Prepare(std::u16string_view text, const KeepRules& rules, ItemNumbers& numbers) {
  Prepared out;
  out.text = text;
  const std::vector<TextSpan> kept = FindKeptRuns(text, rules);
  out.paragraphs = SplitParagraphs(text, kept);
  std::span<const TextSpan> items = kept;
  for (const TextParagraph& paragraph : out.paragraphs) {
    std::vector<Facts>& facts = out.sentences.emplace_back();
    Facts whole;
    for (const TextSpan& sentence : paragraph.sentences) {
      Facts f;
      f.characters = CountOverlapCharacters(Piece(text, sentence));
      f.clauses = CountClauses(text, std::span(&sentence, 1), items);
      // An item belongs to the sentence it starts in: none is cut by a sentence end.
      while (!items.empty() && items.front().start < sentence.end) {
        if (items.front().start >= sentence.start)
          f.items.push_back(numbers.Of(Piece(text, items.front())));
        items = items.subspan(1);
      }
      std::sort(f.items.begin(), f.items.end());
      whole = Joined(whole, f);
      facts.push_back(std::move(f));
    }
    out.wholes.push_back(std::move(whole));
  }
  return out;
}

ItemList AllItems(const Prepared& text) {
  ItemList items;
  for (const Facts& whole : text.wholes)
    items = Merged(items, whole.items);
  return items;
}

// A group of the version's sentences [versionBegin, versionEnd) standing in for the source's
// [sourceBegin, sourceEnd), in one paragraph.
struct Bead {
  std::size_t sourceBegin = 0;
  std::size_t sourceEnd = 0;
  std::size_t versionBegin = 0;
  std::size_t versionEnd = 0;
};

Facts FactsOf(const std::vector<Facts>& sentences, std::size_t begin, std::size_t end) {
  Facts out;
  for (std::size_t k = begin; k < end; ++k)
    out = Joined(out, sentences[k]);
  return out;
}

// Gale and Church's lengths: a group's length against the source's, scaled by the two
// paragraphs' ratio, in standard deviations (their variance per character).
double Deviation(std::size_t sourceCharacters, std::size_t versionCharacters, double ratio) {
  constexpr double kVariance = 6.8;
  const double expected = static_cast<double>(sourceCharacters) * ratio;
  const double spread =
      std::sqrt(std::max<double>(static_cast<double>(sourceCharacters), 1.0) * kVariance);
  return (static_cast<double>(versionCharacters) - expected) / spread;
}

bool Corresponds(const Facts& source, const Facts& version, double ratio) {
  return source.items == version.items && source.clauses == version.clauses &&
         std::abs(Deviation(source.characters, version.characters, ratio)) <= kMaxDeviation;
}

// The groups of the version's paragraph that stand in for the source's, in order, or none
// when any of them is doubtful.
std::vector<Bead> Align(const std::vector<Facts>& source, const Facts& sourceWhole,
                        const std::vector<Facts>& version, const Facts& versionWhole) {
  const std::size_t n = source.size();
  const std::size_t m = version.size();
  const double ratio = sourceWhole.characters == 0
                           ? 1.0
                           : static_cast<double>(versionWhole.characters) /
                                 static_cast<double>(sourceWhole.characters);
  // Each kind of group with its prior (minus the log of Gale and Church's frequencies), and a
  // cost for a group that does not correspond, so that the alignment prefers groups that do.
  struct Kind {
    std::size_t sources;
    std::size_t versions;
    double prior;
  };
  static constexpr Kind kKinds[] = {{1, 1, 0.12}, {1, 0, 5.3}, {0, 1, 5.3},
                                    {2, 1, 3.1},  {1, 2, 3.1}, {2, 2, 4.5}};
  constexpr double kAmiss = 20.0;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  std::vector<double> cost((n + 1) * (m + 1), kNone);
  std::vector<const Kind*> kind((n + 1) * (m + 1), nullptr);
  auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  cost[at(0, 0)] = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    for (std::size_t j = 0; j <= m; ++j) {
      for (const Kind& k : kKinds) {
        if (k.sources > i || k.versions > j || cost[at(i - k.sources, j - k.versions)] == kNone)
          continue;
        const Facts s = FactsOf(source, i - k.sources, i);
        const Facts v = FactsOf(version, j - k.versions, j);
        const double deviation = Deviation(s.characters, v.characters, ratio);
        double c = cost[at(i - k.sources, j - k.versions)] + k.prior + deviation * deviation / 2;
        if (s.items != v.items || s.clauses != v.clauses)
          c += kAmiss;
        if (c < cost[at(i, j)]) {
          cost[at(i, j)] = c;
          kind[at(i, j)] = &k;
        }
      }
    }
  }
  std::vector<Bead> beads;
  for (std::size_t i = n, j = m; i > 0 || j > 0;) {
    const Kind& k = *kind[at(i, j)];
    const Bead bead{i - k.sources, i, j - k.versions, j};
    if (k.sources == 0 || k.versions == 0 ||
        !Corresponds(FactsOf(source, bead.sourceBegin, bead.sourceEnd),
                     FactsOf(version, bead.versionBegin, bead.versionEnd), ratio))
      return {};
    beads.push_back(bead);
    i = bead.sourceBegin;
    j = bead.versionBegin;
  }
  std::reverse(beads.begin(), beads.end());
  return beads;
}

// One candidate for one place, with where its pieces came from (offsets into its text).
struct Offer {
  std::u16string text;
  std::vector<SentenceOrigin> origins;
  Share share;
  // Taken only when every other offer is one too.
  bool lastResort = false;
  // It holds a piece of a version that lost a kept item.
  bool lostKeptItem = false;
  // Its kept items are not the source's, each as often.
  bool itemsAmiss = false;
};

// The offer to take: offers come in the order that wins a tie; one that is only a last
// resort is taken only when every other one is too.
const Offer* Pick(const std::vector<Offer>& offers) {
  const Offer* best = nullptr;
  for (const Offer& offer : offers) {
    if (best == nullptr || (best->lastResort && !offer.lastResort) ||
        (best->lastResort == offer.lastResort && Smaller(offer.share, best->share)))
      best = &offer;
  }
  return best;
}

void Append(Composition& out, const Offer& offer) {
  const std::size_t base = out.text.size();
  out.text += offer.text;
  for (SentenceOrigin origin : offer.origins) {
    origin.start += base;
    origin.end += base;
    out.origins.push_back(origin);
  }
}

struct Version {
  const SentenceCandidate* candidate;
  Prepared prepared;
};

// A stretch of one version that may stand in for the source's sentences [sourceBegin,
// sourceEnd) of a paragraph.
struct Stretch {
  std::size_t sourceBegin = 0;
  std::size_t sourceEnd = 0;
  const Version* version = nullptr;
  TextSpan span;  // in the version's text
  Share share;
  bool lastResort = false;
  ItemList items;
};

// What a way through a paragraph costs: first the source's characters covered by last
// resorts, then the shared characters the stretches are worth at the source's length.
struct Cost {
  std::size_t lastResortCharacters = 0;
  double shared = 0;
  bool reached = false;
};

bool Cheaper(const Cost& a, const Cost& b) {
  if (!b.reached)
    return a.reached;
  if (!a.reached)
    return false;
  if (a.lastResortCharacters != b.lastResortCharacters)
    return a.lastResortCharacters < b.lastResortCharacters;
  return a.shared < b.shared;
}

class Composer {
 public:
  Composer(const SharedRunFinder& finder, const Prepared& source, std::size_t minRun)
      : finder_(finder), source_(source), minRun_(minRun), sourceItems_(AllItems(source)) {}

  Offer MakeOffer(std::u16string text, std::vector<SentenceOrigin> origins,
                  std::size_t sourceCharacters, bool lostKeptItem, bool itemsAmiss) const {
    Offer offer;
    offer.share = Measure(finder_, text, minRun_);
    offer.lostKeptItem = lostKeptItem;
    offer.itemsAmiss = itemsAmiss;
    offer.lastResort =
        lostKeptItem || itemsAmiss || !FitsLength(offer.share.characters, sourceCharacters);
    offer.text = std::move(text);
    offer.origins = std::move(origins);
    return offer;
  }

  // The source's paragraph `index` from the versions that have as many paragraphs.
  Offer ComposeParagraph(std::size_t index, const std::vector<const Version*>& versions) const {
    const TextParagraph& paragraph = source_.paragraphs[index];
    const std::vector<Facts>& sourceFacts = source_.sentences[index];
    const Facts& sourceWhole = source_.wholes[index];
    const std::size_t n = paragraph.sentences.size();

    // The stretches on offer: the groups of the versions whose sentences correspond, then
    // the whole paragraphs of the others.
    std::vector<Stretch> stretches;
    std::vector<const Version*> wholeOnly;
    for (const Version* version : versions) {
      const Prepared& v = version->prepared;
      const std::vector<Bead> beads =
          Align(sourceFacts, sourceWhole, v.sentences[index], v.wholes[index]);
      if (beads.empty()) {
        wholeOnly.push_back(version);
        continue;
      }
      for (const Bead& bead : beads) {
        const std::vector<TextSpan>& sentences = v.paragraphs[index].sentences;
        stretches.push_back(
            MakeStretch(index, bead.sourceBegin, bead.sourceEnd, *version,
                        {sentences[bead.versionBegin].start, sentences[bead.versionEnd - 1].end},
                        FactsOf(v.sentences[index], bead.versionBegin, bead.versionEnd).items));
      }
    }
    for (const Version* version : wholeOnly) {
      stretches.push_back(MakeStretch(index, 0, n, *version,
                                      version->prepared.paragraphs[index].span,
                                      version->prepared.wholes[index].items));
    }

    // The cheapest way through the paragraph; stretches in the order that wins a tie.
    std::vector<Cost> cost(n + 1);
    std::vector<const Stretch*> last(n + 1, nullptr);
    cost[0].reached = true;
    for (std::size_t end = 1; end <= n; ++end) {
      for (const Stretch& stretch : stretches) {
        if (stretch.sourceEnd != end || !cost[stretch.sourceBegin].reached)
          continue;
        Cost c = cost[stretch.sourceBegin];
        const std::size_t covered = SourceCharacters(index, stretch.sourceBegin, end);
        if (stretch.lastResort)
          c.lastResortCharacters += covered;
        if (stretch.share.characters > 0)
          c.shared += static_cast<double>(stretch.share.shared) * static_cast<double>(covered) /
                      static_cast<double>(stretch.share.characters);
        if (Cheaper(c, cost[end])) {
          cost[end] = c;
          last[end] = &stretch;
        }
      }
    }
    std::vector<const Stretch*> path;
    for (std::size_t at = n; at > 0 && last[at] != nullptr; at = last[at]->sourceBegin)
      path.push_back(last[at]);
    std::reverse(path.begin(), path.end());

    Composition mix;
    bool lostKeptItem = false;
    ItemList items;
    for (const Stretch* stretch : path) {
      const std::u16string_view text = Piece(stretch->version->prepared.text, stretch->span);
      const std::size_t start = mix.text.size();
      mix.text += text;
      mix.origins.push_back({start, mix.text.size(), stretch->version->candidate->number});
      lostKeptItem = lostKeptItem || stretch->version->candidate->lostKeptItem;
      items = Merged(items, stretch->items);
    }
    Offer offer = MakeOffer(std::move(mix.text), std::move(mix.origins), sourceWhole.characters,
                            lostKeptItem, items != sourceWhole.items);
    if (path.empty() || !PassesParagraphChecks(offer, items, index, versions))
      return BestWholeParagraph(index, versions);
    return offer;
  }

  // The version as it stands, one origin per paragraph; a last resort when its kept items are
  // not the source's (its reason line may not say so when its leg counted them right).
  Offer WholeVersion(const Version& version, std::size_t sourceCharacters) const {
    std::vector<SentenceOrigin> origins;
    for (const TextParagraph& paragraph : version.prepared.paragraphs)
      origins.push_back({paragraph.span.start, paragraph.span.end, version.candidate->number});
    return MakeOffer(std::u16string(version.candidate->text), std::move(origins), sourceCharacters,
                     version.candidate->lostKeptItem, AllItems(version.prepared) != sourceItems_);
  }

 private:
  // A group that corresponds keeps the source's items by construction; a whole paragraph
  // offered as it stands may not.
  Stretch MakeStretch(std::size_t index, std::size_t begin, std::size_t end, const Version& version,
                      TextSpan span, ItemList items) const {
    Stretch stretch{begin, end, &version, span, {}, false, std::move(items)};
    stretch.share = Measure(finder_, Piece(version.prepared.text, span), minRun_);
    stretch.lastResort = version.candidate->lostKeptItem ||
                         stretch.items != SourceItems(index, begin, end) ||
                         !FitsLength(stretch.share.characters, SourceCharacters(index, begin, end));
    return stretch;
  }

  ItemList SourceItems(std::size_t index, std::size_t begin, std::size_t end) const {
    return FactsOf(source_.sentences[index], begin, end).items;
  }

  std::size_t SourceCharacters(std::size_t index, std::size_t begin, std::size_t end) const {
    std::size_t characters = 0;
    for (std::size_t k = begin; k < end; ++k)
      characters += source_.sentences[index][k].characters;
    return characters;
  }

  // The whole composed paragraph keeps the source paragraph's kept items, each as often, and
  // is no shorter than the shortest and no longer than the longest version's paragraph.
  bool PassesParagraphChecks(const Offer& offer, const ItemList& items, std::size_t index,
                             const std::vector<const Version*>& versions) const {
    if (items != source_.wholes[index].items)
      return false;
    std::size_t shortest = std::numeric_limits<std::size_t>::max();
    std::size_t longest = 0;
    for (const Version* version : versions) {
      shortest = std::min(shortest, version->prepared.wholes[index].characters);
      longest = std::max(longest, version->prepared.wholes[index].characters);
    }
    return offer.share.characters >= shortest && offer.share.characters <= longest;
  }

  Offer BestWholeParagraph(std::size_t index, const std::vector<const Version*>& versions) const {
    const Facts& sourceWhole = source_.wholes[index];
    std::vector<Offer> offers;
    for (const Version* version : versions) {
      const TextSpan span = version->prepared.paragraphs[index].span;
      const std::u16string_view text = Piece(version->prepared.text, span);
      offers.push_back(MakeOffer(std::u16string(text),
                                 {{0, text.size(), version->candidate->number}},
                                 sourceWhole.characters, version->candidate->lostKeptItem,
                                 version->prepared.wholes[index].items != sourceWhole.items));
    }
    const Offer* best = Pick(offers);
    return std::move(offers[static_cast<std::size_t>(best - offers.data())]);
  }

  const SharedRunFinder& finder_;
  const Prepared& source_;
  std::size_t minRun_;
  ItemList sourceItems_;
};

}  // namespace

Composition ComposeBestOfSentences(const SharedRunFinder& finder, std::u16string_view source,
                                   std::span<const SentenceCandidate> candidates,
                                   std::size_t minRun, const KeepRules& rules) {
  ItemNumbers numbers;
  const Prepared prepared = Prepare(source, rules, numbers);
  std::vector<Version> versions;
  for (const SentenceCandidate& candidate : candidates) {
    if (!IsBlank(candidate.text))
      versions.push_back({&candidate, Prepare(candidate.text, rules, numbers)});
  }
  if (prepared.paragraphs.empty() || versions.empty())
    return {};
  std::stable_sort(versions.begin(), versions.end(), [](const Version& a, const Version& b) {
    return a.candidate->number < b.candidate->number;
  });
  const Composer composer(finder, prepared, minRun);

  // Paragraph by paragraph, from the versions that have the source's paragraphs; between
  // the paragraphs the source's own line breaks and indents.
  std::vector<const Version*> taking;
  for (const Version& version : versions) {
    if (version.prepared.paragraphs.size() == prepared.paragraphs.size())
      taking.push_back(&version);
  }
  Composition mix;
  bool mixLostKeptItem = false;
  bool mixItemsAmiss = false;
  std::size_t gapStart = 0;
  for (std::size_t k = 0; k < prepared.paragraphs.size() && !taking.empty(); ++k) {
    const TextParagraph& paragraph = prepared.paragraphs[k];
    const Offer best = composer.ComposeParagraph(k, taking);
    mix.text += source.substr(gapStart, paragraph.span.start - gapStart);
    mixLostKeptItem = mixLostKeptItem || best.lostKeptItem;
    mixItemsAmiss = mixItemsAmiss || best.itemsAmiss;
    Append(mix, best);
    gapStart = paragraph.span.end;
  }

  // The mix against every version whole: a version with other paragraphs takes part only so,
  // and the mix is never worse than the best version.
  const std::size_t sourceCharacters = CountOverlapCharacters(source);
  std::vector<Offer> offers;
  if (!mix.text.empty())
    offers.push_back(composer.MakeOffer(std::move(mix.text), std::move(mix.origins),
                                        sourceCharacters, mixLostKeptItem, mixItemsAmiss));
  for (const Version& version : versions)
    offers.push_back(composer.WholeVersion(version, sourceCharacters));
  const Offer* best = Pick(offers);
  Composition out;
  Append(out, *best);
  return out;
}

Composition ComposeBestOfSentences(std::u16string_view source,
                                   std::span<const SentenceCandidate> candidates,
                                   std::size_t minRun, const KeepRules& rules) {
  return ComposeBestOfSentences(SharedRunFinder(source), source, candidates, minRun, rules);
}

int OriginAt(std::span<const SentenceOrigin> origins, std::size_t offset) {
  const auto found = std::upper_bound(
      origins.begin(), origins.end(), offset,
      [](std::size_t at, const SentenceOrigin& origin) { return at < origin.end; });
  if (found == origins.end() || offset < found->start)
    return 0;
  return found->number;
}

}  // namespace sorvel::text
