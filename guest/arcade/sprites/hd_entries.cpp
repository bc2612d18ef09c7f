// Marker entries for high-definition art: one sprite entry naming a fighter's frame or a shadow for the native
// art layer, and the clear of the sprite table before it is rebuilt.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/sprites/art_entry.h"
#include "guest/arcade/sprites/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace hd_entry_detail {

// The switch bytes are read afresh on each call, and zero means off. The fields in the lines below
// are byte offsets into an object or player record, not addresses.
constexpr uint32_t kHdArtFlag = 0x83A2127Du, kShadowSwitch = 0x83BE5AD0u, kHdFrameFlags = 0x83BE5AC8u;
constexpr uint32_t kRangesClassic = 0x83A21678u, kRangesNeoform = 0x83A21810u, kRangeBytes = 12;
constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du, kSpriteTable = 0x83E09CC4u;
constexpr uint32_t kFacing = 0x12, kAnimFrame = 0x1C, kSide = 0x381, kVersion = 0x382, kFighter = 0x39D;
constexpr uint32_t kExtraFighter = 0x3C1, kFurtherSteps = 0x50C;
// The facing flag is bit 15 of the last word, so a frame offset has the lower 15 bits to itself.
constexpr uint16_t kMarkerX = 0xE000, kUnfacing = 0x8000, kShadowCode = 0xC3DE, kFrameCode = 0xCC00;
// The layer is shifted up five bits to clear the selector. Side 1 sets 0x0100 itself, so its mask
// drops that bit. Layer 1 with selector 3 gives 0xCC23 for side 0 and 0xCD23 for side 1.
constexpr uint16_t kSide1Code = 0x0100, kLayerMaskSide1 = 0x32E0, kLayerMaskSide0 = 0x33E0;
constexpr uint8_t kExtraSelector = 16, kExtraWithoutVersion = 32, kModeNoKnockout = 2;

// Writes one marker entry at A0 unless the screen y is negative; the group of one reported first.
void WriteMarker(Caller& call, uint8_t* base, uint16_t code, uint16_t last) {
  // The position comes from D0 and D1, so Obj_ScreenPosition must have run before this.
  Arc arc(base);
  // The test is signed: y 0 is still written, while 0xFFFF counts as -1 and is skipped.
  if (arc.DWs(1) < 0) return;
  art_entry_detail::WriteArtEntry(call, base, uint16_t(arc.DW(0) | kMarkerX), arc.DW(1), code, last);
}

bool HdArt(uint8_t* base) { return vela::Load8(base, GA(kHdArtFlag)) != 0; }

// The frame markers: a linked object's frame named by its offset from the start of range 16.
constexpr uint32_t kMarkerSwitch = 0x83BE5AD8u, kMarkerRange = 16;
constexpr uint16_t kFirstMarkerX = 0xC000, kMarkerTile = 0xDEAD;

// The end is exclusive, so `to` must not lie below `from` or the unsigned length wraps.
void Zero(Caller& call, uint32_t from, uint32_t to) { call(addr::Console_memset, {from, 0, to - from}); }

}  // namespace hd_entry_detail

PPC_FUNC(Sprite_EmitHdFrameEntry) {
  namespace d = hd_entry_detail;
  Caller call(ctx, base, addr::Sprite_EmitHdFrameEntry);
  Arc arc(base);
  // r3, r4 and A1 are saved first, because r3 and r4 are argument registers that the calls below
  // may overwrite.
  const uint32_t owner = ctx.r3.u32, layer = ctx.r4.u32, object = arc.A(1);
  const bool extra = vela::Load8(base, owner + d::kExtraFighter) != 0;
  // The fighter byte is sign-extended, so 0x80 or more would index backwards from the tables.
  const uint32_t selector = extra ? d::kExtraSelector : uint32_t(int32_t(int8_t(vela::Load8(base, owner + d::kFighter))));
  const bool without_version = extra && vela::Load8(base, owner + d::kVersion) == 0 &&
                               vela::Load8(base, GA(d::kGameMode)) != d::kModeNoKnockout;
  const uint32_t frame = vela::Load32(base, object + d::kAnimFrame);
  // The position is worked out before the switches are tested, so it happens even when no entry is
  // written.
  call(addr::Obj_ScreenPosition);
  const bool neoform = vela::Load8(base, GA(d::kRuleSet)) != 0 && !without_version;
  // Each range record is 12 bytes and its first long is the start of the range: selector 16 reads
  // 192 bytes into the table.
  const uint32_t first = vela::Load32(base, GA(neoform ? d::kRangesNeoform : d::kRangesClassic) + d::kRangeBytes * selector);
  uint16_t offset = uint16_t(uint16_t(frame) - uint16_t(first));
  if (!d::HdArt(base) || vela::Load8(base, GA(d::kHdFrameFlags) + selector) == 0) return;
  if (vela::Load8(base, object + d::kFacing) == 0) offset = uint16_t(offset | d::kUnfacing);
  // A2 is set only once the switches have passed, but before the y test, so an off-screen frame
  // still changes it. A null frame gives 0 instead of being read through.
  arc.SetA(2, frame != 0 ? vela::Load32(base, frame + 4) : frame);
  const bool side1 = vela::Load8(base, owner + d::kSide) != 0;
  const uint16_t code = uint16_t(d::kFrameCode | (side1 ? d::kSide1Code : 0) |
                                 ((layer << 5) & (side1 ? d::kLayerMaskSide1 : d::kLayerMaskSide0)) | selector);
  d::WriteMarker(call, base, code, offset);
}

PPC_FUNC(Sprite_EmitShadowEntry) {
  namespace d = hd_entry_detail;
  Caller call(ctx, base, addr::Sprite_EmitShadowEntry);
  call(addr::Obj_ScreenPosition);
  if (!d::HdArt(base) || vela::Load8(base, GA(d::kShadowSwitch)) == 0) return;
  // A1 is read after the position call, so it must still point at the object there. The last word
  // carries only the facing flag, with no frame offset.
  const uint16_t last = vela::Load8(base, Arc(base).A(1) + d::kFacing) == 0 ? d::kUnfacing : 0;
  d::WriteMarker(call, base, d::kShadowCode, last);
}

// Obj_WriteFrameMarkers: A1 the object, A0 the next entry. The object is placed whatever the switches say; the
// two markers take no free slot.
PPC_FUNC(Obj_WriteFrameMarkers) {
  namespace d = hd_entry_detail;
  Caller call(ctx, base, addr::Obj_WriteFrameMarkers);
  Arc arc(base);
  const uint32_t object = arc.A(1);
  const uint32_t frame = vela::Load32(base, object + d::kAnimFrame);
  call(addr::Obj_ScreenPosition);
  // The classic table is used whatever the rule set, at record 16.
  const uint32_t first = vela::Load32(base, GA(d::kRangesClassic) + d::kRangeBytes * d::kMarkerRange);
  uint16_t offset = uint16_t(frame - first);
  if (!d::HdArt(base) || vela::Load8(base, GA(d::kMarkerSwitch)) == 0) return;
  if (vela::Load8(base, object + d::kFacing) == 0) offset = uint16_t(offset | d::kUnfacing);
  if (arc.DWs(1) < 0) return;
  // Both values are taken before the first write so that the two markers share one position. They
  // differ only in bit 13 of x.
  const uint16_t x = arc.DW(0), y = arc.DW(1);
  art_entry_detail::WriteArtEntry(call, base, uint16_t(x | d::kFirstMarkerX), y, d::kMarkerTile, offset);
  art_entry_detail::WriteArtEntry(call, base, uint16_t(x | d::kMarkerX), y, d::kMarkerTile, offset);
}

PPC_FUNC(SpriteTable_ClearForFrame) {
  namespace d = hd_entry_detail;
  Caller call(ctx, base, addr::SpriteTable_ClearForFrame);
  const uint32_t table = vela::Load32(base, GA(d::kSpriteTable));
  if (vela::Load16(base, Arc(base).A(5) + d::kFurtherSteps) == 0) {
    // With the art on, 0x900 to 0xCFF keeps its contents. With it off the clear runs on to 0xFB0,
    // and the next one only repeats its tail.
    d::Zero(call, table, table + (d::HdArt(base) ? 0x900 : 0xFB0));
    d::Zero(call, table + 0xD00, table + 0xFB0);
  }
  // This stretch is cleared even while further steps are pending; 0xFB0 to 0x10FF is not touched
  // by any of the three clears.
  d::Zero(call, table + 0x1100, table + 0x2000);
}

}  // namespace guest
