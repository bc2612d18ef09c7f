// The plot element: creation defaults, the XML settings, the draw-mode names and the image release.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"
#include "tests/support/guest_fixture.h"

namespace plots_element_test {

namespace addr = guest::addr;
namespace pl = guest::plots;
using pugil::testing::StubCall;

// Runs the plot element's guest routines over hand-laid guest memory and checks the fields they
// write by byte offset. The fixture answers the calls they make: the allocator gives kElement, the
// XML walk steps through tags_, and the class table points at recorded addresses. A test queues
// its tags with AddTag, calls Read, then inspects the element and the recorded calls. Inside one
// test the call record keeps growing until ClearCalls.
constexpr uint32_t kElement = 0x50000000u, kXml = 0x51000000u, kOps = 0x82FF1000u, kTexts = 0x52000000u;
constexpr uint32_t kCopy = 0x53000000u, kFound = 0x53100000u, kRoot = 0x53200000u;
// The text that is read for a tag without one. SetUp puts a zero byte here, which the float stub
// answers with -1.
constexpr uint32_t kEmptyText = 0x8200354Bu;

// HashName answers the first word of the text, so a tag's name can be given as its hash directly.
class PlotElementTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_plots);
    // Each slot of the class table gets its own address, so a call through the table shows which
    // slot was used: slot 1 is recorded at kOps + 0x104 and slot 10 at kOps + 0x128.
    for (uint32_t slot = 0; slot < 12; ++slot) {
      PutU32(pl::plot::kClass + 4 * slot, kOps + 0x100 + 4 * slot);
      Stub(kOps + 0x100 + 4 * slot);
    }
    for (const uint32_t a : {addr::TrackHolder_InitFields, addr::DebugLogChannelPrint, addr::UIElement_ReadBaseXml,
                             addr::Mem_Free, addr::Xml_SetFlagFromText, addr::XmlElement_IntAttribute}) {
      Stub(a);
    }
    // alloc_ is read when the call happens, so a test can still set it to 0 after SetUp to make
    // the allocation fail.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = alloc_; });
    Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kCopy; });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t* m) { c.r3.u64 = vela::Load32(m, c.r3.u32); });
    // A text starting with a zero byte counts as empty and gives -1; otherwise its first four
    // bytes are the float itself. A text made from 0.0f would therefore also read as empty.
    Stub(addr::XmlElement_FloatAttribute, [](vela::PPCContext& c, uint8_t* m) {
      c.f1.f64 = vela::Load8(m, c.r3.u32) == 0 ? -1.0 : double(vela::LoadFloat(m, c.r3.u32));
    });
    // Stores 100 plus the low byte of the attribute name's address, so the stored number tells
    // which name was asked for: a name ending in 0xC8 gives 300.
    Stub(addr::XmlElement_AttributeInt, [](vela::PPCContext& c, uint8_t* m) {
      vela::Store32(m, c.r5.u32, 100 + (c.r4.u32 & 0xFF));
    });
    Stub(addr::UIResource_FindOrCreate2, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kFound; });
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = tags_.empty() ? 0 : tags_[0];
    });
    // Finds the given tag in tags_ and answers the one after it. The last tag gives 0, which ends
    // the reader's loop.
    Stub(addr::XmlNode_NextSiblingElement, [this](vela::PPCContext& c, uint8_t*) {
      uint32_t next = 0;
      for (size_t i = 0; i + 1 < tags_.size(); ++i) if (tags_[i] == c.r3.u32) next = tags_[i + 1];
      c.r3.u64 = next;
    });
    PutU8(kEmptyText, 0);
    // The image lookup starts from this pointer: the word 16 bytes into kRoot is what the lookup
    // must receive as its first argument.
    PutU32(0x847FAF4Cu, kRoot);
    PutU32(kRoot + 16, 0x77u);
    PutU32(kFound, 0xAB12u);
  }
  // A child tag whose name hashes to `hash`, with a text of raw bytes (none when empty).
  void AddTag(uint32_t hash, std::vector<uint8_t> text) {
    // Tag i lies at kXml + 0x100 (i + 1), which leaves kXml itself free as the parent. Its name
    // and text share a block of 0x100 bytes at kTexts + 0x100 i.
    const uint32_t tag = kXml + 0x100 * uint32_t(tags_.size() + 1);
    const uint32_t name = kTexts + 0x100 * uint32_t(tags_.size());
    PutU32(name, hash);
    PutU8(name + 4, 0);
    PutWords(tag + 0x20, {name, 4});
    // Without a text the child pointer at +0x18 is not written, so the reader has no text node to
    // follow. With one, the length stored for the child counts the closing zero.
    if (!text.empty()) {
      const uint32_t child = tag + 0x80, value = name + 0x40;
      PutBytes(value, text);
      PutU32(tag + 0x18, child);
      PutWords(child + 0x20, {value, uint32_t(text.size())});
    }
    tags_.push_back(tag);
  }
  // Guest memory is big-endian, so the high byte goes first: 8.0f becomes 41 00 00 00, then the
  // closing zero.
  static std::vector<uint8_t> FloatText(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return {uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits), 0};
  }
  void Read() { CallWith(addr::PlotElement_ReadXml, {kElement, kXml}); }
  uint32_t Slot(uint32_t k) const { return kElement + pl::plot::kSeries + pl::plot::kSeriesSize * k; }

  uint32_t alloc_ = kElement;
  std::vector<uint32_t> tags_;
};

TEST_F(PlotElementTest, CreateSetsTheDefaults) {
  // Row i holds i, i, i and i + 10, so every checked word shows its row: word 3 of a matrix must
  // be 10, word 12 must be 3 and word 15 must be 13.
  const uint32_t rows[] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};
  for (uint32_t i = 0; i < 4; ++i) PutWords(rows[i], {i, i, i, i + 10});
  PutWords(0x8200DB00u, {1, 2, 3, 4});
  PutFloat(0x82000A30u, 1.0f);
  PutFloat(0x8201ED00u, 0.5f);
  PutFloat(0x82001A14u, 0.25f);
  // Taken after the constants are in place, so that only the routine's own writes count as
  // changes.
  const auto snap = Snapshot();
  EXPECT_EQ(CallWith(addr::PlotElement_Create, {}), kElement);
  const auto& alloc = CallsTo(addr::Mem_AllocTagged)[0];
  EXPECT_EQ(alloc.r3(), 1088u);
  EXPECT_EQ(alloc.r4(), 0x82028AECu);
  EXPECT_EQ(alloc.r5(), 0x82028B08u);
  EXPECT_EQ(alloc.r6(), 47u);
  EXPECT_EQ(U32(kElement), pl::plot::kClass);
  EXPECT_EQ(CallsTo(kOps + 0x104).size(), 1u) << "the class's initialise operation";
  EXPECT_EQ(U32(kElement + 20), 9u);
  EXPECT_EQ(CallsTo(addr::TrackHolder_InitFields)[0].r3(), kElement);
  // All sixteen slots are reset, although reading fills at most fifteen. The four words of all
  // ones mean that no track is named.
  for (uint32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(U32(Slot(k)), 0u);
    for (const uint32_t f : {4u, 8u, 12u, 16u}) EXPECT_EQ(U32(Slot(k) + f), 0xFFFFFFFFu);
    EXPECT_EQ(U32(Slot(k) + 20), 0u);
  }
  // Three matrices of 64 bytes lie back to back, each loaded from the same four rows.
  for (const uint32_t m : {400u, 464u, 528u}) {
    EXPECT_EQ(U32(kElement + m + 12), 10u);
    EXPECT_EQ(U32(kElement + m + 48), 3u);
    EXPECT_EQ(U32(kElement + m + 60), 13u);
  }
  EXPECT_EQ(U32(kElement + 592 + 12), 4u);
  EXPECT_EQ(Float(kElement + 1012), 1.0f);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kElement + 1024 + 4 * i), 0.5f);
  EXPECT_EQ(Float(kElement + 1060), 0.25f);
  for (const uint32_t f : {1044u, 1056u, 1064u, 1068u}) EXPECT_EQ(Float(kElement + f), 1.0f);
  EXPECT_TRUE(snap.ChangesOutside({{kElement, 1088}}).empty());
}

TEST_F(PlotElementTest, FailedAllocationLogsAndMakesNothing) {
  alloc_ = 0;
  EXPECT_EQ(CallWith(addr::PlotElement_Create, {}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), 0x82028B08u);
  // The null result must also stop the second routine: slot 10 of the class table, the read
  // operation, is not called without an element.
  EXPECT_EQ(CallWith(addr::PlotElement_CreateFromXml, {kXml}), 0u);
  EXPECT_TRUE(CallsTo(kOps + 0x128).empty());
}

TEST_F(PlotElementTest, CreateFromXmlRunsTheReadOperation) {
  EXPECT_EQ(CallWith(addr::PlotElement_CreateFromXml, {kXml}), kElement);
  ASSERT_EQ(CallsTo(kOps + 0x128).size(), 1u);
  EXPECT_EQ(CallsTo(kOps + 0x128)[0].r3(), kElement);
  EXPECT_EQ(CallsTo(kOps + 0x128)[0].r4(), kXml);
}

TEST_F(PlotElementTest, ModeNames) {
  // The last two hashes both give 0, so an unknown name cannot be told from the name that selects
  // mode 0.
  for (const auto& [hash, mode] : std::vector<std::pair<uint32_t, uint32_t>>{
           {0x69DDDF02u, 1}, {0xCF4E9ACBu, 2}, {0x7B4E879Fu, 3}, {0xB8554E26u, 0}, {0x12345678u, 0}}) {
    EXPECT_EQ(CallWith(addr::PlotElement_ModeFromHash, {hash}), mode) << std::hex << hash;
  }
}

TEST_F(PlotElementTest, ReadStoresEachSetting) {
  // Each float differs from the others, so a value stored in the wrong field shows up.
  AddTag(0x8E500921u, FloatText(8.0f));
  AddTag(0xCE1F7157u, FloatText(2.0f));
  AddTag(0xF183DDBFu, FloatText(3.0f));
  AddTag(0x1EB0D802u, FloatText(4.0f));
  AddTag(0x7C7C9A2Fu, FloatText(5.0f));
  AddTag(0xB720498Au, {});  // no text: the empty text is read
  AddTag(0xB819A79Au, {'1', 0});
  AddTag(0x256389C7u, {'v', 0});
  AddTag(0x3034BF99u, {'N', 'A', 'M', 'E', 0});
  // These four bytes are the hash that HashName answers for this text; it selects mode 3, expected
  // at +1040.
  AddTag(0x3459EF53u, {0x7B, 0x4E, 0x87, 0x9F, 0});
  AddTag(0xDEADBEEFu, FloatText(9.0f));
  Read();
  EXPECT_EQ(CallsTo(addr::UIElement_ReadBaseXml)[0].r4(), kXml);
  EXPECT_EQ(Float(kElement + 1056), 8.0f);
  EXPECT_EQ(Float(kElement + 1060), 2.0f);
  EXPECT_EQ(Float(kElement + 1012), 3.0f);
  EXPECT_EQ(Float(kElement + 1044), 4.0f);
  EXPECT_EQ(Float(kElement + 1064), 5.0f);
  EXPECT_EQ(Float(kElement + 1068), -1.0f);
  // Five tags with a number and the one without text make six reads.
  EXPECT_EQ(CallsTo(addr::XmlElement_FloatAttribute).size(), 6u) << "the unknown tag is skipped";
  EXPECT_EQ(CallsTo(addr::XmlElement_FloatAttribute)[5].r3(), kEmptyText);
  const auto& flag = CallsTo(addr::Xml_SetFlagFromText)[0];
  EXPECT_EQ(flag.r4(), kElement + 1008);
  EXPECT_EQ(flag.r5(), 1u);
  EXPECT_EQ(CallsTo(addr::XmlElement_IntAttribute)[0].r4(), kElement + 1024);
  EXPECT_EQ(U32(kElement + 1072), 0x4E414D45u);
  EXPECT_EQ(U32(kElement + 1040), 3u);
}

TEST_F(PlotElementTest, SeriesFillAtMostFifteenSlots) {
  // One tag more than the reader accepts. It is dropped before its attributes are read, hence 15 x
  // 4 = 60 attribute calls and not 64.
  for (int i = 0; i < 16; ++i) AddTag(0xE7815942u, {});
  Read();
  for (uint32_t k = 0; k < 15; ++k) {
    EXPECT_EQ(U32(Slot(k)), 1u) << k;
    EXPECT_EQ(U32(Slot(k) + 4), 100u + 0xB8u);
    EXPECT_EQ(U32(Slot(k) + 8), 100u + 0xC0u);
    EXPECT_EQ(U32(Slot(k) + 12), 100u + 0xC8u) << "the size attribute's name is at 0x820285C8";
    EXPECT_EQ(U32(Slot(k) + 16), 100u + 0xC8u);
  }
  EXPECT_EQ(U32(Slot(15)), 0u);
  EXPECT_EQ(CallsTo(addr::XmlElement_AttributeInt).size(), 60u);
  EXPECT_EQ(CallsTo(addr::XmlElement_AttributeInt)[2].r4(), 0x820285C8u);
}

TEST_F(PlotElementTest, ImageNameIsCopiedAndLookedUp) {
  AddTag(0x510E458Du, {'d', 'o', 't', 0});
  Read();
  // Three letters and the closing zero. The element keeps this copy, and the lookup gets the
  // copy's address, not the tag's text.
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 4u);
  EXPECT_EQ(String(kCopy), "dot");
  EXPECT_EQ(U32(kElement + 1048), kCopy);
  const auto& find = CallsTo(addr::UIResource_FindOrCreate2)[0];
  EXPECT_EQ(find.r3(), 0x77u);
  EXPECT_EQ(find.r4(), kCopy);
  EXPECT_EQ(find.r5(), 0u);
  EXPECT_EQ(U32(kElement + 1052), 0xAB12u);

  CallWith(addr::PlotElement_ReleaseImage, {kElement});
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), kCopy);
  EXPECT_EQ(U32(kElement + 1048), 0u);
  EXPECT_EQ(U32(kElement + 1052), 0u);
  // The first release cleared both fields, so a second one finds no image and must not free the
  // copy again. The record is emptied first to make that visible.
  ClearCalls();
  EXPECT_EQ(CallWith(addr::PlotElement_ReleaseImage, {kElement}), 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PlotElementTest, NoXmlReadsNothing) {
  // A null XML pointer returns before even the base settings are read.
  CallWith(addr::PlotElement_ReadXml, {kElement, 0});
  EXPECT_TRUE(Calls().empty());
}

}  // namespace plots_element_test
