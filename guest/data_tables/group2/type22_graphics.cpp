// `Type22Graphics` (the palette block, the `Type22FrameList` and 13 one-frame `LoopingFrame` records) and
// `Type22FrameItems` (the 13 items the frames show), which the nested builder fills first. The records are
// staged in the executable's initialised data, whose first 4 bytes (duration and image word) the builder
// leaves as the executable holds them.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group2/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::type22_graphics {

constexpr uint32_t Type22GraphicsPointers = 0x83B3EC24u;
constexpr uint32_t Type22Graphics = 0x84A58108u;
constexpr uint32_t Type22FrameItemPointers = 0x83B3EBF0u;
constexpr uint32_t Type22FrameItems = 0x84A582F0u;
constexpr uint32_t kRecords = 13;
constexpr uint32_t kPaletteBlockSize = 96;
constexpr uint32_t kPaletteBlockSource = 0x820B8FA8u;
constexpr uint32_t kFrameListSize = 22;
constexpr uint32_t kListTemporary = 0x84A58544u;
constexpr uint32_t kRecord0Staging = 0x83B3EDB0u;  // record k's 28 bytes lower each
constexpr uint32_t kGuardWord = 0x84A5855Cu;
constexpr uint32_t kItem0Source = 0x820B8F74u;

// `LoopingFrame`: an `AnimFrame` and its continue address.
struct LoopingFrame {
  static constexpr uint32_t item = 4;       // the item it shows
  static constexpr uint32_t zeros = 8;      // 16 zero bytes
  static constexpr uint32_t next = 24;      // its own pool address
  static constexpr uint32_t size = 28;
};

uint32_t ItemSize(uint32_t k) { return k < 10 ? 50 : (k == 10 ? 30 : (k == 11 ? 42 : 22)); }

const PointerTable& ItemPointers() {
  static const PointerTable table = [] {
    std::vector<uint32_t> sizes;
    for (uint32_t k = 0; k < kRecords; ++k) sizes.push_back(ItemSize(k));
    return PointerTable{Type22FrameItemPointers, Packed(Type22FrameItems, sizes)};
  }();
  return table;
}

const PointerTable& GraphicsPointers() {
  static const PointerTable table = [] {
    std::vector<uint32_t> sizes = {kPaletteBlockSize, kFrameListSize};
    sizes.insert(sizes.end(), kRecords, LoopingFrame::size);
    return PointerTable{Type22GraphicsPointers, Packed(Type22Graphics, sizes)};
  }();
  return table;
}

const StartupUnit& ItemsUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::Type22FrameItems_Init;
    u.frame = 0x90;
    u.filler = addr::Type22FrameItems_InitPointers;
    uint32_t source = kItem0Source;
    for (uint32_t k = 0; k < kRecords; ++k) {
      if (k > 0) source -= (ItemSize(k) + 3u) & ~3u;
      u.Fixed(ItemPointers().entries[k], source, ItemSize(k));
    }
    return u;
  }();
  return unit;
}

const StartupUnit& GraphicsUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::Type22Graphics_Init;
    u.frame = 0xA0;
    u.filler = addr::Type22Graphics_InitPointers;
    u.hook_calls = 1;
    u.nested = addr::Type22FrameItems_Init;
    u.tables = {Type22GraphicsPointers, Type22FrameItemPointers};
    u.guard_words = {kGuardWord};
    const std::vector<uint32_t>& at = GraphicsPointers().entries;
    u.Fixed(at[0], kPaletteBlockSource, kPaletteBlockSize);
    // Records 0 to 9 by offset from the list's first byte, then a zero entry.
    std::vector<InitField> list = OffsetTable({2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1);
    list.push_back(ByteField(20, 0));
    list.push_back(ByteField(21, 0));
    u.Staged(at[1], kListTemporary, kFrameListSize, 0, std::move(list));
    for (uint16_t k = 0; k < kRecords; ++k) {
      std::vector<InitField> f = {BytesField(LoopingFrame::item, k, 1)};
      for (uint16_t i = 0; i < 16; ++i) f.push_back(ByteField(uint16_t(LoopingFrame::zeros + i), 0));
      f.push_back(BytesField(LoopingFrame::next, uint16_t(2 + k)));
      u.Staged(at[2 + k], kRecord0Staging - LoopingFrame::size * k, LoopingFrame::size, uint16_t(1 + k), std::move(f));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::type22_graphics

namespace guest {

PPC_FUNC(Type22FrameItems_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::type22_graphics::ItemPointers());
}

PPC_FUNC(Type22Graphics_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::type22_graphics::GraphicsPointers());
}

PPC_FUNC(Type22FrameItems_Init) {
  data_tables::RunStartupUnit(ctx, base, data_tables::type22_graphics::ItemsUnit());
}

PPC_FUNC(Type22Graphics_Init) {
  data_tables::RunStartupUnit(ctx, base, data_tables::type22_graphics::GraphicsUnit());
}

}  // namespace guest
