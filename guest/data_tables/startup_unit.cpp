// The start-up unit engine shared by the data-table builders of both start-up groups.
#include "guest/data_tables/startup_unit.h"

#include <utility>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/data_tables/group1/routines.h"

namespace guest::data_tables {

void FillPointers(uint8_t* base, const PointerTable& table) { InitPair_FillTable(base, table.table, table.entries); }

std::vector<uint32_t> Packed(uint32_t start, const std::vector<uint32_t>& sizes) {
  std::vector<uint32_t> at;
  at.reserve(sizes.size());
  for (const uint32_t size : sizes) {
    at.push_back(start);
    start += size;
  }
  return at;
}

void StartupUnit::Fixed(uint32_t address, uint32_t source, uint32_t length) {
  items.push_back({InitItem::kFixed, address, source, length, 0, {}});
}

void StartupUnit::Staged(uint32_t address, uint32_t temporary, uint32_t length, uint16_t guard,
                         std::vector<InitField> f) {
  fields.push_back(std::move(f));
  items.push_back({InitItem::kComputed, address, temporary, length, guard, fields.back()});
}

InitField OffsetField(uint16_t at, uint16_t entry, uint16_t from, uint8_t table) {
  return {InitField::kOffset, table, at, entry, from};
}

InitField WordField(uint16_t at, uint16_t entry, uint8_t table) {
  return {InitField::kAddressWord, table, at, entry, 0};
}

InitField BytesField(uint16_t at, uint16_t entry, uint8_t table) {
  return {InitField::kAddressBytes, table, at, entry, 0};
}

InitField ByteField(uint16_t at, uint8_t value) { return {InitField::kConstant8, 0, at, value, 0}; }

std::vector<InitField> OffsetTable(const std::vector<uint16_t>& targets, uint16_t from, uint8_t table) {
  std::vector<InitField> f;
  f.reserve(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) f.push_back(OffsetField(uint16_t(2 * i), targets[i], from, table));
  return f;
}

void RunStartupUnit(vela::PPCContext& ctx, uint8_t* base, const StartupUnit& unit) {
  Caller call(ctx, base, unit.builder);
  StackFrame<0x50> frame(ctx, base, unit.frame - 0x50);
  if (unit.filler != 0) {
    call(unit.filler);
  } else {
    unit.host_filler(base);
  }
  for (uint32_t i = 0; i < unit.hook_calls; ++i) call(addr::DataInitHookPoint);
  if (unit.nested != 0) call(unit.nested);
  for (const uint32_t nested : unit.more_nested) call(nested);
  for (const StartupUnit* nested : unit.in_place) RunStartupUnit(ctx, base, *nested);
  const InitPair pair{unit.builder, addr::Console_memcpy, unit.tables, unit.guard_words};
  InitPair_BuildItems(call, base, pair, unit.items);
}

}  // namespace guest::data_tables

namespace guest::data_tables {

void AddSpawnList(StartupUnit& unit, uint32_t address, uint32_t temporary, uint16_t guard, const uint8_t* entries,
                  uint32_t count) {
  // The header is the distance to the next list's start less the header, in entries, minus one.
  const uint16_t header = uint16_t(count - 1);
  std::vector<InitField> f;
  f.reserve(SpawnList::Size(count));
  f.push_back(ByteField(0, uint8_t(header >> 8)));
  f.push_back(ByteField(1, uint8_t(header)));
  for (uint32_t i = 0; i < SpawnList::kEntrySize * count; ++i) {
    f.push_back(ByteField(uint16_t(SpawnList::kHeader + i), entries[i]));
  }
  unit.Staged(address, temporary, SpawnList::Size(count), guard, std::move(f));
}

}  // namespace guest::data_tables
