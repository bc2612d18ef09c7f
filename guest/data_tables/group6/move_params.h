// The move parameter tables of the two rule sets: arrays of 1 to 12 bytes packed back to back in entry order,
// each a copy of the executable's read-only data, and a pointer table to them. Rule set 1's table holds
// entries 0 to 43 of rule set 0's with their own pool, and copies other sources for entries 5 and 7.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/core/init_pair.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::move_params {

inline constexpr uint32_t MoveParamTable0 = 0x83B41A98u;
inline constexpr uint32_t MoveParamTable1 = 0x83B41BC0u;
inline constexpr uint32_t kPool0 = 0x84A63840u;
inline constexpr uint32_t kPool1 = 0x84A638D8u;
inline constexpr uint32_t kEntries0 = 74;
inline constexpr uint32_t kEntries1 = 44;

// Rule set 0's arrays, entry 0 first: the length and the source of each.
inline constexpr data_tables::CopyRecord kArrays0[kEntries0] = {
    {12, 0x820BDC48u}, {4, 0x820BDC44u}, {4, 0x820BDC78u}, {4, 0x820BDC74u}, {4, 0x820BDC20u}, {8, 0x820BDC3Cu},
    {4, 0x820BDC68u},  {12, 0x820BDC30u}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au},
    {2, 0x820BDC58u},  {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au},
    {1, 0x820BDC5Au},  {2, 0x820BDC58u}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au},
    {1, 0x820BDC11u},  {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {2, 0x820BDC2Cu}, {1, 0x820BDC54u},
    {1, 0x820BDC5Au},  {1, 0x820BDC2Eu}, {1, 0x820BDC54u}, {1, 0x820BDC54u}, {1, 0x820BDC10u}, {1, 0x820BDC54u},
    {1, 0x820BDC5Au},  {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {2, 0x820BDC2Cu}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au},
    {1, 0x820BDC5Au},  {1, 0x820BDC5Au}, {8, 0x820BDC24u}, {4, 0x820BDC44u}, {4, 0x820BDC20u}, {4, 0x820BDC74u},
    {4, 0x820BDC20u},  {8, 0x820BDC18u}, {4, 0x820BDC14u}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au},
    {1, 0x820BDC5Au},  {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au},
    {1, 0x820BDC11u},  {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC54u}, {1, 0x820BDC54u},
    {1, 0x820BDC10u},  {1, 0x820BDC2Eu}, {1, 0x820BDC54u}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au}, {1, 0x820BDC5Au},
    {1, 0x820BDC5Au},  {1, 0x820BDC5Au},
};

// Rule set 1's arrays: entries 0 to 43 of rule set 0's, but for the sources of entries 5 and 7.
inline std::vector<data_tables::CopyRecord> Arrays1() {
  std::vector<data_tables::CopyRecord> out(kArrays0, kArrays0 + kEntries1);
  out[5].source = 0x820BDC6Cu;
  out[7].source = 0x820BDC5Cu;
  return out;
}

}  // namespace guest::move_params
