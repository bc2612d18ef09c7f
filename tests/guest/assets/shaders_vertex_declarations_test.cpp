// Vertex declarations from vertex-format records: the usage of every slot, the element list handed to the
// console runtime (slot order, offsets, types, the end element), the list's allocation and release, records
// with no slot or none at all, an allocation that fails; and the shader render defaults.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/shaders_fixture.h"

namespace {

using namespace shaders_test;

constexpr uint32_t kFormat = 0x53000000u, kResult = 0x53001000u, kUsageBytes = 0x53002000u;
constexpr uint32_t kList = 0x53003000u, kDeclaration = 0x0DEC1000u;

struct Element {
  uint16_t stream, offset;
  uint32_t type;
  uint8_t method, usage, index;
  bool operator==(const Element&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Element& e) {
  return os << "{" << e.stream << ", " << e.offset << ", 0x" << std::hex << e.type << std::dec << ", "
            << int(e.method) << ", " << int(e.usage) << ", " << int(e.index) << "}";
}

class ShadersVertexDeclarationsTest : public ShadersTest {
 protected:
  void SetUp() override {
    ShadersTest::SetUp();
    Stub(addr::Mem_AllocAligned16B, [this](vela::PPCContext& c, uint8_t*) {
      // A list of the most elements, its bytes not yet written, so that every field is seen to be set.
      if (!fail_alloc_) PutBytes(kList, std::vector<uint8_t>(17 * 12, 0xEE));
      c.r3.u64 = fail_alloc_ ? 0 : kList;
    });
    // The element type stands for its slot.
    Stub(addr::VertexFormat_ElementType, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x100u + c.r4.u32; });
    Stub(addr::D3D_CreateVertexDeclaration, [this](vela::PPCContext& c, uint8_t* b) {
      list_.clear();
      for (uint32_t at = c.r3.u32;; at += 12) {
        list_.push_back({vela::Load16(b, at), vela::Load16(b, at + 2), vela::Load32(b, at + 4), vela::Load8(b, at + 8),
                         vela::Load8(b, at + 9), vela::Load8(b, at + 10)});
        if (list_.back().stream == 0xFF || list_.size() > 17) break;
      }
      c.r3.u64 = kDeclaration;
    });
    PutU32(kResult, 0x5A5A5A5Au);
  }
  // A slot with its component count and byte offset.
  void Slot(uint32_t s, uint8_t count, uint8_t offset) {
    PutU8(kFormat + 20 + s, count);
    PutU8(kFormat + 36 + s, uint8_t(0x40 + s));
    PutU8(kFormat + 52 + s, offset);
  }
  std::vector<Element> list_;
};

TEST_F(ShadersVertexDeclarationsTest, UsageOfEverySlot) {
  const uint8_t usages[16][2] = {{0, 0},  {1, 0},  {3, 0}, {10, 0}, {10, 1}, {11, 0}, {4, 0}, {2, 0},
                                 {5, 0},  {5, 1},  {5, 2}, {5, 3},  {5, 4},  {5, 5},  {6, 0}, {7, 0}};
  for (uint32_t s = 0; s < 16; ++s) {
    PutU16(kUsageBytes, 0xEEEE);
    Call(addr::VertexDecl_UsageForSlot, {s, kUsageBytes, kUsageBytes + 1});
    EXPECT_EQ(U8(kUsageBytes), usages[s][0]) << "slot " << s;
    EXPECT_EQ(U8(kUsageBytes + 1), usages[s][1]) << "slot " << s;
  }
  for (const uint32_t s : {16u, 255u, 0x80000000u}) {
    PutU16(kUsageBytes, 0xEEEE);
    const auto before = Snapshot();
    Call(addr::VertexDecl_UsageForSlot, {s, kUsageBytes, kUsageBytes + 1});
    EXPECT_TRUE(before.Changes().empty()) << "slot " << s;
  }
}

TEST_F(ShadersVertexDeclarationsTest, PositionOnly) {
  Slot(0, 3, 0);
  Call(addr::VertexDecl_CreateFromFormat, {kFormat, kResult});
  EXPECT_EQ(list_, (std::vector<Element>{{0, 0, 0x100, 0, 0, 0}, {0xFF, 0, 0xFFFFFFFFu, 0, 0, 0}}));
  EXPECT_EQ(U32(kResult), kDeclaration);
  ASSERT_EQ(CallsTo(addr::Mem_AllocAligned16B).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_AllocAligned16B)[0].r3(), 24u);
  ASSERT_EQ(CallsTo(addr::Mem_DeleteObjectB).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_DeleteObjectB)[0].r3(), kList);
  // The runtime's declaration is made before the list is freed.
  EXPECT_EQ(Targets().back(), addr::Mem_DeleteObjectB);
  EXPECT_EQ(U8(kList + 11), 0xEE);  // the element's last byte is not written
}

TEST_F(ShadersVertexDeclarationsTest, SlotsInOrderWithTheirOffsetsTypesAndUsages) {
  Slot(13, 2, 40);
  Slot(8, 2, 32);
  Slot(2, 3, 12);
  Slot(15, 3, 60);
  Call(addr::VertexDecl_CreateFromFormat, {kFormat, kResult});
  EXPECT_EQ(list_, (std::vector<Element>{{0, 12, 0x102, 0, 3, 0},
                                         {0, 32, 0x108, 0, 5, 0},
                                         {0, 40, 0x10D, 0, 5, 5},
                                         {0, 60, 0x10F, 0, 7, 0},
                                         {0xFF, 0, 0xFFFFFFFFu, 0, 0, 0}}));
  EXPECT_EQ(CallsTo(addr::Mem_AllocAligned16B)[0].r3(), 60u);
  // The element type is asked of the record for each present slot.
  const auto types = CallsTo(addr::VertexFormat_ElementType);
  ASSERT_EQ(types.size(), 4u);
  EXPECT_EQ(types[0].r3(), kFormat);
  EXPECT_EQ(types[2].r4(), 13u);
}

TEST_F(ShadersVertexDeclarationsTest, AllSixteenSlots) {
  for (uint32_t s = 0; s < 16; ++s) Slot(s, 1, uint8_t(4 * s));
  Call(addr::VertexDecl_CreateFromFormat, {kFormat, kResult});
  ASSERT_EQ(list_.size(), 17u);
  EXPECT_EQ(list_[4], (Element{0, 16, 0x104, 0, 10, 1}));
  EXPECT_EQ(CallsTo(addr::Mem_AllocAligned16B)[0].r3(), 17u * 12);
}

TEST_F(ShadersVertexDeclarationsTest, NoRecordNoSlotOrNoRoomMakesNothing) {
  struct Case {
    uint32_t format;
    bool with_slot;
    bool fail;
  };
  for (const Case c : {Case{0, false, false}, Case{kFormat, false, false}, Case{kFormat, true, true}}) {
    ClearCalls();
    if (c.with_slot) Slot(5, 1, 8);
    fail_alloc_ = c.fail;
    const auto before = Snapshot();
    Call(addr::VertexDecl_CreateFromFormat, {c.format, kResult});
    EXPECT_EQ(U32(kResult), 0x5A5A5A5Au);
    EXPECT_TRUE(CallsTo(addr::D3D_CreateVertexDeclaration).empty());
    EXPECT_TRUE(CallsTo(addr::Mem_DeleteObjectB).empty());
    const auto changes = before.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(ShadersVertexDeclarationsTest, RenderDefaults) {
  constexpr uint32_t kRecord = 0x53004000u;
  PutBytes(kRecord, std::vector<uint8_t>(16, 0xEE));
  Call(addr::ShaderRenderDefaults_Init, {kRecord});
  EXPECT_EQ(Bytes(kRecord, 16),
            (std::vector<uint8_t>{0, 1, 0xEE, 0xEE, 0, 0, 0, 2, 0, 0, 0, 6, 0xEE, 0xEE, 0xEE, 0xEE}));
}

}  // namespace
