// The upload stream's end and free, and the byte cursor of the event payload writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/replication/routines.h"
#include "tests/support/guest_fixture.h"

namespace upload_stream_test {

namespace addr = guest::addr;
using pugil::testing::Targets;

// Runs the finish and the free of an upload stream on hand-written guest memory, with the
// allocator's free, the message start and one completion native stubbed, so that the tests can
// check which calls are made, in what order and with what arguments. SetUp lays out the data block
// and PendingStream the stream that points to it; snapshots then show which words were allowed to
// change. The last test stands apart and writes four words through a byte cursor.
constexpr uint32_t kStream = 0x40000000u, kBlock = 0x40001000u, kData = 0x40002000u;
constexpr uint32_t kNative = 0x82F00000u;
constexpr uint32_t kNativeIndex = 5;

class UploadStreamTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_replication);
    Stub(addr::Mem_Free);
    Stub(addr::ScriptSync_BeginMessage, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = record_answer_; });
    Stub(kNative);
    // Entries are 12 bytes with the function's address at +4, so index 5 is written at NativeTable
    // + 64. The stub must be registered under that address for the stream's completion index to
    // reach it.
    PutU32(guest::script_natives::NativeTable + 12 * kNativeIndex + 4, kNative);
    PutWords(kBlock, {0, 64, kData});
  }
  // An open stream whose last chunk has gone, with its completion native.
  void PendingStream(uint32_t completion) { PutWords(kStream, {1, 0, 64, kBlock, 1, 0, completion}); }

  // Read by the stub at each call, so a test may change it after SetUp. Non-zero lets the finish
  // go on, 0 makes it leave the stream alone.
  uint32_t record_answer_ = 0x40003000u;
};

TEST_F(UploadStreamTest, FinishReportsTheEndAndFreesTheStream) {
  PendingStream(kNativeIndex);
  const auto before = Snapshot();
  CallWith(addr::NetUploadStream_Finish, {kStream});
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::ScriptSync_BeginMessage, kNative, addr::Mem_Free, addr::Mem_Free}));
  EXPECT_EQ(Calls()[0].r3(), 112u);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(Calls()[1].r3(), kBlock) << "the completion native gets the data block";
  EXPECT_EQ(Calls()[2].r3(), kData);
  EXPECT_EQ(Calls()[3].r3(), kBlock);
  // The open word at +0 and the two words at +12 and +16 may change, and nothing else: the 64 at
  // +8 and the completion index at +24 stay.
  EXPECT_TRUE(before.ChangesOutside({{kStream, 4}, {kStream + 12, 8}}).empty());
  EXPECT_EQ(U32(kStream), 0u);
  EXPECT_EQ(U32(kStream + 12), 0u);
  EXPECT_EQ(U32(kStream + 16), 0u);
}

TEST_F(UploadStreamTest, FinishWithoutCompletionNativeOnlyFrees) {
  PendingStream(0xFFFFFFFFu);
  CallWith(addr::NetUploadStream_Finish, {kStream});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ScriptSync_BeginMessage, addr::Mem_Free, addr::Mem_Free}));
  EXPECT_EQ(U32(kStream + 16), 0u);
}

// A closed stream, one with nothing pending, and one whose event 112 finds no room: nothing changes, and
// the last is tried again later.
TEST_F(UploadStreamTest, FinishWaitsUntilItCanReport) {
  struct Case {
    uint32_t open, pending, answer;
    size_t calls;
  };
  // The first two cases stop before the message start, so no call is logged; the third reaches it,
  // gets 0 and goes no further, which leaves one call.
  for (const Case& c : {Case{0, 1, 1, 0}, Case{1, 0, 1, 0}, Case{1, 1, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.open << c.pending << c.answer);
    ClearCalls();
    PendingStream(kNativeIndex);
    PutU32(kStream, c.open);
    PutU32(kStream + 16, c.pending);
    record_answer_ = c.answer;
    const auto before = Snapshot();
    CallWith(addr::NetUploadStream_Finish, {kStream});
    EXPECT_EQ(Calls().size(), c.calls);
    EXPECT_TRUE(before.Changes().empty());
  }
}

TEST_F(UploadStreamTest, FreeReleasesDataThenBlock) {
  PendingStream(kNativeIndex);
  CallWith(addr::NetUploadStream_Free, {kStream});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Mem_Free, addr::Mem_Free}));
  // The data's address is held in the block at +8, so the block has to outlive the data.
  EXPECT_EQ(Calls()[0].r3(), kData);
  EXPECT_EQ(Calls()[1].r3(), kBlock);
  EXPECT_EQ(U32(kStream), 0u);
  EXPECT_EQ(U32(kStream + 12), 0u);
  EXPECT_EQ(U32(kStream + 16), 1u) << "the finish word is the finish's own";
}

TEST_F(UploadStreamTest, WriteVec4WritesBigEndianBytesAtAnUnalignedCursor) {
  // kOut ends in 3, so none of the four words lands on a word boundary. The cursor is a guest word
  // holding the write address, here moved from 0x40006003 to 0x40006013.
  constexpr uint32_t kFloats = 0x40004000u, kCursor = 0x40005000u, kOut = 0x40006003u;
  PutWords(kFloats, {0x3F800000u, 0xC0000000u, 0x01020304u, 0xA0B0C0D0u});
  PutU32(kCursor, kOut);
  const auto before = Snapshot();
  CallWith(addr::ByteCursor_WriteVec4, {kFloats, kCursor});
  EXPECT_EQ(Bytes(kOut, 16), (std::vector<uint8_t>{0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 1, 2, 3, 4, 0xA0, 0xB0, 0xC0,
                                                   0xD0}));
  EXPECT_EQ(U32(kCursor), kOut + 16);
  EXPECT_TRUE(before.ChangesOutside({{kOut, 16}, {kCursor, 4}}).empty());
}

}  // namespace upload_stream_test
