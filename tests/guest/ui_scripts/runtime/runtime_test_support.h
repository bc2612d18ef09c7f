// A synthetic game record for the script runtime's tests: slot records with pools of script objects.
#pragma once

#include <cstdint>

#include "guest/ui_scripts/registry/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace ui_scripts_test {

inline constexpr uint32_t kGameRecord = 0x41000000u;
inline constexpr uint32_t kSlotRecord0 = 0x41010000u;
inline constexpr uint32_t kSlotStride = 0x1000u;
inline constexpr uint32_t kLayout = 0x41020000u;
inline constexpr uint32_t kChildEntries = 3;
inline constexpr uint32_t kSlotCount = 8;
inline constexpr uint32_t kReturnTrueStoreArg = 0x823BB070u;
// The search list an object lookup takes from the engine heap.
inline constexpr uint32_t kSearchList = 0x41030000u;

// Slot s: pool A records at 0x41100000 + s * 0x10000, pool B at +0x1000, object tables at +0x2000 and
// +0x2100, child entries at +0x3000, objects from +0x4000 (0x100 apart).
inline constexpr uint32_t SlotArea(uint32_t s) { return 0x41100000u + s * 0x10000u; }
inline constexpr uint32_t SlotRecordOf(uint32_t s) { return kSlotRecord0 + s * kSlotStride; }
inline constexpr uint32_t PoolRecord(uint32_t s, bool pool_a, uint32_t i) {
  return SlotArea(s) + (pool_a ? 0 : 0x1000u) + 64 * i;
}
inline constexpr uint32_t ObjectAt(uint32_t s, uint32_t n) { return SlotArea(s) + 0x4000u + 0x100u * n; }

class RuntimeTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    using namespace guest::script_runtime;
    PutU32(GameRecordPtr, kGameRecord);
    PutU32(kGameRecord + kSlotRecords, kSlotRecord0);
    PutU32(SlotRecordStride, kSlotStride);
    PutU32(SlotLayoutPtr, kLayout);
    PutU32(kLayout + kLayoutSlotCount, kSlotCount);
    PutU32(kLayout + kLayoutChildEntries, kChildEntries);
    for (uint32_t s = 0; s < kSlotCount; ++s) {
      const uint32_t r = SlotRecordOf(s);
      PutU32(r + kPoolABase, PoolRecord(s, true, 0));
      PutU32(r + kPoolBBase, PoolRecord(s, false, 0));
      PutU32(r + kPoolATable, SlotArea(s) + 0x2000u);
      PutU32(r + kPoolBTable, SlotArea(s) + 0x2100u);
      PutU32(r + kChildSlots, SlotArea(s) + 0x3000u);
    }
    Stub(kReturnTrueStoreArg, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    // The lookup of objects by identifier is the script registries' own; its search list comes from here.
    InstallTable(guest::routine_lists::ui_scripts_registry);
    Stub(guest::addr::WordArray_Init, [this](vela::PPCContext& c, uint8_t*) {
      PutWords(c.r3.u32, {kSearchList, c.r4.u32, c.r5.u32});
    });
    Stub(guest::addr::FixedArray_Release);
  }

  // The object a reference word names, through the routine that resolves it.
  uint32_t Resolve(uint32_t ref) {
    ctx().r3.u64 = ref;
    ctx().r4.u64 = 0;
    CallGuest(guest::addr::ScriptVM_CheckFlags);
    return ctx().r3.u32;
  }

  // Places script object n of slot s in a pool at index i with an identifier; returns its address.
  uint32_t AddObject(uint32_t s, uint32_t n, bool pool_a, uint32_t i, uint32_t id) {
    using namespace guest::script_runtime;
    const uint32_t object = ObjectAt(s, n), pool = PoolRecord(s, pool_a, i);
    PutU32(object + kObjectPoolRecord, pool);
    PutU32(object + kObjectId, id);
    PutU32(pool + kPoolFlags, pool_a ? kInPoolA : kInPoolB);
    PutU8(pool + kPoolSlot, uint8_t(s));
    const uint32_t count_field = pool_a ? kPoolACount : kPoolBCount;
    const uint32_t table = SlotArea(s) + (pool_a ? 0x2000u : 0x2100u);
    PutU32(table + 4 * i, object);
    if (U32(SlotRecordOf(s) + count_field) <= i) PutU32(SlotRecordOf(s) + count_field, i + 1);
    return object;
  }
  void SetChildSlots(uint32_t s, std::initializer_list<uint32_t> children) {
    uint32_t i = 0;
    for (uint32_t c : children) PutU32(SlotArea(s) + 0x3000u + 112 * i++, c);
  }
};

}  // namespace ui_scripts_test
