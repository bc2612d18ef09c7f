// The eight priority lists of the arcade sprite table, linked through entry indexes, and their drawing.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/sprite_lists/routines.h"
#include "guest/presentation/sprite_lists/screen_position.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_sprite_lists {

// Each head is a pair of 16-bit entry indexes, first then last, so the eight heads take 32 bytes
// and the links start right after them.
constexpr uint32_t kSpriteTableWord = 0x83BE84F8u, kHeads = 0x83BE7C50u, kLinks = 0x83BE7C70u;
constexpr int32_t kEntries = 1024, kLists = 8;
constexpr uint32_t kTilePageTable = 0x83BE8740u;
constexpr uint32_t kHdSpriteSwitch = 0x83A2127Eu, kFightSceneFlag = 0x83E09DB0u, kFlipEnable = 0x83A22040u;
constexpr uint32_t kUiSceneViewWord = 0x83E380F4u, kScreenOptionWord = 0x83E37F68u;
constexpr int32_t kScreenWidth = 384, kScreenHeight = 224, kTile = 16;

// The signed read turns the 0xFFFF end mark into -1, which stops the walk. The entry must not be
// negative, or the read lands before the links.
int32_t Link(uint8_t* base, int32_t entry) {
  return int16_t(vela::Load16(base, GA(kLinks) + 2 * uint32_t(entry)));
}

using presentation_sprite_position::Position;

}  // namespace presentation_sprite_lists

// One pass appends each entry to the tail of its list, so every list keeps table order.
// ArcadeSpriteList_Draw then follows the stored heads and links.
PPC_FUNC(ArcadeSpriteLists_Build) {
  using namespace presentation_sprite_lists;
  const uint32_t heads = GA(kHeads), links = GA(kLinks);
  int32_t first[kLists], last[kLists];
  for (int32_t k = 0; k < kLists; ++k) first[k] = last[k] = -1;
  uint32_t p = vela::Load32(base, GA(kSpriteTableWord));
  for (int32_t n = 0; n < kEntries; ++n, p += 8) {
    // The top bit of the second word ends the table; that entry itself joins no list.
    if ((vela::Load16(base, p + 2) & 0x8000u) != 0) break;
    vela::Store16(base, links + 2 * uint32_t(n), 0xFFFF);
    // The top three bits give the list, 0 to 7: 0x4123 goes to list 2.
    const int32_t k = vela::Load16(base, p) >> 13;
    if (first[k] < 0) {
      first[k] = n;
    } else {
      // If entries 0 and 5 are the only ones in list 2, link 0 becomes 5, link 5 stays 0xFFFF and
      // the head holds 0 and 5.
      vela::Store16(base, links + 2 * uint32_t(last[k]), uint16_t(n));
    }
    last[k] = n;
  }
  for (int32_t k = 0; k < kLists; ++k) {
    // An empty list stores 0xFFFF twice, so drawing it ends before the first entry.
    vela::Store16(base, heads + 4 * uint32_t(k), uint16_t(first[k]));
    vela::Store16(base, heads + 4 * uint32_t(k) + 2, uint16_t(last[k]));
  }
}

// r3 = list 0 to 7 (another reads the heads after the table). A negative link ends the walk, as in the game;
// an entry index past the table reads the data after it, and a walk longer than the table ends, so a list
// that loops back on itself cannot hold the frame.
PPC_FUNC(ArcadeSpriteList_Draw) {
  using namespace presentation_sprite_lists;
  Caller call(ctx, base, addr::ArcadeSpriteList_Draw);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t list = ctx.r3.u32;
  if (vela::Load8(base, GA(kHdSpriteSwitch)) != 0 && vela::Load8(base, GA(kFightSceneFlag)) != 0 && list == 0) return;
  static constexpr struct {
    uint32_t enable;
    bool flip_x, flip_y;
  } kMirrors[4] = {{0x0001, false, false}, {0x0010, true, false}, {0x0100, false, true}, {0x1000, true, true}};
  // Same order as kMirrors, since one mirror index selects from both.
  const uint32_t drawers[4] = {addr::ArcadeTile_Draw, addr::ArcadeTile_DrawFlipX, addr::ArcadeTile_DrawFlipY,
                               addr::ArcadeTile_DrawFlipXY};
  const uint32_t table = vela::Load32(base, GA(kSpriteTableWord));
  const uint32_t offset_local = frame.Local(0);
  int32_t e = int16_t(vela::Load16(base, GA(kHeads) + 4 * list));
  for (int32_t steps = 0; e >= 0 && steps < kEntries; ++steps) {
    const uint32_t entry = table + 8 * uint32_t(e);
    const uint16_t w0 = vela::Load16(base, entry), w1 = vela::Load16(base, entry + 2);
    const uint16_t w2 = vela::Load16(base, entry + 4), w3 = vela::Load16(base, entry + 6);
    const uint32_t taken = call(addr::HdSprite_Substitute, {uint32_t(e)});
    if (taken != 0) {
      // The count includes the current entry, so 1 moves just to the next one. The sign test keeps
      // Link from being called with -1.
      for (uint32_t i = 0; i < taken && e >= 0; ++i) e = Link(base, e);
      continue;
    }
    const uint32_t mirror = (w3 & 0x60u) >> 5;
    if ((vela::Load32(base, GA(kFlipEnable)) & kMirrors[mirror].enable) != 0) {
      const int32_t x = Position(w0, 64), y = Position(w1, 16);
      const uint32_t palette = w3 & 0x1Fu;
      const int32_t columns = ((w3 >> 8) & 0xF) + 1, rows = ((w3 >> 12) & 0xF) + 1;
      const bool clip_x = !(vela::Load32(base, GA(kUiSceneViewWord)) != 0 &&
                            vela::Load32(base, GA(kScreenOptionWord)) == 0);
      uint32_t code = w2 | ((uint32_t(w1) & 0x6000u) << 2);
      for (int32_t i = 0; i < rows; ++i) {
        const int32_t ry = kMirrors[mirror].flip_y ? (rows - 1 - i) * kTile : i * kTile;
        const int32_t ty = y + ry;
        if (ty <= -kTile || ty >= kScreenHeight) {
          // A row spans 16 codes whatever its width, so a row off screen must still advance the
          // code by 16.
          code += 16;
          continue;
        }
        for (int32_t j = 0; j < columns; ++j, ++code) {
          // One page covers 256 codes: code 0x1234 uses page 0x12 and the offset at byte 0x68 in
          // it.
          const uint32_t page = vela::Load32(base, GA(kTilePageTable) + 4 * ((code >> 8) & 0x1FFu));
          if (page == 0) continue;
          // Flipping reverses where tiles land, not the code order: with three columns the first
          // tile goes to x + 32.
          const int32_t cx = kMirrors[mirror].flip_x ? (columns - 1 - j) * kTile : j * kTile;
          const int32_t tx = x + cx;
          if (clip_x && (tx <= -kTile || tx >= kScreenWidth)) continue;
          // The offset is swapped in a stack local because the swap works in place and the page
          // must stay unchanged.
          vela::Store16(base, offset_local, vela::Load16(base, page + 2 * (code & 0xFFu)));
          call(addr::ByteSwap16InPlace, {offset_local});
          const uint32_t stream = page + vela::Load16(base, offset_local);
          call(drawers[mirror], {uint32_t(tx), uint32_t(ty), palette, stream});
        }
        // Completes the row's 16 codes: three columns from 0x120 end at 0x123, and adding 13 gives
        // 0x130.
        code += uint32_t(16 - columns);
      }
    }
    e = Link(base, e);
  }
}

}  // namespace guest
