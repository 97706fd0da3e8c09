// The local store's figures: keeping a press of a 20 000-character source with five
// 20 000-character versions (on the history's own thread, never the UI thread's), the 历史
// list of 1 000 presses from the store to its rows, and opening a store that holds them (the
// part of start-up it adds; compare with bench/qt's start-up figure).
//
// Usage: store_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "../sample_prose.h"
#include "app/history_list.h"
#include "store/local_store.h"
#include "text/encoding.h"

namespace {

namespace fs = std::filesystem;
using sorvel::store::LocalStore;
using sorvel::store::PressRecord;

std::string ProseUtf8(std::mt19937& random, std::size_t length) {
  return sorvel::text::Utf16ToUtf8(sorvel::bench::Prose(random, length, u"\r\n"));
}

PressRecord Press(std::mt19937& random, std::size_t length) {
  PressRecord press;
  press.time = 1797163200;
  press.source = ProseUtf8(random, length);
  for (std::string& version : press.versions)
    version = ProseUtf8(random, length);
  press.services = "百度+搜狗";
  press.edition = "standard";
  press.keptRuns = {{10, 15}, {200, 208}};
  return press;
}

// A fresh folder for one benchmark, removed afterwards.
struct Folder {
  Folder()
      : path(fs::temp_directory_path() /
             ("sorvel-store-bench-" + std::to_string(std::random_device()()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  fs::path File() const { return path / sorvel::store::kStoreFileName; }
  fs::path path;
};

// A store that holds the bound of presses, each of `length` characters in all six texts (none
// for 0). 1 000 presses of 2 000 characters make a file of about 36 MiB.
void FillStore(const fs::path& file, std::size_t length) {
  auto store = LocalStore::Open(file, {});
  if (length == 0)
    return;
  std::mt19937 random(7);
  const PressRecord press = Press(random, length);
  for (std::size_t k = 0; k < sorvel::store::kPressBound; ++k)
    store->AddPress(press);
}

void BM_KeepA20000CharacterPress(benchmark::State& state) {
  Folder folder;
  auto store = LocalStore::Open(folder.File(), {});
  std::mt19937 random(1);
  const PressRecord press = Press(random, 20000);
  for (auto _ : state)
    benchmark::DoNotOptimize(store->AddPress(press));
}
BENCHMARK(BM_KeepA20000CharacterPress)->Unit(benchmark::kMillisecond);

// The list window's rows from a full history: ListPresses and the rows' texts.
class ListView final : public sorvel::app::HistoryListView {
 public:
  void ShowRows(const std::vector<std::u16string>& shown) override { rows = shown.size(); }
  void ShowStatus(std::u16string_view) override {}
  bool ConfirmClear() override { return false; }
  void CloseList() override {}
  std::size_t rows = 0;
};

class StoreSource final : public sorvel::app::HistorySource {
 public:
  explicit StoreSource(LocalStore& store) : store_(store) {}
  std::vector<sorvel::store::PressSummary> ListHistory(std::string_view search) override {
    return store_.ListPresses(search);
  }
  bool RestoreHistory(std::int64_t) override { return false; }
  bool RemoveHistory(std::int64_t) override { return false; }
  bool ClearHistory() override { return false; }

 private:
  LocalStore& store_;
};

void BM_OpenTheListOfAThousandPresses(benchmark::State& state) {
  Folder folder;
  FillStore(folder.File(), static_cast<std::size_t>(state.range(0)));
  auto store = LocalStore::Open(folder.File(), {});
  StoreSource source(*store);
  ListView view;
  for (auto _ : state) {
    sorvel::app::HistoryList list(view, source);
    list.Open();
  }
  state.counters["rows"] = static_cast<double>(view.rows);
}
BENCHMARK(BM_OpenTheListOfAThousandPresses)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// As the program opens it at start-up: the whole-file check left to the history's thread.
void BM_OpenAFullStore(benchmark::State& state) {
  Folder folder;
  FillStore(folder.File(), static_cast<std::size_t>(state.range(0)));
  state.counters["MiB"] = static_cast<double>(fs::file_size(folder.File())) / (1 << 20);
  sorvel::store::StoreOptions options;
  options.checkLater = true;
  for (auto _ : state)
    benchmark::DoNotOptimize(LocalStore::Open(folder.File(), options));
}
BENCHMARK(BM_OpenAFullStore)->Arg(0)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

// The whole-file check itself, on the history's thread after start-up.
void BM_CheckAFullStore(benchmark::State& state) {
  Folder folder;
  FillStore(folder.File(), static_cast<std::size_t>(state.range(0)));
  auto store = LocalStore::Open(folder.File(), {});
  for (auto _ : state) {
    sorvel::store::OpenReport report;
    benchmark::DoNotOptimize(store->CheckAndRenew(report));
  }
}
BENCHMARK(BM_CheckAFullStore)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
