// The resource tree's fixture: the area's routines in the lookup, a synthetic allocator whose free entry is
// recorded, the destroy and release routines of the other record kinds stubbed, and builders for groups
// and records laid out as the tree keeps them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/assets/models/routines.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/resources/routines.h"
#include "tests/support/guest_fixture.h"

namespace resources_test {

namespace addr = guest::addr;
namespace res = guest::resources;

// The synthetic allocator: its table in the game's data and the two routines it names.
inline constexpr uint32_t kAllocatorTable = 0x83F00000u;
inline constexpr uint32_t kAllocRoutine = 0x82FF0000u, kFreeRoutine = 0x82FF0010u;
inline constexpr uint32_t kHookRoutine = 0x82FF0020u;
inline constexpr uint32_t kRecords = 0x50000000u;  // groups and records, 0x200 bytes apart
inline constexpr uint32_t kHeap = 0x58000000u;     // the synthetic allocator's blocks
inline constexpr uint8_t kHeapFill = 0xCD;         // what a new block holds before its owner writes it

class ResourcesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::assets_resources);
    // A player entry is destroyed by the model side's routine.
    Install(guest::addr::ResourceList5_Destroy, &guest::PlayerEntry_Destroy);
    PutU32(res::kResourceAllocator, kAllocatorTable);
    PutWords(kAllocatorTable, {kAllocRoutine, kFreeRoutine});
    // Blocks one after the other, 16-byte aligned, full of kHeapFill with 16 bytes of it after each (to show
    // nothing is written past a block); none while fail_alloc_ is set.
    Stub(kAllocRoutine, [this](vela::PPCContext& c, uint8_t*) {
      if (fail_alloc_) {
        c.r3.u64 = 0;
        return;
      }
      const uint32_t block = next_block_;
      next_block_ = (block + c.r3.u32 + 31u) & ~15u;
      PutBytes(block, std::vector<uint8_t>(c.r3.u32 + 16u, kHeapFill));
      c.r3.u64 = block;
    });
    Stub(kFreeRoutine);
    Stub(addr::Pose_Destroy);
    Stub(addr::Texture_FreeMemory);
    Stub(addr::Model_Destroy);
    Stub(addr::Animation_Destroy);
    Stub(addr::Material_Release, [](vela::PPCContext& c, uint8_t* b) {
      res::DropReference(b, c.r3.u32 + res::kShaderCount);
    });
    ctx().r1.u64 = kStackTop;
  }

  uint32_t NewRecord() { return kRecords + 0x200u * next_record_++; }
  uint32_t Group() {
    const uint32_t g = NewRecord();
    PutU32(g, res::kGroupType);
    return g;
  }
  uint32_t Texture(const std::string& name, uint32_t count = 1) {
    const uint32_t t = NewRecord();
    PutU32(t, res::kTextureType);
    PutU32(t + res::kTextureCount, count);
    PutString(t + res::kTextureName, name);
    return t;
  }
  uint32_t Shader(const std::string& name, uint32_t count = 1) {
    const uint32_t s = NewRecord();
    PutU32(s, 83);
    PutU32(s + res::kShaderCount, count);
    PutString(s + res::kShaderName, name);
    return s;
  }
  // Clips, models and player entries: node at +4, count at +16.
  uint32_t Member(uint32_t type, uint32_t count = 1) {
    const uint32_t m = NewRecord();
    PutU32(m, type);
    PutU32(m + res::kMemberCount, count);
    return m;
  }
  uint32_t Model(const std::string& name) {
    const uint32_t m = Member(77);
    PutU32(m + res::kModelNamePointer, m + 0x100);
    PutString(m + 0x100, name);
    return m;
  }
  void Push(uint32_t list, uint32_t node) {
    ctx().r3.u64 = list;
    ctx().r4.u64 = node;
    CallGuest(addr::ResList_PushBack);
  }
  uint32_t Call(uint32_t target, std::initializer_list<uint32_t> args) {
    int r = 3;
    for (const uint32_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(target);
    return ctx().r3.u32;
  }
  // The records a list holds, first to last, as their nodes.
  std::vector<uint32_t> Nodes(uint32_t list) const {
    std::vector<uint32_t> out;
    for (uint32_t n = U32(list); n != 0 && out.size() < 16; n = U32(n)) out.push_back(n);
    return out;
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  bool fail_alloc_ = false;

 private:
  uint32_t next_record_ = 0;
  uint32_t next_block_ = kHeap;
};

}  // namespace resources_test
