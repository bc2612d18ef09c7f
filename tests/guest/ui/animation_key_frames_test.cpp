// An animation's key-frame list: one record per value child with the frame's time and interpolation, the
// vector tracks and event lists they are filed on, and the skipped and failing cases.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/animation/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/guest/ui/xml_tree_test_support.h"
#include "tests/support/guest_fixture.h"

namespace animation_key_frames_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
using xml_tree_test::NameHash;
namespace addr = guest::addr;

// Reads key-frame lists from a synthetic XML tree and checks the calls that the reader makes. For
// a frame with a time, each recognised value child gets its own record, which receives the time,
// the interpolation and the value and is then filed on a vector track or an event list. The stubs
// hand out records, script handles and counters in call order, so the recorded arguments show
// which child led to which record. Build the tree first and then call Read, which links the list
// node to its first child before it runs the routine.
constexpr uint32_t kAnim = 0x40010000u, kRecords = 0x40020000u, kHandlerSlot = 0x40030000u;
constexpr uint32_t kRoot = 0x40040000u, kRegistry = 0x40041000u, kPayloadSlot = 0x40042000u;

class KeyFramesTest : public ui_test::WithCalls<xml_tree_test::WithXmlTree<GuestTest>> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_animation);
    // The tree walk and the name hash are also replaced, so the nodes built by the tests are what
    // the routine sees.
    InstallXmlTree(addr::XmlNode_FirstChildElement, addr::XmlNode_NextSiblingElement,
                   addr::XmlNode_FirstChildElementNamed, addr::HashName);
    PutString(0x82025F4Cu, "time");
    PutString(0x82025F7Cu, "interp");
    for (const uint32_t a : {addr::DebugLogPrintA, addr::KeyFrame_SetTime, addr::KeyFrame_SetInterpolation,
                             addr::KeyFrame_SetVector, addr::KeyFrame_SetScriptHandle, addr::KeyFrame_SetEventHash,
                             addr::KeyFrame_SetResource, addr::UIAnim_AddTrackKey, addr::UIAnim_AddEventKey}) {
      Stub(a);
    }
    // Records lie 0x40 apart in the order they are requested, so record i is at kRecords + 0x40 *
    // i. A refusal returns null and uses up no place.
    Stub(addr::KeyFrame_New, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = refuse_ ? 0 : kRecords + 0x40 * made_++;
    });
    Stub(addr::Text_ParseFloat, [this](vela::PPCContext& c, uint8_t*) {
      // The leading "0" keeps std::stof from throwing on an empty text, which becomes 0; "1.5"
      // becomes "01.5" and still reads as 1.5.
      c.f1.f64 = double(std::stof("0" + String(c.r3.u32)));
    });
    Stub(addr::KeyFrame_InterpolationFromName, [this](vela::PPCContext& c, uint8_t*) {
      // Names other than "linear" give -1, which lets a test tell an unknown name from a missing
      // one.
      c.r3.s64 = String(c.r3.u32) == "linear" ? 1 : -1;
    });
    // The parsers write 1, 2, (3,) 4 into the slot.
    Stub(addr::Xml_ParseVector3, [this](vela::PPCContext& c, uint8_t*) {
      PutFloat(c.r4.u32, 1.0f);
      PutFloat(c.r4.u32 + 4, 2.0f);
      PutFloat(c.r4.u32 + 8, 3.0f);
      // The 9 in the fourth lane must not survive: the merge has to replace it with the constant's
      // 1.0.
      PutFloat(c.r4.u32 + 12, 9.0f);
      // The slot's address is kept so that a test can check its alignment and read the merged
      // vector from it afterwards.
      slots_.push_back(c.r4.u32);
    });
    Stub(addr::Text_ParseVec4, [this](vela::PPCContext& c, uint8_t*) {
      for (uint32_t i = 0; i < 4; ++i) PutFloat(c.r4.u32 + 4 * i, float(i + 5));
    });
    Stub(addr::FormatValueIfSet, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r3.u32, String(c.r4.u32)); });
    // Each lookup finds the same handle, whose value differs from those the construction stub
    // gives out.
    Stub(addr::NamedEntryTable_Find, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x04000010u; });
    Stub(addr::FormatIntTemp, [this](vela::PPCContext& c, uint8_t*) {
      PutString(0x40050000u, std::to_string(c.r3.u32));
      c.r3.u64 = 0x40050000u;
    });
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      // Joins the text and the number as the script names need them, for example "77" and 6 to
      // "77_6".
      PutString(c.r3.u32, String(c.r5.u32) + "_" + std::to_string(c.r6.u32));
    });
    // Stores the handle in a slot and returns the slot's address, so the routine has to read
    // through it. Handles count up from 0x08000000, one for each construction.
    Stub(addr::ScriptObject_Construct, [this](vela::PPCContext& c, uint8_t*) {
      PutU32(kHandlerSlot, 0x08000000u + compiled_++);
      c.r3.u64 = kHandlerSlot;
    });
    Stub(addr::UIResource_FindOrCreate3, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPayloadSlot; });
    // The registry is reached in two steps, from the global pointer to the root and from the
    // root's word at +16.
    PutU32(0x847FAF4Cu, kRoot);
    PutU32(kRoot + 16, kRegistry);
    // This word supplies the 77 at the front of the generated script names.
    PutU32(kAnim + 4, 77);
    // The lane merge: the fourth lane comes from the constant.
    PutWords(0x8200DBB0u, {0, 0, 0, 0xFFFFFFFFu});
    // 0x3F800000 is 1.0f, the value expected in the fourth lane of a merged vector.
    PutWords(0x8200DAF0u, {0, 0, 0, 0x3F800000u});
  }
  // The list node's first child node is its first key frame, as the XML reader links them.
  uint32_t Read(uint32_t node) {
    // The routine takes the first child from the node's word at +0x18, which building the tree
    // does not fill in. A node without children is left alone, which gives the empty case.
    const auto it = children_.find(node);
    if (it != children_.end() && !it->second.empty()) PutU32(node + 0x18, it->second.front());
    return Call(guest::UIAnim_ReadKeyFramesXml, {kAnim, node});
  }
  // Adds a frame to the list and returns it, so that value children can follow. A null time or
  // interp leaves that child out altogether, which is not the same as an empty text.
  uint32_t Key(uint32_t list, const char* time, const char* interp = nullptr) {
    const uint32_t key = Tag(list, "UIKeyFrame");
    if (time) Tag(key, "time", time);
    if (interp) Tag(key, "interp", interp);
    return key;
  }
  bool refuse_ = false;
  uint32_t made_ = 0, compiled_ = 0;
  std::vector<uint32_t> slots_;
};

TEST_F(KeyFramesTest, ArgumentsAndAnEmptyNode) {
  // A null animation and a null node both give -2, while a node without children gives -1 and a
  // message of its own.
  EXPECT_EQ(int32_t(Call(guest::UIAnim_ReadKeyFramesXml, {0, Node("k")})), -2);
  EXPECT_EQ(int32_t(Call(guest::UIAnim_ReadKeyFramesXml, {kAnim, 0})), -2);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82025EF0u);
  ClearCalls();
  EXPECT_EQ(int32_t(Read(Node("keys"))), -1);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82025FFCu);
}

TEST_F(KeyFramesTest, OtherChildrenAndKeyFramesWithoutATimeAreSkipped) {
  const uint32_t list = Node("keys");
  Tag(list, "other", "x");
  // This frame has a valid position but no time, so it must be logged and dropped before a record
  // is made for the position.
  const uint32_t no_time = Key(list, nullptr);
  Tag(no_time, "pos", "1 2 3");
  // Skipped children do not fail the read: the result is still 0.
  EXPECT_EQ(Read(list), 0u);
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].r3(), 0x82025F20u);
  EXPECT_EQ(logs[1].r3(), 0x82025F54u);
  EXPECT_TRUE(CallsTo(addr::KeyFrame_New).empty());
}

TEST_F(KeyFramesTest, EachValueChildMakesARecordWithTheFramesTimeAndInterpolation) {
  const uint32_t list = Node("keys");
  const uint32_t key = Key(list, "1.5", "linear");
  Tag(key, "pos", "1 2 3");
  Tag(key, "color", "1 1 1 1");
  Tag(key, "unknown", "x");
  const uint32_t second = Key(list, "2", "bouncy");
  Tag(second, "size", "1 1");
  Tag(second, "rotation", "0 0 1");
  // This child is given by the hash of its name instead of the name, and it belongs to track 4.
  HashedTag(second, 0x6BFBBB44u, "0 0");
  EXPECT_EQ(Read(list), 0u);
  const auto adds = CallsTo(addr::UIAnim_AddTrackKey);
  // Six value children stand in the two frames, but "unknown" makes no record, so five remain.
  ASSERT_EQ(adds.size(), 5u);
  // Tracks in document order: pos 0, color 2, size 1, rotation 3 and the hashed child 4.
  const uint32_t tracks[] = {0, 2, 1, 3, 4};
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(adds[i].r3(), kAnim);
    EXPECT_EQ(adds[i].r4(), tracks[i]);
    EXPECT_EQ(adds[i].r5(), kRecords + 0x40 * i);
  }
  const auto times = CallsTo(addr::KeyFrame_SetTime);
  EXPECT_EQ(times[0].f[0], 1.5);
  // The first frame made records 0 and 1, so index 2 is the first record of the second frame, with
  // time 2.
  EXPECT_EQ(times[2].f[0], 2.0);
  const auto interps = CallsTo(addr::KeyFrame_SetInterpolation);
  EXPECT_EQ(interps[0].r4(), 1u);
  // An unknown interpolation name does not drop the frame; the lookup's -1 is handed on as it is.
  EXPECT_EQ(int32_t(interps[2].r4()), -1);
}

TEST_F(KeyFramesTest, WithoutAnInterpolationChildTheModeIsZero) {
  const uint32_t list = Node("keys");
  Tag(Key(list, "1"), "pos", "1");
  Read(list);
  // Without the child the mode is 0, not the -1 of an unknown name, and the name lookup is not
  // called.
  EXPECT_EQ(CallsTo(addr::KeyFrame_SetInterpolation)[0].r4(), 0u);
  EXPECT_TRUE(CallsTo(addr::KeyFrame_InterpolationFromName).empty());
}

TEST_F(KeyFramesTest, ThreeLaneValuesAreMergedWithTheLaneConstant) {
  const uint32_t list = Node("keys");
  Tag(Key(list, "1"), "pos", "1 2 3");
  Read(list);
  ASSERT_EQ(slots_.size(), 1u);
  // The slot must be 16-byte aligned, because the guest's vector loads and stores ignore the low
  // four address bits.
  EXPECT_EQ(slots_[0] % 16, 0u);
  const auto set = CallsTo(addr::KeyFrame_SetVector);
  ASSERT_EQ(set.size(), 1u);
  // The merged vector is written back to the slot that the parser filled, and that same address
  // goes to the key.
  EXPECT_EQ(set[0].r4(), slots_[0]);
  EXPECT_EQ(Float(slots_[0] + 8), 3.0f);
  // The parser left 9 here; the mask takes this lane from the constant, while lane three keeps its
  // 3.
  EXPECT_EQ(Float(slots_[0] + 12), 1.0f);
}

TEST_F(KeyFramesTest, EventKeys) {
  // The counter starts at 5, so the two compiled scripts are named 77_5 and 77_6 and the counter
  // ends at 7.
  PutU32(0x8481ABE8u, 5);
  // The resource slot holds null, to show that an event key is still filed when no resource came
  // back.
  PutU32(kPayloadSlot, 0);
  const uint32_t list = Node("keys");
  const uint32_t key = Key(list, "1");
  Tag(key, "scriptName", "onTick");
  Tag(key, "eventName", "Boom");
  HashedTag(key, 0xFD55A677u, "sound.wav");
  Tag(Key(list, "2"), "scriptName", "a = 1;");
  Tag(Key(list, "3"), "scriptName", "b = 2;");
  Read(list);
  const auto events = CallsTo(addr::UIAnim_AddEventKey);
  ASSERT_EQ(events.size(), 5u);
  // Script keys go to list 0, event names to list 1 and the sound to list 2; the last two entries
  // are the scripts of frames two and three.
  const uint32_t lists[] = {0, 1, 2, 0, 0};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(events[i].r4(), lists[i]);
  const auto handles = CallsTo(addr::KeyFrame_SetScriptHandle);
  ASSERT_EQ(handles.size(), 3u);
  // "onTick" uses the handle found in the table and constructs nothing, so it takes no number from
  // the counter. The two statement texts are constructed and get the next two handles.
  EXPECT_EQ(handles[0].r4(), 0x04000010u);
  EXPECT_EQ(handles[1].r4(), 0x08000000u);
  EXPECT_EQ(handles[2].r4(), 0x08000001u);
  EXPECT_EQ(U32(0x8481ABE8u), 7u);
  // The names come from the animation's name hash and the counter, in document order.
  const auto names = CallsTo(addr::FormatString);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].r4(), 0x82025E00u);
  EXPECT_EQ(names[0].r6(), 5u);
  EXPECT_EQ(names[1].r6(), 6u);
  EXPECT_EQ(String(CallsTo(addr::ScriptObject_Construct)[1].r5()), "77_6");
  EXPECT_EQ(CallsTo(addr::KeyFrame_SetEventHash)[0].r4(), NameHash("Boom"));
  EXPECT_EQ(CallsTo(addr::UIResource_FindOrCreate3)[0].r3(), kRegistry);
  EXPECT_EQ(CallsTo(addr::KeyFrame_SetResource)[0].r4(), 0u);
  // The one message comes with the null resource; the other four event keys log nothing.
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82025F90u);
}

TEST_F(KeyFramesTest, ARecordThatCannotBeMadeIsSkipped) {
  // Record creation now fails for both a track value and an event value. The read still returns 0,
  // and no setter or insertion may run on the null record.
  refuse_ = true;
  const uint32_t list = Node("keys");
  const uint32_t key = Key(list, "1");
  Tag(key, "pos", "1");
  Tag(key, "eventName", "x");
  EXPECT_EQ(Read(list), 0u);
  EXPECT_TRUE(CallsTo(addr::UIAnim_AddTrackKey).empty());
  EXPECT_TRUE(CallsTo(addr::UIAnim_AddEventKey).empty());
  EXPECT_TRUE(CallsTo(addr::KeyFrame_SetTime).empty());
}

}  // namespace animation_key_frames_test
