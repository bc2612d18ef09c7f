// The two save files: file 0 with the game settings (version byte and two checksums), file 1 with the game
// data block; packing, the file image, reading and writing it through the storage services, checking and
// applying a loaded file, and the save and load machines the front end polls once per frame.
#include <initializer_list>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/storage/storage.h"

namespace guest {

namespace presentation_storage::save_detail {

using namespace ::guest::presentation_storage;

// Moves the live settings and the game data block to and from two staging records, and those
// records to and from one shared transfer buffer. A save goes from block to record, header, image
// and file; a load goes back the same way and changes the live blocks only once unpacking has
// answered 0. Both machines keep their phase and target unit in the same global words, so one
// operation must end before the other begins.
constexpr uint32_t kSaveRecord0 = 0x83B73970u, kRecord0Size = 532, kSaveRecord1 = 0x83B73B88u,
                   kRecord1Size = 2432;
constexpr uint32_t kUnitWorkBuffer = 0x83B74508u, kTransferBuffer = 0x83B83928u, kTransferSize = 4096;
constexpr uint32_t kSettingsBlock = 0x83CD5158u, kSettingsSize = 64, kSettingsBlockB = 0x83C98358u,
                   kSettingsBSize = 80, kSaveDataBlock = 0x83CA2998u;
// The two settings blocks fill bytes 0 to 143 (64 + 80), so the version byte follows at 144. Each
// checksum sits beside its complement, A at 528 and 529, B at 530 and 531, which ends the record
// at 532. Both sums cover bytes 0 to 529, checksum A's pair included.
constexpr uint32_t kVersionOffset = 144, kVersion = 6, kChecksumA = 528, kChecksumB = 530, kSummed = 530;
constexpr uint32_t kFileTexts[2][3] = {{0x83A20440u, 0x83A20454u, 0x83A20478u},
                                       {0x83A20488u, 0x83A2049Cu, 0x83A204C0u}};
constexpr uint32_t kHeaderWordA = 0x83A20910u, kHeaderWordB = 0x83A20918u;
constexpr uint32_t kHeaderSize = 96, kHeaderData = 88, kHeaderDataSize = 92, kImageSizeWord = 72;
// kBadFile answers a size, version or checksum that does not match; kUnderWay tells the front end
// to poll again.
constexpr int32_t kBadFile = -191, kNoImage = -256, kUnderWay = -1;
// The same address as kWorkRamA5 of the sprite drawer; the kWorkRamWord of the sprite code is a
// different one.
constexpr uint32_t kWorkRamWord = 0x83CD52DCu;

struct FileData {
  uint32_t record, size;
};
// Indexed by file number with no bound of its own, so a caller must rule out numbers above 1
// first.
constexpr FileData kFiles[2] = {{kSaveRecord0, kRecord0Size}, {kSaveRecord1, kRecord1Size}};

uint32_t Bit(uint32_t unit) { return 1u << unit; }
// A set bit means that a request for the unit is still open. The machines set it when a mount,
// read or write is accepted and hold their next phase until it is clear again.
bool BitClear(const uint8_t* base, uint32_t unit) { return (Word(base, kPendingMask) & Bit(unit)) == 0; }
void SetBit(uint8_t* base, uint32_t unit) { SetWord(base, kPendingMask, Word(base, kPendingMask) | Bit(unit)); }
// Signed, so that the mounted-unit word's -1 (none mounted) fails the test instead of becoming a
// huge index.
bool IsUnit(int32_t unit) { return unit >= 0 && unit < int32_t(kUnits); }
uint32_t HandleOf(const uint8_t* base, uint32_t unit) { return vela::Load32(base, Record(unit) + kHandle); }

// Copies a zero-terminated text of the game's data into a header field of `room` bytes, its zero included
// when there is room for it.
void CopyText(uint8_t* base, uint32_t to, uint32_t text, uint32_t room) {
  // A text that fills the whole room is cut and gets no closing zero; after a shorter one the rest
  // of the field keeps what it held.
  for (uint32_t i = 0; i < room; ++i) {
    const uint8_t c = vela::Load8(base, text + i);
    vela::Store8(base, to + i, c);
    if (c == 0) return;
  }
}

// The second call is given only the unit, not the pattern, so it depends on the unpacking just
// before it.
void ShowPattern(Caller& call, uint32_t pattern, uint32_t unit) {
  call(addr::SlotTable_UnpackPicture, {GA(pattern)});
  call(addr::SlotTable_ShowPicture, {unit});
}

// Phase 0 is also the start state: a machine called again after this begins a new operation, so
// the front end must stop polling once it has an answer.
void EndOperation(uint8_t* base) {
  SetWord(base, kPhase, 0);
  SetWord(base, kBusy, 0);
  vela::Store8(base, GA(kStorageBusyFlag), 0);
}

// The steps both machines share: phase 0 starts (and goes on to phase 1 in the same call), phase 1 frees the
// way by unmounting another unit, phase 2 mounts the target. True when the phase was one of them.
bool CommonStep(Caller& call, uint8_t* base, uint32_t phase, uint32_t target) {
  if (phase == 0) {
    vela::Store8(base, GA(kStorageBusyFlag), 1);
    SetWord(base, kBusy, 1);
    SetWord(base, kTargetUnit, target);
    ShowPattern(call, kWorkingPattern, target);
    SetWord(base, kPhase, 1);
    phase = 1;
  }
  if (phase == 1) {
    const int32_t mounted = SignedWord(base, kMountedUnit);
    // With the target already mounted, phase 2 is skipped.
    if (mounted == int32_t(target)) {
      SetWord(base, kPhase, 3);
    } else if (mounted == -1) {
      SetWord(base, kPhase, 2);
    } else if (BitClear(base, target) && IsUnit(mounted) &&
               call(addr::Stub_Args1Ret0, {HandleOf(base, uint32_t(mounted))}) == 0) {
      // Only an accepted unmount changes the records; otherwise the phase stays 1 and the next
      // poll tries again.
      vela::Store32(base, Record(uint32_t(mounted)) + kKind, kKindAttached);
      SetWord(base, kMountedUnit, 0xFFFFFFFFu);
      SetWord(base, kPhase, 2);
    }
    return true;
  }
  if (phase == 2) {
    if (BitClear(base, target)) {
      // The capacity times 512, with bit 5 set: a capacity of 3 gives 1536 + 32 = 1568.
      const uint32_t size = (vela::Load32(base, Record(target) + kCapacity) << 9) | 0x20;
      if (call(addr::Stub_Args3Ret0, {HandleOf(base, target), GA(kUnitWorkBuffer), size}) == 0) {
        // The phase moves on as soon as the mount is accepted, not when it is done. The pending
        // bit holds the later phases back, and they compare the mounted unit with the target to
        // learn whether it succeeded.
        SetBit(base, target);
        SetWord(base, kPhase, 3);
      }
    }
    return true;
  }
  return false;
}

void ApplySettings(Caller& call, uint8_t* base) {
  const uint32_t settings = GA(kSettingsBlock), record = GA(kSaveRecord0);
  // Byte 24 of the live settings survives a load: the block copy would overwrite it with the saved
  // value, so it is set aside and put back.
  const uint8_t kept = vela::Load8(base, settings + 24);
  vela::GuestCopy(base, settings, record, kSettingsSize);
  vela::Store8(base, settings + 24, kept);
  // Several settings have second copies elsewhere in the game's data, which must follow the block
  // just loaded; byte 28 goes to two places.
  vela::Store8(base, GA(0x83CA6C8Eu), vela::Load8(base, settings + 27));
  vela::Store8(base, GA(0x83CA6C8Au), vela::Load8(base, settings + 28));
  vela::Store8(base, GA(0x83CA6C8Bu), vela::Load8(base, GA(0x83CA6C8Au)));
  vela::Store8(base, GA(0x83CA6C9Eu), vela::Load8(base, settings + 23));
  call(addr::ArcadeSvc_CopyMemory, {GA(kSettingsBlockB), record + kSettingsSize, kSettingsBSize});
  vela::Store32(base, GA(0x83C98424u), vela::Load32(base, GA(kSettingsBlockB)));
  vela::Store8(base, vela::Load32(base, GA(kWorkRamWord)) + 0x38F, vela::Load8(base, settings + 38));
  // Sign-extends the two position bytes to the full register width: 0xFE is passed as -2, not 254.
  const auto sign = [](uint8_t b) { return uint64_t(int64_t(int8_t(b))); };
  call(addr::ScreenPosition_Apply, {sign(vela::Load8(base, settings + 25)), sign(vela::Load8(base, settings + 26))});
}

}  // namespace presentation_storage::save_detail

// Adds the bytes from r3 up to but not including r4, modulo 256. The test comes after the read, so
// an empty range still adds one byte.
PPC_FUNC(Checksum_Sum8) {
  uint32_t p = ctx.r3.u32;
  const uint32_t end = ctx.r4.u32;
  uint8_t sum = 0;
  do {
    sum = uint8_t(sum + vela::Load8(base, p));
    ++p;
  } while (p < end);
  ctx.r3.u64 = sum;
}

// Adds bytes with weights 1, 2, 1, 2 and so on, modulo 256, so unlike the plain sum it notices two
// neighbouring bytes swapped. Here r4 is the last byte itself, not the end: bytes 1, 2, 3 give 1 +
// 4 + 3 = 8. A last address below the first gives 0.
PPC_FUNC(Checksum_WeightedSum8) {
  uint32_t p = ctx.r3.u32;
  const uint32_t last = ctx.r4.u32;
  uint8_t sum = 0;
  while (p <= last) {
    sum = uint8_t(sum + vela::Load8(base, p));
    // Ends a range of odd length after its weight-1 byte; the test for the highest address keeps
    // the pointer from wrapping to 0 and running on.
    if (p++ == 0xFFFFFFFFu || p > last) break;
    sum = uint8_t(sum + 2 * vela::Load8(base, p));
    if (p++ == 0xFFFFFFFFu) break;
  }
  ctx.r3.u64 = sum;
}

PPC_FUNC(SaveFile_Pack) {
  using namespace presentation_storage::save_detail;
  Caller call(ctx, base, addr::SaveFile_Pack);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t file = ctx.r3.u32;
  if (file == 0) {
    const uint32_t record = GA(kSaveRecord0), settings = GA(kSettingsBlock);
    vela::GuestCopy(base, record, settings, kSettingsSize);
    call(addr::ArcadeSvc_CopyMemory, {record + kSettingsSize, GA(kSettingsBlockB), kSettingsBSize});
    vela::Store8(base, record + kVersionOffset, kVersion);
    // Fills both checksum pairs with a 00 and an FF byte before summing. A value and its
    // complement also add up to FF (0x34 + 0xCB), so storing the real pair leaves sum A unchanged,
    // and a load can sum the same range without blanking it.
    vela::Store32(base, record + kChecksumA, 0x00FF00FFu);
    const uint8_t a = uint8_t(call(addr::Checksum_Sum8, {record, record + kSummed}));
    vela::Store8(base, record + kChecksumA, a);
    vela::Store8(base, record + kChecksumA + 1, a ^ 0xFF);
    // Must come after checksum A is stored: the weighted sum covers A's two bytes with different
    // weights, so it depends on their final values.
    const uint8_t b = uint8_t(call(addr::Checksum_WeightedSum8, {record, record + kSummed - 1}));
    vela::Store8(base, record + kChecksumB, b);
    vela::Store8(base, record + kChecksumB + 1, b ^ 0xFF);
  } else if (file == 1) {
    vela::GuestCopy(base, GA(kSaveRecord1), GA(kSaveDataBlock), kRecord1Size);
  }
}

PPC_FUNC(SaveFile_Unpack) {
  using namespace presentation_storage::save_detail;
  Caller call(ctx, base, addr::SaveFile_Unpack);
  StackFrame<0x60> frame(ctx, base, kHeaderSize);
  const uint32_t file = ctx.r3.u32, header = frame.Local(0), transfer = GA(kTransferBuffer);
  // Fills the local header from the image in the transfer buffer; an answer other than 0 is passed
  // on unchanged.
  const int32_t parsed = int32_t(call(addr::Stub_Args2Ret0, {header, transfer}));
  if (parsed != 0) {
    ctx.r3.s64 = parsed;
    return;
  }
  if (file > 1) {
    ctx.r3.u64 = 0;
    return;
  }
  const FileData& f = kFiles[file];
  // The image's size word and the parsed data size must both be the record's: a larger size would be copied
  // past the record.
  if (vela::Load32(base, transfer + kImageSizeWord) != f.size ||
      vela::Load32(base, header + kHeaderDataSize) != f.size) {
    ctx.r3.s64 = kBadFile;
    return;
  }
  const uint32_t record = GA(f.record);
  // The record is overwritten before the checksums are tested, so a refused file 0 leaves its
  // bytes there. The live settings are untouched, as they are applied only after an answer of 0.
  call(addr::ArcadeSvc_CopyMemory, {record, vela::Load32(base, header + kHeaderData), f.size});
  if (file == 0) {
    const uint8_t a = uint8_t(call(addr::Checksum_Sum8, {record, record + kSummed}));
    const uint8_t b = uint8_t(call(addr::Checksum_WeightedSum8, {record, record + kSummed - 1}));
    if (a != vela::Load8(base, record + kChecksumA) || b != vela::Load8(base, record + kChecksumB) ||
        vela::Load8(base, record + kVersionOffset) != kVersion) {
      ctx.r3.s64 = kBadFile;
      return;
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(SaveFile_BuildImage) {
  using namespace presentation_storage::save_detail;
  Caller call(ctx, base, addr::SaveFile_BuildImage);
  StackFrame<0x60> frame(ctx, base, kHeaderSize);
  const uint32_t file = ctx.r3.u32, header = frame.Local(0);
  // Clears the header first, so that short texts and the fields not set below hold zeros.
  vela::GuestFill(base, header, 0, kHeaderSize);
  if (file < 2) {
    // The three text fields lie end to end: 18 + 34 = 52, and 52 + 16 = 68, where the per-file
    // words begin.
    CopyText(base, header + 0, GA(kFileTexts[file][0]), 18);
    CopyText(base, header + 18, GA(kFileTexts[file][1]), 34);
    CopyText(base, header + 52, GA(kFileTexts[file][2]), 16);
    // The header points at the staging record instead of holding its data, so SaveFile_Pack must
    // have filled the record before this runs.
    vela::Store32(base, header + kHeaderData, GA(kFiles[file].record));
    vela::Store32(base, header + kHeaderDataSize, kFiles[file].size);
  }
  // The per-file words for any index, as the program reads them.
  vela::Store32(base, header + 68, vela::Load32(base, GA(kHeaderWordA) + 4 * file));
  vela::Store32(base, header + 72, vela::Load32(base, GA(kHeaderWordB) + 4 * file));
  vela::Store16(base, header + 76, 1);
  vela::Store16(base, header + 78, 5);
  ctx.r3.u64 = call(addr::Stub_Args2Ret0, {GA(kTransferBuffer), header});
}

PPC_FUNC(SaveFile_Write) {
  using namespace presentation_storage::save_detail;
  Caller call(ctx, base, addr::SaveFile_Write);
  StackFrame<0x70> frame(ctx, base, 32);
  const uint32_t file = ctx.r3.u32, handle = ctx.r4.u32;
  const uint32_t clock = frame.Local(0), time = frame.Local(16);
  const int32_t size = int32_t(call(addr::SaveFile_BuildImage, {file}));
  call(addr::Stub_Args1Ret0, {clock});
  // Takes over the first 8 bytes of the clock value, 2 and then 6; the time argument of the write
  // points at this copy.
  vela::Store16(base, time, vela::Load16(base, clock));
  vela::GuestCopy(base, time + 2, clock + 2, 6);
  if (file > 1) {
    ctx.r3.s64 = kNoImage;
    return;
  }
  if (size == kNoImage) {
    ctx.r3.s64 = kNoImage;
    return;
  }
  const uint32_t flags = file == 0 ? 0x80000000u : 0x800000FFu;
  ctx.r3.u64 = call(addr::Stub_Args6Ret0,
                    {handle, Descriptor(file), GA(kTransferBuffer), uint32_t(size), time, flags});
}

PPC_FUNC(SaveFile_Read) {
  using namespace presentation_storage::save_detail;
  Caller call(ctx, base, addr::SaveFile_Read);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t file = ctx.r3.u32, handle = ctx.r4.u32;
  const int32_t size = int32_t(call(addr::Stub_Args2Ret0, {handle, Descriptor(file)}));
  // A negative size is the service's error and becomes the answer; SlotTable_LoadFile decides by
  // its value whether to try again.
  if (size < 0) {
    ctx.r3.s64 = size;
    return;
  }
  // No more than the transfer buffer holds: a larger file is read cut, and its check refuses it.
  const uint32_t read = uint32_t(size) < kTransferSize ? uint32_t(size) : kTransferSize;
  ctx.r3.u64 = call(addr::Stub_Args4Ret0, {handle, Descriptor(file), GA(kTransferBuffer), read});
}

PPC_FUNC(SlotTable_SaveFile) {
  using namespace presentation_storage::save_detail;
  Caller call(ctx, base, addr::SlotTable_SaveFile);
  StackFrame<0x70> frame(ctx, base, 32);
  // The file number is not kept between polls, so the front end must pass the same one, and the
  // same unit, until the save ends.
  const uint32_t file = ctx.r3.u32, unit = ctx.r4.u32;
  const uint32_t phase = Word(base, kPhase);
  ctx.r3.s64 = kUnderWay;
  if (phase == 0 && unit >= kUnits) {  // no such unit: the save ends at once, as for a removed unit
    ctx.r3.s64 = kRemoved;
    return;
  }
  const uint32_t target = Word(base, kTargetUnit);
  if (phase > 5 || (phase != 0 && target >= kUnits)) return;
  // Only phase 0 takes the unit from the argument; later polls work on the target stored then.
  if (CommonStep(call, base, phase, phase == 0 ? unit : target)) {
    // Guest calls return their result in r3, so the answer is set again after them.
    ctx.r3.s64 = kUnderWay;
    return;
  }
  const int32_t mounted = SignedWord(base, kMountedUnit);
  if (!BitClear(base, target)) {
    ctx.r3.s64 = kUnderWay;
    return;
  }
  if (phase == 3) {
    SetWord(base, kPhase, 4);
  } else if (phase == 4) {
    // The target did not become the mounted unit, so the write is skipped and phase 5 still closes
    // the operation.
    if (mounted != int32_t(target)) {
      SetWord(base, kPhase, 5);
    } else {
      // Packed anew on each try: a write that is not accepted leaves the phase at 4, and the next
      // poll saves the settings as they are by then.
      call(addr::SaveFile_Pack, {file});
      if (call(addr::SaveFile_Write, {file, HandleOf(base, target)}) == 0) {
        SetBit(base, target);
        SetWord(base, kPhase, 5);
      }
    }
  } else if (phase == 5) {
    // The file information goes to the record named by the mounted unit's handle; without a mounted unit (its
    // mount failed) nothing is asked or recorded.
    uint32_t had_data = 0;
    if (IsUnit(mounted)) {
      const uint32_t handle = HandleOf(base, uint32_t(mounted));
      const uint32_t information = frame.Local(0);
      const bool filled = call(addr::Stub_Args3Ret0, {handle, Descriptor(file), information}) == 0;
      if (handle < kUnits) {
        if (filled) CopyFileInformation(base, Record(handle), information);
        else ClearFileInformation(base, Record(handle));
        had_data = filled ? 1 : 0;
      }
    }
    SetWord(base, kLastHadData, had_data);
    SetWord(base, kLastDone, 1);
    SetWord(base, kLastUnit, unit);
    ShowPattern(call, kIdlePattern, target);
    EndOperation(base);
    // The save's answer is the target's status word, read once its pending bit is clear.
    ctx.r3.u64 = vela::Load32(base, Record(target) + kStatus);
    return;
  }
  ctx.r3.s64 = kUnderWay;
}

PPC_FUNC(SlotTable_LoadFile) {
  using namespace presentation_storage::save_detail;
  Caller call(ctx, base, addr::SlotTable_LoadFile);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t file = ctx.r3.u32, unit = ctx.r4.u32;
  const uint32_t phase = Word(base, kPhase);
  if (phase == 0 && unit >= kUnits) {
    ctx.r3.s64 = kRemoved;
    return;
  }
  const uint32_t target = Word(base, kTargetUnit);
  ctx.r3.s64 = kUnderWay;
  if (phase > 4 || (phase != 0 && target >= kUnits)) return;
  if (CommonStep(call, base, phase, phase == 0 ? unit : target)) {
    ctx.r3.s64 = kUnderWay;
    return;
  }
  if (!BitClear(base, target)) {
    ctx.r3.s64 = kUnderWay;
    return;
  }
  if (phase == 3) {
    if (SignedWord(base, kMountedUnit) != int32_t(target)) {
      SetWord(base, kPhase, 4);
    } else {
      const int32_t r = int32_t(call(addr::SaveFile_Read, {file, HandleOf(base, target)}));
      // These four answers end the load at once, 0 waits for the accepted read through the pending
      // bit, and any other answer leaves phase 3 to try again. The value itself is not kept; phase
      // 4 starts from the target's status word.
      if (r == -255 || r == -253 || r == -251 || r == -1) {
        SetWord(base, kPhase, 4);
      } else if (r == 0) {
        SetBit(base, target);
        SetWord(base, kPhase, 4);
      }
    }
    ctx.r3.s64 = kUnderWay;
    return;
  }
  // Phase 4: the load ends.
  int32_t answer = int32_t(vela::Load32(base, Record(target) + kStatus));
  uint32_t had_data = 0;
  if (answer == 0) {
    // Unpacks only under a status of 0; the unpacking's own answer then replaces it, so a refused
    // file 0 ends the load with -191.
    answer = int32_t(call(addr::SaveFile_Unpack, {file}));
    if (answer == 0) {
      if (file == 0) ApplySettings(call, base);
      else if (file == 1) vela::GuestCopy(base, GA(kSaveDataBlock), GA(kSaveRecord1), kRecord1Size);
      had_data = 1;
    }
  }
  ShowPattern(call, kIdlePattern, target);
  // Clears the phase and busy words but not the target, and the three words set next keep the
  // outcome for later readers.
  EndOperation(base);
  SetWord(base, kLastDone, 1);
  SetWord(base, kLastHadData, had_data);
  SetWord(base, kLastUnit, target);
  ctx.r3.s64 = answer;
}

}  // namespace guest
