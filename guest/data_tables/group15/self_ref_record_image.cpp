// `SelfRefRecordImage`: two offset tables and nineteen 28-byte `SelfRefRecord`s, each a one-frame animation
// whose frame points at one block of the `SelfRefBlockPool` and whose continue address is the record's own;
// and the pool of nineteen blocks copied from the executable's read-only data, built by the nested pair.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::self_ref_record_image {

namespace {

constexpr uint32_t kRecordTable = 0x83B65DC8u;
constexpr uint32_t kPoolTable = 0x83B65D7Cu;
constexpr uint32_t kImage = 0x84BB9B98u;
constexpr uint32_t kTableB = 0x84BB9BBCu;
constexpr uint32_t kFirstRecord = 0x84BB9BE2u;
constexpr uint32_t kRecordSize = 28;
constexpr uint32_t kPool = 0x84BB9DF8u;
constexpr uint32_t kScratchRecord2 = 0x83B66014u;  // record k's scratch at this - 28 (k - 2)
constexpr uint32_t kScratchTableB = 0x84BBA044u;
constexpr uint32_t kScratchTableA = 0x84BBA06Cu;
constexpr uint32_t kGuardWord = 0x84BBA090u;
constexpr uint8_t kRecords = 0, kBlocks = 1;  // the builder's tables, in the order its fields name them

constexpr uint32_t kBlockSizes[19] = {26, 34, 32, 30, 26, 34, 34, 34, 28, 30, 34, 32, 30, 30, 32, 36, 34, 24, 26};
constexpr uint32_t kBlockSources[19] = {0x821436F8u, 0x821436D4u, 0x821436B4u, 0x82143694u, 0x82143678u,
                                        0x82143654u, 0x82143630u, 0x8214360Cu, 0x821435F0u, 0x821435D0u,
                                        0x821435ACu, 0x8214358Cu, 0x8214356Cu, 0x8214354Cu, 0x8214352Cu,
                                        0x82143508u, 0x821434E4u, 0x821434CCu, 0x821434B0u};

}  // namespace

const PointerTable& RecordPointers() {
  static const PointerTable table = [] {
    PointerTable t{kRecordTable, {kImage, kTableB}};
    for (uint32_t k = 2; k <= 20; ++k) t.entries.push_back(kFirstRecord + kRecordSize * (k - 2));
    return t;
  }();
  return table;
}

const PointerTable& PoolPointers() {
  static const PointerTable table{kPoolTable, Packed(kPool, {std::begin(kBlockSizes), std::end(kBlockSizes)})};
  return table;
}

const StartupUnit& PoolUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::SelfRefBlockPool_Build;
    u.filler = addr::SelfRefBlockPool_FillTable;
    for (uint32_t j = 0; j < 19; ++j) u.Fixed(PoolPointers().entries[j], kBlockSources[j], kBlockSizes[j]);
    return u;
  }();
  return unit;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::SelfRefRecordImage_Build;
    u.filler = addr::SelfRefRecordImage_FillTable;
    u.hook_calls = 2;
    u.nested = addr::SelfRefBlockPool_Build;
    u.tables = {kRecordTable, kPoolTable};
    u.guard_words = {kGuardWord};
    // Table A counts from the image's first byte and leaves record 15 out; table B counts from its own first
    // byte, lists records 10 to 13 as 12, 11, 13, 10 and ends in a zero entry.
    u.Staged(kImage, kScratchTableA, 36, 0,
             OffsetTable({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20}, 0, kRecords));
    std::vector<InitField> b =
        OffsetTable({2, 3, 4, 5, 6, 7, 8, 9, 12, 11, 13, 10, 14, 16, 17, 18, 19, 20}, 1, kRecords);
    b.push_back({InitField::kConstant16, kRecords, 36, 0, 0});
    u.Staged(kTableB, kScratchTableB, 38, 1, std::move(b));
    for (uint16_t k = 2; k <= 20; ++k) {
      std::vector<InitField> f;
      AddAnimFrame(f, 0, true, 0, 0, uint16_t(k - 2), kBlocks, nullptr);
      f.push_back(BytesField(24, k, kRecords));
      u.Staged(RecordPointers().entries[k], kScratchRecord2 - kRecordSize * (k - 2u), kRecordSize, k, std::move(f));
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::self_ref_record_image

namespace guest {

PPC_FUNC(SelfRefBlockPool_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::self_ref_record_image::PoolPointers());
}

PPC_FUNC(SelfRefRecordImage_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::self_ref_record_image::RecordPointers());
}

PPC_FUNC(SelfRefBlockPool_Build) {
  data_tables::RunStartupUnit(ctx, base, data_tables::self_ref_record_image::PoolUnit());
}

PPC_FUNC(SelfRefRecordImage_Build) {
  data_tables::RunStartupUnit(ctx, base, data_tables::self_ref_record_image::Unit());
}

}  // namespace guest
