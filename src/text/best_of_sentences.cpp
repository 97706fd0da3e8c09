#include "text/best_of_sentences.h"

#include <algorithm>
#include <utility>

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

// One candidate for one place, with where its pieces came from (offsets into its text).
struct Offer {
  std::u16string text;
  std::vector<SentenceOrigin> origins;
  Share share;
  // Taken only when every other offer is one too.
  bool lastResort = false;
  // It holds a piece of a version that lost a kept item.
  bool lostKeptItem = false;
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
  std::vector<TextParagraph> paragraphs;
};

std::u16string_view Piece(std::u16string_view text, TextSpan span) {
  return text.substr(span.start, span.end - span.start);
}

class Composer {
 public:
  Composer(const SharedRunFinder& finder, std::u16string_view source, std::size_t minRun)
      : finder_(finder), source_(source), minRun_(minRun) {}

  Offer MakeOffer(std::u16string text, std::vector<SentenceOrigin> origins,
                  std::size_t sourceCharacters, bool lostKeptItem) const {
    Offer offer;
    offer.share = Measure(finder_, text, minRun_);
    offer.lostKeptItem = lostKeptItem;
    offer.lastResort = lostKeptItem || !FitsLength(offer.share.characters, sourceCharacters);
    offer.text = std::move(text);
    offer.origins = std::move(origins);
    return offer;
  }

  // The best mix of the aligned versions' sentences for the source's paragraph.
  Offer MixParagraph(const TextParagraph& paragraph, std::size_t index,
                     const std::vector<const Version*>& aligned) const {
    Composition mix;
    // A mix with a piece of a version that lost a kept item is a last resort itself; one that
    // had to take a piece of an odd length is judged by its own length.
    bool lostKeptItem = false;
    for (std::size_t s = 0; s < paragraph.sentences.size(); ++s) {
      const std::size_t sourceCharacters =
          CountOverlapCharacters(Piece(source_, paragraph.sentences[s]));
      std::vector<Offer> offers;
      for (const Version* version : aligned) {
        const std::u16string_view text =
            Piece(version->candidate->text, version->paragraphs[index].sentences[s]);
        offers.push_back(MakeOffer(std::u16string(text),
                                   {{0, text.size(), version->candidate->number}}, sourceCharacters,
                                   version->candidate->lostKeptItem));
      }
      const Offer* best = Pick(offers);
      lostKeptItem = lostKeptItem || best->lostKeptItem;
      Append(mix, *best);
    }
    return MakeOffer(std::move(mix.text), std::move(mix.origins),
                     CountOverlapCharacters(Piece(source_, paragraph.span)), lostKeptItem);
  }

  Offer WholeParagraph(const Version& version, std::size_t index,
                       std::size_t sourceCharacters) const {
    const std::u16string_view text = Piece(version.candidate->text, version.paragraphs[index].span);
    return MakeOffer(std::u16string(text), {{0, text.size(), version.candidate->number}},
                     sourceCharacters, version.candidate->lostKeptItem);
  }

  // The version as it stands, one origin per paragraph.
  Offer WholeVersion(const Version& version, std::size_t sourceCharacters) const {
    std::vector<SentenceOrigin> origins;
    for (const TextParagraph& paragraph : version.paragraphs)
      origins.push_back({paragraph.span.start, paragraph.span.end, version.candidate->number});
    return MakeOffer(std::u16string(version.candidate->text), std::move(origins), sourceCharacters,
                     version.candidate->lostKeptItem);
  }

 private:
  const SharedRunFinder& finder_;
  std::u16string_view source_;
  std::size_t minRun_;
};

}  // namespace

Composition ComposeBestOfSentences(const SharedRunFinder& finder, std::u16string_view source,
                                   std::span<const SentenceCandidate> candidates,
                                   std::size_t minRun) {
  const std::vector<TextParagraph> paragraphs = SplitParagraphs(source);
  std::vector<Version> versions;
  for (const SentenceCandidate& candidate : candidates) {
    if (!IsBlank(candidate.text))
      versions.push_back({&candidate, SplitParagraphs(candidate.text)});
  }
  if (paragraphs.empty() || versions.empty())
    return {};
  std::stable_sort(versions.begin(), versions.end(), [](const Version& a, const Version& b) {
    return a.candidate->number < b.candidate->number;
  });
  const Composer composer(finder, source, minRun);

  // Paragraph by paragraph, from the versions that have the source's paragraphs; between
  // the paragraphs the source's own line breaks and indents.
  Composition mix;
  bool mixLostKeptItem = false;
  std::size_t gapStart = 0;
  for (std::size_t k = 0; k < paragraphs.size(); ++k) {
    const TextParagraph& paragraph = paragraphs[k];
    std::vector<const Version*> aligned;
    std::vector<const Version*> wholeOnly;
    for (const Version& version : versions) {
      if (version.paragraphs.size() != paragraphs.size())
        continue;
      if (version.paragraphs[k].sentences.size() == paragraph.sentences.size())
        aligned.push_back(&version);
      else
        wholeOnly.push_back(&version);
    }
    if (aligned.empty() && wholeOnly.empty()) {
      mix = {};
      break;  // no version has the source's paragraphs: only whole versions are offered
    }
    std::vector<Offer> offers;
    if (!aligned.empty())
      offers.push_back(composer.MixParagraph(paragraph, k, aligned));
    const std::size_t sourceCharacters = CountOverlapCharacters(Piece(source, paragraph.span));
    for (const Version* version : wholeOnly)
      offers.push_back(composer.WholeParagraph(*version, k, sourceCharacters));
    mix.text += source.substr(gapStart, paragraph.span.start - gapStart);
    const Offer* best = Pick(offers);
    mixLostKeptItem = mixLostKeptItem || best->lostKeptItem;
    Append(mix, *best);
    gapStart = paragraph.span.end;
  }

  // The mix against every version whole: a version with other paragraphs takes part only so,
  // and the mix is never worse than the best version.
  const std::size_t sourceCharacters = CountOverlapCharacters(source);
  std::vector<Offer> offers;
  if (!mix.text.empty())
    offers.push_back(composer.MakeOffer(std::move(mix.text), std::move(mix.origins),
                                        sourceCharacters, mixLostKeptItem));
  for (const Version& version : versions)
    offers.push_back(composer.WholeVersion(version, sourceCharacters));
  const Offer* best = Pick(offers);
  Composition out;
  Append(out, *best);
  return out;
}

Composition ComposeBestOfSentences(std::u16string_view source,
                                   std::span<const SentenceCandidate> candidates,
                                   std::size_t minRun) {
  return ComposeBestOfSentences(SharedRunFinder(source), source, candidates, minRun);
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
