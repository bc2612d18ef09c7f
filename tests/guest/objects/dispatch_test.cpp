// The object system's state dispatcher on a synthetic object and synthetic routine tables: the byte read, the
// two index forms, the variant doubling, states read past the table's room, and the steps some dispatchers run afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/core/dispatch.h"
#include "tests/guest/arcade/call_order.h"

namespace {

namespace addr = guest::addr;
namespace objects = guest::objects;
using objects::After;
using objects::IndexForm;

constexpr uint32_t kObject = 0x40002500u;
constexpr uint32_t kTable = 0x83A32A04u;
constexpr uint32_t kHandler = 0x82F30000u;     // synthetic state routines, 4 bytes apart
constexpr uint32_t kDispatcher = 0x82F40000u;  // where the dispatcher under test sits
constexpr uint32_t kFar = 0x82F30200u;         // what the data 0x204 bytes into the table names

objects::Dispatcher under_test{};
PPC_FUNC(DispatcherUnderTest) { guest::objects::RunDispatcher(ctx, base, under_test); }

class ObjectDispatchTest : public pugil::testing::CallOrderTest {
 protected:
  void SetUp() override {
    CallOrderTest::SetUp();
    arc().SetA(6, kObject);
    PutU32(kTable + 0x204, kFar);
    Stub(kFar, [this](vela::PPCContext&, uint8_t*) { entered_d0_.push_back(arc().DL(0)); });
    for (uint32_t i = 0; i < 8; ++i) {
      PutU32(kTable + 4 * i, kHandler + 4 * i);
      Stub(kHandler + 4 * i, [this](vela::PPCContext&, uint8_t*) { entered_d0_.push_back(arc().DL(0)); });
    }
    PutU32(kTable + 32, kHandler + 0x100);  // the next table's first entry
    Stub(kHandler + 0x100, [this](vela::PPCContext&, uint8_t*) { entered_d0_.push_back(arc().DL(0)); });
    StubAll({addr::CurObj_AccelerateAndMove, addr::CurObj_CullAndDispatch, addr::CurObj_DispatchByte22,
             addr::CurObj_StepAnimationEx});
    Install(kDispatcher, &DispatcherUnderTest);
  }
  std::vector<uint32_t> Run(const objects::Dispatcher& d) {
    under_test = d;
    under_test.self = kDispatcher;
    entered_d0_.clear();
    Call(kDispatcher);
    return Called();
  }
  std::vector<uint32_t> entered_d0_;
};

TEST_F(ObjectDispatchTest, TheStateByteChoosesTheEntryInEitherForm) {
  const struct {
    uint32_t byte;
    uint8_t value;
    uint32_t d0_before;
    IndexForm form;
    bool doubled, clear_d0;
    std::vector<uint32_t> called;
    uint32_t d0_entered;
  } cases[] = {
      {0x02, 0, 0, IndexForm::Word, false, false, {kHandler}, 0},
      {0x02, 4, 0, IndexForm::Word, false, false, {kHandler + 8}, 4},
      {0x03, 6, 0, IndexForm::Byte, false, false, {kHandler + 12}, 6},
      {0x05, 14, 0, IndexForm::Word, false, false, {kHandler + 28}, 14},
      // The high byte of D0.w counts in the word form only; the rest of D0 is kept.
      {0x02, 2, 0x12340000u, IndexForm::Byte, false, false, {kHandler + 4}, 0x12340002u},
      {0x02, 2, 0x00000100u, IndexForm::Byte, false, false, {kHandler + 4}, 0x00000102u},
      {0x02, 2, 0x00000100u, IndexForm::Word, false, false, {kFar}, 0x102},  // offset 0x204, past the room
      {0x02, 2, 0x00000100u, IndexForm::Word, false, true, {kHandler + 4}, 2},
      // A machine stepping by 4: its state values 0, 4, 8 ... pick consecutive entries.
      {0x02, 8, 0, IndexForm::WordStep4, false, false, {kHandler + 8}, 8},
      {0x02, 4, 0, IndexForm::WordStep4, false, false, {kHandler + 4}, 4},
      // A variant dispatcher: one entry per variant, entered with D0.w = variant x 2.
      {0x21, 3, 0, IndexForm::Word, true, false, {kHandler + 12}, 6},
      {0x21, 7, 0, IndexForm::Byte, true, false, {kHandler + 28}, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte +" << c.byte << " value " << int(c.value) << " D0 " << c.d0_before);
    PutU8(kObject + c.byte, c.value);
    arc().SetDL(0, c.d0_before);
    objects::StateTable table{c.byte, kTable, 8, c.form, c.doubled, c.clear_d0};
    EXPECT_EQ(Run({0, table}), c.called);
    if (!c.called.empty()) {
      ASSERT_EQ(entered_d0_.size(), 1u);
      EXPECT_EQ(entered_d0_[0], c.d0_entered);
    }
    PutU8(kObject + c.byte, 0);
  }
}

TEST_F(ObjectDispatchTest, AStateOutsideTheTablesRoomReadsTheDataAroundIt) {
  // 8 entries of room: state 16 takes the next table's first entry, a negative byte an entry before the
  // table, as the arcade program reads them.
  constexpr uint32_t kBefore = 0x82F30300u;
  PutU32(kTable - 0x100, kBefore);
  Stub(kBefore);
  PutU32(kTable + 0x1FC, kHandler + 0x1FC);
  Stub(kHandler + 0x1FC);
  const struct {
    uint8_t value;
    IndexForm form;
    bool doubled;
    uint32_t routine;
  } cases[] = {{16, IndexForm::Word, false, kHandler + 0x100}, {0x80, IndexForm::Byte, false, kBefore},
               {0xFE, IndexForm::Word, false, kHandler + 0x1FC}, {8, IndexForm::Word, true, kHandler + 0x100},
               {0x40, IndexForm::Byte, true, kBefore}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << int(c.value));
    PutU8(kObject + 0x02, c.value);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    EXPECT_EQ(Run({0, {0x02, kTable, 8, c.form, c.doubled}, After::Cull}),
              (std::vector<uint32_t>{c.routine, addr::CurObj_CullAndDispatch}));
    ExpectOnlyWrote(before, {{guest::ArcDAddress(0), 4}});  // D0 holds the byte read
  }
}

TEST_F(ObjectDispatchTest, TheStepsAfterTheDispatchRunInTheirOrder) {
  const struct {
    After after;
    std::vector<uint32_t> called;
  } cases[] = {
      {After::Nothing, {kHandler + 4}},
      {After::Cull, {kHandler + 4, addr::CurObj_CullAndDispatch}},
      {After::Display, {kHandler + 4, addr::CurObj_DispatchByte22}},
      {After::MoveAndCull, {kHandler + 4, addr::CurObj_AccelerateAndMove, addr::CurObj_CullAndDispatch}},
      {After::StepAnimation, {kHandler + 4, addr::CurObj_StepAnimationEx}},
  };
  PutU8(kObject + 0x02, 2);
  for (const auto& c : cases) {
    arc().SetDL(0, 0);
    EXPECT_EQ(Run({0, {0x02, kTable, 8}, c.after}), c.called);
  }
}

}  // namespace
