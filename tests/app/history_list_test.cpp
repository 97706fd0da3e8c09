// The 历史 list's rows and its handling of rows that are not (or no longer) there.

#include <gtest/gtest.h>

#include <vector>

#include "app/history_list.h"
#include "app/window_texts.h"
#include "text/encoding.h"

namespace sorvel::app {
namespace {

TEST(HistoryRowText, TimeInBeijingFirstLineAndTheBestOfShare) {
  struct Case {
    store::PressSummary press;
    const char* row;
  } cases[] = {
      // 2026-12-13 12:00 UTC is 20:00 in Beijing.
      {{1, 1797163200, "第一段的开头", 23},
       "2026-12-13 20:00\u3000第一段的开头\u3000参考五 重合 23%"},
      // Past midnight in Beijing while still the day before in UTC.
      {{2, 1797181200 - 60, "句子", 0}, "2026-12-14 00:59\u3000句子\u3000参考五 重合 0%"},
      // No 参考五 (switched off): no share.
      {{3, 1797163200, "无参考五", -1}, "2026-12-13 20:00\u3000无参考五"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HistoryRowText(c.press), c.row);
}

class StubSource final : public HistorySource {
 public:
  std::vector<store::PressSummary> ListHistory(std::string_view) override { return presses; }
  bool RestoreHistory(std::int64_t id) override {
    restored.push_back(id);
    return restoreWorks;
  }
  bool RemoveHistory(std::int64_t id) override {
    std::erase_if(presses, [&](const auto& press) { return press.id == id; });
    return true;
  }
  bool ClearHistory() override {
    presses.clear();
    return true;
  }
  std::vector<store::PressSummary> presses{{7, 1797163200, "甲", 1}, {5, 1797163100, "乙", 2}};
  std::vector<std::int64_t> restored;
  bool restoreWorks = true;
};

class StubView final : public HistoryListView {
 public:
  void ShowRows(const std::vector<std::u16string>& shown) override { rows = shown; }
  void ShowStatus(std::u16string_view shown) override { status = shown; }
  bool ConfirmClear() override { return true; }
  void CloseList() override { closed = true; }
  std::vector<std::u16string> rows;
  std::u16string status;
  bool closed = false;
};

TEST(HistoryListRows, RowsOutOfRangeDoNothingAndAVanishedPressRefreshesTheList) {
  StubSource source;
  StubView view;
  HistoryList list(view, source);
  list.Open();
  ASSERT_EQ(view.rows.size(), 2u);
  list.RestoreClicked(-1);
  list.RestoreClicked(2);
  list.RemoveClicked(5);
  EXPECT_TRUE(source.restored.empty());
  EXPECT_EQ(source.presses.size(), 2u);
  // Another copy removed it meanwhile: the list stays open and shows what is left.
  source.restoreWorks = false;
  source.presses.pop_back();
  list.RestoreClicked(1);
  EXPECT_EQ(source.restored, std::vector<std::int64_t>{5});
  EXPECT_FALSE(view.closed);
  EXPECT_EQ(view.rows.size(), 1u);
  EXPECT_EQ(view.status, text::Utf8ToUtf16(HistoryCountText(1)));
}

}  // namespace
}  // namespace sorvel::app
