/*
 * Starts the extra fighters' animations from converted frame tables in guest memory, and shows the
 * game the original frames where it computes with frame addresses. A table is built the first time
 * a carrier directory is met and kept in one of two slots per fighter. The start hook looks up the
 * requested animation there and puts the found frame into the player's object; the frame-pointer
 * hook later maps such a frame back to its source while a game routine runs. When the fighters are
 * switched off, the object is not one of them, or a lookup finds nothing, the game's routine does
 * the work.
 */
#include "src/character/vezov_animation_hook.h"

#include "guest/core/arc.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_selection.h"
#include "src/guest_hooks.h"
#include "src/port_flags.h"

namespace pugil::character {

namespace vezov_animation_detail {

// Per fighter (0 Dark Tavor, 1 Savage Dask) and image: the two slots' guest buffers and the slot counter.
struct SlotBuffers {
  uint32_t buffer[2] = {};
  uint64_t counter = 0;
};
SlotBuffers& BuffersOf(int fighter, int image) {
  static SlotBuffers buffers[2][2];
  // The masks keep both indexes inside the 2 by 2 array. The guest buffers recorded here are kept
  // and reused, not freed.
  return buffers[fighter & 1][image & 1];
}

uint32_t Directory(const uint8_t* base, const VezovAnimationImage& image, uint32_t player) {
  uint32_t selector = vela::Load8(base, player + 0x39D);
  // Seventeen is added just when both bytes are set: selector 3 then becomes 20 and reads the word
  // at table offset 80.
  if (vela::Load8(base, player + 0x382) != 0 && vela::Load8(base, player + 0x3B6) != 0) selector += 17;
  return vela::Load32(base, image.animation_table + 4 * selector);
}

template <class Table, class Build>
const Table* TableFor(std::array<Table, 2>& tables, SlotBuffers& buffers, uint32_t directory, uint32_t size,
                      Build build) {
  // The sum wraps, so one comparison rejects both the lowest and the highest 64 KiB: 0 gives
  // 0x10000 and 0xFFFF0000 gives 0, while 0x10000 gives 0x20000 and passes. A null directory thus
  // stops before the search.
  if (directory + 0x10000u < 0x20000u) return nullptr;
  for (const Table& table : tables) {
    if (table.directory == directory) return &table;
  }
  // Slots are filled in turn, 0, 1, 0 and so on, so a third directory overwrites the older table
  // and its buffer. A returned pointer, and the frames it leads to, hold just until that slot is
  // built again.
  const int slot = int(buffers.counter & 1);
  ++buffers.counter;
  if (buffers.buffer[slot] == 0) {
    vela::system::KernelState* kernel = vela::system::kernel_state();
    if (kernel != nullptr && kernel->memory() != nullptr) {
      buffers.buffer[slot] = kernel->memory()->SystemHeapAlloc(size, 32, 1);
    }
  }
  if (buffers.buffer[slot] == 0) return nullptr;
  if (!build(tables[slot], buffers.buffer[slot])) {
    tables[slot] = Table{};  // a failed build is never found again by its directory
    return nullptr;
  }
  return &tables[slot];
}

template <class Table>
uint32_t SourceInSlots(const std::array<Table, 2>& tables, uint32_t frame) {
  // Both slots are searched because an object may still stand on a frame of the table that is not
  // in current use.
  const uint32_t first = SourceFrameOf(tables[0], frame);
  return first != 0 ? first : SourceFrameOf(tables[1], frame);
}

}  // namespace vezov_animation_detail

std::array<DarkTavorAnimTable, 2>& DarkTavorAnimTables() {
  static std::array<DarkTavorAnimTable, 2> tables;
  return tables;
}

const DarkTavorAnimTable* DarkTavorAnimTableFor(uint8_t* base, const VezovAnimationImage& image, uint32_t player) {
  namespace d = vezov_animation_detail;
  const uint32_t directory = d::Directory(base, image, player);
  // The same 0x4000 sizes the allocation and bounds the build; if they differ, the build could
  // write past its block.
  return d::TableFor(DarkTavorAnimTables(), d::BuffersOf(0, image.index), directory, 0x4000,
                     [&](DarkTavorAnimTable& table, uint32_t buffer) {
                       return BuildDarkTavorAnimations(table, base, directory, buffer, 0x4000);
                     });
}

const SavageDaskAnimTable* SavageDaskAnimTableFor(uint8_t* base, const VezovAnimationImage& image, uint32_t player) {
  namespace d = vezov_animation_detail;
  const uint32_t directory = d::Directory(base, image, player);
  const GameplayData* gameplay = SavageDaskGameplay();
  // Checked before TableFor, so missing gameplay data does not use up a slot.
  if (gameplay == nullptr) return nullptr;
  return d::TableFor(SavageDaskAnimTables(), d::BuffersOf(1, image.index), directory, 0x8000,
                     [&](SavageDaskAnimTable& table, uint32_t buffer) {
                       return BuildSavageDaskAnimations(table, base, directory, buffer, 0x8000, *gameplay);
                     });
}

bool IsStandingStartFrame(const uint8_t* base, uint32_t directory, uint32_t frame) {
  for (uint8_t animation : {uint8_t(0), uint8_t(2)}) {
    for (uint8_t sub = 0; sub < 4; ++sub) {
      // The subtraction is unsigned: a frame below the sequence wraps to a huge offset and fails
      // the limit. With 24-byte frames, offset 48 is the third frame and passes, 50 lies inside a
      // frame and fails, and 168 is the eighth and last one allowed.
      const uint32_t offset = frame - AnimSequenceAddress(base, directory, animation, sub);
      if (offset <= 7 * 24 && offset % 24 == 0) return true;
    }
  }
  return false;
}

void SetObjectFrame(uint8_t* base, uint32_t object, uint32_t frame) {
  vela::Store32(base, object + 0x1C, frame);
  // The object holds its own copies of the frame's first two words, so changing +0x1C alone would
  // leave it with those of the old frame.
  vela::Store16(base, object + 0x18, vela::Load16(base, frame));
  vela::Store16(base, object + 0x14, vela::Load16(base, frame + 2));
}

void AdjustSavageDaskAnimStart(uint8_t* base, uint32_t player) {
  const guest::Arc arc(base);
  const uint8_t animation = arc.DB(1);
  const uint8_t sub = arc.DB(0);
  // Sub-indexes 0 to 2 of animation 0x4E just set the speed word at +0x3C; the position stays.
  if (animation == 0x4E && sub < 3) {
    constexpr uint16_t kSpeeds[3] = {1024, 2304, 3072};
    vela::Store16(base, player + 0x3C, kSpeeds[sub]);
    return;
  }
  if (animation != 0x50 || sub < 5 || sub > 7) return;
  constexpr int32_t kSpeeds[3] = {640, 800, 960};
  // A zero byte at +0x12 turns the speed negative, so sub-index 6 gives -800 or 800.
  const int32_t v = vela::Load8(base, player + 0x12) == 0 ? -kSpeeds[sub - 5] : kSpeeds[sub - 5];
  const int32_t old_x = int16_t(vela::Load16(base, player + 0x3C));
  const int32_t old_y = int16_t(vela::Load16(base, player + 0x3E));
  // Shifts the position by the speed difference times 256, as if the new speed had been added once
  // in place of the old: from 100 to 640 adds 540 * 256. The old vertical speed is taken back the
  // same way. Unsigned arithmetic lets negative differences wrap correctly.
  vela::Store32(base, player + 0x08, vela::Load32(base, player + 0x08) + uint32_t(v - old_x) * 256u);
  vela::Store32(base, player + 0x0C, vela::Load32(base, player + 0x0C) - uint32_t(old_y) * 256u);
  vela::Store16(base, player + 0x3C, uint16_t(v));
  for (uint32_t offset = 0x3E; offset <= 0x42; offset += 2) vela::Store16(base, player + offset, 0);
}

void VezovGameplayDataHook(vela::PPCContext& ctx, uint8_t* base, const VezovAnimationImage& image,
                           vela::PPCFunc* replaced) {
  guest::Arc arc(base);
  const uint32_t player = arc.A(6);
  const bool on = cvars::pugil_enable_vezov_fighters;
  const bool savage = on && ExtraFighterSide(base, *image.shared, kVariantSavageDask, player) >= 0;
  // Tested just when the player is not Savage Dask, so at most one of the two flags is set.
  const bool dark = on && !savage && ExtraFighterSide(base, *image.shared, kVariantDarkTavor, player) >= 0;
  if (!savage && !dark) {
    replaced(ctx, base);
    return;
  }
  const AnimTableEntry* entries = nullptr;
  uint32_t count = 0;
  uint32_t directory = 0;
  if (savage) {
    if (const SavageDaskAnimTable* table = SavageDaskAnimTableFor(base, image, player)) {
      entries = table->entries.data();
      count = table->entry_count;
      directory = table->directory;
    }
  } else if (const DarkTavorAnimTable* table = DarkTavorAnimTableFor(base, image, player)) {
    entries = table->entries.data();
    count = table->entry_count;
    directory = table->directory;
  }
  // The table was chosen from the player's bytes, while the game passes its own table offset in
  // D6. Unless both lead to the same directory, the converted frames do not belong to this start
  // and the game handles it.
  if (count == 0 || directory != vela::Load32(base, image.animation_table + arc.DW(6))) {
    replaced(ctx, base);
    return;
  }
  const uint8_t animation = arc.DB(1);
  const uint8_t sub = arc.DB(0);
  // Dark Tavor's table holds animation 0x50, sub-index 0 as variant 1, so it is found just while
  // byte 0x93 is set; otherwise the game's own sequence starts. Savage Dask's lookup ignores the
  // variant.
  const uint8_t variant = (animation == 0x50 && sub == 0 && vela::Load8(base, player + 0x93) != 0) ? 1 : 0;
  uint32_t frame = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (entries[i].animation == animation && entries[i].sub_index == sub && (savage || entries[i].variant == variant)) {
      frame = entries[i].sequence;
      break;
    }
  }
  // The table does not redefine this animation. The game starts it, and Savage Dask's speed is set
  // afterwards so that the routine cannot overwrite it.
  if (frame == 0) {
    replaced(ctx, base);
    if (savage) AdjustSavageDaskAnimStart(base, player);
    return;
  }
  // The directory's first word is also the byte length of its offset list. An animation byte below
  // it has a sequence the game's routine can start; a higher one has none, and the routine is
  // skipped.
  if (animation < vela::Load16(base, directory)) replaced(ctx, base);
  // Comes after the game's routine, so the table's frame replaces whatever frame that routine
  // chose, both in A0 and in the object.
  arc.SetA(0, frame);
  SetObjectFrame(base, player, frame);
  if (savage) {
    AdjustSavageDaskAnimStart(base, player);
  } else if (animation == 0x50) {
    vela::Store8(base, player + 0x1A, uint8_t(vela::Load8(base, player + 0x93) >> 1));
  }
}

void VezovFramePointerHook(vela::PPCContext& ctx, uint8_t* base, const VezovAnimationImage& image,
                           vela::PPCFunc* replaced) {
  const uint32_t object = guest::Arc(base).A(1);
  uint32_t source = 0;
  if (cvars::pugil_enable_vezov_fighters) {
    const uint32_t frame = vela::Load32(base, object + 0x1C);
    if (ExtraFighterSide(base, *image.shared, kVariantSavageDask, object) >= 0) {
      source = vezov_animation_detail::SourceInSlots(SavageDaskAnimTables(), frame);
    } else if (ExtraFighterSide(base, *image.shared, kVariantDarkTavor, object) >= 0) {
      source = vezov_animation_detail::SourceInSlots(DarkTavorAnimTables(), frame);
    }
  }
  // Zero means the frame did not come from a table, so the routine can work on it as it stands.
  if (source == 0) {
    replaced(ctx, base);
    return;
  }
  // The object shows the carrier's frame just for the length of the call. The converted frame is
  // then put back, so a change the routine makes to this word does not last.
  const uint32_t saved = vela::Load32(base, object + 0x1C);
  vela::Store32(base, object + 0x1C, source);
  replaced(ctx, base);
  vela::Store32(base, object + 0x1C, saved);
}

namespace vezov_animation_detail {

template <class Image>
void PlaceVezovAnimationHooks(uint8_t* base) {
  constexpr const VezovAnimationImage& i = Image::kImage;
  GuestHook<&WithRecord<Image::kImage, &VezovGameplayDataHook>, i.anim_start>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovFramePointerHook>, i.frame_hooks[0]>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovFramePointerHook>, i.frame_hooks[1]>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovFramePointerHook>, i.frame_hooks[2]>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovFramePointerHook>, i.frame_hooks[3]>::Place(base);
  GuestHook<&WithRecord<Image::kImage, &VezovFramePointerHook>, i.frame_hooks[4]>::Place(base);
}

}  // namespace vezov_animation_detail

void RegisterVezovAnimationHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    vezov_animation_detail::PlaceVezovAnimationHooks<TitleUpdate023VezovAnimation>(base);
  } else {
    vezov_animation_detail::PlaceVezovAnimationHooks<Base013VezovAnimation>(base);
  }
}

}  // namespace pugil::character
