// The fighter asset loader: a background guest thread that loads, for each side of a match, the fighter's
// high-definition art, its packed data items and the per-fighter table pointers its move programs read, then
// the stage's sound banks, art and data, and stays on to preload the fighters the game expects next.
//
// The main thread and the loader hand over through bytes only: the arcade program writes a request record and
// then its request byte; the loader writes every table and buffer of a side and then its done byte. The bytes
// are stored with release and read with acquire order, so the data they announce is visible once they are.
#include <atomic>
#include <cstdint>
#include <thread>

#include "guest/arcade/core/work_ram.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/loader.h"
#include "guest/native_services/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace asset_loader_detail {

// AssetLoaderBlock.
constexpr uint32_t kExitByte = 0x83C1A290u;
constexpr uint32_t kServedArtId = 0x83C1A294u;    // word per side
constexpr uint32_t kRequests = 0x83C1A29Cu;       // FighterLoadRequest per side
constexpr uint32_t kStageRequest = 0x83C1A2DFu;
constexpr uint32_t kRequestByte = 0x83C1A2E0u;    // byte per side
constexpr uint32_t kStageDone = 0x83C1A2E2u;
constexpr uint32_t kThreadRunning = 0x83C1A2E3u;
constexpr uint32_t kDoneByte = 0x83C1A2E4u;       // byte per side

// FighterLoadRequest.
constexpr uint32_t kRequestSize = 24;
constexpr uint32_t kReqSide = 0x00, kReqSelector = 0x02, kReqSelector2 = 0x04, kReqArtId = 0x06,
                   kReqDataId = 0x08, kReqBase0 = 0x0C, kReqBase1 = 0x10, kReqBase2 = 0x14;
constexpr int32_t kAltVersionStep = 17;
constexpr int32_t kExtraFighter = 16, kExtraSelector = 33, kExtraSelector2 = 35;
constexpr int32_t kArtIds = 17;

// FighterArtSet.
constexpr uint32_t kArtLoaded = 0x83BE5AC8u;      // byte per art id
constexpr uint32_t kArtGroup = 0x83BE5AF0u;       // word per art id
constexpr uint32_t kArtFile = 0x83BE5A30u;        // word per art id
constexpr uint32_t kExtrasSwitch = 0x83A2126Cu;   // byte per art id
constexpr uint32_t kExtrasGate = 0x83BE58E3u;

// Globals the thread reads or writes.
constexpr uint32_t kRuleSet = 0x83A3876Du;
constexpr uint32_t kLoadingAllowed = 0x83E37F59u;
constexpr uint32_t kCurrentDataId = 0x83BE9538u;  // 16-bit per side
constexpr uint32_t kPointerBlock = 0x83BE8740u, kPointerBlockStride = 0x200, kPointerBlockWords = 32;
constexpr uint32_t kPointerLists = 0x83A29AF0u;
constexpr uint32_t kRelocateTo = 0x83E09D38u, kRelocateFrom = 0x83E09D34u;
constexpr uint32_t kLastSide = 0x83BE5AECu;
constexpr uint32_t kArtVoicesMade = 0x83C2A6CCu;  // byte per art id
constexpr uint32_t kPreloadP = 0x83A21374u, kPreloadQ = 0x83A21378u;
constexpr uint32_t kArcadeBases[] = {0x83E09D1Cu, 0x83E09D28u, 0x83E09D30u};
constexpr uint32_t kOnlineMode = 0x83CA294Fu;
constexpr uint32_t kBusyList = 0x83E38260u;
constexpr uint32_t kBusySide0 = 3;

// The four data items of a side: the 16-bit id table (indexed by the selector) and the buffer word of side 0.
struct DataItemSlot {
  uint32_t ids;
  uint32_t buffer;
};
constexpr DataItemSlot kSideItems[] = {
    {0x83A36E38u, 0x83E09EC0u}, {0x83A36EC8u, 0x83E09EA4u}, {0x83A36FA0u, 0x83E09EACu}, {0x83A36FE8u, 0x83E09EB4u}};

// The fighter tables: the source lists of the two table sets and their destinations.
struct TableSet {
  uint32_t animation_lists, second_lists, extra_first, extra_second;
};
constexpr TableSet kSetA = {0x83A37250u, 0x83A37298u, 0x83A37290u, 0x83A372D8u};
constexpr TableSet kSetB = {0x83A37140u, 0x83A371C8u, 0x83A37180u, 0x83A37208u};
constexpr uint32_t kPresentationLists = 0x83A370F8u;  // one list for both sets
constexpr uint32_t kAnimationTable = 0x83BEDDC0u;
constexpr uint32_t kSecondTablePtr = 0x83B3D744u, kThirdTablePtr = 0x83B3D740u;
constexpr uint32_t kPresentationTablePtrs[] = {0x83B3D2E0u, 0x83B3D2E4u, 0x83B3D2E8u, 0x83B3D2ECu};
constexpr uint32_t kExtraSlot = 4 * 16, kExtraSlotB = 4 * 33, kExtraSlotC = 4 * 35;
constexpr uint32_t kExtraWordA = 0x83C19D18u, kExtraWordB = 0x83C19DFCu;

// Player fields (work RAM offsets of side 0's and side 1's records).
constexpr uint32_t kPlayerRule = 0x382, kPlayerExtra = 0x3C1;
constexpr uint32_t kPlayerSide = 0x381, kPlayerFighter = 0x39D, kPlayerAltVersion = 0x3B6;
constexpr uint32_t kStageWord = 0x480;

// The art files of each fighter (strings of the executable) and where a second extra load's result goes.
struct ArtFiles {
  uint32_t art, extra1, extra2;
  uint32_t second_result[5];
};
constexpr ArtFiles kArtFiles[kArtIds] = {
    {0x820083A8u, 0x82008388u, 0x8200835Cu, {0x83BE5AE4u, 0x83BE5AE9u, 0x83BE5AE1u}},
    {0x82008344u, 0x8200831Cu, 0, {}},
    {0x82008304u, 0x820082DCu, 0, {}},
    {0x820082C4u, 0x820082A0u, 0x82008270u, {0x83BE5ADFu}},
    {0x8200825Cu, 0x8200823Cu, 0x82008210u, {0x83BE5ADCu}},
    {0x820081F8u, 0x820081D0u, 0x8200819Cu, {0x83BE5AE2u}},
    {0x82008184u, 0x8200815Cu, 0, {}},
    {0x82008144u, 0x8200811Cu, 0x820080E8u, {0x83BE5AE5u, 0x83BE5ADEu, 0x83BE5ADDu}},
    {0x820080D0u, 0x820080ACu, 0, {}},
    {0x82008094u, 0x82008070u, 0x82008040u, {0x83BE5AE0u}},
    {0x82008028u, 0x82008000u, 0, {}},
    {0x82007FECu, 0x82007FC8u, 0x82007F9Cu, {0x83BE5AD9u}},
    {0x82007F84u, 0x82007F60u, 0, {}},
    {0x82007F48u, 0x82007F20u, 0, {}},
    {0x82007F08u, 0x82007EDCu, 0, {}},
    {0x82007EC4u, 0x82007E9Cu, 0x82007E68u, {0x83BE5AE3u}},
    {0x82007E50u, 0x82007E2Cu, 0x82007DFCu, {0x83BE5AEBu, 0x83BE5AE8u, 0x83BE5AE6u, 0x83BE5AEAu, 0x83BE5AE7u}},
};

// The stage phase.
constexpr uint32_t kStageLoaded = 0x83BE5B34u;      // byte per stage
constexpr uint32_t kLastStage = 0x83A21308u;
constexpr uint32_t kBankIndex[] = {0x83A3877Cu, 0x83A38780u};
constexpr uint32_t kBankIndexTable[] = {0x83A37078u, 0x83A370B8u};
constexpr uint32_t kBankNames = 0x83A34FD0u;
constexpr uint32_t kBankPath = 0x83C1A2E8u;
constexpr uint32_t kBankFormatChoice = 0x83A38784u;
constexpr uint32_t kBankFormatSet = 0x82007644u, kBankFormatClear = 0x82007634u;
constexpr uint32_t kBankRecords = 0x83C2A6E8u, kBankRecordSize = 28;
constexpr uint32_t kSoundRequest = 0x83C2A6E4u, kSoundRequestBits = 0x21F;
constexpr uint32_t kStageVoicesMask = 0x280;
constexpr uint32_t kBusyStage = 5, kBusyBanks = 6;
constexpr uint32_t kStageDataOff = 0x83A2127Fu;
constexpr uint32_t kAltStageData = 0x496;
constexpr uint32_t kCurrentStageDataId = 0x83BE953Cu;
constexpr uint32_t kStageBuffer0 = 0x83E09F14u;
constexpr uint32_t kStageItems0 = 0x83A3702Cu;
constexpr uint32_t kStageDataStages[] = {8, 3, 4};

struct PointerCopy {
  uint32_t lists, destination, words;
};
constexpr PointerCopy kStageFirstBlock = {0x83A29B78u, 0x83BE8CC0u, 4};
constexpr PointerCopy kStageBlocks[] = {
    {0x83A29BD0u, 0x83BE8700u, 4}, {0x83A29D68u, 0x83BE8600u, 4}, {0x83A29F00u, 0x83BE8500u, 2}};
// The six further stage data items: id table and destination (a buffer word, or a fixed buffer).
struct StageItem {
  uint32_t ids;
  uint32_t destination;
  bool through_word;
};
constexpr StageItem kStageItems[] = {{0x83A36C10u, 0x83E09F18u, true}, {0x83A36C58u, 0x83E09F20u, true},
                                     {0x83A36CA0u, 0x83E09F28u, true}, {0x83A36CE8u, 0x83DE1CB8u, false},
                                     {0x83A36D30u, 0x83DD9150u, false}, {0x83A36D78u, 0x83DD6950u, false}};

constexpr uint32_t kCurrentThread = 0xFFFFFFFEu, kLoaderProcessor = 2;

uint32_t WorkRam(const uint8_t* base) { return guest_values::Word(base, arcade::work_ram::kBaseWord); }

uint8_t* BytePtr(uint8_t* base, uint32_t address) { return vela::GuestPtr(base, GA(address)); }
uint8_t Acquire(uint8_t* base, uint32_t address) {
  return std::atomic_ref<uint8_t>(*BytePtr(base, address)).load(std::memory_order_acquire);
}
void Release(uint8_t* base, uint32_t address, uint8_t v) {
  std::atomic_ref<uint8_t>(*BytePtr(base, address)).store(v, std::memory_order_release);
}

int32_t S16(const uint8_t* base, uint32_t address) { return int16_t(vela::Load16(base, address)); }

bool Loaded(uint8_t* base, uint32_t art_id) { return Acquire(base, kArtLoaded + art_id) != 0; }

// Player p (0 or 1) is the extra fighter under rule byte 0.
bool PlainExtraFighter(const uint8_t* base, uint32_t p) {
  const uint32_t player = WorkRam(base) + arcade::work_ram::kPlayerSide0 + p * arcade::work_ram::kPlayerSize;
  return vela::Load8(base, player + kPlayerExtra) != 0 && vela::Load8(base, player + kPlayerRule) == 0;
}

// Loads the art of fighter n unless it is loaded.
void LoadArt(Caller& call, uint8_t* base, uint32_t n) {
  if (vela::Load8(base, GA(kArtLoaded + n)) != 0) return;
  const uint32_t group = call(addr::ResourceGroup_Create);
  guest_values::SetWord(base, kArtGroup + 4 * n, group);
  call(addr::ResourceGroup_SetCurrent, {group});
  const ArtFiles& files = kArtFiles[n];
  guest_values::SetWord(base, kArtFile + 4 * n, call(addr::LoadGameFile, {GA(files.art)}));
  call(addr::FighterPoseList_Load, {n});
  if (vela::Load8(base, GA(kExtrasGate)) != 0 && vela::Load8(base, GA(kExtrasSwitch + n)) == 0) {
    Release(base, kArtLoaded + n, 1);
    return;
  }
  const uint8_t first = uint8_t(call(addr::ArtList_Load, {GA(files.extra1)}));
  Release(base, kArtLoaded + n, first);
  if (files.extra2 == 0) return;
  const uint8_t second = uint8_t(call(addr::ArtList_Load, {GA(files.extra2)}));
  for (const uint32_t at : files.second_result) {
    if (at != 0) vela::Store8(base, GA(at), second);
  }
}

void DecodeItem(Caller& call, uint32_t id, uint32_t destination) {
  call(addr::NativeObj_Dispatch2048Thunk, {uint32_t(int32_t(int16_t(id))), destination, 1});
}

// Serves the request of side s from a copy at `copy` (on the thread's stack).
void ServeSide(Caller& call, uint8_t* base, uint32_t s, uint32_t copy) {
  using guest_values::SetWord;
  using guest_values::Word;
  vela::GuestCopy(base, copy, GA(kRequests + kRequestSize * s), kRequestSize);
  const int32_t selector = S16(base, copy + kReqSelector);

  // Pointer block: side 1's pointers are relocated into its own arcade memory, and its list ends at a zero.
  const uint32_t list = Word(base, kPointerLists + 4u * uint32_t(selector));
  const uint32_t block = GA(kPointerBlock + kPointerBlockStride * s);
  const uint32_t shift = Word(base, kRelocateTo) - Word(base, kRelocateFrom);
  bool ended = false;
  for (uint32_t i = 0; i < kPointerBlockWords; ++i) {
    uint32_t entry = ended ? 0 : vela::Load32(base, list + 4 * i);
    if (s == 1) {
      if (entry == 0) ended = true;
      else entry += shift;
    }
    vela::Store32(base, block + 4 * i, entry);
  }

  const uint32_t busy = kBusySide0 + s;
  call(addr::MemTracker_SetCategory, {GA(kBusyList), busy});

  const uint16_t data_id = vela::Load16(base, copy + kReqDataId);
  const uint32_t current = GA(kCurrentDataId + 2 * s);
  if (data_id != vela::Load16(base, current)) {
    for (const DataItemSlot& item : kSideItems) {
      DecodeItem(call, vela::Load16(base, GA(item.ids) + 2u * uint32_t(selector)), Word(base, item.buffer + 4 * s));
    }
    vela::Store16(base, current, data_id);
  }

  vela::Store16(base, copy + kReqSide, uint16_t(s));
  vela::Store32(base, copy + kReqBase0, Word(base, kArcadeBases[0]));
  vela::Store32(base, copy + kReqBase1, Word(base, kArcadeBases[1]));
  vela::Store32(base, copy + kReqBase2, Word(base, kArcadeBases[2]));
  SetWord(base, kLastSide, s);
  call(addr::AssetLoader_ApplyFighterTables, {copy});

  const int32_t art_id = S16(base, copy + kReqArtId);
  call(addr::Sound_CreateVoicesForMask, {uint32_t(art_id)});
  vela::Store8(base, GA(kArtVoicesMade) + uint32_t(art_id), 1);
  if (art_id >= 0 && art_id < kArtIds) LoadArt(call, base, uint32_t(art_id));

  // The extra fighter's slots, after every request.
  const bool set_a = vela::Load8(base, GA(kRuleSet)) != 0 && selector == kExtraFighter &&
                     (vela::Load8(base, GA(kOnlineMode)) != 0 ||
                      (!PlainExtraFighter(base, 0) && !PlainExtraFighter(base, 1)));
  const TableSet& set = set_a ? kSetA : kSetB;
  const uint32_t p1 = Word(base, set.extra_first), p2 = Word(base, set.extra_second);
  SetWord(base, kAnimationTable + kExtraSlot, vela::Load32(base, p1));
  SetWord(base, kExtraWordA, vela::Load32(base, p1 + 4));
  SetWord(base, kExtraWordB, vela::Load32(base, p1 + 8));
  SetWord(base, kAnimationTable + kExtraSlotB, vela::Load32(base, p1 + 12));
  const uint32_t second = Word(base, kSecondTablePtr), third = Word(base, kThirdTablePtr);
  vela::Store32(base, second + kExtraSlot, vela::Load32(base, p2));
  vela::Store32(base, third + kExtraSlot, vela::Load32(base, p2 + 4));
  vela::Store32(base, second + kExtraSlotC, vela::Load32(base, p2 + 8));

  call(addr::MemSections_Leave, {GA(kBusyList), busy});
  SetWord(base, kServedArtId + 4 * s, uint32_t(art_id));
  if (Acquire(base, kRequestByte + s) != 0) Release(base, kDoneByte + s, 1);
}

// The preload decision after the stage phase: true when both expected fighters are in memory.
bool PreloadDone(uint8_t* base) {
  const uint32_t p = guest_values::Word(base, kPreloadP), q = guest_values::Word(base, kPreloadQ);
  if (Loaded(base, p) && Loaded(base, q)) return true;
  if (PlainExtraFighter(base, 0) && Loaded(base, uint32_t(kExtraFighter)) && Loaded(base, q)) return true;
  if (PlainExtraFighter(base, 1) && Loaded(base, uint32_t(kExtraFighter)) && Loaded(base, p)) return true;
  Release(base, kDoneByte, Acquire(base, kArtLoaded + p));
  Release(base, kDoneByte + 1, Acquire(base, kArtLoaded + q));
  return false;
}

bool AllPosted(uint8_t* base) {
  return Acquire(base, kRequestByte) != 0 && Acquire(base, kRequestByte + 1) != 0 &&
         Acquire(base, kDoneByte) != 0 && Acquire(base, kDoneByte + 1) != 0;
}

// Between polls the thread gives the processor to the game's other threads.
void Poll() { std::this_thread::yield(); }

}  // namespace asset_loader_detail

// The asset loader's start.
PPC_FUNC(StreamThread_StartOnce) {
  namespace d = asset_loader_detail;
  Caller call(ctx, base, addr::StreamThread_StartOnce);
  StackFrame<0x60> frame(ctx, base);
  if (d::Acquire(base, d::kThreadRunning) != 0) return;
  d::Release(base, d::kExitByte, 0);
  call(addr::Thread_Start, {0, GA(addr::AssetLoader_ThreadMain), 0});
  d::Release(base, d::kThreadRunning, 1);
}

PPC_FUNC(FighterArt_RunSetup) {
  namespace d = asset_loader_detail;
  Caller call(ctx, base, addr::FighterArt_RunSetup);
  StackFrame<0x60> frame(ctx, base, d::kRequestSize);
  call(addr::FighterArt_ReleaseUnused, {0});
  const uint32_t player = vela::Load32(base, GA(ArcAAddress(6)));
  const uint32_t request = frame.Local(0);
  const int32_t fighter = int8_t(vela::Load8(base, player + d::kPlayerFighter));
  int32_t selector = fighter, selector2 = fighter, art = fighter, data = fighter;
  if (vela::Load8(base, player + d::kPlayerAltVersion) != 0) {
    selector += d::kAltVersionStep;
    selector2 += d::kAltVersionStep;
    data += d::kAltVersionStep;
  }
  if (vela::Load8(base, player + d::kPlayerExtra) != 0) {
    const bool ruled = vela::Load8(base, player + d::kPlayerRule) != 0;
    selector = ruled ? d::kExtraFighter : d::kExtraSelector;
    selector2 = ruled ? d::kExtraFighter : d::kExtraSelector2;
    art = d::kExtraFighter;
    data = d::kExtraFighter;
  }
  vela::Store16(base, request + d::kReqDataId, uint16_t(data));
  vela::Store16(base, request + d::kReqArtId, uint16_t(art));
  vela::Store16(base, request + d::kReqSelector2, uint16_t(selector2));
  vela::Store16(base, request + d::kReqSelector, uint16_t(selector));
  const uint32_t side = vela::Load8(base, player + d::kPlayerSide);
  vela::GuestCopy(base, GA(d::kRequests + d::kRequestSize * side), request, d::kRequestSize);
  d::Release(base, d::kRequestByte + side, 1);
}

PPC_FUNC(AssetLoader_ApplyFighterTables) {
  namespace d = asset_loader_detail;
  using guest_values::Word;
  const uint32_t request = ctx.r3.u32;
  const d::TableSet& set = vela::Load8(base, GA(d::kRuleSet)) != 0 ? d::kSetA : d::kSetB;
  const uint32_t s2 = 4u * uint32_t(d::S16(base, request + d::kReqSelector));
  const uint32_t s4 = 4u * uint32_t(d::S16(base, request + d::kReqSelector2));
  const uint32_t s6 = 4u * uint32_t(d::S16(base, request + d::kReqArtId));
  const uint32_t p1 = Word(base, set.animation_lists + s2);
  vela::Store32(base, GA(d::kAnimationTable) + s2, vela::Load32(base, p1));
  const uint32_t p2 = Word(base, set.second_lists + s4);
  vela::Store32(base, Word(base, d::kSecondTablePtr) + s4, vela::Load32(base, p2));
  const uint32_t p3 = Word(base, set.second_lists + s6);
  vela::Store32(base, Word(base, d::kThirdTablePtr) + s6, vela::Load32(base, p3 + 4));
  const uint32_t p4 = Word(base, d::kPresentationLists + s6);
  for (uint32_t i = 0; i < 4; ++i) {
    vela::Store32(base, Word(base, d::kPresentationTablePtrs[i]) + s6, vela::Load32(base, p4 + 4 * i));
  }
}

PPC_FUNC(AssetLoader_ThreadMain) {
  namespace d = asset_loader_detail;
  Caller call(ctx, base, addr::AssetLoader_ThreadMain);
  StackFrame<0x60> frame(ctx, base, d::kRequestSize);
  const uint32_t copy = frame.Local(0);
  call(addr::Thread_BindToHardwareThread, {d::kCurrentThread, d::kLoaderProcessor});
  const auto allowed = [&] { return d::Acquire(base, d::kLoadingAllowed) != 0; };
  while (d::Acquire(base, d::kExitByte) == 0 && allowed()) {
    // Requests of both sides.
    while (allowed() && !d::AllPosted(base)) {
      uint32_t side = 2;
      for (uint32_t s = 0; s < 2 && side == 2; ++s) {
        if (d::Acquire(base, d::kRequestByte + s) == 1 && d::Acquire(base, d::kDoneByte + s) == 0) side = s;
      }
      if (side == 2) {
        d::Poll();
        continue;
      }
      d::ServeSide(call, base, side, copy);
    }
    // The stage.
    while (allowed() && d::Acquire(base, d::kStageDone) == 0) {
      if (d::Acquire(base, d::kStageRequest) == 0) {
        d::Poll();
        continue;
      }
      call(addr::AssetLoader_LoadStage, {vela::Load16(base, d::WorkRam(base) + d::kStageWord)});
      d::Release(base, d::kStageDone, 1);
    }
    if (!allowed()) break;
    if (d::AllPosted(base) && d::Acquire(base, d::kStageRequest) != 0 && d::PreloadDone(base)) {
      d::Release(base, d::kExitByte, 1);
    }
  }
  d::Release(base, d::kThreadRunning, 0);
}

namespace asset_loader {

// The stage's sound set switch drops the loaded numbered set first when the loaded sets carry one of the
// rule's bits; the sets dropped are the loaded ones under 0x21F in both images.
void LoadStage(vela::PPCContext& ctx, uint8_t* base, const StageSoundRule& rule) {
  namespace d = asset_loader_detail;
  using guest_values::Word;
  Caller call(ctx, base, addr::AssetLoader_LoadStage);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t stage = ctx.r3.u32 & 0xFFFF;
  const uint32_t busy_list = GA(d::kBusyList);
  call(addr::MemTracker_SetCategory, {busy_list, d::kBusyStage});
  const uint32_t loaded_sets = Word(base, d::kSoundRequest);
  if ((loaded_sets & rule.drop_when) != 0) call(addr::Sound_DropVoicesForMask, {loaded_sets & d::kSoundRequestBits});
  call(addr::Sound_CreateVoicesForMask, {stage | d::kStageVoicesMask});
  guest_values::SetWord(base, d::kLastStage, stage);
  if (vela::Load8(base, GA(d::kStageLoaded + stage)) == 0) {
    const uint8_t loaded = uint8_t(call(addr::StageLayers_Load, {stage, 0}));
    vela::Store8(base, GA(d::kStageLoaded + stage), loaded);
    call(addr::MemSections_Leave, {busy_list, d::kBusyStage});
  }

  call(addr::MemTracker_SetCategory, {busy_list, d::kBusyBanks});
  for (uint32_t b = 0; b < 2; ++b) {
    guest_values::SetWord(base, d::kBankIndex[b], Word(base, d::kBankIndexTable[b] + 4 * stage));
  }
  const uint32_t format = vela::Load8(base, GA(d::kBankFormatChoice)) != 0 ? d::kBankFormatSet : d::kBankFormatClear;
  for (const uint32_t index_word : d::kBankIndex) {
    const uint32_t index = Word(base, index_word);
    const uint32_t name = Word(base, d::kBankNames + 4 * index);
    call(addr::FormatString, {GA(d::kBankPath), GA(format), name});
    call(addr::SoundBank_LoadFile, {GA(d::kBankRecords) + d::kBankRecordSize * index, GA(d::kBankPath), index, name});
  }
  call(addr::MemSections_Leave, {busy_list, d::kBusyBanks});

  bool data_stage = false;
  for (const uint32_t s : d::kStageDataStages) data_stage = data_stage || s == stage;
  if (!data_stage) return;
  call(addr::MemTracker_SetCategory, {busy_list, d::kBusyStage});
  // With the alternative stage data byte set, the form for the stages it serves is not carried here: its stage
  // index would be negative for every stage that reaches this step.
  if (vela::Load8(base, GA(d::kStageDataOff)) == 0 &&
      vela::Load8(base, d::WorkRam(base) + d::kAltStageData) == 0) {
    const uint32_t current = GA(d::kCurrentStageDataId);
    const bool changed = vela::Load16(base, current) != stage;
    const auto copy_block = [&](const d::PointerCopy& c) {
      const uint32_t list = Word(base, c.lists + 4 * stage);
      for (uint32_t i = 0; i < c.words; ++i) {
        vela::Store32(base, GA(c.destination) + 4 * i, vela::Load32(base, list + 4 * i));
      }
    };
    copy_block(d::kStageFirstBlock);
    if (changed) {
      d::DecodeItem(call, vela::Load16(base, GA(d::kStageItems0) + 2 * stage), Word(base, d::kStageBuffer0));
    }
    for (const d::PointerCopy& c : d::kStageBlocks) copy_block(c);
    if (changed) {
      for (const d::StageItem& item : d::kStageItems) {
        const uint32_t to = item.through_word ? Word(base, item.destination) : GA(item.destination);
        d::DecodeItem(call, vela::Load16(base, GA(item.ids) + 2 * stage), to);
      }
      vela::Store16(base, current, uint16_t(stage));
    }
  }
  call(addr::MemSections_Leave, {busy_list, d::kBusyStage});
}

}  // namespace asset_loader

PPC_FUNC(AssetLoader_LoadStage) { asset_loader::LoadStage(ctx, base, asset_loader::kReleaseStageSounds); }

}  // namespace guest
