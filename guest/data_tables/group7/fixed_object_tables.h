// The fixed-object tables unit (the master initialiser's 180th call): its table, pool, temporaries and guard
// word, its filler, and its build on the template addresses of the items that do not share the one large
// template (those addresses are the executable's).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/vela/ppc/context.h"

namespace guest::fixed_object_tables {

inline constexpr uint32_t kTable = 0x83B41C70u;  // 103 entries, entry k the address of item k
inline constexpr uint32_t kItems = 103;
inline constexpr uint32_t kPool = 0x84A63938u;
inline constexpr uint32_t kPoolEnd = 0x84A650B8u;
inline constexpr uint32_t kArrayTemporary2 = 0x84A650B8u;
inline constexpr uint32_t kArrayTemporary1 = 0x84A65138u;
inline constexpr uint32_t kArrayTemporary0 = 0x84A651B8u;
inline constexpr uint32_t kGuardWord = 0x84A65238u;
inline constexpr uint32_t kSharedTemplate = 0x82132B00u;  // 25 of the 36 large items
inline constexpr uint32_t kOwnTemplates = 75;             // the 64 small and 11 other large items

uint32_t ItemSize(uint32_t k);
// Whether item k is a copy of the shared large template.
bool FromSharedTemplate(uint32_t k);

// The address of every item, in table order (what the unit's filler stores).
const std::vector<uint32_t>& ItemAddresses();
// Runs the unit: its filler, the three select arrays under guard bits 0x1, 0x2 and 0x4, then items 3 to 102,
// taking the templates of the items that do not share the large template from `own_templates` in item order.
void Build(vela::PPCContext& ctx, uint8_t* base, std::span<const uint32_t> own_templates);

}  // namespace guest::fixed_object_tables
