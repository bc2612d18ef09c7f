// The one recipe of the start-up table builders of the arcade program's data: a builder stores its labels
// (through its label filler), calls the empty data-init hook point a fixed number of times, makes the calls
// its table needs, then fills its table image item by item with the initialiser-pair engine. The item lists
// are built once from a table's layout and kept for the life of the process.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/context.h"

namespace guest::table_recipe {

// The items of one table image, in image order.
class ItemList {
 public:
  // An item copied from the executable's read-only data.
  void Copy(uint32_t address, uint32_t source, uint32_t length);
  // An offset table computed in `staging` under guard bit `guard` (numbered from 0 over the builder's
  // guard words): entry j = label[targets[j]] minus label[own], of the label run `table`.
  void Offsets(uint32_t address, uint32_t staging, uint16_t guard, uint16_t own, std::span<const uint16_t> targets,
               uint8_t table = 0);
  // A record composed byte by byte in `staging` under guard bit `guard`, then copied whole.
  void Record(uint32_t address, uint32_t staging, uint32_t length, uint16_t guard, std::vector<InitField> fields);

  std::span<const InitItem> items() const { return items_; }
  size_t size() const { return items_.size(); }

 private:
  std::vector<InitItem> items_;
  std::deque<std::vector<InitField>> fields_;
};

// The label addresses of items laid back to back from `first`, item k being lengths[k] long.
std::vector<uint32_t> BackToBack(uint32_t first, std::span<const uint16_t> lengths);

// One builder's run: its own frame on the guest stack, the hook-point calls and the item fill.
class TableBuild {
 public:
  TableBuild(vela::PPCContext& ctx, uint8_t* base, uint32_t self);
  TableBuild(const TableBuild&) = delete;
  TableBuild& operator=(const TableBuild&) = delete;

  Caller& call() { return call_; }
  // Calls the data-init hook point `count` times in a row.
  void Hooks(uint32_t count);
  // Fills the table image: `tables` are the label runs the computed items read, `guard_words` the builder's
  // guard words in the order of their bits.
  void Items(std::span<const uint32_t> tables, std::span<const uint32_t> guard_words, const ItemList& items);

 private:
  static uint32_t SaveLink(vela::PPCContext& ctx, uint8_t* base);

  uint8_t* base_;
  uint32_t self_;
  Caller call_;
  uint32_t link_;  // the return address, saved below the caller's stack pointer before the frame opens
  StackFrame<0x60> frame_;
};

}  // namespace guest::table_recipe
