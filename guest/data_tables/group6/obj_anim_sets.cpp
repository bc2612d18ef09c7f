// The engine of the object animation sets and their frame data pools.
#include "guest/data_tables/group6/obj_anim_sets.h"

#include "guest/core/init_pair.h"

namespace guest::data_tables {

// The addresses come from the same pool start and records as the copies in `BuildSetPool`, so
// table and data agree.
void FillSetPool(uint8_t* base, const SetPool& pool) {
  InitPair_FillTable(base, pool.table, CopyPoolLabels(pool.pool, pool.records));
}

void BuildSetPool(vela::PPCContext& ctx, uint8_t* base, const SetPool& pool) {
  const std::vector<InitItem> items = CopyPoolItems(pool.pool, pool.records);
  RunCopyPool(ctx, base, pool.builder, pool.filler, items, pool.frame);
}

// Only the set's own table is written; the other entries of `tables` are filled by the nested pool
// builders.
void FillObjAnimSet(uint8_t* base, const ObjAnimSet& set) {
  InitPair_FillTable(base, set.tables[0], set.items().labels());
}

// The items come from the same cached list the filler reads, so the published addresses match the
// copied data.
void BuildObjAnimSet(vela::PPCContext& ctx, uint8_t* base, const ObjAnimSet& set) {
  RunBuilder(ctx, base,
             {.builder = set.builder,
              .frame = set.frame,
              .link = LinkSave::kCallerFrame,
              .filler = set.filler,
              .hook_calls = set.hook_calls,
              .nested = set.nested,
              .tables = set.tables,
              .guard_words = set.guard_words,
              .items = set.items().items()});
}

std::vector<CopyRecord> DescendingRecords(std::initializer_list<DescendingRun> runs) {
  std::vector<CopyRecord> out;
  for (const DescendingRun& r : runs) {
    // For {3, 18, 0x820CEC7C, 20} the sources are 0x820CEC7C, 0x820CEC68 and 0x820CEC54; a step
    // above the size skips the gap between records.
    for (uint32_t i = 0; i < r.count; ++i) out.push_back({r.size, r.first - r.step * i});
  }
  return out;
}

}  // namespace guest::data_tables
