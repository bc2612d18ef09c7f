// The object initialisers the C runtime runs before main, and the exit routines they register. Each family
// is one engine over a table of members; every member is still a routine at its own address, found by the
// routine's own address in its family's table. None of them reports an error, and a registration that
// atexit refuses is ignored (the object then has no exit routine).
#include <cstdint>
#include <cstdlib>

#include "guest/console/kernel/routines.h"
#include "guest/console/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/object_init/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace object_init_detail {

// ConstructArray(first, size, count, constructor).
struct ArrayInit {
  // self is the lookup key, the routine's own addr:: constant, and is never passed through GA. The
  // array's address and the constructor are both handed to ConstructArray as values, so both are
  // translated when the member runs, while size and count go as plain numbers.
  uint32_t self, first, size, count, constructor;
};
// The constructor on first + k x stride for k = 0 .. count - 1.
struct RecordsInit {
  // Unlike in ArrayInit, the constructor is called directly from here and not handed over as a
  // value, so it goes to the call as its untranslated addr:: constant. Only the element's address
  // passes through GA.
  uint32_t self, first, stride, count, constructor;
};
struct TimerInit {
  uint32_t self, timer;
};
// The constructor on the object (with r4 and r5 where it takes them), then the exit routine, if any.
struct ObjectInit {
  // An exit of 0 means that nothing is registered for the object.
  uint32_t self, object, constructor, exit;
  // r4 is taken as a guest address and translated when it isn't 0, while r5 is passed as a plain
  // number. Rows that leave both out pass 0 for each.
  uint32_t r4 = 0, r5 = 0;
};
struct ExitOnlyInit {
  uint32_t self, exit;
};
// memset(block, 0, bytes), then the exit routine, if any.
struct FillInit {
  uint32_t self, block, bytes, exit;
};
// The destructor on the object, or nothing when there is none.
struct ObjectExit {
  // The destructor is an addr:: constant that is called directly, so only the object's address is
  // translated.
  uint32_t self, object, destructor;
};
// Puts back an object's base vtable word.
struct VtableExit {
  uint32_t self, word, vtable;
};

// Size times count gives each array's extent. The third row covers 28 x 73 = 2044 bytes from
// 0x83C2A6E8 and so ends at 0x83C2AEE4, four bytes before the fourth row's array begins. Raising a
// count would run into whatever follows.
const ArrayInit kArrays[] = {
    {addr::ArrayInit_83BE5C00, 0x83BE5C00u, 16, 512, addr::DebugOutputSink},
    {addr::ArrayInit_83C1DAAC, 0x83C1DAACu, 36, 16, addr::DebugOutputSink},
    {addr::ArrayInit_83C2A6E8, 0x83C2A6E8u, 28, 73, addr::SoundRecord_Construct},
    {addr::ArrayInit_83C2AEE8, 0x83C2AEE8u, 28, 512, addr::SoundRecord_Construct},
    {addr::ArrayInit_83C2E6F8, 0x83C2E6F8u, 3140, 4, addr::BufferRecord_Construct},
};

// The stride is the full distance between neighbours. The last of the four records of the second
// row lies at 0x847F9CF8 + 3 x 916 = 0x847FA7B4.
const RecordsInit kRecords[] = {
    {addr::RecordsInit_84818318, 0x84818318u, 416, 4, addr::PadInputState_Clear},
    {addr::RecordsInit_847F9CF8, 0x847F9CF8u, 916, 4, addr::EngineHeap_ClearUnlessInit},
    {addr::RecordsInit_847FCB08, 0x847FCB08u, 916, 2, addr::EngineHeap_ClearUnlessInit},
};

// These members only start a timer. They have no exit field, so nothing is registered to stop one.
const TimerInit kTimers[] = {
    {addr::TimerInit_83E09F30, 0x83E09F30u},
    {addr::TimerInit_83E37FC8, 0x83E37FC8u},
    {addr::TimerInit_83E38128, 0x83E38128u},
    {addr::TimerInit_847D3A40, 0x847D3A40u},
    {addr::TimerInit_847D3A60, 0x847D3A60u},
    {addr::TimerInit_84BD21F8, 0x84BD21F8u},
};

// The last address in a row is the routine given to atexit, not a destructor. An ObjectExit
// routine named here finds its destructor through kExits, except ObjectExit_8481AC04, which is
// written out on its own further down. The row for 0x84843D98 is the one that uses the extra
// arguments: it passes 0x84843DA8, sixteen bytes past the object, and 30.
const ObjectInit kObjects[] = {
    {addr::ObjectInit_83C1E0FC, 0x83C1E0FCu, addr::VtableHolder_Construct, addr::ObjectExit_83C1E0FC},
    {addr::ObjectInit_83C24F88, 0x83C24F88u, addr::BoundedList60_Construct, addr::ObjectExit_83C24F88},
    {addr::ObjectInit_83E37FD8, 0x83E37FD8u, addr::EffectScene_InitCounters, 0},
    {addr::ObjectInit_83E5E5E0, 0x83E5E5E0u, addr::RenderResource_Construct, addr::ObjectExit_83E5E5E0},
    {addr::ObjectInit_83E5E744, 0x83E5E744u, addr::RenderResource_Construct, addr::GlobalExit_83A1B438},
    {addr::ObjectInit_83E5E8A8, 0x83E5E8A8u, addr::RenderResource_Construct, addr::ObjectExit_83E5E8A8},
    {addr::ObjectInit_83E5F584, 0x83E5F584u, addr::TextureResourceA_Construct, addr::ObjectExit_83E5F584},
    {addr::ObjectInit_83E5F6AC, 0x83E5F6ACu, addr::TextureResourceB_Construct, addr::ObjectExit_83E5F6AC},
    {addr::ObjectInit_83E5F7CC, 0x83E5F7CCu, addr::TextureResourceC_Construct, addr::GlobalExit_83A1B480},
    {addr::ObjectInit_847FAF6C, 0x847FAF6Cu, addr::EffectLibrary_Construct, 0},
    {addr::ObjectInit_847FAFB8, 0x847FAFB8u, addr::EffectScene_InitCounters, 0},
    {addr::ObjectInit_847FAF9C, 0x847FAF9Cu, addr::UIFlagsRecord_Construct, 0},
    {addr::ObjectInit_847FB108, 0x847FB108u, addr::UIStateRecord_Construct, 0},
    {addr::ObjectInit_847FB158, 0x847FB158u, addr::UIFlagsRecordB_Construct, 0},
    {addr::ObjectInit_847FB184, 0x847FB184u, addr::DebugOutputSink, addr::ObjectExit_847FB184},
    {addr::ObjectInit_847FB188, 0x847FB188u, addr::GameGlobal83C31F78_Construct, 0},
    {addr::ObjectInit_8480BCB0, 0x8480BCB0u, addr::DebugOutputSink, addr::GlobalExit_83A1B4E0},
    {addr::ObjectInit_84817E14, 0x84817E14u, addr::ScriptWords_Construct, addr::ObjectExit_84817E14},
    {addr::ObjectInit_84818240, 0x84818240u, addr::MapPairRecord_Construct, addr::ObjectExit_84818240},
    {addr::ObjectInit_848189D8, 0x848189D8u, addr::DrawStyle_Construct, 0},
    {addr::ObjectInit_848195F8, 0x848195F8u, addr::UIMapA_Construct, addr::GlobalExit_83A1B548},
    {addr::ObjectInit_84819604, 0x84819604u, addr::UIMapB_Construct, addr::GlobalExit_83A1B538},
    {addr::ObjectInit_8481A240, 0x8481A240u, addr::NineWordRecord_Clear, 0},
    {addr::ObjectInit_8481A264, 0x8481A264u, addr::PairHolder_Construct, addr::GlobalExit_83A1B558},
    {addr::ObjectInit_8481ABF8, 0x8481ABF8u, addr::GuestMap_Construct, addr::GlobalExit_83A1B5B8},
    {addr::ObjectInit_8481AC04, 0x8481AC04u, addr::GuestList_Construct, addr::ObjectExit_8481AC04},
    {addr::ObjectInit_8481AC10, 0x8481AC10u, addr::GuestMap_Construct, addr::ObjectExit_8481AC10},
    {addr::ObjectInit_84843D98, 0x84843D98u, addr::ScriptValue_SetPair, addr::ObjectExit_84843D98, 0x84843DA8u, 30},
    // The object at 0x83B71ED0 is a vtable word and the critical section after it; only the section is made.
    {addr::ObjectInit_83B71ED0, 0x83B71ED4u, addr::RtlInitializeCriticalSection, addr::VtableExit_83B71ED0},
};

// The routines registered here have empty bodies, so at exit they do nothing. The registration
// itself is still made and takes its place in the exit order.
const ExitOnlyInit kExitOnly[] = {
    {addr::ExitOnlyInit_1, addr::EmptyExit_2},
    {addr::ExitOnlyInit_2, addr::EmptyExit_3},
    {addr::ExitOnlyInit_3, addr::EmptyExit_4},
    {addr::ExitOnlyInit_4, addr::EmptyExit_5},
    {addr::ExitOnlyInit_5, addr::EmptyExit_6},
};

// The third value is a length in bytes, so 0x1FFC clears 8188 bytes.
const FillInit kFills[] = {
    {addr::FillInit_83E5DB60, 0x83E5DB60u, 0xA80, 0},
    {addr::FillInit_83A38E3C, 0x83A38E3Cu, 0x1FFC, addr::GlobalExit_83A1B458},
    {addr::FillInit_84BCD778, 0x84BCD778u, 0x2C, 0},
};

// A row with destructor 0 is still needed: its routine looks itself up when it runs, and without
// the row the lookup would abort the program. ObjectExit_83A4EB40 is registered by the handwritten
// ObjectInit_83A4EB40 and not by a row of kObjects.
const ObjectExit kExits[] = {
    {addr::ObjectExit_83C1A8B8, 0x83C1A8B8u, addr::MemberStubs_Destruct},
    {addr::ObjectExit_83C1E0FC, 0x83C1E0FCu, addr::VtableHolder_Destruct},
    {addr::ObjectExit_83C24DE0, 0x83C24DE0u, addr::NetRecord_Destruct},
    {addr::ObjectExit_83C24F88, 0x83C24F88u, 0},
    {addr::ObjectExit_83E5E5E0, 0x83E5E5E0u, addr::RenderResource_Destruct},
    {addr::ObjectExit_83E5E8A8, 0x83E5E8A8u, addr::RenderResource_Destruct},
    {addr::ObjectExit_83E5F584, 0x83E5F584u, addr::TextureResourceA_Destruct},
    {addr::ObjectExit_83E5F6AC, 0x83E5F6ACu, addr::TextureResourceB_Destruct},
    {addr::ObjectExit_83E5F420, 0x83E5F420u, addr::RenderResource_Destruct},
    {addr::ObjectExit_847D90E0, 0x847D90E0u, addr::NetSessionTable_Destruct},
    {addr::ObjectExit_847FB184, 0x847FB184u, addr::DebugOutputSink},
    {addr::ObjectExit_83A4EB40, 0x83A4EB40u, addr::DebugOutputSink},
    {addr::ObjectExit_8480BCC8, 0x8480BCC8u, 0},
    {addr::ObjectExit_84817E14, 0x84817E14u, addr::ScriptWords_Destruct},
    {addr::ObjectExit_84818240, 0x84818240u, addr::MapPairRecord_Destruct},
    {addr::ObjectExit_8481AC10, 0x8481AC10u, addr::GuestMap_Destruct},
    {addr::ObjectExit_848479A8, 0x848479A8u, 0},
    {addr::ObjectExit_84843D98, 0x84843D98u, 0},
};

// Both objects get the same vtable address written back. The word of the first is at 0x83B71ED0,
// directly before the critical section that its initialiser sets up at 0x83B71ED4.
const VtableExit kVtableExits[] = {
    {addr::VtableExit_83B71ED0, 0x83B71ED0u, 0x8214D6FCu},
    {addr::VtableExit_83B71EF0, 0x83B71EF0u, 0x8214D6FCu},
};

// Looks through a family's table for the row whose self equals the given routine address and
// returns a reference into the static table. It works for any row type with a self field, and the
// table's length comes from the array type, so adding a row needs no count to be changed. The scan
// is linear, and the first match wins if a key were entered twice.
template <typename Member, size_t N>
const Member& Find(const Member (&members)[N], uint32_t self) {
  for (const Member& m : members) {
    if (m.self == self) return m;
  }
  std::abort();  // every routine of this file names a member of its table
}

// A code address handed over as a value (a constructor or an exit routine) is one of the running image.
void RegisterExit(Caller& call, uint32_t exit) {
  // The test for 0 has to come before GA, or a translated null would be registered as a routine.
  // atexit runs its routines in reverse order of registration, so objects are undone in the
  // opposite order to that in which they were made.
  if (exit != 0) call(addr::atexit, {GA(exit)});
}

// Shared by the table-driven arrays and by the job queue and worker initialisers below. Callers
// pass untranslated addresses; translating one before the call would apply GA twice.
void ConstructArray(Caller& call, uint32_t first, uint32_t size, uint32_t count, uint32_t constructor) {
  call(addr::ConstructArray, {GA(first), size, count, GA(constructor)});
}

// The unnamed base pointer is there because every engine must have the same parameters:
// ENGINE_MEMBER calls them all in one form, and only some of them touch guest memory directly.
void RunArray(Caller& call, uint8_t*, uint32_t self) {
  const ArrayInit& m = Find(kArrays, self);
  ConstructArray(call, m.first, m.size, m.count, m.constructor);
}

void RunRecords(Caller& call, uint8_t*, uint32_t self) {
  const RecordsInit& m = Find(kRecords, self);
  // Builds the records in ascending order, each call getting just the element's address. The
  // offset is added before GA here, so each element is translated on its own.
  for (uint32_t k = 0; k < m.count; ++k) call(m.constructor, {GA(m.first + k * m.stride)});
}

void RunTimer(Caller& call, uint8_t*, uint32_t self) { call(addr::Timer_Start, {GA(Find(kTimers, self).timer)}); }

void RunObject(Caller& call, uint8_t*, uint32_t self) {
  const ObjectInit& m = Find(kObjects, self);
  // A zero r4 stays 0 instead of becoming GA(0), so a constructor that tests for null still sees
  // null. All three arguments are passed every time, also to constructors that take only the
  // object.
  call(m.constructor, {GA(m.object), m.r4 ? GA(m.r4) : 0, m.r5});
  // Registering after construction means that the exit routine is queued only once the object
  // exists. Anything the constructor itself registered comes earlier in the list and therefore
  // runs later at exit.
  RegisterExit(call, m.exit);
}

void RunExitOnly(Caller& call, uint8_t*, uint32_t self) { RegisterExit(call, Find(kExitOnly, self).exit); }

void RunFill(Caller& call, uint8_t*, uint32_t self) {
  const FillInit& m = Find(kFills, self);
  // The arguments are destination, fill value and byte count, in the order of the C memset.
  call(addr::Console_memset, {GA(m.block), 0, m.bytes});
  RegisterExit(call, m.exit);
}

void RunExit(Caller& call, uint8_t*, uint32_t self) {
  const ObjectExit& m = Find(kExits, self);
  // With destructor 0 the routine returns and leaves the object's memory as it is.
  if (m.destructor != 0) call(m.destructor, {GA(m.object)});
}

void RunVtableExit(Caller&, uint8_t* base, uint32_t self) {
  const VtableExit& m = Find(kVtableExits, self);
  // The vtable address is translated too, because it is stored as data that the running image will
  // follow later. The rest of the object isn't touched.
  vela::Store32(base, GA(m.word), GA(m.vtable));
}

// The job queue's 64 slots of 288 bytes, each beginning with 16 elements of 16 bytes.
constexpr uint32_t kJobQueueSlots = 0x847CBFB0u, kJobQueueSlotSize = 288, kJobQueueSlotCount = 64;

// The five worker threads' contexts, each with three arrays of 16,000 16-byte elements, cleared whole.
constexpr uint32_t kWorkerContexts = 0x8435FC10u, kWorkerContextSize = 927520, kWorkerCount = 5;
// Byte offsets within one context. An array takes 16,000 x 16 = 256,000 bytes, so the three lie
// back to back and end at 768,000, which leaves 159,520 bytes of the context outside them.
constexpr uint32_t kWorkerArrays[] = {0, 256000, 512000};
constexpr uint32_t kWorkerArrayCount = 16000;

// The engine's frame state and view record and the three constant vectors its initialiser copies in.
constexpr uint32_t kFrameRecord = 0x83A4EB40u;
struct VectorCopy {
  uint32_t to, from;
};
// The destinations are 0x60 bytes apart and 16 bytes are written at each, so the 80 bytes between
// one vector and the next are left alone.
constexpr VectorCopy kFrameVectors[] = {{0x83A4EB40u, 0x8200DB00u}, {0x83A4EBA0u, 0x8200DAF0u}, {0x83A4EC00u, 0x8200E2E0u}};

// The worker scratch headers: five 8-byte headers, each before its 512 KB buffer.
constexpr uint32_t kScratchHeaders = 0x83E5FBB8u, kScratchStride = 0x80008u, kScratchCount = 5;

// Every second word of the table at 0x83B3CF54, eight of them.
constexpr uint32_t kCopiedWords = 0x83BE9A8Cu, kCopiedWordsSource = 0x83B3CF54u, kCopiedWordsCount = 8;

// The constants are addresses of floats and not their values, which are read when the routine
// runs. The same address may stand in several places, as it does for the repeated components
// below.
struct FloatVector {
  uint32_t self, vector;
  uint32_t constants[4];  // the executable's floats copied into words +0, +4, +8, +12
};
// The four vectors are neighbours, 16 bytes apart, and all take their last word from 0x82000A30.
const FloatVector kFloatVectors[] = {
    {addr::FloatVectorInit_84833C70, 0x84833C70u, {0x82000A30u, 0x82000AA0u, 0x82000AA0u, 0x82000A30u}},
    {addr::FloatVectorInit_84833C80, 0x84833C80u, {0x82000E08u, 0x82000E08u, 0x82000E08u, 0x82000A30u}},
    {addr::FloatVectorInit_84833C90, 0x84833C90u, {0x82000AD8u, 0x82000AD8u, 0x82000AD8u, 0x82000A30u}},
    {addr::FloatVectorInit_84833CA0, 0x84833CA0u, {0x82004A48u, 0x82004A48u, 0x82004A48u, 0x82000A30u}},
};

// The engine settings record and its guard, shared with the engine's own defaults routine: whichever runs
// first fills the record.
constexpr uint32_t kEngineSettings = 0x8480BCD0u, kEngineSettingsSize = 96, kEngineSettingsGuard = 0x8480BC96u;
// This is the address of the default and not its bits; the word is read from there when the record
// is filled.
constexpr uint32_t kDefaultFloatWord = 0x82000A20u;
struct SettingsByte {
  uint32_t offset;
  uint8_t value;
};
// Values are in host form, and the 32-bit store puts them in the guest's form. The highest offset,
// 0x5C, plus its four bytes gives exactly the record's 96 bytes, so a further word would need a
// larger kEngineSettingsSize.
struct SettingsWord {
  uint32_t offset, value;
};
// The entry at 0x35 writes a 0 that the clearing before it has already put there. Offsets left out
// of both tables, such as 0x08 to 0x27, also stay 0.
constexpr SettingsByte kSettingsBytes[] = {{0x00, 1}, {0x34, 1}, {0x35, 0}, {0x36, 1}, {0x3C, 1}, {0x44, 1}};
constexpr SettingsWord kSettingsWords[] = {{0x04, 1},        {0x28, 1280}, {0x2C, 720},  {0x38, 999},
                                           {0x40, 720},      {0x48, 0x900000}, {0x4C, 0}, {0x50, 4096},
                                           {0x54, 768},      {0x58, 512},  {0x5C, 256}};
// Kept apart from the word table because its value isn't a constant here: it has to be read from
// guest memory first.
constexpr uint32_t kSettingsFloatField = 0x30;

// The guest list whose exit routine also frees its head node.
constexpr uint32_t kHeadedList = 0x8481AC04u;

// Copies the 32 bits unchanged and translates both addresses itself, so callers pass untranslated
// ones. Floats can go through it because no conversion takes place.
void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { vela::Store32(base, GA(to), vela::Load32(base, GA(from))); }

}  // namespace object_init_detail

// Defines one guest routine per name and passes its own address to the engine, which is how a
// shared engine knows which row to use. A new member needs both a row in the table and a line
// below, and the engine in that line must be the one that searches that table. Otherwise Find
// aborts the first time the routine is called.
#define ENGINE_MEMBER(engine, name)                    \
  PPC_FUNC(name) {                                     \
    Caller call(ctx, base, addr::name);                \
    StackFrame<0x60> frame(ctx, base);                 \
    object_init_detail::engine(call, base, addr::name); \
  }

ENGINE_MEMBER(RunArray, ArrayInit_83BE5C00)
ENGINE_MEMBER(RunArray, ArrayInit_83C1DAAC)
ENGINE_MEMBER(RunArray, ArrayInit_83C2A6E8)
ENGINE_MEMBER(RunArray, ArrayInit_83C2AEE8)
ENGINE_MEMBER(RunArray, ArrayInit_83C2E6F8)
ENGINE_MEMBER(RunRecords, RecordsInit_84818318)
ENGINE_MEMBER(RunRecords, RecordsInit_847F9CF8)
ENGINE_MEMBER(RunRecords, RecordsInit_847FCB08)
ENGINE_MEMBER(RunTimer, TimerInit_83E09F30)
ENGINE_MEMBER(RunTimer, TimerInit_83E37FC8)
ENGINE_MEMBER(RunTimer, TimerInit_83E38128)
ENGINE_MEMBER(RunTimer, TimerInit_847D3A40)
ENGINE_MEMBER(RunTimer, TimerInit_847D3A60)
ENGINE_MEMBER(RunTimer, TimerInit_84BD21F8)
ENGINE_MEMBER(RunObject, ObjectInit_83C1E0FC)
ENGINE_MEMBER(RunObject, ObjectInit_83C24F88)
ENGINE_MEMBER(RunObject, ObjectInit_83E37FD8)
ENGINE_MEMBER(RunObject, ObjectInit_83E5E5E0)
ENGINE_MEMBER(RunObject, ObjectInit_83E5E744)
ENGINE_MEMBER(RunObject, ObjectInit_83E5E8A8)
ENGINE_MEMBER(RunObject, ObjectInit_83E5F584)
ENGINE_MEMBER(RunObject, ObjectInit_83E5F6AC)
ENGINE_MEMBER(RunObject, ObjectInit_83E5F7CC)
ENGINE_MEMBER(RunObject, ObjectInit_847FAF6C)
ENGINE_MEMBER(RunObject, ObjectInit_847FAFB8)
ENGINE_MEMBER(RunObject, ObjectInit_847FAF9C)
ENGINE_MEMBER(RunObject, ObjectInit_847FB108)
ENGINE_MEMBER(RunObject, ObjectInit_847FB158)
ENGINE_MEMBER(RunObject, ObjectInit_847FB184)
ENGINE_MEMBER(RunObject, ObjectInit_847FB188)
ENGINE_MEMBER(RunObject, ObjectInit_8480BCB0)
ENGINE_MEMBER(RunObject, ObjectInit_84817E14)
ENGINE_MEMBER(RunObject, ObjectInit_84818240)
ENGINE_MEMBER(RunObject, ObjectInit_848189D8)
ENGINE_MEMBER(RunObject, ObjectInit_848195F8)
ENGINE_MEMBER(RunObject, ObjectInit_84819604)
ENGINE_MEMBER(RunObject, ObjectInit_8481A240)
ENGINE_MEMBER(RunObject, ObjectInit_8481A264)
ENGINE_MEMBER(RunObject, ObjectInit_8481ABF8)
ENGINE_MEMBER(RunObject, ObjectInit_8481AC04)
ENGINE_MEMBER(RunObject, ObjectInit_8481AC10)
ENGINE_MEMBER(RunObject, ObjectInit_84843D98)
ENGINE_MEMBER(RunObject, ObjectInit_83B71ED0)
ENGINE_MEMBER(RunExitOnly, ExitOnlyInit_1)
ENGINE_MEMBER(RunExitOnly, ExitOnlyInit_2)
ENGINE_MEMBER(RunExitOnly, ExitOnlyInit_3)
ENGINE_MEMBER(RunExitOnly, ExitOnlyInit_4)
ENGINE_MEMBER(RunExitOnly, ExitOnlyInit_5)
ENGINE_MEMBER(RunFill, FillInit_83E5DB60)
ENGINE_MEMBER(RunFill, FillInit_83A38E3C)
ENGINE_MEMBER(RunFill, FillInit_84BCD778)
ENGINE_MEMBER(RunExit, ObjectExit_83C1A8B8)
ENGINE_MEMBER(RunExit, ObjectExit_83C1E0FC)
ENGINE_MEMBER(RunExit, ObjectExit_83C24DE0)
ENGINE_MEMBER(RunExit, ObjectExit_83C24F88)
ENGINE_MEMBER(RunExit, ObjectExit_83E5E5E0)
ENGINE_MEMBER(RunExit, ObjectExit_83E5E8A8)
ENGINE_MEMBER(RunExit, ObjectExit_83E5F584)
ENGINE_MEMBER(RunExit, ObjectExit_83E5F6AC)
ENGINE_MEMBER(RunExit, ObjectExit_83E5F420)
ENGINE_MEMBER(RunExit, ObjectExit_847D90E0)
ENGINE_MEMBER(RunExit, ObjectExit_847FB184)
ENGINE_MEMBER(RunExit, ObjectExit_83A4EB40)
ENGINE_MEMBER(RunExit, ObjectExit_8480BCC8)
ENGINE_MEMBER(RunExit, ObjectExit_84817E14)
ENGINE_MEMBER(RunExit, ObjectExit_84818240)
ENGINE_MEMBER(RunExit, ObjectExit_8481AC10)
ENGINE_MEMBER(RunExit, ObjectExit_848479A8)
ENGINE_MEMBER(RunExit, ObjectExit_84843D98)
ENGINE_MEMBER(RunVtableExit, VtableExit_83B71ED0)
ENGINE_MEMBER(RunVtableExit, VtableExit_83B71EF0)

#undef ENGINE_MEMBER

PPC_FUNC(JobQueueSlots_Init) {
  using namespace object_init_detail;
  Caller call(ctx, base, addr::JobQueueSlots_Init);
  StackFrame<0x60> frame(ctx, base);
  // Slot k starts at 0x847CBFB0 + k x 288, so the second is at 0x847CC0D0. The 16 elements fill
  // 256 bytes of each slot, and the 32 bytes after them aren't touched here.
  for (uint32_t k = 0; k < kJobQueueSlotCount; ++k) {
    ConstructArray(call, kJobQueueSlots + k * kJobQueueSlotSize, 16, 16, addr::DebugOutputSink);
  }
}

PPC_FUNC(WorkerContexts_Init) {
  using namespace object_init_detail;
  Caller call(ctx, base, addr::WorkerContexts_Init);
  StackFrame<0x60> frame(ctx, base);
  for (uint32_t k = 0; k < kWorkerCount; ++k) {
    // Still an untranslated address: ConstructArray and the memset below each apply GA to it
    // themselves. The second context lies at 0x8435FC10 + 927,520 = 0x84442330.
    const uint32_t context = kWorkerContexts + k * kWorkerContextSize;
    for (const uint32_t at : kWorkerArrays) {
      ConstructArray(call, context + at, 16, kWorkerArrayCount, addr::DebugOutputSink);
    }
    // The clear covers the whole context, including the three arrays, and comes after their
    // constructors. The memory therefore ends as zeros whatever the constructors stored. Swapping
    // the two steps would let such values survive.
    call(addr::Console_memset, {GA(context), 0, kWorkerContextSize});
  }
}

// Fills in only the three vectors of the record and then registers the exit routine, whose
// destructor comes from kExits.
PPC_FUNC(ObjectInit_83A4EB40) {
  using namespace object_init_detail;
  Caller call(ctx, base, addr::ObjectInit_83A4EB40);
  StackFrame<0x60> frame(ctx, base);
  for (const VectorCopy& v : kFrameVectors) {
    // i counts bytes, so the loop moves one 16-byte vector as four words, at +0, +4, +8 and +12.
    for (uint32_t i = 0; i < 16; i += 4) CopyWord(base, v.to + i, v.from + i);
  }
  RegisterExit(call, addr::ObjectExit_83A4EB40);
}

PPC_FUNC(ObjectExit_8481AC04) {
  using namespace object_init_detail;
  Caller call(ctx, base, addr::ObjectExit_8481AC04);
  StackFrame<0x60> frame(ctx, base);
  // The list is cleared while its head node still exists. The pointer to that node is in the word
  // at +4 and is read only after the clear, then given to Mem_DeleteObject.
  call(addr::GuestList_Clear, {GA(kHeadedList)});
  call(addr::Mem_DeleteObject, {vela::Load32(base, GA(kHeadedList + 4))});
  // Zeroing the word after the delete keeps the list from pointing at a node that has been freed.
  vela::Store32(base, GA(kHeadedList + 4), 0);
}

// Makes no guest calls, so it needs neither a Caller nor a stack frame. The buffers behind the
// headers aren't cleared.
PPC_FUNC(WorkerScratchHeaders_Init) {
  using namespace object_init_detail;
  for (uint32_t k = 0; k < kScratchCount; ++k) {
    // The stride of 0x80008 is the 8-byte header plus its 0x80000-byte buffer, so the second
    // header is at 0x83E5FBB8 + 0x80008 = 0x83EDFBC0.
    const uint32_t header = GA(kScratchHeaders + k * kScratchStride);
    vela::Store32(base, header, 0);
    // The second word points to the buffer directly behind the header. The address needs no GA of
    // its own, because header has already been translated.
    vela::Store32(base, header + 4, header + 8);
  }
}

PPC_FUNC(CopiedWordsInit_83BE9A8C) {
  using namespace object_init_detail;
  // The destination advances by 4 and the source by 8, which packs the chosen words together. The
  // last one, i = 7, goes from 0x83B3CF8C to 0x83BE9AA8.
  for (uint32_t i = 0; i < kCopiedWordsCount; ++i) CopyWord(base, kCopiedWords + 4 * i, kCopiedWordsSource + 8 * i);
}

// Takes the value that the source holds at this moment; a later change to the source doesn't reach
// the copy.
PPC_FUNC(CopiedWordInit_848189BC) { object_init_detail::CopyWord(base, 0x848189BCu, 0x83A4EFF0u); }
PPC_FUNC(CopiedWordInit_848189C0) { object_init_detail::CopyWord(base, 0x848189C0u, 0x83A4EFF4u); }

PPC_FUNC(EngineSettings_InitDefaults) {
  using namespace object_init_detail;
  // A guard that is already set means the record has been filled, so the routine leaves it alone.
  // This keeps settings changed since then from being reset to the defaults.
  if (vela::Load8(base, GA(kEngineSettingsGuard)) != 0) return;
  vela::Store8(base, GA(kEngineSettingsGuard), 1);
  const uint32_t record = GA(kEngineSettings);
  // Clearing has to come first, because the tables write only some of the 96 bytes and the rest
  // must read as 0. Afterwards the order of the byte and word tables doesn't matter, as their
  // offsets don't overlap.
  for (uint32_t i = 0; i < kEngineSettingsSize; i += 4) vela::Store32(base, record + i, 0);
  for (const SettingsByte& b : kSettingsBytes) vela::Store8(base, record + b.offset, b.value);
  for (const SettingsWord& w : kSettingsWords) vela::Store32(base, record + w.offset, w.value);
  // Moves the float as raw bits, with no conversion on the host.
  vela::Store32(base, record + kSettingsFloatField, vela::Load32(base, GA(kDefaultFloatWord)));
}

// Component i is copied from the address in constants[i] to the vector's base + 4 x i. These
// routines make no guest calls, so unlike ENGINE_MEMBER the macro sets up no Caller and no frame.
#define FLOAT_VECTOR_INIT(name)                                                      \
  PPC_FUNC(name) {                                                                   \
    using namespace object_init_detail;                                              \
    const FloatVector& v = Find(kFloatVectors, addr::name);                          \
    for (uint32_t i = 0; i < 4; ++i) CopyWord(base, v.vector + 4 * i, v.constants[i]); \
  }

FLOAT_VECTOR_INIT(FloatVectorInit_84833C70)
FLOAT_VECTOR_INIT(FloatVectorInit_84833C80)
FLOAT_VECTOR_INIT(FloatVectorInit_84833C90)
FLOAT_VECTOR_INIT(FloatVectorInit_84833CA0)

#undef FLOAT_VECTOR_INIT

// The exit routines that have nothing to undo.
PPC_FUNC(EmptyExit_1) {}
// This and the next four are the routines that kExitOnly registers, shifted by one: ExitOnlyInit_1
// names EmptyExit_2 and ExitOnlyInit_5 names EmptyExit_6. They must exist even though they are
// empty, because atexit is given their addresses.
PPC_FUNC(EmptyExit_2) {}
PPC_FUNC(EmptyExit_3) {}
PPC_FUNC(EmptyExit_4) {}
PPC_FUNC(EmptyExit_5) {}
PPC_FUNC(EmptyExit_6) {}
PPC_FUNC(EmptyExit_7) {}

}  // namespace guest
