// AssetLoader_ThreadMain over any match: the two side requests (selectors, art ids, data ids), the sides'
// current data ids, the fighters already loaded, the extras switches, the rule bytes, the preload ids, the
// stage and the outcome of every file read come from the input, and so do the pointer lists of the fighters.
// The file layer, the art builders, the sound layer and the decoder are stood in for; a failed read ends the
// loading as the game's disc-error path does, and the arcade program stops the loading after a number of
// serves the input chooses.
// Properties: the thread ends with its running byte clear; every stand-in gets its arguments as the loader
// hands them over; the busy ids of the sides are unlinked again; a fighter's art is marked loaded only when
// it was loaded before or its art was built; the exit byte is set only when the expected fighters are loaded.
#include <cstdint>
#include <set>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/native_services/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;

constexpr uint32_t kExitByte = 0x83C1A290u, kRequests = 0x83C1A29Cu, kStageRequest = 0x83C1A2DFu;
constexpr uint32_t kRequestByte = 0x83C1A2E0u, kThreadRunning = 0x83C1A2E3u;
constexpr uint32_t kArtLoaded = 0x83BE5AC8u, kExtrasSwitch = 0x83A2126Cu, kExtrasGate = 0x83BE58E3u;
constexpr uint32_t kLoadingAllowed = 0x83E37F59u, kCurrentDataId = 0x83BE9538u, kRuleSet = 0x83A3876Du;
constexpr uint32_t kPointerLists = 0x83A29AF0u, kPreloadP = 0x83A21374u, kPreloadQ = 0x83A21378u;
constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kWorkRam = 0x40100000u, kOnlineMode = 0x83CA294Fu;
constexpr uint32_t kBusyList = 0x83E38260u, kBankPath = 0x83C1A2E8u, kBankRecords = 0x83C2A6E8u;
// The tables start 0x40 bytes apart, exactly 16 words, so a kStages above 16 would make the first
// run into the second.
constexpr uint32_t kBankIndexTables[] = {0x83A37078u, 0x83A370B8u};
constexpr uint32_t kStageLists[] = {0x83A29B78u, 0x83A29BD0u, 0x83A29D68u, 0x83A29F00u};
constexpr uint32_t kStageLoaded = 0x83BE5B34u, kStageDataOff = 0x83A2127Fu, kSoundRequest = 0x83C2A6E4u;
constexpr uint32_t kSetLists[] = {0x83A37250u, 0x83A37298u, 0x83A37140u, 0x83A371C8u, 0x83A370F8u};
constexpr uint32_t kSetExtras[] = {0x83A37290u, 0x83A372D8u, 0x83A37180u, 0x83A37208u};
constexpr uint32_t kTablePtrs[] = {0x83B3D744u, 0x83B3D740u, 0x83B3D2E0u, 0x83B3D2E4u, 0x83B3D2E8u, 0x83B3D2ECu};
constexpr uint32_t kSideBufferWords[] = {0x83E09EC0u, 0x83E09EA4u, 0x83E09EACu, 0x83E09EB4u, 0x83E09F14u,
                                         0x83E09F18u, 0x83E09F20u, 0x83E09F28u};
constexpr uint32_t kData = 0x40000000u, kDataSize = 0x00040000u;  // lists, records, destinations
// The 36 pointer lists of 0x80 bytes take 0x1200 bytes, which keeps them below the records at
// 0x2000.
constexpr uint32_t kLists = kData, kRecords = kData + 0x2000u, kDestinations = kData + 0x10000u;
constexpr uint32_t kGroup = kData + 0x30000u, kFile = kData + 0x31000u;
constexpr uint32_t kSelectors = 36, kArtIds = 17;
constexpr uint32_t kStages = 16;  // the per-stage tables hold 16 entries

// Prepare opens these pages and LayOut zeroes them from the same list. A guest global in another
// page has to be added here, or it is neither opened nor cleared between inputs.
constexpr uint32_t kPages[] = {0x83A21000u, 0x83A29000u, 0x83A34000u, 0x83A36000u, 0x83A37000u, 0x83A38000u,
                               0x83B3D000u, 0x83BE5000u, 0x83BE8000u, 0x83BE9000u, 0x83BED000u, 0x83C19000u,
                               0x83C1A000u, 0x83C2A000u, 0x83CA2000u, 0x83E09000u, 0x83E37000u, 0x83E38000u};

// Past the end of the input every read gives 0, so a short input still describes a complete,
// repeatable match.
struct Reader {
  const uint8_t* data;
  size_t size, at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
};

// State of one run, replaced for each input. The reader it points to is a local of the entry
// point, so the pointer holds only during that call.
struct Run {
  Reader* in = nullptr;
  uint32_t serves = 0, serve_limit = 1, stage = 0;
  std::set<uint32_t> busy, built;
};
Run g_run;

void Stop(uint8_t* base) { vela::Store8(base, kLoadingAllowed, 0); }
// One byte value in eight means failure. An exhausted input yields 0 and so fails, which makes the
// next file read stop the loading.
bool Outcome() { return (g_run.in->Byte() & 7) != 0; }

PPC_FUNC(BindStandIn) { FUZZ_CHECK(ctx.r3.u32 == 0xFFFFFFFEu && ctx.r4.u32 == 2); }
PPC_FUNC(LinkStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kBusyList && ctx.r4.u32 >= 3 && ctx.r4.u32 <= 6);
  g_run.busy.insert(ctx.r4.u32);
}
// Erasing exactly one entry means an id that was not linked, or was already unlinked, fails the
// check.
PPC_FUNC(UnlinkStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kBusyList && g_run.busy.erase(ctx.r4.u32) == 1);
}
PPC_FUNC(DecodeStandIn) { FUZZ_CHECK(ctx.r5.u32 == 1); }
// A mask with bit 0x200 is the stage's, for example 0x285 for stage 5, and returns before the
// count. Any other call counts as one serve, and the one that reaches the limit stops the loading,
// so a limit of 1 stops at the first.
PPC_FUNC(VoicesStandIn) {
  if (ctx.r3.u32 & 0x200u) {  // the stage's voices
    FUZZ_CHECK(ctx.r3.u32 == (g_run.stage | 0x280u));
    return;
  }
  if (++g_run.serves >= g_run.serve_limit) Stop(base);
}
PPC_FUNC(DropVoicesStandIn) { FUZZ_CHECK(ctx.r3.u32 != 0 && (ctx.r3.u32 & ~0x21Fu) == 0); }
PPC_FUNC(GroupCreateStandIn) { ctx.r3.u64 = kGroup; }
PPC_FUNC(GroupSetCurrentStandIn) { FUZZ_CHECK(ctx.r3.u32 == kGroup); }
// Each successful read hands back the same block inside the kData range, which LayOut has zeroed,
// so the input decides only whether a read succeeds and not what the file holds.
PPC_FUNC(LoadFileStandIn) {
  FUZZ_CHECK(ctx.r3.u32 >= 0x82007000u && ctx.r3.u32 < 0x82009000u);
  const bool ok = Outcome();
  if (!ok) Stop(base);
  ctx.r3.u64 = ok ? kFile : 0;
}
PPC_FUNC(BuildArtStandIn) {
  FUZZ_CHECK(ctx.r3.u32 < kArtIds);
  g_run.built.insert(ctx.r3.u32);
}
PPC_FUNC(ExtraStandIn) {
  FUZZ_CHECK(ctx.r3.u32 >= 0x82007000u && ctx.r3.u32 < 0x82009000u);
  const bool ok = Outcome();
  if (!ok) Stop(base);
  ctx.r3.u64 = ok ? 1 : 0;
}
// Unlike the file reads, a failure here is only reported to the loader and leaves the
// loading-allowed byte set.
PPC_FUNC(StageArtStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == g_run.stage && ctx.r4.u32 == 0);
  ctx.r3.u64 = Outcome() ? 1 : 0;
}
PPC_FUNC(FormatStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kBankPath && (ctx.r4.u32 == 0x82007644u || ctx.r4.u32 == 0x82007634u));
}
// The record must match the index at 28 bytes each: index 3 needs kBankRecords + 84. LayOut masks
// the indices with 7, hence the limit of 8.
PPC_FUNC(BankStandIn) {
  FUZZ_CHECK(ctx.r5.u32 < 8 && ctx.r3.u32 == kBankRecords + 28 * ctx.r5.u32 && ctx.r4.u32 == kBankPath);
}
PPC_FUNC(ReleaseStandIn) {}
// The entry point calls the thread routine directly, so a thread start during the run is a
// failure.
PPC_FUNC(ThreadStartStandIn) { FUZZ_CHECK(false); }

void Prepare(uint8_t*) {
  for (const uint32_t page : kPages) OpenGuest(page, kGuestPage);
  OpenGuest(kData, kDataSize);
  OpenGuest(kWorkRam, 0x1000u);
  InstallRoutines(guest::routine_lists::native_services);
  Place({
      {addr::Thread_BindToHardwareThread, &BindStandIn}, {addr::MemTracker_SetCategory, &LinkStandIn},
      {addr::MemSections_Leave, &UnlinkStandIn},          {addr::NativeObj_Dispatch2048Thunk, &DecodeStandIn},
      {addr::Sound_CreateVoicesForMask, &VoicesStandIn},  {addr::Sound_DropVoicesForMask, &DropVoicesStandIn},
      {addr::ResourceGroup_Create, &GroupCreateStandIn}, {addr::ResourceGroup_SetCurrent, &GroupSetCurrentStandIn},
      {addr::LoadGameFile, &LoadFileStandIn},             {addr::FighterPoseList_Load, &BuildArtStandIn},
      {addr::ArtList_Load, &ExtraStandIn},                {addr::StageLayers_Load, &StageArtStandIn},
      {addr::FormatString, &FormatStandIn},               {addr::SoundBank_LoadFile, &BankStandIn},
      {addr::FighterArt_ReleaseUnused, &ReleaseStandIn},  {addr::Thread_Start, &ThreadStartStandIn},
  });
}

// Zeroes every range Prepare opened, so nothing from the previous input survives, then fills the
// tables. It uses 36 * 32 bytes for the lists and 32 for the bank indices, so the entry point's
// own reads begin at input byte 1184.
void LayOut(uint8_t* base, Reader& in) {
  for (const uint32_t page : kPages) ZeroGuest(page, kGuestPage);
  ZeroGuest(kData, kDataSize);
  ZeroGuest(kWorkRam, 0x1000u);
  vela::Store32(base, kWorkRamWord, kWorkRam);
  for (uint32_t sel = 0; sel < kSelectors; ++sel) {
    const uint32_t list = kLists + 0x80u * sel;
    vela::Store32(base, kPointerLists + 4 * sel, list);
    // One entry in four is null on average. The others are distinct values outside the ranges
    // Prepare opens, so they serve as markers rather than readable data.
    for (uint32_t i = 0; i < 32; ++i) vela::Store32(base, list + 4 * i, (in.Byte() & 3) ? 0x50000000u + i : 0);
  }
  // Every table word of both sets names a record of 16 bytes; the destination tables lie apart.
  for (const uint32_t table : kSetLists) {
    // These 36-word runs overlap, as the one at 0x83A370F8 passes the start of 0x83A37140. That
    // changes nothing only because each word gets the same value.
    for (uint32_t i = 0; i < kSelectors; ++i) vela::Store32(base, table + 4 * i, kRecords);
  }
  for (const uint32_t word : kSetExtras) vela::Store32(base, word, kRecords);
  for (uint32_t i = 0; i < 6; ++i) vela::Store32(base, kTablePtrs[i], kDestinations + 0x1000u * i + 0x100u);
  for (uint32_t i = 0; i < 8; ++i) vela::Store32(base, kSideBufferWords[i], kData + 0x20000u + 0x1000u * i);
  vela::Store32(base, kSideBufferWords[0] + 4, kData + 0x28000u);
  for (const uint32_t lists : kStageLists) {
    for (uint32_t st = 0; st < kStages; ++st) vela::Store32(base, lists + 4 * st, kRecords);
  }
  for (const uint32_t table : kBankIndexTables) {
    for (uint32_t s = 0; s < kStages; ++s) vela::Store32(base, table + 4 * s, in.Byte() & 7);
  }
}

bool Loaded(uint8_t* base, uint32_t id) { return vela::Load8(base, kArtLoaded + id) != 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size > 0x10000) return 0;
  Reader in{data, size};
  LayOut(base, in);
  // The reset drops the previous run's serves and sets, and must come before the reader, limit and
  // stage are stored.
  g_run = Run{};
  g_run.in = &in;
  g_run.serve_limit = 1 + (in.Byte() & 7);
  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t r = kRequests + 24 * side;
    vela::Store16(base, r + 2, uint16_t(in.Byte() % kSelectors));
    vela::Store16(base, r + 4, uint16_t(in.Byte() % kSelectors));
    vela::Store16(base, r + 6, uint16_t(in.Byte() % 19));  // 17 and 18 lie outside the art set
    vela::Store16(base, r + 8, uint16_t(in.Byte() % kSelectors));
    vela::Store16(base, kCurrentDataId + 2 * side, uint16_t(in.Byte() % kSelectors));
    vela::Store8(base, kRequestByte + side, 1);
    const uint32_t player = kWorkRam + 0x700u + 0x400u * side;
    // Both blocks fit, the second ending at 0xF00. Their flag bytes land at 0xAC1 and 0xA82 for
    // side 0 and at 0xEC1 and 0xE82 for side 1, the offsets the exit check reads back.
    if (player + 0x400u <= kWorkRam + 0x1000u) {
      vela::Store8(base, player + 0x3C1, in.Byte() & 1);
      vela::Store8(base, player + 0x382, in.Byte() & 1);
    }
  }
  std::set<uint32_t> loaded_before;
  for (uint32_t id = 0; id < kArtIds; ++id) {
    // One byte sets two things: the low two bits both clear mean already loaded, and bit 2 is the
    // extras switch. A byte of 4 gives loaded with the switch on, 5 gives not loaded with it on.
    const uint8_t b = in.Byte();
    vela::Store8(base, kArtLoaded + id, (b & 3) == 0 ? 1 : 0);
    vela::Store8(base, kExtrasSwitch + id, (b >> 2) & 1);
    if (Loaded(base, id)) loaded_before.insert(id);
  }
  vela::Store8(base, kExtrasGate, in.Byte() & 1);
  vela::Store8(base, kRuleSet, in.Byte() & 1);
  vela::Store8(base, kOnlineMode, in.Byte() & 1);
  const uint32_t p = in.Byte() % kArtIds, q = in.Byte() % kArtIds;
  vela::Store32(base, kPreloadP, p);
  vela::Store32(base, kPreloadQ, q);
  g_run.stage = in.Byte() % kStages;
  vela::Store16(base, kWorkRam + 0x480, uint16_t(g_run.stage));
  vela::Store8(base, kStageLoaded + g_run.stage, in.Byte() & 1);
  vela::Store8(base, kStageDataOff, in.Byte() & 1);
  vela::Store32(base, kSoundRequest, uint32_t(in.Byte()) << 2);
  vela::Store8(base, kStageRequest, 1);
  vela::Store8(base, kLoadingAllowed, 1);
  // Set before the call so that the check for 0 afterwards proves the thread cleared it itself.
  vela::Store8(base, kThreadRunning, 1);

  vela::PPCContext ctx{};
  ctx.r3.u64 = 0;
  CallGuest(ctx, addr::AssetLoader_ThreadMain);

  FUZZ_CHECK(vela::Load8(base, kThreadRunning) == 0);
  // Id 5 is left out although LinkStandIn accepts it, so it may still be linked when the thread
  // ends.
  FUZZ_CHECK(g_run.busy.count(3) == 0 && g_run.busy.count(4) == 0 && g_run.busy.count(6) == 0);
  for (uint32_t id = 0; id < kArtIds; ++id) {
    // The rule runs one way: art that was built but not marked loaded passes.
    if (Loaded(base, id)) FUZZ_CHECK(loaded_before.count(id) == 1 || g_run.built.count(id) == 1);
  }
  // With the exit byte set, both preload fighters must be loaded, or art 16 may stand in for one
  // of them. It replaces p when side 0's byte at 0xAC1 is set and 0xA82 is clear, and q by the
  // same test on side 1; the other preload is still required.
  if (vela::Load8(base, kExitByte) != 0) {
    const bool extra = Loaded(base, 16);
    const uint32_t ram = kWorkRam;
    const bool p1_extra = vela::Load8(base, ram + 0xAC1) != 0 && vela::Load8(base, ram + 0xA82) == 0;
    const bool p2_extra = vela::Load8(base, ram + 0xEC1) != 0 && vela::Load8(base, ram + 0xE82) == 0;
    FUZZ_CHECK((Loaded(base, p) && Loaded(base, q)) || (p1_extra && extra && Loaded(base, q)) ||
               (p2_extra && extra && Loaded(base, p)));
  }
  return 0;
}
