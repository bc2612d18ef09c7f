// The arcade program's image set: the 37 images its graphics live in, described and handed to the arcade
// services when the program starts, with the video register block put in its starting state; and the three
// palette groups laid out for a fighter state, with the per-frame routine that would hand their palettes on.
//
// The upload and registration services these routines call keep nothing, so of the palette work only the
// group records stay in effect, and nothing ever runs the frame callback.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/select_art/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_select_art {

// The image set: {entry table address, count}, the 12-byte entries, and a word the set-up clears.
constexpr uint32_t kImageSet = 0x83BE9358u, kImageCount = 0x83BE935Cu, kImageEntries = 0x83BE9360u;
constexpr uint32_t kImageEntrySize = 12, kImageSetCleared = 0x83BE9354u;
constexpr uint32_t kDescriptorSize = 44, kImageScaleBits = 0x40800000u;  // 4.0f
// The pixel buffer every image shares.
constexpr uint32_t kPixelBufferWord = 0x83E09EB8u;

// Runs of images that share a build code and a size, in entry order.
struct ImageRun {
  uint32_t count, first_number, build_code, width, height;
};
constexpr ImageRun kImageRuns[] = {{2, 256, 2304, 512, 256}, {34, 258, 1280, 256, 256}, {1, 292, 256, 256, 256}};
constexpr uint32_t kImages = 37;

// The video register block's fields set here.
constexpr uint32_t kVideoWord9C = 0x83BE849Cu, kPaletteLevel = 0x83BE84BCu, kPaletteThresholds = 0x83BE84C0u;
constexpr uint32_t kPaletteEnable = 0x83BE84C4u, kPaletteSourceBuffer = 0x83BE84E4u;
constexpr uint16_t kStartThresholds = 0x6421;
// The six buffer addresses copied from the region table: block word <- region word.
struct BufferCopy {
  uint32_t to, from;
};
constexpr BufferCopy kBufferCopies[] = {{0x83BE84F8u, 0x83E09E78u}, {0x83BE84F4u, 0x83E09E7Cu},
                                        {0x83BE84F0u, 0x83E09E80u}, {0x83BE84ECu, 0x83E09E84u},
                                        {0x83BE84E8u, 0x83E09E88u}, {kPaletteSourceBuffer, 0x83E09E8Cu}};
// The four floats taken from the game's constants.
constexpr BufferCopy kFloatCopies[] = {{0x83BE951Cu, 0x82000AE8u}, {0x83BE9520u, 0x82000AE8u},
                                       {0x83BE9524u, 0x82001A2Cu}, {0x83BE9528u, 0x82001A28u}};

// The palette groups: three 4-byte records (+0 first palette slot, +1 palette count (signed), +2 16-bit
// offset), the first slot of group 0, the offset step per group, and the slot upload's arguments.
constexpr uint32_t kPaletteGroups = 0x83BE9348u, kGroups = 3;
constexpr uint32_t kFirstSlot = 2, kOffsetStep = 32, kSlotNumberBase = 256, kSlotUploadWord = 0x40000000u;
// The frame callback's pending upload: a flag word and the parameter area after it.
constexpr uint32_t kPendingFlag = 0x83CD52F4u, kPendingArea = 0x83CD52F8u;
constexpr uint32_t kGroupUploadBytes = 512, kPendingUploadBytes = 1024, kGroupSourceStride = 1024;

}  // namespace presentation_select_art

PPC_FUNC(ArcadeImages_Setup) {
  using namespace presentation_select_art;
  Caller call(ctx, base, addr::ArcadeImages_Setup);
  StackFrame<0x60> frame(ctx, base, kDescriptorSize);
  vela::Store32(base, GA(kImageSet), GA(kImageEntries));
  vela::Store32(base, GA(kImageCount), kImages);
  const uint32_t descriptor = frame.Local(0);
  uint32_t entry = 0;
  for (const ImageRun& run : kImageRuns) {
    for (uint32_t i = 0; i < run.count; ++i, ++entry) {
      call(addr::ArcadeSvc_DescribeImage,
           {descriptor, vela::Load32(base, GA(kPixelBufferWord)), run.build_code, run.width, run.height});
      call(addr::ArcadeSvc_CopyRecord44,
           {GA(kImageEntries) + kImageEntrySize * entry, descriptor, run.first_number + i, kImageScaleBits});
    }
  }
  call(addr::ArcadeSvc_SetImageDirectory, {GA(kImageSet)});
  call(addr::ArcadeSvc_CreateImage, {GA(kImageSet)});
  call(addr::Stub_Args1, {0});
  call(addr::Stub_Args1, {GA(addr::PaletteGroups_FrameCallback)});
  vela::Store32(base, GA(kImageSetCleared), 0);
  for (const BufferCopy& copy : kBufferCopies) vela::Store32(base, GA(copy.to), vela::Load32(base, GA(copy.from)));
  vela::Store16(base, GA(kPaletteThresholds), kStartThresholds);
  vela::Store16(base, GA(kPaletteLevel), 0);
  vela::Store16(base, GA(kVideoWord9C), 0);
  for (const BufferCopy& copy : kFloatCopies) vela::Store32(base, GA(copy.to), vela::Load32(base, GA(copy.from)));
}

// r3 = the guest address of three count bytes, groups 0, 1 and 2. A group whose count is 0 keeps its old
// record and takes no offset; a negative count (0x80 and above) is recorded but uploads no slot.
PPC_FUNC(PaletteGroups_Assign) {
  using namespace presentation_select_art;
  Caller call(ctx, base, addr::PaletteGroups_Assign);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t counts = ctx.r3.u32;
  int32_t slot = kFirstSlot;
  uint32_t offset = 0;
  for (uint32_t k = 0; k < kGroups; ++k) {
    const int8_t count = int8_t(vela::Load8(base, counts + k));
    if (count == 0) continue;
    const uint32_t record = GA(kPaletteGroups) + 4 * k;
    vela::Store8(base, record + 0, uint8_t(slot));
    vela::Store8(base, record + 1, uint8_t(count));
    vela::Store16(base, record + 2, uint16_t(offset));
    for (int32_t i = 0; i < count; ++i) {
      call(addr::Stub_Args4Ret0, {uint32_t(int32_t(kSlotNumberBase) + slot + i),
                                  vela::Load32(base, GA(kPixelBufferWord)), kSlotUploadWord, 0});
    }
    offset += kOffsetStep;
    if (k != 0) slot += count;
  }
}

// For each enabled group whose level is reached and which has palettes, hands its palette data on; then a
// pending upload, once.
PPC_FUNC(PaletteGroups_FrameCallback) {
  using namespace presentation_select_art;
  Caller call(ctx, base, addr::PaletteGroups_FrameCallback);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t k = 0; k < kGroups; ++k) {
    const uint16_t enable = vela::Load16(base, GA(kPaletteEnable));
    const int32_t level = int16_t(vela::Load16(base, GA(kPaletteLevel)));
    const int32_t threshold = (vela::Load16(base, GA(kPaletteThresholds)) >> (4 + 4 * k)) & 7;
    const uint32_t record = GA(kPaletteGroups) + 4 * k;
    if ((enable >> (k + 1) & 1) == 0 || level < threshold || vela::Load8(base, record + 1) == 0) continue;
    const int32_t offset = int16_t(vela::Load16(base, record + 2));
    call(addr::Stub_Args3, {uint32_t(offset * 16), kGroupUploadBytes,
                            vela::Load32(base, GA(kPaletteSourceBuffer)) + kGroupSourceStride * (k + 1)});
  }
  if (vela::Load32(base, GA(kPendingFlag)) != 0) {
    vela::Store32(base, GA(kPendingFlag), 0);
    call(addr::Stub_Args1, {0});
    call(addr::Stub_Args3, {0, kPendingUploadBytes, GA(kPendingArea)});
  }
}

}  // namespace guest
