// The script natives on engine objects, named by the hash of their names: the finder over the live objects
// of the engine-object system, and the natives that read an object's fields and flags or run one of its
// operations on the object and its player.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/playback/playback.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kEngineObjectSystemPtr = 0x8484BBD4u;
constexpr uint32_t kSystemFirstNode = 20, kNodeNext = 4, kNodeObject = 8;
// Object fields: the player (the playback object) at +416.
constexpr uint32_t kObjectPlayer = 416;
// Object-host elements.
constexpr uint32_t kObjectHost = 0, kObjectLink = 528;
// The log format of a create that finds no room.
constexpr uint32_t kCreateFailedFormat = 0x820235C8u;
// The cue of an object-host element: its handler reference at +420; in the player, the callback +556, the cue
// time +560 and the element +564. The callback has no known guest address yet: a cue armed before it is placed
// reaches the unresolved-call path when the player calls it.
constexpr uint32_t kCueHandler = 420, kPlayerCueCallback = 556, kPlayerCueTime = 560, kPlayerCueElement = 564;
constexpr uint32_t kCueCallbackRoutine = 0;
constexpr uint32_t kCueArgumentKind = 45;

uint32_t Player(const uint8_t* base, uint32_t object) { return vela::Load32(base, object + kObjectPlayer); }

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

namespace {

uint32_t FindObject(Caller& call, const uint8_t* base, uint32_t hash) {
  const uint32_t object = FindEngineObjectByHash(base, hash);
  if (object == 0) LogA(call, kUnplacedMessage, call(addr::FormatIntTemp, {hash}));
  return object;
}

// The object operations the natives run: the playback record operations, called with the object (a playback
// record) and the native's own arguments.
using Words = const uint32_t*;
using ObjectOperation = int32_t (*)(Caller&, vela::PPCContext&, uint8_t*, uint32_t, Words);

// A record operation with the object alone, its answer the native's.
template <uint32_t Routine>
int32_t Run(Caller& call, vela::PPCContext&, uint8_t*, uint32_t object, Words) {
  return int32_t(call(Routine, {object}));
}
// One with the native's first word as its second argument.
template <uint32_t Routine>
int32_t RunWithWord(Caller& call, vela::PPCContext&, uint8_t*, uint32_t object, Words w) {
  return int32_t(call(Routine, {object, w[0]}));
}
// One with the native's float argument.
template <uint32_t Routine>
int32_t RunWithFloat(Caller& call, vela::PPCContext& ctx, uint8_t*, uint32_t object, Words) {
  const double value = ctx.f1.f64;
  call(Routine, {object}, {value});
  return 0;
}
int32_t IsPlaying(Caller&, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  return int32_t(playback::PlaybackObject_IsPlaying(base, object));
}
int32_t IsPaused(Caller&, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  return int32_t(playback::PlaybackObject_IsPaused(base, object));
}
int32_t StatusText(Caller&, vela::PPCContext&, uint8_t*, uint32_t object, Words) {
  return int32_t(playback::PlaybackObject_StatusText(object));
}
int32_t SetNameFromText(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words w) {
  playback::PlaybackObject_SetNameFromText(call, base, object, w[0]);
  return 0;
}
int32_t DecoderOp12(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  playback::PlaybackObject_DecoderOp12(call, base, object);
  return 0;
}
int32_t DecoderOp13(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  playback::PlaybackObject_DecoderOp13(call, base, object);
  return 0;
}
int32_t Stop(Caller& call, vela::PPCContext&, uint8_t* base, uint32_t object, Words) {
  playback::PlaybackObject_Stop(call, base, object);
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

// EngineObjectModeNative_Set(mode): the playback selector (a mode above 10 is logged and taken as -1, a mode
// of 0 or more goes to the object of every live record).
PPC_FUNC(EngineObjectModeNative_Set) {
  const uint32_t mode = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  call(addr::Playback_SetSelector, {mode});
}

PPC_FUNC(EngineObjects_FindByHash) { ctx.r3.u64 = sn::FindEngineObjectByHash(base, ctx.r4.u32); }

PPC_FUNC(EngineObject_FindById) {
  const uint32_t hash = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EngineObject_FindById);
  ctx.r3.u64 = sn::FindObject(call, base, hash);
}

#define OBJECT_NATIVE(Name, ...)                            \
  PPC_FUNC(Name) {                                          \
    static constexpr sn::ObjectNative kNative{__VA_ARGS__}; \
    sn::RunObjectNative(ctx, base, kNative);                \
  }
// The release (EngineObject_Release of the natives) unlinks the element and frees the record.
OBJECT_NATIVE(EngineObjectNative_Release, sn::Run<addr::EngineObject_Detach>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_SetSource, sn::RunWithWord<addr::PlaybackRecord_Bind>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_StopPlayer, sn::Run<addr::PlaybackRecord_DetachObject>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_Start, sn::Run<addr::PlaybackRecord_RequestPlay>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_Stop, sn::Stop, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_SetText, sn::SetNameFromText, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_GetTextAddress, sn::Run<addr::AddTwelve>, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_SetFloat408, sn::RunWithFloat<addr::PlaybackRecord_SetParameter>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_TestFlag1, sn::IsPlaying, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_TestFlag2, sn::IsPaused, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_TestFlag4, sn::Run<addr::PlaybackRecord_IsLooping>, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_TestFlag128, sn::Run<addr::PlaybackRecord_TextChanged>, sn::Result::Int, false)
OBJECT_NATIVE(EngineObjectNative_SetState2, sn::RunWithWord<addr::PlaybackRecord_SetPlaying>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_ToggleState2, sn::Run<addr::PlaybackRecord_TogglePlaying>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_SetFlag4, sn::RunWithWord<addr::PlaybackRecord_SetLooping>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_ToggleFlag4, sn::Run<addr::PlaybackRecord_ToggleLooping>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_SetWord400, sn::RunWithWord<addr::PlaybackRecord_SetWord400>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_SetFloat396, sn::RunWithFloat<addr::PlaybackRecord_SetFloat396>, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_GetField140Address, sn::StatusText, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_GetField268Address, sn::Run<addr::PlaybackRecord_EntryText>, sn::Result::Int)
OBJECT_NATIVE(EngineObjectNative_PlayerOp12, sn::DecoderOp12, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_PlayerOp13, sn::DecoderOp13, sn::Result::None)
OBJECT_NATIVE(EngineObjectNative_TableEntryBusy, sn::Run<addr::PlaybackRecord_EntryArgsDiffer>, sn::Result::Int)
#undef OBJECT_NATIVE

PPC_FUNC(EngineObjectNative_GetFloat396) {
  const uint32_t hash = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t object = sn::FindObject(call, base, hash);
  if (object == 0) {
    sn::LogA(call, sn::kUnplacedMessage, call(addr::FormatIntTemp, {hash}));
    ctx.f1.f64 = double(vela::LoadFloat(base, GA(sn::kZeroFloat)));
    return;
  }
  call(addr::PlaybackObject_GetLevel, {object});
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
  ctx.r3.u64 = playback::PlaybackStream_IsIdle(call, base, index);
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
  playback::PlaybackObject_Stop(call, base, object);
  call(addr::EngineObject_SetWord424, {object, 0});
  vela::Store32(base, element + sn::kObjectLink, 0);
  call(addr::EngineObject_Detach, {object});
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
