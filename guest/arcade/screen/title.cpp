// The arcade program's title mode: the entry that waits for the dim overlay, the title scene of seven pool
// objects and the background planes, and the loop that runs one title state per frame from its fixed task
// slot until a state hands the slot to another routine.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade::screen::title_detail {

constexpr uint32_t kSlotRoutine = 0x83C1A820u;  // long: the routine last started in a fixed task slot
constexpr uint32_t kStateTable = 0x83A2AB54u;   // routine addresses by title state (even values)
constexpr uint32_t kRamState = 0x00, kRamOverlayOn = 0x680;

struct Word {
  uint32_t offset;
  uint16_t value;
};

// The pool objects of the title scene, in the order they are made: type, and the kind byte +0x21 where set.
struct TitleObject {
  uint8_t type;
  int kind;  // -1: not written
};
constexpr TitleObject kObjects[] = {{0x12, -1}, {0x52, -1}, {0x29, 0}, {0x29, 1}, {0x53, -1}, {0x54, -1}, {0x5F, -1}};

// The plane positions (word +8, word +12) drawn with the second plane routine.
struct PlanePosition {
  uint16_t first, second;
};
constexpr PlanePosition kPlanes[] = {{0x0400, 0x0400}, {0x0400, 0x0500}, {0x0400, 0x0600}, {0x0400, 0x0700},
                            {0x0600, 0x0400}, {0x0600, 0x0500}, {0x0600, 0x0600}, {0x0600, 0x0700}};

void PutWords(uint8_t* base, uint32_t ram, std::initializer_list<Word> words) {
  for (const Word& w : words) vela::Store16(base, ram + w.offset, w.value);
}

void OneFrame(Caller& call, Arc& arc) {
  arc.SetDW(0, 1);
  call(addr::Arcade_RunFramePump);
}

bool TitleHoldsSlot(const uint8_t* base) {
  return vela::Load32(base, GA(kSlotRoutine)) == GA(addr::Title_Run);
}

}  // namespace arcade::screen::title_detail

PPC_FUNC(Title_Run) {
  using namespace arcade::screen::title_detail;
  Caller call(ctx, base, addr::Title_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  call(addr::NativeSvc_ResetWindows);
  call(addr::RuleFlags_LoadCustom);
  call(addr::RuleFlags_UpdateDateFlag);
  vela::Store16(base, ram + kRamOverlayOn, 0);
  arc.SetDW(0, 0x0000);
  arc.SetDW(1, 0x0001);
  call(addr::TaskQueue_Push);
  // The dim task turns the overlay on; until it has, the darkening is requested again every frame.
  do {
    call(addr::Arcade_RunTask0C00UntilDone);
    OneFrame(call, arc);
  } while (vela::Load16(base, ram + kRamOverlayOn) == 0);
  call(addr::Arcade_ClearVideoRam);
  OneFrame(call, arc);
  call(addr::NativeSvc_SetPointerPair);
  call(addr::Title_BuildScene);
  call(addr::Title_Loop);
}

PPC_FUNC(Title_BuildScene) {
  using namespace arcade::screen::title_detail;
  Caller call(ctx, base, addr::Title_BuildScene);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  call(addr::Arcade_ClearVideoRam);
  PutWords(base, ram, {{0x4E, 0x06CE}, {0x54, 0x4560}, {0x56, 0}, {0x318, 0xE000}});
  call(addr::FighterArt_ApplyState, {1});
  PutWords(base, ram, {{0x30, 0}, {0x32, 0x0100}, {0x38, 0}, {0x3A, 0}});
  call(addr::ObjSystem_Reset);
  call(addr::ColourBlocks_LoadEntry14);
  PutWords(base, ram, {{0x480, 0x0014}, {0x49A, 0x0014}, {0x4E2, 0x0014}});
  vela::Store8(base, ram + 0x50B, 0);
  call(addr::Fight_ApplyGlobal49A);
  vela::Store8(base, ram + 0x497, 0);
  for (const TitleObject& o : kObjects) {
    call(addr::Obj_Alloc);
    if (arc.DL(0) == 0) return;  // no free object: the rest of the scene is not made
    const uint32_t object = arc.A(4);
    vela::Store8(base, object, 1);
    vela::Store8(base, object + 0x20, o.type);
    if (o.kind >= 0) vela::Store8(base, object + 0x21, uint8_t(o.kind));
  }
  uint32_t plane = ram + 0xF80;
  arc.SetA(6, plane);
  PutWords(base, plane, {{8, 0x0400}, {12, 0x0400}});
  call(addr::BackgroundPlanes_Update41);
  plane = ram + 0x1000;
  for (const PlanePosition& p : kPlanes) {
    arc.SetA(6, plane);
    PutWords(base, plane, {{8, p.first}, {12, p.second}});
    call(addr::BackgroundPlanes_Update21);
  }
}

PPC_FUNC(Title_Loop) {
  using namespace arcade::screen::title_detail;
  Caller call(ctx, base, addr::Title_Loop);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  while (TitleHoldsSlot(base)) {
    const uint16_t state = vela::Load16(base, arc.A(5) + kRamState);
    arc.SetDW(0, state);
    call.At(vela::Load32(base, GA(kStateTable) + 2u * state));
    if (!TitleHoldsSlot(base)) return;
    call(addr::ObjPool_Run);
    call(addr::ArcadeRunObjectList20);
    call(addr::Match_RunFrameHelpers);
    call(addr::NativeSvc_StepRecord3328, {0});
    call(addr::NativeSvc_StepRecord3328, {1});
    call(addr::NativeObj_FloatUpdate, {0});
    call(addr::NativeObj_FloatUpdate, {1});
    call(addr::NativeObj_DrawWindowText);
    call(addr::GlyphText_DrawQueue);
    OneFrame(call, arc);
  }
}

}  // namespace guest
