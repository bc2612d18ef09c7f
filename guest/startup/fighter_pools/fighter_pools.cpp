// The last step of the master initialiser: entry k of table j receives header word j of fighter k's pool.
#include <cstdint>

#include "guest/core/image.h"
#include "guest/startup/fighter_pools/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace fighter_pools_detail {

constexpr uint32_t kTablePointers = 0x83B3D2E0u;  // four words: the tables of header words 0 to 3
constexpr uint32_t kHeaderWords = 4;
constexpr uint32_t kPools[] = {0x84BAFA28u, 0x84BA82B8u, 0x84BA1238u, 0x84B9A1A8u, 0x84B93628u, 0x84B8CCE0u,
                               0x84B86588u, 0x84B7F658u, 0x84B78CB8u, 0x84B724B0u, 0x84B6BE90u, 0x84B65188u,
                               0x84B5DCC0u, 0x84B56BF0u, 0x84B4F9E8u, 0x84B48EC8u, 0x84B41948u};

}  // namespace fighter_pools_detail

PPC_FUNC(FighterPoolHeaders_Build) {
  using namespace fighter_pools_detail;
  for (uint32_t k = 0; k < sizeof(kPools) / sizeof(kPools[0]); ++k) {
    for (uint32_t j = 0; j < kHeaderWords; ++j) {
      const uint32_t table = vela::Load32(base, GA(kTablePointers + 4 * j));  // read again for every store
      vela::Store32(base, table + 4 * k, vela::Load32(base, GA(kPools[k] + 4 * j)));
    }
  }
}

}  // namespace guest
