// `StageObjectLists`: the 20-entry pointer array through which the stage-object spawner finds a stage's list,
// then 19 `SpawnList`s, each built in a temporary of its own under a guard bit of its own.
#include <cstdint>
#include <span>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

namespace stage_object_lists {

constexpr uint32_t StageObjectListPointers = 0x83B3D790u;
constexpr uint32_t StageObjectLists = 0x84A41F78u;
constexpr uint32_t kPointerArraySize = 80;
constexpr uint32_t kGuardWord = 0x84A43398u;
constexpr uint32_t kPointerArrayTemporary = 0x84A43348u;
// The lists' temporaries, list 1's first: they descend, list 19's lowest.
constexpr uint32_t kListTemporaries[kStageObjectListCount] = {
    0x84A43320u, 0x84A43298u, 0x84A430F0u, 0x84A43088u, 0x84A42FE8u, 0x84A42F78u, 0x84A42F4Cu,
    0x84A42F24u, 0x84A42EA8u, 0x84A42E88u, 0x84A42D28u, 0x84A42C40u, 0x84A42BB8u, 0x84A42AD8u,
    0x84A42A80u, 0x84A42A00u, 0x84A429ECu, 0x84A42988u, 0x84A42968u};

const std::vector<uint32_t>& ListStarts() {
  static const std::vector<uint32_t> starts = [] {
    std::vector<uint32_t> sizes;
    for (const uint8_t n : kStageObjectListEntries) sizes.push_back(SpawnList::Size(n));
    return Packed(StageObjectLists + kPointerArraySize, sizes);
  }();
  return starts;
}

const PointerTable& Pointers() {
  static const PointerTable table = [] {
    PointerTable t{StageObjectListPointers, {StageObjectLists}};
    for (const uint32_t start : ListStarts()) t.entries.push_back(start);
    t.entries.push_back(StageObjectLists);  // the pool's start again
    return t;
  }();
  return table;
}

}  // namespace stage_object_lists

StartupUnit StageObjectListsUnit(std::span<const uint8_t> entry_bytes) {
  using namespace stage_object_lists;
  StartupUnit u;
  u.builder = addr::StageObjectLists_Init;
  u.frame = 0xB0;
  u.filler = addr::StageObjectLists_InitPointers;
  u.hook_calls = 2;
  u.tables = {StageObjectListPointers};
  u.guard_words = {kGuardWord};
  std::vector<InitField> array;
  for (uint16_t j = 0; j < 20; ++j) array.push_back(WordField(uint16_t(4 * j), uint16_t(j + 1)));
  u.Staged(StageObjectLists, kPointerArrayTemporary, kPointerArraySize, 0, std::move(array));
  size_t next = 0;
  for (uint32_t k = 0; k < kStageObjectListCount; ++k) {
    const uint32_t n = kStageObjectListEntries[k];
    // A list whose bytes are not given is left out.
    const bool given = entry_bytes.size() >= next + SpawnList::kEntrySize * n;
    if (given) AddSpawnList(u, ListStarts()[k], kListTemporaries[k], uint16_t(k + 1), entry_bytes.data() + next, n);
    next += SpawnList::kEntrySize * n;
  }
  return u;
}

void StageObjectLists_Build(vela::PPCContext& ctx, uint8_t* base, const StartupUnit& unit) {
  RunStartupUnit(ctx, base, unit);
}

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(StageObjectLists_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::stage_object_lists::Pointers());
}

}  // namespace guest
