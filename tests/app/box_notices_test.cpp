// The engine's notices and messages in a result box, told from translations.

#include "app/box_notices.h"

#include <gtest/gtest.h>

#include <string>

#include "jobs/job_texts.h"
#include "services/baidu/baidu_answer.h"
#include "services/common/leg_notices.h"
#include "text/encoding.h"

using sorvel::jobs::WorkerFailedText;
using sorvel::jobs::WorkerStartFailedText;
using sorvel::services::BaiduErrorMessage;
using sorvel::services::LoadFailedNotice;
using sorvel::services::ModifyFailedNotice;
using sorvel::services::SogouFailureText;
using sorvel::services::WaitingNotice;

namespace sorvel::app {
namespace {

std::u16string Box(const std::string& utf8) {
  return text::Utf8ToUtf16(utf8);
}

TEST(BoxNoticesTest, NoticesAndMessagesAreRecognisedWithOrWithoutMoreLines) {
  using namespace jobs;
  const std::string notices[] = {
      WaitingNotice(),         LoadFailedNotice(),         ModifyFailedNotice(),
      SogouFailureText(),      BaiduErrorMessage("52003"), BaiduErrorMessage("54004"),
      BaiduErrorMessage("x"),  WorkerFailedText(false),    WorkerFailedText(true),
      WorkerStartFailedText(),
  };
  for (const std::string& notice : notices) {
    EXPECT_TRUE(IsBoxNotice(Box(notice)));
    EXPECT_TRUE(IsBoxNotice(Box(notice + "\r\n（连接超时，第 3 次）")));
    EXPECT_TRUE(IsBoxNotice(Box(notice + "\n（第 2/5 段）")));
    EXPECT_TRUE(IsBoxNotice(Box(notice + "\n" + std::string(5000, 'x'))));
  }
}

TEST(BoxNoticesTest, TranslationsAreNotNotices) {
  const std::string texts[] = {
      "",
      "随着人工智能技术的迅速发展，机器翻译的应用日益广泛。",
      // A notice's words inside a translation, or on a later line, do not make it one.
      "他说：正在进行云修改，请稍等……",
      "第一段\r\n" + services::WaitingNotice(),
      services::WaitingNotice() + "后面还有字",
      "\r\n" + services::LoadFailedNotice(),
      // A first line longer than any notice is a translation, however it begins.
      services::WaitingNotice() + std::string(600, 'x'),
  };
  for (const std::string& text : texts)
    EXPECT_FALSE(IsBoxNotice(Box(text)));
}

}  // namespace
}  // namespace sorvel::app
