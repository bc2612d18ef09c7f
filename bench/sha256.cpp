// SHA-256 throughput over a 16 MiB buffer: the program's hash on the processor's SHA extensions, on its portable
// code, and OpenSSL's on the same machine. The goal: the program's default at least half of OpenSSL's rate.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <vector>

#include "os/sha256.h"

namespace {

constexpr size_t kBytes = 16u << 20;

const std::vector<uint8_t>& Input() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> v(kBytes);
    std::mt19937 rng(5);
    for (uint8_t& b : v) b = uint8_t(rng());
    return v;
  }();
  return bytes;
}

void HashWithProgram(benchmark::State& state, bool portable) {
  if (!portable && !pugil::Sha256ShaExtensionsAvailable()) {
    state.SkipWithError("no SHA extensions on this processor");
    return;
  }
  pugil::Sha256UsePortableCode(portable);
  const std::vector<uint8_t>& input = Input();
  for (auto _ : state) {
    pugil::Sha256 sha;
    sha.Update(input.data(), input.size());
    benchmark::DoNotOptimize(sha.Finish());
  }
  pugil::Sha256UsePortableCode(false);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_Sha256ShaExtensions(benchmark::State& state) { HashWithProgram(state, false); }
void BM_Sha256Portable(benchmark::State& state) { HashWithProgram(state, true); }

void BM_Sha256OpenSsl(benchmark::State& state) {
  const std::vector<uint8_t>& input = Input();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

BENCHMARK(BM_Sha256ShaExtensions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256Portable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256OpenSsl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
