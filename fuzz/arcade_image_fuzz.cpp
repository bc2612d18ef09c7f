// ArcadeSvc_DescribeImage on any image file, in its file form (no width given): the file lies at the start
// of a buffer of the load buffer's size, which ends against an inaccessible page, and the ArcadeImage on a
// page of its own.
// Properties: the routine writes nothing but the record and the two size words of the image chunk, which it
// turns big-endian; the record describes the chunk the first chunk's length points at, or an empty image
// without pixels when that chunk would lie past the buffer; a second call swaps the size words back.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/startup/arcade_images/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;

constexpr uint32_t kBuffer = 0x50000000u, kBufferSize = 0x500000u;
constexpr uint32_t kImage = 0x60000000u, kImageSize = 44;
constexpr uint32_t kKeptWord = 0x12345678u;

uint32_t LittleWord(const std::vector<uint8_t>& file, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t(at + i < file.size() ? file[at + i] : 0) << (8 * i);
  return v;
}

void Describe() {
  vela::PPCContext ctx{};
  ctx.r3.u64 = kImage;
  ctx.r4.u64 = kBuffer;
  ctx.r5.u64 = kKeptWord;
  ctx.r6.u64 = 0;
  ctx.r7.u64 = 0;
  CallGuest(ctx, guest::addr::ArcadeSvc_DescribeImage);
}

void Prepare(uint8_t*) {
  OpenGuest(kBuffer, kBufferSize);
  OpenGuest(kImage, kGuestPage);
  InstallRoutines(guest::routine_lists::startup_arcade_images);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size > kBufferSize) return 0;
  const std::vector<uint8_t> file(data, data + size);
  std::vector<uint8_t> expected(std::max<size_t>(size, 64), 0);
  std::copy(file.begin(), file.end(), expected.begin());
  if (size) std::memcpy(base + kBuffer, file.data(), size);
  std::memset(base + kImage, 0xEE, kGuestPage);

  const uint32_t first_chunk = LittleWord(file, 4);
  const bool read = first_chunk <= kBufferSize - 24;
  const uint32_t header = 16 + first_chunk;  // the image chunk's header, from the buffer's start
  uint32_t width = 0, height = 0;
  if (read) {
    if (expected.size() < header + 8) expected.resize(header + 8, 0);
    std::swap(expected[header + 4], expected[header + 5]);
    std::swap(expected[header + 6], expected[header + 7]);
    width = uint32_t(expected[header + 4]) << 8 | expected[header + 5];
    height = uint32_t(expected[header + 6]) << 8 | expected[header + 7];
  }
  Describe();

  FUZZ_CHECK(std::memcmp(base + kBuffer, expected.data(), expected.size()) == 0);
  FUZZ_CHECK(vela::Load32(base, kImage + 0) == (read ? kBuffer + header + 8 : 0));
  FUZZ_CHECK(vela::Load32(base, kImage + 4) == kKeptWord && vela::Load32(base, kImage + 12) == kKeptWord);
  FUZZ_CHECK(vela::Load32(base, kImage + 8) == 16);
  FUZZ_CHECK(vela::Load32(base, kImage + 16) == width && vela::Load32(base, kImage + 20) == height);
  FUZZ_CHECK(vela::Load32(base, kImage + 24) == width * height * 16);
  for (const uint32_t at : {28u, 32u, 36u, 40u}) FUZZ_CHECK(vela::Load32(base, kImage + at) == 0);
  for (uint32_t at = kImageSize; at < kGuestPage; ++at) FUZZ_CHECK(base[kImage + at] == 0xEE);

  Describe();  // the size words swapped back: the file is as it was
  FUZZ_CHECK(size == 0 || std::memcmp(base + kBuffer, file.data(), size) == 0);

  // The buffer as the next run finds it: zero.
  std::memset(base + kBuffer, 0, expected.size());
  return 0;
}
