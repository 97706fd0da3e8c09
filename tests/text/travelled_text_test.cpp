// The passage as it travelled beside the passage as pasted: offsets mapped back across the
// breaks a PDF's page made, whatever line breaks the box keeps.

#include "text/travelled_text.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvel::text {
namespace {

// A line long enough to be a printed one, ending mid-word.
const std::u16string kLine = u"本文提出的方法基于深度神经网络模型并结合注意力机制用于deep";

TEST(TravelledTextTest, MapsOffsetsBackAcrossTheJoinedBreaks) {
  for (const std::u16string breakMark : {u"\n", u"\r\n"}) {
    const std::u16string pasted =
        kLine + breakMark + u"learning任务。" + breakMark + u"\u3000\u3000下一段。";
    const TravelledText travelled = TextAsTravelled(pasted, true);
    // The page's break became a space between the two words; the author's break stays as typed.
    EXPECT_EQ(travelled.text, kLine + u" learning任务。" + breakMark + u"\u3000\u3000下一段。");
    const std::size_t space = kLine.size();
    EXPECT_EQ(travelled.ToPasted(0), 0u);
    EXPECT_EQ(travelled.ToPasted(space), space);  // the space stands where the break was
    EXPECT_EQ(travelled.ToPasted(space + 1), space + breakMark.size());  // "learning"
    EXPECT_EQ(travelled.ToPasted(travelled.text.size()), pasted.size());
    EXPECT_EQ(travelled.ToPasted(travelled.text.size() - 1), pasted.size() - 1);
  }
}

TEST(TravelledTextTest, NothingJoinedIsTheTextAsPasted) {
  const std::u16string pasted = kLine + u"\nlearning";
  const TravelledText off = TextAsTravelled(pasted, false);
  EXPECT_EQ(off.text, pasted);
  EXPECT_TRUE(off.pasted.empty());
  EXPECT_EQ(off.ToPasted(5), 5u);
  const TravelledText oneLine = TextAsTravelled(u"一行。", true);
  EXPECT_EQ(oneLine.text, u"一行。");
  EXPECT_TRUE(oneLine.pasted.empty());
}

}  // namespace
}  // namespace sorvel::text
