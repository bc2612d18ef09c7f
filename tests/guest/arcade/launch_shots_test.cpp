// The shots' shared start routine: each member's placement, move table, first animation, slot, display words
// and launch sound, with the animation start, the presentation gate and the sound request as stubs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/shots/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;

constexpr uint32_t kWorkRam = 0x40000000u;
// Shots are 192 bytes apart, so this address lies 3 * 192 bytes into the list. The index 3 that
// the start routines store can only come from the address.
constexpr uint32_t kShot = kWorkRam + 0x1300 + 3 * 192;  // slot 3
constexpr uint32_t kOwnerOffset = 0x700, kOwner = kWorkRam + kOwnerOffset;
// The records are 8 bytes apart and begin with the pointer to a move table.
constexpr uint32_t kMoveRecords = 0x83B3E818u;

struct Member {
  const char* name;
  uint32_t routine;
  // The address of the word that receives the slot index. The copies of the three move table
  // pointers follow it at +4, +8 and +12.
  uint32_t slot;
  // Record numbers for strengths 0, 2 and 4, in that order.
  uint8_t records[3];  // 0xFF: the fixed move table at 0x83B3E828
  int16_t forward, height;
  uint32_t boxes, list_pointer;
  uint32_t sound_pair;
  // The display words for an owner of side 0 and of side 1.
  int16_t display0, display1;  // -1: not set
  // True when the presentation gate is asked before the animation starts instead of after it.
  bool gate_first;
};

const Member kMembers[] = {
    {"item 0", guest::addr::Item0Shot_Start, 0x83C19E10u, {0, 1, 2}, 0x50, 0x38, 0x83B5742Cu, 0x83A4F5A0u, 0x01840183u, 14, 14, false},
    {"item 7", guest::addr::Item7Shot_Start, 0x83C19E24u, {0, 1, 2}, 56, 40, 0x83B5743Cu, 0x83A4F5BCu, 0x018A0189u, -1, -1, false},
    {"item 20", guest::addr::Item20Shot_Start, 0x83C19E54u, {0, 1, 2}, 0x40, 0x32, 0x83B5745Cu, 0x83A4F5F0u, 0x01880187u, 2, 0x11, false},
    {"item 27", guest::addr::Item27Shot_Start, 0x83C19E68u, {0, 2, 4}, 0x68, 0x4E, 0x83B5746Cu, 0x83A4F60Cu, 0x018C018Bu, 2, 0x11, false},
    {"item 40", guest::addr::Item40Shot_Start, 0x83C19E7Cu, {0, 1, 2}, 0x5D, 0x36, 0x83B5747Cu, 0x83A4F640u, 0x01820181u, 14, 14, false},
    {"item 55", guest::addr::Item55Shot_Start, 0x83C19E90u, {0, 1, 2}, 0x28, 0x38, 0x83B5748Cu, 0x83A4F67Cu, 0x01860185u, 2, 0x11, false},
    {"item 64", guest::addr::Item64Shot_Start, 0x83C19EA4u, {0, 1, 2}, 0x51, 0x38, 0x83B5749Cu, 0x83A4F6A0u, 0x0190018Fu, 2, 0x11, false},
    {"item 71", guest::addr::Item71Shot_Start, 0x83C19EB8u, {0xFF, 0xFF, 0xFF}, 0x5D, 0x36, 0x83B574ACu, 0x83A4F6BCu, 0x01820181u, 14, 14, false},
    {"item 90", guest::addr::Item90Shot_Start, 0x83C19ED4u, {0, 1, 2}, 0x5D, 0x36, 0x83B574E4u, 0x83A4F708u, 0x01820181u, 14, 14, true},
    {"item 105", guest::addr::Item105Shot_Start, 0x83C19EE8u, {0, 1, 2}, 0x5D, 0x36, 0x83B574F4u, 0x83A4F744u, 0x01820181u, 14, 14, false},
};

class LaunchShotsTest : public GuestTest {
 protected:
  // The three called routines become stubs that store their register arguments in the fixture, so
  // a test can check what was passed without running an animation or a sound.
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::arcade_shots);
    PutU32(guest::arcade::work_ram::kBaseWord, kWorkRam);
    arc().SetA(5, kWorkRam);
    arc().SetA(6, kShot);
    // Each record gets a different pointer, so the value found in a shot tells which record it was
    // taken from.
    for (uint32_t r = 0; r < 6; ++r) PutU32(kMoveRecords + 8 * r, 0x4A000000u + 0x100 * r);
    Stub(guest::addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      started_list_ = arc().A(0);
      started_entry_ = arc().DB(0);
    });
    // The stub reads gate_ at the time of the call, so a test can close the gate between two
    // launches.
    Stub(guest::addr::NetMatch_PresentationGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
    Stub(guest::addr::SoundCmd_PlaySideVariantA2, [this](vela::PPCContext&, uint8_t*) {
      sound_pair_ = arc().DL(1);
      sound_side_ = arc().DB(0);
      sound_player_ = arc().A(2);
      sound_parameter_ = arc().DW(3);
    });
    // The shot names its owner by a 16-bit offset into work RAM, not by a full address.
    PutU16(kShot + 0x28, kOwnerOffset);
    PutU8(kOwner + 0x11, 1);
  }
  // A new shot of strength `strength` facing `facing`, at (100, 200), owned by a player of side `side`.
  void NewShot(uint8_t strength, uint8_t facing, uint8_t variant, uint8_t side) {
    // The state byte and the position are set afresh every time, because a launch leaves 2 in the
    // first and adds its offsets to the second.
    PutU8(kShot + 0x02, 0);
    PutU16(kShot + 0x08, 100);
    PutU16(kShot + 0x0C, 200);
    PutU8(kShot + 0x12, facing);
    PutU8(kShot + 0x21, strength);
    PutU8(kShot + 0x46, variant);
    PutU8(kOwner + 0x381, side);
  }
  void Launch(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    // The log is emptied so that Calls() holds the order of this one launch.
    ClearCalls();
    CallGuest(routine);
  }
  uint32_t gate_ = 1, started_list_ = 0, sound_pair_ = 0, sound_player_ = 0;
  // 0xEE is no valid result in these tests, so a launch that never starts an animation is noticed.
  uint8_t started_entry_ = 0xEE, sound_side_ = 0;
  uint16_t sound_parameter_ = 0;
};

TEST_F(LaunchShotsTest, EachMemberPlacesItsShotAndStartsItsAnimation) {
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    // These are the guest's pointer cells. The start has to load what they hold, so each gets a
    // recognisable value of its own.
    PutU32(m.list_pointer, 0x4B000000u);
    PutU32(m.boxes, 0x4C000034u);
    PutU32(m.boxes + 12, 0x4C000038u);
    // All ones cannot be taken for a slot index, so the later 3 must have been written.
    PutU32(m.slot, 0xFFFFFFFFu);
    NewShot(4, 1, 0, 1);
    Launch(m.routine);
    EXPECT_EQ(U8(kShot + 0x02), 2u);
    EXPECT_EQ(U8(kShot + 0x01), 1u);
    EXPECT_EQ(U16(kShot + 0x2C), 256u);
    EXPECT_EQ(U8(kShot + 0x11), 0u) << "facing 1, XOR 1";
    // With facing 1 the forward distance is added to x; with facing 0 it is subtracted.
    EXPECT_EQ(int16_t(U16(kShot + 0x08)), 100 + m.forward);
    EXPECT_EQ(int16_t(U16(kShot + 0x0C)), 200 + m.height);
    EXPECT_EQ(U32(kShot + 0x34), 0x4C000034u);
    EXPECT_EQ(U32(kShot + 0x38), 0x4C000038u);
    // Half the strength picks the table, so strength 4 takes entry 2. For item 27 that is record
    // 4, giving 0x4A000400.
    const uint32_t move_table = m.records[2] == 0xFF ? 0x4A000200u : 0x4A000000u + 0x100 * m.records[2];  // 0x83B3E828: record 2
    EXPECT_EQ(U32(kShot + 0x30), move_table) << "strength 4 takes the third move table";
    // The member with the fixed move table is left out here because it is not expected to keep
    // copies.
    if (m.records[0] != 0xFF) EXPECT_EQ(U32(m.slot + 4 + 4 * 2), move_table) << "the copy";
    EXPECT_EQ(started_list_, 0x4B000000u);
    // The first animation entry is half the strength too, except for item 71, which starts at
    // entry 0.
    EXPECT_EQ(started_entry_, m.routine == guest::addr::Item71Shot_Start ? 0u : 2u);
    EXPECT_EQ(U32(m.slot), 3u) << "the slot index";
    // Item 7 is the one member without display words, marked by -1 in the table.
    if (m.display0 >= 0) {
      EXPECT_EQ(U8(kShot + 0x13), 1u);
      EXPECT_EQ(U16(kShot + 0x16), uint16_t(m.display1)) << "side 1";
    }
    EXPECT_EQ(sound_pair_, m.sound_pair);
    EXPECT_EQ(sound_side_, 1u) << "the owner's facing";
    EXPECT_EQ(sound_player_, kOwner);
    EXPECT_EQ(sound_parameter_, 0xC0u);
    const std::vector<uint32_t> order = m.gate_first
        ? std::vector<uint32_t>{guest::addr::NetMatch_PresentationGate, guest::addr::CurObj_StartAnimationFromList,
                                guest::addr::SoundCmd_PlaySideVariantA2}
        : std::vector<uint32_t>{guest::addr::CurObj_StartAnimationFromList, guest::addr::NetMatch_PresentationGate,
                                guest::addr::SoundCmd_PlaySideVariantA2};
    // The number of calls is asserted first because the loop indexes Calls() by the expected
    // order.
    ASSERT_EQ(Calls().size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(Calls()[i].target, order[i]);
  }
}

TEST_F(LaunchShotsTest, FacingZeroGoesBackwardsAndSideZeroTakesItsDisplayWord) {
  // Strength 0, facing 0 and side 0 take the other branch of each choice: backwards to 36, display
  // byte 1, the side 0 word, entry 0 and the first move table.
  NewShot(0, 0, 0, 0);
  Launch(guest::addr::Item20Shot_Start);
  EXPECT_EQ(int16_t(U16(kShot + 0x08)), 100 - 0x40);
  EXPECT_EQ(U8(kShot + 0x11), 1u);
  EXPECT_EQ(U16(kShot + 0x16), 2u);
  EXPECT_EQ(started_entry_, 0u);
  EXPECT_EQ(U32(kShot + 0x30), 0x4A000000u);
}

TEST_F(LaunchShotsTest, TheMoveTablesAreCopiedOnceAndTheGateKeepsTheSlot) {
  NewShot(2, 1, 0, 0);
  Launch(guest::addr::Item0Shot_Start);
  // Bit 0 of the word after the three copies records that copying is done. Later launches see it
  // and leave the table pointers alone.
  EXPECT_EQ(U32(0x83C19E10u + 0x10) & 1, 1u);
  // Strength 2 uses record 1, which is the one changed here; a second copy would bring 0x4AFF0000
  // into the shot.
  PutU32(kMoveRecords + 8, 0x4AFF0000u);  // a changed source is not copied again
  gate_ = 0;
  // The marker 9 differs from slot 3, so a write past the closed gate would be visible.
  PutU32(0x83C19E10u, 9);
  NewShot(2, 1, 0, 0);
  Launch(guest::addr::Item0Shot_Start);
  EXPECT_EQ(U32(kShot + 0x30), 0x4A000100u);
  EXPECT_EQ(U32(0x83C19E10u), 9u) << "re-simulated frames keep the slot word";
  EXPECT_EQ(sound_pair_, 0x01840183u) << "the sound is still requested";
}

TEST_F(LaunchShotsTest, VariantsTakeTheirEntriesHeightsAndExtras) {
  // Item 27: a non-zero variant is lowered by 0x28 and starts 3 entries on.
  NewShot(2, 1, 1, 0);
  Launch(guest::addr::Item27Shot_Start);
  EXPECT_EQ(int16_t(U16(kShot + 0x0C)), 200 + 0x4E - 0x28);
  EXPECT_EQ(started_entry_, 4u);
  // Item 40: only a negative variant, 4 entries on, display 15, the blink-out and distance cleared, +0x23 from
  // its byte table.
  PutU8(0x83A34E58u + 1, 0x77);
  PutU8(kShot + 0x82, 9);
  PutU16(kShot + 0x80, 9);
  NewShot(2, 1, 0x01, 0);
  Launch(guest::addr::Item40Shot_Start);
  EXPECT_EQ(started_entry_, 1u) << "a positive variant is not the alternate";
  EXPECT_EQ(U8(kShot + 0x82), 0u);
  EXPECT_EQ(U16(kShot + 0x80), 0u);
  EXPECT_EQ(U8(kShot + 0x23), 0x77u);
  // 0x80 is negative as a signed byte and selects the alternate: entry 1 + 4 = 5.
  NewShot(2, 1, 0x80, 0);
  Launch(guest::addr::Item40Shot_Start);
  EXPECT_EQ(started_entry_, 5u);
  EXPECT_EQ(U16(kShot + 0x16), 15u);
  // Item 55: the range word from its table, the fade byte cleared.
  PutU16(0x83A34E90u + 4, 0x0123);
  PutU8(kShot + 0x84, 9);
  NewShot(4, 1, 0, 0);
  Launch(guest::addr::Item55Shot_Start);
  EXPECT_EQ(U16(kShot + 0x82), 0x0123u);
  EXPECT_EQ(U8(kShot + 0x84), 0u);
  // Item 71: its attack settings always.
  NewShot(4, 1, 0, 0);
  Launch(guest::addr::Item71Shot_Start);
  EXPECT_EQ(U8(kShot + 0x24), 5u);
  EXPECT_EQ(U8(kShot + 0x4F), 4u);
  EXPECT_EQ(U8(kShot + 0x62), 10u);
  EXPECT_EQ(U8(kShot + 0x56), 1u);
  // Item 90: the alternate's settings, +0x24 and +0x4F only for a non-zero strength.
  for (const uint8_t strength : {0, 4}) {
    PutU8(kShot + 0x24, 0xEE);
    PutU8(kShot + 0x4F, 0xEE);
    NewShot(strength, 1, 0x80, 0);
    Launch(guest::addr::Item90Shot_Start);
    EXPECT_EQ(U8(kShot + 0x24), strength != 0 ? 3u : 0xEEu);
    EXPECT_EQ(U8(kShot + 0x4F), strength != 0 ? 2u : 0xEEu);
    EXPECT_EQ(U8(kShot + 0x62), 10u);
    EXPECT_EQ(U8(kShot + 0x56), 1u);
  }
}

}  // namespace

namespace {

// The item-77 shot: the alternative kind from strength 6, its display byte by the rules, its entry by the mode.
TEST_F(LaunchShotsTest, TheItem77ShotChoosesItsKindDisplayAndEntry) {
  constexpr uint32_t kRuleSet = 0x83A3876Du, kGameMode = 0x83CA294Fu;
  // This member has its own three move records, again 8 bytes apart, with pointers that tell them
  // apart.
  for (uint32_t i = 0; i < 3; ++i) PutU32(0x83B3E8D8u + 8 * i, 0x4D000000u + 0x100 * i);
  PutU32(0x83A4F6D4u, 0x4B100000u);
  PutU32(0x83B574D4u, 0x4C100034u);
  PutU32(0x83B574E0u, 0x4C100038u);
  // From strength 6 on the kind is 1 and 6 is taken off the strength, so 8 is stored as 2 and
  // picks table 1. The entry is half the stored strength, plus 3 in the rows with game mode 0 and
  // version 0: strength 8 gives 1 + 3 = 4. Kind 1 is placed at 36, 52 and kind 0 at 42, 60.
  struct Case {
    uint8_t strength, facing, rule_set, game_mode, version;
    uint8_t kind, entry, display;
    int16_t dx, dy;
    uint32_t move_table;
  } cases[] = {
      {8, 1, 0, 0, 0, 1, 4, 0x0A, 36, 52, 0x4D000100u},
      {4, 1, 0, 0, 0, 0, 5, 0x0A, 42, 60, 0x4D000200u},
      {4, 0, 0, 0, 0, 0, 5, 0x16, -42, 60, 0x4D000200u},
      {4, 1, 1, 1, 0, 0, 2, 0x0E, 42, 60, 0x4D000200u},
      {0, 0, 1, 0, 1, 0, 0, 0x12, -42, 60, 0x4D000000u},
      {6, 1, 1, 0, 0, 1, 3, 0x0A, 36, 52, 0x4D000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.strength) << "/" << int(c.facing) << "/" << int(c.rule_set));
    PutU8(kRuleSet, c.rule_set);
    PutU8(kGameMode, c.game_mode);
    PutU8(kOwner + 0x382, c.version);
    PutU8(kOwner + 0x12, c.facing);  // the owner is the player at +0x700, on the shot's side
    NewShot(c.strength, c.facing, 0, 0);
    Launch(guest::addr::Item77Shot_Start);
    EXPECT_EQ(U8(kShot + 0x02), 2u);
    EXPECT_EQ(U8(kShot + 0x80), c.kind);
    // The reduced strength is written back into the shot, so anything reading it after the start
    // sees 0 or 2 for these kind 1 rows.
    EXPECT_EQ(U8(kShot + 0x21), c.kind != 0 ? c.strength - 6 : c.strength);
    EXPECT_EQ(U8(kShot + 0x11), c.display);
    EXPECT_EQ(int16_t(U16(kShot + 0x08)), 100 + c.dx);
    EXPECT_EQ(int16_t(U16(kShot + 0x0C)), 200 + c.dy);
    EXPECT_EQ(U32(kShot + 0x30), c.move_table);
    EXPECT_EQ(U32(kShot + 0x34), 0x4C100034u);
    EXPECT_EQ(U32(kShot + 0x38), 0x4C100038u);
    EXPECT_EQ(started_list_, 0x4B100000u);
    EXPECT_EQ(started_entry_, c.entry);
    EXPECT_EQ(U16(kShot + 0x16), 14u);
    EXPECT_EQ(U8(kShot + 0x13), 1u);
    EXPECT_EQ(U32(0x83C19EC0u), 3u);
    EXPECT_EQ(sound_pair_, 0x01840183u);
    EXPECT_EQ(sound_player_, kOwner);
  }
}

}  // namespace

namespace {

// The owner-following effects: placed 72 beside the owner and 30 up, their node spawned in their slot's cell.
class FollowerStartTest : public LaunchShotsTest {
 protected:
  // Three more stubs come on top of the inherited ones: the name hash, the node spawn and the
  // sound played at an object.
  void SetUp() override {
    LaunchShotsTest::SetUp();
    // The fake hash keeps the low 16 bits of the name's address, so a test can tell which name was
    // hashed without knowing the real function.
    Stub(guest::addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x4A5A0000u | (c.r3.u32 & 0xFFFF); });
    Stub(guest::addr::HdEffect_Spawn);
    Stub(guest::addr::SoundCmd_PlayAtObjectVariantA2, [this](vela::PPCContext&, uint8_t*) {
      sound_pair_ = arc().DL(1);
      sound_player_ = arc().A(2);
    });
  }
};

TEST_F(FollowerStartTest, TheItem11EffectFollowsItsOwnerWithANodeUpToStrengthSix) {
  constexpr uint32_t kRuleSet = 0x83A3876Du;
  for (uint32_t i = 0; i < 3; ++i) PutU32(0x83B3E8C8u + 8 * i, 0x4E000000u + 0x100 * i);
  PutU32(0x83A4F5CCu, 0x4B200000u);
  PutU32(0x83B5744Cu, 0x4C200034u);
  PutU32(0x83B57458u, 0x4C200038u);
  // The move table is written only under rule set 1 from strength 6 on, numbered (strength - 6) /
  // 2, and the same rows get a direction other than facing XOR 1. Nodes stop after strength 6. The
  // sideways offset is opposite to that of the shots: facing 0 goes to +72.
  struct Case {
    uint8_t strength, facing, rule_set;
    int16_t dx;
    uint8_t direction;
    uint32_t move_table;  // 0: not written
    bool node;
  } cases[] = {
      {2, 0, 0, 72, 1, 0, true},
      {4, 1, 1, -72, 0, 0, true},
      {6, 0, 1, 72, 0x1D, 0x4E000000u, true},
      {8, 1, 1, -72, 3, 0x4E000100u, false},
      {10, 1, 0, -72, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.strength));
    PutU8(kRuleSet, c.rule_set);
    // Cleared first, since a pointer left by the previous case would hide the difference between
    // written and not written.
    PutU32(kShot + 0x30, 0);
    NewShot(c.strength, c.facing, 0, 0);
    Launch(guest::addr::Item11Effect_Start);
    EXPECT_EQ(U8(kShot + 0x02), 2u);
    EXPECT_EQ(U8(kShot + 0x01), 1u);
    EXPECT_EQ(U8(kShot + 0x11), c.direction);
    EXPECT_EQ(U32(kShot + 0x30), c.move_table);
    EXPECT_EQ(U16(kShot + 0x2C), 256u);
    EXPECT_EQ(U32(kShot + 0x34), 0x4C200034u);
    EXPECT_EQ(U32(kShot + 0x38), 0x4C200038u);
    EXPECT_EQ(int16_t(U16(kShot + 0x08)), 100 + c.dx);
    EXPECT_EQ(int16_t(U16(kShot + 0x0C)), 230);
    EXPECT_EQ(started_list_, 0x4B200000u);
    EXPECT_EQ(started_entry_, c.strength >> 1);
    EXPECT_EQ(U32(0x83C19E38u), 3u);
    const auto spawns = CallsTo(guest::addr::HdEffect_Spawn);
    ASSERT_EQ(spawns.size(), c.node ? 1u : 0u);
    if (c.node) {
      // The node's cell is chosen by the slot index, 4 bytes per slot.
      EXPECT_EQ(spawns[0].r3(), 0x83B852B0u + 4 * 3);
      EXPECT_EQ(uint32_t(spawns[0].r[4]), 0x4A5A706Cu) << "the hash of the name at 0x8200706C";
      EXPECT_EQ(spawns[0].r6(), c.facing);
      EXPECT_EQ(uint32_t(spawns[0].r[5]), 0u);
      EXPECT_EQ(spawns[0].f[0], double(100 + c.dx));
      // The node takes the effect's x but sits 24 below its height: 200 + 30 - 24 = 206.
      EXPECT_EQ(spawns[0].f[1], 230.0 - 24.0);
    }
    EXPECT_EQ(sound_pair_, 0x012B005Bu);
    EXPECT_EQ(sound_player_, kOwner);
    // The sound request comes last, after the slot and the node.
    EXPECT_EQ(Calls().back().target, guest::addr::SoundCmd_PlayAtObjectVariantA2);
  }
  // A closed gate: no slot and no node; the sound still goes.
  gate_ = 0;
  // 7 differs from the shot's own index 3, so an update despite the closed gate would be seen.
  PutU32(0x83C19E38u, 7);
  NewShot(2, 0, 0, 0);
  Launch(guest::addr::Item11Effect_Start);
  EXPECT_EQ(U32(0x83C19E38u), 7u);
  EXPECT_TRUE(CallsTo(guest::addr::HdEffect_Spawn).empty());
  EXPECT_EQ(CallsTo(guest::addr::SoundCmd_PlayAtObjectVariantA2).size(), 1u);
}

TEST_F(FollowerStartTest, TheItem74FollowerTakesItsSettingsAndEntryZero) {
  constexpr uint32_t kRuleSet = 0x83A3876Du;
  PutU32(0x83A4F6C8u, 0x4B300000u);
  // The first box pointer depends on the rule set, 0x83B574BC for 0 and 0x83B574C0 for 1; the
  // second one is shared.
  PutU32(0x83B574BCu, 0x4C3000BCu);
  PutU32(0x83B574C0u, 0x4C3000C0u);
  PutU32(0x83B574D0u, 0x4C3000D0u);
  for (const uint8_t rule_set : {0, 1}) {
    PutU8(kRuleSet, rule_set);
    NewShot(4, 1, 0, 0);
    // D0 starts as all ones, so entry 0 has to be set by the routine and cannot be a leftover.
    arc().SetDL(0, 0xFFFFFFFFu);
    Launch(guest::addr::Item74Follower_Start);
    EXPECT_EQ(U8(kShot + 0x02), 2u);
    EXPECT_EQ(U8(kShot + 0x24), 5u);
    EXPECT_EQ(U8(kShot + 0x4F), 4u);
    EXPECT_EQ(U8(kShot + 0x62), 10u);
    EXPECT_EQ(U8(kShot + 0x13), 1u);
    EXPECT_EQ(U16(kShot + 0x16), 15u);
    EXPECT_EQ(U32(kShot + 0x34), rule_set != 0 ? 0x4C3000C0u : 0x4C3000BCu);
    EXPECT_EQ(U32(kShot + 0x38), 0x4C3000D0u);
    EXPECT_EQ(int16_t(U16(kShot + 0x08)), 100 - 72);
    EXPECT_EQ(started_list_, 0x4B300000u);
    EXPECT_EQ(started_entry_, 0u);
    EXPECT_EQ(U32(0x83C19EBCu), 3u);
    // Launch empties the call log, so one spawn is expected in each pass of the loop, even at
    // strength 4.
    const auto spawns = CallsTo(guest::addr::HdEffect_Spawn);
    ASSERT_EQ(spawns.size(), 1u);
    // By the fake hash, the ending 0x710C is the low half of the name's address, different from
    // the item 11 effect's 0x706C.
    EXPECT_EQ(uint32_t(spawns[0].r[4]), 0x4A5A710Cu);
    EXPECT_EQ(spawns[0].r6(), 1u);
    EXPECT_EQ(sound_pair_, 0x012B005Bu);
  }
}

}  // namespace
