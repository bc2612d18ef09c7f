// The arcade program's picture groups: a group names a run of entries of the game's file-name table;
// reloading it releases the image slots of its previous pictures, then reads each file whole into the
// shared load buffer, builds its 44-byte image record and, for a file with a "GBIX" header, records the
// header's index and creates its texture.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace image_groups_detail {

inline constexpr uint32_t kGroupFiles = 0x83A2A130u, kFileNames = 0x83A2A0D0u, kGroupDescriptors = 0x83A2A290u;
inline constexpr uint32_t kLoadBuffer = 0x83E09D74u, kStubArgument = 0x83CA6D78u;
inline constexpr uint64_t kStubValue = 640;
inline constexpr uint32_t kEntrySize = 12, kEntryFlags = 4, kEntryIndex = 8;
inline constexpr uint32_t kLoadedBit = 0x20000000u;
inline constexpr uint64_t kRecordSize = 44;
inline constexpr uint32_t kGbix = 0x58494247u;  // "GBIX" read little-endian
inline constexpr uint32_t kGbixIndex = 8;
inline constexpr int32_t kUnitShift = 11, kUnitRound = 2047;
inline constexpr int kTraceCalls = 7;

// The slots each group id releases before it loads, and whether it then loads.
struct Release {
  int32_t group;
  uint32_t first, count;  // a run of slot ids
  uint32_t second, second_count;
  bool loads;
};
inline constexpr Release kReleases[] = {
    {-1, 0xC000, 8, 0xC010, 8, false}, {0, 0xC000, 8, 0, 0, true},     {1, 0xC010, 8, 0, 0, true},
    {2, 0xC010, 8, 0, 0, true},        {3, 0x8040, 2, 0, 0, true},     {4, 0x8000, 1, 0xC080, 1, true},
    {5, 0x8040, 2, 0, 0, false},
};

}  // namespace image_groups_detail

PPC_FUNC(ArcadeData_ReloadGroup) {
  using namespace image_groups_detail;
  Caller call(ctx, base, addr::ArcadeData_ReloadGroup);
  StackFrame<0x60> frame(ctx, base);
  const int32_t group = int32_t(ctx.r3.u32);
  bool loads = true;
  for (const Release& r : kReleases) {
    if (r.group != group) continue;
    for (uint32_t i = 0; i < r.count; ++i) call(addr::ImageRegistry_Remove, {r.first + i});
    for (uint32_t i = 0; i < r.second_count; ++i) call(addr::ImageRegistry_Remove, {r.second + i});
    loads = r.loads;
    if (!loads && group == 5) return;  // group 5 only releases
  }
  call(addr::Stub_Args2, {GA(kStubArgument), kStubValue});
  if (!loads) return;
  const uint32_t files = GA(kGroupFiles) + 2 * uint32_t(group);
  call(addr::ArcadeData_LoadImageFiles,
       {vela::Load8(base, files), vela::Load8(base, files + 1), uint64_t(uint8_t(group))});
}

// A count of 0 loads nothing (the count byte would otherwise wrap through 255 files past the group).
PPC_FUNC(ArcadeData_LoadImageFiles) {
  using namespace image_groups_detail;
  Caller call(ctx, base, addr::ArcadeData_LoadImageFiles);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint8_t first = uint8_t(ctx.r3.u32), count = uint8_t(ctx.r4.u32), group = uint8_t(ctx.r5.u32);
  const uint32_t header = frame.Local(0);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t buffer = vela::Load32(base, GA(kLoadBuffer));
    call(addr::ArcadeData_ReadWholeFile, {vela::Load32(base, GA(kFileNames) + 4 * (first + i)), buffer});
    const uint32_t descriptor = vela::Load32(base, GA(kGroupDescriptors) + 4 * group);
    const uint32_t entry = vela::Load32(base, descriptor) + kEntrySize * i;
    vela::Store32(base, entry + kEntryFlags, vela::Load32(base, entry + kEntryFlags) & ~kLoadedBit);
    const uint32_t record = call(addr::Mem_Alloc, {kRecordSize});
    call(addr::ArcadeSvc_DescribeImage, {record, buffer, 0, 0, 0});
    vela::Store32(base, entry, record);
    if (i == 0) call(addr::ArcadeSvc_SetImageDirectory, {descriptor});
    vela::Store32(base, header, vela::Load32(base, buffer));
    call(addr::ByteSwap32InPlace, {header});
    if (vela::Load32(base, header) == kGbix) {
      vela::Store32(base, entry + kEntryIndex, vela::Load32(base, buffer + kGbixIndex));
      call(addr::ByteSwap32InPlace, {entry + kEntryIndex});
      call(addr::ArcadeSvc_CreateImageFromDirectory, {i & 0xFF});
    }
  }
}

PPC_FUNC(ArcadeData_ReadWholeFile) {
  using namespace image_groups_detail;
  Caller call(ctx, base, addr::ArcadeData_ReadWholeFile);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t destination = ctx.r4.u32;
  const uint32_t handle = call(addr::ArcadeSvc_OpenFile, {ctx.r3.u32, 0});
  if (handle == 0) {
    ctx.r3.u64 = S(-1);
    return;
  }
  const uint32_t size_at = frame.Local(0);
  vela::Store32(base, size_at, 0);
  call(addr::ArcadeSvc_GetFileSize, {handle, size_at});
  const int32_t size = int32_t(vela::Load32(base, size_at));
  const int32_t units = WrapAdd(size, kUnitRound) >> kUnitShift;
  const uint32_t status = call(addr::ArcadeSvc_ReadFile, {handle, S(units), destination});
  call(addr::ArcadeSvc_CloseFile, {handle});
  if (status == 0) {
    ctx.r3.u64 = S(size);
    return;
  }
  call(addr::DebugOutputSink);
  ctx.r3.u64 = S(-1);
}

namespace image_groups_detail {

void ArcadeDataDebugTrace(Caller& call, [[maybe_unused]] uint8_t* base) {
  for (int i = 0; i < image_groups_detail::kTraceCalls; ++i) call(addr::DebugOutputSink);
}

}  // namespace image_groups_detail

PUGIL_FIGHTER_ROUTINE(ArcadeData_DebugTrace, image_groups_detail::ArcadeDataDebugTrace)

}  // namespace guest
