// The fighter pool builder engine and its member table.
#include "guest/data_tables/fighter_pools/fighter_pool_engine.h"

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/data_tables/fighter_pools/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// One row per builder, in address order. The item tables abut: the third column times 4 is the
// distance to the next row's table, as in row 1, where 685 * 4 = 0xAB4 leads from 0x83B59938 to
// 0x83B5A3EC. Each row's four guard words are listed from the highest address down, and their
// order must stay, since guard bits are found by position in this list. The last column falls from
// 16 to 0 as the row number rises.
const FighterPoolMember kFighterPoolMembers[17] = {
    {addr::FighterPool_Build1, addr::FighterPool_FillItemTable1, 685, 0x83B59938u, 0x84B41948u, 0x84B488C2u, {0x84B48EC4u, 0x84B48CDCu, 0x84B48BD0u, 0x84B48978u}, 16},
    {addr::FighterPool_Build2, addr::FighterPool_FillItemTable2, 672, 0x83B5A3ECu, 0x84B48EC8u, 0x84B4F3E6u, {0x84B4F9E0u, 0x84B4F808u, 0x84B4F708u, 0x84B4F4B0u}, 15},
    {addr::FighterPool_Build3, addr::FighterPool_FillItemTable3, 691, 0x83B5AE6Cu, 0x84B4F9E8u, 0x84B565CEu, {0x84B56BECu, 0x84B569FCu, 0x84B568F8u, 0x84B56698u}, 14},
    {addr::FighterPool_Build4, addr::FighterPool_FillItemTable4, 738, 0x83B5B938u, 0x84B56BF0u, 0x84B5D680u, {0x84B5DCBCu, 0x84B5DACCu, 0x84B5D9B8u, 0x84B5D754u}, 13},
    {addr::FighterPool_Build5, addr::FighterPool_FillItemTable5, 703, 0x83B5C4C0u, 0x84B5DCC0u, 0x84B64B83u, {0x84B65180u, 0x84B64FA4u, 0x84B64EA0u, 0x84B64C50u}, 12},
    {addr::FighterPool_Build6, addr::FighterPool_FillItemTable6, 690, 0x83B5CFBCu, 0x84B65188u, 0x84B6B877u, {0x84B6BE88u, 0x84B6BCC0u, 0x84B6BBB0u, 0x84B6B944u}, 11},
    {addr::FighterPool_Build7, addr::FighterPool_FillItemTable7, 693, 0x83B5DA84u, 0x84B6BE90u, 0x84B71E90u, {0x84B724ACu, 0x84B722E4u, 0x84B721E0u, 0x84B71F6Cu}, 10},
    {addr::FighterPool_Build8, addr::FighterPool_FillItemTable8, 702, 0x83B5E558u, 0x84B724B0u, 0x84B78681u, {0x84B78CB4u, 0x84B78AE4u, 0x84B789E0u, 0x84B78764u}, 9},
    {addr::FighterPool_Build9, addr::FighterPool_FillItemTable9, 672, 0x83B5F050u, 0x84B78CB8u, 0x84B7F039u, {0x84B7F650u, 0x84B7F47Cu, 0x84B7F380u, 0x84B7F110u}, 8},
    {addr::FighterPool_Build10, addr::FighterPool_FillItemTable10, 733, 0x83B5FAD0u, 0x84B7F658u, 0x84B85F27u, {0x84B86584u, 0x84B863B0u, 0x84B86290u, 0x84B8600Cu}, 7},
    {addr::FighterPool_Build11, addr::FighterPool_FillItemTable11, 653, 0x83B60644u, 0x84B86588u, 0x84B8C6F5u, {0x84B8CCD8u, 0x84B8CB08u, 0x84B8CA10u, 0x84B8C7B0u}, 6},
    {addr::FighterPool_Build12, addr::FighterPool_FillItemTable12, 640, 0x83B61078u, 0x84B8CCE0u, 0x84B93045u, {0x84B93620u, 0x84B93454u, 0x84B93350u, 0x84B930F8u}, 5},
    {addr::FighterPool_Build13, addr::FighterPool_FillItemTable13, 695, 0x83B61A78u, 0x84B93628u, 0x84B99BB3u, {0x84B9A1A4u, 0x84B99FC0u, 0x84B99EB8u, 0x84B99C60u}, 4},
    {addr::FighterPool_Build14, addr::FighterPool_FillItemTable14, 642, 0x83B62554u, 0x84B9A1A8u, 0x84BA0C72u, {0x84BA1230u, 0x84BA1068u, 0x84BA0F70u, 0x84BA0D24u}, 3},
    {addr::FighterPool_Build15, addr::FighterPool_FillItemTable15, 701, 0x83B62F5Cu, 0x84BA1238u, 0x84BA7CB6u, {0x84BA82B4u, 0x84BA80E0u, 0x84BA7FE0u, 0x84BA7D78u}, 2},
    {addr::FighterPool_Build16, addr::FighterPool_FillItemTable16, 682, 0x83B63A50u, 0x84BA82B8u, 0x84BAF423u, {0x84BAFA20u, 0x84BAF83Cu, 0x84BAF740u, 0x84BAF4D4u}, 1},
    {addr::FighterPool_Build17, addr::FighterPool_FillItemTable17, 697, 0x83B644F8u, 0x84BAFA28u, 0x84BB6253u, {0x84BB687Cu, 0x84BB6690u, 0x84BB6578u, 0x84BB6314u}, 0},
};

// Writes one 4-byte entry per element of `items`, without comparing their number with the member's
// row. The caller must pass exactly the row's count, because one entry more would land in the
// first slot of the next member's table.
void FighterPool_FillItemTable(uint8_t* base, const FighterPoolMember& member, std::span<const uint32_t> items) {
  InitPair_FillTable(base, member.item_table, items);
}

void FighterPool_Build(vela::PPCContext& ctx, uint8_t* base, const FighterPoolMember& member,
                       std::span<const InitItem> items) {
  // `keep` is a named local so that it lasts to the closing brace, spanning both the filler call
  // and the item copies.
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, member.builder);
  // The filler has to finish before the items are built, since their address fields are read from
  // the table it stores.
  call(member.filler);
  // This is the sole table of the pair, so fields in `items` must use table index 0. The array
  // stays a local of this function because the pair only views it, and it has to live until
  // `InitPair_BuildItems` returns.
  const uint32_t tables[1] = {member.item_table};
  const InitPair pair{member.builder, addr::Console_memcpy, tables, member.guards};
  InitPair_BuildItems(call, base, pair, items);
}

}  // namespace guest
