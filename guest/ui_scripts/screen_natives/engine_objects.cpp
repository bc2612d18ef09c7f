// The script natives on engine objects, named by the hash of their names: the finder over the live objects
// of the engine-object system, and the natives that read an object's fields and flags or run one of its
// operations on the object and its player.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kEngineObjectSystemPtr = 0x8484BBD4u, kEngineObjectManagerPtr = 0x8481899Cu;
constexpr uint32_t kSystemFirstNode = 20, kNodeNext = 4, kNodeObject = 8;
constexpr uint32_t kEngineObjectRecordTable = 0x8484B6D0u, kRecordSize = 40;
constexpr uint32_t kEngineObjectFloat408Copy = 0x83B73948u;
constexpr uint32_t kPlayerCallWords = 0x84BD21C0u;
// Object fields.
constexpr uint32_t kObjectFlags = 4, kObjectRecord = 8, kObjectText = 12, kObjectTextEnd = 139;
constexpr uint32_t kObjectField140 = 140, kObjectField268 = 268, kObjectFloat396 = 396, kObjectWord400 = 400;
constexpr uint32_t kObjectFloat408 = 408, kObjectPlayer = 416, kObjectElement = 424;
constexpr uint32_t kTextCapacity = 127, kTextLimit = 128;
// Flag bits and the player's operations.
constexpr uint32_t kFlagStarted = 0x1, kFlagState2 = 0x2, kFlag4 = 0x4, kFlagState2Pending = 0x100;
constexpr uint32_t kPlayerState = 4, kPlayerStateDone = 9;
constexpr uint32_t kOpStateOn = 7, kOpStateOff = 9, kOpLevel = 11, kOpFlag4 = 14, kOpMode = 17;

constexpr int32_t kLastEngineObjectMode = 10;
// Object-host elements.
constexpr uint32_t kObjectHost = 0, kObjectLink = 528;
// The records keyed by string index (40 bytes: +36 the player, whose +4 is its state); the log format of a
// create that finds no room.
constexpr uint32_t kRecordPlayer = 36, kRecordPlayerState = 4;
constexpr uint32_t kCreateFailedFormat = 0x820235C8u;
// The cue of an object-host element: its handler reference at +420; in the player, the callback +556, the cue
// time +560 and the element +564. The callback has no known guest address yet: a cue armed before it is placed
// reaches the unresolved-call path when the player calls it.
constexpr uint32_t kCueHandler = 420, kPlayerCueCallback = 556, kPlayerCueTime = 560, kPlayerCueElement = 564;
constexpr uint32_t kCueCallbackRoutine = 0;
constexpr uint32_t kCueArgumentKind = 45;

uint32_t Player(const uint8_t* base, uint32_t object) { return vela::Load32(base, object + kObjectPlayer); }
uint32_t ObjectFlags(const uint8_t* base, uint32_t object) { return vela::Load32(base, object + kObjectFlags); }
void SetObjectFlags(uint8_t* base, uint32_t object, uint32_t flags) {
  vela::Store32(base, object + kObjectFlags, flags);
}
void ClearPlayerCallWords(uint8_t* base) {
  vela::Store32(base, GA(kPlayerCallWords), 0);
  vela::Store32(base, GA(kPlayerCallWords) + 4, 0);
}

}  // namespace

// The first live object whose name hash (+0) matches, 0 when the system or the object is missing.
uint32_t FindEngineObjectByHash(const uint8_t* base, uint32_t hash) {
  const uint32_t system = vela::Load32(base, GA(kEngineObjectSystemPtr));
  if (system == 0) return 0;
  for (uint32_t node = vela::Load32(base, system + kSystemFirstNode); node != 0;
       node = vela::Load32(base, node + kNodeNext)) {
    if (vela::Load32(base, node + kNodeObject) == hash) return node + kNodeObject;
  }
  return 0;
}

// EngineObject_Stop(object): with a player, the player stopped and the started bit cleared; then the player
// call words cleared.
void EngineObject_Stop(Caller& call, uint8_t* base, uint32_t object) {
  if (Player(base, object) != 0) {
    call(addr::PlaybackRecord_DetachObject, {object});
    SetObjectFlags(base, object, ObjectFlags(base, object) & ~kFlagStarted);
  }
  ClearPlayerCallWords(base);
}

// EngineObject_Release(ignored, object): the linked element's object link cleared and the record freed.
void EngineObject_Release(Caller& call, uint32_t object) { call(addr::EngineObject_Detach, {object}); }

namespace {

uint32_t FindObject(Caller& call, const uint8_t* base, uint32_t hash) {
  const uint32_t object = FindEngineObjectByHash(base, hash);
  if (object == 0) LogA(call, kUnplacedMessage, call(addr::FormatIntTemp, {hash}));
  return object;
}

// The object operations the natives run.
using Words = const uint32_t*;
using ObjectOperation = int32_t (*)(Caller&, vela::PPCContext&, uint8_t*, uint32_t, Words);

void EngineObject_SetState2(Caller& call, uint8_t* base, uint32_t object, bool on) {
  const uint32_t player = Player(base, object);
  if (on) {
    if (player != 0) {
      SetObjectFlags(base, object, ObjectFlags(base, object) | kFlagState2Pending);
      call.Virtual(player, kOpStateOn);
      if (vela::Load32(base, player + kPlayerState) == kPlayerStateDone) {
        SetObjectFlags(base, object, (ObjectFlags(base, object) & ~kFlagState2Pending) | kFlagState2);
      }
    }
  } else {
    SetObjectFlags(base, object, ObjectFlags(base, object) & ~(kFlagState2 | kFlagState2Pending));
    if (player != 0) call.Virtual(player, kOpStateOff);
  }
  ClearPlayerCallWords(base);
}

void EngineObject_SetFlag4(Caller& call, uint8_t* base, uint32_t object, bool on) {
  const uint32_t flags = ObjectFlags(base, object);
  SetObjectFlags(base, object, on ? flags | kFlag4 : flags & ~kFlag4);
  const uint32_t player = Player(base, object);
  if (player != 0) call.Virtual(player, kOpFlag4, {on ? 1u : 0u});
}

template <uint32_t Bit>
int32_t TestFlag(Caller&, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  return int32_t(ObjectFlags(base, object) & Bit);
}
template <uint32_t Field>
int32_t FieldAddress(Caller&, vela::PPCContext&, uint8_t*, uint32_t object, Words) {
  return int32_t(object + Field);
}
int32_t EngineObject_SetText(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words w) {
  const uint32_t text = call(addr::StringTable_GetText, {w[0]});
  if (text == 0 || vela::Load8(base, text) == 0) {
    LogA(call, kUnplacedMessage, w[0]);
    return 0;
  }
  uint32_t length = 0;
  while (length <= kTextLimit && vela::Load8(base, text + length) != 0) ++length;
  if (length > kTextLimit) LogA(call, kUnplacedMessage, w[0]);
  // As a bounded copy: the text's characters up to the capacity, zeros after them.
  bool ended = false;
  for (uint32_t i = 0; i < kTextCapacity; ++i) {
    const uint8_t c = ended ? 0 : vela::Load8(base, text + i);
    ended = ended || c == 0;
    vela::Store8(base, object + kObjectText + i, c);
  }
  vela::Store8(base, object + kObjectTextEnd, 0);
  return 0;
}
int32_t EngineObject_SetFloat408(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t object, Words) {
  const float lo = vela::LoadFloat(base, GA(kZeroFloat)), hi = vela::LoadFloat(base, GA(kOneFloat));
  float value = float(ctx.f1.f64);
  if (value < lo) value = lo;
  if (value > hi) value = hi;
  vela::StoreFloat(base, object + kObjectFloat408, value);
  vela::StoreFloat(base, GA(kEngineObjectFloat408Copy), value);
  const uint32_t player = Player(base, object);
  if (player != 0) {
    ctx.f1.f64 = double(value);
    call.Virtual(player, kOpLevel);
  }
  return 0;
}
int32_t SetState2Op(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words w) {
  EngineObject_SetState2(call, base, object, w[0] != 0);
  return 0;
}
int32_t ToggleState2(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  EngineObject_SetState2(call, base, object, (ObjectFlags(base, object) & kFlagState2) == 0);
  return 0;
}
int32_t SetFlag4Op(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words w) {
  EngineObject_SetFlag4(call, base, object, w[0] != 0);
  return 0;
}
int32_t ToggleFlag4(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  EngineObject_SetFlag4(call, base, object, (ObjectFlags(base, object) & kFlag4) == 0);
  return 0;
}
int32_t SetWord400(Caller&, vela::PPCContext&, uint8_t* base, uint32_t object, Words w) {
  vela::Store32(base, object + kObjectWord400, w[0]);
  return 0;
}
int32_t SetFloat396(Caller&, vela::PPCContext& ctx, uint8_t* base, uint32_t object, Words) {
  vela::StoreFloat(base, object + kObjectFloat396, float(ctx.f1.f64));
  return 0;
}
void PlayerOp(Caller& call, uint8_t* base, uint32_t object, uint32_t slot) {
  const uint32_t player = Player(base, object);
  if (player != 0) call.Virtual(player, slot);
  ClearPlayerCallWords(base);
}
int32_t EngineObject_PlayerOp12(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  PlayerOp(call, base, object, 12);
  return 0;
}
int32_t EngineObject_PlayerOp13(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  PlayerOp(call, base, object, 13);
  return 0;
}
int32_t EngineObject_TableEntryBusy(Caller&, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  if (Player(base, object) == 0) return 0;
  const uint32_t record = GA(kEngineObjectRecordTable) + kRecordSize * vela::Load32(base, object + kObjectRecord);
  return vela::Load32(base, record + 8) != vela::Load32(base, record + 12) ? 1 : 0;
}

int32_t ReleaseOp(Caller& call, vela::PPCContext&, uint8_t*, uint32_t object, Words) {
  EngineObject_Release(call, object);
  return 0;
}
int32_t SetSourceOp(Caller& call, vela::PPCContext&, uint8_t*, uint32_t object, Words w) {
  call(addr::PlaybackRecord_Bind, {object, w[0]});
  return 0;
}
int32_t StopPlayerOp(Caller& call, vela::PPCContext&, uint8_t*, uint32_t object, Words) {
  call(addr::PlaybackRecord_DetachObject, {object});
  return 0;
}
int32_t StartOp(Caller& call, vela::PPCContext&, uint8_t*, uint32_t object, Words) {
  call(addr::PlaybackRecord_RequestPlay, {object});
  return 0;
}
int32_t StopOp(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  EngineObject_Stop(call, base, object);
  return 0;
}

// The object-host test: another kind and another sub-kind are each logged with the element's name.
bool IsObjectHost(Caller& call, const uint8_t* base, uint32_t element) {
  const bool host_kind = vela::Load32(base, element + kElementKind) == kHostKind;
  if (host_kind && vela::Load32(base, element + kHostSubKind) == kObjectHost) return true;
  LogChannel(call, kUnplacedMessage, element + kElementName);
  return false;
}

enum class Result { None, Int, Float };

struct ObjectNative {
  ObjectOperation operation;
  Result result;
  bool second_log = true;
};

void RunObjectNative(vela::PPCContext& ctx, uint8_t* base, const ObjectNative& native) {
  const uint32_t hash = ctx.r3.u32;
  const uint32_t args[] = {ctx.r4.u32, ctx.r5.u32};
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, kUnplacedRoutine);
  const uint32_t object = FindObject(call, base, hash);
  if (object == 0) {
    if (native.second_log) LogA(call, kUnplacedMessage, call(addr::FormatIntTemp, {hash}));
    if (native.result == Result::Int) ctx.r3.u64 = 0;
    if (native.result == Result::Float) ctx.f1.f64 = double(vela::LoadFloat(base, GA(kZeroFloat)));
    return;
  }
  const int32_t result = native.operation(call, ctx, base, object, args);
  if (native.result == Result::Int) ctx.r3.s64 = result;
}

}  // namespace

}  // namespace screen_natives

namespace sn = screen_natives;

// EngineObjectModeNative_Set(mode): a mode above 10 is logged and taken as -1; a mode of 0 or more goes to
// the player of every live object, the walk taking the next node before the player runs, so a player may
// unlink its own object.
PPC_FUNC(EngineObjectModeNative_Set) {
  int32_t mode = ctx.r3.s32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  if (mode > sn::kLastEngineObjectMode) {
    sn::LogA(call, sn::kUnplacedMessage, uint32_t(mode));
    mode = -1;
  }
  vela::Store32(base, GA(sn::kEngineObjectMode), uint32_t(mode));
  if (mode < 0) return;
  const uint32_t system = vela::Load32(base, GA(sn::kEngineObjectSystemPtr));
  if (system == 0) return;
  for (uint32_t node = vela::Load32(base, system + sn::kSystemFirstNode); node != 0;) {
    const uint32_t next = vela::Load32(base, node + sn::kNodeNext);
    const uint32_t player = sn::Player(base, node + sn::kNodeObject);
    if (player != 0) call.Virtual(player, sn::kOpMode, {uint32_t(mode)});
    node = next;
  }
}

PPC_FUNC(EngineObjects_FindByHash) { ctx.r3.u64 = sn::FindEngineObjectByHash(base, ctx.r4.u32); }

PPC_FUNC(EngineObject_FindById) {
  const uint32_t hash = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::FindObject(call, base, hash);
}

#define OBJECT_NATIVE(Name, ...)                            \
  PPC_FUNC(Name) {                                          \
    static constexpr sn::ObjectNative kNative{__VA_ARGS__}; \
    sn::RunObjectNative(ctx, base, kNative);                \
  }
OBJECT_NATIVE(EngineObjectNative_Release, sn::ReleaseOp, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_SetSource, sn::SetSourceOp, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_StopPlayer, sn::StopPlayerOp, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_Start, sn::StartOp, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_Stop, sn::StopOp, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_SetText, sn::EngineObject_SetText, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_GetTextAddress, sn::FieldAddress<sn::kObjectText>, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_SetFloat408, sn::EngineObject_SetFloat408, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_TestFlag1, sn::TestFlag<0x1>, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_TestFlag2, sn::TestFlag<0x2>, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_TestFlag4, sn::TestFlag<0x4>, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_TestFlag128, sn::TestFlag<0x80>, sn::Result::Int, false)
OBJECT_NATIVE(EngineObjectNative_SetState2, sn::SetState2Op, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_ToggleState2, sn::ToggleState2, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_SetFlag4, sn::SetFlag4Op, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_ToggleFlag4, sn::ToggleFlag4, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_SetWord400, sn::SetWord400, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_SetFloat396, sn::SetFloat396, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_GetField140Address, sn::FieldAddress<sn::kObjectField140>, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_GetField268Address, sn::FieldAddress<sn::kObjectField268>, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_PlayerOp12, sn::EngineObject_PlayerOp12, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_PlayerOp13, sn::EngineObject_PlayerOp13, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_TableEntryBusy, sn::EngineObject_TableEntryBusy, sn::Result::Int)
#undef OBJECT_NATIVE

PPC_FUNC(EngineObjectNative_GetFloat396) {
  const uint32_t hash = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t object = sn::FindObject(call, base, hash);
  if (object == 0) sn::LogA(call, sn::kUnplacedMessage, call(addr::FormatIntTemp, {hash}));
  ctx.f1.f64 = double(vela::LoadFloat(base, object == 0 ? GA(sn::kZeroFloat) : object + sn::kObjectFloat396));
}

// EngineObjectNative_AttachToElement(hash, element hash): links the object and an object-host element both
// ways; an element of another kind or sub-kind is logged with the object's hash and linked to nothing.
PPC_FUNC(EngineObjectNative_AttachToElement) {
  const uint32_t hash = ctx.r3.u32, element_hash = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t object = sn::FindObject(call, base, hash);
  if (object == 0) {
    sn::LogA(call, sn::kUnplacedMessage, call(addr::FormatIntTemp, {hash}));
    return;
  }
  const uint32_t element = call(addr::UI_FindElementLogged, {element_hash});
  if (element == 0) return;
  if (vela::Load32(base, element + sn::kElementKind) != sn::kHostKind ||
      vela::Load32(base, element + sn::kHostSubKind) != sn::kObjectHost) {
    sn::LogChannel(call, sn::kUnplacedMessage, hash);
    return;
  }
  vela::Store32(base, element + sn::kObjectLink, object);
  call(addr::EngineObject_SetWord424, {object, element});
}

// EngineObjectNative_Create(hash): a new engine object of that name; none (no pool, or no room) is logged.
PPC_FUNC(EngineObjectNative_Create) {
  const uint32_t hash = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EngineObjectNative_Create);
  if (call(addr::PlaybackRecord_Create, {hash}) == 0) {
    sn::LogA(call, sn::kCreateFailedFormat, call(addr::FormatIntTemp, {hash}));
  }
}

// EngineObjectRecordNative_IsIdleForText(string index): 1 when the record of the index (record 0 when none is
// keyed by it) has no player or its player's state is 0; 0, logged, when the index has no text.
PPC_FUNC(EngineObjectRecordNative_IsIdleForText) {
  const uint32_t index = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t text = call(addr::StringTable_GetText, {index});
  if (text == 0 || vela::Load8(base, text) == 0) {
    sn::LogA(call, sn::kUnplacedMessage, index);
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t entry = call(addr::PlaybackEntry_IndexOf, {index});
  const uint32_t player = vela::Load32(base, GA(sn::kEngineObjectRecordTable) + sn::kRecordSize * entry + sn::kRecordPlayer);
  ctx.r3.u64 = player == 0 || vela::Load32(base, player + sn::kRecordPlayerState) == 0 ? 1 : 0;
}

// UIObjectHostNative_Attach(element, string index): a new engine object of the element's name, linked to the
// element, set up from the text and, once it has a player, linked back and started. An object the element
// held before is replaced, neither stopped nor released.
PPC_FUNC(UIObjectHostNative_Attach) {
  const uint32_t element = ctx.r3.u32, index = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIObjectHostNative_Attach);
  if (!sn::IsObjectHost(call, base, element)) return;
  const uint32_t object = call(addr::PlaybackRecord_Create, {vela::Load32(base, element + sn::kElementId)});
  if (object == 0) return;
  vela::Store32(base, element + sn::kObjectLink, object);
  call(addr::PlaybackRecord_Bind, {object, index});
  if (sn::Player(base, object) == 0) {
    sn::LogChannel(call, sn::kUnplacedMessage, element + sn::kElementName);
    return;
  }
  call(addr::EngineObject_SetWord424, {object, element});
  call(addr::PlaybackRecord_RequestPlay, {object});
}

// UIObjectHostNative_Detach(element): the element's engine object stopped, unlinked both ways and released.
PPC_FUNC(UIObjectHostNative_Detach) {
  const uint32_t element = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  if (!sn::IsObjectHost(call, base, element)) return;
  const uint32_t object = vela::Load32(base, element + sn::kObjectLink);
  if (object == 0) return;
  sn::EngineObject_Stop(call, base, object);
  call(addr::EngineObject_SetWord424, {object, 0});
  vela::Store32(base, element + sn::kObjectLink, 0);
  sn::EngineObject_Release(call, object);
}

// UIObjectHostNative_SetCue(element, handler reference, time): with an engine object that has a player, the
// reference kept in the element and the player's cue armed for the element at the time.
PPC_FUNC(UIObjectHostNative_SetCue) {
  const uint32_t element = ctx.r3.u32, handler = ctx.r4.u32;
  const double time = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  if (!sn::IsObjectHost(call, base, element)) return;
  const uint32_t object = vela::Load32(base, element + sn::kObjectLink);
  if (object == 0) return;
  const uint32_t player = sn::Player(base, object);
  if (player == 0) return;
  vela::Store32(base, element + sn::kCueHandler, handler);
  vela::StoreFloat(base, player + sn::kPlayerCueTime, float(time));
  vela::Store32(base, player + sn::kPlayerCueElement, element);
  vela::Store32(base, player + sn::kPlayerCueCallback, sn::kCueCallbackRoutine);
}

// UIObjectHost_CueCallback(element): the element's cue handler runs with the element twice, each entry of the
// argument record tagged 45.
PPC_FUNC(UIObjectHost_CueCallback) {
  const uint32_t element = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t record = frame.Local(0);
  for (uint32_t i = 0; i < 16; i += 8) {
    vela::Store32(base, record + i, element);
    vela::Store32(base, record + i + 4, sn::kCueArgumentKind);
  }
  ctx.r3.u64 = call(addr::HandlerRef_Invoke, {element + sn::kCueHandler, record});
}

}  // namespace guest
