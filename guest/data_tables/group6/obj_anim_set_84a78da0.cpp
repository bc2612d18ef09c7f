// The object animation set at 0x84A78DA0: two offset lists (a variant's script before and after the work RAM
// flag is set) and twelve looping `AnimFrameEx` scripts, whose frames name 21 frame-extras records that the
// set's builder copies first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a78da0_detail {

using data_tables::CopyRecord;
using data_tables::ExScript;

inline constexpr uint32_t kSetTable = 0x83B44968u;
inline constexpr uint32_t kSetPool = 0x84A78DA0u;
inline constexpr uint32_t kExtrasTable = 0x83B44914u;
inline constexpr uint32_t kExtrasPool = 0x84A78FE8u;
inline constexpr uint32_t kGuardWord = 0x84A79508u;

// X0 to X20 in runs of equal records, their sources running downward.
std::vector<CopyRecord> ExtrasRecords() {
  struct Run {
    uint16_t count, size;
    uint32_t source, step;
  };
  const Run runs[] = {{6, 126, 0x820CEF10u, 128}, {3, 18, 0x820CEC7Cu, 20}, {8, 30, 0x820CEC34u, 32},
                      {2, 48, 0x820CEB24u, 48},   {2, 66, 0x820CEAB0u, 72}};
  std::vector<CopyRecord> out;
  for (const Run& r : runs) {
    for (uint32_t i = 0; i < r.count; ++i) out.push_back({r.size, r.source - r.step * i});
  }
  return out;
}

const std::vector<uint32_t>& ExtrasLabels() {
  static const std::vector<uint32_t> labels = data_tables::CopyPoolLabels(kExtrasPool, ExtrasRecords());
  return labels;
}

enum Table : uint8_t { S = 0, X = 1 };
const uint32_t kTables[] = {kSetTable, kExtrasTable};
const uint32_t kGuards[] = {kGuardWord};

data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  s.List(0x84A794F8u, {2, 4, 6, 8, 10, 11, 12, 13});  // S0
  s.List(0x84A794E8u, {3, 5, 7, 9, 10, 11, 12, 13});  // S1
  s.Script(0x83B44B68u, ExScript(X, 0, {{12, 0x0000, X, 1}, {12, 0x0000, X, 2}, {12, 0x0000, X, 1}, {62, 0x0000, X, 0}, {12, 0x0000, X, 1}, {12, 0x0000, X, 2}, {12, 0x0000, X, 1}, {12, 0x0000, X, 0}, {12, 0x0000, X, 1}, {12, 0x0000, X, 2}, {12, 0x8000, X, 1}}, 2));  // S2
  s.Script(0x83B44B44u, ExScript(X, 0, {{10, 0x0000, X, 1}, {10, 0x0000, X, 2}, {10, 0x8000, X, 1}}, 3));  // S3
  s.Script(0x83B44AF8u, ExScript(X, 3, {{10, 0x0000, X, 4}, {10, 0x0000, X, 5}, {10, 0x0000, X, 4}, {10, 0x0000, X, 3}, {10, 0x0000, X, 4}, {10, 0x0000, X, 5}, {10, 0x0000, X, 4}, {77, 0x8000, X, 3}}, 4));  // S4
  s.Script(0x83B44AD4u, ExScript(X, 3, {{8, 0x0000, X, 4}, {8, 0x0000, X, 5}, {8, 0x8000, X, 4}}, 5));  // S5
  s.Script(0x83B44A68u, ExScript(X, 6, {{1, 0x0001, X, 6}, {7, 0x0000, X, 7}, {7, 0x0000, X, 8}, {7, 0x0000, X, 7}, {7, 0x0000, X, 6}, {7, 0x0000, X, 7}, {7, 0x0000, X, 8}, {7, 0x0000, X, 7}, {7, 0x0000, X, 6}, {7, 0x0000, X, 7}, {7, 0x0000, X, 8}, {7, 0x8000, X, 7}}, 6));  // S6
  s.Script(0x83B44A40u, ExScript(X, 6, {{7, 0x0000, X, 7}, {7, 0x0000, X, 8}, {7, 0x8000, X, 7}}, 7));  // S7
  s.Script(0x83B44A1Cu, ExScript(X, 9, {{13, 0x0000, X, 10}, {13, 0x0000, X, 11}, {13, 0x8000, X, 10}}, 8));  // S8
  s.Script(0x83B449F8u, ExScript(X, 9, {{10, 0x0000, X, 10}, {10, 0x0000, X, 11}, {10, 0x8000, X, 10}}, 9));  // S9
  s.Script(0x83B449E4u, ExScript(X, 12, {{12, 0x8000, X, 13}}, 10));  // S10
  s.Script(0x83B449C8u, ExScript(X, 14, {{8, 0x0000, X, 15}, {8, 0x8000, X, 16}}, 11));  // S11
  s.Script(0x83B449B4u, ExScript(X, 17, {{50, 0x8000, X, 18}}, 12));  // S12
  s.Script(0x83B449A0u, ExScript(X, 19, {{50, 0x8000, X, 20}}, 13));  // S13
  return s;
}

const data_tables::ItemList& Items() {
  static const data_tables::ItemList items = BuildItems();
  return items;
}

}  // namespace obj_anim_set_84a78da0_detail

namespace d78da0 = obj_anim_set_84a78da0_detail;

PPC_FUNC(FrameExtras84A78FE8_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, d78da0::kExtrasTable, d78da0::ExtrasLabels());
}

PPC_FUNC(ObjAnimSet84A78DA0_FillPointers) {
  (void)ctx;
  InitPair_FillTable(base, d78da0::kSetTable, d78da0::Items().labels());
}

PPC_FUNC(FrameExtras84A78FE8_Build) {
  static const std::vector<InitItem> items = data_tables::CopyPoolItems(d78da0::kExtrasPool, d78da0::ExtrasRecords());
  data_tables::RunCopyPool(ctx, base, addr::FrameExtras84A78FE8_Build, addr::FrameExtras84A78FE8_FillPointers, items);
}

PPC_FUNC(ObjAnimSet84A78DA0_Build) {
  using namespace d78da0;
  static constexpr uint32_t kNested[1] = {addr::FrameExtras84A78FE8_Build};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::ObjAnimSet84A78DA0_Build,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = addr::ObjAnimSet84A78DA0_FillPointers,
                           .hook_calls = 1,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = Items().items()});
}

}  // namespace guest
