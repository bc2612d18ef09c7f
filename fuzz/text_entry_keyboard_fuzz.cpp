// The text-entry window's keyboard report scan over any run of keyboard reports: the window opened with
// modes from the input, then one report after another through the scan, the keyboard handler, the key
// mapping and the edit codes, on synthetic key tables.
// Properties: nothing outside the window's records, the window-open byte and the stack is written; the
// field stays within its 160 cells with the cursor inside it; every result is 1, -1 or 0; a report that
// repeats its predecessor lists no new key but the rollover code.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/native_services/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kStatePages = 0x83BE9000u, kStatePagesSize = 2 * kGuestPage;
constexpr uint32_t kTablePages = 0x83A25000u, kTablePagesSize = 4 * kGuestPage, kCharacters = 0x83A40000u;
constexpr uint32_t kWindowOpenPage = 0x83C98000u, kReportPointerPage = 0x83CD6000u, kSharedInputPage = 0x83CA2000u;
constexpr uint32_t kReportPointer = 0x83CD6918u, kReport = 0x40000000u, kKindByte = 0x40000100u;
constexpr uint32_t kParams = 0x40000200u;
constexpr uint32_t kScanWords = 0x83A25CE8u, kScanKana = 0x83A26EE8u, kTwoByteForms = 0x83A27A58u;
constexpr uint32_t kCount = 0x83BE9FD2u, kCursor = 0x83BE9FD4u, kNewKeys = 0x83BE9FA0u, kCells = 160;
constexpr size_t kHeader = 6, kReportSize = 9;  // requested, permitted, maximum; modifiers, reserved, keys, kind

void Zero(vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0; }

void Prepare(uint8_t* base) {
  OpenGuest(kStatePages, kStatePagesSize);
  OpenGuest(kTablePages, kTablePagesSize);
  OpenGuest(kCharacters, kGuestPage);
  for (const uint32_t page : {kWindowOpenPage, kReportPointerPage, kSharedInputPage, kReport}) {
    OpenGuest(page, kGuestPage);
  }
  // Letters and digits, the edit keys, and kana on the letter keys.
  for (uint32_t k = 0; k < 26; ++k) {
    vela::Store32(base, kScanWords + 4 * (4 + k), 'a' + k);
    vela::Store16(base, kCharacters + 2 * k, uint16_t(0x82A0 + 2 * k));
    vela::Store32(base, kScanKana + 4 * (4 + k), kCharacters + 2 * k);
  }
  for (uint32_t c = 0x20; c < 0x80; ++c) vela::Store32(base, kTwoByteForms + 4 * (c - 0x20), kCharacters + 0x100);
  vela::Store16(base, kCharacters + 0x100, 0x8281);
  const uint32_t commands[][2] = {{0x28, 100000}, {0x29, 100001}, {0x2A, 100002}, {0x2C, 100004}, {0x4C, 100025},
                                  {0x4F, 100028}, {0x50, 100029}, {0x51, 100007}, {0x52, 100008}, {0x2F, 0x814A},
                                  {0x30, 0x814B}, {0x31, 100041}, {0x3A, 100052}, {0x3B, 100051}, {0x3C, 100044},
                                  {0x3D, 100045}, {0x3E, 100035}, {0x3F, 100047}, {0x40, 100048}};
  for (const auto& c : commands) vela::Store32(base, kScanWords + 4 * c[0], c[1]);
  InstallRoutines(guest::routine_lists::native_services);
  for (const uint32_t a : {addr::NativeDraw_FillRect, addr::NativeDraw_Sprite, addr::ArcadeFloatTable_Get,
                           addr::GlyphText_QueueString, addr::NativeSvc_PlaySound241, addr::NativeSvc_PlaySound243,
                           addr::NativeSvc_PlayCursorSound, addr::NativeSvc_PlaySound245, addr::NativeSvc_PlaySound244,
                           addr::NativeSvc_PlaySound242, addr::Stub_Args3Ret0, addr::Stub_Args2Ret0,
                           addr::Stub_ReturnZero, addr::ArcadeSvc_TrigOfAngleB}) {
    Place(a, &Zero);
  }
}

std::vector<uint8_t> Copy(const uint8_t* base, uint32_t address, uint32_t size) {
  return std::vector<uint8_t>(base + address, base + address + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < kHeader) return 0;
  ZeroGuest(kStatePages, kStatePagesSize);
  ZeroGuest(kReport, kGuestPage);
  vela::Store16(base, kParams, uint16_t(data[4] % 157));
  vela::Store16(base, kParams + 2, uint16_t(data[0] << 8 | data[1]));
  vela::Store16(base, kParams + 4, uint16_t(data[2] << 8 | data[3]));
  vela::Store8(base, kParams + 12, 0);
  vela::Store32(base, kReportPointer, data[5] & 1 ? kReport : 0);
  vela::PPCContext open{};
  open.r3.u64 = kParams;
  CallGuest(open, addr::TextEntry_Open);
  const auto tables = Copy(base, kTablePages, kTablePagesSize);
  std::vector<uint8_t> previous(6, 0);
  for (size_t at = kHeader; at + kReportSize <= size; at += kReportSize) {
    const uint8_t* r = data + at;
    std::memcpy(base + kReport, r, 8);
    vela::Store32(base, kReport + 8, kKindByte);
    vela::Store8(base, kKindByte, r[8]);
    const bool same = std::memcmp(r + 2, previous.data(), 6) == 0;
    vela::PPCContext ctx{};
    ctx.r3.u64 = kReport;
    CallGuest(ctx, addr::TextEntry_ScanKeyReport);
    const int32_t result = int32_t(ctx.r3.u32);
    FUZZ_CHECK(result == 0 || result == 1 || result == -1);
    if (same) {
      for (uint32_t i = 0; i < 6; ++i) {
        const uint8_t k = vela::Load8(base, kNewKeys + i);
        FUZZ_CHECK(k == 0 || k == 1);
      }
    }
    const int16_t count = int16_t(vela::Load16(base, kCount)), cursor = int16_t(vela::Load16(base, kCursor));
    FUZZ_CHECK(count >= 0 && count <= int16_t(kCells));
    FUZZ_CHECK(cursor >= 0 && cursor <= count);
    std::memcpy(previous.data(), r + 2, 6);
    if (result != 0) break;
  }
  FUZZ_CHECK(Copy(base, kTablePages, kTablePagesSize) == tables);
  return 0;
}
