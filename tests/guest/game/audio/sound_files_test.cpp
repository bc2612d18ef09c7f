// Sound files read into sound records, on synthetic RIFF WAVE files served by a stubbed disk-file layer, and
// the sound set's file numbering, with the record loader stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/game/audio/routines.h"
#include "tests/support/guest_fixture.h"

namespace sound_files_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Feeds sound files built in memory to the guest's loader and checks the record it fills, the byte
// order of the format and sample data, and the order in which it allocates and frees. Wave
// assembles the file bytes; SoundFilesTest serves them through stubs for open, size and read, and
// its Load helper runs the loader on one record. SoundSetTest works one level higher: it stubs
// that loader and checks which ids are loaded, under which file number, and how their flag words
// change.
constexpr uint32_t kSounds = 0x83C2AEE8u, kFlags = 0x83A37DB0u;
constexpr uint32_t kRecord = kSounds + 28 * 5;
constexpr uint32_t kPath = 0x40000000u, kName = 0x40000200u;
constexpr uint32_t kPhysical = 0x50000000u, kHeap = 0x51000000u;

// Little-endian file bytes.
struct Wave {
  std::vector<uint8_t> bytes;
  // Takes exactly four characters and no terminator, so the id must have at least four, as "fmt "
  // does with its blank.
  Wave& Id(const char* id) {
    bytes.insert(bytes.end(), id, id + 4);
    return *this;
  }
  Wave& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  Wave& U16(uint16_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
    return *this;
  }
  // Adds no padding after an odd number of bytes; the next chunk starts right behind, which is the
  // layout the loader is tested with.
  Wave& Raw(std::vector<uint8_t> b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
  // The RIFF size is left at 0. Files built this way load normally, so the loader does not depend
  // on that field.
  Wave& Riff() { return Id("RIFF").U32(0).Id("WAVE"); }
  // The 18-byte PCM format chunk.
  Wave& Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    // The derived fields for 2 channels, 44100 Hz and 16 bits are 44100 * 2 * 16 / 8 = 176400
    // bytes a second and 4 bytes a sample frame. The last 16-bit field, 0, brings the chunk to 18
    // bytes.
    return Id("fmt ").U32(18).U16(1).U16(channels).U32(rate).U32(rate * channels * bits / 8)
        .U16(uint16_t(channels * bits / 8)).U16(bits).U16(0);
  }
  // Writes a 12-byte header and one 20-byte stream entry, 32 bytes in all. The streams argument
  // changes the count field alone, so a count of 2 still comes with a single entry.
  Wave& Xma(uint16_t streams, uint32_t rate, uint8_t channels) {
    Id("fmt ").U32(32).U16(0x165).U16(16).U16(0x0102).U16(0x0304).U16(streams);
    bytes.push_back(2);  // loop count
    bytes.push_back(4);  // version
    U32(0x11223344).U32(rate).U32(0x100).U32(0x200);
    bytes.push_back(0x21);
    bytes.push_back(channels);
    return U16(0x0003);
  }
  Wave& Data(std::vector<uint8_t> d, const char* id = "data") { return Id(id).U32(uint32_t(d.size())).Raw(d); }
};

class SoundFilesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_audio);
    // The made-up hash carries the low half of the pointer it was given. For kName, 0x40000200,
    // that is 0xCAFE0200, so a hash taken from the path at 0x40000000 by mistake would be noticed.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xCAFE0000u | (c.r3.u32 & 0xFFFF); });
    // Success hands back the file object passed in r3, failure gives 0. The path is copied so a
    // test can check what was opened.
    Stub(addr::DiskFile_Open, [this](vela::PPCContext& c, uint8_t*) {
      opened_path_ = String(c.r4.u32);
      c.r3.u64 = open_ok_ ? c.r3.u32 : 0;
    });
    Stub(addr::DiskFile_GetSize, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = file_.size(); });
    // Copies from the start of the file, so one read has to fetch it all, and r5 must not exceed
    // the file size. The bytes are written even when the read is set to fail; only the result
    // differs.
    Stub(addr::DiskFile_Read, [this](vela::PPCContext& c, uint8_t*) {
      PutBytes(c.r4.u32, std::vector<uint8_t>(file_.begin(), file_.begin() + c.r5.u32));
      c.r3.u64 = read_ok_ ? 1 : 0;
    });
    // Hands out rising addresses in steps of 4096 bytes and never reuses one. For a small file the
    // first block of a run is the file buffer and the next the sample data, which lets tests
    // recognize a freed block by its address.
    Stub(addr::Console_XPhysicalAlloc, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t size = c.r3.u32;
      c.r3.u64 = physical_;
      physical_ += (size + 0xFFF) & ~0xFFFu;
    });
    // Each block is 0x100 bytes apart whatever size is asked for, which is ample for the 18- and
    // 32-byte formats used here.
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = heap_;
      heap_ += 0x100;
    });
    // The two swap stubs do the real work, because the tests compare the converted bytes and not
    // just the calls.
    Stub(addr::ByteSwap16InPlace, [this](vela::PPCContext& c, uint8_t*) {
      const uint16_t v = U16(c.r3.u32);
      PutU16(c.r3.u32, uint16_t(v >> 8 | v << 8));
    });
    Stub(addr::ByteSwap32InPlace, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t v = U32(c.r3.u32);
      PutU32(c.r3.u32, __builtin_bswap32(v));
    });
    for (uint32_t a : {addr::DiskFile_Close, addr::Console_XPhysicalFree, addr::Mem_Free, addr::HandleDiscReadError,
                       addr::AudioLib_ReleaseVoice})
      Stub(a);
    PutString(kPath, "game:\\sound\\7.wav");
    PutString(kName, "7");
    ctx().r1.u64 = kStackTop;
  }
  // Does not clear the record or reset the allocators. A second Load in one test therefore meets
  // what the first one left and gets higher block addresses.
  void Load(const std::vector<uint8_t>& file, uint32_t load_id = 5) {
    file_ = file;
    ClearCalls();
    ctx().r3.u64 = kRecord;
    ctx().r4.u64 = kPath;
    ctx().r5.u64 = load_id;
    ctx().r6.u64 = kName;
    CallGuest(addr::SoundBank_LoadFile);
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  uint32_t Format() const { return U32(kRecord); }
  uint32_t Data() const { return U32(kRecord + 4); }
  uint32_t DataSize() const { return U32(kRecord + 8); }

  std::vector<uint8_t> file_;
  std::string opened_path_;
  bool open_ok_ = true, read_ok_ = true;
  uint32_t physical_ = kPhysical, heap_ = kHeap;
};

TEST_F(SoundFilesTest, A16BitPcmFileIsLoadedBigEndian) {
  const Wave w = Wave().Riff().Pcm(2, 44100, 16).Data({0x01, 0x02, 0x03, 0x04, 0x05});
  const auto before = Snapshot();
  Load(w.bytes);
  EXPECT_EQ(opened_path_, "game:\\sound\\7.wav");
  // The name is hashed before the file is touched, so the hash is stored even for a file that
  // turns out to be useless.
  EXPECT_EQ(Calls()[0].target, addr::HashName);
  EXPECT_EQ(Calls()[0].r3(), kName);
  EXPECT_EQ(U32(kRecord + 24), 0xCAFE0200u);
  ASSERT_NE(Format(), 0u);
  // Each field is swapped by its own width: 44100 becomes 00 00 AC 44 and 176400 becomes 00 02 B1
  // 10.
  EXPECT_EQ(Bytes(Format(), 18), (std::vector<uint8_t>{0, 1, 0, 2, 0, 0, 0xAC, 0x44, 0, 2, 0xB1, 0x10, 0, 4, 0, 16, 0, 0}));
  EXPECT_EQ(DataSize(), 5u);
  ASSERT_NE(Data(), 0u);
  EXPECT_EQ(Bytes(Data(), 5), (std::vector<uint8_t>{0x02, 0x01, 0x04, 0x03, 0x05}));  // the odd last byte stays
  // The file buffer is the first physical block, freed at the end.
  EXPECT_EQ(Calls().back().target, addr::Console_XPhysicalFree);
  EXPECT_EQ(Calls().back().r3(), kPhysical);
  EXPECT_EQ(CallsTo(addr::DiskFile_Close).size(), 1u);
  const auto changes = before.ChangesOutside({{kRecord, 28}, {kPhysical, 0x3000}, {kHeap, 0x100},
                                              {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// Swapping goes by 16-bit samples, so one-byte samples and the XMA stream must be left alone. The
// XMA format itself is still converted field by field, with its single bytes kept in place.
TEST_F(SoundFilesTest, EightBitPcmAndXmaDataStayInFileOrder) {
  Load(Wave().Riff().Pcm(1, 22050, 8).Data({1, 2, 3, 4}).bytes);
  EXPECT_EQ(Bytes(Data(), 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  // Goes into the same record and must replace the PCM sound, or Format() would still show the old
  // 18-byte layout.
  Load(Wave().Riff().Xma(1, 48000, 2).Data({1, 2, 3, 4}).bytes);
  EXPECT_EQ(Bytes(Data(), 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(Bytes(Format(), 32),
            (std::vector<uint8_t>{0x01, 0x65, 0, 16, 0x01, 0x02, 0x03, 0x04, 0, 1, 2, 4, 0x11, 0x22, 0x33, 0x44,
                                  0, 0, 0xBB, 0x80, 0, 0, 1, 0, 0, 0, 2, 0, 0x21, 2, 0, 3}));
}

TEST_F(SoundFilesTest, ChunkIdsSizesAndOrderAsTheLoaderReadsThem) {
  // A skipped chunk of odd size is followed directly by the next; "adta" counts as data; a second data
  // chunk replaces the first.
  Load(Wave().Riff().Id("LIST").U32(3).Raw({9, 9, 9}).Pcm(1, 8000, 8).Data({7}, "adta").Data({5, 6}).bytes);
  ASSERT_NE(Format(), 0u);
  EXPECT_EQ(DataSize(), 2u);
  EXPECT_EQ(Bytes(Data(), 2), (std::vector<uint8_t>{5, 6}));
  const auto frees = CallsTo(addr::Console_XPhysicalFree);
  // The 68-byte file takes the first 4096-byte block, so the data of the "adta" chunk lies at
  // kPhysical + 0x1000. It is freed when the second data chunk takes over; the other free is that
  // of the file buffer.
  ASSERT_EQ(frees.size(), 2u);
  EXPECT_EQ(frees[0].r3(), kPhysical + 0x1000);  // the first data block
}

// Format and data are judged separately: a file can leave one of them set without the other. A
// chunk that claims more bytes than the file still has is not taken.
TEST_F(SoundFilesTest, FilesThatLoadNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    bool format, data;
  };
  // In the case of the huge size, 0xFFFFFFF8 plus the 8-byte chunk header wraps to 0 in 32 bits. A
  // walk that trusted the sum would stay on the same chunk for ever, so the loader has to stop
  // there, and the format behind it is not found.
  const Case cases[] = {
      {"not a wave", Wave().Id("RIFF").U32(0).Id("AVI ").Pcm(1, 8000, 16).Data({1, 2}).bytes, false, false},
      {"no format", Wave().Riff().Data({1, 2}).bytes, false, true},
      {"an unknown format", Wave().Riff().Id("fmt ").U32(18).U16(2).Raw(std::vector<uint8_t>(16, 0)).Data({1}).bytes,
       false, true},
      {"no data", Wave().Riff().Pcm(1, 8000, 16).bytes, true, false},
      {"a data chunk past the end", Wave().Riff().Pcm(1, 8000, 16).Id("data").U32(100).Raw({1, 2}).bytes, true, false},
      {"a short format chunk at the end", Wave().Riff().Id("fmt ").U32(18).U16(1).U16(1).bytes, false, false},
      {"two XMA streams", Wave().Riff().Xma(2, 48000, 2).Data({1, 2}).bytes, false, true},
      {"a huge chunk size", Wave().Riff().Id("junk").U32(0xFFFFFFF8u).Pcm(1, 8000, 16).bytes, false, false},
      {"a cut chunk header", Wave().Riff().Raw({'f', 'm', 't'}).bytes, false, false},
      {"an empty file", {}, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Clears all seven words of the record, so that pointers from the case before cannot pass for
    // a result of this one.
    PutWords(kRecord, {0, 0, 0, 0, 0, 0, 0});
    Load(k.file);
    EXPECT_EQ(Format() != 0, k.format);
    EXPECT_EQ(Data() != 0, k.data);
    EXPECT_EQ(U32(kRecord + 24), 0xCAFE0200u);  // the name's hash is kept whatever the file holds
    // A malformed file is not a disc error: the handler is kept for a failing open or read.
    EXPECT_EQ(CallsTo(addr::HandleDiscReadError).size(), 0u);
  }
}

// The loader checks the path before anything else. Not even the name is hashed, so the record
// keeps its old hash as well as its old contents.
TEST_F(SoundFilesTest, APathWithoutTheMarkChangesNothing) {
  PutString(kPath, "game:\\sound\\seven");
  const auto before = Snapshot();
  Load(Wave().Riff().Pcm(1, 8000, 16).Data({1, 2}).bytes);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(SoundFilesTest, ALoadedRecordOfTheSameLoadIdIsKeptAndAnyOtherIsFreedFirst) {
  // The fifth word, at +16, is the load id the record holds, here 0. The first load passes 0 and
  // finds the sound in place; the second passes 5 and has to replace it.
  PutWords(kRecord, {0x60000000u, 0x61000000u, 4, 0x1234, 0});
  Load(Wave().Riff().Pcm(1, 8000, 16).Data({1, 2}).bytes, 0);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::HashName}));
  EXPECT_EQ(Data(), 0x61000000u);

  Load(Wave().Riff().Pcm(1, 8000, 16).Data({1, 2}).bytes, 5);
  // The record's own release (not stubbed) hands back its voice, data and format before the file is opened.
  const std::vector<uint32_t> first = {Targets()[0], Targets()[1], Targets()[2], Targets()[3], Targets()[4]};
  EXPECT_EQ(first, (std::vector<uint32_t>{addr::HashName, addr::AudioLib_ReleaseVoice, addr::Console_XPhysicalFree,
                                          addr::Mem_Free, addr::DiskFile_Open}));
  // The voice was handed back with the old sound, and loading does not create a new one.
  EXPECT_EQ(U32(kRecord + 12), 0u);
  EXPECT_NE(Data(), 0x61000000u);
}

TEST_F(SoundFilesTest, OpenAndReadFailuresGoToTheReadFailureHandler) {
  open_ok_ = false;
  Load(Wave().Riff().bytes);
  auto failures = CallsTo(addr::HandleDiscReadError);
  ASSERT_EQ(failures.size(), 1u);
  // Index 0 of r is r3, so r[1] is r4. Its value tells the two places of failure apart: 834 for
  // the open and 843 for the read.
  EXPECT_EQ(failures[0].r[1], 834u);
  EXPECT_EQ(CallsTo(addr::DiskFile_GetSize).size(), 0u);

  open_ok_ = true;
  read_ok_ = false;
  Load(Wave().Riff().bytes);
  failures = CallsTo(addr::HandleDiscReadError);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].r[1], 843u);
  // After a failed read the file is still closed and its buffer freed, once each, and no data is
  // attached to the record.
  EXPECT_EQ(CallsTo(addr::DiskFile_Close).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Console_XPhysicalFree).size(), 1u);
  EXPECT_EQ(Data(), 0u);
}

// The sound set: file numbers by id, the shared voices' flags, and ids without a sound left alone.
class SoundSetTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_audio);
    // The loader formats two strings for each sound, and the first of the pair has the file number
    // in r5. Counting odd calls keeps numbers_ in step with the loads; a further format call per
    // sound would break that pairing.
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      if ((++formats_ & 1) == 1) numbers_.push_back(c.r5.u32);
    });
    Stub(addr::SoundBank_LoadFile);
    for (uint32_t id = 0; id < 512; ++id) PutU32(kFlags + 4 * id, 0xFFFFFFFFu);
    ctx().r1.u64 = kStackTop;
  }
  uint32_t formats_ = 0;
  std::vector<uint32_t> numbers_;
};

TEST_F(SoundSetTest, EachSoundIdLoadsItsFileNumber) {
  struct Case {
    uint32_t id, flags, number;
  };
  // Without flag 0x800 the number is the id itself. With it, an amount depending on the id is
  // taken off: 34 for 40, 309, 385 and 497, 214 for 310 and 384, and 44 for 498 and 511. The pairs
  // 309/310, 384/385 and 497/498 stand on both sides of each step.
  const Case cases[] = {{3, 0x20, 3}, {40, 0x800, 6}, {96, 0x20, 96}, {309, 0x810, 275}, {310, 0x801, 96}, {384, 0x800, 170},
                        {385, 0x800, 351}, {450, 0x40, 450}, {497, 0x800, 463}, {498, 0x800, 454}, {511, 0x800, 467}};
  for (const Case& k : cases) PutU32(kFlags + 4 * k.id, k.flags);
  PutU32(kFlags + 4 * 170, 0xFFFFFFFFu);
  ClearCalls();
  CallGuest(addr::LoadSoundSet);
  const auto loads = CallsTo(addr::SoundBank_LoadFile);
  // As many loads as cases means that the ids still at -1 were skipped. The loads come in rising
  // id order, so the table has to be sorted by id.
  ASSERT_EQ(loads.size(), std::size(cases));
  for (size_t i = 0; i < loads.size(); ++i) {
    SCOPED_TRACE(cases[i].id);
    EXPECT_EQ(numbers_[i], cases[i].number);
    EXPECT_EQ(loads[i].r3(), kSounds + 28 * cases[i].id);
    EXPECT_EQ(loads[i].r[2], cases[i].id);
  }
  // Id 310 uses file 96 and takes over its flags: 0x801 | 0x20 = 0x821.
  EXPECT_EQ(U32(kFlags + 4 * 310), 0x821u);         // with the categories of id 96
  EXPECT_EQ(U32(kFlags + 4 * 384), 0xFFFFFFFFu);    // or-ed with id 170's -1
  EXPECT_EQ(U32(kFlags + 4 * 96), 0x20u);
  EXPECT_EQ(U32(kFlags + 4 * 7), 0xFFFFFFFFu);
}

// In the Title Update image the loader stands at its own address and finds the flag words and the records
// where that image keeps them; the file numbering is the same.
TEST_F(SoundSetTest, TheTitleUpdateImageUsesItsOwnTables) {
  // Lives to the end of the test, so both the loader and the checks run with this image selected.
  const pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // Each entry covers one 4-byte address with a shift of 0, so the two stubs are still reached
  // where SetUp put them.
  static const guest::CodeRelocation kKept[] = {{addr::SoundBank_LoadFile, addr::SoundBank_LoadFile + 4, 0},
                                                {addr::FormatString, addr::FormatString + 4, 0}};
  guest::SetCodeRelocations({kKept, 2});
  constexpr uint32_t kFlagsB = 0x83A37E28u, kSoundsB = 0x83C2B260u;
  // SetUp filled the flag words of the other image only. Without this loop, the entries of this
  // table would not be marked as having no sound.
  for (uint32_t id = 0; id < 512; ++id) PutU32(kFlagsB + 4 * id, 0xFFFFFFFFu);
  PutU32(kFlagsB + 4 * 498, 0x800);
  Install(guest::addr_b::LoadSoundSet, &guest::LoadSoundSet);
  ClearCalls();
  CallGuest(guest::addr_b::LoadSoundSet);
  const auto loads = CallsTo(addr::SoundBank_LoadFile);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].r3(), kSoundsB + 28 * 498);
  // Same step as in the other image: 498 - 44 = 454.
  EXPECT_EQ(numbers_, (std::vector<uint32_t>{454}));
}

}  // namespace sound_files_test
