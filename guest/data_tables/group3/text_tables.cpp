// The text tables' one engine.
#include "guest/data_tables/group3/text_tables.h"

#include "guest/core/init_pair.h"

namespace guest::text_tables {

std::vector<uint32_t> Labels(const TextTableMember& m) {
  // Packed leaves record 1 at index 0, so the image start goes in front to move record k to index
  // k.
  std::vector<uint32_t> labels = data_tables::Packed(m.first_record, m.lengths);
  labels.insert(labels.begin(), m.image);
  return labels;
}

data_tables::ItemList Items(const TextTableMember& m, std::span<const uint16_t> targets,
                            std::span<const uint32_t> sources) {
  const std::vector<uint32_t> labels = Labels(m);
  data_tables::ItemList items;
  // The two zeros are the guard bit (0x1) and the offset table's own label, from which the entries
  // are measured.
  items.Offsets(m.image, m.staging, 0, 0, targets);
  // Labels count from the offset table, but sources and lengths count from record 1: label 3 takes
  // sources[2] and lengths[2]. The caller must therefore pass at least as many sources as there
  // are lengths.
  for (size_t k = 1; k < labels.size(); ++k) items.Fixed(labels[k], sources[k - 1], m.lengths[k - 1]);
  return items;
}

void FillLabels(uint8_t* base, const TextTableMember& m) { InitPair_FillTable(base, m.labels, Labels(m)); }

void Build(vela::PPCContext& ctx, uint8_t* base, const TextTableMember& m, uint32_t filler,
           const data_tables::ItemList& items) {
  const uint32_t tables[1] = {m.labels};
  const uint32_t guards[1] = {m.guard_word};
  data_tables::RunBuilder(ctx, base,
                          {.builder = m.self,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = filler,
                           .hook_calls = m.hook_calls,
                           .tables = tables,
                           .guard_words = guards,
                           .items = items.items()});
}

}  // namespace guest::text_tables
