// The object animation set at 0x84A73980: an offset list of four `AnimFrameEx` scripts and the item that the
// second of them runs into in the middle of a frame, whose frames name eleven frame-extras records that the
// set's builder copies first.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_scripts.h"
#include "guest/data_tables/group6/obj_anim_sets.h"
#include "guest/data_tables/group6/routines.h"

namespace guest {

namespace obj_anim_set_84a73980_detail {

using data_tables::CopyRecord;
using data_tables::ExScript;

inline constexpr uint32_t kSetTable = 0x83B41E40u;
inline constexpr uint32_t kExtrasTable = 0x83B41E14u;
inline constexpr uint32_t kSetPool = 0x84A73980u;
inline constexpr uint32_t kExtrasPool = 0x84A73A70u;
inline constexpr uint32_t kGuardWord = 0x84A73B70u;

// X0 to X10, their sources each directly below the one before at a 4-byte boundary.
std::vector<CopyRecord> ExtrasRecords() {
  const uint16_t sizes[11] = {22, 22, 22, 18, 18, 18, 22, 22, 22, 18, 18};
  std::vector<CopyRecord> out;
  uint32_t source = 0x820CCB2Cu + 24;
  for (const uint16_t size : sizes) {
    source -= (size + 3u) & ~3u;
    out.push_back({size, source});
  }
  return out;
}

enum Table : uint8_t { S = 0, X = 1 };
const uint32_t kTables[] = {kSetTable, kExtrasTable};
const uint32_t kGuards[] = {kGuardWord};

data_tables::ItemList BuildItems() {
  data_tables::ItemList s(kSetPool);
  s.List(0x84A73B68u, {1, 2, 4, 5});  // S0
  s.Script(0x83B41EC8u, ExScript(X, 0, {{6, 0, X, 1}, {10, 0, X, 2}, {8, 0, X, 1}, {12, 0, X, 2}, {11, 0, X, 1},
                                        {14, 0, X, 2}, {9, 0, X, 1}, {10, 0, X, 0}, {12, 0, X, 1}, {13, 0, X, 2},
                                        {11, 0x8000, X, 1}}, 1));  // S1
  // S2 ends with the duration and image word of a fifth frame whose record pointer begins S3.
  data_tables::StagedRecord s2 = ExScript(X, 3, {{10, 0, X, 4}, {14, 0, X, 5}, {10, 0, X, 4}}, data_tables::kRunsOn);
  s2.Timing(8, 0x0000);
  s.Script(0x83B41EA0u, s2);
  // S3 begins with that pointer, so its record lies in the zero-filled area and every byte of it is written.
  data_tables::StagedRecord s3;
  s3.Pointer(X, 5).Frame(11, 0x0000, X, 4).Frame(13, 0x8000, X, 5).Pointer(S, 2);
  s.Script(0x84A73B50u, s3);
  s.Script(0x83B41E6Cu, ExScript(X, 6, {{11, 0, X, 7}, {12, 0, X, 8}, {14, 0, X, 7}, {13, 0, X, 8}, {10, 0x8000, X, 7}}, 4));  // S4
  s.Script(0x83B41E58u, ExScript(X, 9, {{18, 0x8000, X, 10}}, 5));  // S5
  return s;
}

const std::vector<CopyRecord> kExtrasRecords = ExtrasRecords();

const data_tables::SetPool kExtras{addr::FrameExtras84A73A70_Build, addr::FrameExtras84A73A70_FillPointers,
                                   kExtrasTable, kExtrasPool, kExtrasRecords};

const uint32_t kNested[] = {addr::FrameExtras84A73A70_Build};
const data_tables::ObjAnimSet kSet{addr::ObjAnimSet84A73980_Build, addr::ObjAnimSet84A73980_FillPointers, kNested,
                                   kTables, kGuards, data_tables::BuiltOnce<BuildItems>};

}  // namespace obj_anim_set_84a73980_detail

namespace d73980 = obj_anim_set_84a73980_detail;

PPC_FUNC(FrameExtras84A73A70_FillPointers) { (void)ctx; data_tables::FillSetPool(base, d73980::kExtras); }
PPC_FUNC(ObjAnimSet84A73980_FillPointers) { (void)ctx; data_tables::FillObjAnimSet(base, d73980::kSet); }
PPC_FUNC(FrameExtras84A73A70_Build) { data_tables::BuildSetPool(ctx, base, d73980::kExtras); }
PPC_FUNC(ObjAnimSet84A73980_Build) { data_tables::BuildObjAnimSet(ctx, base, d73980::kSet); }

}  // namespace guest
