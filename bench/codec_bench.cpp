// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Speed and memory of the section codec against zlib, on a fixed-seed generated corpus.
// Every corpus file is compressed by our compressor, by the exhaustive reference search, by
// zlib at levels 6 and 1, and decompressed by our reader and by zlib's inflate (of zlib's own
// level-6 output). Saving adds the read-back that a save makes of every section it compressed;
// it runs on one thread and on all of them (DAT_THREADS or the CPUs it may run on), the pack of
// 1,000 levels and the single 64 MiB section showing the two ways threads are used.
// After the benchmarks a table gives the times and the ratios; then the peak heap of
// compressing and decompressing 8 MiB.
#include <benchmark/benchmark.h>
#include <zlib.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/counting_allocator.h"
#include "codec/compressor.h"
#include "codec/decompressor.h"
#include "document/dat_file.h"
#include "platform/memory_stream.h"
#include "platform/thread_count.h"
#include "tests/support/bytes.h"
#include "tests/support/corpus.h"
#include "tests/support/literal_match_finder.h"
#include "tests/support/token_mix.h"

namespace dat {
namespace {

using test_support::TBytes;
constexpr std::size_t kMiB = 1 << 20;
// The exhaustive search is skipped on a file where it would take longer than this.
constexpr double kLiteralBudgetSeconds = 60;

// A corpus file: one input, or several inputs each packed as its own section (a DAT file of
// levels).
struct TCorpusFile {
  std::string name;
  std::vector<TBytes> parts;
  [[nodiscard]] std::size_t Size() const {
    std::size_t size = 0;
    for (const TBytes& part : parts) size += part.size();
    return size;
  }
};

std::vector<TCorpusFile> Corpus() {
  std::vector<TCorpusFile> files = {
      {"levels-2048", {test_support::LevelLike(kMiB, 2048, 1)}},
      {"levels-10240", {test_support::LevelLike(kMiB, 10240, 2)}},
      {"text", {test_support::TextLike(kMiB, 3)}},
      {"random", {test_support::RandomBytes(kMiB, 4)}},
      {"base64", {test_support::Base64Text(kMiB, 5)}},
      {"zeros", {test_support::Run(kMiB, 0)}},
      {"pack-30x2048", {}},
      {"pack-1000x2048", {}},
      {"levels-64MiB", {test_support::LevelLike(64 * kMiB, 2048, 6)}},
  };
  const auto pack = [&](const std::string& name, std::uint64_t levels, std::uint64_t seed) {
    for (TCorpusFile& file : files) {
      if (file.name != name) continue;
      for (std::uint64_t k = 0; k < levels; ++k)
        file.parts.push_back(test_support::Level2048(seed + k));
    }
  };
  pack("pack-30x2048", 30, 100);
  pack("pack-1000x2048", 1000, 200);
  return files;
}

// A target that keeps nothing but a byte count, so that only the codec's own memory counts.
class TCountingStream final : public TStream {
 public:
  [[nodiscard]] std::int64_t Size() const override { return size_; }
  [[nodiscard]] std::int64_t Position() const override { return size_; }
  void Seek(std::int64_t offset) override { size_ = offset; }
  [[nodiscard]] std::size_t Read(std::span<std::uint8_t>) override { return 0; }
  void Write(std::span<const std::uint8_t> bytes) override {
    size_ += static_cast<std::int64_t>(bytes.size());
  }

 private:
  std::int64_t size_ = 0;
};

std::unique_ptr<TMemoryStream> StreamOf(std::span<const std::uint8_t> bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(bytes);
  stream->Seek(0);
  return stream;
}

TBytes Pack(TDosDatCompressor& compressor, const TBytes& input) {
  const auto source = StreamOf(input);
  TMemoryStream target;
  static_cast<void>(compressor.PackSection(*source, target));
  return TBytes(target.Bytes().begin(), target.Bytes().end());
}

TBytes Deflate(const TBytes& input, int level) {
  uLongf size = compressBound(static_cast<uLong>(input.size()));
  TBytes out(size);
  if (compress2(out.data(), &size, input.data(), static_cast<uLong>(input.size()), level) != Z_OK) {
    throw std::runtime_error("zlib compress2 failed");
  }
  out.resize(size);
  return out;
}

void Inflate(const TBytes& packed, TBytes& out) {
  uLongf size = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) {
    throw std::runtime_error("zlib uncompress failed");
  }
}

// What one corpus file needs prepared: our sections and zlib's streams, part by part.
struct TPrepared {
  TCorpusFile file;
  std::vector<TBytes> sections;
  std::vector<TBytes> deflated;
  std::size_t oursSize = 0;
  std::size_t zlib6Size = 0;
  bool literalInBudget = true;
  double literalEstimate = 0;
};

// The exhaustive search's time on the whole file, extrapolated from its first 64 KiB.
double EstimateLiteralSeconds(const TCorpusFile& file) {
  TDosDatCompressor literal(std::make_unique<test_support::TLiteralMatchFinder>());
  double seconds = 0;
  std::size_t sampled = 0;
  for (const TBytes& part : file.parts) {
    const TBytes head(part.begin(), part.begin() + static_cast<std::ptrdiff_t>(
                                                       std::min<std::size_t>(part.size(), 65536)));
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Pack(literal, head));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sampled += head.size();
    if (sampled >= 65536) break;
  }
  return seconds * static_cast<double>(file.Size()) / static_cast<double>(sampled);
}

TPrepared Prepare(TCorpusFile file) {
  TPrepared p;
  TDosDatCompressor compressor;
  for (const TBytes& part : file.parts) {
    p.sections.push_back(Pack(compressor, part));
    p.deflated.push_back(Deflate(part, 6));
    p.oursSize += p.sections.back().size();
    p.zlib6Size += p.deflated.back().size();
  }
  p.literalEstimate = EstimateLiteralSeconds(file);
  p.literalInBudget = p.literalEstimate <= kLiteralBudgetSeconds;
  p.file = std::move(file);
  return p;
}

// The input streams are filled before the clock runs, as zlib's inputs are.
std::vector<std::unique_ptr<TMemoryStream>> StreamsOf(const std::vector<TBytes>& parts) {
  std::vector<std::unique_ptr<TMemoryStream>> streams;
  for (const TBytes& part : parts) streams.push_back(StreamOf(part));
  return streams;
}

void CompressOurs(benchmark::State& state, const TPrepared* p) {
  const auto sources = StreamsOf(p->file.parts);
  for (auto _ : state) {
    for (const auto& source : sources) {
      source->Seek(0);
      TDosDatCompressor compressor;
      TCountingStream target;
      benchmark::DoNotOptimize(compressor.PackSection(*source, target));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p->file.Size()));
}

// A save of the corpus file as a DAT file: every section compressed, then read back and
// compared before it is written.
void SaveOurs(benchmark::State& state, const TPrepared* p, int threads) {
  TSections sections;
  for (const TBytes& part : p->file.parts) {
    static_cast<void>(
        sections.Add(std::make_unique<TDatSection>(TByteBuffer(part.begin(), part.end()))));
  }
  for (auto _ : state) {
    TCountingStream target;
    WriteDatFile(sections, target, {}, {}, {.threads = threads});
    benchmark::DoNotOptimize(target.Size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p->file.Size()));
}

void CompressLiteral(benchmark::State& state, const TPrepared* p) {
  const auto sources = StreamsOf(p->file.parts);
  for (auto _ : state) {
    for (const auto& source : sources) {
      source->Seek(0);
      TDosDatCompressor compressor(std::make_unique<test_support::TLiteralMatchFinder>());
      TCountingStream target;
      benchmark::DoNotOptimize(compressor.PackSection(*source, target));
    }
  }
}

void CompressZlib(benchmark::State& state, const TPrepared* p, int level) {
  for (auto _ : state) {
    for (const TBytes& part : p->file.parts) benchmark::DoNotOptimize(Deflate(part, level));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p->file.Size()));
}

void DecompressOurs(benchmark::State& state, const TPrepared* p) {
  const auto sources = StreamsOf(p->sections);
  for (auto _ : state) {
    for (const auto& source : sources) {
      source->Seek(0);
      TCountingStream target;
      TDosDatDecompressor decompressor;
      benchmark::DoNotOptimize(decompressor.UnpackSection(*source, target));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p->file.Size()));
}

void DecompressZlib(benchmark::State& state, const TPrepared* p) {
  std::vector<TBytes> outputs;
  for (const TBytes& part : p->file.parts) outputs.emplace_back(part.size());
  for (auto _ : state) {
    for (std::size_t k = 0; k < p->deflated.size(); ++k) {
      Inflate(p->deflated[k], outputs[k]);
      benchmark::DoNotOptimize(outputs[k].data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p->file.Size()));
}

// Keeps the console output and remembers each benchmark's time per iteration, in seconds.
class TCollectingReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      seconds[run.run_name.function_name] =
          run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }
  std::map<std::string, double> seconds;
};

struct THeapFigure {
  std::size_t input = 0;
  std::size_t peak = 0;
  std::size_t section = 0;
};

// Peak heap while compressing `input` (its own copy excluded: it lives in the source stream
// already), and while decompressing its section.
std::pair<THeapFigure, THeapFigure> MeasureHeap(const TBytes& input) {
  const auto source = StreamOf(input);
  TMemoryStream packed;
  THeapFigure compress{input.size(), 0, 0};
  {
    const std::size_t before = bench::HeapInUse();
    bench::ResetHeapPeak();
    TCountingStream target;
    TDosDatCompressor compressor;
    compress.section = static_cast<std::size_t>(compressor.PackSection(*source, target));
    compress.peak = bench::HeapPeak() - before;
  }
  source->Seek(0);
  PackSectionTo(*source, packed);
  packed.Seek(0);
  THeapFigure decompress{input.size(), 0, compress.section};
  {
    const std::size_t before = bench::HeapInUse();
    bench::ResetHeapPeak();
    TCountingStream target;
    TDosDatDecompressor decompressor;
    static_cast<void>(decompressor.UnpackSection(packed, target));
    decompress.peak = bench::HeapPeak() - before;
  }
  return {compress, decompress};
}

double Ms(double seconds) {
  return seconds * 1000;
}

// Every benchmark of every corpus file, named kind/ours-or-other/file for the table.
void RegisterBenchmarks(const std::vector<std::unique_ptr<TPrepared>>& prepared, int threads) {
  for (const auto& p : prepared) {
    const std::string& n = p->file.name;
    benchmark::RegisterBenchmark(("compress/ours/" + n).c_str(), CompressOurs, p.get())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("save/ours/" + n).c_str(), SaveOurs, p.get(), 1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("save/ours-all/" + n).c_str(), SaveOurs, p.get(), threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (p->literalInBudget) {
      benchmark::RegisterBenchmark(("compress/literal/" + n).c_str(), CompressLiteral, p.get())
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    }
    benchmark::RegisterBenchmark(("compress/zlib-6/" + n).c_str(), CompressZlib, p.get(), 6)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("compress/zlib-1/" + n).c_str(), CompressZlib, p.get(), 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("decompress/ours/" + n).c_str(), DecompressOurs, p.get())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("decompress/inflate/" + n).c_str(), DecompressZlib, p.get())
        ->Unit(benchmark::kMillisecond);
  }
}

// A ratio with two significant digits at least, so that ratios far below 1 still say
// something; "-" when either time is missing.
std::string RatioText(double a, double b) {
  char text[32];
  if (a < 0 || b <= 0) return "-";
  std::snprintf(text, sizeof text, a / b >= 0.1 ? "%.2f" : "%.4f", a / b);
  return text;
}

// Milliseconds with two decimals; "skipped" for a benchmark that did not run.
std::string MsText(double seconds) {
  char text[32];
  if (seconds < 0) return "skipped";
  std::snprintf(text, sizeof text, "%.2f", Ms(seconds));
  return text;
}

// One Markdown table row of `cells`.
void PrintRow(const std::vector<std::string>& cells) {
  std::string row = "|";
  for (const std::string& cell : cells) row += " " + cell + " |";
  std::printf("%s\n", row.c_str());
}

// The speed table's row of one corpus file, from the times the reporter collected.
std::vector<std::string> SpeedRow(const TPrepared& p, const TCollectingReporter& reporter) {
  const std::string& n = p.file.name;
  const auto time = [&](const std::string& kind) {
    const auto it = reporter.seconds.find(kind + "/" + n);
    return it == reporter.seconds.end() ? -1.0 : it->second;
  };
  const double ours = time("compress/ours");
  const double literal = time("compress/literal");
  const double z6 = time("compress/zlib-6");
  const double z1 = time("compress/zlib-1");
  const double decode = time("decompress/ours");
  const double inflate = time("decompress/inflate");
  const double save = time("save/ours");
  const double save_all = time("save/ours-all");
  // What the read-back adds to compressing, as a share of compressing.
  char share[32] = "-";
  if (save > 0 && ours > 0) {
    std::snprintf(share, sizeof share, "%.1f %%", 100 * (save - ours) / ours);
  }
  std::string literal_text = MsText(literal);
  if (literal < 0 && !p.literalInBudget) {
    char text[64];
    std::snprintf(text, sizeof text, "skipped (~%.0f s)", p.literalEstimate);
    literal_text = text;
  }
  return {n,
          std::to_string(p.file.Size()),
          MsText(ours),
          MsText(z6),
          MsText(z1),
          literal_text,
          RatioText(ours, z6),
          RatioText(ours, z1),
          RatioText(ours, literal),
          MsText(decode),
          MsText(inflate),
          RatioText(decode, inflate),
          MsText(save),
          share,
          MsText(save_all),
          RatioText(save_all, z1),
          RatioText(save, save_all),
          std::to_string(p.oursSize),
          std::to_string(p.zlib6Size)};
}

void PrintSpeedTable(const std::vector<std::unique_ptr<TPrepared>>& prepared,
                     const TCollectingReporter& reporter, int threads) {
  std::printf(
      "\n| corpus | bytes | ours | zlib-6 | zlib-1 | literal | ours/zlib-6 | ours/zlib-1 | "
      "ours/literal | decode ours | inflate | decode ours/inflate | save | read-back share | "
      "save, all threads | save all/zlib-1 | threads speed-up | section bytes | zlib-6 bytes |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
      "---:|\n");
  for (const auto& p : prepared) PrintRow(SpeedRow(*p, reporter));
  std::printf(
      "\nTimes in milliseconds per corpus file (a pack: one section per level); zlib on one "
      "thread; \"all threads\": %d threads on %d CPUs.\n",
      threads, UsableCpus());
}

// The peak heap of compressing and decompressing 8 MiB of level-like and of random bytes.
void PrintHeapTable() {
  std::printf(
      "\n| peak heap, 8 MiB | compressing | per input byte | decompressing | payload + output |\n"
      "|---|---:|---:|---:|---:|\n");
  const std::vector<std::pair<std::string, TBytes>> large = {
      {"levels-2048", test_support::LevelLike(8 * kMiB, 2048, 11)},
      {"random", test_support::RandomBytes(8 * kMiB, 12)},
  };
  for (const auto& [name, input] : large) {
    const auto [compress, decompress] = MeasureHeap(input);
    const std::size_t payload_and_output = compress.section - 10 + input.size();
    std::printf("| %s | %zu | %.2f | %zu | %zu |\n", name.c_str(), compress.peak,
                static_cast<double>(compress.peak) / static_cast<double>(input.size()),
                decompress.peak, payload_and_output);
  }
}

}  // namespace
}  // namespace dat

int main(int argc, char** argv) {
  using namespace dat;
#if defined(__GLIBC__)
  // Blocks up to 32 MiB come from the heap and freed ones stay there for the next call, fixed
  // from the start. Left to adapt, the C library's thresholds follow which large blocks were
  // freed first, and whether each call then pays for fresh pages changed with them (a tenth
  // of a 1 MiB compression, three times a megabyte of zeros). The times then measure the
  // codec; the whole-program rows measure the programs, which map large blocks themselves.
  static_cast<void>(mallopt(M_MMAP_THRESHOLD, 32 << 20));
  static_cast<void>(mallopt(M_TRIM_THRESHOLD, 256 << 20));
#endif
  benchmark::Initialize(&argc, argv);
  const int threads = ThreadCount();
  std::vector<std::unique_ptr<TPrepared>> prepared;
  for (TCorpusFile& file : Corpus()) {
    prepared.push_back(std::make_unique<TPrepared>(Prepare(std::move(file))));
  }
  RegisterBenchmarks(prepared, threads);
  TCollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintSpeedTable(prepared, reporter, threads);
  PrintHeapTable();
  return 0;
}
