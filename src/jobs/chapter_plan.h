#pragma once
// What a chapter's press will cost, worked out before anything is sent: the characters each
// service gets, the Baidu requests the packing makes and the time they take at the edition's
// pace, and how much of it the translation cache already holds. The Chinese sent is known
// exactly; the English the second legs send is not yet, so it is estimated.

#include <chrono>
#include <cstddef>
#include <string>

#include "jobs/chapter_run.h"
#include "jobs/job_settings.h"

namespace sorvel::jobs {

// About how many characters of English a character of Chinese becomes.
inline constexpr std::size_t kEnglishPerChinese = 3;

struct ChapterCost {
  std::size_t paragraphs = 0;
  std::size_t characters = 0;  // of the chapter as it is sent (paragraph breaks not counted)
  // Characters each service is sent over the whole press: the Chinese once, the English twice
  // (both second legs of its English, and the other service's English once), estimated.
  std::size_t baiduCharacters = 0;
  std::size_t secondCharacters = 0;
  // Baidu's requests (pieces the cache does not hold, and the estimated English pieces).
  std::size_t baiduRequests = 0;
  // Those requests at the edition's pace.
  std::chrono::seconds baiduTime{0};
  // Of the chapter's Chinese, the characters whose translation into English the cache already
  // holds for Baidu (nothing is sent for them).
  std::size_t cachedCharacters = 0;
};

// The cost of a press over `chapter` (paragraphs one per line) with the chapter's settings.
ChapterCost PlanChapter(const std::string& chapter, const ChapterRun& run,
                        const JobSettings& settings);

}  // namespace sorvel::jobs
