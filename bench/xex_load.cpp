// Loading a 20 MB executable image into guest memory (plain, and in the LZX form) against reading the same bytes
// from the same disk and copying them into guest memory. PUGIL_BENCH_DIR chooses the disk (default: the temporary
// folder).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_folder.h"
#include "runtime/vela/kernel/status.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/runtime.h"
#include "tests/runtime/xex_builder.h"

namespace {

namespace fs = std::filesystem;
using pugil::testing::XexBuilder;

// 20 << 20 is 20,971,520 bytes. The generated image, the baseline's copy and the byte counts all
// use this size, so the reported rates can be compared.
constexpr uint32_t kImageSize = 20u << 20;
constexpr uint32_t kLoadAddress = 0x82000000u;

struct Workspace {
  fs::path root;

  Workspace() {
    root = bench_support::MakeBenchFolder();
    std::vector<uint8_t> image(kImageSize);
    uint32_t seed = 1;
    for (auto& byte : image) {
      // The fixed starting seed gives the same bytes on every run. The top byte is taken because
      // the low bits of such a generator repeat after short cycles; the first step gives
      // 1015568748, whose top byte is 60.
      seed = seed * 1664525u + 1013904223u;
      byte = uint8_t(seed >> 24);
    }
    XexBuilder::WriteBytes(root / "plain.xex", XexBuilder().EntryPoint(0x82170000u).PlainImage(image).Build());
    XexBuilder::WriteBytes(root / "lzx.xex",
                           XexBuilder().EntryPoint(0x82170000u).PlainImage(image).LzxImage(image, 0x20000, 16).Build());
    std::ofstream(root / "image.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  }
  ~Workspace() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// The files are built on the first call and shared by all three benchmarks; the folder is removed
// at normal program exit.
Workspace& Files() {
  static Workspace workspace;
  return workspace;
}

std::unique_ptr<vela::Runtime> MakeRuntime() {
  auto runtime =
      std::make_unique<vela::Runtime>(Files().root, Files().root / "user", fs::path(), fs::path(), fs::path());
  if (runtime->Setup(nullptr, {}) != vela::kStatusSuccess) throw std::runtime_error("setup failed");
  return runtime;
}

void Load(benchmark::State& state, const char* name) {
  // Setup happens before the loop and is not timed; every iteration loads into this same runtime.
  auto runtime = MakeRuntime();
  const std::string path = std::string("game:\\") + name;
  for (auto _ : state) {
    if (runtime->LoadXexImage(path) != vela::kStatusSuccess) {
      state.SkipWithError("load failed");
      // SkipWithError does not leave the loop by itself.
      break;
    }
  }
  // Both forms count unpacked bytes, so the LZX rate is not based on its compressed size.
  state.SetBytesProcessed(int64_t(state.iterations()) * kImageSize);
}

void BM_LoadPlainImage(benchmark::State& state) { Load(state, "plain.xex"); }
void BM_LoadLzxImage(benchmark::State& state) { Load(state, "lzx.xex"); }

void BM_ReadAndCopyIntoGuestMemory(benchmark::State& state) {
  auto runtime = MakeRuntime();
  uint8_t* guest = runtime->memory()->virtual_membase() + kLoadAddress;
  for (auto _ : state) {
    std::ifstream in(Files().root / "image.bin", std::ios::binary);
    // Allocating and zeroing this buffer is part of the measured time.
    std::vector<uint8_t> bytes(kImageSize);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    std::memcpy(guest, bytes.data(), bytes.size());
    // Makes the compiler treat the copied bytes as observed, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kImageSize);
}

BENCHMARK(BM_LoadPlainImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLzxImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndCopyIntoGuestMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
