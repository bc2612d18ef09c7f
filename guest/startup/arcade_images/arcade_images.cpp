// Arcade images, their textures and the image registry. The services take the console's calling convention
// (r3 onward), not the arcade program's registers. None reports a failure: an allocation the heap refuses
// leaves its image without a texture (and out of the registry) instead of writing through a null header.
#include <cstdint>

#include "guest/console/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/arcade_images/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_images_detail {

// ArcadeImage (44 bytes).
constexpr uint32_t kImageSize = 44;
constexpr uint32_t kPixels = 0, kWordA = 4, kBitsPerPixel = 8, kWordB = 12, kWidth = 16, kHeight = 20;
constexpr uint32_t kSizeInBits = 24, kZeroWords[] = {28, 32, 36}, kTexture = 40;
// ArcadeImageEntry (12 bytes) and ArcadeImageList (8 bytes).
constexpr uint32_t kEntrySize = 12, kEntryImage = 0, kEntryWord = 4, kEntryKey = 8;
constexpr uint32_t kListEntries = 0, kListCount = 4;

constexpr uint32_t kRegistryKeys = 0x83C739E8u, kRegistryValues = 0x83C75928u, kRegistrySlots = 2000;
constexpr uint32_t kFreeKey = 0x0000FFFFu;
constexpr uint32_t kScreenTextures = 0x83C339DCu;
constexpr uint32_t kCurrentList = 0x83E09DD8u;
constexpr uint32_t kPaletteAddress = 0x83E09DE4u, kPaletteBytes = 0x83E09DE0u;
constexpr uint32_t kArcadeRegisterWords = 0x83CD52F8u;  // handed to the do-nothing service by the reset

// An image file lies whole in one buffer of at most the arcade load buffer's size; its image chunk's header
// ends 24 bytes past the first chunk's length (8 bytes of file header and first chunk, 16 of image chunk).
constexpr uint32_t kImageFileLimit = 0x500000u, kImageChunkEnd = 24;

constexpr uint32_t kTextureHeaderSize = 84;
constexpr uint32_t kFormat16Bit = 20;
constexpr uint32_t kLockRecordSize = 32;

uint32_t Word(uint8_t* base, uint32_t address) { return vela::Load32(base, address); }

// Makes the image's texture (with the current palette when `palette` is set), copies its pixels when
// `copy_pixels` and registers it under `key`.
void CreateTexture(Caller& call, uint8_t* base, const StackFrame<0x60>& frame, uint32_t image, uint32_t key,
                   bool palette, bool copy_pixels) {
  const uint32_t width = Word(base, image + kWidth), height = Word(base, image + kHeight);
  const uint32_t header = call(addr::Mem_Alloc, {kTextureHeaderSize});
  if (header == 0) return;
  call(addr::Texture_Init, {header, width, height, kFormat16Bit, palette ? 1u : 0u, 1, 0});
  if (palette) {
    const uint32_t to = call(addr::Texture_LockPalette, {header, 4});
    call(addr::Console_memcpy, {to, Word(base, GA(kPaletteAddress)), Word(base, GA(kPaletteBytes))});
    call(addr::Texture_UnlockPalette, {header, 1});
  }
  if (copy_pixels) {
    const uint32_t to = call(addr::Texture_LockLevel, {header, 0, frame.Local(0), 4});
    call(addr::Console_memcpy, {to, Word(base, image + kPixels), width * height * 2});
    call(addr::Texture_UnlockLevel, {header, 0, 1});
  }
  vela::Store32(base, image + kTexture, header);
  call(addr::ImageRegistry_Add, {image, key});
}

}  // namespace arcade_images_detail

// r3 = image, r4 = pixels or image file, r5 = kept word, r6 = width (0: from the file), r7 = height.
PPC_FUNC(ArcadeSvc_DescribeImage) {
  using namespace arcade_images_detail;
  const uint32_t image = ctx.r3.u32, data = ctx.r4.u32, word = ctx.r5.u32;
  uint32_t width = ctx.r6.u32, height = ctx.r7.u32;
  vela::Store32(base, image + kPixels, data);
  vela::Store32(base, image + kBitsPerPixel, 16);
  vela::Store32(base, image + 28, 0);
  if (width == 0) {
    // A texture file: the image chunk follows the first chunk, whose little-endian length is at +4; its two
    // size words are turned big-endian in place. A file is loaded whole into at most one load buffer, so a
    // first chunk that puts the image chunk's header past that is no image file: the image is described as
    // empty, without pixels, and the data is left as it is rather than changed somewhere beyond the file.
    const uint32_t first_chunk = __builtin_bswap32(vela::Load32(base, data + 4));
    if (first_chunk > kImageFileLimit - kImageChunkEnd) {
      height = 0;
      vela::Store32(base, image + kPixels, 0);
    } else {
      const uint32_t header = data + 16 + first_chunk;
      for (const uint32_t at : {header + 6, header + 4}) {
        vela::Store16(base, at, __builtin_bswap16(vela::Load16(base, at)));
      }
      height = vela::Load16(base, header + 6);
      width = vela::Load16(base, header + 4);
      vela::Store32(base, image + kPixels, header + 8);
    }
  }
  vela::Store32(base, image + kHeight, height);
  vela::Store32(base, image + kWidth, width);
  vela::Store32(base, image + kWordB, word);
  for (const uint32_t at : {kTexture, kZeroWords[1], kZeroWords[2]}) vela::Store32(base, image + at, 0);
  vela::Store32(base, image + kSizeInBits, width * height * 16);
  vela::Store32(base, image + kWordA, word);
}

// r3 = entry, r4 = source image, r5 = key, r6 = the pass-through word.
PPC_FUNC(ArcadeSvc_CopyRecord44) {
  using namespace arcade_images_detail;
  Caller call(ctx, base, addr::ArcadeSvc_CopyRecord44);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t entry = ctx.r3.u32, source = ctx.r4.u32, key = ctx.r5.u32;
  vela::Store32(base, entry + kEntryWord, ctx.r6.u32);
  const uint32_t copy = call(addr::Mem_Alloc, {kImageSize});
  if (copy != 0) call(addr::Console_memcpy, {copy, source, kImageSize});
  vela::Store32(base, entry + kEntryKey, key);
  vela::Store32(base, entry + kEntryImage, copy);
}

PPC_FUNC(ArcadeSvc_CreateImage) {
  using namespace arcade_images_detail;
  Caller call(ctx, base, addr::ArcadeSvc_CreateImage);
  StackFrame<0x60> frame(ctx, base, kLockRecordSize);
  const uint32_t list = ctx.r3.u32;
  const uint32_t entries = Word(base, list + kListEntries), count = Word(base, list + kListCount);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = entries + i * kEntrySize;
    const uint32_t image = Word(base, entry + kEntryImage);
    if (image == 0) continue;  // its copy could not be made
    CreateTexture(call, base, frame, image, Word(base, entry + kEntryKey), false, Word(base, image + kPixels) != 0);
  }
  ctx.r3.u64 = 0;
}

// r3 = entry index (its low byte) in the current list. An index past the list's count, or no list, makes
// nothing rather than reading past the entries.
PPC_FUNC(ArcadeSvc_CreateImageAt) {
  using namespace arcade_images_detail;
  Caller call(ctx, base, addr::ArcadeSvc_CreateImageAt);
  StackFrame<0x60> frame(ctx, base, kLockRecordSize);
  const uint32_t index = ctx.r3.u32 & 0xFF;
  const uint32_t list = Word(base, GA(kCurrentList));
  if (list != 0 && index < Word(base, list + kListCount)) {
    const uint32_t entry = Word(base, list + kListEntries) + index * kEntrySize;
    const uint32_t image = Word(base, entry + kEntryImage);
    if (image != 0) {
      CreateTexture(call, base, frame, image, Word(base, entry + kEntryKey), Word(base, GA(kPaletteAddress)) != 0,
                    true);
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(ImageRegistry_Find) {
  using namespace arcade_images_detail;
  const uint32_t key = ctx.r3.u32;
  ctx.r3.u64 = 0;
  for (uint32_t i = 0; i < kRegistrySlots; ++i) {
    if (Word(base, GA(kRegistryKeys) + 4 * i) == key) {
      ctx.r3.u64 = Word(base, GA(kRegistryValues) + 4 * i);
      return;
    }
  }
}

// Frees the texture memory of the first image under the key and empties its slot; the image record and
// its texture header stay where they are.
PPC_FUNC(ImageRegistry_Remove) {
  using namespace arcade_images_detail;
  Caller call(ctx, base, addr::ImageRegistry_Remove);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t key = ctx.r3.u32;
  for (uint32_t i = 0; i < kRegistrySlots; ++i) {
    const uint32_t key_at = GA(kRegistryKeys) + 4 * i, value_at = GA(kRegistryValues) + 4 * i;
    if (Word(base, key_at) != key) continue;
    const uint32_t image = Word(base, value_at);
    if (image != 0) call(addr::Texture_FreeMemory, {Word(base, image + kTexture)});
    vela::Store32(base, value_at, 0);
    vela::Store32(base, key_at, kFreeKey);
    break;
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(ImageRegistry_Reset) {
  using namespace arcade_images_detail;
  Caller call(ctx, base, addr::ImageRegistry_Reset);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t i = 0; i < kRegistrySlots; ++i) {
    vela::Store32(base, GA(kRegistryValues) + 4 * i, 0);
    vela::Store32(base, GA(kRegistryKeys) + 4 * i, kFreeKey);
  }
  call(addr::Stub_Args3, {0, 1024, GA(kArcadeRegisterWords)});
}

PPC_FUNC(ArcadeScreen_CreateTextures) {
  using namespace arcade_images_detail;
  Caller call(ctx, base, addr::ArcadeScreen_CreateTextures);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t header = call(addr::Mem_Alloc, {kTextureHeaderSize});
    vela::Store32(base, GA(kScreenTextures) + 4 * i, header);
    if (header != 0) call(addr::Texture_Init, {header, 512, 256, kFormat16Bit, 0, 1, 0});
  }
}

}  // namespace guest
