// The frame library's layout and its copy builders' one shape: the members of the block pools' family.
#include "guest/data_tables/group8/frame_library.h"

#include <vector>

#include "guest/data_tables/group12/block_pools.h"
#include "guest/data_tables/group8/routines.h"

namespace guest::frame_library {

// Binds the three copies of the frame library to the shared block pool code, which does the
// filling and copying. Each guest routine at the end picks its row here, with row 0 serving set 1,
// and passes it through FillLibrary or CopyLibrary. The block lengths come from the pool family's
// own list, so the copies share one layout.
const LibraryCopy kLibraryCopies[3] = {
    {addr::LibAnimSet1_CopyLibrary, addr::LibAnimSet1_FillLibraryTable, 0x83B44BCCu, 0x84A796C0u},
    {addr::LibAnimSet2_CopyLibrary, addr::LibAnimSet2_FillLibraryTable, 0x83B45004u, 0x84A7BF18u},
    {addr::LibAnimSet3_CopyLibrary, addr::LibAnimSet3_FillLibraryTable, 0x83B48B3Cu, 0x84A944D8u},
};

namespace {

namespace pools = data_tables::seventh;

const std::vector<uint32_t>& Offsets() {
  static const std::vector<uint32_t> offsets = [] {
    // The starts come first and the total size is pushed last, which lets BlockSize(130) subtract
    // entry 130 from entry 131.
    std::vector<uint32_t> o = pools::PackedBlocks(0, pools::BlockPoolBlocks());
    o.push_back(kSize);
    return o;
  }();
  return offsets;
}

// The pool goes before the table here, the reverse of LibraryCopy's order. Both are plain 32-bit
// addresses, so a swap would compile unnoticed.
pools::BlockPoolMember Member(const LibraryCopy& copy) { return {copy.builder, copy.filler, copy.pool, copy.table}; }

}  // namespace

uint32_t BlockOffset(uint32_t k) { return Offsets()[k]; }

void FillLibrary(uint8_t* base, const LibraryCopy& copy) { pools::BlockPool_FillPointers(base, Member(copy)); }

void CopyLibrary(vela::PPCContext& ctx, uint8_t* base, const LibraryCopy& copy) {
  pools::BlockPool_Build(ctx, base, Member(copy));
}

}  // namespace guest::frame_library

namespace guest {

namespace lib = frame_library;

PPC_FUNC(LibAnimSet1_FillLibraryTable) { (void)ctx; lib::FillLibrary(base, lib::kLibraryCopies[0]); }
PPC_FUNC(LibAnimSet1_CopyLibrary) { lib::CopyLibrary(ctx, base, lib::kLibraryCopies[0]); }
PPC_FUNC(LibAnimSet2_FillLibraryTable) { (void)ctx; lib::FillLibrary(base, lib::kLibraryCopies[1]); }
PPC_FUNC(LibAnimSet2_CopyLibrary) { lib::CopyLibrary(ctx, base, lib::kLibraryCopies[1]); }
PPC_FUNC(LibAnimSet3_FillLibraryTable) { (void)ctx; lib::FillLibrary(base, lib::kLibraryCopies[2]); }
PPC_FUNC(LibAnimSet3_CopyLibrary) { lib::CopyLibrary(ctx, base, lib::kLibraryCopies[2]); }

}  // namespace guest
