// Whole arcade data files loaded by number: the name picked from the file name table, the open, size, read
// and close of the arcade file services in that order, the result for each outcome, the retried open, and
// the file number noted in the history whatever the load gave.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/select_art_fixture.h"

namespace {

using namespace select_art_test;

constexpr uint32_t kNameTable = 0x83A22048u, kFileState = 0x83E09DE8u;
constexpr uint32_t kName = 0x83A40010u, kBuffer = 0x40200000u;

class SelectArtFilesTest : public SelectArtTest {
 protected:
  void SetUp() override {
    SelectArtTest::SetUp();
    StubAll({addr::ArcadeSvc_CloseFile, addr::NativeSvc_NoteFileNumber});
    StubOpen(0);
    StubFile(0x40, 0);
  }
  // The open answers 0 for the first `failures` opens, then the file state record.
  void StubOpen(int failures) {
    opens_ = 0;
    Stub(addr::ArcadeSvc_OpenFile, [this, failures](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = ++opens_ > failures ? kFileState : 0;
    });
  }
  // A file of `size` bytes (no size written when `size` is negative: no file open) whose read answers
  // `status`; a read that works fills the buffer with 0xA5.
  void StubFile(int64_t size, uint32_t status) {
    Stub(addr::ArcadeSvc_GetFileSize, [size](vela::PPCContext& c, uint8_t* b) {
      if (size >= 0) vela::Store32(b, c.r4.u32, uint32_t(size));
      c.r3.u64 = size >= 0 ? 1 : 0;
    });
    Stub(addr::ArcadeSvc_ReadFile, [status](vela::PPCContext& c, uint8_t* b) {
      if (status == 0) {
        for (uint32_t i = 0; i < c.r4.u32; ++i) vela::Store8(b, c.r5.u32 + i, 0xA5);
      }
      c.r3.u64 = status;
    });
  }
  int opens_ = 0;
};

TEST_F(SelectArtFilesTest, LoadsTheNamedFileThroughTheFileServicesInOrder) {
  PutU32(kNameTable + 4 * 13, kName);
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::ArcadeFile_LoadByNumber, 13, kBuffer, 1), 0x40u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::ArcadeSvc_OpenFile, addr::ArcadeSvc_GetFileSize,
                                              addr::ArcadeSvc_ReadFile, addr::ArcadeSvc_CloseFile,
                                              addr::NativeSvc_NoteFileNumber}));
  const auto& calls = Calls();
  EXPECT_EQ(calls[0].r3(), kName);
  EXPECT_EQ(calls[0].r4(), 1u) << "the third word is handed on to the open";
  EXPECT_EQ(calls[1].r3(), kFileState);
  EXPECT_EQ(calls[2].r3(), kFileState);
  EXPECT_EQ(calls[2].r4(), 0x40u);
  EXPECT_EQ(calls[2].r5(), kBuffer);
  EXPECT_EQ(calls[3].r3(), kFileState);
  EXPECT_EQ(calls[4].r[0], 13u);
  // The services filled the buffer; the loader itself wrote only its own stack.
  const auto changes = before.ChangesOutside({kStack, {kBuffer, 0x40}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(SelectArtFilesTest, AnswersTheSizeOnlyWhenTheWholeFileWasRead) {
  const struct {
    const char* what;
    int64_t size;
    uint32_t status;
    uint32_t result;
  } cases[] = {
      {"a file read whole", 0x1234, 0, 0x1234},
      {"an empty file, the same as a failure", 0, 0, 0},
      {"a read that failed during online play", 0x1234, 0x0B000001u, 0},
      {"no file open: no size, and the read fails", -1, 0x0B000001u, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StubFile(c.size, c.status);
    PutU32(kNameTable + 4 * 5, kName);
    EXPECT_EQ(Call(addr::ArcadeFile_LoadByNumber, 5, kBuffer, 0), c.result);
    ASSERT_EQ(CallsTo(addr::ArcadeSvc_ReadFile).size(), 1u);
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_ReadFile)[0].r4(), uint32_t(c.size < 0 ? 0 : c.size));
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_CloseFile).size(), 1u);
    EXPECT_EQ(CallsTo(addr::NativeSvc_NoteFileNumber).size(), 1u) << "noted whatever the outcome";
  }
}

// The history takes the number's low 16 bits as a signed value: 0x8000 and above arrive negative.
TEST_F(SelectArtFilesTest, NotesTheFileNumberAsASignedHalfWord) {
  const struct {
    uint32_t number;
    uint64_t noted;
  } cases[] = {{0, 0}, {12, 12}, {0x7FFF, 0x7FFF}, {0x8000, ~uint64_t{0x7FFF}}, {0x12345, 0x2345}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    Call(addr::ArcadeFile_LoadByNumber, c.number, kBuffer, 0);
    ASSERT_EQ(CallsTo(addr::NativeSvc_NoteFileNumber).size(), 1u);
    EXPECT_EQ(CallsTo(addr::NativeSvc_NoteFileNumber)[0].r[0], c.noted);
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_OpenFile)[0].r3(), U32(kNameTable + 4 * c.number));
  }
}

// An open that answers 0 is tried again at once, ten opens in all; after the tenth the load answers 0
// without touching the file.
TEST_F(SelectArtFilesTest, RetriesAnOpenThatAnswersZeroTenTimesInAll) {
  const struct {
    int failures;
    size_t opens;
    uint32_t result;
  } cases[] = {{0, 1, 0x40}, {3, 4, 0x40}, {9, 10, 0x40}, {10, 10, 0}, {50, 10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failures);
    StubOpen(c.failures);
    EXPECT_EQ(Call(addr::ArcadeFile_LoadWhole, kName, kBuffer, 0), c.result);
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_OpenFile).size(), c.opens);
    const size_t rest = c.result != 0 ? 1 : 0;
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_GetFileSize).size(), rest);
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_ReadFile).size(), rest);
    EXPECT_EQ(CallsTo(addr::ArcadeSvc_CloseFile).size(), rest);
  }
}

TEST_F(SelectArtFilesTest, ANumberWhoseOpensAllFailIsStillNoted) {
  StubOpen(100);
  EXPECT_EQ(Call(addr::ArcadeFile_LoadByNumber, 9, kBuffer, 0), 0u);
  ASSERT_EQ(CallsTo(addr::NativeSvc_NoteFileNumber).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NativeSvc_NoteFileNumber)[0].r[0], 9u);
}

}  // namespace
