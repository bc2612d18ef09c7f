// The lobby's request queue: tags and blocks in, the same out, across the ring's end; a full queue reports
// -2000 once; looking for a tag skips block data; removing a tag keeps every other entry in order.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

class RequestQueueTest : public LobbyMachineTest {};

TEST_F(RequestQueueTest, AFreshQueueIsEmptyAndATagMakesItHoldFourBytes) {
  Run(addr::LobbyMsg_Reset, {kQueue});
  EXPECT_EQ(Run(addr::LobbyMsg_IsEmpty, {kQueue}), 1u);
  EXPECT_EQ(Run(addr::LobbyMsg_ContainsTag, {kQueue, 0}), 0u);
  PutTag(24);
  EXPECT_EQ(Run(addr::LobbyMsg_IsEmpty, {kQueue}), 0u);
  EXPECT_EQ(Held(), TagBytes(24));
  EXPECT_EQ(Run(addr::LobbyMsg_ContainsTag, {kQueue, 24}), 1u);
  EXPECT_EQ(Run(addr::LobbyMsg_ContainsTag, {kQueue, 25}), 0u);
  // Only the bytes the queue holds are looked at, whatever the stack holds past them.
  for (uint32_t a = kStackTop - 0x10000; a < kStackTop; a += 4) PutU32(a, 25);
  EXPECT_EQ(Run(addr::LobbyMsg_ContainsTag, {kQueue, 25}), 0u);
}

TEST_F(RequestQueueTest, ThePutLogsTheTagWithItsNameAndResetClearsTheStorage) {
  PutU32(0x83A4EA68u + 4 * (32 - 2), 0x82123450u);  // the name of request 32
  PutU8(kQueue + 100, 0x55);
  PutU32(kQueue + 0x4000, 7);
  PutU32(kQueue + 0x4004, 3);
  const auto before = Snapshot();
  Run(addr::LobbyMsg_Reset, {kQueue});
  EXPECT_EQ(U8(kQueue + 100), 0u);
  EXPECT_EQ(WriteIndex(), 0u);
  EXPECT_EQ(ReadIndex(), 0u);
  EXPECT_TRUE(before.ChangesOutside({{kQueue, 0x4008}}).empty());
  // With no resolver installed the tag name comes from the request names.
  PutU32(0x847F89F8u, addr::LobbyRequest_Name);
  ClearCalls();
  PutTag(32);
  ASSERT_EQ(CallsTo(addr::NetPrintf).size(), 1u);
  const auto line = CallsTo(addr::NetPrintf)[0];
  EXPECT_EQ(line.r3(), 0x82021DA8u);
  EXPECT_EQ(line.r4(), 32u);
  EXPECT_EQ(line.r5(), 0x82123450u);
}

TEST_F(RequestQueueTest, TagNamesComeFromTheResolverOrTheTwoDefaultNames) {
  PutU32(0x83A4EA44u, 0x82000010u);
  PutU32(0x83A4EA48u, 0x82000020u);
  struct Case {
    uint32_t resolver_answer, tag, name;
  };
  const Case cases[] = {{0, 0, 0x82000010u}, {0, 1, 0x82000020u}, {0, 5, 0}, {0x82000030u, 5, 0x82000030u},
                        {0x82000030u, 1, 0x82000030u}};
  for (const Case& c : cases) {
    PutU32(0x847F89F8u, 0x82300000u);
    Stub(0x82300000u, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = c.resolver_answer; });
    EXPECT_EQ(Run(addr::LobbyMsg_TagName, {kQueue, c.tag}), c.name) << c.tag;
    PutU32(0x847F89F8u, 0);
    if (c.resolver_answer == 0) EXPECT_EQ(Run(addr::LobbyMsg_TagName, {kQueue, c.tag}), c.name) << c.tag;
  }
  // Request names: ids 2 to 36 have one; 0, 1 and 37 do not.
  PutU32(0x83A4EA68u, 0x82000040u);
  PutU32(0x83A4EA68u + 4 * 34, 0x82000050u);
  PutU32(0x83A4EA68u + 4 * 35, 0x82000060u);
  EXPECT_EQ(Run(addr::LobbyRequest_Name, {2}), 0x82000040u);
  EXPECT_EQ(Run(addr::LobbyRequest_Name, {36}), 0x82000050u);
  EXPECT_EQ(Run(addr::LobbyRequest_Name, {37}), 0u);
  EXPECT_EQ(Run(addr::LobbyRequest_Name, {1}), 0u);
}

TEST_F(RequestQueueTest, SixteenThousandThreeHundredEightyThreeBytesFitAndTheNextIsFatalOnce) {
  Stub(addr::Lobby_LeaveOnError, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 77; });
  for (uint32_t i = 0; i < 0x4000; ++i) PutU8(kScratch + i, uint8_t(i));
  EXPECT_EQ(Run(addr::LobbyMsg_Append, {kQueue, kScratch, 0x3FFF}), kQueue);
  EXPECT_TRUE(CallsTo(addr::Lobby_LeaveOnError).empty());
  EXPECT_EQ(WriteIndex(), 0x3FFFu);
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::LobbyMsg_Append, {kQueue, kScratch, 2}), 77u);
  ASSERT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
  EXPECT_EQ(int32_t(CallsTo(addr::Lobby_LeaveOnError)[0].r3()), -2000);
  EXPECT_TRUE(before.Changes().empty());
  // A count of 0 does nothing.
  EXPECT_EQ(Run(addr::LobbyMsg_Append, {kQueue, kScratch, 0}), kQueue);
}

TEST_F(RequestQueueTest, AFullQueueInsideTheFatalPathDoesNotEnterItAgain) {
  PutU32(kQueue + 0x4000, 0x3FFF);
  // The fatal-error routine queues the leave itself, into the same full queue.
  Stub(addr::Lobby_LeaveOnError, [&](vela::PPCContext&, uint8_t*) { PutTag(19); });
  PutTag(15);
  EXPECT_EQ(CallsTo(addr::Lobby_LeaveOnError).size(), 1u);
}

TEST_F(RequestQueueTest, ARequestThatStraddlesTheEndOfTheRingReadsBackUnchanged) {
  PutU32(kQueue + 0x4000, 0x3FFE);
  PutU32(kQueue + 0x4004, 0x3FFE);
  PutTag(24);
  PutWordBlob(0x11223344u);
  PutWordBlob(0x55667788u);
  EXPECT_EQ(WriteIndex(), 0x3FFEu + 28 - 0x4000);
  EXPECT_EQ(Run(addr::LobbyMsg_ContainsTag, {kQueue, 24}), 1u);
  EXPECT_EQ(Run(addr::LobbyMsg_PeekTag, {kQueue}), 24u);
  EXPECT_EQ(Run(addr::LobbyMsg_GetTag, {kQueue}), 24u);
  EXPECT_EQ(Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch + 0x100, 4}), 4u);
  EXPECT_EQ(U32(kScratch + 0x100), 0x11223344u);
  EXPECT_EQ(Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch + 0x100, 4}), 4u);
  EXPECT_EQ(U32(kScratch + 0x100), 0x55667788u);
  EXPECT_EQ(Run(addr::LobbyMsg_IsEmpty, {kQueue}), 1u);
}

TEST_F(RequestQueueTest, PeekAndReadOfMoreThanIsHeldConsumeNothing) {
  PutTag(9);
  PutU32(kScratch + 0x200, 0xDEADBEEFu);
  EXPECT_EQ(Run(addr::LobbyMsg_Peek, {kQueue, 0, 4}), 4u);
  EXPECT_EQ(Run(addr::LobbyMsg_Read, {kQueue, kScratch + 0x200, 5}), 0u);
  EXPECT_EQ(ReadIndex(), 0u);
  EXPECT_EQ(Run(addr::LobbyMsg_Read, {kQueue, 0, 4}), 4u);  // no destination: dropped
  EXPECT_EQ(ReadIndex(), 4u);
  // The bytes the short peek had copied stay in the destination.
  EXPECT_EQ(U32(kScratch + 0x200), 9u);
  // A short queue's tag reads as the zeroed stack word.
  EXPECT_EQ(Run(addr::LobbyMsg_PeekTag, {kQueue}), 0u);
}

TEST_F(RequestQueueTest, ATagValueInsideABlockIsNotFound) {
  PutTag(9);
  PutWordBlob(24);
  EXPECT_EQ(Run(addr::LobbyMsg_ContainsTag, {kQueue, 24}), 0u);
  EXPECT_EQ(Run(addr::LobbyMsg_ContainsTag, {kQueue, 9}), 1u);
}

TEST_F(RequestQueueTest, BlocksOfTheWrongSizeAndOfSizeZero) {
  PutTag(32);
  PutWordBlob(5);
  Run(addr::LobbyMsg_GetTag, {kQueue});
  PutU32(kScratch + 0x300, 0xAAAAAAAAu);
  EXPECT_EQ(Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch + 0x300, 8}), 0u);
  EXPECT_EQ(U32(kScratch + 0x300), 0xAAAAAAAAu);
  EXPECT_EQ(Held(), TagBytes(5));  // marker and size consumed, the data stays
  Run(addr::LobbyMsg_Reset, {kQueue});
  PutBytesBlob({});
  EXPECT_EQ(Held(), Concat({TagBytes(1), TagBytes(0)}));
  EXPECT_EQ(Run(addr::LobbyMsg_GetBlob, {kQueue, kScratch + 0x300, 0}), 0u);
  EXPECT_EQ(Run(addr::LobbyMsg_IsEmpty, {kQueue}), 1u);
}

TEST_F(RequestQueueTest, SkippingBlocksDropsOnlyTheBlocksAtTheHead) {
  PutTag(7);
  Run(addr::LobbyMsg_GetTag, {kQueue});
  PutWordBlob(1);
  PutBytesBlob({1, 2, 3});
  PutTag(9);
  EXPECT_EQ(Run(addr::LobbyMsg_SkipBlobs, {kQueue}), 9u);
  EXPECT_EQ(Held(), TagBytes(9));
  EXPECT_EQ(Run(addr::LobbyMsg_SkipBlobs, {kQueue}), 9u);
  EXPECT_EQ(Held(), TagBytes(9));
}

TEST_F(RequestQueueTest, RemovingATagDropsEachOfItsEntriesWithTheirBlocksAndKeepsTheRestInOrder) {
  PutU32(kQueue + 0x4000, 0x3FF0);
  PutU32(kQueue + 0x4004, 0x3FF0);
  PutTag(35);
  PutWordBlob(1);
  PutWordBlob(2);
  PutTag(9);
  PutWordBlob(3);
  PutTag(35);
  PutWordBlob(4);
  PutBytesBlob({5, 6});
  PutTag(12);
  Run(addr::LobbyMsg_RemoveTag, {kQueue, 35});
  EXPECT_EQ(ReadIndex(), 0u);
  EXPECT_EQ(Held(), Concat({TagBytes(9), WordBlob(3), TagBytes(12)}));
  // A tag that is not queued keeps everything, now from ring offset 0.
  PutU32(kQueue + 0x4000, 0x3FFE);
  PutU32(kQueue + 0x4004, 0x3FFE);
  PutTag(20);
  Run(addr::LobbyMsg_RemoveTag, {kQueue, 21});
  EXPECT_EQ(ReadIndex(), 0u);
  EXPECT_EQ(WriteIndex(), 4u);
  EXPECT_EQ(Held(), TagBytes(20));
}

}  // namespace
