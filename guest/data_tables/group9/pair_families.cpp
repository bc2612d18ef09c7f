// The members of the 131-item and 99-block pair families.
#include "guest/data_tables/group9/pair_families.h"

#include "guest/data_tables/group9/routines.h"

namespace guest::data_tables {

namespace pair_members {

// Keeps the addresses that set one member of a family apart from another, and runs any member over
// a block list supplied by the caller. Fill turns the list into pointers in the member's table,
// and Copy passes the same start and list to the copy engine. Both calls must get the same list,
// or the stored pointers no longer match where the blocks land.
constexpr PairMember kItem131[] = {
    {addr::StartupTable203_Copy2, addr::StartupTable203_Copy2_Fill, 0x84A796C0u, 0x83B44BCCu},
    {addr::StartupTable206_Copy2, addr::StartupTable206_Copy2_Fill, 0x84A7BF18u, 0x83B45004u},
    {addr::StartupTable218_Copy2, addr::StartupTable218_Copy2_Fill, 0x84A944D8u, 0x83B48B3Cu},
    {addr::StartupTable229_Copy3, addr::StartupTable229_Copy3_Fill, 0x84AAF648u, 0x83B4C7ACu}};

// Each table needs 99 pointers of 4 bytes, 396 bytes in all, and each run 11006 bytes from its
// start.
constexpr PairMember kBlock99[] = {
    {addr::StartupTable216_Copy2, addr::StartupTable216_Copy2_Fill, 0x84A91698u, 0x83B488E8u},
    {addr::StartupTable219_Copy2, addr::StartupTable219_Copy2_Fill, 0x84A967C8u, 0x83B4907Cu},
    {addr::StartupTable222_Copy2, addr::StartupTable222_Copy2_Fill, 0x84AA1458u, 0x83B4AA68u},
    {addr::StartupTable228_Copy2, addr::StartupTable228_Copy2_Fill, 0x84AAC6F8u, 0x83B4C298u},
    {addr::StartupTable230_Copy2, addr::StartupTable230_Copy2_Fill, 0x84AB1BA0u, 0x83B4CDACu},
    {addr::StartupTable232_Copy2, addr::StartupTable232_Copy2_Fill, 0x84AB8598u, 0x83B4D9B8u},
    {addr::StartupTable238_Copy2, addr::StartupTable238_Copy2_Fill, 0x84ABF3A8u, 0x83B4E724u},
    {addr::StartupTable240_Copy2, addr::StartupTable240_Copy2_Fill, 0x84AC3568u, 0x83B4F420u}};

}  // namespace pair_members

std::span<const PairMember> Item131Members() { return pair_members::kItem131; }
std::span<const PairMember> Block99Members() { return pair_members::kBlock99; }

void PairMember_Fill(uint8_t* base, const PairMember& member, std::span<const RunBlock> list) {
  FillRun(base, member.table, member.start, list);
}

// The table address is not passed on; the engine gets the filler's address instead.
void PairMember_Copy(vela::PPCContext& ctx, uint8_t* base, const PairMember& member, std::span<const RunBlock> list) {
  RunCopyBuilder(ctx, base, {member.copy, member.filler, member.start, list});
}

}  // namespace guest::data_tables
