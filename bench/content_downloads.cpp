// A large file from a static server, through the resumable download, against curl writing 1,024 bytes at a time.
#include <fstream>

#include "content/downloads/web_request_download.h"
#include "content_downloads/nginx.h"
#include "measure.h"

namespace {

constexpr size_t kFileBytes = size_t{256} << 20;
constexpr size_t kMebibyte = size_t{1} << 20;

/// What the process holds in memory now, in bytes.
size_t ResidentBytes() {
  // The kernel gives this figure in kB after some padding, which stoull skips before it stops at
  // the unit: "VmRSS:   5120 kB" yields 5120 * 1024 = 5,242,880. Without such a line the result is
  // 0.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

void WriteLargeFile(const kiln::Path& file) {
  std::string piece(kMebibyte, '\0');
  unsigned state = 1;
  // The top byte of a generator with a fixed seed, so the file has the same bytes in every run.
  for (char& byte : piece) byte = static_cast<char>((state = state * 1'103'515'245u + 12'345u) >> 24);
  kiln::ReplaceFileInPieces(file, [&](const kiln::ByteSink& write) {
    // The size is a whole number of pieces, so 256 writes of the one piece end exactly at
    // kFileBytes.
    for (size_t written = 0; written < kFileBytes; written += kMebibyte) write(piece);
  });
}

void LargeFileDownload(benchmark::State& state) {
  // Declared first so that it is destroyed last: the server and the download both work in its
  // folder.
  bench::App app;
  WriteLargeFile(app.folder / "site/large.bin");
  test::Nginx nginx(app.folder / "site");
  const std::string into = (app.folder / "into").string();
  const std::string baseline =
      fmt::format("curl -s {} | dd of={}/baseline.bin bs=1024 status=none", nginx.Url("/large.bin"), into);

  // Both peaks live outside the lambda, so they cover all iterations, not just the last.
  double longestFrame = 0;
  size_t memoryGrowth = 0;
  const auto download = std::make_shared<plumwick::WebRequestDownload>(nginx.Url("/"));
  const auto subject = [&] {
    // The previous iteration's file goes first, so that each one starts without it.
    std::filesystem::remove(into + "/large.bin");
    const size_t before = ResidentBytes();
    download->Start(into, "large.bin", 0, nullptr, nullptr, 0);
    while (!download->isDone()) {
      longestFrame = std::max(longestFrame, bench::SecondsOf([&] { app.engine.Step(); }));
      memoryGrowth = std::max(memoryGrowth, ResidentBytes() - std::min(ResidentBytes(), before));
    }
    if (download->errorCode != plumwick::WebRequestDownload::ErrorCodeEnum::None) state.SkipWithError("failed");
  };
  bench::Compare(state, subject,
                 [&] {
                   if (std::system(baseline.c_str()) != 0) state.SkipWithError("the baseline failed");
                 },
                 {.target = 1});
  state.counters["longest_frame_ms"] = longestFrame * 1e3;
  state.counters["memory_growth_MiB"] = static_cast<double>(memoryGrowth) / kMebibyte;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}

BENCHMARK(LargeFileDownload)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
