// The arcade program's native services of this area: the open of its data file into the service's one
// disk-file record, the image directory, the frame it presents and ticks while it waits, the volume scale,
// the rounding of a float, and two stubs that answer 0.
#include <bit>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/arcade_file_service/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_file_service_detail {

// Opens the arcade program's data file and keeps the state that the read, size, close and sound
// services pick up from fixed addresses. Opening fills the one shared file record, publishes it
// through the handle word and resets the words and halfwords around it. The present service draws
// a frame and then runs a game tick. The volume scale is stored as a float that the sound service
// later uses to split the master volume between its two channel values.
constexpr uint32_t kImageDirectory = 0x83E09DD8u;
constexpr uint32_t kOpenFlag = 0x83E09DB2u;  // byte
constexpr uint32_t kStateBlock = 0x83E09DE8u;
constexpr uint32_t kHandle = 0x83E09DECu;
constexpr uint32_t kSizes[] = {0x83E09DF4u, 0x83E09DF8u};
constexpr uint32_t kClearedWords[] = {0x83E09DFCu, 0x83E09E00u, 0x83E09E04u, 0x83E09E08u, 0x83E09E0Cu,
                                      0x83E09E14u, 0x83E09E1Cu, 0x83E09E24u, 0x83E09E2Cu};
constexpr uint32_t kClearedHalfwords[] = {0x83E09E30u, 0x83E09E38u, 0x83E09E3Au};
constexpr uint32_t kFileRecord = 0x83C339C0u;
constexpr uint32_t kReadMode = 0x82000A9Cu;
constexpr uint32_t kSourceText = 0x8200D094u, kOpenLine = 1775;
constexpr uint32_t kFrameCount = 0x83E09F40u;
constexpr uint32_t kVolumeScale = 0x83E09E40u, kVolumeDivisorF = 0x82000CDCu;
constexpr int32_t kVolumeBias = 32;
constexpr uint32_t kRoundingF = 0x82000AD8u;

}  // namespace arcade_file_service_detail

PPC_FUNC(ArcadeSvc_SetImageDirectory) {
  using namespace arcade_file_service_detail;
  vela::Store32(base, GA(kImageDirectory), ctx.r3.u32);
  ctx.r3.u64 = 0;
}

PPC_FUNC(ArcadeSvc_OpenFile) {
  using namespace arcade_file_service_detail;
  Caller call(ctx, base, addr::ArcadeSvc_OpenFile);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = GA(kFileRecord);
  const bool opened = call(addr::DiskFile_Open, {record, ctx.r3.u32, GA(kReadMode)}) != 0;
  vela::Store8(base, GA(kOpenFlag), opened ? 1 : 0);
  if (opened) {
    // Published only after a successful open, because the file services take a nonzero word here
    // as the open file.
    vela::Store32(base, GA(kHandle), record);
    const uint32_t size = call(addr::DiskFile_GetSize, {record});
    for (uint32_t a : kSizes) vela::Store32(base, GA(a), size);
    for (uint32_t a : kClearedWords) vela::Store32(base, GA(a), 0);
    for (uint32_t a : kClearedHalfwords) vela::Store16(base, GA(a), 0);
  } else {
    call(addr::HandleDiscReadError, {GA(kSourceText), kOpenLine});
    vela::Store32(base, GA(kStateBlock), 0);
  }
  // The same address comes back on failure, so a nonzero r3 does not mean the file opened; the
  // open flag tells.
  ctx.r3.u64 = GA(kStateBlock);
}

PPC_FUNC(ArcadeSvc_PresentAndTick) {
  using namespace arcade_file_service_detail;
  Caller call(ctx, base, addr::ArcadeSvc_PresentAndTick);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t count = vela::Load32(base, GA(kFrameCount));
  // A count of zero stays zero, so counting runs only once something else has made the word
  // nonzero.
  if (count != 0) vela::Store32(base, GA(kFrameCount), count + 1);
  call(addr::ScreenFrame_Render);
  call(addr::GameTick);
}

PPC_FUNC(ArcadeSvc_SetVolumeScale) {
  using namespace arcade_file_service_detail;
  // The low byte is signed: 0xE0 is -32, which the bias of 32 turns into a scale of zero.
  const int32_t v = int8_t(ctx.r4.u32 & 0xFF);
  const double scale = DivS(double(float(v + kVolumeBias)), double(vela::LoadFloat(base, GA(kVolumeDivisorF))));
  vela::StoreFloat(base, GA(kVolumeScale), float(scale));
  ctx.r3.u64 = 0;
}

PPC_FUNC(ArcadeSvc_RoundToInt) {
  using namespace arcade_file_service_detail;
  const double x = ctx.f1.f64;
  // Giving the constant x's sign moves negative values away from zero too, so truncation treats x
  // and -x alike.
  const uint32_t sign = std::bit_cast<uint32_t>(float(x)) & 0x80000000u;
  const float k = std::bit_cast<float>(vela::Load32(base, GA(kRoundingF)) | sign);
  // A negative result is zero-extended: -3 leaves 0x00000000FFFFFFFD in r3.
  ctx.r3.u64 = uint32_t(TruncToS32(AddS(double(k), x)));
}

PPC_FUNC(Stub_Args4Ret0) { ctx.r3.u64 = 0; }
PPC_FUNC(Stub_Args6Ret0) { ctx.r3.u64 = 0; }

}  // namespace guest
