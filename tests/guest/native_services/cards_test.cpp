// The text cards: the number parser, a card copied into the edit buffers, and the two openers that wait for
// their window task before they load.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/native_services/cards.h"
#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace cards_test {

using namespace guest;
using namespace guest::native_cards;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

constexpr uint32_t kText = 0x40000000u, kTask = 0x40001000u;

class TextCardTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::NativeTask_FreeList);
    // The stub answers with a task address, which the openers keep in kWindowTask and poll on
    // later calls.
    Stub(addr::EntryForm_Start, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTask; });
  }
  // The answer is read as a signed 32-bit number, so that the parser's failure value appears as
  // -1.
  int32_t Parse(const std::string& text) {
    PutString(kText, text);
    return int32_t(CallWith(addr::NativeSvc_ParseNumber, {kText}));
  }
  uint32_t Card(uint32_t i) const { return kCards + kCardSize * i; }
  // Fills one card with a different text in each field, so that a field loaded into the wrong
  // buffer is noticed. The digit text has dashes and the second number a comma, because loading
  // must cope with both.
  void FillCard(uint32_t i) {
    const uint32_t c = Card(i);
    PutString(c + kCardT1, "first");
    PutString(c + kCardT2, "second");
    PutString(c + kCardT3, "third");
    PutString(c + kCardT4, "fourth");
    PutString(c + kCardDigits, "12-34-56");
    PutString(c + kCardT5, "fifth");
    PutString(c + kCardT6, "sixth");
    PutString(c + kCardN1, "127");
    PutString(c + kCardN2, "1,234");
    PutU8(c + kCardK, 0x5A);
    PutBytes(c + kCardL, {1, 2, 3, 4, 5, 6});
  }
};

// Commas are skipped, and a space counts as the digit 0: " 12" stays 12 but "12 " becomes 120.
// Empty text gives 0, and any other character, a minus sign included, gives -1. There is no
// overflow check: 4294967297 is 2^32 + 1 and wraps to 1. The byte 0xA0 is not taken for a space.
TEST_F(TextCardTest, TheNumberParser) {
  const std::pair<std::string, int32_t> cases[] = {
      {"1,234", 1234}, {" 12", 12},   {"12 ", 120}, {"", 0},         {"-5", -1},
      {"12a", -1},     {"007", 7},    {",,", 0},    {"4294967297", 1}, {"9\xA0", -1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(Parse(text), value) << text;
}

TEST_F(TextCardTest, LoadingACardFillsEveryBuffer) {
  FillCard(1);
  for (uint32_t i = 0; i < kLineSize; ++i) PutU8(kBufferLine + i, 0xEE);
  // "fifth" and its terminator take six bytes, so these values begin right after the text and show
  // how far the line copy reads.
  for (uint32_t i = 0; i < 16; ++i) PutU8(kBufferT5 + 6 + i, uint8_t(0x30 + i));
  CallWith(addr::TextCard_LoadEditBuffers, {1});
  EXPECT_EQ(String(kBufferT1), "first");
  EXPECT_EQ(String(kBufferT2), "second");
  EXPECT_EQ(String(kBufferT3), "third");
  EXPECT_EQ(String(kBufferT4), "fourth");
  EXPECT_EQ(String(kBufferT5), "fifth");
  EXPECT_EQ(String(kBufferT6), "sixth");
  EXPECT_EQ(U32(kBufferN2), 1234u);
  EXPECT_EQ(U8(kBufferN1), 127);
  EXPECT_EQ(U8(kBufferK), 0x5A);
  // The dashes are dropped, and the rest of the ten-byte field is filled with zeros.
  EXPECT_EQ(Bytes(kBufferDigits, 10), (std::vector<uint8_t>{'1', '2', '3', '4', '5', '6', 0, 0, 0, 0}));
  // In the line the digits are padded with spaces instead: six digits, four spaces, then T5 from
  // column 10 with its terminator, which makes sixteen bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes(kBufferLine, 16).data()), 16), std::string("123456    fifth\0", 16));
  // After T5's terminator the line carries whatever followed it in its buffer.
  EXPECT_EQ(U8(kBufferLine + 16), 0x30);
  // The kind byte is 2 for card 1; card 0 gives 0, as the next test shows.
  EXPECT_EQ(U8(kBufferCardKind), 2);
  EXPECT_EQ(Bytes(kBufferL, 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(TextCardTest, CardZeroTakesTheFixedText) {
  FillCard(0);
  PutU8(kBufferCardKind, 9);
  // The fixed text is copied as a string: it ends at the zero after "AB", so X, Y and Z are not
  // taken and the rest of the six bytes is zero. The card's own six bytes are ignored for card 0.
  PutBytes(kFixedL, {'A', 'B', 0, 'X', 'Y', 'Z'});
  CallWith(addr::TextCard_LoadEditBuffers, {0});
  EXPECT_EQ(Bytes(kBufferL, 6), (std::vector<uint8_t>{'A', 'B', 0, 0, 0, 0}));
  EXPECT_EQ(U8(kBufferCardKind), 0);
  EXPECT_EQ(String(kBufferT1), "first");
}

TEST_F(TextCardTest, NumbersOutOfRange) {
  struct Case {
    const char* n1;
    const char* n2;
    uint8_t byte;
    uint32_t word;
  } cases[] = {{"200", "x", 0, 0}, {"127", "-1", 127, 0}, {"128", "99", 0, 99}, {"q", "0", 0, 0}, {"383", "5", 127, 5}};
  for (const Case& k : cases) {
    FillCard(0);
    PutString(Card(0) + kCardN1, k.n1);
    PutString(Card(0) + kCardN2, k.n2);
    CallWith(addr::TextCard_LoadEditBuffers, {0});
    EXPECT_EQ(U8(kBufferN1), k.byte) << k.n1;
    EXPECT_EQ(U32(kBufferN2), k.word) << k.n2;
  }
}

TEST_F(TextCardTest, TheDigitFieldStopsAtTenCharacters) {
  FillCard(0);
  // Ten digits fill the field with no room for a terminator, so the reader must stop by count.
  // With T5 empty, the line's eleventh byte is T5's terminator.
  PutBytes(Card(0) + kCardDigits, {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'});
  PutString(Card(0) + kCardT5, "");
  CallWith(addr::TextCard_LoadEditBuffers, {0});
  EXPECT_EQ(String(kBufferDigits, 10), "1234567890");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes(kBufferLine, 11).data()), 11),
            std::string("1234567890\0", 11));
}

TEST_F(TextCardTest, TheEditBuffersGoBackIntoTheCard) {
  // Stands in for the guest formatter by writing r5 in decimal to the address in r3, which is
  // enough to check which number goes to which field.
  Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
    PutString(uint32_t(c.r3.u64), std::to_string(c.r5.u32));
  });
  PutString(kBufferT1, "one");
  PutString(kBufferT2, "two");
  PutString(kBufferT3, "three");
  PutString(kBufferT4, "four");
  // The first ten characters of the line are the digit part: the spaces and the x are dropped and
  // "123" remains. T5 is taken from column 10 onwards.
  PutBytes(kBufferLine, {'1', ' ', '2', 'x', '3', ' ', ' ', ' ', ' ', ' '});
  PutString(kBufferLine + 10, "the fifth");
  PutString(kBufferT6, "six");
  PutBytes(kBufferL, {6, 5, 4, 3, 2, 1});
  PutU8(kBufferN1, 42);
  PutU32(kBufferN2, 1234567);
  PutU8(kBufferK, 0x33);
  // A marker byte in the card that the build must not overwrite.
  PutU8(Card(1) + 0x227, 0xEE);
  CallWith(addr::SideProfile_Build, {1});
  const uint32_t c = Card(1);
  EXPECT_EQ(String(c + kCardT1), "one");
  EXPECT_EQ(String(c + kCardT2), "two");
  EXPECT_EQ(String(c + kCardT3), "three");
  EXPECT_EQ(String(c + kCardT4), "four");
  EXPECT_EQ(String(c + kCardDigits), "123");
  EXPECT_EQ(String(c + kCardT5, 9), "the fifth");
  EXPECT_EQ(String(c + kCardT6), "six");
  EXPECT_EQ(String(c + kCardN1), "42");
  EXPECT_EQ(String(c + kCardN2), "1234567");
  EXPECT_EQ(U8(c + kCardK), 0x33);
  EXPECT_EQ(Bytes(c + kCardL, 6), (std::vector<uint8_t>{6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(U8(c + 0x227), 0xEE);
  const auto formats = CallsTo(addr::FormatString);
  // One format call for each of the two numbers, N1 and N2.
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].r4(), 0x82003504u);
}

TEST_F(TextCardTest, NoDigitsStoreAnEmptyDigitText) {
  Stub(addr::FormatString);
  // With no digit among the ten characters the digit text must come out empty, so its first byte
  // is zero.
  PutBytes(kBufferLine, {'a', ' ', 'b', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
  PutU8(kBufferLine + 10, 0);
  CallWith(addr::SideProfile_Build, {0});
  EXPECT_EQ(U8(Card(0) + kCardDigits), 0);
  EXPECT_EQ(U8(Card(0) + kCardDigits + 1), ' ');  // the copy's remaining bytes stay as copied
}

struct OpenCase {
  uint32_t routine, step, index;
};

TEST_F(TextCardTest, TheOpenersWaitForTheirWindowTask) {
  const OpenCase cases[] = {{addr::TextCard_OpenCard0, kOpenStep0, 0}, {addr::TextCard_OpenCard1, kOpenStep1, 1}};
  for (const OpenCase& k : cases) {
    SCOPED_TRACE(k.index);
    FillCard(k.index);
    // Both step bytes are cleared for each case, so that neither opener starts from a state the
    // other left behind.
    PutU8(kOpenStep0, 0);
    PutU8(kOpenStep1, 0);
    PutU8(kMenuNext, 0);
    PutU8(kTask + kTaskStep, 0);
    PutString(kBufferT1, "old");
    ClearCalls();
    // The first call only begins the work: it frees the task list, starts the entry form with the
    // card's index, keeps the task and moves the step to 1. Nothing is loaded yet.
    CallGuest(k.routine);
    EXPECT_EQ(U8(k.step), 1);
    EXPECT_EQ(U32(kWindowTask), kTask);
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::NativeTask_FreeList, addr::EntryForm_Start}));
    EXPECT_EQ(Calls()[0].r3(), 0u);
    EXPECT_EQ(Calls()[1].r3(), k.index);
    // As long as the task's step is 0 or 1 the opener keeps waiting, and the old text must still
    // be in the buffer.
    for (const uint8_t task_step : {0, 1}) {
      PutU8(kTask + kTaskStep, task_step);
      CallGuest(k.routine);
      EXPECT_EQ(U8(k.step), 1);
      EXPECT_EQ(String(kBufferT1), "old");
    }
    // Task step 2 lets the load happen. Both open steps then return to 0 and the menu's next byte
    // becomes 2, so a later call would start afresh.
    PutU8(kTask + kTaskStep, 2);
    CallGuest(k.routine);
    EXPECT_EQ(U8(kOpenStep0), 0);
    EXPECT_EQ(U8(kOpenStep1), 0);
    EXPECT_EQ(U8(kMenuNext), 2);
    EXPECT_EQ(String(kBufferT1), "first");
    EXPECT_EQ(U8(kBufferCardKind), k.index ? 2 : 0);
  }
}

}  // namespace cards_test
