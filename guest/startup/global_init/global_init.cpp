// The dynamic initialisers of the game's globals, run by the C runtime once each before main, and the exit
// functions they register. The arcade pointer tables and records get a region word plus an offset; the
// region words are still 0 here, so what stays is the bare offset until the master initialiser adds the
// region bases. The rest construct or clear globals and register their exit functions.
#include <cstdint>

#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/global_init/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace global_init_detail {

// Region words of the arcade memory block.
constexpr uint32_t kRamRegion = 0x83E09CC0u, kAnimRegion = 0x83E09D18u, kFighterRegion = 0x83E09EBCu;
// Each of these constants is the address of a word that holds a region base, not the base itself,
// so the word has to be loaded before an offset is added to it.
constexpr uint32_t kRegionEC8 = 0x83E09EC8u, kRegionF14 = 0x83E09F14u, kRegionF18 = 0x83E09F18u;
constexpr uint32_t kRegionF1C = 0x83E09F1Cu, kRegionF20 = 0x83E09F20u, kRegionF28 = 0x83E09F28u;
constexpr uint32_t kRegionF2C = 0x83E09F2Cu;

// A table of region word + offset entries, then cleared bytes up to the table's end.
struct PointerTable {
  // The addr constant of the initialiser that this row belongs to. Member and Listed search by it,
  // so it has to be unique within the table.
  uint32_t self;
  // Address of entry 0, as an image address. The tables keep addresses this way and the code
  // passes them through GA at the point of use, so a value that has already been through GA must
  // not be put here.
  uint32_t first;
  uint32_t region;
  uint32_t count;
  // Sized for the longest table, the 34 entries of GlobalInit_83A151B0. Shorter rows leave the
  // rest zero. count must stay at or below 34, because StorePointerTable indexes by count alone.
  uint32_t offsets[34];
  // Counted in bytes, while count is in words. It covers the space after the last entry, and 0
  // means the table ends there.
  uint32_t cleared_bytes;
};

// An entry count and its cleared bytes have to add up to the table's full size. The kFighterRegion
// tables each fill 128 bytes: 19 entries give 76 + 0x34, 22 entries give 88 + 0x28. Changing one
// number without the other leaves stale bytes or clears into the next table. The empty list in the
// 34-entry row makes every offset 0, so each entry there is the plain region word.
constexpr PointerTable kPointerTables[] = {
    {addr::GlobalInit_83A15180, 0x83BEA674u, kRamRegion, 2, {0x5C20, 0x5E20}, 0},
    {addr::GlobalInit_83A151B0, 0x83BEDDC0u, kAnimRegion, 34, {}, 0},
    {addr::GlobalInit_83A155E8, 0x83BEDE90u, kRegionF2C, 3, {0, 0x666C, 0xC914}, 4},
    {addr::GlobalInit_83A15740, 0x83BEDEC0u, kFighterRegion, 19,
     {0, 0x47C4, 0x9524, 0xE5F4, 0x13E98, 0x19970, 0x20230, 0x26D14, 0x2D3D0, 0x33EA0, 0x3A888, 0x4120C, 0x47998,
      0x4E1E8, 0x54BC4, 0x5B7B8, 0x61F70, 0x68A8C, 0x6F43C},
     0x34},
    {addr::GlobalInit_83A159C0, 0x83BEDF40u, kFighterRegion, 18,
     {0, 0x5164, 0xABAC, 0x10C34, 0x17288, 0x1DDC4, 0x24660, 0x2AF5C, 0x31A38, 0x382BC, 0x3EC40, 0x456A0, 0x4BE1C,
      0x52894, 0x59550, 0x60038, 0x66D08, 0x6D964},
     0x38},
    {addr::GlobalInit_83A15C20, 0x83BEDFC0u, kFighterRegion, 20,
     {0, 0x4FCC, 0xA478, 0x1029C, 0x16B44, 0x1D59C, 0x23D60, 0x2A5C8, 0x30EB0, 0x37984, 0x3E2EC, 0x44DC4, 0x4B834,
      0x520FC, 0x58A64, 0x5FE18, 0x66F94, 0x6DA9C, 0x747D0, 0x7B5F8},
     0x30},
    {addr::GlobalInit_83A17210, 0x83BEE4C0u, kFighterRegion, 18,
     {0, 0x51A0, 0xA52C, 0xFF28, 0x15814, 0x1B9B4, 0x21E24, 0x27D94, 0x2E004, 0x3442C, 0x3A664, 0x402F0, 0x461DC,
      0x4B074, 0x50A70, 0x560D8, 0x5BFE4, 0x61FE8},
     0x38},
    {addr::GlobalInit_83A17470, 0x83BEE540u, kFighterRegion, 22,
     {0, 0x6FAC, 0xE2F0, 0x153FC, 0x1C404, 0x237AC, 0x2AA00, 0x3148C, 0x38C04, 0x405D4, 0x48248, 0x4F7F8, 0x5611C,
      0x5D66C, 0x63D60, 0x69938, 0x7099C, 0x75E70, 0x7BF00, 0x81270, 0x86280, 0x8B3CC},
     0x28},
    {addr::GlobalInit_83A18048, 0x83BEE740u, kRegionEC8, 4, {0, 0x4D80, 0xA558, 0xFF38}, 0x30},
    {addr::GlobalInit_83A19E28, 0x83C19FD4u, kRamRegion, 4, {0x109C, 0x109E, 0x10A0, 0x10A2}, 0},
};

// A record of region word + offset words at +0 and +4 (region 0: the word is 0), the rest cleared.
struct Record {
  uint32_t self;
  // Address of the record's first byte. The word at +0 goes here and the word at +4 directly after
  // it.
  uint32_t record;
  // Full size in bytes including the two leading words. It must be at least 8, since StoreRecord
  // clears size - 8 bytes and the subtraction is unsigned.
  uint32_t size;
  // region0 is loaded without a test, so a row has to name a real region word here.
  uint32_t region0, offset0;
  // Here 0 is allowed and means that the word at +4 becomes plain 0, in which case offset4 is not
  // used.
  uint32_t region4, offset4;
};

// The last three numbers of a row matter together: kRegionF20 with 0x9480 stores the region word
// plus 0x9480 at +4, while 0 with 0 stores 0 there without loading anything.
constexpr Record kRecords[] = {
    {addr::GlobalInit_83A18410, 0x83BEE848u, 16, kRegionF14, 0, 0, 0},
    {addr::GlobalInit_83A185C0, 0x83BEE8A8u, 16, kRegionF14, 0, 0, 0},
    {addr::GlobalInit_83A18698, 0x83BEE8D8u, 16, kRegionF14, 0, 0, 0},
    {addr::GlobalInit_83A18800, 0x83BEE928u, 16, kRegionF1C, 0, kRegionF18, 0},
    {addr::GlobalInit_83A18920, 0x83BEE968u, 16, kRegionF18, 0, 0, 0},
    {addr::GlobalInit_83A18968, 0x83BEE978u, 16, kRegionF1C, 0, kRegionF18, 0},
    {addr::GlobalInit_83A18A40, 0x83BEE9A8u, 16, kRegionF1C, 0, kRegionF18, 0},
    {addr::GlobalInit_83A18AD0, 0x83BEE9C8u, 16, kRegionF1C, 0, kRegionF18, 0},
    {addr::GlobalInit_83A18CA8, 0x83BEEA28u, 16, kRegionF1C, 0, kRegionF18, 0},
    {addr::GlobalInit_83A18E10, 0x83BEEA78u, 16, kRegionF20, 0, kRegionF20, 0x9480},
    {addr::GlobalInit_83A18EA8, 0x83BEEA98u, 16, kRegionF20, 0, 0, 0},
    {addr::GlobalInit_83A18F40, 0x83BEEAB8u, 16, kRegionF20, 0, kRegionF20, 0x7208},
    {addr::GlobalInit_83A191C8, 0x83BEEB38u, 16, kRegionF20, 0, 0, 0},
    {addr::GlobalInit_83A19388, 0x83BEEB98u, 64, kRegionF20, 0, 0, 0},
    {addr::GlobalInit_83A19418, 0x83BEEC18u, 64, kRegionF20, 0, kRegionF20, 0x7634},
    {addr::GlobalInit_83A19550, 0x83BEEC88u, 16, kRegionF28, 0, kRegionF28, 0x6148},
    {addr::GlobalInit_83A195E0, 0x83BEECA8u, 16, kRegionF28, 0, 0, 0},
    {addr::GlobalInit_83A198B8, 0x83BEED48u, 16, kRegionF28, 0, kRegionF28, 0x79D8},
    {addr::GlobalInit_83A19900, 0x83BEED58u, 16, kRegionF28, 0, kRegionF28, 0x804C},
    {addr::GlobalInit_83A19950, 0x83BEED68u, 16, kRegionF28, 0, 0, 0},
};

// One word of the second region table set from a word of the first.
struct RegionCopy {
  uint32_t self;
  // target and source are addresses of region words. plus is added to the loaded value, not to the
  // source address.
  uint32_t target, source, plus;
};

// Three rows read the same source, 0x83E09D4C, with 0, 0x1800 and 0x2000 added, so one base yields
// three derived region words. The last target, 0x83E09F28, is also kRegionF28, the word five of
// the records above read.
constexpr RegionCopy kRegionCopies[] = {
    {addr::GlobalInit_83A1A0D8, 0x83E09E54u, 0x83E09D84u, 0},
    {addr::GlobalInit_83A1A1B0, 0x83E09E78u, 0x83E09CC4u, 0},
    {addr::GlobalInit_83A1A210, 0x83E09E88u, 0x83E09CC8u, 0},
    {addr::GlobalInit_83A1A288, 0x83E09E9Cu, 0x83E09CF4u, 0},
    {addr::GlobalInit_83A1A2B8, 0x83E09EA4u, 0x83E09D1Cu, 0},
    {addr::GlobalInit_83A1A300, 0x83E09EB0u, 0x83E09D2Cu, 0},
    {addr::GlobalInit_83A1A330, 0x83E09EB8u, 0x83E09CFCu, 0},
    {addr::GlobalInit_83A1A3D8, 0x83E09ED4u, 0x83E09D48u, 0},
    {addr::GlobalInit_83A1A3F0, 0x83E09ED8u, 0x83E09D4Cu, 0},
    {addr::GlobalInit_83A1A4B0, 0x83E09EF8u, 0x83E09D4Cu, 0x1800},
    {addr::GlobalInit_83A1A4F8, 0x83E09F04u, 0x83E09D4Cu, 0x2000},
    {addr::GlobalInit_83A1A5D0, 0x83E09F28u, 0x83E09D64u, 0},
};

// Up to three constructor calls on globals, then the exit function registered (0: none).
struct Construct {
  uint32_t self;
  // The steps run in array order. Unused ones are zero-initialised, and a routine of 0 marks them
  // as skipped.
  struct Step {
    uint32_t routine, object;
  } steps[3];
  // Registered after the steps have run, so an exit function is never registered ahead of the
  // construction in its own row.
  uint32_t exit;
};

// An empty step list, as in the last three rows, means that the initialiser only registers its
// exit function. GlobalInit_83A1AAD0 is the row that uses all three steps, and it registers a
// single exit function for them.
constexpr Construct kConstructs[] = {
    {addr::GlobalInit_83A19E88, {{addr::GameGlobal83C1A8B8_Construct, 0x83C1A8B8u}}, addr::ExitRoutine_83A1B378},
    {addr::GlobalInit_83A19F38, {{addr::GameGlobal83C24DE0_Construct, 0x83C24DE0u}}, addr::ExitRoutine_83A1B3C8},
    {addr::GlobalInit_83A1A050, {{addr::GameGlobal83C31F78_Construct, 0x83C31F78u}}, 0},
    {addr::GlobalInit_83A1A628, {{addr::Timer_Start, 0x83E37FA8u}}, 0},
    {addr::GlobalInit_83A1A650, {{addr::Timer_Start, 0x83E37FB8u}}, 0},
    {addr::GlobalInit_83A1A6F0, {{addr::DebugOutputSink, 0x83E38490u}}, 0},
    {addr::GlobalInit_83A1A820, {{addr::RenderResource_Construct, 0x83E5F420u}}, addr::ExitRoutine_83A1B4A0},
    {addr::GlobalInit_83A1A900, {{addr::GameGlobal83E5F8F4_Construct, 0x83E5F8F4u}}, addr::GlobalExit_83A1B490},
    {addr::GlobalInit_83A1AAB0, {{addr::Timer_Start, 0x847D3A50u}}, 0},
    {addr::GlobalInit_83A1AAD0,
     {{addr::GameGlobal847D4604_Clear, 0x847D4604u},
      {addr::GameGlobal847D4D30_Clear, 0x847D4D30u},
      {addr::GameGlobal847D8D40_Construct, 0x847D8D40u}},
     addr::ExitRoutine_83A1B4B0},
    {addr::GlobalInit_83A1AB20, {{addr::Timer_Start, 0x847F9908u}}, 0},
    {addr::GlobalInit_83A1AC10, {{addr::GameGlobal847FB140_Clear, 0x847FB140u}}, 0},
    {addr::GlobalInit_83A1AC30, {{addr::DebugOutputSink, 0x847FB174u}}, 0},
    {addr::GlobalInit_83A1AD10, {{addr::Timer_Start, 0x8480BCB8u}}, 0},
    {addr::GlobalInit_83A1AD20, {{addr::DebugOutputSink, 0x8480BCC8u}}, addr::ExitRoutine_83A1B4F0},
    {addr::GlobalInit_83A1AE40, {}, addr::ExitRoutine_83A1B4F8},
    {addr::GlobalInit_83A1B2C0, {}, addr::GlobalExit_83A1B5E8},
    {addr::GlobalInit_83A1B2D0, {}, addr::ExitRoutine_83A1B5F0},
};

// Exit functions: r3 = the global, continuing in its destructor.
struct Destroy {
  uint32_t self;
  // routine is the guest function to continue in, and object is the image address handed to it in
  // r3.
  uint32_t routine, object;
};

// GlobalExit_83A1B490 is the one row here that kConstructs also registers: both rows name
// 0x83E5F8F4, so the object constructed at start is the one destroyed at exit. Keep the two
// addresses equal.
constexpr Destroy kDestroys[] = {
    {addr::GlobalExit_83A1B438, addr::RenderResource_Destruct, 0x83E5E744u},
    {addr::GlobalExit_83A1B480, addr::TextureResourceC_Destruct, 0x83E5F7CCu},
    {addr::GlobalExit_83A1B490, addr::GameGlobal83E5F8F4_Destruct, 0x83E5F8F4u},
    {addr::GlobalExit_83A1B4E0, addr::DebugOutputSink, 0x8480BCB0u},
    {addr::GlobalExit_83A1B538, addr::GameGlobal84819604_Destruct, 0x84819604u},
    {addr::GlobalExit_83A1B548, addr::GameGlobal848195F8_Destruct, 0x848195F8u},
    {addr::GlobalExit_83A1B5B8, addr::GuestMap_Destruct, 0x8481ABF8u},
};

// Linear search by self, returning a reference into the constexpr table, so the row is not copied
// and stays valid for the whole run.
template <typename T, size_t N>
constexpr const T& Member(const T (&table)[N], uint32_t self) {
  for (const T& m : table) {
    if (m.self == self) return m;
  }
  // Reaching this return would run the first row's work under another initialiser's name without
  // any sign of it, which is why each use is paired with a static_assert on Listed.
  return table[0];  // every member is listed; a compile-time lookup below proves it
}

// The same search as Member, but it reports a miss. It is constexpr so that the macros below can
// turn a missing row into a build error.
template <typename T, size_t N>
constexpr bool Listed(const T (&table)[N], uint32_t self) {
  for (const T& m : table) {
    if (m.self == self) return true;
  }
  return false;
}

// Loads the region word once, then writes count words and the cleared tail. With a region word of
// 0, GlobalInit_83A155E8 stores 0, 0x666C and 0xC914 at 0x83BEDE90, 0x83BEDE94 and 0x83BEDE98 and
// clears the four bytes at 0x83BEDE9C.
void StorePointerTable(uint8_t* base, const PointerTable& t) {
  const uint32_t region = vela::Load32(base, GA(t.region));
  const uint32_t first = GA(t.first);
  // The sum is unsigned 32-bit arithmetic, so it wraps instead of overflowing.
  for (uint32_t i = 0; i < t.count; ++i) vela::Store32(base, first + 4 * i, region + t.offsets[i]);
  // The fill starts right behind the last entry: for 19 entries that is first + 76.
  vela::GuestFill(base, first + 4 * t.count, 0, t.cleared_bytes);
}

// Writes the whole record, so nothing it held before survives. GlobalInit_83A18E10 with a region
// word of 0 ends up with 0 at +0, 0x9480 at +4 and eight cleared bytes.
void StoreRecord(uint8_t* base, const Record& r) {
  const uint32_t record = GA(r.record);
  vela::Store32(base, record + 0, vela::Load32(base, GA(r.region0)) + r.offset0);
  // The test is on the region's address from the table, not on the value loaded from it. A region
  // word that is still 0 therefore still gets offset4 added.
  vela::Store32(base, record + 4, r.region4 ? vela::Load32(base, GA(r.region4)) + r.offset4 : 0);
  // The two words above take 8 bytes, so a 16-byte record has 8 left to clear and a 64-byte one
  // 56.
  vela::GuestFill(base, record + 8, 0, r.size - 8);
}

// Copies the value as it is at this moment. A later change to the source word does not reach the
// target.
void StoreRegionCopy(uint8_t* base, const RegionCopy& c) {
  vela::Store32(base, GA(c.target), vela::Load32(base, GA(c.source)) + c.plus);
}

// Makes the guest calls of one row, each step getting its object as the only argument, then
// registers the exit function.
void RunConstruct(vela::PPCContext& ctx, uint8_t* base, const Construct& c) {
  Caller call(ctx, base, c.self);
  // Reserves a guest stack frame for the duration of the calls. It has to be in place before the
  // first of them.
  StackFrame<0x60> frame(ctx, base);
  for (const auto& step : c.steps) {
    if (step.routine != 0) call(step.routine, {GA(step.object)});
  }
  // The registration's result (0, or -1 when the list is full) is not looked at.
  if (c.exit != 0) call(addr::atexit, {GA(c.exit)});
}

// Sets up r3 and hands over to the destructor as a tail call. No frame is opened, since nothing is
// left to do here afterwards.
void RunDestroy(vela::PPCContext& ctx, uint8_t* base, const Destroy& d) {
  ctx.r3.u64 = GA(d.object);
  TailA(ctx, base, d.routine);
}

// The eight words copied from the first word of eight 8-byte records of the game data.
constexpr uint32_t kCopySource = 0x83B3CF58u, kCopyTarget = 0x83BE9AACu, kCopyCount = 8;
// Five block headers, each before its 0x80000-byte block.
constexpr uint32_t kBlockHeaders = 0x840DFBE0u, kBlockStride = 0x80008u, kBlockCount = 5;
// The two words written from kStreamWords on end at 0x84817EA0, exactly where kEngineHeap begins,
// so a third word would overwrite the heap object.
constexpr uint32_t kStreamWords = 0x84817E98u, kStreamSize = 0x00200000u;
constexpr uint32_t kEngineHeap = 0x84817EA0u, kAfterHeap = 0x84818234u;
constexpr uint32_t kConstVector = 0x8200DAF0u, kVectorCopy = 0x84833CC0u;
constexpr uint32_t kPairA = 0x848479A8u, kPairB = 0x848479B8u, kPairCount = 30;
constexpr uint32_t kCriticalSection = 0x83B71EF4u;

}  // namespace global_init_detail

namespace gid = global_init_detail;

// The address suffix is pasted into both the function's name and the lookup key, so the two cannot
// drift apart. The static_assert stops the build when the table has no row for it.
#define POINTER_TABLE_MEMBER(a)                                                              \
  static_assert(gid::Listed(gid::kPointerTables, addr::GlobalInit_##a));                     \
  PPC_FUNC(GlobalInit_##a) { gid::StorePointerTable(base, gid::Member(gid::kPointerTables, addr::GlobalInit_##a)); }
#define RECORD_MEMBER(a)                                                 \
  static_assert(gid::Listed(gid::kRecords, addr::GlobalInit_##a));       \
  PPC_FUNC(GlobalInit_##a) { gid::StoreRecord(base, gid::Member(gid::kRecords, addr::GlobalInit_##a)); }
#define REGION_COPY_MEMBER(a)                                                  \
  static_assert(gid::Listed(gid::kRegionCopies, addr::GlobalInit_##a));        \
  PPC_FUNC(GlobalInit_##a) { gid::StoreRegionCopy(base, gid::Member(gid::kRegionCopies, addr::GlobalInit_##a)); }
// Unlike the three macros above, this one passes ctx on as well, because its rows make guest
// calls.
#define CONSTRUCT_MEMBER(a)                                                     \
  static_assert(gid::Listed(gid::kConstructs, addr::GlobalInit_##a));           \
  PPC_FUNC(GlobalInit_##a) { gid::RunConstruct(ctx, base, gid::Member(gid::kConstructs, addr::GlobalInit_##a)); }
// Pastes GlobalExit_ instead of GlobalInit_, so only exit functions can be defined through it.
#define DESTROY_MEMBER(a)                                                    \
  static_assert(gid::Listed(gid::kDestroys, addr::GlobalExit_##a));          \
  PPC_FUNC(GlobalExit_##a) { gid::RunDestroy(ctx, base, gid::Member(gid::kDestroys, addr::GlobalExit_##a)); }

// A new member needs both a table row and a line here. A line without a row fails to compile, but
// a row without a line is not noticed and defines no function.
POINTER_TABLE_MEMBER(83A15180)
POINTER_TABLE_MEMBER(83A151B0)
POINTER_TABLE_MEMBER(83A155E8)
POINTER_TABLE_MEMBER(83A15740)
POINTER_TABLE_MEMBER(83A159C0)
POINTER_TABLE_MEMBER(83A15C20)
POINTER_TABLE_MEMBER(83A17210)
POINTER_TABLE_MEMBER(83A17470)
POINTER_TABLE_MEMBER(83A18048)
POINTER_TABLE_MEMBER(83A19E28)

RECORD_MEMBER(83A18410)
RECORD_MEMBER(83A185C0)
RECORD_MEMBER(83A18698)
RECORD_MEMBER(83A18800)
RECORD_MEMBER(83A18920)
RECORD_MEMBER(83A18968)
RECORD_MEMBER(83A18A40)
RECORD_MEMBER(83A18AD0)
RECORD_MEMBER(83A18CA8)
RECORD_MEMBER(83A18E10)
RECORD_MEMBER(83A18EA8)
RECORD_MEMBER(83A18F40)
RECORD_MEMBER(83A191C8)
RECORD_MEMBER(83A19388)
RECORD_MEMBER(83A19418)
RECORD_MEMBER(83A19550)
RECORD_MEMBER(83A195E0)
RECORD_MEMBER(83A198B8)
RECORD_MEMBER(83A19900)
RECORD_MEMBER(83A19950)

REGION_COPY_MEMBER(83A1A0D8)
REGION_COPY_MEMBER(83A1A1B0)
REGION_COPY_MEMBER(83A1A210)
REGION_COPY_MEMBER(83A1A288)
REGION_COPY_MEMBER(83A1A2B8)
REGION_COPY_MEMBER(83A1A300)
REGION_COPY_MEMBER(83A1A330)
REGION_COPY_MEMBER(83A1A3D8)
REGION_COPY_MEMBER(83A1A3F0)
REGION_COPY_MEMBER(83A1A4B0)
REGION_COPY_MEMBER(83A1A4F8)
REGION_COPY_MEMBER(83A1A5D0)

CONSTRUCT_MEMBER(83A19E88)
CONSTRUCT_MEMBER(83A19F38)
CONSTRUCT_MEMBER(83A1A050)
CONSTRUCT_MEMBER(83A1A628)
CONSTRUCT_MEMBER(83A1A650)
CONSTRUCT_MEMBER(83A1A6F0)
CONSTRUCT_MEMBER(83A1A820)
CONSTRUCT_MEMBER(83A1A900)
CONSTRUCT_MEMBER(83A1AAB0)
CONSTRUCT_MEMBER(83A1AAD0)
CONSTRUCT_MEMBER(83A1AB20)
CONSTRUCT_MEMBER(83A1AC10)
CONSTRUCT_MEMBER(83A1AC30)
CONSTRUCT_MEMBER(83A1AD10)
CONSTRUCT_MEMBER(83A1AD20)
CONSTRUCT_MEMBER(83A1AE40)
CONSTRUCT_MEMBER(83A1B2C0)
CONSTRUCT_MEMBER(83A1B2D0)

DESTROY_MEMBER(83A1B438)
DESTROY_MEMBER(83A1B480)
DESTROY_MEMBER(83A1B490)
DESTROY_MEMBER(83A1B4E0)
DESTROY_MEMBER(83A1B538)
DESTROY_MEMBER(83A1B548)
DESTROY_MEMBER(83A1B5B8)

#undef POINTER_TABLE_MEMBER
#undef RECORD_MEMBER
#undef REGION_COPY_MEMBER
#undef CONSTRUCT_MEMBER
#undef DESTROY_MEMBER

PPC_FUNC(GlobalInit_83A150E0) {
  using namespace gid;
  // The source advances by 8 bytes and the target by 4, so the second word of each record is
  // skipped. For i = 3 the word at 0x83B3CF70 goes to 0x83BE9AB8.
  for (uint32_t i = 0; i < kCopyCount; ++i) {
    vela::Store32(base, GA(kCopyTarget) + 4 * i, vela::Load32(base, GA(kCopySource) + 8 * i));
  }
}

PPC_FUNC(GlobalInit_83A1A970) {
  using namespace gid;
  // The stride is the 0x80000-byte block plus its 8-byte header, so header 1 lies at 0x840DFBE0 +
  // 0x80008 = 0x8415FBE8.
  for (uint32_t k = 0; k < kBlockCount; ++k) {
    const uint32_t header = GA(kBlockHeaders) + kBlockStride * k;
    vela::Store32(base, header + 0, 0);
    // The second header word points at the block itself, which begins right after the 8 header
    // bytes. The block's contents are not touched.
    vela::Store32(base, header + 4, header + 8);
  }
}

PPC_FUNC(GlobalInit_83A1AEB8) {
  using namespace gid;
  vela::Store32(base, GA(kStreamWords), kStreamSize);
  vela::Store32(base, GA(kStreamWords) + 4, 0);
}

PPC_FUNC(GlobalInit_83A1AEE0) {
  using namespace gid;
  Caller call(ctx, base, addr::GlobalInit_83A1AEE0);
  StackFrame<0x60> frame(ctx, base);
  call(addr::EngineHeap_ClearUnlessInit, {GA(kEngineHeap)});
  // Only the byte at +0 is cleared here. The three bytes between it and the word at +4 keep their
  // value.
  vela::Store8(base, GA(kAfterHeap), 0);
  vela::Store32(base, GA(kAfterHeap) + 4, 0);
  vela::Store32(base, GA(kAfterHeap) + 8, 0);
}

PPC_FUNC(GlobalInit_83A1B200) {
  using namespace gid;
  // Copies all 16 bytes of the constant in one go, without interpreting them.
  vela::GuestCopy(base, GA(kVectorCopy), GA(kConstVector), 16);
}

PPC_FUNC(GlobalInit_83A1B260) {
  using namespace gid;
  Caller call(ctx, base, addr::GlobalInit_83A1B260);
  StackFrame<0x60> frame(ctx, base);
  call(addr::ScriptValue_SetPair, {GA(kPairA), GA(kPairB), kPairCount});
  // ExitRoutine_83A1B5C8 is registered only once the pair has been set.
  call(addr::atexit, {GA(addr::ExitRoutine_83A1B5C8)});
}

PPC_FUNC(GlobalInit_83A1B330) {
  using namespace gid;
  Caller call(ctx, base, addr::GlobalInit_83A1B330);
  StackFrame<0x60> frame(ctx, base);
  // Must come before any use of this critical section, since entering an uninitialised one is not
  // allowed.
  call(addr::RtlInitializeCriticalSection, {GA(kCriticalSection)});
  // Exit functions run in the reverse order of their registration, so the place of this call among
  // the initialisers decides when ExitRoutine_83A1B610 runs.
  call(addr::atexit, {GA(addr::ExitRoutine_83A1B610)});
}

// Exit functions that have nothing to destroy.
PPC_FUNC(GlobalExit_83A1B458) {}
PPC_FUNC(GlobalExit_83A1B558) {}
// GlobalInit_83A1B2C0 registers this function, so it has to exist even though it does nothing.
PPC_FUNC(GlobalExit_83A1B5E8) {}

}  // namespace guest
