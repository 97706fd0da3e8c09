// Counting a long passage: CountCharacters of 1 MiB of text as a box holds it (UTF-16; target
// below 5 ms), and the whole counter update of a box holding it (the box's text, count, label
// text).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <string>

#include "app/window_texts.h"
#include "qt/qt_text.h"
#include "qt/text_box.h"
#include "text/count_characters.h"
#include "text/encoding.h"

namespace {

// Chinese prose with ASCII, characters beyond the Basic Multilingual Plane and line breaks
// mixed in, whole pieces up to 1 MiB of UTF-8.
std::string OneMiBOfText() {
  const std::string piece =
      "随着人工智能技术的快速发展，机器翻译（MT）在学术写作中的应用越来越广泛，𠮷😀。\r\n";
  std::string text;
  while (text.size() + piece.size() <= 1 << 20)
    text += piece;
  return text;
}

void BM_CountCharacters1MiB(benchmark::State& state) {
  const std::u16string text = sorvel::text::Utf8ToUtf16(OneMiBOfText());
  for (auto _ : state)
    benchmark::DoNotOptimize(sorvel::text::CountCharacters(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_CountCharacters1MiB)->Unit(benchmark::kMillisecond);

void BM_BoxCounterUpdate1MiB(benchmark::State& state) {
  sorvel::qt::TextBox box;
  QLabel label;
  box.SetText(sorvel::text::Utf8ToUtf16(OneMiBOfText()));
  for (auto _ : state) {
    const auto count = sorvel::text::CountCharacters(box.Text());
    label.setText(sorvel::qt::FromUtf8(sorvel::app::CounterText(count)));
  }
}
BENCHMARK(BM_BoxCounterUpdate1MiB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
