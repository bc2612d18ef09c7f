// The side marker's flight (type 0x2E, states 4 and 6): it flies from its variant's start point to its
// destination showing one of eight direction images, and on arrival marks its destination id as reached,
// sets the scene step and, 50 frames later, asks for the destination's sound. In the second select layout,
// or when start and destination ids are equal, it arrives at once.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/screens/routines.h"
#include "guest/objects/screens/screen_objects.h"
#include "guest/objects/screens/side_marker.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace flight_detail {
using namespace screens::side_marker;

inline constexpr uint32_t kLayer = 0x10, kDirection = 0x11, kCountdown = 0x1A, kStepTable = 0x30;
inline constexpr uint32_t kStartId = 0x80, kDestinationId = 0x81, kDestinationX = 0x82, kDestinationY = 0x84;
inline constexpr uint32_t kArrivalSound = 0x96;
// Work RAM (A5).
inline constexpr uint32_t kBackground = 0x480, kSceneStep = 0x497;

inline constexpr uint8_t kWait = 50, kFlightLayer = 2, kSceneStepArrived = 0xFF, kLastState = 6;
inline constexpr uint32_t kStepTablePointer = 0x83B3E904u, kImageList = 0x83B46570u;
inline constexpr uint32_t kFlightPoints = 0x83A33098u;  // 4 variants of 8 bytes
inline constexpr uint32_t kArrivalSounds = 0x83A33078u;  // 16 words
inline constexpr uint32_t kArrivalFlags = 0x83C19C8Au;

inline constexpr uint32_t kArrivalD2 = 0x71020, kArrivalD3 = 0xC10;
inline constexpr uint32_t kTakeOffSound = 0x5E, kTakeOffRight = 0x30020, kTakeOffLeft = 0x42020, kTakeOffD3 = 0x80;

// The 256-step direction to the destination (D6.b).
inline uint8_t AngleToDestination(Caller& call, uint8_t* base) {
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetDW(0, vela::Load16(base, object + kDestinationX));
  arc.SetDW(1, vela::Load16(base, object + kDestinationY));
  call(addr::CurObj_AngleToPoint);
  return arc.DB(6);
}

// The 64-step direction that indexes the step table.
inline uint8_t StepDirection(uint8_t angle) { return uint8_t(angle + 2) >> 2; }

// The destination's sound; an id past the table's room reads the next datum as a sound, as the arcade
// program does.
inline uint16_t ArrivalSound(uint8_t* base, int32_t id) {
  return vela::Load16(base, GA(kArrivalSounds) + 2u * uint32_t(id));
}

inline void MarkArrival(uint8_t* base, uint32_t object) {
  vela::Store8(base, GA(kArrivalFlags) + uint32_t(int32_t(int8_t(vela::Load8(base, object + kDestinationId)))), 1);
}

inline constexpr objects::Dispatcher kDispatchers[] = {
    {addr::SideMarker_RunFlightSubState, {0x03, 0x83A331D4u, 2}},
};
}  // namespace flight_detail

PUGIL_OBJECT_DISPATCHER(flight_detail::kDispatchers, SideMarker_RunFlightSubState, 0)

PPC_FUNC(SideMarker_PrepareFlight) {
  using namespace flight_detail;
  Caller call(ctx, base, addr::SideMarker_PrepareFlight);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arcade::NextState(base, object + kSubState);
  vela::Store8(base, object + kCountdown, kWait);
  vela::Store8(base, object + kLayer, kFlightLayer);
  vela::Store32(base, object + kStepTable, vela::Load32(base, GA(kStepTablePointer)));
  bool arrives = vela::Load8(base, object + kStartId) == vela::Load8(base, object + kDestinationId);
  if (screens::GlobalByte(base, screens::kSelectLayoutByte) != 0) {
    screens::RequestSound(call, base, {ArrivalSound(base, vela::Load16(base, ram + kBackground)), false},
                          {kArrivalD2}, {kArrivalD3});
    arrives = true;
  }
  if (arrives) {
    // Position and destination keep what the record holds.
    MarkArrival(base, object);
    vela::Store8(base, object + kState, kLastState);
    vela::Store8(base, object + kSubState, 0);
    vela::Store8(base, ram + kSceneStep, kSceneStepArrived);
    return;
  }
  const uint8_t variant = vela::Load8(base, object + kVariant);
  arc.SetDL(0, uint32_t(variant) * 8);
  // A variant past the table takes its points from the data after it, as the arcade program does.
  const uint32_t points = GA(kFlightPoints) + 8u * variant;
  vela::Store16(base, object + kX, vela::Load16(base, points));
  vela::Store16(base, object + kY, vela::Load16(base, points + 2));
  vela::Store16(base, object + kDestinationX, vela::Load16(base, points + 4));
  vela::Store16(base, object + kDestinationY, vela::Load16(base, points + 6));
  const uint8_t angle = AngleToDestination(call, base);
  vela::Store8(base, object + kDirection, StepDirection(angle));
  arc.SetDB(0, uint8_t(angle + 0x10) >> 5);
  arc.SetA(0, vela::Load32(base, GA(kImageList)));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(SideMarker_FlightDelay) {
  using namespace flight_detail;
  Caller call(ctx, base, addr::SideMarker_FlightDelay);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  if (!screens::CountDownByte(base, object + kCountdown)) return;
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kSubState, 0);
  const uint8_t angle = AngleToDestination(call, base);
  screens::RequestSound(call, base, {kTakeOffSound}, {angle < 0x80 ? kTakeOffRight : kTakeOffLeft}, {kTakeOffD3});
}

PPC_FUNC(SideMarker_Fly) {
  using namespace flight_detail;
  Caller call(ctx, base, addr::SideMarker_Fly);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  if (vela::Load8(base, object + kSubState) != 0) {
    // Arrived: the sound comes when the byte countdown reaches 0, and again every 256 frames after.
    if (screens::CountDownByte(base, object + kCountdown))
      screens::RequestSound(call, base, {vela::Load16(base, object + kArrivalSound), false}, {kArrivalD2},
                            {kArrivalD3});
  } else {
    vela::Store8(base, object + kDirection, StepDirection(AngleToDestination(call, base)));
    const uint16_t dx = uint16_t(vela::Load16(base, object + kX) - vela::Load16(base, object + kDestinationX) + 3);
    const uint16_t dy = uint16_t(vela::Load16(base, object + kY) - vela::Load16(base, object + kDestinationY) + 3);
    if (dx > 6 || dy > 6) {
      call(addr::CurObj_MoveByOwnTable);
    } else {
      arcade::NextState(base, object + kSubState);
      vela::Store8(base, ram + kSceneStep, kSceneStepArrived);
      MarkArrival(base, object);
      vela::Store16(base, object + kArrivalSound, ArrivalSound(base, int8_t(vela::Load8(base, object + kDestinationId))));
      vela::Store8(base, object + kCountdown, kWait);
    }
  }
  call(addr::CurObj_DispatchByte22);
}

}  // namespace guest
