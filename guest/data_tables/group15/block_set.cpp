// The block set: nine blocks copied from the read-only data, built by the nested pair, and in front of them
// a 44-byte `BlockSetHeader` that points at block 1 and at the header itself.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::block_set {

namespace {

constexpr uint32_t kBlocksTable = 0x83B65CA0u;
constexpr uint32_t kHeaderTable = 0x83B65CC4u;
constexpr uint32_t kHeaderScratch = 0x83B65CC8u;
constexpr uint32_t kHeader = 0x84BB9438u;
constexpr uint32_t kFirstBlock = 0x84BB9468u;
constexpr uint32_t kGuardWord = 0x84BB96CCu;
constexpr uint8_t kBlocks = 0, kHeaderEntry = 1;  // the builder's tables, in the order its fields name them

// `BlockSetHeader`: +0 comes with the executable, +4 block 1, +8 32 zero bytes, +40 the header itself.
struct BlockSetHeader {
  static constexpr uint16_t block1 = 4;
  static constexpr uint16_t zeros = 8;
  static constexpr uint16_t self = 40;
  static constexpr uint32_t size = 44;
};

constexpr uint32_t kSizes[9] = {234, 30, 80, 80, 72, 26, 26, 12, 50};
constexpr uint32_t kSources[9] = {0x820DDF00u, 0x820D4344u, 0x820CEA18u, 0x820DDEB0u, 0x820DDE68u,
                                  0x820DDE48u, 0x820DE538u, 0x820DDE3Cu, 0x820D4310u};

}  // namespace

const PointerTable& BlockPointers() {
  static const PointerTable table{kBlocksTable, Packed(kFirstBlock, {std::begin(kSizes), std::end(kSizes)})};
  return table;
}

const PointerTable& HeaderPointers() {
  static const PointerTable table{kHeaderTable, {kHeader}};
  return table;
}

const StartupUnit& BlocksUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::BlockSetBlocks_Build;
    u.filler = addr::BlockSetBlocks_FillTable;
    for (uint32_t j = 0; j < 9; ++j) u.Fixed(BlockPointers().entries[j], kSources[j], kSizes[j]);
    return u;
  }();
  return unit;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::BlockSet_Build;
    u.filler = addr::BlockSetHeader_FillTable;
    u.hook_calls = 2;
    u.nested = addr::BlockSetBlocks_Build;
    u.tables = {kBlocksTable, kHeaderTable};
    u.guard_words = {kGuardWord};
    std::vector<InitField> f = {BytesField(BlockSetHeader::block1, 1, kBlocks)};
    AddZeros(f, BlockSetHeader::zeros, 32);
    f.push_back(BytesField(BlockSetHeader::self, 0, kHeaderEntry));
    u.Staged(kHeader, kHeaderScratch, BlockSetHeader::size, 0, std::move(f));
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::block_set

namespace guest {

PPC_FUNC(BlockSetBlocks_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::block_set::BlockPointers());
}

PPC_FUNC(BlockSetHeader_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::block_set::HeaderPointers());
}

PPC_FUNC(BlockSetBlocks_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::block_set::BlocksUnit()); }

PPC_FUNC(BlockSet_Build) { data_tables::RunStartupUnit(ctx, base, data_tables::block_set::Unit()); }

}  // namespace guest
