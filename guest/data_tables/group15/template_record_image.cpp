// `TemplateRecordImage`: a list of thirteen pointers, an offset table, thirteen 24-byte `TemplateRecord`s (one
// frame each, no continue address) and thirteen copies of one 18-byte template of the read-only data; record
// k and pointer k - 2 of the list both hold the address of block k + 13.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::template_record_image {

namespace {

constexpr uint32_t kTable = 0x83B65CF4u;
constexpr uint32_t kImage = 0x84BB96D0u;
constexpr uint32_t kOffsets = 0x84BB9704u;
constexpr uint32_t kFirstRecord = 0x84BB971Eu;
constexpr uint32_t kFirstBlock = 0x84BB9856u;
constexpr uint32_t kTemplate = 0x82143474u;
constexpr uint32_t kScratchRecord2 = 0x84BB9A60u;  // record k's scratch at this - 24 (k - 2)
constexpr uint32_t kScratchOffsets = 0x84BB9A78u;
constexpr uint32_t kScratchPointers = 0x84BB9A94u;
constexpr uint32_t kGuardWord = 0x84BB9AC8u;

}  // namespace

const PointerTable& Pointers() {
  static const PointerTable table = [] {
    PointerTable t{kTable, {kImage, kOffsets}};
    for (uint32_t k = 2; k <= 14; ++k) t.entries.push_back(kFirstRecord + 24 * (k - 2));
    for (uint32_t k = 15; k <= 27; ++k) t.entries.push_back(kFirstBlock + 18 * (k - 15));
    return t;
  }();
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::TemplateRecordImage_Build;
    u.filler = addr::TemplateRecordImage_FillTable;
    u.hook_calls = 1;
    u.tables = {kTable};
    u.guard_words = {kGuardWord};
    std::vector<InitField> list;
    for (uint16_t i = 0; i < 13; ++i) list.push_back(WordField(uint16_t(4 * i), uint16_t(15 + i)));
    u.Staged(kImage, kScratchPointers, 52, 0, std::move(list));
    u.Staged(kOffsets, kScratchOffsets, 26, 1, OffsetTable({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 1));
    for (uint16_t k = 2; k <= 14; ++k) {
      std::vector<InitField> f;
      AddAnimFrame(f, 0, true, 0, 0, uint16_t(k + 13), 0, nullptr);
      u.Staged(Pointers().entries[k], kScratchRecord2 - 24u * (k - 2u), 24, k, std::move(f));
    }
    for (uint32_t k = 15; k <= 27; ++k) u.Fixed(Pointers().entries[k], kTemplate, 18);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::template_record_image

namespace guest {

PPC_FUNC(TemplateRecordImage_FillTable) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::template_record_image::Pointers());
}

PPC_FUNC(TemplateRecordImage_Build) {
  data_tables::RunStartupUnit(ctx, base, data_tables::template_record_image::Unit());
}

}  // namespace guest
