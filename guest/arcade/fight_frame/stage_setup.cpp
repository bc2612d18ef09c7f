// The stage set-up of the background planes: each plane's layout kind, stepping values and block layout from
// the stage's raw index, and from the adjusted index the planes' modes and start positions, the camera's
// limits, the ground level, the video control words and the stage word of the native presentation; and the
// stage's blank runs in the three cell maps.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/fight_frame/planes.h"
#include "guest/arcade/fight_frame/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace fight_frame_stage_setup {

namespace p = arcade::fight_frame::plane;

uint16_t W(const uint8_t* base, uint32_t at) { return vela::Load16(base, at); }
void SetW(uint8_t* base, uint32_t at, uint32_t v) { vela::Store16(base, at, uint16_t(v)); }

constexpr uint32_t kRawIndex49A = 0x49A, kAdjustedIndex = 0x4E2;
constexpr uint16_t kModeIndexShift = 13;
constexpr uint32_t kStepTable = 0x83A32190u;

// One plane's set-up: where its layout addresses and kinds are, and its object.
struct PlaneSetup {
  uint32_t self;
  uint32_t layouts;  // the long holding the plane's table of layout addresses
  uint32_t kinds;
  uint32_t object;
};
constexpr PlaneSetup kSetups[] = {
    {addr::BgPlane1_SetupForStage, 0x83B41C70u, 0x83A32470u, p::kPlane1},
    {addr::BgPlane2_SetupForStage, 0x83B41C74u, 0x83A324B0u, p::kPlane2},
    {addr::BgPlane3_SetupForStage, 0x83B41C78u, 0x83A324F0u, p::kPlane3},
};
constexpr uint32_t kKindField = 0x06, kStepping = 0x14, kLayout = 0x10;

void SetUpPlane(uint8_t* base, const PlaneSetup& s) {
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint32_t layouts = vela::Load32(base, GA(s.layouts));
  arc.SetA(1, layouts);
  arc.SetDW(0, uint16_t(arc.DW(0) * 2));
  const uint16_t kind = W(base, GA(s.kinds) + arc.DW(0));
  SetW(base, ram + s.object + kKindField, kind);
  arc.SetDW(1, uint16_t(kind * 4));
  arc.SetA(0, GA(kStepTable));
  const uint32_t steps = GA(kStepTable) + arc.DW(1);
  vela::Store32(base, ram + s.object + kStepping, vela::Load32(base, steps));
  vela::Store32(base, ram + s.object + kStepping + 4, vela::Load32(base, steps + 4));
  arc.SetDW(0, uint16_t(arc.DW(0) * 2));
  vela::Store32(base, ram + s.object + kLayout, vela::Load32(base, layouts + arc.DW(0)));
  for (const uint32_t offset : {p::kOffsetY1, p::kOffsetY2, p::kOffsetY3}) SetW(base, ram + offset, 0);
}

void FromStageWord(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t setup) {
  Caller call(ctx, base, self);
  Arc arc(base);
  arc.SetDW(0, W(base, arc.A(5) + p::kStage));
  call.Tail(setup);
}

// The stage word, less 13 in the mode the byte +0x496 sets; left in D0.w.
uint16_t AdjustedIndex(Arc& arc, const uint8_t* base) {
  uint16_t index = W(base, arc.A(5) + p::kStage);
  if (vela::Load8(base, arc.A(5) + p::kMode) != 0) index = uint16_t(index - kModeIndexShift);
  arc.SetDW(0, index);
  return index;
}

constexpr uint32_t kLimits = 0x83A32218u, kGroundLevels = 0x83A322B8u, kGroundLevel = 0x48E;
constexpr uint32_t kModes = 0x83A321A0u, kPositions = 0x83A322E0u;
constexpr uint32_t kVideoControl = 0x83A323D0u, kStageWords = 0x83A32530u;
constexpr uint32_t kVideoWord4E = 0x4E, kVideoWord54 = 0x54, kVideoWord56 = 0x56, kVideoWord318 = 0x318;
constexpr uint16_t kVideoWord4EKept = 0x000F;
constexpr uint32_t kStageWordA = 0x83CA6C3Cu, kStageWordB = 0x83BE849Cu, kStageWordCleared = 0x83BE84A0u;
constexpr uint32_t kPlaneObjects[] = {p::kPlane1, p::kPlane2, p::kPlane3};

// A record of the three planes by the adjusted index (index x (multiplier + 4) bytes): a pair of bytes or of
// words for each plane, stored to its `first` and `second` fields.
void LoadPlaneRecord(uint8_t* base, uint32_t table, uint16_t multiplier, uint32_t item, uint32_t first,
                     uint32_t second, bool words) {
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint16_t index = AdjustedIndex(arc, base);
  arc.SetDW(1, uint16_t(index * 4));
  arc.SetDW(0, uint16_t(index * multiplier + arc.DW(1)));
  const uint32_t record = GA(table) + arc.DW(0);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t object = ram + kPlaneObjects[i], from = record + 2 * item * i;
    if (words) {
      SetW(base, object + first, W(base, from));
      SetW(base, object + second, W(base, from + item));
    } else {
      vela::Store8(base, object + first, vela::Load8(base, from));
      vela::Store8(base, object + second, vela::Load8(base, from + item));
    }
  }
}

// The blank runs of one plane's cell map.
struct BlankRuns {
  uint32_t lists;  // the stage's run list address, 4 bytes per stage
  uint32_t map;    // the long holding the cell map's address
  uint32_t blank;
};
constexpr BlankRuns kBlankRuns[] = {
    {0x83A32668u, 0x83E09D00u, 0x00000020u},
    {0x83A325E8u, 0x83E09D08u, 0},
    {0x83A32568u, 0x83E09D10u, 0},
};
constexpr uint32_t kMapPageMask = 0xFFFFFF00u;

// The start-up table whose first three entries are the planes' cells: the 103 items of the pool at
// 0x84A63938, the three per-plane directories of 32 layout addresses and then three groups of 16- and
// 128-byte blocks, packed in this order.
constexpr uint32_t kBlockDirectoryEntries = 103;
struct BlockRun {
  uint32_t first, last, start, size;
};
constexpr BlockRun kBlockRuns[] = {{0, 2, 0x84A63938u, 128},   {3, 23, 0x84A63AB8u, 16},   {24, 35, 0x84A63C08u, 128},
                                   {36, 55, 0x84A64208u, 16},  {56, 67, 0x84A64348u, 128}, {68, 90, 0x84A64948u, 16},
                                   {91, 102, 0x84A64AB8u, 128}};

}  // namespace fight_frame_stage_setup

// Stores the 103 entries, entry 0 first (entries 0 to 2 are the cells of planes 1 to 3).
PPC_FUNC(DataBuilder_PlaneLayoutTables) {
  namespace d = fight_frame_stage_setup;
  static_assert(d::kBlockRuns[6].last + 1 == d::kBlockDirectoryEntries);
  const uint32_t table = GA(d::kSetups[0].layouts);
  for (const d::BlockRun& run : d::kBlockRuns) {
    for (uint32_t i = run.first; i <= run.last; ++i) vela::Store32(base, table + 4 * i, GA(run.start + run.size * (i - run.first)));
  }
}

PPC_FUNC(BgPlane1_SetupForStage) { fight_frame_stage_setup::SetUpPlane(base, fight_frame_stage_setup::kSetups[0]); }
PPC_FUNC(BgPlane2_SetupForStage) { fight_frame_stage_setup::SetUpPlane(base, fight_frame_stage_setup::kSetups[1]); }
PPC_FUNC(BgPlane3_SetupForStage) { fight_frame_stage_setup::SetUpPlane(base, fight_frame_stage_setup::kSetups[2]); }

PPC_FUNC(BgPlane1_SetupFrom480) {
  fight_frame_stage_setup::FromStageWord(ctx, base, addr::BgPlane1_SetupFrom480, addr::BgPlane1_SetupForStage);
}
PPC_FUNC(BgPlane2_SetupFrom480) {
  fight_frame_stage_setup::FromStageWord(ctx, base, addr::BgPlane2_SetupFrom480, addr::BgPlane2_SetupForStage);
}
PPC_FUNC(BgPlane3_SetupFrom480) {
  fight_frame_stage_setup::FromStageWord(ctx, base, addr::BgPlane3_SetupFrom480, addr::BgPlane3_SetupForStage);
}

PPC_FUNC(BgPlanes_SetupPlanes2And3From49A) {
  namespace d = fight_frame_stage_setup;
  Caller call(ctx, base, addr::BgPlanes_SetupPlanes2And3From49A);
  Arc arc(base);
  arc.SetDW(0, d::W(base, arc.A(5) + d::kRawIndex49A));
  call(addr::BgPlane2_SetupForStage);
  arc.SetDW(0, d::W(base, arc.A(5) + d::kRawIndex49A));
  call.Tail(addr::BgPlane3_SetupForStage);
}

PPC_FUNC(Fight_ApplyGlobal49A) {
  namespace d = fight_frame_stage_setup;
  Caller call(ctx, base, addr::Fight_ApplyGlobal49A);
  Arc arc(base);
  arc.SetDW(0, d::W(base, arc.A(5) + d::kRawIndex49A));
  call(addr::BgPlane1_SetupForStage);
  call.Tail(addr::BgPlanes_SetupPlanes2And3From49A);
}

PPC_FUNC(Stage_LoadLimits) {
  namespace d = fight_frame_stage_setup;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint32_t limits = GA(d::kLimits) + uint16_t(d::AdjustedIndex(arc, base) * 8);
  uint32_t i = 0;
  for (const uint32_t field : {p::kCameraLowX, p::kCameraHighX, p::kLowY, p::kHighY}) {
    d::SetW(base, ram + field, d::W(base, limits + 2 * i++));
  }
  const uint32_t ground = GA(d::kGroundLevels) + uint16_t(d::AdjustedIndex(arc, base) * 2);
  d::SetW(base, ram + d::kGroundLevel, d::W(base, ground));
}

PPC_FUNC(Stage_LoadPlaneModes) {
  namespace p = arcade::fight_frame::plane;
  fight_frame_stage_setup::LoadPlaneRecord(base, fight_frame_stage_setup::kModes, 2, 1, p::kModeX, p::kModeY, false);
}

PPC_FUNC(Stage_LoadPlanePositions) {
  namespace p = arcade::fight_frame::plane;
  fight_frame_stage_setup::LoadPlaneRecord(base, fight_frame_stage_setup::kPositions, 8, 2, p::kX, p::kY, true);
}

PPC_FUNC(Stage_LoadVideoControl) {
  namespace d = fight_frame_stage_setup;
  Caller call(ctx, base, addr::Stage_LoadVideoControl);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  d::SetW(base, ram + d::kAdjustedIndex, d::AdjustedIndex(arc, base));
  arc.SetDW(0, 0);
  const uint32_t record = GA(d::kVideoControl) + arc.DW(0) * 8u;
  arc.SetDW(1, uint16_t((d::W(base, ram + d::kVideoWord4E) & d::kVideoWord4EKept) | d::W(base, record)));
  d::SetW(base, ram + d::kVideoWord4E, arc.DW(1));
  d::SetW(base, ram + d::kVideoWord54, d::W(base, record + 2));
  d::SetW(base, ram + d::kVideoWord318, d::W(base, record + 4));
  d::SetW(base, ram + d::kVideoWord56, d::W(base, record + 6));
  call.Tail(addr::FighterArt_ApplyState);
}

PPC_FUNC(Stage_PublishStageWord) {
  namespace d = fight_frame_stage_setup;
  Arc arc(base);
  arc.SetDW(0, uint16_t(d::W(base, arc.A(5) + d::kAdjustedIndex) * 2));
  arc.SetA(0, GA(d::kStageWords));
  arc.SetDW(1, d::W(base, GA(d::kStageWords) + arc.DW(0)));
  d::SetW(base, GA(d::kStageWordA), arc.DW(1));
  d::SetW(base, GA(d::kStageWordB), arc.DW(1));
  d::SetW(base, GA(d::kStageWordCleared), 0);
}

PPC_FUNC(Stage_ClearPlaneRanges) {
  namespace d = fight_frame_stage_setup;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint16_t stage = d::W(base, arc.A(5) + p::kStage);
  for (const auto& plane : d::kBlankRuns) {
    uint32_t run = vela::Load32(base, GA(plane.lists) + 4u * stage);
    if (run == 0) continue;
    const uint32_t map = vela::Load32(base, GA(plane.map)) & d::kMapPageMask;
    while (int16_t(d::W(base, run)) >= 0) {
      uint32_t cell = map + uint32_t(int32_t(int16_t(d::W(base, run))));
      run += 2;
      for (int32_t n = int16_t(d::W(base, run)); n > 0; --n, cell += 4) vela::Store32(base, cell, plane.blank);
      run += 2;
    }
  }
}

}  // namespace guest
