// Extraction throughput of a 200 MB content package against a plain copy of the package file on the same disk.
// The "ratio" counter is extraction bytes per second divided by copy bytes per second (goal: at least 0.8);
// "ratio_rw" compares with a copy through a read/write loop instead of the system's file copy.
// PUGIL_BENCH_DIR chooses the disk (default: the temporary folder).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "src/install/package_extractor.h"
#include "src/install/package_reader.h"
#include "tests/src/support/package_builder.h"

namespace {

namespace fs = std::filesystem;
using pugil::testing::PackageBuilder;

// Builds one synthetic package on disk, then in each iteration times three jobs on it in turn:
// extraction, the system's file copy and a read/write copy. Workspace owns the folder that holds
// the package and the outputs, and its file_bytes, with the package's size, turns the summed
// seconds into rates.
constexpr uint64_t kBlock = 4096;

struct Workspace {
  fs::path root;
  fs::path package;
  uint64_t file_bytes = 0;

  Workspace() {
    root = bench_support::MakeBenchFolder();
    package = root / "game.pkg";
    Build();
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // The shape of a game package: the executable, one large archive and a few small files, 200 MB in all.
  void Build() {
    PackageBuilder b;
    std::vector<std::pair<std::string, uint64_t>> files = {{"default.xex", 3932160}, {"zido_x360.fpg", 191 << 20}};
    for (int i = 0; i < 16; ++i) files.emplace_back("media/extra" + std::to_string(i) + ".bin", 300000 + i * 1013);
    const uint16_t media = b.AddFolder("media");
    uint32_t next = b.NextFreeBlock();
    std::vector<std::pair<uint32_t, uint64_t>> extents;
    for (const auto& [name, size] : files) {
      pugil::testing::PackageEntry e;
      // A prefix test: rfind from position 0 can match only at the start. The six characters of
      // "media/" are then cut, since the entry names its folder through parent.
      const bool in_media = name.rfind("media/", 0) == 0;
      e.name = in_media ? name.substr(6) : name;
      e.parent = in_media ? media : pugil::testing::kRootFolder;
      e.first_block = next;
      e.size = uint32_t(size);
      b.Add(e);
      extents.emplace_back(next, size);
      // Rounds up to whole blocks, so files do not share one: 3932160 bytes take exactly 960
      // blocks, while 300000 bytes fill 73 and put their last 992 bytes in a 74th.
      next += uint32_t((size + kBlock - 1) / kBlock);
      file_bytes += size;
    }
    // Header and file table from the builder; the data blocks are streamed after them, hash blocks as zeros.
    std::vector<uint8_t> head = b.Build();
    std::ofstream out(package, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    // 1 MiB of noise is 256 blocks, which n walks through cyclically across all files, so the 200
    // MB need no more random numbers than that. The fixed seed gives the same bytes in every run.
    std::vector<char> noise(1 << 20);
    std::mt19937 rng(1);
    for (char& c : noise) c = char(rng());
    const std::vector<char> zeros(kBlock, 0);
    uint64_t position = head.size();
    uint64_t n = 0;
    for (const auto& [first, size] : extents) {
      for (uint64_t done = 0, block = first; done < size; done += kBlock, ++block) {
        const uint64_t at = b.BlockOffset(block);
        for (; position < at; position += kBlock) out.write(zeros.data(), kBlock);
        const uint64_t len = std::min<uint64_t>(kBlock, size - done);
        out.write(noise.data() + (n++ % 256) * kBlock, std::streamsize(len));
        position += len;
      }
    }
    if (!out) throw std::runtime_error("cannot write the benchmark package");
  }
};

// The steady clock does not jump when the system time is changed, so a difference cannot be
// negative.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void CopyWithReadWrite(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // 170 blocks make 696320 bytes, the most that one read asks for.
  std::vector<char> buffer(170 * kBlock);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got <= 0) break;
    if (::write(out, buffer.data(), size_t(got)) != got) break;
  }
  ::close(in);
  ::close(out);
}

void BM_ExtractPackageVsCopy(benchmark::State& state) {
  // Static, so the package is built on the first call only and the folder is removed at program
  // exit, outside the timings.
  static Workspace ws;
  const uint64_t package_bytes = fs::file_size(ws.package);
  const fs::path extracted = ws.root / "out";
  const fs::path copy = ws.root / "copy.pkg";
  double extract_s = 0, copy_s = 0, rw_s = 0;

  for (auto _ : state) {
    // Clears the last iteration's outputs before the clock starts, so that each extraction begins
    // without its folder.
    fs::remove_all(extracted);
    fs::remove(copy);
    pugil::StfsPackage package;
    // Opening the package and reading its file table count as extraction time.
    auto t = std::chrono::steady_clock::now();
    if (!package.Open(ws.package).ok() || !package.ReadFileTable().ok()) state.SkipWithError("package unreadable");
    const pugil::StfsResult r = pugil::ExtractStfsPackage(package, extracted, {});
    const double e = Seconds(t);
    if (!r.ok()) state.SkipWithError(r.message.c_str());
    extract_s += e;
    // Only the extraction is reported as the iteration's time; both copies reach the results
    // through the counters alone.
    state.SetIterationTime(e);

    t = std::chrono::steady_clock::now();
    fs::copy_file(ws.package, copy, fs::copy_options::overwrite_existing);
    copy_s += Seconds(t);
    // Removed between the timings, so the read/write copy also creates its file anew instead of
    // truncating an existing one.
    fs::remove(copy);

    t = std::chrono::steady_clock::now();
    CopyWithReadWrite(ws.package, copy);
    rw_s += Seconds(t);
  }
  const double runs = double(state.iterations());
  // Extraction is credited with the files' contents only, the copies with the whole package
  // including its header and tables. Each rate comes from times summed over all iterations, so the
  // ratios weigh slow runs by their length and are not averages of per-run ratios.
  const double extract_rate = runs * double(ws.file_bytes) / extract_s;
  const double copy_rate = runs * double(package_bytes) / copy_s;
  state.counters["ratio"] = extract_rate / copy_rate;
  state.counters["ratio_rw"] = extract_rate / (runs * double(package_bytes) / rw_s);
  state.counters["extract_MBps"] = extract_rate / 1e6;
  state.counters["copy_MBps"] = copy_rate / 1e6;
  state.SetBytesProcessed(int64_t(ws.file_bytes) * int64_t(state.iterations()));
}
// Manual time makes the library use the value from SetIterationTime; otherwise the clean-up and
// both copies would count too. The iteration count is fixed at 5, so the library does not search
// for one.
BENCHMARK(BM_ExtractPackageVsCopy)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
