// FormPost's cost per request against a loopback server that answers at once, side by side
// with a bare libcurl easy POST of the same request in the same run. Both open a fresh
// connection for every request, as FormPost does. Prints the ratio of the two medians,
// taken from requests made in turns.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "net/form_post.h"
#include "support/loopback_server.h"

namespace {

using sorvel::testing::Connection;
using sorvel::testing::HttpResponse;
using sorvel::testing::LoopbackServer;
using sorvel::testing::RawRequest;

// Benchmark names. RatioReporter matches kSideBySide against each run's function name, so that
// name must stay the same in both places for the closing ratio line to appear.
constexpr char kFormPost[] = "FormPost";
constexpr char kBareCurl[] = "BareLibcurlPost";
constexpr char kSideBySide[] = "SideBySide";

// Every request in every benchmark posts this same form body, unchanged.
const std::string kBody =
    "q=%E8%8B%B9%E6%9E%9C&from=zh&to=en&appid=2015063000000001&salt=1435660288&sign="
    "f89f9594663708c1605f3d736d01d2d4";
// The loopback server's only reply. Each benchmark compares answers to it byte for byte and stops
// with an error on any difference.
const std::string kAnswer =
    "{\"from\":\"zh\",\"to\":\"en\",\"trans_result\":[{\"src\":\"\\u82f9\\u679c\",\"dst\":"
    "\"apple\"}]}";

// Function-local static: one server, started on first use and shared by the three benchmarks that
// post to it. Its handler ignores the request and answers 200 at once.
LoopbackServer& Server() {
  static LoopbackServer server([](const RawRequest&, Connection& connection) {
    connection.Send(HttpResponse(200, kAnswer, {"Content-Type: application/json"}));
  });
  return server;
}

// Takes the vector by value because nth_element reorders it. With an even count it returns the
// upper middle value: for {1, 2, 3, 4} it returns 3. It needs a non-empty vector.
double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

// libcurl write callback: appends each chunk to the string given by CURLOPT_WRITEDATA and returns
// the full byte count, which libcurl takes as success.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// The request FormPost sends, made directly with a fresh easy handle.
std::string BarePost(const std::string& url) {
  // A fresh handle and header list on every call, so every request pays the same setup cost and
  // opens its own connection.
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  headers = curl_slist_append(
      headers,
      "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727) "
      "RedarARAR");
  headers = curl_slist_append(
      headers,
      "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
      "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
      "application/msword, */*");
  headers = curl_slist_append(headers, ("Referer: " + url).c_str());
  headers = curl_slist_append(headers, "Accept-Language: zh-cn");
  headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
  // An empty "Expect:" removes libcurl's own Expect header, so the body is sent without waiting
  // for a 100 Continue reply.
  headers = curl_slist_append(headers, "Expect:");
  std::string answer;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  // Stops libcurl from using signals for timeouts, which matters because BM_StopLatency calls
  // FormPost from another thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  // The size is given explicitly. POSTFIELDS keeps a pointer to kBody rather than copying it,
  // which works because kBody is a global that outlives the transfer.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(kBody.size()));
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.data());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  // The perform result is not checked. A failed transfer leaves an answer that differs from
  // kAnswer, and the callers report that.
  curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  // The header list is freed only after the handle's cleanup, because the handle refers to it
  // until then.
  curl_slist_free_all(headers);
  return answer;
}

void BM_FormPost(benchmark::State& state) {
  const std::string url = Server().Url("/api/trans/vip/translate");
  for (auto _ : state) {
    std::string answer = sorvel::net::FormPost(url, "POST", kBody);
    if (answer != kAnswer) {
      state.SkipWithError("FormPost gave an unexpected answer");
      break;
    }
    benchmark::DoNotOptimize(answer);
  }
}

void BM_BareLibcurlPost(benchmark::State& state) {
  const std::string url = Server().Url("/api/trans/vip/translate");
  for (auto _ : state) {
    std::string answer = BarePost(url);
    if (answer != kAnswer) {
      state.SkipWithError("libcurl gave an unexpected answer");
      break;
    }
    benchmark::DoNotOptimize(answer);
  }
}

// Both kinds of request in turns within one loop, so that a change in the machine's load
// during the run weighs on both alike; the ratio is taken of the two medians.
void BM_SideBySide(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string url = Server().Url("/api/trans/vip/translate");
  std::vector<double> formPost;
  std::vector<double> bare;
  // Each iteration times one FormPost and then one bare post, so both get equally many samples
  // under the same machine load.
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const std::string a = sorvel::net::FormPost(url, "POST", kBody);
    const auto t1 = Clock::now();
    const std::string b = BarePost(url);
    const auto t2 = Clock::now();
    if (a != kAnswer || b != kAnswer) {
      state.SkipWithError("unexpected answer");
      break;
    }
    formPost.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  // If the very first iteration fails, there are no samples. No counters are set, ratio_ in the
  // reporter stays 0, and no ratio line is printed.
  if (formPost.empty()) {
    return;
  }
  const double formPostMedian = Median(formPost);
  const double bareMedian = Median(bare);
  state.counters["FormPost_us"] = formPostMedian;
  state.counters["bare_us"] = bareMedian;
  // Example: medians of 120 us and 100 us give a ratio of 1.2, the limit that PrintRatio prints as
  // the target.
  state.counters["ratio"] = formPostMedian / bareMedian;
}

// From a stop request to FormPost's return, while the server holds the answer back.
void BM_StopLatency(benchmark::State& state) {
  // A second static server. It holds each connection open without answering for up to 30 s, so
  // FormPost can only return early through its stop token.
  static LoopbackServer stalling([](const RawRequest&, Connection& connection) {
    connection.StallUntilStopped(std::chrono::seconds(30));
  });
  const std::string url = stalling.Url("/api/trans/vip/translate");
  // Starts from the server's running count, so that WaitForRequests waits for this iteration's
  // request and not an earlier one.
  std::size_t requests = stalling.RequestCount();
  for (auto _ : state) {
    std::stop_source stop;
    sorvel::net::FormPostOptions options;
    options.stop = stop.get_token();
    std::thread worker(
        [&] { benchmark::DoNotOptimize(sorvel::net::FormPost(url, "POST", kBody, options)); });
    // Stop is requested only after the request has reached the server, so the timed span measures
    // cancelling a request already in flight.
    if (!stalling.WaitForRequests(++requests)) {
      state.SkipWithError("the request never arrived");
      stop.request_stop();
      worker.join();
      break;
    }
    // Manual time: only the span from request_stop to the end of join is recorded, not the thread
    // start or the connect.
    const auto start = std::chrono::steady_clock::now();
    stop.request_stop();
    worker.join();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// Real time rather than CPU time, because most of each request is spent waiting on the socket.
BENCHMARK(BM_FormPost)->Name(kFormPost)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_BareLibcurlPost)->Name(kBareCurl)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_SideBySide)->Name(kSideBySide)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_StopLatency)
    ->Name("StopLatency")
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps the side-by-side figures for the closing line.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps the SideBySide counters, then prints as usual. A run without a "ratio" counter, such as
  // one skipped with an error, leaves the earlier values in place.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_name.function_name == kSideBySide && run.counters.count("ratio") != 0) {
        formPostUs_ = run.counters.at("FormPost_us");
        bareUs_ = run.counters.at("bare_us");
        ratio_ = run.counters.at("ratio");
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // ratio_ is still 0 unless a SideBySide run reported a ratio, so nothing is printed when that
  // benchmark was filtered out or failed.
  void PrintRatio() const {
    if (ratio_ > 0) {
      std::printf(
          "FormPost %.1f us, bare libcurl %.1f us per request (medians, taken in turns): "
          "ratio %.3f (target <= 1.2)\n",
          formPostUs_, bareUs_, ratio_);
    }
  }

 private:
  double formPostUs_ = 0;
  double bareUs_ = 0;
  double ratio_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Initialised before any benchmark runs, because FormPost and BarePost both create easy handles.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  // The reporter is passed explicitly so that it sees every run. PrintRatio comes after all
  // benchmarks, so its line is printed last.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
