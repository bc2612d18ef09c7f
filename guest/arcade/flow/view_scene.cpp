// A fighter's move scene: the view words it replaces are kept and given back when the move ends.
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"

namespace guest {

namespace view_scene_detail {

using namespace arcade::flow;

// One row per work-RAM word the scene replaces: its offset, the guest global that keeps the old
// value, and the value shown meanwhile. Saving and restoring both walk this table, so a new row
// takes part in both.
struct KeptWord {
  uint32_t field, kept;
  uint16_t scene;
};
constexpr KeptWord kKeptWords[] = {{0x38, 0x83C13410u, 0},      {0x3A, 0x83C1340Cu, 0x0500},
                                   {0x4E, 0x83C13408u, 0x0E49}, {0x54, 0x83C13404u, 0x6540},
                                   {0x56, 0x83C133FCu, 0},      {0x318, 0x83C13400u, 0x4000}};
constexpr uint32_t kSplitByte = 0xF80, kKeptSplit = 0x83C133F8u;
constexpr uint32_t kPaletteMemory = 0x83E09CE8u, kVideoWord = 0xC02, kKeptVideo = 0x83C13414u;
constexpr uint16_t kSceneVideo = 0xFBDE;
constexpr uint32_t kByte2E = 0x2E, kVisible[2] = {0x701, 0xB01}, kByte5A1 = 0x5A1, kPlaneByte = 0x1042;

// The low byte of the stored address is dropped before the offset is added: 0x12345678 gives
// 0x12345600 + 0xC02 = 0x12346202.
uint32_t VideoWord(const uint8_t* base) { return (Global32(base, kPaletteMemory) & 0xFFFFFF00u) + kVideoWord; }

}  // namespace view_scene_detail

// There is one keeping place per value, so a second call before Fight_RestoreView would keep the
// scene's own values and lose the originals.
PPC_FUNC(Fight_SaveAndOverrideView) {
  using namespace view_scene_detail;
  const WorkRam ram(base);
  ram.Set8(kByte2E, 0xFF);
  for (const uint32_t v : kVisible) ram.Set8(v, 0);
  ram.Set8(kByte5A1, 1);
  ram.Set8(kPlaneByte, 1);
  SetGlobal8(base, kKeptSplit, ram.U8(kSplitByte));
  ram.Set8(kSplitByte, 0);
  for (const KeptWord& w : kKeptWords) SetGlobal16(base, w.kept, ram.U16(w.field));
  for (const KeptWord& w : kKeptWords) ram.Set16(w.field, w.scene);
  const uint32_t video = VideoWord(base);
  SetGlobal16(base, kKeptVideo, vela::Load16(base, video));
  vela::Store16(base, video, kSceneVideo);
}

PPC_FUNC(Fight_RestoreView) {
  using namespace view_scene_detail;
  const WorkRam ram(base);
  // The flag bytes were not kept; they return to fixed values whatever they held before the scene.
  ram.Set8(kByte2E, 0);
  for (const uint32_t v : kVisible) ram.Set8(v, 1);
  for (const KeptWord& w : kKeptWords) ram.Set16(w.field, vela::Load16(base, GA(w.kept)));
  ram.Set8(kPlaneByte, 0);
  ram.Set8(kSplitByte, Global8(base, kKeptSplit));
  ram.Set8(kByte5A1, 0);
  vela::Store16(base, VideoWord(base), vela::Load16(base, GA(kKeptVideo)));
}

}  // namespace guest
