// The netplay snapshot: every field of the fight state that the snapshot record holds, copied between its
// guest place and its offset in the record. Save and load walk the same rows in the same order; fields keep
// their big-endian bytes, and the record's holes are left as they are.
#include "guest/startup/netplay/snapshot.h"

#include <cstdint>
#include <span>

#include "guest/console/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/netplay/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace netplay_snapshot {

namespace {

// Each row reads offset, address, count, width, step. The first one, {0x00000, 0x83CD694C, 6, 4,
// -4}, takes the words at 0x83CD694C, 0x83CD6948 and so on down to 0x83CD6938 and packs them at
// record offsets 0x00 to 0x14, so the next row starts at 0x18. Offsets rise through the table,
// while addresses jump about and many runs go downwards. Two-byte and four-byte rows start at
// offsets divisible by their width, which is why some holes exist: the byte row at 0x26 ends at
// 0x27 and the next word waits until 0x28. Moving an offset changes the record's format.
constexpr Row kRows[] = {
    {0x00000u, 0x83CD694Cu, 6, 4, -4},
    {0x00018u, 0x83CD6934u, 6, 2, -4},
    {0x00024u, 0x83CA6CB3u, 2, 1, -1},
    {0x00026u, 0x83CA6CAFu, 1, 1, 0},
    {0x00028u, 0x83CD691Cu, 1, 4, 0},
    {0x0002Cu, 0x83CA6CAEu, 1, 1, 0},
    {0x0002Du, 0x83CA6C9Fu, 2, 1, -1},
    {0x0002Fu, 0x83CA6C9Bu, 1, 1, 0},
    {0x00030u, 0x83CD6918u, 1, 4, 0},
    {0x00034u, 0x83CD6908u, 4, 4, 4},
    {0x00044u, 0x83CD67D0u, 156, kBlock, 0},
    {0x000E0u, 0x83CD686Cu, 156, kBlock, 0},
    {0x003ECu, 0x83CA6C9Au, 1, 1, 0},
    {0x003EDu, 0x83CA6C97u, 1, 1, 0},
    {0x003EEu, 0x83C1A010u, 9, 2, -4},
    {0x00400u, 0x83CD52A8u, 3, 4, -4},
    {0x0040Cu, 0x83CD6290u, 1, 4, 0},
    {0x00410u, 0x83CA2973u, 2, 1, -1},
    {0x00412u, 0x83CA294Fu, 2, 1, -1},
    {0x00414u, 0x83CD628Cu, 2, 1, 1},
    {0x00416u, 0x83CD6288u, 2, 1, 1},
    {0x00418u, 0x83CA293Bu, 2, 1, -1},
    {0x0041Au, 0x83CA2923u, 1, 1, 0},
    {0x0041Bu, 0x83CD6284u, 2, 1, 1},
    {0x0041Du, 0x83CD6280u, 2, 1, 1},
    {0x00420u, 0x83CD6278u, 2, 4, 4},
    {0x00428u, 0x83CD5AF8u, 1920, kBlock, 0},
    {0x00BA8u, 0x83CD52F8u, 2048, kBlock, 0},
    {0x013A8u, 0x83CD52F4u, 19, 4, -4},
    {0x013F4u, 0x83CD5198u, 131, kBlock, 0},
    {0x01477u, 0x83CD521Bu, 131, kBlock, 0},
    {0x014FCu, 0x83CD5158u, 64, kBlock, 0},
    {0x0153Cu, 0x83CD5128u, 48, kBlock, 0},
    {0x0156Cu, 0x83CD5058u, 176, kBlock, 0},
    {0x0161Cu, 0x83CA2922u, 1, 1, 0},
    {0x0161Du, 0x83CA291Fu, 2, 1, -1},
    {0x0161Fu, 0x83CA291Bu, 2, 1, -1},
    {0x01621u, 0x83CA2917u, 2, 1, -1},
    {0x01623u, 0x83CA2913u, 1, 1, 0},
    {0x01624u, 0x83CD5124u, 8, 2, -4},
    {0x24F00u, 0x83CB1780u, 3, 4, -4},
    {0x24F0Cu, 0x83CA6D74u, 1, 4, 0},
    {0x24F10u, 0x83CA6D44u, 48, kBlock, 0},
    {0x24F40u, 0x83CA6D40u, 1, 2, 0},
    {0x24F42u, 0x83CA6D2Cu, 10, kBlock, 0},
    {0x24F4Cu, 0x83CA6D36u, 10, kBlock, 0},
    {0x24F58u, 0x83CA6D14u, 24, kBlock, 0},
    {0x24F70u, 0x83CA6D10u, 18, 2, -4},
    {0x24FA4u, 0x83CA2912u, 1, 1, 0},
    {0x24FA8u, 0x83CA6CA8u, 3, 4, -4},
    {0x24FB4u, 0x83CA6C9Cu, 2, 1, 1},
    {0x24FB6u, 0x83C133A8u, 2, 1, 1},
    {0x24FB8u, 0x83C19C40u, 2, 1, 1},
    {0x24FBAu, 0x83E37F64u, 2, 1, 1},
    {0x24FBCu, 0x83A21374u, 2, 4, 4},
    {0x24FC4u, 0x83CA290Fu, 2, 1, -1},
    {0x24FC6u, 0x83CA2907u, 1, 1, 0},
    {0x24FC8u, 0x83CA6C98u, 1, 2, 0},
    {0x24FCAu, 0x83CA6C94u, 2, 1, 1},
    {0x24FCCu, 0x83CA6C90u, 2, 1, 1},
    {0x24FCEu, 0x83CA6C8Cu, 2, 1, 1},
    {0x24FD0u, 0x83CA6C88u, 2, 1, 1},
    {0x24FD2u, 0x83CA6C84u, 2, 1, 1},
    {0x24FD4u, 0x83CA2906u, 1, 1, 0},
    {0x24FD5u, 0x83CA0BBFu, 2, 1, -1},
    {0x24FD7u, 0x83CA6C74u, 16, kBlock, 0},
    {0x24FE8u, 0x83CA6C6Cu, 2, 4, 4},
    {0x24FF0u, 0x83CA0A93u, 2, 1, -1},
    {0x24FF2u, 0x83CA6C68u, 2, 1, 1},
    {0x24FF4u, 0x83CA0A83u, 1, 1, 0},
    {0x24FF8u, 0x83CA6C60u, 2, 4, 4},
    {0x25000u, 0x83CA0A82u, 1, 1, 0},
    {0x25001u, 0x83CA0A6Fu, 2, 1, -1},
    {0x25004u, 0x83CA6C5Cu, 2, 2, 2},
    {0x25008u, 0x83CA6C58u, 2, 2, 2},
    {0x2500Cu, 0x83CA6C54u, 2, 2, 2},
    {0x25010u, 0x83CA6C4Cu, 4, 2, 2},
    {0x25018u, 0x83CA6C48u, 2, 4, -4},
    {0x25020u, 0x83CA6C3Cu, 1, 2, 0},
    {0x25022u, 0x83CA6C38u, 4, 1, 1},
    {0x25028u, 0x83CA3338u, 14592, kBlock, 0},
    {0x28928u, 0x83CA3334u, 2, 4, -4},
    {0x28930u, 0x83CA3328u, 2, 4, 4},
    {0x28938u, 0x83CA3320u, 2, 4, 4},
    {0x28940u, 0x83CA331Cu, 2, 2, 2},
    {0x28944u, 0x83CA3318u, 1, 2, 0},
    {0x28946u, 0x83CA2994u, 1, 2, 0},
    {0x28948u, 0x83BEDB18u, 2, 1, 1},
    {0x28954u, 0x83C19CD4u, 1, 1, 0},
    {0x28958u, 0x83BE84F8u, 6, 4, -4},
    {0x28970u, 0x83BE84E0u, 18, 2, -4},
    {0x28994u, 0x83C134D4u, 32, kBlock, 0},
    {0x289B4u, 0x83C134B4u, 32, kBlock, 0},
    {0x289D4u, 0x83C13418u, 156, kBlock, 0},
    {0x28A70u, 0x83C98528u, 1, 4, 0},
    {0x28A74u, 0x83C983D2u, 1, 1, 0},
    {0x28A78u, 0x83C98424u, 1, 4, 0},
    {0x28A7Cu, 0x83C984A8u, 128, kBlock, 0},
    {0x28AFCu, 0x83C98428u, 128, kBlock, 0},
    {0x28B7Cu, 0x83C98410u, 20, kBlock, 0},
    {0x28B90u, 0x83C983F8u, 22, kBlock, 0},
    {0x28BA6u, 0x83C983D8u, 29, kBlock, 0},
    {0x28BC4u, 0x83C983D4u, 1, 2, 0},
    {0x28BC6u, 0x83C983D1u, 2, 1, -1},
    {0x28BC8u, 0x83C98144u, 20, kBlock, 0},
    {0x28BDCu, 0x83C7786Cu, 20, kBlock, 0},
    {0x28BF0u, 0x83C983A8u, 40, kBlock, 0},
    {0x28C18u, 0x83C98358u, 80, kBlock, 0},
    {0x28C68u, 0x83C98258u, 256, kBlock, 0},
    {0x28D68u, 0x83C98158u, 256, kBlock, 0},
    {0x28E68u, 0x83DE1CB0u, 2, 4, 4},
    {0x28E70u, 0x83DE1C90u, 32, kBlock, 0},
    {0x28E90u, 0x83DE1C50u, 64, kBlock, 0},
    {0x28ED0u, 0x83DE1B60u, 240, kBlock, 0},
    {0x28FC0u, 0x83DE1B58u, 2, 4, 4},
    {0x28FC8u, 0x83DE1B50u, 2, 4, 4},
    {0x28FD0u, 0x83DE1B30u, 32, kBlock, 0},
    {0x28FF0u, 0x83DE1B10u, 32, kBlock, 0},
    {0x29010u, 0x83DE1AD0u, 64, kBlock, 0},
    {0x29050u, 0x83DE1A90u, 64, kBlock, 0},
    {0x29090u, 0x83DE1A50u, 64, kBlock, 0},
    {0x290D0u, 0x83DE1960u, 240, kBlock, 0},
    {0x291C0u, 0x83DE1870u, 240, kBlock, 0},
    {0x292B0u, 0x83DE1780u, 240, kBlock, 0},
    {0x293A0u, 0x83DE1690u, 240, kBlock, 0},
    {0x29490u, 0x83DE15A0u, 240, kBlock, 0},
    {0x29580u, 0x83DE14B0u, 240, kBlock, 0},
    {0x29670u, 0x83DE13C0u, 240, kBlock, 0},
    {0x29760u, 0x83DE12D0u, 240, kBlock, 0},
    {0x29850u, 0x83DE11E0u, 240, kBlock, 0},
    {0x29940u, 0x83DE1190u, 80, kBlock, 0},
    {0x29990u, 0x83DE1150u, 64, kBlock, 0},
    {0x299D0u, 0x83CA6CBBu, 2, 1, -1},
    {0x299D2u, 0x83CA6CB7u, 2, 1, -1},
    {0x299D4u, 0x83C19EFEu, 1, 1, 0},
    {0x299D8u, 0x83C133D0u, 1, 4, 0},
    {0x299DCu, 0x83C133CCu, 1, 2, 0},
    {0x299DEu, 0x83C133AEu, 1, 1, 0},
    {0x299DFu, 0x83C133ABu, 2, 1, -1},
    {0x299E1u, 0x83C133C8u, 2, 1, 1},
    {0x299E3u, 0x83C133C4u, 3, 1, 1},
    {0x299E6u, 0x83C133A7u, 1, 1, 0},
    {0x299E7u, 0x83C133C0u, 2, 1, 1},
    {0x299E9u, 0x83C133BCu, 2, 1, 1},
    {0x299EBu, 0x83C133B8u, 2, 1, 1},
    {0x299EEu, 0x83C133B4u, 2, 2, 2},
    {0x299F2u, 0x83C133B0u, 2, 2, 2},
    {0x299F6u, 0x83C133ACu, 2, 1, 1},
    {0x299F8u, 0x83C133A6u, 1, 1, 0},
    {0x299F9u, 0x83E37F54u, 2, 1, 1},
    {0x299FBu, 0x83C19E3Cu, 2, 1, 1},
};

// Moves one field through the host with a load and a store of the same width, so its bytes end up
// in the same order they had. Both addresses are guest addresses that have already been through GA
// or lie in the record.
void CopyField(uint8_t* base, uint32_t to, uint32_t from, uint8_t width) {
  switch (width) {
    case 1: vela::Store8(base, to, vela::Load8(base, from)); break;
    case 2: vela::Store16(base, to, vela::Load16(base, from)); break;
    // Every width other than 1 and 2 lands here and moves four bytes. That includes kBlock, which
    // is 0, so blocks must be handled before this function is reached.
    default: vela::Store32(base, to, vela::Load32(base, from)); break;
  }
}

// Copies every row between the record and the game's globals: into the record when `save`, out of it
// otherwise.
void CopyRows(Caller& call, uint8_t* base, uint32_t record, bool save, std::span<const Row> rows) {
  // Rows run strictly in table order. Should two rows name the same bytes, the later one decides
  // what stays there.
  for (const Row& row : rows) {
    // GA is applied once, to the row's first address, and the steps are added to the result. The
    // fields of one row must therefore lie at the same distances from each other in the running
    // image as in the table.
    const uint32_t place = GA(row.address);
    // The record's address is used as the caller gave it, without GA, because it is already a
    // place in the running guest.
    const uint32_t slot = record + row.offset;
    if (row.width == kBlock) {
      if (save) {
        // The memory copy takes destination, source and byte count, so the two directions differ
        // only in which address comes first.
        call(addr::Console_memcpy, {slot, place, row.count});
      } else {
        call(addr::Console_memcpy, {place, slot, row.count});
      }
      // A block's count is in bytes, not fields. Falling through to the loop below would take it
      // for a number of fields, with a width of 0 that puts them all at the same slot.
      continue;
    }
    for (uint32_t i = 0; i < row.count; ++i) {
      // The index is made signed so that a negative step works, and the product then wraps as an
      // unsigned number. For the row at 0x00018 with step -4, i = 5 gives -20, which is added as
      // 0xFFFFFFEC and turns 0x83CD6934 into 0x83CD6920.
      const uint32_t field = place + uint32_t(int32_t(i) * row.step);
      // In the record the fields follow each other by width, whatever the step is. The same sixth
      // field of the row at 0x00018 goes to 0x18 + 5 x 2 = 0x22, so halfwords kept four bytes
      // apart in the globals are packed tight here.
      const uint32_t packed = slot + i * row.width;
      if (save) {
        CopyField(base, packed, field, row.width);
      } else {
        CopyField(base, field, packed, row.width);
      }
    }
  }
}

// Both directions pass through here, which keeps the order of the two row lists the same for each.
// An added row that covers the same bytes as an ordinary one wins in both directions, because it
// is copied second. An empty added list simply copies nothing.
void CopyLayout(Caller& call, uint8_t* base, uint32_t record, bool save, const Layout& layout) {
  CopyRows(call, base, record, save, layout.rows);
  CopyRows(call, base, record, save, layout.added);
}

}  // namespace

// Hands out a view of the static table, so the span stays valid for the whole run and owns
// nothing. The table itself is private to this source, and this is how another layout can reuse
// its rows.
std::span<const Row> ReleaseRows() { return kRows; }

// Overwrites only the bytes that the layout's rows cover. Whatever the record held in its holes
// before the save is still there afterwards.
void Save(Caller& call, uint8_t* base, uint32_t record, const Layout& layout) {
  CopyLayout(call, base, record, true, layout);
}

// The record must have been filled by a save with the same layout. Nothing in it says which layout
// was used or whether it was filled at all, and every covered global is overwritten without a
// check.
void Load(Caller& call, uint8_t* base, uint32_t record, const Layout& layout) {
  CopyLayout(call, base, record, false, layout);
}

}  // namespace netplay_snapshot

// The record's guest address arrives in r3, the first argument register. It is passed on by value
// before the block copies make guest calls of their own. The braces build a layout with the
// release rows and no added ones.
PPC_FUNC(NetplaySnapshot_Save) {
  Caller call(ctx, base, addr::NetplaySnapshot_Save);
  StackFrame<0x60> frame(ctx, base);
  netplay_snapshot::Save(call, base, ctx.r3.u32, {netplay_snapshot::ReleaseRows()});
}

// The mirror of the save entry: r3 again holds the record, and the same release rows are used,
// which is what makes the two routines fit together.
PPC_FUNC(NetplaySnapshot_Load) {
  Caller call(ctx, base, addr::NetplaySnapshot_Load);
  StackFrame<0x60> frame(ctx, base);
  netplay_snapshot::Load(call, base, ctx.r3.u32, {netplay_snapshot::ReleaseRows()});
}

}  // namespace guest
