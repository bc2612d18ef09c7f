// The arcade file and sound services: one open file at a time (opened by the open service beside these),
// and the sounds of the arcade program's sound routine.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/arcade_files/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_files_detail {

constexpr uint32_t kOpenFile = 0x83E09DECu;  // the disk-file record of the open file, 0 for none
constexpr uint32_t kOpenFlag = 0x83E09DB2u;
constexpr uint32_t kReadFailed = 0x0B000001u;
constexpr uint32_t kSourceText = 0x8200D094u, kReadFailureLine = 1800;

constexpr uint32_t kMasterVolume = 0x83A386E8u;
constexpr uint32_t kBalance = 0x83E09E40u;
constexpr uint32_t kSoundParam = 0x83E09E3Cu;
constexpr uint32_t kSoundRecords = 0x83C2AEE8u, kSoundRecordSize = 28;  // 512 records
constexpr uint32_t kVolumeDivisor = 0x82000E98u, kLowest = 0x82000AA0u, kHighest = 0x82000A30u;

uint32_t OpenFile(uint8_t* base) { return vela::Load32(base, GA(kOpenFile)); }
using guest_values::Constant;

}  // namespace arcade_files_detail

// r4 = byte count, r5 = destination: 0 once something was read, 0x0B000001 otherwise.
PPC_FUNC(ArcadeSvc_ReadFile) {
  using namespace arcade_files_detail;
  Caller call(ctx, base, addr::ArcadeSvc_ReadFile);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t count = ctx.r4.u32, destination = ctx.r5.u32;
  const uint32_t file = OpenFile(base);
  if (file == 0) {
    ctx.r3.u64 = kReadFailed;
    return;
  }
  if (call(addr::DiskFile_Read, {file, destination, count}) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::HandleDiscReadError, {GA(kSourceText), kReadFailureLine});
  ctx.r3.u64 = kReadFailed;
}

// r4 = where the size goes: 1 with the size stored when a file is open, else 0.
PPC_FUNC(ArcadeSvc_GetFileSize) {
  using namespace arcade_files_detail;
  Caller call(ctx, base, addr::ArcadeSvc_GetFileSize);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t out = ctx.r4.u32;
  const uint32_t file = OpenFile(base);
  if (file == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, out, call(addr::DiskFile_GetSize, {file}));
  ctx.r3.u64 = 1;
}

PPC_FUNC(ArcadeSvc_CloseFile) {
  using namespace arcade_files_detail;
  Caller call(ctx, base, addr::ArcadeSvc_CloseFile);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t file = OpenFile(base);
  if (file == 0) return;
  call(addr::DiskFile_Close, {file});
  vela::Store32(base, GA(kOpenFile), 0);
  vela::Store8(base, GA(kOpenFlag), 0);
}

// r4 = signed byte step: the master volume (step + 100) / divisor, kept within its bounds.
PPC_FUNC(ArcadeSvc_SetMasterVolume) {
  using namespace arcade_files_detail;
  const int32_t step = int8_t(ctx.r4.u32 & 0xFF);
  const double volume = DivS(double(float(step + 100)), Constant(base, kVolumeDivisor));
  const double lowest = Constant(base, kLowest), highest = Constant(base, kHighest);
  double kept = volume;
  if (lowest > volume) {
    kept = lowest;
  } else if (volume > highest) {
    kept = highest;
  }
  vela::StoreFloat(base, GA(kMasterVolume), float(kept));
  ctx.r3.u64 = 0;
}

PPC_FUNC(ArcadeSvc_SetSoundParam) {
  vela::Store32(base, GA(arcade_files_detail::kSoundParam), uint32_t(int32_t(int16_t(ctx.r4.u32 & 0xFFFF))));
  ctx.r3.u64 = 0;
}

// r3 = where the sound's record address goes, r5 = sound id (signed 16-bit). An id outside the sound table
// names the record its index gives, around the table, as the game does.
PPC_FUNC(ArcadeSvc_PlaySound) {
  using namespace arcade_files_detail;
  Caller call(ctx, base, addr::ArcadeSvc_PlaySound);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t out = ctx.r3.u32;
  const int32_t id = int16_t(ctx.r5.u32 & 0xFFFF);
  const uint32_t record = GA(kSoundRecords) + kSoundRecordSize * uint32_t(id);
  const double master = double(vela::LoadFloat(base, GA(kMasterVolume)));
  const double balance = double(vela::LoadFloat(base, GA(kBalance)));
  call(addr::Profile_VolumeFactor);
  const double second = MulS(MulS(master, balance), ctx.f1.f64);
  call(addr::Profile_VolumeFactor);
  const double first = MulS(MulS(master, SubS(Constant(base, kHighest), balance)), ctx.f1.f64);
  ctx.f1.f64 = first;
  ctx.f2.f64 = second;
  call(addr::SoundVoice_SetVolume, {record});
  call(addr::Audio_StartCue, {record});
  vela::Store32(base, out, record);
  ctx.r3.u64 = 0;
}

}  // namespace guest
