// The HD sprite frames: the art list reader that registers one frame (or one palette) per record, the
// registration of a frame with its effect descriptor and art, and the hexadecimal image words of the lists.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/art/art_tables.h"
#include "guest/presentation/art/art_text.h"
#include "guest/presentation/art/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_art_frames {

using namespace presentation_art;

constexpr uint32_t kDelimiters = 0x82000A80u, kNoFrameKeyword = 0x82000A58u;
constexpr uint32_t kNoFileNames[] = {0x82000A50u, 0x82000DF4u};
constexpr uint32_t kEffectEngine = 0x847FAF6Cu, kRuleSetByte = 0x83A3876Du;
constexpr uint32_t kOpenFailureLine = 4490, kReadFailureLine = 4340;
constexpr uint32_t kRecordTokens = 8;

// Frames whose effect is named by the game's data rather than by their file: image word, inclusive frame
// range, the effect name's guest address, and whether the row holds only while the rule-set byte is set.
struct EffectRow {
  uint16_t image, first, last;
  uint32_t name;
  bool rule_set = false;
};
constexpr EffectRow kEffectRows[] = {
    {0xCA04, 7404, 8344, 0x82000DDCu},  {0xCA15, 4780, 5720, 0x82000DDCu},  {0xCA08, 4036, 4884, 0x82000DC4u},
    {0xCA19, 3788, 4636, 0x82000DC4u},  {0xCA03, 7400, 7568, 0x82000DB0u},  {0xCA03, 7716, 7884, 0x82000DB0u},
    {0xCA03, 8032, 8200, 0x82000DB0u},  {0xCA14, 6036, 6204, 0x82000DB0u},  {0xCA14, 6352, 6520, 0x82000DB0u},
    {0xCA14, 6668, 6836, 0x82000DB0u},  {0xCA03, 8348, 8756, 0x82000D98u},  {0xCA0F, 4620, 5712, 0x82000B0Cu},
    {0xCA20, 4620, 5712, 0x82000B0Cu},  {0xCA0E, 7744, 7936, 0x82000D84u},  {0xCA0E, 8036, 8228, 0x82000D84u},
    {0xCA0E, 8328, 8520, 0x82000D84u},  {0xCA1F, 6148, 6340, 0x82000D84u},  {0xCA1F, 6440, 6632, 0x82000D84u},
    {0xCA1F, 6732, 6924, 0x82000D84u},  {0xCA01, 6604, 7044, 0x82000D74u},  {0xCA01, 7096, 7536, 0x82000D74u},
    {0xCA01, 7588, 8028, 0x82000D74u},  {0xCA12, 5600, 5744, 0x82000D74u},  {0xCA12, 5796, 5940, 0x82000D74u},
    {0xCA12, 5992, 6164, 0x82000D74u},  {0xCA01, 8548, 8548, 0x82000D60u, true},
    {0xCA01, 10588, 10588, 0x82000D4Cu}, {0xCA05, 6376, 6544, 0x82000D34u},  {0xCA05, 11728, 11896, 0x82000D34u},
    {0xCA05, 11972, 12140, 0x82000D34u}, {0xCA05, 12216, 12384, 0x82000D34u}, {0xCA16, 9600, 9768, 0x82000D34u},
    {0xCA16, 9844, 10012, 0x82000D34u},  {0xCA16, 10088, 10256, 0x82000D34u}, {0xCA0F, 7396, 7712, 0x82000D24u},
    {0xCA0F, 7880, 8052, 0x82000D24u},  {0xCA0F, 8316, 8412, 0x82000D24u},
};

// The text after the name's last backslash or slash (the whole name when it has neither).
uint32_t BaseName(const uint8_t* base, uint32_t name) {
  uint32_t start = name;
  for (uint32_t at = name;; ++at) {
    const uint8_t c = vela::Load8(base, at);
    if (c == 0) return start;
    if (c == '\\' || c == '/') start = at + 1;
  }
}

// Whether a registered frame of this image word has its magenta keyed out.
bool KeysOutMagenta(uint16_t image) {
  return (image & 0xFF00) == 0xCA00 || image == 0xDEAD || image == 0xC3DE || image == 0xC1A3 || image == 0xC2A3;
}

// The table slot a palette record fills, or 0 when the record is no palette; a palette record whose row or
// slot lies outside its table fills nothing (`outside`).
uint32_t PaletteSlot(uint16_t image, uint16_t slot, bool& outside) {
  outside = false;
  uint32_t table = 0;
  if ((image & 0xFF00) == 0xFA00) {
    if ((image & 0xFF) >= kFighters) {
      outside = true;
      return 0;
    }
    table = SpritePaletteSlot(image & 0xFF, 0);
  } else if (image == 0xF100) {
    table = kSidePaletteTable;
  } else if (image == 0x0D1E) {
    table = kMarkerPaletteTable;
  } else {
    return 0;
  }
  if (slot >= kColourSlots) {
    outside = true;
    return 0;
  }
  return table + 4 * slot;
}

}  // namespace presentation_art_frames

// r3 = a zero-terminated text: its last four hexadecimal digits as a 16-bit value (any other character
// counts as the digit 0).
PPC_FUNC(HexWord_Parse) {
  uint16_t value = 0;
  for (uint32_t at = ctx.r3.u32;; ++at) {
    const uint8_t c = vela::Load8(base, at);
    if (c == 0) break;
    uint16_t digit = 0;
    if (c >= '0' && c <= '9') digit = uint16_t(c - '0');
    if (c >= 'a' && c <= 'f') digit = uint16_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') digit = uint16_t(c - 'A' + 10);
    value = uint16_t((value << 4) + digit);
  }
  ctx.r3.u64 = value;
}

// r3 image word, r4 frame word, r5/r6 origin, r7 layer, r8/r9 size, r10 file name: the frame of that image
// and frame word already registered in front of the first free slot, or the slot filled for it, or 0 when
// every slot is taken. Image word 0 marks a free slot, so a frame of image word 0 is not registered: it would
// stay on its chain while its slot counted as free, and the next registration would link the slot again.
PPC_FUNC(SpriteFrame_Register) {
  using namespace presentation_art_frames;
  Caller call(ctx, base, addr::SpriteFrame_Register);
  StackFrame<0x60> frame(ctx, base);
  const uint16_t image = uint16_t(ctx.r3.u32), number = uint16_t(ctx.r4.u32);
  const uint16_t x = uint16_t(ctx.r5.u32), y = uint16_t(ctx.r6.u32), layer = uint16_t(ctx.r7.u32);
  const uint16_t width = uint16_t(ctx.r8.u32), height = uint16_t(ctx.r9.u32);
  const uint32_t name = ctx.r10.u32;
  if (image == 0) {
    ctx.r3.u64 = 0;
    return;
  }

  uint32_t e = 0;
  for (uint32_t i = 0; i < kFrameCount; ++i) {
    const uint32_t at = GA(FrameAt(i));
    const uint16_t held = vela::Load16(base, at + kFrameImage);
    if (held == 0) {
      e = at;
      break;
    }
    if (held == image && vela::Load16(base, at + kFrameNumber) == number) {
      ctx.r3.u64 = at;
      return;
    }
  }
  if (e == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store16(base, e + kFrameImage, image);
  vela::Store16(base, e + kFrameNumber, number);
  vela::Store16(base, e + kFrameOriginX, x);
  vela::Store16(base, e + kFrameOriginY, y);
  vela::Store16(base, e + kFrameWidth, width);
  vela::Store16(base, e + kFrameHeight, height);
  vela::Store16(base, e + kFrameLayer, layer);
  vela::Store16(base, e + kFrameRegistered, 1);

  for (const uint32_t no_file : kNoFileNames) {
    if (SameText(base, name, GA(no_file))) {
      vela::Store32(base, e + kFrameTexture, 0);
      call(addr::SpriteFrame_Link, {e});
      ctx.r3.u64 = e;
      return;
    }
  }
  uint32_t hash = call(addr::HashName, {BaseName(base, name)});
  for (const EffectRow& row : kEffectRows) {
    if (row.image != image || number < row.first || number > row.last) continue;
    if (row.rule_set && vela::Load8(base, GA(kRuleSetByte)) == 0) continue;
    hash = call(addr::HashName, {GA(row.name)});
  }
  const uint32_t effects = call(addr::AddTwelve, {GA(kEffectEngine)});
  vela::Store32(base, e + kFrameEffect, call(addr::KeyedTable_Find, {effects, hash}));
  vela::Store32(base, e + kFrameHashWord, hash);

  const uint32_t record = call(addr::LoadGameFile, {name});
  if (record != 0) {
    vela::Store32(base, e + kFrameTexture, record + 4);
    call(addr::SpriteFrame_Link, {e});
  } else {
    vela::Store16(base, e + kFrameImage, 0);
    vela::Store32(base, e + kFrameTexture, 0);
  }
  ctx.r3.u64 = e;
}

// r3 = the list's file name: 1 when every record was read, 0 when the file cannot be opened or read or a
// record is short.
PPC_FUNC(ArtList_Load) {
  using namespace presentation_art_frames;
  Caller call(ctx, base, addr::ArtList_Load);
  StackFrame<0x60> frame(ctx, base, 32);
  uint32_t size = 0;
  const uint32_t buffer =
      ReadArtText(call, base, frame.Local(0), ctx.r3.u32, kOpenFailureLine, kReadFailureLine, size);
  if (buffer == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  BlankComments(base, buffer, size, '\t');

  const uint32_t delimiters = GA(kDelimiters);
  for (uint32_t token = call(addr::Console_strtok, {buffer, delimiters}); token != 0;
       token = call(addr::Console_strtok, {0, delimiters})) {
    // The image word, then the frame word, origin, layer and size as numbers, then the file name.
    uint32_t fields[kRecordTokens] = {};
    fields[0] = call(addr::HexWord_Parse, {token});
    for (uint32_t k = 1; k < kRecordTokens; ++k) {
      const uint32_t t = call(addr::Console_strtok, {0, delimiters});
      if (t == 0) {
        call(addr::Mem_Free, {buffer});
        ctx.r3.u64 = 0;
        return;
      }
      if (k == kRecordTokens - 1) {
        fields[k] = t;
      } else if (k == 1 && SameText(base, t, GA(kNoFrameKeyword))) {
        fields[k] = 0xFFFF;
      } else {
        fields[k] = call(addr::Console_atoi, {t}) & 0xFFFFu;
      }
    }
    const uint16_t image = uint16_t(fields[0]), number = uint16_t(fields[1]);
    const uint32_t name = fields[7];
    bool outside = false;
    const uint32_t slot = PaletteSlot(image, number, outside);
    if (outside) continue;  // a palette outside its table: the table is not written past its end
    if (slot != 0) {
      const uint32_t record = call(addr::LoadGameFile, {name});
      if (record != 0) {
        call(addr::Art_KeyOutMagenta, {record + 4});
        vela::Store32(base, GA(slot), record);
      }
      continue;
    }
    const uint32_t e = call(addr::SpriteFrame_Register,
                            {image, number, fields[2], fields[3], fields[4], fields[5], fields[6], name});
    if (e != 0 && KeysOutMagenta(image)) call(addr::Art_KeyOutMagenta, {vela::Load32(base, e + kFrameTexture)});
  }
  call(addr::Mem_Free, {buffer});
  ctx.r3.u64 = 1;
}

}  // namespace guest
