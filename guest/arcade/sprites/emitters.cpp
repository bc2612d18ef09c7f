// The sprite emitters: one walk of a layout's entry stream, a CellList (skips, sized entries with their own
// attribute, one-shot offsets, placement skips and tile codes), writing sprite table entries downwards from A0,
// each emitter with its own placement of a tile, mirrored either way or both; and the per-tile palette of a
// player's tiles by side.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/sprites/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace sprite_emit_detail {

// The drawing's scratch words (SpriteCellState).
constexpr uint32_t kReportPending = 0x83C19FECu;  // byte
constexpr uint32_t kXFlags = 0x83C19FF0u, kYFlags = 0x83C19FF4u, kYMask = 0x83C19FF8u;
constexpr uint32_t kOneShotY = 0x83C19FFCu, kOneShotX = 0x83C1A000u, kSavedAttribute = 0x83C1A004u;
constexpr uint32_t kParkedD2 = 0x83C1A008u, kLayoutY = 0x83C1A00Cu, kLayoutX = 0x83C1A010u;
constexpr uint32_t kSizeCellCounts = 0x83A35B08u;  // 256 bytes by a sized attribute's high byte

// Object fields.
constexpr uint32_t kObjectType = 0x20, kObjectPaletteSource = 0x22, kObjectPalette = 0x16;
constexpr uint32_t kObjectSide = 0x381, kObjectFighter = 0x39D;

constexpr uint16_t kSkip = 0x0000, kSized = 0xF000, kOffsets = 0xF200, kPlacementSkip = 0xFF00;
constexpr uint16_t kXMask = 0x03FF, kPaletteBits = 0x1F, kVMirror = 0x0040, kTileWidth = 16;
constexpr uint8_t kOwnPaletteType = 0x8F;

enum class Place : uint8_t { Plain, VMirrored, HMirrored, HVMirrored };

bool MirrorsX(Place p) { return p == Place::HMirrored || p == Place::HVMirrored; }
bool MirrorsY(Place p) { return p == Place::VMirrored || p == Place::HVMirrored; }

uint16_t Word(uint8_t* base, uint32_t address) { return vela::Load16(base, GA(address)); }
void SetWord(uint8_t* base, uint32_t address, uint16_t v) { vela::Store16(base, GA(address), v); }

uint16_t Width(uint16_t attribute) { return uint16_t(((attribute & 0x0F00) >> 4) + 16); }
uint16_t Height(uint16_t attribute) { return uint16_t(((attribute >> 8) & 0xF0) + 16); }

// The next stream word at A2, A2 moved on.
uint16_t Next(Arc& arc, uint8_t* base) {
  const uint32_t at = arc.A(2);
  arc.SetA(2, at + 2);
  return vela::Load16(base, at);
}

// The next placement word at A3, A3 moved on.
uint16_t NextPlacement(Arc& arc, uint8_t* base) {
  const uint32_t at = arc.A(3);
  arc.SetA(3, at + 2);
  return vela::Load16(base, at);
}

void SkipPlacements(Arc& arc, uint16_t count) { arc.SetA(3, arc.A(3) + uint32_t(int32_t(int16_t(uint16_t(count * 4))))); }

// One emitter: how it places a tile and which of the stream's forms it reads.
struct Emitter {
  Place place;
  bool tile_attributes;  // entries carry their own attribute word
  bool debug_sink;       // the empty debug sink runs when the slots run out
  bool report_once;      // only the first entry is reported, while the pending byte is set
  bool early_report;     // a tile is reported before its x word is stored
};

class StreamWalk {
 public:
  StreamWalk(Caller& call, uint8_t* base, const Emitter& emitter) : call_(call), base_(base), e_(emitter), arc_(base) {}

  void Run() {
    for (;;) {
      const uint16_t word = vela::Load16(base_, arc_.A(2));
      arc_.SetDW(4, word);
      arcade::SetResultFlags(arc_, word, arcade::Size::Word);
      if (word == kSkip) {
        arc_.SetA(2, arc_.A(2) + (e_.tile_attributes ? 4 : 2));
        arc_.SetA(3, arc_.A(3) + 4);
        continue;
      }
      if (word == kSized) {
        Sized();
      } else if (word == kOffsets) {
        SetWord(base_, kOneShotX, vela::Load16(base_, arc_.A(2) + 2));
        SetWord(base_, kOneShotY, vela::Load16(base_, arc_.A(2) + 4));
        arc_.SetA(2, arc_.A(2) + 6);
        continue;
      } else if ((word & 0xFF00) == kPlacementSkip) {
        arc_.SetA(2, arc_.A(2) + 2);
        arc_.SetDW(4, uint16_t((word & 0xFF) * 4));
        SkipPlacements(arc_, word & 0xFF);
        continue;
      } else {
        Tile(arc_.DW(2), e_.tile_attributes ? kTileWidth : arc_.DW(5), e_.tile_attributes ? kTileWidth : arc_.DW(6),
             false);
      }
      arc_.SetDW(7, uint16_t(arc_.DW(7) - 1));
      if (arc_.DW(7) == 0) {
        if (e_.debug_sink) call_(addr::DebugOutputSink);
        return;
      }
      arc_.SetDW(3, uint16_t(arc_.DW(3) - 1));
      if (arc_.DWs(3) < 0) return;
    }
  }

 private:
  void Sized() {
    arc_.SetA(2, arc_.A(2) + 2);
    SetWord(base_, kSavedAttribute, arc_.DW(2));
    const uint16_t own = Next(arc_, base_);
    arc_.SetDW(4, own);
    arc_.SetDW(2, uint16_t((arc_.DW(2) & 0x00FF) | own));
    arc_.SetA(6, kSizeCellCounts);
    arc_.SetDW(3, uint16_t(arc_.DW(3) - vela::Load8(base_, GA(kSizeCellCounts) + (own >> 8))));
    // The shared form keeps the object's width (and height) in the other half while the sized entry's is
    // used; the per-tile form only takes the sized entry's.
    const bool keep = !e_.tile_attributes;
    if (MirrorsX(e_.place)) {
      if (keep) SwapHalves(5);
      arc_.SetDW(5, Width(arc_.DW(2)));
    }
    if (MirrorsY(e_.place)) {
      if (keep) SwapHalves(6);
      arc_.SetDW(6, Height(arc_.DW(2)));
    }
    Tile(arc_.DW(2), arc_.DW(5), arc_.DW(6), true);
    arc_.SetDW(2, Word(base_, kSavedAttribute));
    if (keep && MirrorsX(e_.place)) SwapHalves(5);
    if (keep && MirrorsY(e_.place)) SwapHalves(6);
  }

  void SwapHalves(int n) {
    const uint32_t v = arc_.DL(n);
    arc_.SetDL(n, (v << 16) | (v >> 16));
  }

  void Report(uint32_t at) {
    if (e_.report_once) {
      if (vela::Load8(base_, GA(kReportPending)) == 0) return;
      vela::Store8(base_, GA(kReportPending), 0);
    }
    const uint32_t before = uint32_t(int32_t(arc_.DWs(3)) * 8);
    call_(addr::ArcadePosToCell, {at - before, uint32_t(int32_t(arc_.DWs(3)) + 1)});
  }

  // Writes one entry at A0 with attribute `attribute` and tile size `width` by `height`, reading its tile code
  // (and, in the per-tile form, its own attribute) from the stream; a sized entry then reads its placement skip.
  void Tile(uint16_t attribute, uint16_t width, uint16_t height, bool sized) {
    const uint32_t entry = arc_.A(0);
    const uint16_t px = NextPlacement(arc_, base_);
    const uint16_t py = NextPlacement(arc_, base_);
    const uint16_t one_x = Word(base_, kOneShotX), one_y = Word(base_, kOneShotY);
    uint16_t x;
    if (MirrorsX(e_.place)) {
      x = uint16_t(uint16_t(-px) - width + arc_.DW(0) - one_x);
    } else {
      x = uint16_t(px + arc_.DW(0) + one_x);
    }
    const uint16_t x_word = uint16_t((x & kXMask) | Word(base_, kXFlags));
    // The shared-attribute vertically mirrored emitter reports a tile before it stores the x word.
    const bool early_report = e_.early_report && !sized;
    if (early_report) Report(entry);
    vela::Store16(base_, entry, x_word);
    arc_.SetA(0, entry + 2);
    if (!early_report) Report(entry + 2);
    uint16_t y;
    if (MirrorsY(e_.place)) {
      y = uint16_t(arc_.DW(1) - py - height - one_y);
    } else {
      y = uint16_t(py + arc_.DW(1) + one_y);
    }
    vela::Store16(base_, entry + 2, uint16_t((y & Word(base_, kYMask)) | Word(base_, kYFlags)));
    vela::Store16(base_, entry + 4, Next(arc_, base_));
    uint16_t stored = attribute;
    if (e_.tile_attributes) stored = OwnAttribute(Next(arc_, base_));
    vela::Store16(base_, entry + 6, stored);
    if (sized) {
      const uint16_t skip = Next(arc_, base_);
      arc_.SetDW(4, uint16_t(skip * 4));
      SkipPlacements(arc_, skip);
    }
    SetWord(base_, kOneShotX, 0);
    SetWord(base_, kOneShotY, 0);
    arc_.SetA(0, entry - 8);
  }

  // The stored attribute of a per-tile entry: its own word, by side for a player's tiles, with the object's
  // palette for the type that carries its own, toggled by the layout's mirror bits.
  uint16_t OwnAttribute(uint16_t own) {
    const uint32_t object = arc_.A(1);
    arc_.SetDW(4, own);
    if (vela::Load8(base_, object + kObjectPaletteSource) == 0) call_(addr::Sprite_TilePaletteForSide);
    if (vela::Load8(base_, object + kObjectType) == kOwnPaletteType) {
      arc_.SetDW(2, uint16_t(arc_.DW(2) & ~kPaletteBits));
      arc_.SetDW(4, uint16_t((arc_.DW(4) & ~kPaletteBits) | vela::Load16(base_, object + kObjectPalette)));
    }
    arc_.SetDW(4, uint16_t(arc_.DW(4) ^ arc_.DW(2)));
    return arc_.DW(4);
  }

  Caller& call_;
  uint8_t* base_;
  const Emitter& e_;
  Arc arc_;
};

constexpr Emitter kPlain{Place::Plain, false, true, false, false};
constexpr Emitter kVMirrored{Place::VMirrored, false, true, false, true};
constexpr Emitter kMirrored{Place::HMirrored, false, false, false, false};
constexpr Emitter kTileAttrMirrored{Place::HMirrored, true, false, true, false};
constexpr Emitter kHVMirrored{Place::HVMirrored, false, true, false, false};
constexpr Emitter kTileAttrPlain{Place::Plain, true, true, false, false};
constexpr Emitter kTileAttrVMirrored{Place::VMirrored, true, true, false, false};
constexpr Emitter kTileAttrHVMirrored{Place::HVMirrored, true, true, false, false};

// An emitter's own start, then its walk: a mirrored emitter takes the layout's offsets into the origin (x: added
// when mirrored, else taken off; y: taken off when mirrored, else added; the plain ones' dispatchers have done
// it), and the shared-attribute form mirrored vertically takes its tile height from the attribute.
void Walk(Caller& call, uint8_t* base, const Emitter& e) {
  Arc arc(base);
  if (e.place != Place::Plain) {
    const uint16_t lx = Word(base, kLayoutX), ly = Word(base, kLayoutY);
    arc.SetDW(0, uint16_t(MirrorsX(e.place) ? arc.DW(0) + lx : arc.DW(0) - lx));
    arc.SetDW(1, uint16_t(MirrorsY(e.place) ? arc.DW(1) - ly : arc.DW(1) + ly));
  }
  if (!e.tile_attributes && MirrorsY(e.place)) arc.SetDW(6, Height(arc.DW(2)));
  StreamWalk(call, base, e).Run();
}

void Walk(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const Emitter& e) {
  Caller call(ctx, base, self);
  Walk(call, base, e);
}

// The palette a player's tile takes on its side: 1 on side 0 and 16 on side 1 unless the fighter keeps its own.
uint16_t PaletteForSide(uint16_t attribute, uint8_t side, uint8_t fighter) {
  const uint16_t p = attribute & kPaletteBits;
  const uint16_t by_side = side == 0 ? 0x01 : 0x10;
  uint16_t out = by_side;
  switch (fighter) {
    case 6:
    case 3:
      if (p == 14) out = side == 0 ? 0x02 : 0x11;
      break;
    case 8:
      out = side == 0 ? uint16_t(p - 15) : p;
      break;
    case 4:
      if (p == 14 || p == 15) out = p;
      break;
    case 14:
      if ((attribute & 0x0F) == 15) return attribute;
      break;
    default:
      break;
  }
  return uint16_t((attribute & ~kPaletteBits) | out);
}

}  // namespace sprite_emit_detail

PPC_FUNC(Sprite_TilePaletteForSide) {
  namespace d = sprite_emit_detail;
  Arc arc(base);
  const uint32_t object = arc.A(1);
  d::SetWord(base, d::kParkedD2, arc.DW(2));
  arc.SetDW(4, d::PaletteForSide(arc.DW(4), vela::Load8(base, object + d::kObjectSide),
                                 vela::Load8(base, object + d::kObjectFighter)));
  arc.SetDW(2, d::Word(base, d::kParkedD2));
}

PPC_FUNC(Sprite_EmitPlain) {
  namespace d = sprite_emit_detail;
  d::Walk(ctx, base, addr::Sprite_EmitPlain, d::kPlain);
}

PPC_FUNC(Sprite_EmitVMirrored) {
  namespace d = sprite_emit_detail;
  d::Walk(ctx, base, addr::Sprite_EmitVMirrored, d::kVMirrored);
}

PPC_FUNC(Sprite_EmitMirrored) {
  namespace d = sprite_emit_detail;
  Caller call(ctx, base, addr::Sprite_EmitMirrored);
  Arc arc(base);
  arc.SetDW(5, d::Width(arc.DW(2)));
  if (arc.DW(2) & d::kVMirror) {
    call.Tail(addr::Sprite_EmitHVMirrored);
    return;
  }
  d::Walk(call, base, d::kMirrored);
}

PPC_FUNC(Sprite_EmitTileAttrMirrored) {
  namespace d = sprite_emit_detail;
  Caller call(ctx, base, addr::Sprite_EmitTileAttrMirrored);
  Arc arc(base);
  vela::Store8(base, GA(d::kReportPending), 1);
  if (arc.DW(2) & d::kVMirror) {
    call.Tail(addr::Sprite_EmitTileAttrHVMirrored);
    return;
  }
  d::Walk(call, base, d::kTileAttrMirrored);
}

PPC_FUNC(Sprite_EmitHVMirrored) {
  namespace d = sprite_emit_detail;
  d::Walk(ctx, base, addr::Sprite_EmitHVMirrored, d::kHVMirrored);
}

// The per-tile form without mirroring: its dispatcher has already taken the layout's offsets into the origin.
PPC_FUNC(Sprite_EmitTileAttrPlain) {
  namespace d = sprite_emit_detail;
  d::Walk(ctx, base, addr::Sprite_EmitTileAttrPlain, d::kTileAttrPlain);
}

PPC_FUNC(Sprite_EmitTileAttrVMirrored) {
  namespace d = sprite_emit_detail;
  d::Walk(ctx, base, addr::Sprite_EmitTileAttrVMirrored, d::kTileAttrVMirrored);
}

PPC_FUNC(Sprite_EmitTileAttrHVMirrored) {
  namespace d = sprite_emit_detail;
  d::Walk(ctx, base, addr::Sprite_EmitTileAttrHVMirrored, d::kTileAttrHVMirrored);
}

}  // namespace guest
