// File F17's four commands through its check list: each command completed, missed by a frame of its window
// and broken by a wrong direction; the window loaders and the limit tables; the order of the check list,
// fighter id 0's extra command and the record of the first latch; the air rush; the entries with what they
// write; and the deferred start through its table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing::commands_f17_test {

namespace addr = guest::addr;

// Each table entry is a four-byte code address, so the rise table's four entries take 0x10 bytes
// and end exactly where the projectile table starts. An entry too many in one table would
// overwrite the first step of the next.
constexpr uint32_t kRushTable = 0x83A31C18u, kRiseTable = 0x83A31B9Cu, kShotTable = 0x83A31BACu,
                   kExtraTable = 0x83A31BBCu, kDeferredTable = 0x83A31B0Cu;
// Each table holds three halfwords, at offsets 0, 2 and 4, and the strength itself is the byte
// offset. The rise, projectile and extra tables lie 8 bytes apart, so the last two bytes of each
// slot stay unused here.
constexpr uint32_t kRushLimits = 0x83A31B1Cu, kRiseLimits = 0x83A31AA4u, kShotLimits = 0x83A31AACu,
                   kExtraLimits = 0x83A31AB4u;
// The counter drops before the step looks at the stick. A window of 9 therefore takes the next
// code up to the 8th frame after it is loaded, and the 9th frame resets the tracker.
constexpr uint8_t kWindow = 9;

struct Command {
  const char* name;
  // Offsets from the player record. The tracker byte moves in steps of 2: 0 waits for the first
  // code, 2 for the second, and so on. The byte after it holds the frames left.
  uint32_t state;
  std::vector<uint16_t> codes;  // the last one comes with the button
  uint16_t button;
  // Value expected at player + 0x88 once the move starts. The same number is recorded for a
  // deferred start.
  uint8_t move;
  // The candidate receives the strength when the button is taken, even if the move is then
  // refused. The committed byte gets it only when the move starts.
  uint32_t candidate, committed;
};
const Command kRush{"rush", 0x90, {4, 5, 1}, 0x0200, 2, 0x92, 0x93};
const Command kRise{"rise", 0x98, {2, 4, 6}, 0x0040, 4, 0x9A, 0x9B};
const Command kShot{"shot", 0x94, {4, 6, 2}, 0x0010, 0, 0x96, 0x97};
// These codes end in 4, 6, 2, which is the whole projectile command, so both can complete on the
// same frame. The extra command wins because the check list runs it first and the rule check then
// refuses the projectile.
const Command kExtra{"extra", 0xE0, {1, 5, 4, 6, 2}, 0x0020, 6, 0xE2, 0xE3};

class F17Commands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubButtonTests(pressed_, released_);
    // Entries stand in tracker order: the step for tracker value n is entry n / 2, so value 6
    // selects the button step at index 3.
    PutTable(kRushTable, {addr::F17_RepeatRushCmd_Stick4, addr::F17_RepeatRushCmd_Stick5,
                          addr::F17_RepeatRushCmd_Stick1Button, addr::F17_RepeatRushCmd_Button});
    PutTable(kRiseTable, {addr::F17_RisingAttackCmd_Stick2, addr::F17_RisingAttackCmd_Stick4,
                          addr::F17_RisingAttackCmd_Stick6Button, addr::F17_RisingAttackCmd_Button});
    PutTable(kShotTable, {addr::F17_ProjectileCmd_Stick4, addr::F17_ProjectileCmd_Stick6,
                          addr::F17_ProjectileCmd_Stick2Button, addr::F17_ProjectileCmd_Button});
    PutTable(kExtraTable, {addr::F17_ExtraProjectileCmd_Stick1, addr::F17_ExtraProjectileCmd_Stick5,
                           addr::F17_ExtraProjectileCmd_Stick4, addr::F17_ExtraProjectileCmd_Stick6,
                           addr::F17_ExtraProjectileCmd_Stick2Button, addr::F17_ExtraProjectileCmd_Button});
    // Indexed by half the recorded move number: 0 projectile, 2 rush, 4 rise, 6 extra. The order
    // must agree with the move fields of the commands above.
    PutTable(kDeferredTable, {addr::F17_Projectile_StartDeferred, addr::F17_RepeatRush_StartDeferred,
                              addr::F17_RisingAttack_StartDeferred, addr::F17_ExtraProjectile_StartDeferred});
    // Four tables of 0x20 bytes, one per command. With the same value in every entry, the window
    // length does not depend on the random byte drawn.
    for (uint32_t table = 0x83A319ECu; table <= 0x83A31A4Cu; table += 0x20) FillWindows(table, kWindow);
    // Every strength accepted while at least 1 frame is left, unless a case raises a limit.
    for (uint32_t table : {kRushLimits, kRiseLimits, kShotLimits, kExtraLimits}) {
      // The high byte 0xFF is there to be ignored. A routine that compared the whole halfword
      // would refuse every window.
      for (uint32_t s = 0; s < 6; s += 2) PutU16(table + s, 0xFF01);
    }
    // The rule checks refuse what a case refuses, and a player already in a special move.
    for (auto [check, refused] : {std::pair{addr::Player_VersionRuleCheckEntry, &refused_},
                                  {addr::Player_VersionRuleCheckB, &refused_b_}}) {
      // The flag is captured by address, so a case can change its answer after SetUp. The test on
      // 0x0C is what stops a second command from starting in a frame where an earlier one already
      // has.
      Stub(check, [this, refused](vela::PPCContext&, uint8_t* b) {
        const int32_t no = *refused != 0 || U8(kPlayer + 0x03) == 0x0C ? 1 : 0;
        guest::Arc arc(b);
        arc.SetFR(no);
        arc.SetDL(0, uint32_t(no));
        arc.SetFA(0);
      });
    }
    // The shared entry of move 4 as the game's: the special-move state, its tracker ended.
    Stub(addr::F19_Move8_Start, [this](vela::PPCContext&, uint8_t* b) {
      PutU8(kPlayer + 0x03, 0x0C);
      PutU8(kPlayer + 0x98, 0);
      guest::Arc arc(b);
      arc.SetDL(0, 1);
      arc.SetFR(1);
    });
    // The real resets of the trackers this file builds.
    Install(addr::CurObj_ClearByte90, guest::CurObj_ClearByte90);
    Install(addr::CurObj_ClearByte94, guest::CurObj_ClearByte94);
    Install(addr::CurObj_ClearByte98, guest::CurObj_ClearByte98);
    Stub(addr::CurObj_ClearByteE0, [this](vela::PPCContext&, uint8_t*) { PutU8(kPlayer + 0xE0, 0); });
  }
  // Runs one game frame. Buttons left out are set back to 0, so a press never carries over into
  // the next frame.
  void Frame(uint16_t code, int32_t pressed = 0, int32_t released = 0) {
    Stick(code);
    pressed_ = pressed;
    released_ = released;
    Call(addr::F17_SpecialMoveCheckList);
  }
  // Feeds one code per frame, far inside the window, and gives the button together with the last
  // direction.
  void Enter(const Command& c) {
    for (size_t i = 0; i + 1 < c.codes.size(); ++i) Frame(c.codes[i]);
    Frame(c.codes.back(), c.button);
  }
  // Every tracker idle, nothing recorded, no move running.
  void Idle() {
    // Covers the three trackers with their windows and strengths, and also 0x9C, the air variant
    // flag of the rush.
    for (uint32_t b = 0x90; b <= 0x9C; ++b) PutU8(kPlayer + b, 0);
    for (uint32_t b = 0xE0; b <= 0xE3; ++b) PutU8(kPlayer + b, 0);
    PutU8(kPlayer + 0x03, 0);
    PutU8(kPlayer + 0x16D, 0);
  }
  // The state byte alone would not tell which move began, since every special move here uses 0x0C.
  bool Started(const Command& c) const { return U8(kPlayer + 0x03) == 0x0C && U8(kPlayer + 0x88) == c.move; }
  int32_t refused_ = 0, refused_b_ = 0;
};

TEST_F(F17Commands, EachCommandCompletesAndStartsItsMove) {
  for (const Command* c : {&kRush, &kRise, &kShot, &kExtra}) {
    Idle();
    // 0xFF is no move number. Without it the projectile, whose move is 0, could pass on a byte
    // that nobody wrote.
    PutU8(kPlayer + 0x88, 0xFF);
    PutU16(kRam + 0x594, 0);
    Enter(*c);
    EXPECT_TRUE(Started(*c)) << c->name;
    EXPECT_EQ(U8(kPlayer + c->state), 0) << c->name;
    EXPECT_EQ(U8(kPlayer + c->committed), U8(kPlayer + c->candidate)) << c->name;
    // Expected strengths: 0x0010 gives 0, 0x0020 and 0x0200 give 2, and what remains, the rise's
    // 0x0040, gives 4.
    EXPECT_EQ(U8(kPlayer + c->candidate), c->button == 0x0010 ? 0 : c->button == 0x0020 || c->button == 0x0200 ? 2 : 4)
        << c->name;
    if (c->move != 4) EXPECT_EQ(U16(kRam + 0x594), 1) << c->name;  // move 4's entry is another file's
  }
}

TEST_F(F17Commands, TheWindowAcceptsTheNextCodeUntilItsLastFrame) {
  for (const Command* c : {&kRush, &kRise, &kShot, &kExtra}) {
    for (int late : {0, 1}) {
      Idle();
      Frame(c->codes[0]);
      ASSERT_EQ(U8(kPlayer + c->state), 2) << c->name;
      // With late = 0, seven neutral frames pass and the code comes on the 8th with 1 frame left.
      // With late = 1, eight pass and the 9th brings the counter to 0, so the tracker is reset.
      for (int frame = 1; frame < kWindow - 1 + late; ++frame) Frame(0);
      Frame(c->codes[1]);
      EXPECT_EQ(U8(kPlayer + c->state), late ? 0 : 4) << c->name << late;
    }
  }
}

TEST_F(F17Commands, AWrongDirectionBreaksTheFirstStepAndWaitsInTheOthers) {
  // A diagonal held from the start does not enter the rush; a pure direction never matches a diagonal.
  Frame(5);
  EXPECT_EQ(U8(kPlayer + 0x90), 0);
  Frame(4);
  Frame(4);  // held: the next step wants 5
  EXPECT_EQ(U8(kPlayer + 0x90), 2);
  Frame(6);
  EXPECT_EQ(U8(kPlayer + 0x90), 2);
  // The first 4 loaded 9, then the held 4 and the wrong 6 took one frame each. A wrong code costs
  // time but does not reload the window.
  EXPECT_EQ(U8(kPlayer + 0x91), kWindow - 2);
  // The numbers 3, 7 and 15 contain the bits of both 1 and 2, the first codes of the extra command
  // and the rise. A step that tested bits instead of the exact code would advance here.
  for (uint16_t code : {0, 3, 7, 8, 15}) {
    PutU8(kPlayer + 0xE0, 0);
    PutU8(kPlayer + 0x98, 0);
    Frame(code);
    EXPECT_EQ(U8(kPlayer + 0xE0), 0) << code;
    EXPECT_EQ(U8(kPlayer + 0x98), 0) << code;
  }
  // A first step that misses calls its reset.
  Stub(addr::CurObj_ClearByte94);
  PutU8(kPlayer + 0x94, 0);
  Stick(6);
  Call(addr::F17_ProjectileCmd_Stick4);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_ClearByte94});
}

TEST_F(F17Commands, WindowLoadersAddTheSideBonusToTheDrawnByte) {
  struct Loader {
    uint32_t routine, window, table;
  };
  for (const Loader& l : {Loader{addr::F17_RepeatRushCmd_LoadWindow, 0x91, 0x83A319EC},
                          Loader{addr::F17_RisingAttackCmd_LoadWindow, 0x99, 0x83A31A0C},
                          Loader{addr::F17_ProjectileCmd_LoadWindow, 0x95, 0x83A31A2C},
                          Loader{addr::F17_ExtraProjectileCmd_LoadWindow, 0xE1, 0x83A31A4C}}) {
    // Only this entry differs from 9. Any other index would give 9 + 3 = 12 instead of the
    // expected 1.
    PutU8(l.table + 0x13, 0xFE);
    // The index is the low five bits, 0xF3 & 0x1F = 0x13, which keeps it inside the 0x20 entries.
    random_ = 0xF3;  // index 0x13
    // Side 1 picks the second bonus byte.
    PutU8(kPlayer + 0x381, 1);
    PutU8(kWindowBonus + 1, 3);
    AlternativeRules(true);  // read by no loader of this file
    Simple(true);
    Call(l.routine);
    EXPECT_EQ(U8(kPlayer + l.window), 1) << std::hex << l.routine;  // 0xFE + 3 wraps
    EXPECT_EQ(guest::Arc(base()).DW(0), 0x13);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Arcade_RandomByte});
  }
}

TEST_F(F17Commands, TheResetsClearOneByte) {
  for (auto [routine, byte] : {std::pair{addr::CurObj_ClearByte90, 0x90u}, {addr::CurObj_ClearByte94, 0x94u},
                               {addr::CurObj_ClearByte98, 0x98u}}) {
    // The neighbours on both sides are filled with nonzero values, so a store wider than one byte
    // or at a wrong offset would appear as an extra change.
    PutU32(kPlayer + 0x8C, 0x01010101);
    PutU32(kPlayer + 0x90, 0x06060606);
    PutU32(kPlayer + 0x94, 0x06060606);
    PutU32(kPlayer + 0x98, 0x06060606);
    const MemorySnapshot before = Snapshot();
    Call(routine);
    const auto changes = before.Changes();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].address, kPlayer + byte);
    EXPECT_EQ(changes[0].after, 0);
  }
}

TEST_F(F17Commands, TheLimitOfTheStrengthMustNotBeAboveTheWindowLeft) {
  struct Case {
    uint32_t step, state, window, limits;
    uint16_t button;
    uint8_t strength;
  };
  // Each button word but the projectile's holds two strengths, and the weaker one counts: 0x0500
  // gives 0, 0x0060 gives 2, 0x0050 gives 0. The projectile's 0x0040 alone gives 4.
  for (const Case& c : {Case{addr::F17_RepeatRushCmd_Button, 0x90, 0x91, kRushLimits, 0x0500, 0},
                        Case{addr::F17_RisingAttackCmd_Button, 0x98, 0x99, kRiseLimits, 0x0060, 2},
                        Case{addr::F17_ProjectileCmd_Button, 0x94, 0x95, kShotLimits, 0x0040, 4},
                        Case{addr::F17_ExtraProjectileCmd_Button, 0xE0, 0xE1, kExtraLimits, 0x0050, 0}}) {
    PutU16(c.limits + c.strength, 0xFF07);  // only the low byte counts
    for (uint8_t left : {8, 7}) {           // counted down to 7, then to 6
      // The pass before may have left 0x0C here, which the rule check would refuse whatever the
      // window.
      PutU8(kPlayer + 0x03, 0);
      // The step is called directly, so 6 need not be the tracker value that selects it. For the
      // extra command, whose button step is the sixth entry, it only serves as a mark that must
      // survive.
      PutU8(kPlayer + c.state, 6);
      PutU8(kPlayer + c.window, left);
      pressed_ = c.button;
      Call(c.step);
      EXPECT_EQ(U8(kPlayer + 0x03), left == 8 ? 0x0C : 0) << std::hex << c.step;
      if (left == 7) EXPECT_EQ(U8(kPlayer + c.state), 6) << std::hex << c.step;  // still waits for a button
    }
  }
}

TEST_F(F17Commands, APressComesBeforeAReleaseAndAReleaseAloneFires) {
  PutU8(kPlayer + 0x94, 6);
  PutU8(kPlayer + 0x95, 5);
  pressed_ = 0x0040;
  released_ = 0x0010;
  // With Fire stubbed the tracker stays at 6, so the same step can be called again for the
  // release.
  Stub(addr::F17_ProjectileCmd_Fire);
  Call(addr::F17_ProjectileCmd_Button);
  EXPECT_EQ(Only(addr::F17_ProjectileCmd_Fire).d[0] & 0xFFFF, 0x0040);
  pressed_ = 0;
  Call(addr::F17_ProjectileCmd_Button);
  EXPECT_EQ(Only(addr::F17_ProjectileCmd_Fire).d[0] & 0xFFFF, 0x0010);
  // The last direction without a button opens a window of 12 and waits there.
  PutU8(kPlayer + 0x94, 4);
  released_ = 0;
  Stick(2);
  Call(addr::F17_ProjectileCmd_Stick2Button);
  EXPECT_EQ(U8(kPlayer + 0x94), 6);
  EXPECT_EQ(U8(kPlayer + 0x95), 12);
  // Eleven calls bring 12 down to 1 and the tracker still waits. The twelfth reaches 0 and resets
  // it.
  for (int frame = 1; frame < 12; ++frame) Call(addr::F17_ProjectileCmd_Button);
  EXPECT_EQ(U8(kPlayer + 0x94), 6);
  Call(addr::F17_ProjectileCmd_Button);
  EXPECT_EQ(U8(kPlayer + 0x94), 0);
}

TEST_F(F17Commands, TheCheckListRunsTheExtraCommandOnlyForFighterZero) {
  StubAll({addr::F17_RepeatRushCmd_Run, addr::F17_RisingAttackCmd_Run, addr::F17_ExtraProjectileCmd_Run,
           addr::F17_ProjectileCmd_Run});
  // The four commands are stubbed, so only the check list itself can clear this latch.
  PutU8(kPlayer + 0x16D, 1);
  PutU8(kPlayer + 0x39D, 0);
  Call(addr::F17_SpecialMoveCheckList);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F17_RepeatRushCmd_Run, addr::F17_RisingAttackCmd_Run,
                                             addr::F17_ExtraProjectileCmd_Run, addr::F17_ProjectileCmd_Run}));
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  PutU8(kPlayer + 0x39D, 3);
  Call(addr::F17_SpecialMoveCheckList);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F17_RepeatRushCmd_Run, addr::F17_RisingAttackCmd_Run,
                                             addr::F17_ProjectileCmd_Run}));
}

TEST_F(F17Commands, ForAnotherFighterTheExtraCommandNeverCompletes) {
  PutU8(kPlayer + 0x39D, 2);
  Enter(kExtra);
  EXPECT_EQ(U8(kPlayer + 0xE0), 0);
  // The last three codes also form the projectile command, so the check rules out move 6 and not
  // every start.
  EXPECT_NE(U8(kPlayer + 0x88), 6);
}

TEST_F(F17Commands, ARefusedCommandLatchesAndTheFirstRecordOfTheFrameStands) {
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  // The rush and the projectile closed in one frame: the rush runs first and keeps its record.
  PutU8(kPlayer + 0x90, 6);
  PutU8(kPlayer + 0x91, 5);
  PutU8(kPlayer + 0x94, 6);
  PutU8(kPlayer + 0x95, 5);
  PutU8(kPlayer + 0x96, 0xAA);
  // 0x0200 is the rush at strength 2 and 0x0010 the projectile at strength 0. Had the projectile
  // recorded too, both record bytes would read 0.
  Frame(0, 0x0210);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  EXPECT_EQ(U8(kPlayer + 0x16A), 2);
  EXPECT_EQ(U8(kPlayer + 0x16B), 2);
  EXPECT_EQ(U8(kPlayer + 0x96), 0);  // the projectile's strength is still taken
  EXPECT_EQ(U8(kPlayer + 0x03), 0);
  EXPECT_EQ(U8(kPlayer + 0x94), 6);  // refused: still in the button step
  // Without the buffer flag nothing latches, but the record is written.
  PutU8(kPlayer + 0x169, 0);
  PutU8(kPlayer + 0x90, 0);
  // The check list clears the latch of the frame before, so the projectile, still in its button
  // step, can now record move 0 with strength 4.
  Frame(0, 0x0040);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  EXPECT_EQ(U8(kPlayer + 0x16A), 0);
  EXPECT_EQ(U8(kPlayer + 0x16B), 4);
}

TEST_F(F17Commands, TheRushRecordsOverTheLatchButTheOthersDoNot) {
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  // Fire is called directly because the check list would clear this latch first. In the list the
  // rush runs first, right after that clearing, so the difference shows only here.
  PutU8(kPlayer + 0x16D, 1);
  PutU8(kPlayer + 0x16A, 6);
  PutU8(kPlayer + 0x99, 5);
  guest::Arc(base()).SetDL(0, 0x0020);
  Call(addr::F17_RisingAttackCmd_Fire);
  EXPECT_EQ(U8(kPlayer + 0x16A), 6);
  EXPECT_EQ(U8(kPlayer + 0x9A), 2);
  PutU8(kPlayer + 0x91, 5);
  guest::Arc(base()).SetDL(0, 0x0400);
  Call(addr::F17_RepeatRushCmd_Fire);
  EXPECT_EQ(U8(kPlayer + 0x16A), 2);
  EXPECT_EQ(U8(kPlayer + 0x16B), 4);
}

TEST_F(F17Commands, AProjectileInPlayStopsBothProjectileCommands) {
  PutU16(kPlayer + 0x1D4, 0x1234);
  // With the buffer flag on and the rule check refusing, a command that got past the projectile
  // test would latch and record, so the checks below would catch it.
  PutU8(kPlayer + 0x169, 1);
  refused_ = 1;
  PutU8(kPlayer + 0x39D, 0);
  PutU8(kPlayer + 0x16A, 0xAA);
  for (const Command* c : {&kShot, &kExtra}) {
    Idle();
    PutU8(kPlayer + c->candidate, 0xAA);
    Enter(*c);
    EXPECT_EQ(U8(kPlayer + 0x16D), 0) << c->name;
    EXPECT_EQ(U8(kPlayer + 0x16A), 0xAA) << c->name;
    EXPECT_EQ(U8(kPlayer + c->candidate), 0xAA) << c->name;
    EXPECT_TRUE(CallsTo(addr::Player_VersionRuleCheckEntry).empty()) << c->name;
  }
}

TEST_F(F17Commands, TheAirRushNeedsHeightForFighterZeroAndRecordsNothing) {
  struct Case {
    uint8_t fighter;
    uint16_t height;
    int32_t refused;
    bool starts;
  };
  // Fighter 0 needs a height of at least 0x38, while fighter 1 starts even at 0. The last case has
  // height enough and is stopped by the second rule check alone.
  for (const Case& c : {Case{0, 0x37, 0, false}, Case{0, 0x38, 0, true}, Case{1, 0x00, 0, true},
                        Case{1, 0x80, 1, false}}) {
    PutU8(kPlayer + 0x03, 0);
    PutU8(kPlayer + 0x9C, 0);
    PutU8(kPlayer + 0x16A, 0xAA);
    // This byte sends the rush down its air path, which asks Player_VersionRuleCheckB instead of
    // the entry check.
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x39D, c.fighter);
    PutU16(kPlayer + 0x0C, c.height);
    PutU8(kPlayer + 0x169, 1);
    refused_b_ = c.refused;
    PutU8(kPlayer + 0x90, 6);
    PutU8(kPlayer + 0x91, 5);
    PutU8(kPlayer + 0x16D, 0);
    Frame(0, 0x0400);
    EXPECT_EQ(U8(kPlayer + 0x03) == 0x0C, c.starts) << int(c.fighter) << " " << c.height;
    EXPECT_EQ(U8(kPlayer + 0x9C), c.starts ? 1 : 0);
    EXPECT_EQ(U8(kPlayer + 0x16A), 0xAA);
    EXPECT_EQ(U8(kPlayer + 0x16D), 0);
    // The strength is taken in all four cases, before height or rules decide. The committed byte
    // is checked only where the move starts.
    EXPECT_EQ(U8(kPlayer + 0x92), 4);
    if (c.starts) EXPECT_EQ(U8(kPlayer + 0x93), 4);
    EXPECT_TRUE(CallsTo(addr::Player_VersionRuleCheckEntry).empty());
  }
}

TEST_F(F17Commands, TheAirRushWritesOnlyItsVariantMoveAndStrengthBeforeItsStart) {
  // Stubbed so that the state, tracker and counter writes of the entry do not mix with those of
  // the air path.
  Stub(addr::F17_RepeatRush_Start);
  PutU8(kPlayer + 0x39D, 0);
  PutU16(kPlayer + 0x0C, 0x40);
  PutU8(kPlayer + 0x92, 2);
  PutU8(kPlayer + 0x00, 0x5A);  // the first byte of the record: a cleared byte of 0 would show here
  refused_b_ = 0;
  const MemorySnapshot before = Snapshot();
  Call(addr::F17_RepeatRushCmd_FireAir);
  ExpectOnlyWrote(before, {{kPlayer + 0x9C, 1}, {kPlayer + 0x88, 1}, {kPlayer + 0x93, 1},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  EXPECT_EQ(U8(kPlayer + 0x9C), 1);
  EXPECT_EQ(U8(kPlayer + 0x88), 2);
  EXPECT_EQ(U8(kPlayer + 0x93), 2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_VersionRuleCheckB, addr::F17_RepeatRush_Start}));
}

TEST_F(F17Commands, TheEntriesWriteTheStateAndCountTheStart) {
  for (auto [routine, tracker] : {std::pair{addr::F17_RepeatRush_Start, 0x90u}, {addr::F17_Projectile_Start, 0x94u},
                                  {addr::F17_ExtraProjectile_Start, 0xE0u}}) {
    // Going from 0x00FF to 0x0100 shows that the count carries into the high byte.
    PutU16(kRam + 0x594, 0x00FF);
    // Nonzero values here and in the next two bytes make it visible that the entry sets the first
    // to 0x0C and clears the others.
    PutU8(kPlayer + 0x03, 2);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x05, 6);
    PutU8(kPlayer + tracker, 6);
    const MemorySnapshot before = Snapshot();
    Call(routine);
    ExpectOnlyWrote(before, {{kPlayer + 0x03, 3}, {kPlayer + tracker, 1}, {kPlayer + 0x18B, 1}, {kRam + 0x594, 2},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    EXPECT_EQ(U8(kPlayer + 0x03), 0x0C);
    EXPECT_EQ(U8(kPlayer + 0x04), 0);
    EXPECT_EQ(U8(kPlayer + 0x05), 0);
    EXPECT_EQ(U8(kPlayer + tracker), 0);
    EXPECT_EQ(U8(kPlayer + 0x18B), 1);
    EXPECT_EQ(U16(kRam + 0x594), 0x0100);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Match_BumpEventCounter});
    EXPECT_EQ(guest::Arc(base()).DL(0), 1u);
    EXPECT_EQ(guest::Arc(base()).FR(), 1);
  }
}

TEST_F(F17Commands, TheDeferredStartRunsTheRecordedMoveThroughItsTable) {
  // Without the buffer flag the routine returns 0 before it even asks the rule check.
  PutU8(kPlayer + 0x169, 0);
  Call(addr::F17_StartDeferredMove);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(guest::Arc(base()).DL(0), 0u);
  EXPECT_EQ(guest::Arc(base()).FR(), 0);
  PutU8(kPlayer + 0x169, 1);
  refused_ = 1;
  Call(addr::F17_StartDeferredMove);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry});
  EXPECT_EQ(guest::Arc(base()).FR(), 0);
  refused_ = 0;
  for (const Command* c : {&kRush, &kRise, &kShot, &kExtra}) {
    PutU8(kPlayer + 0x03, 0);
    // Set as if an air rush had run before. The deferred rush has to clear it, or it would keep
    // the air variant.
    PutU8(kPlayer + 0x9C, 1);
    PutU8(kPlayer + 0x16A, c->move);
    PutU8(kPlayer + 0x16B, 4);
    // Cleared so that the 4 found afterwards can only come from the recorded strength at 0x16B.
    PutU8(kPlayer + c->committed, 0);
    Call(addr::F17_StartDeferredMove);
    EXPECT_TRUE(Started(*c)) << c->name;
    EXPECT_EQ(U8(kPlayer + c->committed), 4) << c->name;
    EXPECT_EQ(U8(kPlayer + 0x16A), c->move) << c->name;  // the record stays
    if (c->move == 2) EXPECT_EQ(U8(kPlayer + 0x9C), 0);  // a deferred rush runs on the ground
    EXPECT_EQ(guest::Arc(base()).DL(0), 1u) << c->name;
  }
}

}  // namespace pugil::testing::commands_f17_test
