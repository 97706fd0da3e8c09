#pragma once
// The sample passage and its four rewordings that the screenshots of both windows show, and
// the sample settings their settings windows show, and the presses their 历史 lists show.

#include <cstdint>
#include <string>
#include <vector>

#include "store/press_record.h"

namespace sorvel::tools {

inline const char* const kPassage =
    "随着人工智能技术的快速发展，机器翻译在学术写作中的应用越来越广泛。本文以高校研究生的论文"
    "写作为研究对象，通过问卷调查和访谈相结合的方法，分析了机器翻译工具对写作效率和语言质量的"
    "影响，并在此基础上提出了合理使用翻译工具的若干建议。";

inline const char* const kResults[4] = {
    "随着人工智能技术的迅速发展，机器翻译在学术写作中的应用日益广泛。本文以高校研究生的论文写作"
    "为研究对象，采用问卷调查与访谈相结合的方法，分析了机器翻译工具对写作效率和语言质量的影响，"
    "并在此基础上提出了合理使用翻译工具的一些建议。",
    "随着人工智能技术的迅猛发展，机器翻译在学术写作中的应用越来越普遍。本文以大学研究生的论文写作"
    "为研究对象，结合问卷调查和访谈的方法，分析了机器翻译工具对写作效率和语言质量的影响，并据此"
    "对合理使用翻译工具提出了若干建议。",
    "伴随着人工智能技术的高速发展，机器翻译越来越多地被应用于学术写作之中。本研究以高校研究生的"
    "论文写作为对象，运用问卷与访谈相结合的方式，探讨了机器翻译工具对写作效率及语言质量所产生的"
    "影响，进而就如何合理使用翻译工具提出了几点建议。",
    "由于人工智能技术的快速进步，机器翻译在学术写作领域的使用范围不断扩大。本文将高校研究生的论文"
    "写作作为研究对象，借助问卷调查结合访谈的方法，分析了机器翻译工具如何影响写作效率和语言质量，"
    "并在此基础上给出了合理利用翻译工具的若干建议。",
};

// Made-up credentials of the right form: nobody's real ones.
inline const char* const kSampleTitle = "硕士论文第三章";
inline const char* const kSampleAppId = "20250101000000001";
inline const char* const kSampleKey = "SampleKey0123456789";
inline const char* const kSampleKeepTerms = "Transformer；BLEU";

// Four presses of the sample passage, an hour apart, each from a later comma on; the newest
// last, at 2026-12-13 20:00 in Beijing.
inline std::vector<store::PressRecord> SamplePresses() {
  const std::string passage = kPassage;
  const std::int64_t now = 1797163200;
  std::vector<store::PressRecord> presses;
  for (int k = 0; k < 4; ++k) {
    store::PressRecord press;
    press.time = now - (3 - k) * 3600;
    std::size_t from = 0;
    for (int c = 0; c < 3 - k && from != std::string::npos; ++c) {
      from = passage.find("，", from);
      if (from != std::string::npos)
        from += std::string("，").size();
    }
    press.source = from == std::string::npos ? passage : passage.substr(from);
    for (int v = 0; v < 4; ++v)
      press.versions[static_cast<std::size_t>(v)] = kResults[v];
    press.shares = {31, 28, 24, 26, 12 + k};
    presses.push_back(press);
  }
  return presses;
}

}  // namespace sorvel::tools
