// The background animation objects: each animates one element of the fight background, drawing the next
// frame of its tile animation and rewriting that frame's background cells whenever its frame timer runs out,
// until the player it watches raises +0x3A9 and the element's final picture is drawn. Every element kind is a
// starter, run once, and a runner; the kinds differ only in their cell records and a few variations of the
// common form, so they are one engine and a table of members.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_bg_anim_detail {

namespace wr = arcade::work_ram;

// Object fields.
constexpr uint32_t kTimer = 0x1A, kElement = 0x80, kFrameIndex = 0x82, kWatched = 0x88, kKind = 0x8A;
constexpr uint32_t kFinalFlag = 0x3A9;  // of the watched player
constexpr uint8_t kFixedKind = 10;

constexpr uint32_t kFrameTimes = 0x83A25AA0u;
constexpr uint32_t kPicturesA = 0x83B3D448u, kPicturesB = 0x83B3D44Cu;  // pointers
constexpr uint16_t kCellX = 0x30, kCellY = 0xB0;
constexpr uint8_t kEffectType = 0x31;

struct Record {
  uint8_t number;
  bool second_layer;
};

// One member: its start records, its record table (0: none) and final records, and how it departs from the
// common form.
struct Member {
  Record start[3];
  uint8_t start_count;
  uint32_t table;
  uint8_t finals[2];
  uint8_t final_count;
  bool fixed_kinds = false;        // kinds 10 and above: no timer, no records, no picture
  bool records_first = false;      // the start records run before the first frame is drawn
  bool watches_always = false;     // the flag is tested in every frame, frame changes included
  uint32_t second_table = 0;       // a second record per frame change
  uint8_t empty_entry_record = 0;  // what a zero entry of the first table stands for (0: itself)
};

constexpr Member kA{{{0x19, true}, {0x1A, false}}, 2, 0x83A25AACu, {0x1A}, 1, true};
constexpr Member kB{{{0x3D, false}}, 1, 0, {}, 0};
constexpr Member kC{{}, 0, 0x83A25AB4u, {0x1E}, 1};
constexpr Member kD{{{0x3A, false}}, 1, 0x83A25ABCu, {0x3A}, 1};
constexpr Member kE{{{0x0E, false}}, 1, 0, {}, 0, false, true, true};
constexpr Member kF{{{0x3E, true}, {0x3F, false}}, 2, 0x83A25AC4u, {0x3F}, 1};
constexpr Member kG{{{0x21, true}, {0x24, false}}, 2, 0x83A25ACCu, {0x24}, 1};
constexpr Member kH{{}, 0, 0, {}, 0};
constexpr Member kI{{{0x25, true}, {0x26, false}}, 2, 0x83A25AD4u, {0x26}, 1};
constexpr Member kJ{{{0x32, true}, {0x33, false}}, 2, 0x83A25ADCu, {0x33}, 1};
constexpr Member kK{{{0x11, false}}, 1, 0, {}, 0};
constexpr Member kL{{}, 0, 0x83A25AECu, {0x37}, 1};
constexpr Member kM{{{0x29, true}, {0x2A, false}, {0x2D, false}}, 3, 0x83A25AFCu, {0x2A, 0x2D}, 2, false, false, false,
                    0x83A25AF4u, 0x2A};

void RunRecord(Caller& call, uint8_t* base, uint8_t number, bool second_layer) {
  Arc(base).SetDB(0, number);
  call(second_layer ? addr::Grid_UpdateCellsB : addr::Grid_UpdateCells);
}

void StartRecords(Caller& call, uint8_t* base, const Member& m) {
  for (uint32_t i = 0; i < m.start_count; ++i) RunRecord(call, base, m.start[i].number, m.start[i].second_layer);
}

bool FixedKind(const uint8_t* base, uint32_t object, const Member& m) {
  return m.fixed_kinds && vela::Load8(base, object + kKind) >= kFixedKind;
}

// The record of this frame in a table of four (the tables lie 8 bytes apart); past its end the next
// table's words are read, as the game does.
uint16_t FrameRecord(const uint8_t* base, uint32_t table, uint16_t frame) {
  return vela::Load16(base, GA(table) + 2u * frame);
}

void Start(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const Member& m) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + wr::object::kRoutine);
  vela::Store16(base, object + kFrameIndex, 0xFFFF);
  if (FixedKind(base, object, m)) {
    call(addr::CurObj_DrawBlockFrame);
    return;
  }
  call(addr::BgAnim_ReloadTimer);
  if (m.records_first) StartRecords(call, base, m);
  call(addr::CurObj_DrawBlockFrame);
  if (!m.records_first) StartRecords(call, base, m);
}

void FinalEvent(Caller& call, uint8_t* base, uint32_t object, const Member& m) {
  arcade::NextState(base, object + wr::object::kState);  // the sub-state byte +0x03
  call(addr::BgAnim_SpawnEffect31);
  if (FixedKind(base, object, m)) return;
  call(addr::BgAnim_DrawFinalBlock);
  for (uint32_t i = 0; i < m.final_count; ++i) RunRecord(call, base, m.finals[i], false);
}

void Run(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const Member& m) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  bool frame_change = false;
  if (!FixedKind(base, object, m)) {
    const uint8_t timer = uint8_t(vela::Load8(base, object + kTimer) - 1);
    vela::Store8(base, object + kTimer, timer);
    frame_change = timer == 0;
  }
  if (frame_change) {
    call(addr::BgAnim_ReloadTimer);
    call(addr::CurObj_DrawBlockFrame);
    const uint16_t frame = vela::Load16(base, object + kFrameIndex);
    arc.SetDW(1, uint16_t(2u * frame));
    if (m.table != 0) {
      uint16_t record = FrameRecord(base, m.table, frame);
      if (record == 0 && m.empty_entry_record != 0) record = m.empty_entry_record;
      arc.SetDW(0, record);
      call(addr::Grid_UpdateCells);
    }
    if (m.second_table != 0) {
      arc.SetDW(0, FrameRecord(base, m.second_table, frame));
      call(addr::Grid_UpdateCells);
    }
    if (!m.watches_always) return;
  }
  const uint32_t player = wr::AtOffset(arc.A(5), vela::Load16(base, object + kWatched));
  arc.SetA(4, player);
  if (vela::Load8(base, player + kFinalFlag) == 0) return;
  FinalEvent(call, base, object, m);
}

}  // namespace arcade_bg_anim_detail

namespace {
namespace bg = arcade_bg_anim_detail;
}  // namespace

PPC_FUNC(BgAnim_StartA) { bg::Start(ctx, base, addr::BgAnim_StartA, bg::kA); }
PPC_FUNC(BgAnim_RunA) { bg::Run(ctx, base, addr::BgAnim_RunA, bg::kA); }
PPC_FUNC(BgAnim_StartB) { bg::Start(ctx, base, addr::BgAnim_StartB, bg::kB); }
PPC_FUNC(BgAnim_RunC) { bg::Run(ctx, base, addr::BgAnim_RunC, bg::kC); }
PPC_FUNC(BgAnim_StartD) { bg::Start(ctx, base, addr::BgAnim_StartD, bg::kD); }
PPC_FUNC(BgAnim_RunD) { bg::Run(ctx, base, addr::BgAnim_RunD, bg::kD); }
PPC_FUNC(BgAnim_StartE) { bg::Start(ctx, base, addr::BgAnim_StartE, bg::kE); }
PPC_FUNC(BgAnim_RunE) { bg::Run(ctx, base, addr::BgAnim_RunE, bg::kE); }
PPC_FUNC(BgAnim_StartF) { bg::Start(ctx, base, addr::BgAnim_StartF, bg::kF); }
PPC_FUNC(BgAnim_RunF) { bg::Run(ctx, base, addr::BgAnim_RunF, bg::kF); }
PPC_FUNC(BgAnim_StartG) { bg::Start(ctx, base, addr::BgAnim_StartG, bg::kG); }
PPC_FUNC(BgAnim_RunG) { bg::Run(ctx, base, addr::BgAnim_RunG, bg::kG); }
PPC_FUNC(BgAnim_RunH) { bg::Run(ctx, base, addr::BgAnim_RunH, bg::kH); }
PPC_FUNC(BgAnim_StartI) { bg::Start(ctx, base, addr::BgAnim_StartI, bg::kI); }
PPC_FUNC(BgAnim_RunI) { bg::Run(ctx, base, addr::BgAnim_RunI, bg::kI); }
PPC_FUNC(BgAnim_StartJ) { bg::Start(ctx, base, addr::BgAnim_StartJ, bg::kJ); }
PPC_FUNC(BgAnim_RunJ) { bg::Run(ctx, base, addr::BgAnim_RunJ, bg::kJ); }
PPC_FUNC(BgAnim_StartK) { bg::Start(ctx, base, addr::BgAnim_StartK, bg::kK); }
PPC_FUNC(BgAnim_RunL) { bg::Run(ctx, base, addr::BgAnim_RunL, bg::kL); }
PPC_FUNC(BgAnim_StartM) { bg::Start(ctx, base, addr::BgAnim_StartM, bg::kM); }
PPC_FUNC(BgAnim_RunM) { bg::Run(ctx, base, addr::BgAnim_RunM, bg::kM); }

// The companion of the final event: an object of type 0x31 when the pool has one.
PPC_FUNC(BgAnim_SpawnEffect31) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::BgAnim_SpawnEffect31);
  Arc arc(base);
  call(addr::Obj_Alloc);
  if (arc.FR() == 0) return;
  const uint32_t spawned = arc.A(4);
  vela::Store8(base, spawned + arcade::work_ram::object::kActive, 1);
  vela::Store8(base, spawned + arcade::work_ram::object::kType, bg::kEffectType);
  vela::Store8(base, spawned + arcade::work_ram::object::kOwner, 0);
}

// The frame timer from the frame-time table, by the frame-time index of the player +0x4B2 names.
PPC_FUNC(BgAnim_ReloadTimer) {
  namespace wr = arcade::work_ram;
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint8_t second = vela::Load8(base, ram + wr::global::kBgSelectorB);
  const uint32_t player = wr::Player(ram, second != 0 ? 1 : 0);
  arc.SetA(4, player);
  const uint16_t index = vela::Load16(base, player + wr::player::kFrameTimeIndex);
  arc.SetDW(0, index);
  vela::Store8(base, arc.A(6) + bg::kTimer, vela::Load8(base, GA(bg::kFrameTimes) + uint32_t(int32_t(int16_t(index)))));
  arcade::SetResultFlags(arc, second, arcade::Size::Byte);
}

// The element's final picture at cell (0x30, 0xB0), unmirrored.
PPC_FUNC(BgAnim_DrawFinalBlock) {
  namespace wr = arcade::work_ram;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::BgAnim_DrawFinalBlock);
  Arc arc(base);
  const bool first_set = vela::Load8(base, arc.A(5) + wr::global::kBgSelectorA) != 0;
  const uint32_t list = vela::Load32(base, GA(first_set ? bg::kPicturesA : bg::kPicturesB));
  const uint8_t element = vela::Load8(base, arc.A(6) + bg::kElement);
  uint32_t picture = list + uint32_t(int32_t(int16_t(vela::Load16(base, list + 2u * element))));
  arc.SetDW(0, bg::kCellX);
  arc.SetDW(1, bg::kCellY);
  call(addr::VideoRam_CellAddress);
  arc.SetDL(1, 0);
  arc.SetDW(3, vela::Load16(base, picture));
  arc.SetDW(4, vela::Load16(base, picture + 2));
  arc.SetDW(2, vela::Load16(base, picture + 4));
  picture += 6;
  arc.SetA(1, picture);
  call(addr::Arcade_CopySwappedBlock);
}

PPC_FUNC(BgAnim_WaitFlag497) {
  Arc arc(base);
  if (vela::Load8(base, arc.A(5) + arcade::work_ram::global::kBgAnimGo) != 0)
    arcade::NextState(base, arc.A(6) + arcade::work_ram::object::kState);
}

}  // namespace guest
