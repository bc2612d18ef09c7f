/*
 * Tests the guest's path normalizer, archive index and disk file calls against a file system held
 * in memory. The fixture replaces the guest's file, event and error calls with stubs that read and
 * change files_, open_ and last_error_, while archive images are built byte by byte on the host. A
 * test fills files_ first, runs Archive_Init if it needs an archive, then opens, reads, writes and
 * closes through a 28-byte file record in guest memory. It judges the outcome by the returned
 * register, the words of that record, the recorded calls and the lists of closed handles and freed
 * blocks.
 */
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "tests/guest/platform/services/platform_fixture.h"

namespace {

using pugil::testing::PlatformTest;

constexpr uint32_t kCloseHandle = 0x839C4160;
constexpr uint32_t kGetOverlappedResult = 0x839C4900;
constexpr uint32_t kGetLastError = 0x839C49A8;
constexpr uint32_t kReadFile = 0x839C49B0;
constexpr uint32_t kWriteFile = 0x839C4B38;
constexpr uint32_t kGetFileSize = 0x839C4E10;
constexpr uint32_t kCreateFile = 0x839C4E78;
constexpr uint32_t kCreateEvent = 0x839C50E0;

constexpr uint32_t kArchiveHandleWord = 0x83E3971C;
constexpr uint32_t kArchiveTableWord = 0x83E39F20;
constexpr uint32_t kArchiveCount = 0x83E39724;
constexpr uint32_t kWaitCallbackWord = 0x83E3A038;

// The tests read a file record by offset: +4 is the handle, +8 the size, +12 the archive entry
// index or 0xFFFFFFFF when no entry is in use, +20 the inflated buffer and +24 the error of a
// failed open.
constexpr uint32_t kRecord = 0x83000000;
constexpr uint32_t kPath = 0x83000100;
constexpr uint32_t kMode = 0x83000300;
constexpr uint32_t kDest = 0x83100000;
constexpr uint32_t kArchiveFileName = 0x8200E00C;
// This is the root prefix joined to the string at kArchiveFileName. files_ is keyed by exact text,
// so Archive_Init finds the image only if the guest composes precisely this name.
constexpr const char* kArchivePathText = "game:\\zido_x360.fpg";

std::vector<uint8_t> TextBytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Spellings that differ only in case or slash direction share a key: "data\stage.bin" and
// "Data/Stage.BIN" are both hashed as "DATA/STAGE.BIN". Doubled separators and ".." are not folded
// here, so entry names must be given without them.
uint32_t KeyOf(std::string name) {
  for (char& c : name) c = c == '\\' ? '/' : char(std::toupper(static_cast<unsigned char>(c)));
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(name.data()), uInt(name.size())));
}

// An archive in the game's format: 2048-byte header, 16-byte entries padded to 2048 bytes, then the data.
struct ArchiveEntry {
  std::string name;
  std::vector<uint8_t> data;
  // kStored packs at level 0, which still yields a zlib stream, so it is unpacked like the others.
  // kDamaged has a true offset but corrupt data; kBeyondEnd has good data but an offset past the
  // end of the image.
  enum Kind { kCompressed, kStored, kDamaged, kBeyondEnd } kind = kCompressed;
};

// Overwrites four bytes in place, low byte first, so 0x1A475046 is laid down as 46 50 47 1A. The
// vector must already reach at + 4, as nothing here grows it.
void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> BuildArchive(const std::vector<ArchiveEntry>& entries) {
  const size_t n = entries.size();
  // Rounds the index up to whole 2048-byte blocks: two entries need 32 bytes, so the table takes
  // 2048 and the first data byte falls at 4096. No entries give a table of 0.
  const size_t table = (16 * n + 2047) / 2048 * 2048;
  std::vector<uint8_t> out(2048 + table, 0);
  PutLe32(out, 0, 0x1A475046);
  PutLe32(out, 4, uint32_t(n));
  for (size_t i = 0; i < n; ++i) {
    const ArchiveEntry& e = entries[i];
    // packed_size goes in as the room available and comes back as the length used, which is why
    // the buffer is cut down afterwards.
    uLongf packed_size = compressBound(uLong(e.data.size()));
    std::vector<uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, e.data.data(), uLong(e.data.size()), e.kind == ArchiveEntry::kStored ? 0 : 9);
    packed.resize(packed_size);
    // Starting at byte 2 leaves the two-byte zlib header intact, so the damage lies in the stream
    // behind it and not in its first bytes.
    if (e.kind == ArchiveEntry::kDamaged) {
      for (size_t k = 2; k < packed.size(); k += 3) packed[k] ^= 0x5A;
    }
    const size_t at = 2048 + 16 * i;
    PutLe32(out, at, KeyOf(e.name));
    // The current end of the image is where this entry's data will go, so the offset has to be
    // taken before the insert below. 0x00F00000 is about 15 MB, far past these images of a few
    // kilobytes.
    PutLe32(out, at + 4, e.kind == ArchiveEntry::kBeyondEnd ? 0x00F00000u : uint32_t(out.size()));
    PutLe32(out, at + 8, uint32_t(packed.size()));
    PutLe32(out, at + 12, uint32_t(e.data.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  return out;
}

// The i >> 5 term keeps the bytes from repeating every 256. A shift of 4096 changes each byte by
// 128, so a 4096-byte piece delivered twice or out of order does not compare equal.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7 + (i >> 5));
  return v;
}

class FilesTest : public PlatformTest {
 protected:
  struct OpenFile {
    std::string name;
    uint64_t position = 0;
  };

  void SetUp() override {
    PlatformTest::SetUp();
    InstallHeap();
    InstallStrings();
    PutString(0x8200E000, "w");
    PutString(0x8200E004, "r");
    PutString(0x8200E008, ":\\");
    PutString(kArchiveFileName, "zido_x360.fpg");
    PutString(0x83A389D0, "game:\\");  // root prefix 0

    Stub(kGetLastError, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = last_error_; });
    Stub(kCreateEvent, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = event_fails_ ? 0 : 0xE0E0; });
    // Closing only notes the handle and leaves its open_ entry in place, so a test proves a close
    // through closed_, not through a later read failing.
    Stub(kCloseHandle, [this](vela::PPCContext& c, uint8_t*) { closed_.push_back(c.r3.u32); });
    Stub(kCreateFile, [this](vela::PPCContext& c, uint8_t*) {
      const std::string name = String(c.r3.u32);
      const bool write = (c.r4.u32 & 0x40000000u) != 0;
      // A missing file fails with error 2 unless write access is asked for, in which case it is
      // created empty. An existing file keeps its contents either way.
      if (!files_.count(name)) {
        if (!write) {
          last_error_ = 2;
          c.r3.u64 = 0xFFFFFFFFu;
          return;
        }
        files_[name] = {};
      }
      last_error_ = 0;
      const uint32_t handle = next_handle_++;
      open_[handle] = {name, 0};
      c.r3.u64 = handle;
    });
    Stub(kGetFileSize, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = uint32_t(files_[open_[c.r3.u32].name].size());
    });
    Stub(kReadFile, [this](vela::PPCContext& c, uint8_t* b) {
      auto it = open_.find(c.r3.u32);
      if (it == open_.end()) {
        last_error_ = 6;
        c.r3.u64 = 0;
        return;
      }
      const std::vector<uint8_t>& data = files_[it->second.name];
      const uint32_t overlapped = c.r7.u32;
      // An overlapped read takes its offset from word +8 of the overlapped record and leaves the
      // file position alone; a plain read uses the position and advances it.
      const uint64_t offset = overlapped ? vela::Load32(b, overlapped + 8) : it->second.position;
      // The test for an offset at or past the end comes first because the unsigned subtraction
      // would wrap. With 64 bytes, a read of 16 at offset 60 gives 4, and one at offset 64 gives 0
      // and still succeeds.
      const uint32_t n = offset >= data.size() ? 0 : uint32_t(std::min<uint64_t>(c.r5.u32, data.size() - offset));
      if (n) vela::GuestWrite(b, c.r4.u32, data.data() + offset, n);
      if (!overlapped) it->second.position += n;
      if (c.r6.u32) vela::Store32(b, c.r6.u32, n);
      // The bytes are already copied by now; only the report is held back. 997 is the Win32 code
      // for pending I/O, and polls_left_ sets how many result queries answer 996, not yet
      // complete, before one succeeds.
      if (overlapped && pending_polls_ > 0) {
        polls_left_ = pending_polls_;
        last_error_ = 997;
        c.r3.u64 = 0;
        return;
      }
      c.r3.u64 = 1;
    });
    Stub(kGetOverlappedResult, [this](vela::PPCContext& c, uint8_t*) {
      if (polls_left_ > 0) {
        --polls_left_;
        last_error_ = 996;
        c.r3.u64 = 0;
        return;
      }
      c.r3.u64 = 1;
    });
    // Each write is appended, whatever the position, and is reported as complete.
    Stub(kWriteFile, [this](vela::PPCContext& c, uint8_t*) {
      auto& file = files_[open_[c.r3.u32].name];
      const auto bytes = Bytes(c.r4.u32, c.r5.u32);
      file.insert(file.end(), bytes.begin(), bytes.end());
      vela::Store32(base(), c.r6.u32, c.r5.u32);
      c.r3.u64 = 1;
    });
  }

  void InitArchive(const std::vector<ArchiveEntry>& entries) {
    files_[kArchivePathText] = BuildArchive(entries);
    CallGuest(guest::addr::Archive_Init);
  }

  // Returns the guest's result, 1 for opened and 0 for failed. The argument registers are loaded
  // on every call because the previous call leaves its result in r3.
  uint32_t Open(const std::string& path, const std::string& mode, uint32_t record = kRecord) {
    PutString(kPath, path);
    PutString(kMode, mode);
    ctx().r3.u64 = record;
    ctx().r4.u64 = kPath;
    ctx().r5.u64 = kMode;
    CallGuest(guest::addr::DiskFile_Open);
    return ctx().r3.u32;
  }
  uint32_t Read(uint32_t count, uint32_t dest = kDest, uint32_t record = kRecord) {
    ctx().r3.u64 = record;
    ctx().r4.u64 = dest;
    ctx().r5.u64 = count;
    CallGuest(guest::addr::DiskFile_Read);
    return ctx().r3.u32;
  }
  void Close(uint32_t record = kRecord) {
    ctx().r3.u64 = record;
    CallGuest(guest::addr::DiskFile_Close);
  }
  // Each piece lands on the same guest address, so it is copied out before the next read. 10000
  // bytes in pieces of 4096 arrive as 4096, 4096 and 1808, and the read that returns 0 ends the
  // loop.
  std::vector<uint8_t> ReadAll(uint32_t piece) {
    std::vector<uint8_t> all;
    for (;;) {
      const uint32_t n = Read(piece);
      if (n == 0) break;
      const auto part = PlatformTest::Bytes(kDest, n);
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  }
  uint32_t CreateFileCalls(const std::string& name) {
    uint32_t n = 0;
    for (const auto& c : CallsTo(kCreateFile)) n += String(c.r3()) == name;
    return n;
  }

  std::map<std::string, std::vector<uint8_t>> files_;
  std::map<uint32_t, OpenFile> open_;
  std::vector<uint32_t> closed_;
  uint32_t next_handle_ = 0x100;
  uint32_t last_error_ = 0;
  bool event_fails_ = false;
  // pending_polls_ is the setting a test chooses; polls_left_ is the running count, reloaded from
  // it by each overlapped read. At 0, reads complete at once.
  int pending_polls_ = 0;
  int polls_left_ = 0;
};

TEST_F(FilesTest, NormalizePathFoldsSeparatorsAndParentSegments) {
  // A pair of separators becomes one, so three leave two; a single leading one is dropped, while
  // two leave one. A ".." with no segment before it is kept.
  const struct {
    const char* path;
    const char* result;
  } cases[] = {
      {"a/b/../c", "a\\c"},
      {"a\\b\\c\\..\\..\\d", "a\\d"},
      {"a\\..\\b", "b"},
      {"..\\a", "..\\a"},
      {"\\\\srv\\x", "\\srv\\x"},
      {"data//ui\\menu.xml", "data\\ui\\menu.xml"},
      {"a\\\\\\b", "a\\\\b"},
      {"/ui/title.xml", "ui\\title.xml"},
  };
  for (const auto& c : cases) {
    PutString(kPath, c.path);
    ctx().r3.u64 = 0x83000400;
    ctx().r4.u64 = kPath;
    CallGuest(guest::addr::NormalizePath);
    EXPECT_EQ(String(0x83000400), std::string("game:\\") + c.result) << c.path;
  }
}

TEST_F(FilesTest, NormalizePathStaysInsideThePathBuffer) {
  PutString(kPath, std::string(600, 'x'));
  // The snapshot follows the writing of the input, so that only the call's own changes count. The
  // 272 bytes allowed are 271 characters and the terminator; with the six-character root, 265 of
  // the 600 remain.
  auto snap = Snapshot();
  ctx().r3.u64 = 0x83000400;
  ctx().r4.u64 = kPath;
  CallGuest(guest::addr::NormalizePath);
  EXPECT_EQ(String(0x83000400).size(), 271u);
  EXPECT_TRUE(snap.ChangesOutside({{0x83000400, 272}}).empty());
}

TEST_F(FilesTest, ArchiveEntriesReadInPiecesWhateverTheNameCase) {
  const auto big = Pattern(10000, 3);
  const auto stored = Pattern(3000, 99);
  InitArchive({{"data/stage.bin", big}, {"data/sound/bank.xwb", stored, ArchiveEntry::kStored}});
  ASSERT_NE(U32(kArchiveTableWord), 0u);
  EXPECT_EQ(U32(kArchiveCount), 2u);
  // r[0] is r3, so r[5] is r8, the flags argument of the create call.
  EXPECT_EQ(CallsTo(kCreateFile).at(0).r[5], 0x60000000u) << "the archive opens overlapped and unbuffered";

  for (const char* name : {"Data\\Stage.BIN", "data/stage.bin", "DATA//STAGE.bin", "\\data\\x\\..\\stage.bin"}) {
    ClearCalls();
    ASSERT_EQ(Open(name, "rb"), 1u) << name;
    EXPECT_EQ(U32(kRecord + 12), 0u) << name;
    EXPECT_EQ(U32(kRecord + 8), 10000u) << "the unpacked size";
    EXPECT_TRUE(CallsTo(kCreateFile).empty()) << "the file system is not asked";
    EXPECT_EQ(ReadAll(4096), big) << name;
    EXPECT_EQ(Read(10), 0u) << "nothing past the end";
    // Close zeroes this word, so the address must be saved first to compare it with the freed
    // block.
    const uint32_t buffer = U32(kRecord + 20);
    Close();
    ASSERT_FALSE(freed_.empty());
    EXPECT_EQ(freed_.back(), buffer) << "the inflated entry goes back to the C runtime heap";
    EXPECT_EQ(U32(kRecord + 20), 0u);
    EXPECT_EQ(U32(kRecord + 12), 0xFFFFFFFFu);
  }

  ASSERT_EQ(Open("data\\sound\\bank.xwb", "r"), 1u);
  EXPECT_EQ(U32(kRecord + 12), 1u);
  ctx().r3.u64 = kRecord;
  CallGuest(guest::addr::DiskFile_GetSize);
  EXPECT_EQ(ctx().r3.u32, 3000u);
  EXPECT_EQ(ReadAll(1000), stored);
}

TEST_F(FilesTest, DamagedEntriesReadAsNothingEveryTime) {
  InitArchive({{"good.bin", Pattern(500, 1)},
               {"bad.bin", Pattern(5000, 2), ArchiveEntry::kDamaged},
               {"gone.bin", Pattern(800, 3), ArchiveEntry::kBeyondEnd}});
  for (const char* name : {"bad.bin", "gone.bin"}) {
    ASSERT_EQ(Open(name, "r"), 1u) << name;
    // Clearing both lists after the open limits the comparison to blocks taken by the reads. Two
    // attempts show that a failed read leaves nothing behind that a second one would take for
    // data.
    allocated_.clear();
    freed_.clear();
    auto snap = Snapshot();
    for (int attempt = 0; attempt < 2; ++attempt) EXPECT_EQ(Read(100), 0u) << name;
    EXPECT_EQ(U32(kRecord + 20), 0u) << "the entry stays un-inflated";
    EXPECT_EQ(U32(kRecord + 16), 0u);
    std::vector<uint32_t> a = allocated_, f = freed_;
    // Sorted because blocks may be given back in another order than they were taken.
    std::sort(a.begin(), a.end());
    std::sort(f.begin(), f.end());
    EXPECT_EQ(a, f) << "every block taken for the attempt is given back";
    EXPECT_TRUE(snap.ChangesOutside({{kHeapBase, 0x01000000}, {kStackTop - kStackSize, kStackSize},
                                     {0x83E39708, 20}, {kRecord, 28}})
                    .empty())
        << name;
    Close();
  }
  ASSERT_EQ(Open("good.bin", "r"), 1u);
  EXPECT_EQ(ReadAll(64), Pattern(500, 1));
}

TEST_F(FilesTest, FirstOfTwoEntriesWithTheSameKeyIsFound) {
  // Both names upper-case to "DUP.TXT". The texts differ in length, 5 against 7, so the size alone
  // shows which entry was chosen.
  InitArchive({{"dup.txt", TextBytes(std::string("first"))}, {"DUP.TXT", TextBytes(std::string("second!"))}});
  ASSERT_EQ(Open("dup.txt", "r"), 1u);
  EXPECT_EQ(U32(kRecord + 12), 0u);
  EXPECT_EQ(U32(kRecord + 8), 5u);
}

TEST_F(FilesTest, WriteModeAndUnknownNamesGoToTheFileSystem) {
  // The archive holds the very name that is opened for writing, so the create call below shows
  // that write mode passes the index by.
  InitArchive({{"save.dat", Pattern(10, 0)}});
  ClearCalls();
  ASSERT_EQ(Open("save.dat", "wb"), 1u);
  auto create = CallsTo(kCreateFile).at(0);
  EXPECT_EQ(String(create.r3()), "game:\\save.dat");
  EXPECT_EQ(create.r4(), 0x40000000u);
  EXPECT_EQ(create.r5(), 1u);
  EXPECT_EQ(uint32_t(create.r[4]), 4u) << "open, creating if missing";
  EXPECT_EQ(uint32_t(create.r[5]), 0x80u);
  EXPECT_EQ(U32(kRecord + 12), 0xFFFFFFFFu);

  PutString(0x83200000, "hello");
  ctx().r3.u64 = kRecord;
  ctx().r4.u64 = 0x83200000;
  ctx().r5.u64 = 5;
  CallGuest(guest::addr::DiskFile_Write);
  EXPECT_EQ(ctx().r3.u32, 5u);
  EXPECT_EQ(U32(kRecord + 8), 5u) << "the size grows with what was written";
  const uint32_t handle = U32(kRecord + 4);
  Close();
  EXPECT_EQ(closed_.back(), handle);
  EXPECT_EQ(U32(kRecord + 4), 0u);
  EXPECT_EQ(Read(5), 0u) << "a closed record transfers nothing";

  ClearCalls();
  files_["game:\\notes.txt"] = TextBytes(std::string("plain text"));
  ASSERT_EQ(Open("/notes.txt", "r"), 1u);
  create = CallsTo(kCreateFile).at(0);
  EXPECT_EQ(create.r4(), 0x80000000u);
  EXPECT_EQ(uint32_t(create.r[4]), 3u);
  EXPECT_EQ(uint32_t(create.r[5]), 0x08000000u);
  EXPECT_EQ(U32(kRecord + 8), 10u);
  EXPECT_EQ(ReadAll(4), TextBytes(std::string("plain text")));
  Close();
}

TEST_F(FilesTest, FailedOpenKeepsTheInvalidHandleAndTheError) {
  EXPECT_EQ(Open("missing.bin", "r"), 0u);
  EXPECT_EQ(U32(kRecord + 4), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kRecord + 24), 2u);
  EXPECT_EQ(U32(kRecord + 12), 0xFFFFFFFFu);
  PutString(kPath, "missing.bin");
  ctx().r3.u64 = kPath;
  CallGuest(guest::addr::DiskFile_Exists);
  EXPECT_EQ(ctx().r3.u32, 0u);
  files_["game:\\here.bin"] = {1, 2, 3};
  PutString(kPath, "here.bin");
  ctx().r3.u64 = kPath;
  CallGuest(guest::addr::DiskFile_Exists);
  EXPECT_EQ(ctx().r3.u32, 1u);
  // Only the second probe opened anything; the failed one has no handle to close.
  EXPECT_EQ(closed_.size(), 1u) << "the probe closes what it opened";
}

TEST_F(FilesTest, PendingReadsRunTheWaitCallbackOncePerPoll) {
  files_["game:\\f.bin"] = Pattern(64, 5);
  Stub(0x82600000);
  PutU32(kWaitCallbackWord, 0x82600000);
  // Three queries answer "not complete", each followed by one callback, and the fourth succeeds:
  // hence 3 callbacks and 4 result queries below.
  pending_polls_ = 3;
  PutString(kPath, "game:\\f.bin");
  ctx().r3.u64 = kPath;
  ctx().r4.u64 = 0x83000000;
  ctx().r5.u64 = 0x80000000u;
  ctx().r6.u64 = 1;
  ctx().r7.u64 = 3;
  ctx().r8.u64 = 0;
  ctx().r9.u64 = 0;
  CallGuest(kCreateFile);
  const uint32_t handle = ctx().r3.u32;
  ctx().r3.u64 = handle;
  ctx().r4.u64 = 0x83000200;  // overlapped record
  ctx().r5.u64 = 16;
  ctx().r6.u64 = kDest;
  ctx().r7.u64 = 8;
  CallGuest(guest::addr::DiskFile_ReadAt);
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_EQ(U32(0x83000208), 16u) << "the offset goes into the overlapped record";
  EXPECT_EQ(CallsTo(0x82600000).size(), 3u);
  EXPECT_EQ(CallsTo(kGetOverlappedResult).size(), 4u);
  const auto data = Pattern(64, 5);
  EXPECT_EQ(PlatformTest::Bytes(kDest, 8), std::vector<uint8_t>(data.begin() + 16, data.begin() + 24));

  // Any other error ends the read as a failure.
  Stub(kGetOverlappedResult, [this](vela::PPCContext& c, uint8_t*) { last_error_ = 38; c.r3.u64 = 0; });
  ctx().r3.u64 = handle;
  ctx().r4.u64 = 0x83000200;
  ctx().r5.u64 = 0;
  ctx().r6.u64 = kDest;
  ctx().r7.u64 = 8;
  CallGuest(guest::addr::DiskFile_ReadAt);
  EXPECT_EQ(ctx().r3.u32, 0u);

  // A read refused at once, not left pending, is a failure without a wait.
  ClearCalls();
  // The only handle given out is 0x100, so 0x200 is unknown to the stub and the read fails with
  // error 6 instead of 997.
  ctx().r3.u64 = handle + 0x100;  // no file is open on it
  ctx().r4.u64 = 0x83000200;
  ctx().r5.u64 = 0;
  ctx().r6.u64 = kDest;
  ctx().r7.u64 = 8;
  CallGuest(guest::addr::DiskFile_ReadAt);
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(kReadFile).size(), 1u);
  EXPECT_TRUE(CallsTo(kGetOverlappedResult).empty());
  EXPECT_TRUE(CallsTo(0x82600000).empty());
}

TEST_F(FilesTest, ArchiveThatCannotBeUsedLeavesPlainFiles) {
  event_fails_ = true;
  InitArchive({{"a.bin", Pattern(10, 0)}});
  EXPECT_EQ(U32(kArchiveHandleWord), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kArchiveTableWord), 0u);
  EXPECT_EQ(closed_.size(), 1u) << "the archive file is closed again";
  EXPECT_EQ(CallsTo(kGetLastError).size(), 2u);

  event_fails_ = false;
  closed_.clear();
  // Built by hand because InitArchive would put a sound image in place. At 16 bytes an entry the
  // claimed count needs nearly 32 GB, and the allocation count must show that no block was asked
  // for.
  auto archive = BuildArchive({{"a.bin", Pattern(10, 0)}});
  PutLe32(archive, 4, 0x7FFFFFFF);  // an index that cannot be real
  files_[kArchivePathText] = archive;
  const size_t before = allocated_.size();
  CallGuest(guest::addr::Archive_Init);
  EXPECT_EQ(U32(kArchiveHandleWord), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kArchiveTableWord), 0u);
  EXPECT_EQ(allocated_.size(), before);
  EXPECT_EQ(closed_.size(), 2u) << "event and file";
  EXPECT_EQ(Open("a.bin", "r"), 0u) << "goes to the file system, which has no such file";

  files_.erase(kArchivePathText);
  CallGuest(guest::addr::Archive_Init);
  EXPECT_EQ(U32(kArchiveHandleWord), 0xFFFFFFFFu) << "no archive file";
}

TEST_F(FilesTest, ShutdownClosesAndFreesTheIndex) {
  InitArchive({{"a.bin", Pattern(10, 0)}});
  // Both words are overwritten by the shutdown, so they are saved first. The expected list also
  // fixes the order: the event is closed before the file.
  const uint32_t table = U32(kArchiveTableWord);
  const uint32_t handle = U32(kArchiveHandleWord);
  CallGuest(guest::addr::Archive_Shutdown);
  EXPECT_EQ(closed_, (std::vector<uint32_t>{0xE0E0, handle}));
  EXPECT_EQ(freed_.back(), table);
  EXPECT_EQ(U32(kArchiveHandleWord), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kArchiveTableWord), 0u);
  EXPECT_EQ(U32(0x83E39708 + 16), 0xFFFFFFFFu);
  CallGuest(guest::addr::Archive_Shutdown);
  EXPECT_EQ(closed_.size(), 2u) << "a second shutdown does nothing";
}

TEST_F(FilesTest, WaitCallbackIsStored) {
  ctx().r3.u64 = 0x823E9A98;
  CallGuest(guest::addr::DiskFile_SetWaitCallback);
  EXPECT_EQ(U32(kWaitCallbackWord), 0x823E9A98u);
}

}  // namespace
