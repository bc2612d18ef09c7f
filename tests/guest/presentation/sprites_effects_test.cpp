// The HD effects the sprite drawer feeds: the anchor, a fighter's effect started by its kind or side flag,
// moved or handed to the scene update, a record's own effect, and the per-frame anchor offsets of four
// fighters.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/sprites_fixture.h"

namespace sprites_test {
namespace {

// Checks which HD effect calls a sprite draw leads to and where the effect is anchored. Most tests
// set a side's player bytes, flag and effect slot, draw one record and look at the recorded calls:
// an empty slot lets an effect start, a filled one has it moved or handed over. The anchor tests
// call the offset routine directly, with the two coordinates in guest memory, and compare its
// results with a table of recognisable offsets.
constexpr uint32_t kEffect = 0x47000000u, kRecordEffect = 0x40400000u;
// Keys as the stubbed hash makes them: the mark 0x4B000000 with the low 16 bits of the name's
// address, so 0x4B000E78 means that the name at an address ending in 0x0E78 was hashed.
constexpr uint32_t kNameSpecialA = 0x4B000E78u, kNameA = 0x4B000E60u, kNameSpecialB = 0x4B000E48u;
constexpr uint32_t kNameB = 0x4B000E34u, kNameFlag = 0x4B000E20u;

// Holds the scroll values, the effect definitions and the player bytes that an effect depends on,
// so each test states only what differs.
class SpritesEffectsTest : public SpritesTest {
 protected:
  void SetUp() override {
    SpritesTest::SetUp();
    PutStandardArt();
    PutU16(0x83BE84D8u, 8);           // horizontal scroll: + 264
    PutU16(kWorkRam + 0x36, 4);       // vertical scroll
    // The effect definitions hold every name's key.
    const uint32_t keys[] = {kNameFlag, kNameB, kNameSpecialB, kNameA, kNameSpecialA};
    // The table starts with its entry count, and the fixture has pointed its second word at the
    // entries. An entry takes 1040 bytes with the key in its first word; the keys are laid down in
    // ascending order.
    PutU32(kEffectTable, 5);
    PutU8(kEffectTable + 8, 1);
    for (uint32_t i = 0; i < 5; ++i) PutU32(kEffectEntries + 1040 * i, keys[i]);
  }
  // Overwrites record 0 each time, at the fixed position and with the standard art that the
  // expected anchor below is worked out from.
  void Fighter(uint16_t image, uint16_t layer = 2, uint32_t effect = 0, uint16_t frame_word = 0) {
    PutRecord(0, {image, frame_word, 10, 20, layer, descriptor_, frame_, effect});
  }
  // The side's player: effect kind and fighter flag; the side's effect flag and slot.
  void Side(uint32_t side, uint8_t kind, int8_t flag, uint8_t side_flag = 0, uint32_t slot = 0) {
    // Class 0xCA sprites go with player 0 and class 0xCB with player 1. The flags of the two sides
    // are neighbouring bytes, while each slot is a word holding the running effect or 0.
    const uint32_t player = side == 0 ? kPlayer0 : kPlayer1;
    PutU8(player + 0x190, kind);
    PutU8(player + 0x2C, uint8_t(flag));
    PutU8(0x83BEDB1Cu + side, side_flag);
    PutU32(side == 0 ? kEffectSlot0 : kEffectSlot1, slot);
  }
};

// Anchor of a fighter at (10, 20), 32 x 48: cx = 10 + 32 / 2 + (8 + 256), cy = 224 - 20 - 48 x 0.5 + 4.
constexpr double kFighterX = 290, kFighterY = 184;

TEST_F(SpritesEffectsTest, AFightersEffectStartsUnderTheNameItsKindPicks) {
  // The side flag wins over everything, even a silenced kind or switched-off effects. Otherwise
  // side 0 needs a fighter flag above zero and side 1 needs it to be zero. Fighters 0x06, 0x1E and
  // 0x0D take the special names.
  const struct {
    const char* what;
    uint16_t image;
    uint8_t kind;
    int8_t flag;
    uint8_t side_flag;
    int16_t effects_switch;
    uint32_t key;  // 0: nothing started
  } cases[] = {
      {"side 0, kind 1", 0xCA05, 1, 1, 0, 0, kNameA},
      {"side 0, kind 3, special fighter", 0xCA06, 3, 1, 0, 0, kNameSpecialA},
      {"side 0, kind 4, special fighter 0x1E", 0xCA1E, 4, 5, 0, 0, kNameSpecialA},
      {"side 1, kind 2, special fighter", 0xCB0D, 2, 0, 0, 0, kNameSpecialB},
      {"side 1, kind 2", 0xCB0C, 2, 0, 0, 0, kNameB},
      {"side 1, kind 2, side flag", 0xCB0D, 2, 0, 1, 0, kNameFlag},
      {"side 0, fighter flag 0 silences the kind", 0xCA05, 1, 0, 0, 0, 0},
      {"side 0, negative fighter flag", 0xCA05, 1, -1, 0, 0, 0},
      {"side 1, non-zero fighter flag", 0xCB05, 1, 1, 0, 0, 0},
      {"side 1, silenced kind with the side flag", 0xCB05, 1, 1, 1, 0, kNameFlag},
      {"effects switched off", 0xCA05, 1, 1, 0, 17, 0},
      {"effects switched off, side flag", 0xCA05, 1, 1, 1, 17, kNameFlag},
      {"switch 16 is still on", 0xCA05, 1, 1, 0, 16, kNameA},
      {"kind 5 names nothing", 0xCA05, 5, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t side = (c.image >> 8) == 0xCA ? 0 : 1;
    // The slot is left at 0, so a name that is found has to start an effect and not move one.
    Side(side, c.kind, c.flag, c.side_flag);
    PutU16(0x83C132D0u, uint16_t(c.effects_switch));
    Fighter(c.image);
    Draw();
    const auto spawns = CallsTo(addr::HdEffect_Spawn);
    // With an empty slot there is nothing to hand over, whatever the flags say.
    EXPECT_TRUE(CallsTo(addr::EmitterGroup_Stop).empty());
    if (c.key == 0) {
      EXPECT_TRUE(spawns.empty());
      continue;
    }
    ASSERT_EQ(spawns.size(), 1u);
    // The call gets the address of the side's slot, not its content.
    EXPECT_EQ(spawns[0].r3(), side == 0 ? kEffectSlot0 : kEffectSlot1);
    EXPECT_EQ(spawns[0].r6(), 0u);
    EXPECT_EQ(uint32_t(spawns[0].r[4]), c.key);
    EXPECT_EQ(uint32_t(spawns[0].r[5]), 0u);
    EXPECT_EQ(spawns[0].f[0], kFighterX);
    EXPECT_EQ(spawns[0].f[1], kFighterY);
    ASSERT_FALSE(CallsTo(addr::AddTwelve).empty());
    // The definitions are reached through this address; the stub adds 12, which gives
    // kEffectTable.
    EXPECT_EQ(CallsTo(addr::AddTwelve)[0].r3(), 0x847FAF6Cu);
  }
}

TEST_F(SpritesEffectsTest, AKeyTheDefinitionsDoNotHoldStartsNothing) {
  // A count of zero makes every lookup miss.
  PutU32(kEffectTable, 0);
  Side(0, 1, 1);
  Fighter(0xCA05);
  Draw();
  // The name was still picked and hashed, so it is the failed lookup that stops the start.
  EXPECT_EQ(CallsTo(addr::HashName).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::HdEffect_Spawn).empty());
}

TEST_F(SpritesEffectsTest, ARunningEffectIsMovedOrHandedToTheSceneUpdate) {
  // A kind: the effect follows the sprite, mirrored with it.
  Side(0, 1, 1, 0, kEffect);
  // Bit 15 mirrors an HD image, and the update below must receive that as its flag of 1.
  Fighter(0xCA05, 2, 0, 0x8000);
  Draw();
  auto updates = CallsTo(addr::HdEffect_Update);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].r5(), 1u);
  EXPECT_EQ(updates[0].r6(), kEffect);
  EXPECT_EQ(updates[0].f[0], kFighterX);
  EXPECT_EQ(updates[0].f[1], kFighterY);
  // A running effect needs no name, so nothing is hashed.
  EXPECT_TRUE(CallsTo(addr::HashName).empty());
  // No kind and no side flag: the scene update takes it.
  Side(0, 1, 0, 0, kEffect);
  // Draws the same record again; only the player's fighter flag has changed.
  Draw();
  const auto stops = CallsTo(addr::EmitterGroup_Stop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].r3(), 0x847FAFB8u);
  EXPECT_EQ(stops[0].r4(), kEffect);
  // The two paths exclude each other: an effect that is handed over is not moved as well.
  EXPECT_TRUE(CallsTo(addr::HdEffect_Update).empty());
}

TEST_F(SpritesEffectsTest, TheShadowLayerFeedsNoEffect) {
  // The same settings move the effect in layer 2, so the layer alone makes the difference here.
  Side(0, 1, 1, 0, kEffect);
  Fighter(0xCA05, 6);
  Draw();
  for (const uint32_t t : {addr::HdEffect_Spawn, addr::HdEffect_Update, addr::EmitterGroup_Stop, addr::HashName}) {
    EXPECT_TRUE(CallsTo(t).empty());
  }
}

TEST_F(SpritesEffectsTest, ARecordsOwnEffectStartsWithoutTheDefinitions) {
  // The first word of the record's effect is its key, and it is passed on as it stands.
  PutU32(kRecordEffect, 0x12345678u);
  Side(0, 0, 0);  // no kind: the record's effect starts anyway
  Fighter(0xCA05, 2, kRecordEffect);
  Draw();
  auto spawns = CallsTo(addr::HdEffect_Spawn);
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].r3(), kEffectSlot0);
  EXPECT_EQ(uint32_t(spawns[0].r[4]), 0x12345678u);
  EXPECT_EQ(spawns[0].f[0], kFighterX);
  EXPECT_EQ(spawns[0].f[1], kFighterY) << "fighter 0x05 has no anchor offsets";
  // The key did not come from a name, so the definitions are not looked at.
  EXPECT_TRUE(CallsTo(addr::AddTwelve).empty());
  // Fighter 0x0F at frame 4620 moves its anchor by h and the frame's pair before the effect starts.
  PutFloat(0x83A21A18u, 7.0f);
  // The pair holds y first and x second: the anchor moves by 3 to the right and by 48 + 7 in y.
  PutFloat(0x83A21A1Cu, 3.0f);
  PutU32(kEffectSlot1, 0);
  Side(1, 0, 0);
  // The frame number travels in frame_word. 4620 is 0x120C, whose top bit is clear, so the sprite
  // counts as unmirrored.
  Fighter(0xCB0F, 2, kRecordEffect, 4620);
  Draw();
  spawns = CallsTo(addr::HdEffect_Spawn);
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].r3(), kEffectSlot1);
  EXPECT_EQ(spawns[0].f[0], kFighterX + 3);
  EXPECT_EQ(spawns[0].f[1], kFighterY + 48 + 7);
  // With an effect running it is moved instead.
  PutU32(kEffectSlot1, kEffect);
  // The filled slot now decides, although the record still carries its own effect.
  Draw();
  EXPECT_TRUE(CallsTo(addr::HdEffect_Spawn).empty());
  ASSERT_EQ(CallsTo(addr::HdEffect_Update).size(), 1u);
  EXPECT_EQ(CallsTo(addr::HdEffect_Update)[0].r6(), kEffect);
}

TEST_F(SpritesEffectsTest, OtherSpritesStartTheirRecordsEffectAtTheirMiddle) {
  PutU32(kRecordEffect, 0x12345678u);
  // Classes 0xCC and 0xCD start nothing even with an effect in the record; the other images start
  // one whenever the pointer is not zero.
  const struct {
    uint16_t image;
    uint32_t effect;
    bool started;
  } cases[] = {{0x1234, kRecordEffect, true}, {0xC005, kRecordEffect, true}, {0x1234, 0, false},
               {0xCC05, kRecordEffect, false}, {0xCD05, kRecordEffect, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    PutRecord(0, {c.image, 0, 10, 20, 2, descriptor_, frame_, c.effect});
    Draw();
    const auto spawns = CallsTo(addr::HdEffect_SpawnFromDescriptor);
    ASSERT_EQ(spawns.size(), c.started ? 1u : 0u);
    if (!c.started) continue;
    // This routine is given the address of the effect itself, where the fighters' spawn call gets
    // the key read from it.
    EXPECT_EQ(spawns[0].r5(), kRecordEffect);
    EXPECT_EQ(spawns[0].f[0], 290.0);  // 10 + 32 / 2 + 264
    // Here y is counted down from the top, without the 224 - y turn a fighter's anchor goes
    // through, hence 48 and not 184.
    EXPECT_EQ(spawns[0].f[1], 48.0);   // 20 + 48 / 2 + 4
  }
}

// Runs the anchor routine on its own, without the drawer, so frames and mirroring can be tried one
// by one.
class SpritesAnchorTest : public SpritesTest {
 protected:
  // The two floats lie next to each other, so a single window of 8 bytes covers both.
  static constexpr uint32_t kCx = 0x40600000u, kCy = 0x40600004u;
  void SetUp() override {
    SpritesTest::SetUp();
    PutFloat(0x82000A28u, 4.0f);  // the anchor shift of a mirrored sprite
    // Ten pairs, each marked by the low byte of its address: the pair at 0x83A21A18 holds y = 24
    // and x = 1024. The result then shows which pair was used.
    for (uint32_t pair = 0x83A219F8u; pair <= 0x83A21A40u; pair += 8) {
      PutFloat(pair, float(pair & 0xFF));               // y offset
      PutFloat(pair + 4, 1000.0f + float(pair & 0xFF));  // x offset
    }
  }
  std::pair<float, float> Offset(uint16_t image, uint32_t frame, bool mirrored) {
    // The routine adjusts the coordinates in place, so they are set afresh for every call.
    PutFloat(kCx, 100);
    PutFloat(kCy, 50);
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = image;
    ctx().r4.u64 = frame;
    ctx().r6.u64 = kCx;
    ctx().r7.u64 = kCy;
    ctx().r8.u64 = mirrored ? 0x101 : 0x100;  // only the low byte is the flag
    // The sprite's height h, which is added to y for every frame inside a fighter's group, with or
    // without a pair.
    ctx().f1.f64 = 48;
    const auto before = Snapshot();
    CallGuest(addr::FighterEffect_OffsetAnchor);
    // Not even the stack is excepted: the two coordinates are all that the routine may change.
    EXPECT_TRUE(before.ChangesOutside({{kCx, 8}}).empty());
    return {Float(kCx), Float(kCy)};
  }
};

TEST_F(SpritesAnchorTest, OffsetsByFighterAndFrame) {
  // Neither marker can be mistaken for the address of a pair.
  constexpr uint32_t kNone = 0, kUnchanged = 1;
  // Fighters 0x0F and 0x20 have pairs for single frames between 4620 and 5712, while 0x04 has one
  // for each span, tested at both ends. Fighter 0x15 on side 0 has 2624 added before the lookup:
  // 4780 becomes 7404. On side 1 its frame 5720 stays as it is and gets the pair of the lowest
  // span.
  const struct {
    const char* what;
    uint16_t image;
    uint32_t frame;
    bool mirrored;
    uint32_t pair;  // kUnchanged: outside the groups; kNone: in a group without a pair
  } cases[] = {
      {"fighter 0x0F, frame 4620", 0xCA0F, 4620, false, 0x83A21A18u},
      {"fighter 0x0F, frame 4621 has no pair", 0xCA0F, 4621, false, kNone},
      {"fighter 0x20, frame 5712", 0xCB20, 5712, false, 0x83A219F8u},
      {"fighter 0x20, frame 5640", 0xCA20, 5640, false, 0x83A21A00u},
      {"fighter 0x0F, frame 5616", 0xCA0F, 5616, false, 0x83A21A08u},
      {"fighter 0x0F, frame 5592", 0xCA0F, 5592, false, 0x83A21A10u},
      {"fighter 0x0F, frame 4619 is outside", 0xCA0F, 4619, false, kUnchanged},
      {"fighter 0x0F, frame 5713 is outside", 0xCA0F, 5713, false, kUnchanged},
      {"fighter 0x04, frame 7404", 0xCA04, 7404, false, 0x83A21A40u},
      {"fighter 0x04, frame 7451", 0xCA04, 7451, false, 0x83A21A40u},
      {"fighter 0x04, frame 7452", 0xCA04, 7452, false, 0x83A21A38u},
      {"fighter 0x04, frame 7499", 0xCA04, 7499, false, 0x83A21A38u},
      {"fighter 0x04, frame 7500", 0xCA04, 7500, false, 0x83A21A30u},
      {"fighter 0x04, frame 7571", 0xCA04, 7571, false, 0x83A21A30u},
      {"fighter 0x04, frame 7572", 0xCA04, 7572, false, 0x83A21A28u},
      {"fighter 0x04, frame 8147", 0xCA04, 8147, false, 0x83A21A28u},
      {"fighter 0x04, frame 8148", 0xCA04, 8148, false, 0x83A21A20u},
      {"fighter 0x04, frame 8344", 0xCB04, 8344, false, 0x83A21A20u},
      {"fighter 0x04, frame 7403 is outside", 0xCA04, 7403, false, kUnchanged},
      {"fighter 0x04, frame 8345 is outside", 0xCA04, 8345, false, kUnchanged},
      {"fighter 0x15 on side 0: 4780 is looked up as 7404", 0xCA15, 4780, false, 0x83A21A40u},
      {"fighter 0x15 on side 0: 5720 is looked up as 8344", 0xCA15, 5720, false, 0x83A21A20u},
      {"fighter 0x15 on side 1 keeps its frame", 0xCB15, 5720, false, 0x83A21A40u},
      {"fighter 0x15, frame 4779 is outside", 0xCA15, 4779, false, kUnchanged},
      {"another fighter", 0xCA05, 7500, false, kUnchanged},
      {"fighter 0x04 mirrored", 0xCA04, 7460, true, 0x83A21A38u},
      {"fighter 0x0F mirrored, no pair", 0xCA0F, 4621, true, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [cx, cy] = Offset(c.image, c.frame, c.mirrored);
    // Outside the groups even the height and the mirror shift are left out.
    if (c.pair == kUnchanged) {
      EXPECT_EQ(cx, 100.0f);
      EXPECT_EQ(cy, 50.0f);
      continue;
    }
    // Mirroring first takes 4 off x and then turns the x offset round; y is not affected. Fighter
    // 0x04 at frame 7460 uses the pair marked 56: x = 96 - 1056 = -960 and y = 50 + 48 + 56 = 154.
    const float base_x = c.mirrored ? 96.0f : 100.0f, sign = c.mirrored ? -1.0f : 1.0f;
    const float dx = c.pair == kNone ? 0 : 1000.0f + float(c.pair & 0xFF);
    const float dy = c.pair == kNone ? 0 : float(c.pair & 0xFF);
    EXPECT_EQ(cx, base_x + sign * dx);
    EXPECT_EQ(cy, 50.0f + 48.0f + dy);
  }
}

}  // namespace
}  // namespace sprites_test
