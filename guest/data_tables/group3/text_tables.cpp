// The text tables' one engine.
#include "guest/data_tables/group3/text_tables.h"

#include "guest/core/init_pair.h"

namespace guest::text_tables {

std::vector<uint32_t> Labels(const TextTableMember& m) {
  std::vector<uint32_t> labels = table_recipe::BackToBack(m.first_record, m.lengths);
  labels.insert(labels.begin(), m.image);
  return labels;
}

table_recipe::ItemList Items(const TextTableMember& m, std::span<const uint16_t> targets,
                             std::span<const uint32_t> sources) {
  const std::vector<uint32_t> labels = Labels(m);
  table_recipe::ItemList items;
  items.Offsets(m.image, m.staging, 0, 0, targets);
  for (size_t k = 1; k < labels.size(); ++k) items.Copy(labels[k], sources[k - 1], m.lengths[k - 1]);
  return items;
}

void FillLabels(uint8_t* base, const TextTableMember& m) { InitPair_FillTable(base, m.labels, Labels(m)); }

void Build(vela::PPCContext& ctx, uint8_t* base, const TextTableMember& m, uint32_t filler,
           const table_recipe::ItemList& items) {
  table_recipe::TableBuild build(ctx, base, m.self);
  build.call()(filler);
  build.Hooks(m.hook_calls);
  const uint32_t tables[1] = {m.labels};
  const uint32_t guards[1] = {m.guard_word};
  build.Items(tables, guards, items);
}

}  // namespace guest::text_tables
