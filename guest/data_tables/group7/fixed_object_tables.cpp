// The fixed-object tables unit: the select arrays of the fight's three fixed objects (ArcadeWorkRam +0xF00,
// +0xF80 and +0x1000), 32 item addresses each, and the 100 items of 16 or 128 bytes that they name.
#include "guest/data_tables/group7/fixed_object_tables.h"

#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace fixed_object_tables {

namespace {

using namespace startup_unit;

const std::vector<uint32_t>& Items() {
  static const std::vector<uint32_t> items =
      Packed(kPool, {{128, 3}, {16, 21}, {128, 12}, {16, 20}, {128, 12}, {16, 23}, {128, 12}});
  return items;
}

// The table entries that entries 0 to 31 of a select array take.
std::vector<Ref> ArrayEntries(uint16_t first, uint16_t repeat, uint16_t large, uint16_t tail, bool repeats) {
  std::vector<Ref> out;
  for (uint16_t j = 0; j < 16; ++j) out.push_back({0, uint16_t(first + j)});
  for (uint16_t j = 0; j < 4; ++j) out.push_back({0, uint16_t(repeats ? repeat : repeat + j)});
  for (uint16_t j = 0; j < 9; ++j) out.push_back({0, uint16_t(large + j)});
  for (uint16_t j = 0; j < 3; ++j) out.push_back({0, uint16_t(tail + j)});
  return out;
}

}  // namespace

uint32_t ItemSize(uint32_t k) { return k + 1 < kItems ? Items()[k + 1] - Items()[k] : kPoolEnd - Items()[k]; }

bool FromSharedTemplate(uint32_t k) {
  if (ItemSize(k) != 128 || k < 3) return false;
  for (const uint32_t own : {24u, 56u, 58u, 59u, 60u, 61u, 91u, 93u, 94u, 95u, 96u}) {
    if (k == own) return false;
  }
  return true;
}

const std::vector<uint32_t>& ItemAddresses() { return Items(); }

void Build(vela::PPCContext& ctx, uint8_t* base, std::span<const uint32_t> own_templates) {
  Unit unit;
  unit.self = addr::FixedObjectTables_Init;
  unit.calls = {addr::FixedObjectTables_FillTable};
  unit.tables = {kTable};
  unit.guards = {kGuardWord};
  const uint32_t temporaries[3] = {kArrayTemporary0, kArrayTemporary1, kArrayTemporary2};
  const std::vector<Ref> arrays[3] = {ArrayEntries(3, 23, 24, 19, true), ArrayEntries(36, 23, 56, 52, true),
                                      ArrayEntries(68, 84, 91, 88, false)};
  for (uint32_t a = 0; a < 3; ++a) unit.Guarded(Items()[a], temporaries[a], 128, Words(arrays[a]));
  size_t own = 0;
  for (uint32_t k = 3; k < kItems; ++k) {
    const uint32_t source = FromSharedTemplate(k) ? kSharedTemplate : own_templates[own++];
    unit.Copied(Items()[k], source, ItemSize(k));
  }
  unit.Bind();
  RunUnit(ctx, base, unit, addr::Console_memcpy);
}

}  // namespace fixed_object_tables

}  // namespace guest
