// A fighter's art while it takes part in a match: its pose art read from the pose list on the loader
// thread, and the release of the art, extra images and sound voices of every fighter that is not one of
// the match's two, with the destruction of a whole art group.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/art/art_tables.h"
#include "guest/presentation/art/art_text.h"
#include "guest/presentation/art/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_fighter_release {

using namespace presentation_art;

constexpr uint32_t kPoseListName = 0x82000BA8u, kPoseDelimiters = 0x82000BA0u;
constexpr uint32_t kFrameKeyword = 0x82000B78u, kStillKeyword = 0x82000B6Cu;
constexpr uint32_t kOpenFailureLine = 4251, kReadFailureLine = 4259;

constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kArcadeA5 = 0x83CD52DCu, kSceneWord = 0x480;
constexpr uint32_t kSidePlayers[2] = {0x700, 0xB00};
constexpr uint32_t kPlayerFighter = 0x39D, kPlayerBossFlag = 0x3C1, kBossFighter = 16;
constexpr uint32_t kSceneNumber = 0x83A21308u;
constexpr uint32_t kPhaseFighters[2] = {0x83C1A294u, 0x83C1A298u}, kPhases[2] = {3, 4};
constexpr uint32_t kMemoryPhaseLog = 0x83E38260u;

// The further images released with one fighter: purged from the chains, and (where `cleared`) cleared in
// the table afterwards.
struct FurtherImage {
  uint32_t fighter;
  uint16_t image;
  bool cleared;
};
constexpr FurtherImage kFurtherImages[] = {
    {11, 0xC1A3, true}, {11, 0xC1B4, false}, {8, 0xC3DE, false}, {16, 0xDEAD, true}};

// Clears the image word, frame word and texture descriptor of every frame still filed under `image`.
void ClearFrames(uint8_t* base, uint16_t image) {
  for (uint32_t i = 0; i < kFrameCount; ++i) {
    const uint32_t e = GA(FrameAt(i));
    if (vela::Load16(base, e + kFrameImage) != image) continue;
    vela::Store16(base, e + kFrameImage, 0);
    vela::Store16(base, e + kFrameNumber, 0);
    vela::Store32(base, e + kFrameTexture, 0);
  }
}

void ReleaseFighterArt(Caller& call, uint8_t* base, uint32_t f) {
  call(addr::FighterArt_ReleaseAll, {vela::Load32(base, GA(kArtGroupTable) + 4 * f)});
  vela::Store32(base, GA(kArtGroupTable) + 4 * f, 0);
  for (uint32_t i = 0; i < kPoseFrames; ++i) vela::Store32(base, GA(kPoseFrameTable) + 40 * f + 4 * i, 0);
  vela::Store32(base, GA(kPoseFrameCount) + 4 * f, 0);
  vela::Store32(base, GA(kPoseArtTable) + 4 * f, 0);
  vela::Store32(base, GA(kFighterArtAltTable) + 4 * f, 0);
  for (uint32_t c = 0; c < kColourSlots; ++c) {
    vela::Store32(base, GA(SpritePaletteSlot(f, c)), 0);
    if (f == 11) vela::Store32(base, GA(kSidePaletteTable) + 4 * c, 0);
    if (f == 16) vela::Store32(base, GA(kMarkerPaletteTable) + 4 * c, 0);
  }
  vela::Store8(base, GA(kArtLoaded) + f, 0);
  call(addr::SpriteFrames_PurgeImage, {0xCA00u + f});
  call(addr::SpriteFrames_PurgeImage, {0xCA11u + f});
  for (const FurtherImage& further : kFurtherImages) {
    if (further.fighter == f) call(addr::SpriteFrames_PurgeImage, {further.image});
  }
  ClearFrames(base, uint16_t(0xCA00 + f));
  ClearFrames(base, uint16_t(0xCA11 + f));
  for (const FurtherImage& further : kFurtherImages) {
    if (further.fighter == f && further.cleared) ClearFrames(base, further.image);
  }
}

}  // namespace presentation_fighter_release

// r3 = fighter number 0 to 16: that fighter's still pose and pose frames from the pose list, loaded under
// the current resource group. A number outside the tables names the words after them, as the game does; a
// frame record past the row's ten words is passed over.
PPC_FUNC(FighterPoseList_Load) {
  using namespace presentation_fighter_release;
  const uint32_t fighter = ctx.r3.u32;
  Caller call(ctx, base, addr::FighterPoseList_Load);
  StackFrame<0x60> frame(ctx, base, 32);
  uint32_t size = 0;
  const uint32_t buffer =
      ReadArtText(call, base, frame.Local(0), GA(kPoseListName), kOpenFailureLine, kReadFailureLine, size);
  if (buffer == 0) return;
  BlankComments(base, buffer, size, ' ');

  const uint32_t delimiters = GA(kPoseDelimiters);
  const uint32_t count_word = GA(kPoseFrameCount) + 4 * fighter, still_word = GA(kPoseArtTable) + 4 * fighter;
  for (uint32_t token = call(addr::Console_strtok, {buffer, delimiters}); token != 0;
       token = call(addr::Console_strtok, {0, delimiters})) {
    const int32_t number = int32_t(call(addr::Console_atoi, {token}));
    const uint32_t kind = call(addr::Console_strtok, {0, delimiters});
    const uint32_t name = kind != 0 ? call(addr::Console_strtok, {0, delimiters}) : 0;
    if (name == 0) break;
    if (number != int32_t(fighter)) continue;
    if (SameText(base, kind, GA(kFrameKeyword))) {
      const uint32_t count = vela::Load32(base, count_word);
      if (count >= kPoseFrames) continue;
      const uint32_t record = call(addr::LoadGameFile, {name});
      vela::Store32(base, GA(kPoseFrameTable) + 40 * fighter + 4 * count, record);
      if (record != 0) vela::Store32(base, count_word, count + 1);
    } else if (SameText(base, kind, GA(kStillKeyword))) {
      if (vela::Load32(base, still_word) != 0) break;  // a second still pose ends the reading
      vela::Store32(base, still_word, call(addr::LoadGameFile, {name}));
    }
  }
  call(addr::Mem_Free, {buffer});
}

// r3 low byte set: release the other scenes' art first. Every loaded fighter other than the match's two
// loses its art group, pose and palette tables and sprite frames; every extra image and sound bank owned by
// such a fighter goes too.
PPC_FUNC(FighterArt_ReleaseUnused) {
  using namespace presentation_fighter_release;
  Caller call(ctx, base, addr::FighterArt_ReleaseUnused);
  StackFrame<0x60> frame(ctx, base);
  if (uint8_t(ctx.r3.u32) != 0) {
    const uint32_t work_ram = vela::Load32(base, GA(kArcadeA5));
    vela::Store32(base, GA(kSceneNumber), uint32_t(int32_t(vela::LoadS16(base, work_ram + kSceneWord))));
    call(addr::StageSlots_ReleaseUnused);
  }
  uint32_t match[2];
  const uint32_t work_ram = vela::Load32(base, GA(kWorkRamWord));
  for (int side = 0; side < 2; ++side) {
    const uint32_t player = work_ram + kSidePlayers[side];
    match[side] = vela::Load8(base, player + kPlayerBossFlag) != 0 ? kBossFighter : vela::Load8(base, player + kPlayerFighter);
  }
  for (uint32_t f = 0; f < kFighters; ++f) {
    const bool in_match = f == match[0] || f == match[1];
    const bool phase_a = f == vela::Load32(base, GA(kPhaseFighters[0]));
    const bool phase_b = f == vela::Load32(base, GA(kPhaseFighters[1]));
    if (phase_a || phase_b) call(addr::MemTracker_SetCategory, {GA(kMemoryPhaseLog), phase_a ? kPhases[0] : kPhases[1]});

    if (vela::Load8(base, GA(kVoiceLoaded) + f) != 0 && !in_match) {
      call(addr::SoundBank_Request, {f});
      vela::Store8(base, GA(kVoiceLoaded) + f, 0);
    }
    for (uint32_t n = 0; n < kExtraImages; ++n) {
      if (vela::Load8(base, GA(kExtraImageLoaded) + n) == 0 || in_match) continue;
      if (vela::Load32(base, GA(kExtraImageOwner) + 4 * n) != f) continue;
      const uint16_t image = uint16_t(0xFB00 + n);
      call(addr::SpriteFrames_PurgeImage, {image});
      ClearFrames(base, image);
      vela::Store8(base, GA(kExtraImageLoaded) + n, 0);
    }
    if (vela::Load8(base, GA(kArtLoaded) + f) != 0 && !in_match) ReleaseFighterArt(call, base, f);

    if (phase_a || phase_b) call(addr::MemSections_Leave, {GA(kMemoryPhaseLog)});
  }
}

// r3 = a resource group or 0: every child has its extra references released and is removed (and so
// destroyed), then the group itself is destroyed.
PPC_FUNC(FighterArt_ReleaseAll) {
  Caller call(ctx, base, addr::FighterArt_ReleaseAll);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t group = ctx.r3.u32;
  if (group == 0) return;
  for (uint32_t child = call(addr::Resource_FirstChild, {group}), removed = 0; child != 0;
       removed = child, child = call(addr::Resource_FirstChild, {group})) {
    // A child that its removal left first in the list is not the group's to remove: the walk ends there
    // rather than holding the thread.
    if (child == removed) break;
    for (int32_t count = int32_t(call(addr::RefCounted_GetCount, {child})); count >= 2;) {
      call(addr::RefCounted_Release, {child});
      const int32_t now = int32_t(call(addr::RefCounted_GetCount, {child}));
      if (now >= count) break;  // a count that does not fall is not counted down for ever
      count = now;
    }
    call(addr::Resource_RemoveChild, {group, child});
  }
  call(addr::ResourceGroup_Destroy, {group});
}

}  // namespace guest
