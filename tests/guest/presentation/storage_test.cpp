// The storage slot table, its event handler and unit display, the save files and the save and load machines,
// on synthetic guest memory with the storage services stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "guest/core/image.h"
#include "guest/presentation/storage/routines.h"
#include "tests/guest/assets/guest_calls.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// SlotTableState and the unit records.
constexpr uint32_t kLastUnit = 0x83B84928u, kLastHadData = 0x83B8492Cu, kLastDone = 0x83B84930u,
                   kPhase = 0x83B84938u, kBusy = 0x83B8493Cu, kPending = 0x83B84940u, kTarget = 0x83B84944u,
                   kMounted = 0x83B84948u, kBusyFlag = 0x83CA6CAFu;
// Unit records of 44 bytes each, eight in a row; the word at offset 0 is the unit's handle.
constexpr uint32_t kTable = 0x83B84950u;
// Offsets inside a unit record. The state word of file n is read at 20 + 4n without a bound, so
// "file 2" lands on the free-space word at 28. A file word of 2 means present and 1 means absent;
// the information at 36 is 8 bytes long and ends the record.
constexpr uint32_t kKind = 4, kStatus = 8, kCapacity = 12, kSecond = 16, kFile0 = 20, kFile1 = 24, kFree = 28,
                   kQuery1 = 32, kInfo = 36;
// A status no event reports in these tests: with kind 18 it makes the unit's answer undecided (-1)
// instead of a plain no.
constexpr uint32_t kNotProbed = 0xFFFF0000u;
// These areas touch each other: a pattern is 192 bytes, the unpacked picture is 192 x 8 = 1536
// bytes and ends where the idle pattern begins, the eight display words end at the descriptors,
// and the two 16-byte descriptors end at the space needs.
constexpr uint32_t kIdlePattern = 0x83A20F20u, kWorkingPattern = 0x83A20FE0u, kDisplayEntries = 0x83A21220u,
                   kDescriptors = 0x83A21240u, kNeeds = 0x83A21260u, kPicture = 0x83A20920u;
// File 0 packs into 532 bytes at the first address and file 1 into 2432 bytes at the second. The
// transfer buffer holds 4096 bytes and ends exactly at kLastUnit, so a longer read would run over
// the state of the machines.
constexpr uint32_t kRecord0 = 0x83B73970u, kRecord1 = 0x83B73B88u, kTransfer = 0x83B83928u;
// File 0 is built from the first 64 bytes of kSettings and 80 bytes of kSettingsB; file 1 is the
// 2432 bytes at kDataBlock.
constexpr uint32_t kSettings = 0x83CD5158u, kSettingsB = 0x83C98358u, kDataBlock = 0x83CA2998u;
constexpr uint32_t kWorkRamWord = 0x83CD52DCu, kWorkRam = 0x83C00000u;

// No bound on the unit: the tests use indices past 7 on purpose to reach the words after the
// table.
uint32_t Record(uint32_t unit) { return kTable + 44 * unit; }

// Runs the real storage routines against stubbed services. A test sets guest words and service
// answers, calls one routine, then checks the guest memory and the logged service calls. The
// services are told apart by their argument count alone, so one stub stands for several different
// services and an answer often has to look at its arguments to know which one was meant.
class PresentationStorageTest : public GuestTest {
 protected:
  // The order matters: the stubs and the display words must be in place before SlotTable_Init
  // runs, because it already calls a service. Each test therefore starts from an initialised
  // table.
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_storage);
    // The console's storage services answer what each test tells them (0 by default) and keep nothing.
    for (uint32_t service : {addr::Stub_Args1Ret0, addr::Stub_Args2Ret0, addr::Stub_Args3Ret0,
                             addr::Stub_Args4Ret0, addr::Stub_Args6Ret0, addr::Stub_Args1}) {
      Stub(service, [this, service](vela::PPCContext& c, uint8_t*) {
        // The answer is looked up at call time, so a test can replace it between two calls of the
        // same routine.
        auto it = answers_.find(service);
        c.r3.u64 = it != answers_.end() ? it->second(c) : 0;
      });
    }
    Stub(addr::ScreenPosition_Apply);
    // This stub has to do the copy for real (r3 destination, r4 source, r5 length), since the
    // tests compare the bytes that routines move through it.
    Stub(addr::ArcadeSvc_CopyMemory, [this](vela::PPCContext& c, uint8_t*) {
      PutBytes(c.r3.u32, Bytes(c.r4.u32, c.r5.u32));
    });
    PutU32(kWorkRamWord, kWorkRam);
    PutWords(kDisplayEntries, {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77});
    Call(addr::SlotTable_Init);
  }
  // Clears the call log first, so CallsTo afterwards shows what this one call did. The stack
  // pointer is reset each time, which keeps all stack use inside the window that ChangesBesides
  // leaves out.
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args = {}) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    guest_calls::SetArguments(ctx(), args);
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // For routines that report failure as a negative code such as -255 or -191.
  int32_t SignedCall(uint32_t routine, std::vector<uint64_t> args = {}) { return int32_t(Call(routine, args)); }
  void Answer(uint32_t service, std::function<uint64_t(vela::PPCContext&)> answer) { answers_[service] = answer; }
  uint32_t Field(uint32_t unit, uint32_t offset) { return U32(Record(unit) + offset); }
  // The meaning of `first` depends on the code: for 18 it is the capacity and `second` the word
  // after it, for 1, 11 and 12 it is the result. Codes 18, 1 and 2 also leave the same number as
  // the unit's kind: attached, mounted, gone.
  void Event(uint32_t unit, uint32_t code, uint32_t first = 0, uint32_t second = 0) {
    Call(addr::SlotTable_OnUnitEvent, {unit, code, first, second});
  }
  // The stack and the stubs' own calls aside, what a routine changed.
  std::vector<pugil::testing::ByteChange> ChangesBesides(const pugil::testing::MemorySnapshot& before,
                                                          std::initializer_list<std::pair<uint32_t, uint32_t>> owned) {
    std::vector<std::pair<uint32_t, uint32_t>> all(owned);
    all.push_back({kStackTop - kStackSize, kStackSize});
    std::vector<pugil::testing::ByteChange> out;
    for (const auto& c : before.Changes()) {
      bool inside = false;
      // The subtraction comes after the >= test, so it can't wrap, and a range that reaches the
      // top of the address space needs no start + size that could overflow.
      for (const auto& [start, size] : all) inside |= c.address >= start && c.address - start < size;
      if (!inside) out.push_back(c);
    }
    return out;
  }

  // Keyed by service address. An entry stays in force over later calls until the test replaces it.
  std::map<uint32_t, std::function<uint64_t(vela::PPCContext&)>> answers_;
};

// Spoils the pending mask, a file word and a flag byte first, so that the second Init has
// something to reset.
TEST_F(PresentationStorageTest, InitResetsTheTableAndRegistersTheHandler) {
  PutU32(kPending, 0xFF);
  PutU32(Record(3) + kFile0, 2);
  PutU8(0x83B7396Du, 9);
  Call(addr::SlotTable_Init);
  EXPECT_EQ(int32_t(U32(kMounted)), -1);
  EXPECT_EQ(U32(kPending), 0u);
  for (uint32_t u = 0; u < 8; ++u) {
    EXPECT_EQ(Field(u, kKind), 2u);
    EXPECT_EQ(Field(u, kStatus), kNotProbed);
    EXPECT_EQ(Field(u, kCapacity), 122u);
    EXPECT_EQ(Field(u, kFile0), 0u);
  }
  EXPECT_EQ(U8(0x83B7396Du), 0);
  const auto reg = CallsTo(addr::Stub_Args4Ret0);
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(reg[0].r3(), 122u);
  EXPECT_EQ(reg[0].r4(), 255u);
  EXPECT_EQ(reg[0].r5(), 0u);
  EXPECT_EQ(reg[0].r6(), guest::GACode(addr::SlotTable_RegisterEventHandler));
  // The service stub does not run the routine it was handed, so the test calls it to see that it
  // passes on the event handler.
  Call(addr::SlotTable_RegisterEventHandler);
  ASSERT_EQ(CallsTo(addr::Stub_Args1).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Stub_Args1)[0].r3(), guest::GACode(addr::SlotTable_OnUnitEvent));

  // No event ever came: nothing is usable, and a file fits only where it needs no space.
  EXPECT_EQ(Call(addr::SlotTable_ScanBusy), 1u);
  PutWords(kNeeds, {0, 5});
  for (uint32_t u = 0; u < 8; ++u) {
    EXPECT_EQ(Call(addr::SlotTable_UnitBit, {u}), 0u);
    EXPECT_EQ(Call(addr::SlotTable_StateIs2, {0, u}), 0u);
    EXPECT_EQ(Call(addr::SlotTable_CheckEntry, {0, u}), 1u);
    EXPECT_EQ(Call(addr::SlotTable_CheckEntry, {1, u}), 0u);
  }
}

// A unit gives its bit when its status is 0 and its kind is 18 or 1. Kind 18 without a probe gives
// -1, and that one undecided unit turns the whole scan to -1; every other case leaves the scan at
// 1. The other seven units keep kind 2 from Init and do not disturb the result.
TEST_F(PresentationStorageTest, UnitQueriesByKindAndStatus) {
  struct Case {
    uint32_t kind, status;
    int32_t bit;
    uint32_t scan;
  };
  const Case cases[] = {
      {18, kNotProbed, -1, uint32_t(-1)}, {18, 0, 1 << 5, 1}, {1, 0, 1 << 5, 1},
      {1, kNotProbed, 0, 1},              {2, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    PutU32(Record(5) + kKind, c.kind);
    PutU32(Record(5) + kStatus, c.status);
    EXPECT_EQ(SignedCall(addr::SlotTable_UnitBit, {5}), c.bit);
    EXPECT_EQ(Call(addr::SlotTable_ScanBusy), c.scan);
  }
  // A unit index past the eight reads the words after the records as its record, as the game does.
  PutU32(Record(8) + kKind, 1);
  PutU32(Record(8) + kStatus, 0);
  EXPECT_EQ(Call(addr::SlotTable_UnitBit, {8}), 1u << 8);
  PutU32(Record(40) + kKind, 1);
  PutU32(Record(40) + kStatus, 0);
  EXPECT_EQ(Call(addr::SlotTable_UnitBit, {40}), 0u) << "the shift goes past bit 31";
  PutU32(Record(9) + kFile1, 2);
  EXPECT_EQ(Call(addr::SlotTable_StateIs2, {1, 9}), 1u);
  EXPECT_EQ(Call(addr::SlotTable_CheckEntry, {1, 9}), 1u);
  PutU32(Record(1) + kFile0 + 8, 2);  // "file 2" of unit 1 is its free-space word
  EXPECT_EQ(Call(addr::SlotTable_StateIs2, {2, 1}), 1u);
  PutU32(Record(2) + kFile1, 2);
  EXPECT_EQ(Call(addr::SlotTable_StateIs2, {1, 2}), 1u);
  EXPECT_EQ(Call(addr::SlotTable_CheckEntry, {1, 2}), 1u) << "a file already there can be written";
  PutWords(kNeeds, {100, 0x80000000u});
  // The limit is inclusive: a need of 100 fits into 100 free and not into 99.
  PutU32(Record(4) + kFree, 100);
  EXPECT_EQ(Call(addr::SlotTable_CheckEntry, {0, 4}), 1u);
  PutU32(Record(4) + kFree, 99);
  EXPECT_EQ(Call(addr::SlotTable_CheckEntry, {0, 4}), 0u);
  PutU32(Record(4) + kFree, 0x90000000u);
  EXPECT_EQ(Call(addr::SlotTable_CheckEntry, {1, 4}), 1u) << "compared unsigned";
}

TEST_F(PresentationStorageTest, AttachAndMountEventsFillTheRecord) {
  PutU32(kPending, 0x1FF);
  Event(3, 18, 500, 7);
  EXPECT_EQ(Field(3, kKind), 18u);
  EXPECT_EQ(Field(3, kStatus), kNotProbed);
  EXPECT_EQ(Field(3, kCapacity), 500u);
  EXPECT_EQ(Field(3, kSecond), 7u);
  EXPECT_EQ(U32(kPending), 0x1FFu) << "attaching leaves the mask";

  // The mount: file 0 present with its information, file 1 absent, the unit's two answers.
  Answer(addr::Stub_Args2Ret0, [](vela::PPCContext& c) -> uint64_t {
    // One stub answers three questions here. A descriptor address in r4 asks whether that file
    // exists: 0 gives state 2, -251 gives state 1. Otherwise r4 picks a query, 0 for the free
    // space and 1 for the second value.
    if (c.r4.u32 == kDescriptors) return 0;
    if (c.r4.u32 == kDescriptors + 16) return uint32_t(-251);
    return c.r4.u32 == 0 ? 900 : 33;
  });
  Answer(addr::Stub_Args3Ret0, [this](vela::PPCContext& c) -> uint64_t {
    if (c.r4.u32 != kDescriptors) return 0;  // the picture
    // The handler keeps the 8 bytes at offset 10 of the information block, so the test places
    // recognisable bytes exactly there.
    PutBytes(c.r5.u32 + 10, {0xAB, 0xCD, 1, 2, 3, 4, 5, 6});
    return 0;
  });
  Answer(addr::Stub_Args1Ret0, [](vela::PPCContext&) -> uint64_t { return 1; });  // the display is there
  // 0x81 has its highest and lowest bit set, so the first eight picture bytes must become 8, six
  // zeros, 8.
  PutBytes(kIdlePattern, {0x81});
  Event(3, 1, 0);
  EXPECT_EQ(Field(3, kKind), 1u);
  EXPECT_EQ(Field(3, kStatus), 0u);
  EXPECT_EQ(Field(3, kFile0), 2u);
  EXPECT_EQ(Field(3, kFile1), 1u);
  EXPECT_EQ(Bytes(Record(3) + kInfo, 8), (std::vector<uint8_t>{0xAB, 0xCD, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Field(3, kFree), 900u);
  EXPECT_EQ(Field(3, kQuery1), 33u);
  EXPECT_EQ(U32(kMounted), 3u);
  // 0x1FF without unit 3's bit (0x08) is 0x1F7, and keeping the low eight bits gives 0xF7.
  EXPECT_EQ(U32(kPending), 0xF7u) << "the unit's bit and every bit above bit 7 cleared";
  EXPECT_EQ(Bytes(kPicture, 8), (std::vector<uint8_t>{8, 0, 0, 0, 0, 0, 0, 8}));
  const auto shown = CallsTo(addr::Stub_Args3Ret0);
  // The information read goes through the same service, so the last call is the one that shows the
  // picture; 0x73 is unit 3's display word.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().r3(), 0x73u);
  EXPECT_EQ(shown.back().r4(), kPicture);
  EXPECT_EQ(shown.back().r5(), 3u) << "mode 3 when the display answers 1";

  // A mount that failed as removed.
  Event(4, 1, uint32_t(-255));
  EXPECT_EQ(Field(4, kKind), 2u);
  EXPECT_EQ(Field(4, kStatus), uint32_t(-255));
}

// Removal forgets the mount, ends the running operation and marks both the unit and its files as
// gone. Event 11 stores its result as the status, while event 12 also probes the files again. An
// unknown code or a unit past the table must leave everything alone.
TEST_F(PresentationStorageTest, RemovalOfTheMountedUnitAndTheOtherEvents) {
  PutU32(kMounted, 0);
  PutU32(kBusy, 1);
  // This byte is kSettings + 23.
  PutU8(0x83CD516Fu, 5);
  PutU32(Record(0) + kFile0, 2);
  PutU32(kPending, 0x03);
  Event(0, 2);
  EXPECT_EQ(Field(0, kKind), 2u);
  EXPECT_EQ(Field(0, kStatus), uint32_t(-255));
  EXPECT_EQ(Field(0, kFile0), 1u);
  EXPECT_EQ(int32_t(U32(kMounted)), -1);
  EXPECT_EQ(U32(kBusy), 0u);
  EXPECT_EQ(U8(0x83CD516Fu), 0) << "unit 0's removal clears the settings byte";
  EXPECT_EQ(U32(kPending), 0x02u);

  Event(1, 11, 77);
  EXPECT_EQ(Field(1, kStatus), 77u);
  EXPECT_EQ(U32(kPending), 0u);

  // Descriptor checks get 0, which means present, so both files move to state 2; query 1 gets 4.
  Answer(addr::Stub_Args2Ret0, [](vela::PPCContext& c) -> uint64_t { return c.r4.u32 == 1 ? 4 : 0; });
  Event(6, 12, 0);
  EXPECT_EQ(Field(6, kFile0), 2u);
  EXPECT_EQ(Field(6, kFile1), 2u);
  EXPECT_EQ(Field(6, kQuery1), 4u);

  // Unit 6's pending bit is set so that an unknown event which cleared it would show up as a
  // change.
  PutU32(kPending, 0x40);
  const auto before = Snapshot();
  Event(6, 99, 1, 2);
  Event(8, 2);  // no such unit
  EXPECT_TRUE(ChangesBesides(before, {}).empty()) << DescribeChanges(ChangesBesides(before, {}));
}

// Each pattern bit becomes one byte, highest bit first: 8 for a set bit, 0 for a clear one. Bit 7
// of byte 0 lands at 0 and bit 0 of byte 191 at 191 x 8 + 7 = 1535.
TEST_F(PresentationStorageTest, ThePictureIsShownOnlyWhereADisplayAnswers) {
  std::vector<uint8_t> pattern(192, 0);
  pattern[0] = 0x80;
  pattern[191] = 0x01;
  PutBytes(kWorkingPattern, pattern);
  Call(addr::SlotTable_UnpackPicture, {kWorkingPattern});
  const auto picture = Bytes(kPicture, 1536);
  EXPECT_EQ(picture[0], 8);
  EXPECT_EQ(picture[1], 0);
  EXPECT_EQ(picture[1535], 8);
  EXPECT_EQ(std::count(picture.begin(), picture.end(), 8), 2);

  Call(addr::SlotTable_ShowPicture, {2});
  EXPECT_TRUE(CallsTo(addr::Stub_Args3Ret0).empty()) << "no display answered";
  // The display is asked twice: the first answer of 1 says it is there, the second chooses the
  // mode. The counter must go back to 0 before the next ShowPicture, or its first answer would be
  // 2.
  int asked = 0;
  Answer(addr::Stub_Args1Ret0, [&](vela::PPCContext&) -> uint64_t { return ++asked == 1 ? 1 : 2; });
  Call(addr::SlotTable_ShowPicture, {2});
  ASSERT_EQ(CallsTo(addr::Stub_Args3Ret0).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Stub_Args3Ret0)[0].r3(), 0x72u);
  EXPECT_EQ(CallsTo(addr::Stub_Args3Ret0)[0].r5(), 0u) << "mode 0 when the second answer is not 1";
  // A unit past the eight takes the word after the display entries, as the game does.
  PutU32(kDisplayEntries + 4 * 9, 0x79u);
  asked = 0;
  Call(addr::SlotTable_ShowPicture, {9});
  ASSERT_EQ(CallsTo(addr::Stub_Args3Ret0).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Stub_Args3Ret0)[0].r3(), 0x79u);
}

// The two routines take their end differently: Sum8 stops before it but reads at least one byte,
// WeightedSum8 includes it and reads nothing when it lies before the start. The first sum is 256
// and wraps to 0; in the weighted one the second and fourth byte count double, giving 508 % 256 =
// 252.
TEST_F(PresentationStorageTest, Checksums) {
  PutBytes(0x40000000u, {1, 2, 3, 250});
  EXPECT_EQ(Call(addr::Checksum_Sum8, {0x40000000u, 0x40000004u}), (1 + 2 + 3 + 250) % 256u);
  EXPECT_EQ(Call(addr::Checksum_Sum8, {0x40000001u, 0x40000001u}), 2u) << "at least one byte";
  EXPECT_EQ(Call(addr::Checksum_WeightedSum8, {0x40000000u, 0x40000003u}), (1 + 2 * 2 + 3 + 2 * 250) % 256u);
  EXPECT_EQ(Call(addr::Checksum_WeightedSum8, {0x40000000u, 0x40000002u}), (1 + 2 * 2 + 3) % 256u);
  EXPECT_EQ(Call(addr::Checksum_WeightedSum8, {0x40000001u, 0x40000000u}), 0u) << "no byte";
}

// A transfer buffer as the parse service leaves it for `record`: the size word +72 and the header's data.
class PresentationStorageFileTest : public PresentationStorageTest {
 protected:
  // The two blocks get different, nonzero bytes, so a block copied from the wrong place or left
  // empty cannot pass. The parse answer fills in the image address at +88 and its size at +92, the
  // same offsets the image header uses on a write.
  void SetUp() override {
    PresentationStorageTest::SetUp();
    for (uint32_t i = 0; i < 64; ++i) PutU8(kSettings + i, uint8_t(i + 1));
    for (uint32_t i = 0; i < 80; ++i) PutU8(kSettingsB + i, uint8_t(0x80 + i));
    Answer(addr::Stub_Args2Ret0, [this](vela::PPCContext& c) -> uint64_t {
      if (c.r4.u32 != kTransfer) return 0;
      PutU32(c.r3.u32 + 88, image_data_);
      PutU32(c.r3.u32 + 92, image_size_);
      return parse_answer_;
    });
  }
  // Packs file 0 and moves its record into the transfer buffer, as a unit would hand it back.
  void PackIntoTransfer() {
    Call(addr::SaveFile_Pack, {0});
    PutBytes(kTransfer + 0x100, Bytes(kRecord0, 532));
    PutU32(kTransfer + 72, 532);
    image_data_ = kTransfer + 0x100;
    image_size_ = 532;
  }
  uint32_t image_data_ = 0, image_size_ = 0, parse_answer_ = 0;
};

// The layout of file 0: settings at 0, the second block at 64, the version (6) at 144, and two
// checksums at 528 and 530, each followed by its complement. An image with a wrong size, version
// or checksum gives -191.
TEST_F(PresentationStorageFileTest, APackedSettingsFileUnpacksAndItsFaultsAreRefused) {
  PackIntoTransfer();
  EXPECT_EQ(U8(kRecord0 + 144), 6);
  EXPECT_EQ(U8(kRecord0 + 528) ^ U8(kRecord0 + 529), 0xFF);
  EXPECT_EQ(U8(kRecord0 + 530) ^ U8(kRecord0 + 531), 0xFF);
  EXPECT_EQ(Bytes(kRecord0, 64), Bytes(kSettings, 64));
  EXPECT_EQ(Bytes(kRecord0 + 64, 80), Bytes(kSettingsB, 80));
  EXPECT_EQ(Call(addr::SaveFile_Unpack, {0}), 0u);

  struct Case {
    const char* name;
    uint32_t offset;  // byte of the image changed, or 0 for the size cases
    uint32_t size_word, header_size;
  };
  const Case cases[] = {
      {"checksum A", 528, 532, 532},   {"checksum B", 530, 532, 532}, {"version", 144, 532, 532},
      {"a data byte", 10, 532, 532},   {"size word", 0, 533, 532},    {"header size too large", 0, 532, 4000},
      {"header size too small", 0, 532, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Packed anew for each case, so that the damage of one case does not carry over to the next.
    PackIntoTransfer();
    if (c.offset != 0) PutU8(kTransfer + 0x100 + c.offset, U8(kTransfer + 0x100 + c.offset) ^ 0x01);
    PutU32(kTransfer + 72, c.size_word);
    image_size_ = c.header_size;
    const auto before = Snapshot();
    EXPECT_EQ(SignedCall(addr::SaveFile_Unpack, {0}), -191);
    // A refused image may still reach the record, but nothing beyond it, so the game's own blocks
    // stay as they were.
    EXPECT_TRUE(ChangesBesides(before, {{kRecord0, 532}}).empty());
  }
  // The last case left the header size at 100, which alone would give -191; getting 5 shows that
  // the parse answer is looked at first.
  parse_answer_ = 5;
  EXPECT_EQ(Call(addr::SaveFile_Unpack, {0}), 5u) << "the parse service's answer as it stands";
}

// File 1 has no version or checksum; its size word is still checked, and file 0's 532 is refused.
// A file number past 1 packs nothing and unpacks with 0.
TEST_F(PresentationStorageFileTest, TheDataFileIsAPlainCopy) {
  std::vector<uint8_t> data(2432);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
  PutBytes(kDataBlock, data);
  Call(addr::SaveFile_Pack, {1});
  EXPECT_EQ(Bytes(kRecord1, 2432), data);
  PutBytes(kTransfer + 0x200, data);
  PutU32(kTransfer + 72, 2432);
  image_data_ = kTransfer + 0x200;
  image_size_ = 2432;
  // Emptied first, or the bytes left by Pack would hide an Unpack that copies nothing.
  PutBytes(kRecord1, std::vector<uint8_t>(2432, 0));
  EXPECT_EQ(Call(addr::SaveFile_Unpack, {1}), 0u);
  EXPECT_EQ(Bytes(kRecord1, 2432), data);
  PutU32(kTransfer + 72, 532);
  EXPECT_EQ(SignedCall(addr::SaveFile_Unpack, {1}), -191);
  const auto before = Snapshot();
  Call(addr::SaveFile_Pack, {2});
  EXPECT_EQ(Call(addr::SaveFile_Unpack, {2}), 0u);
  EXPECT_TRUE(ChangesBesides(before, {}).empty());
}

// SaveFile_Write builds a 96-byte header, has a service turn it into the transfer buffer and
// return the size, then writes that many bytes. A negative size is returned as it stands and
// nothing is written.
TEST_F(PresentationStorageFileTest, TheImageHeaderAndTheWrite) {
  PutString(0x83A20440u, "Pugilon");
  PutString(0x83A20454u, "Settings");
  PutString(0x83A20478u, "SETTINGS-FILE-NAME-LONG");
  PutWords(0x83A20910u, {0x11, 0x22});
  PutWords(0x83A20918u, {0x33, 0x44});
  std::vector<uint8_t> header;
  // The header is copied out during the call, since it is a temporary block of the routine.
  Answer(addr::Stub_Args2Ret0, [&](vela::PPCContext& c) -> uint64_t {
    header = Bytes(c.r4.u32, 96);
    return 1234;
  });
  Answer(addr::Stub_Args1Ret0, [this](vela::PPCContext& c) -> uint64_t {
    // Nine bytes go in although the write is checked for the first eight, which are passed by
    // address as its fifth argument.
    PutBytes(c.r3.u32, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    return 0;
  });
  EXPECT_EQ(Call(addr::SaveFile_Write, {0, 0x5}), 0u);
  ASSERT_EQ(header.size(), 96u);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 7), "Pugilon");
  EXPECT_EQ(header[7], 0);
  EXPECT_EQ(std::string(header.begin() + 18, header.begin() + 26), "Settings");
  EXPECT_EQ(std::string(header.begin() + 52, header.begin() + 68), "SETTINGS-FILE-NA") << "16 characters";
  const auto word = [&](size_t at) {
    return uint32_t(header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]);
  };
  EXPECT_EQ(word(68), 0x11u);
  EXPECT_EQ(word(72), 0x33u);
  EXPECT_EQ(header[77], 1);
  EXPECT_EQ(header[79], 5);
  EXPECT_EQ(word(88), kRecord0);
  EXPECT_EQ(word(92), 532u);
  const auto writes = CallsTo(addr::Stub_Args6Ret0);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].r3(), 5u);
  EXPECT_EQ(writes[0].r4(), kDescriptors);
  EXPECT_EQ(writes[0].r5(), kTransfer);
  EXPECT_EQ(writes[0].r6(), 1234u);
  EXPECT_EQ(Bytes(uint32_t(writes[0].r[4]), 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(uint32_t(writes[0].r[5]), 0x80000000u);

  // The last argument of the write differs by file: 0x80000000 for file 0, 0x800000FF for file 1.
  Call(addr::SaveFile_Write, {1, 0});
  EXPECT_EQ(uint32_t(CallsTo(addr::Stub_Args6Ret0)[0].r[5]), 0x800000FFu);
  EXPECT_EQ(SignedCall(addr::SaveFile_Write, {2, 0}), -256);
  EXPECT_TRUE(CallsTo(addr::Stub_Args6Ret0).empty());
  Answer(addr::Stub_Args2Ret0, [](vela::PPCContext&) -> uint64_t { return uint32_t(-256); });
  EXPECT_EQ(SignedCall(addr::SaveFile_Write, {0, 0}), -256);
  EXPECT_TRUE(CallsTo(addr::Stub_Args6Ret0).empty());
}

// A size of 100000 is cut to 4096, the room before the state words begin. A negative size is an
// error code: it is returned and no read starts.
TEST_F(PresentationStorageFileTest, AReadAsksForNoMoreThanTheTransferBuffer) {
  for (const auto& [size, asked] : std::vector<std::pair<uint32_t, uint32_t>>{{600, 600}, {100000, 4096}}) {
    Answer(addr::Stub_Args2Ret0, [size = size](vela::PPCContext&) -> uint64_t { return size; });
    EXPECT_EQ(Call(addr::SaveFile_Read, {0, 3}), 0u);
    ASSERT_EQ(CallsTo(addr::Stub_Args4Ret0).size(), 1u);
    EXPECT_EQ(CallsTo(addr::Stub_Args4Ret0)[0].r5(), kTransfer);
    EXPECT_EQ(CallsTo(addr::Stub_Args4Ret0)[0].r6(), asked);
  }
  Answer(addr::Stub_Args2Ret0, [](vela::PPCContext&) -> uint64_t { return uint32_t(-253); });
  EXPECT_EQ(SignedCall(addr::SaveFile_Read, {0, 3}), -253);
  EXPECT_TRUE(CallsTo(addr::Stub_Args4Ret0).empty());
}

// The machines, polled as the front end polls them, with the test in the event handler's place.
class PresentationStorageMachineTest : public PresentationStorageFileTest {
 protected:
  int32_t Poll(uint32_t machine, uint32_t file, uint32_t unit) { return SignedCall(machine, {file, unit}); }
  // Does the part of the handler the machines wait for: clears the unit's pending bit, stores the
  // status and, for a mount, records the kind and the mounted unit. Unlike the real event it
  // probes no files.
  void Report(uint32_t unit, uint32_t code, uint32_t value = 0) {
    PutU32(kPending, U32(kPending) & ~(1u << unit));
    if (code == 1) {
      PutU32(Record(unit) + kKind, 1);
      PutU32(kMounted, unit);
    }
    PutU32(Record(unit) + kStatus, value);
  }
};

// The phases of a save: 0 starts, 1 unmounts another unit, 2 mounts, 3 waits for the mount, 4
// packs and writes, 5 waits for the write and finishes. A poll returns -1 until the last one
// returns the unit's status and sets the phase back to 0.
TEST_F(PresentationStorageMachineTest, ASaveRunsFromMountToFinish) {
  PutU32(Record(2) + kCapacity, 100);
  EXPECT_EQ(Poll(addr::SlotTable_SaveFile, 0, 2), -1);
  EXPECT_EQ(U8(kBusyFlag), 1);
  EXPECT_EQ(U32(kBusy), 1u);
  EXPECT_EQ(U32(kTarget), 2u);
  EXPECT_EQ(U32(kPhase), 2u) << "nothing mounted: the mount comes next";
  EXPECT_EQ(Poll(addr::SlotTable_SaveFile, 0, 2), -1);
  const auto mount = CallsTo(addr::Stub_Args3Ret0);
  ASSERT_EQ(mount.size(), 1u);
  // The mount's work area begins right after file 1's record. Its size is capacity x 512 + 32,
  // here 51232; the default capacity of 122 gives 62496, which ends exactly at the transfer
  // buffer.
  EXPECT_EQ(mount[0].r4(), 0x83B74508u);
  EXPECT_EQ(mount[0].r5(), 100u * 512 + 32);
  EXPECT_EQ(U32(kPhase), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Poll(addr::SlotTable_SaveFile, 0, 2), -1) << "waiting for the mount";
  EXPECT_EQ(U32(kPhase), 3u);
  Report(2, 1);
  EXPECT_EQ(Poll(addr::SlotTable_SaveFile, 0, 2), -1);
  EXPECT_EQ(U32(kPhase), 4u);
  EXPECT_EQ(Poll(addr::SlotTable_SaveFile, 0, 2), -1);
  EXPECT_EQ(CallsTo(addr::Stub_Args6Ret0).size(), 1u) << "packed and written";
  EXPECT_EQ(U8(kRecord0 + 144), 6);
  EXPECT_EQ(U32(kPhase), 5u);
  EXPECT_EQ(Poll(addr::SlotTable_SaveFile, 0, 2), -1) << "waiting for the write";
  Report(2, 12, 0);
  // Replaced only now, after the mount went through the same service; from here on it stands for
  // the information read at the finish.
  Answer(addr::Stub_Args3Ret0, [this](vela::PPCContext& c) -> uint64_t {
    PutBytes(c.r5.u32 + 10, {9, 9, 9, 9, 9, 9, 9, 9});
    return 0;
  });
  EXPECT_EQ(Poll(addr::SlotTable_SaveFile, 0, 2), 0) << "the unit's status";
  EXPECT_EQ(U32(kPhase), 0u);
  EXPECT_EQ(U32(kBusy), 0u);
  EXPECT_EQ(U8(kBusyFlag), 0);
  EXPECT_EQ(U32(kLastDone), 1u);
  EXPECT_EQ(U32(kLastUnit), 2u);
  EXPECT_EQ(U32(kLastHadData), 1u);
  EXPECT_EQ(Bytes(Record(0) + kInfo, 8), std::vector<uint8_t>(8, 9)) << "the record the unit's handle (0) names";
}

// The unmount takes the handle of the mounted unit, not its index. While it fails the phase stays
// at 1; once it succeeds unit 5 falls back to kind 18, attached but not mounted.
TEST_F(PresentationStorageMachineTest, ASaveUnmountsAnotherUnitFirstAndRetriesWhatFails) {
  PutU32(kMounted, 5);
  PutU32(Record(5) + 0, 5);  // its handle
  Answer(addr::Stub_Args1Ret0, [](vela::PPCContext& c) -> uint64_t { return c.r3.u32 == 5 ? 1 : 0; });
  EXPECT_EQ(Poll(addr::SlotTable_SaveFile, 1, 2), -1);
  EXPECT_EQ(U32(kPhase), 1u) << "the unmount failed: asked again next time";
  Answer(addr::Stub_Args1Ret0, [](vela::PPCContext&) -> uint64_t { return 0; });
  EXPECT_EQ(Poll(addr::SlotTable_SaveFile, 1, 2), -1);
  EXPECT_EQ(Field(5, kKind), 18u);
  EXPECT_EQ(int32_t(U32(kMounted)), -1);
  EXPECT_EQ(U32(kPhase), 2u);
}

TEST_F(PresentationStorageMachineTest, ASaveWhoseMountNeverHeldRecordsNothing) {
  // Starts in the last phase with nothing mounted and the target's status at removed.
  PutU32(kPhase, 5);
  PutU32(kTarget, 2);
  PutU32(kMounted, 0xFFFFFFFFu);
  PutU32(Record(2) + kStatus, uint32_t(-255));
  const auto before = Snapshot();
  EXPECT_EQ(Poll(addr::SlotTable_SaveFile, 0, 2), -255);
  EXPECT_TRUE(CallsTo(addr::Stub_Args3Ret0).size() <= 1u) << "only the picture";
  EXPECT_EQ(U32(kLastHadData), 0u);
  // The 0x24 bytes from kLastUnit cover the machine's state words up to kMounted and stop short of
  // the unit records, so a change to any record would fail here.
  EXPECT_TRUE(ChangesBesides(before, {{kLastUnit, 0x24}, {kPicture, 1536}, {kBusyFlag, 1}}).empty());
}

// The stubbed read fills no buffer, so the file is put into the transfer buffer beforehand. A unit
// that is already mounted sends the load straight to phase 3, the read; phase 4 waits, unpacks and
// applies.
TEST_F(PresentationStorageMachineTest, ALoadAppliesTheSettingsFile) {
  PackIntoTransfer();
  // The file holds other settings than the game has now.
  for (uint32_t i = 0; i < 64; ++i) PutU8(kTransfer + 0x100 + i, uint8_t(0x40 + i));
  PutU8(kTransfer + 0x100 + 25, 0xFE);  // x = -2
  PutU8(kTransfer + 0x100 + 26, 3);
  const uint32_t tail = kTransfer + 0x100;
  // The checksum covers its own two bytes. 0 and 0xFF add up to 255, and so does any finished pair
  // of value and complement, so the sum stays right once it is stored. The weighted sum covers
  // that pair too and has to come after it.
  PutU8(tail + 528, 0);
  PutU8(tail + 529, 0xFF);
  PutU8(tail + 528, uint8_t(Call(addr::Checksum_Sum8, {tail, tail + 530})));
  PutU8(tail + 529, U8(tail + 528) ^ 0xFF);
  PutU8(tail + 530, uint8_t(Call(addr::Checksum_WeightedSum8, {tail, tail + 529})));
  // The file holds 0x40 + 24 = 0x58 at this place, so a 0x99 that survives shows the byte was
  // skipped.
  PutU8(kSettings + 24, 0x99);

  PutU32(kMounted, 1);
  EXPECT_EQ(Poll(addr::SlotTable_LoadFile, 0, 1), -1);
  EXPECT_EQ(U32(kPhase), 3u) << "the unit is mounted already";
  EXPECT_EQ(Poll(addr::SlotTable_LoadFile, 0, 1), -1);
  EXPECT_EQ(CallsTo(addr::Stub_Args4Ret0).size(), 1u) << "the read";
  EXPECT_EQ(U32(kPhase), 4u);
  EXPECT_EQ(Poll(addr::SlotTable_LoadFile, 0, 1), -1) << "waiting for the read";
  Report(1, 11, 0);
  EXPECT_EQ(Poll(addr::SlotTable_LoadFile, 0, 1), 0);
  EXPECT_EQ(U8(kSettings + 0), 0x40);
  EXPECT_EQ(U8(kSettings + 24), 0x99) << "never taken from the file";
  // Some settings have a second copy elsewhere in the game's memory, and a load must bring those
  // copies into line with the new values.
  EXPECT_EQ(U8(0x83CA6C8Eu), U8(kSettings + 27));
  EXPECT_EQ(U8(0x83CA6C8Bu), U8(kSettings + 28));
  EXPECT_EQ(U8(0x83CA6C9Eu), U8(kSettings + 23));
  EXPECT_EQ(U8(kWorkRam + 0x38F), U8(kSettings + 38));
  EXPECT_EQ(U32(0x83C98424u), U32(kSettingsB));
  const auto position = CallsTo(addr::ScreenPosition_Apply);
  ASSERT_EQ(position.size(), 1u);
  // The position byte 0xFE is sign-extended on its way to the call, giving -2 and not 254.
  EXPECT_EQ(int32_t(position[0].r3()), -2);
  EXPECT_EQ(position[0].r4(), 3u);
  EXPECT_EQ(U32(kLastHadData), 1u);
  EXPECT_EQ(U32(kPhase), 0u);
}

// Begins at phase 3 with a read that fails at once. No pending bit is set, so the next poll goes
// on to unpack the buffer, finds version 5 and returns -191. The record may change, the settings
// may not.
TEST_F(PresentationStorageMachineTest, ALoadThatFailsChangesNoGameBlock) {
  PackIntoTransfer();
  PutU8(kTransfer + 0x100 + 144, 5);  // another version
  PutU32(kMounted, 1);
  PutU32(Record(1) + kStatus, 0);
  PutU32(kPhase, 3);
  PutU32(kTarget, 1);
  Answer(addr::Stub_Args4Ret0, [](vela::PPCContext&) -> uint64_t { return uint32_t(-251); });
  EXPECT_EQ(Poll(addr::SlotTable_LoadFile, 0, 1), -1);
  EXPECT_EQ(U32(kPhase), 4u) << "a failed read goes on without waiting";
  EXPECT_EQ(U32(kPending), 0u);
  const auto before = Snapshot();
  EXPECT_EQ(Poll(addr::SlotTable_LoadFile, 0, 1), -191);
  EXPECT_EQ(U32(kLastHadData), 0u);
  EXPECT_TRUE(ChangesBesides(before, {{kLastUnit, 0x24}, {kPicture, 1536}, {kBusyFlag, 1}, {kRecord0, 532}}).empty());

  // The buffer still holds the bad version, so 42 in place of -191 shows that a nonzero status
  // ends the load before it unpacks.
  PutU32(kPhase, 4);
  PutU32(Record(1) + kStatus, 42);
  EXPECT_EQ(Poll(addr::SlotTable_LoadFile, 0, 1), 42) << "the unit's status first";
}

// Phase 6 lies past the end of both machines: they answer -1 and touch nothing. A unit past the
// table is refused with -255 at the start, before the busy word is set.
TEST_F(PresentationStorageMachineTest, PhasesPastTheEndAndUnitsPastTheTable) {
  for (uint32_t machine : {addr::SlotTable_SaveFile, addr::SlotTable_LoadFile}) {
    PutU32(kPhase, 6);
    const auto before = Snapshot();
    EXPECT_EQ(Poll(machine, 0, 1), -1);
    EXPECT_TRUE(ChangesBesides(before, {}).empty());
    PutU32(kPhase, 0);
    EXPECT_EQ(Poll(machine, 0, 9), -255) << "no such unit";
    EXPECT_EQ(U32(kBusy), 0u);
  }
}

}  // namespace
