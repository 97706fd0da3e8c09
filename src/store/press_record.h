#pragma once
// What the store keeps of one press of 修改, and what the 历史 list shows of it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvel::store {

// 参考一..四 and 参考五, in box order.
inline constexpr std::size_t kStoredVersions = 5;

struct KeptRun {
  std::size_t start = 0;  // UTF-16 offsets into the source, as the window marks them
  std::size_t end = 0;
  friend bool operator==(const KeptRun&, const KeptRun&) = default;
};

struct PressRecord {
  std::int64_t id = 0;    // given by the store
  std::int64_t time = 0;  // Unix seconds
  std::string source;     // UTF-8, CR LF line breaks, as the boxes held them
  std::array<std::string, kStoredVersions> versions;
  std::array<int, kStoredVersions> shares{-1, -1, -1, -1, -1};  // percent; -1 when none
  std::string services;                                         // e.g. "百度+搜狗"
  std::string edition;                                          // the Baidu edition's setting value
  std::vector<KeptRun> keptRuns;
  // The line beside each version (未能保留：…, 来自历史，未计费), in box order; none for a press
  // kept by a version of the program that did not keep them.
  std::optional<std::array<std::string, kStoredVersions>> reasons;
  friend bool operator==(const PressRecord&, const PressRecord&) = default;
};

// One line of the 历史 list.
struct PressSummary {
  std::int64_t id = 0;
  std::int64_t time = 0;
  std::string firstLine;  // the source's first non-empty line, cut to kFirstLineLength
  int bestOfShare = -1;   // 参考五's share
};

inline constexpr std::size_t kFirstLineLength = 28;  // code points: a row fits the list

// The first non-empty line of a source, at most kFirstLineLength code points.
std::string FirstLineOf(const std::string& source);

}  // namespace sorvel::store
