// The extra fighters' animation redirection: an animation their converted table redefines starts from the
// table's frames, and five of the game's routines that compute with a frame's address are shown the carrier's
// source frame while they run.
// Threads: the guest thread of the arcade fight program only.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "src/character/extra_fighter_moves.h"
#include "src/character/vezov_animations.h"

namespace pugil::character {

struct VezovAnimationImage {
  int32_t index;  // 0 image A, 1 image B: the slot counters and buffers are the image's own
  const ExtraFighterImage* shared;
  uint32_t anim_start;  // AnimStart_FromTable
  uint32_t frame_hooks[5];
  uint32_t animation_table;
};
struct Base013VezovAnimation {
  static constexpr VezovAnimationImage kImage = {
      0, &kExtraFighterBase013, 0x821C01F8u, {0x823A03A0u, 0x823A0660u, 0x823A2F58u, 0x823A4860u, 0x823A5DF8u},
      0x83BEDDC0u};
};
struct TitleUpdate023VezovAnimation {
  static constexpr VezovAnimationImage kImage = {
      1, &kExtraFighterTu023, 0x821C0318u, {0x823A0390u, 0x823A0650u, 0x823A2F48u, 0x823A4850u, 0x823A5DE8u},
      0x83BEDE40u};
};

// Dark Tavor's two table records (shared by both images).
std::array<DarkTavorAnimTable, 2>& DarkTavorAnimTables();

// The player's converted table for the carrier directory in use, built on first use; null when there is none.
const DarkTavorAnimTable* DarkTavorAnimTableFor(uint8_t* base, const VezovAnimationImage& image, uint32_t player);
const SavageDaskAnimTable* SavageDaskAnimTableFor(uint8_t* base, const VezovAnimationImage& image, uint32_t player);

// The source frame of the first range holding `frame` on a frame boundary, or 0.
template <class Table>
uint32_t SourceFrameOf(const Table& table, uint32_t frame) {
  for (uint32_t i = 0; i < table.range_count; ++i) {
    const FrameRange& range = table.ranges[i];
    const uint32_t offset = frame - range.target;
    if (frame >= range.target && offset < 24 * range.count && offset % 24 == 0) return offset + range.source;
  }
  return 0;
}

// The sequence of the table's first entry with the animation byte and sub-index (and, when `variant` is 0 or
// more, that variant), or 0.
template <class Table>
uint32_t EntryFrameOf(const Table& table, uint8_t animation, uint8_t sub_index, int32_t variant) {
  for (uint32_t i = 0; i < table.entry_count && i < table.entries.size(); ++i) {
    const AnimTableEntry& entry = table.entries[i];
    if (entry.animation == animation && entry.sub_index == sub_index && (variant < 0 || entry.variant == variant)) {
      return entry.sequence;
    }
  }
  return 0;
}

// Whether `frame` (or the carrier frame it was copied from) is one of the first eight frames of sub-sequences 0 to
// 3 of the first two animations of the table's carrier directory: the frames from which the extra fighters' kick
// moves may start.
bool IsStandingStartFrame(const uint8_t* base, uint32_t directory, uint32_t frame);
template <class Table>
bool IsStandingStartFrame(const uint8_t* base, const Table& table, uint32_t frame) {
  const uint32_t source = SourceFrameOf(table, frame);
  return IsStandingStartFrame(base, table.directory, source != 0 ? source : frame);
}

// +0x1C the frame, +0x18 and +0x14 its first and second words.
void SetObjectFrame(uint8_t* base, uint32_t object, uint32_t frame);
// Savage Dask's velocity after an animation start, by the animation byte D1 and the byte D0.
void AdjustSavageDaskAnimStart(uint8_t* base, uint32_t player);

void VezovGameplayDataHook(vela::PPCContext& ctx, uint8_t* base, const VezovAnimationImage& image,
                           vela::PPCFunc* replaced);
// The one body of the five frame-pointer hooks.
void VezovFramePointerHook(vela::PPCContext& ctx, uint8_t* base, const VezovAnimationImage& image,
                           vela::PPCFunc* replaced);

void RegisterVezovAnimationHooks(uint8_t* base, guest::Image image);

}  // namespace pugil::character
