// The game's master initialiser: the arcade program's memory and screen set-up, the pass that turns the
// arcade program's pointer tables from region offsets into guest addresses, and the start-up data-table
// builders in their fixed order.
//
// The dynamic initialisers that fill the pointer tables run before main, while every region word is still 0,
// so the tables hold bare offsets until this pass adds each region's address to the words made relative to it.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/main/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace static_init_detail {

// The address of a word, not the value itself: StaticInitRunner loads the word after the memory
// set-up and stores what it finds.
constexpr uint32_t kAliasSourceWord = 0x83B65084u;  // copied into the alias word the memory set-up leaves alone
// Receives the copy before the relocation pass and the builders run, so both find it filled in.
constexpr uint32_t kUntouchedAlias = 0x83E09E44u;
// StaticInitRunner clears this byte as its last step, after every builder has returned.
constexpr uint32_t kFightFlagByte = 0x83E09DB0u;    // shared with the fight's per-frame routines and the error popup

// A run of relocated words: `count` words from `first`, `stride` bytes apart, each getting the value of the
// region word `region` added, or the fixed guest address `fixed` where `region` is 0 (plus `add` either way).
struct Run {
  // The first word's guest address. Runs can interleave: one starts at 0x83BEE978 and another at
  // 0x83BEE97C, both 16 bytes apart, so neighbouring words of the same 16-byte record are
  // relocated by different regions. Widening a run to cover its gaps would add the wrong region to
  // words that belong to another run.
  uint32_t first;
  // The number of words, not bytes. The largest run in the table has 35, so 16 bits are ample.
  uint16_t count;
  // In bytes: 4 for words that follow each other, 16 for one word in each 16-byte record. It has
  // no effect in a run of one word.
  uint16_t stride;
  // The address of the word that holds the region's base, not the base itself. The base is known
  // only at run time, so it has to be loaded when the pass runs. A 0 here means that no region is
  // loaded at all.
  uint32_t region;
  // With a region, this is a further offset from its base, as the 0x1080 in the work RAM run.
  // Without one, it is the whole address to be added.
  uint32_t add;
};

// Used by a single run, the animation table.
constexpr uint32_t kAnimationRegion = 0x83E09D18u;
// Used by a single run of four words, which point 0x1080 bytes further into the region than their
// own offsets say.
constexpr uint32_t kWorkRamRegion = 0x83E09CC0u;
// Not named in kRuns: the fighter tables differ in length, so Relocate handles them in a loop of
// their own with this one region.
constexpr uint32_t kFighterTableRegion = 0x83E09EBCu;
// The block of tables takes 17 times 0x80 bytes, 0x880 in all, and ends at 0x83BEE740, where the
// run for another region begins. The run before it ends exactly at its start. An eighteenth table
// would therefore overlap words that kRuns already relocates.
constexpr uint32_t kFighterTables = 0x83BEDEC0u;  // 17 tables of 32 words, 0x80 bytes apart
// How many of the 32 words in each table are relocated, 309 in all. The words after the count are
// left untouched, because an address added to an unused word would make it look like a pointer. No
// count may exceed 32, or the loop would run into the next table.
constexpr uint16_t kFighterTableWords[17] = {19, 18, 20, 22, 20, 17, 22, 17, 13, 10, 11, 12, 18, 22, 18, 25, 25};

// Each word to be relocated must be covered exactly once, here or by the fighter tables. A word in
// two runs would have two bases added, and a word in none would keep its bare offset. The gaps
// between runs are words that this table leaves alone, such as the one at 0x83BEDE44 after the 33
// animation entries.
constexpr Run kRuns[] = {
    {0x83BEDDC0u, 33, 4, kAnimationRegion, 0},  // the animation table but its 34th entry
    {0x83C19FD4u, 4, 4, kWorkRamRegion, 0x1080},
    {0x83BEDE48u, 1, 4, 0x83E09F1Cu, 0},
    {0x83BEE928u, 1, 4, 0x83E09F1Cu, 0},
    {0x83BEE978u, 9, 16, 0x83E09F1Cu, 0},
    {0x83BEEA18u, 1, 4, 0x83E09F1Cu, 0},
    {0x83BEEA38u, 1, 4, 0x83E09F1Cu, 0},
    {0x83BEDE50u, 10, 4, 0x83E09F24u, 0},
    {0x83BEDE90u, 3, 4, 0x83E09F2Cu, 0},
    {0x83BEDEA0u, 8, 4, 0x83E09ECCu, 0},
    {0x83BEE740u, 4, 4, 0x83E09EC8u, 0},
    {0x83BEE780u, 9, 4, 0x83E09EC0u, 0},
    {0x83BEE7C0u, 2, 4, 0x83E09ED4u, 0},
    {0x83BEE7C8u, 4, 4, 0x83E09ED0u, 0},
    {0x83BEE808u, 16, 16, 0x83E09F14u, 0},
    {0x83BEE8FCu, 1, 4, 0x83E09F14u, 0},
    {0x83BEE908u, 1, 4, 0x83E09F14u, 0},
    {0x83BEE918u, 1, 4, 0x83E09F18u, 0},
    {0x83BEE92Cu, 1, 4, 0x83E09F18u, 0},
    {0x83BEE938u, 4, 16, 0x83E09F18u, 0},
    {0x83BEE97Cu, 10, 16, 0x83E09F18u, 0},
    {0x83BEEA3Cu, 1, 4, 0x83E09F18u, 0},
    {0x83BEEA48u, 1, 4, 0x83E09F18u, 0},
    {0x83BEEA58u, 3, 16, 0x83E09F20u, 0},
    {0x83BEEA7Cu, 1, 4, 0x83E09F20u, 0},
    {0x83BEEA88u, 2, 4, 0x83E09F20u, 0},
    {0x83BEEA98u, 2, 16, 0x83E09F20u, 0},
    {0x83BEEAACu, 1, 4, 0x83E09F20u, 0},
    {0x83BEEAB8u, 2, 4, 0x83E09F20u, 0},
    {0x83BEEAC8u, 2, 4, 0x83E09F20u, 0},
    {0x83BEEAD8u, 2, 16, 0x83E09F20u, 0},
    {0x83BEEAECu, 1, 4, 0x83E09F20u, 0},
    {0x83BEEAF8u, 2, 16, 0x83E09F20u, 0},
    {0x83BEEB0Cu, 1, 4, 0x83E09F20u, 0},
    {0x83BEEB18u, 2, 4, 0x83E09F20u, 0},
    {0x83BEEB28u, 3, 4, 0x83E09F20u, 0},
    {0x83BEEB38u, 2, 16, 0x83E09F20u, 0},
    {0x83BEEB4Cu, 2, 4, 0x83E09F20u, 0},
    {0x83BEEB98u, 1, 4, 0x83E09F20u, 0},
    {0x83BEEBD8u, 1, 4, 0x83E09F20u, 0},
    {0x83BEEC18u, 2, 4, 0x83E09F20u, 0},
    {0x83A29C5Cu, 6, 16, 0, 0x83DF4CB8u},  // the executable's own data, by fixed addresses
    {0x83A29CB0u, 1, 4, 0, 0x83DF4CB8u},
    {0x83A29CBCu, 10, 16, 0, 0x83DF4CB8u},
    {0x83BEEB58u, 7, 4, 0x83E09EC4u, 0},
    {0x83BEED98u, 35, 4, 0x83E09EC4u, 0},
    {0x83BEEC58u, 2, 16, 0x83E09F28u, 0},
    {0x83BEEC6Cu, 1, 4, 0x83E09F28u, 0},
    {0x83BEEC78u, 2, 4, 0x83E09F28u, 0},
    {0x83BEEC88u, 2, 4, 0x83E09F28u, 0},
    {0x83BEEC98u, 2, 4, 0x83E09F28u, 0},
    {0x83BEECA8u, 6, 16, 0x83E09F28u, 0},
    {0x83BEECFCu, 1, 4, 0x83E09F28u, 0},
    {0x83BEED08u, 2, 16, 0x83E09F28u, 0},
    {0x83BEED1Cu, 1, 4, 0x83E09F28u, 0},
    {0x83BEED28u, 2, 4, 0x83E09F28u, 0},
    {0x83BEED38u, 2, 4, 0x83E09F28u, 0},
    {0x83BEED48u, 2, 4, 0x83E09F28u, 0},
    {0x83BEED58u, 2, 4, 0x83E09F28u, 0},
    {0x83BEED68u, 1, 4, 0x83E09F28u, 0},
    {0x83BEED7Cu, 1, 4, 0x83E09F28u, 0},
    {0x83BEED90u, 1, 4, 0x83E09F28u, 0},
    {0x83A29DF4u, 16, 16, 0, 0x83DFACB8u},
    {0x83A29F8Cu, 2, 4, 0, 0x83DE9CB8u},
    {0x83A29F9Cu, 15, 16, 0, 0x83DE9CB8u},
};

// The start-up data-table builders, called once each in this order; none takes an argument.
constexpr uint32_t kBuilders[] = {
    addr::StartupTable_Builder001,
    addr::StartupTable_Builder002,
    addr::StartupTable_Builder003,
    addr::FighterPool_Build17,
    addr::FighterPool_Build16,
    addr::FighterPool_Build15,
    addr::FighterPool_Build14,
    addr::FighterPool_Build13,
    addr::FighterPool_Build12,
    addr::FighterPool_Build11,
    addr::FighterPool_Build10,
    addr::FighterPool_Build9,
    addr::FighterPool_Build8,
    addr::FighterPool_Build7,
    addr::FighterPool_Build6,
    addr::FighterPool_Build5,
    addr::FighterPool_Build4,
    addr::FighterPool_Build3,
    addr::FighterPool_Build2,
    addr::StartupTable_Builder020,
    addr::FighterPool_Build1,
    addr::StartupTable_Builder022,
    addr::StartupTable_Builder023,
    addr::StartupTable_Builder024,
    addr::StartupTable_Builder025,
    addr::StartupTable_Builder026,
    addr::FighterTableParent_1,
    addr::StartupTable_Builder028,
    addr::DataImageC_Build17,
    addr::DataImageC_Build16,
    addr::DataImageC_Build15,
    addr::DataImageC_Build14,
    addr::DataImageC_Build13,
    addr::DataImageC_Build12,
    addr::DataImageC_Build11,
    addr::DataImageC_Build10,
    addr::DataImageC_Build9,
    addr::DataImageC_Build8,
    addr::DataImageC_Build7,
    addr::DataImageC_Build6,
    addr::DataImageC_Build5,
    addr::DataImageC_Build4,
    addr::DataImageC_Build3,
    addr::DataImageC_Build2,
    addr::DataImageB_Build17,
    addr::DataImageB_Build16,
    addr::DataImageB_Build15,
    addr::DataImageB_Build14,
    addr::DataImageB_Build13,
    addr::DataImageB_Build12,
    addr::DataImageB_Build11,
    addr::DataImageB_Build10,
    addr::DataImageB_Build9,
    addr::DataImageB_Build8,
    addr::DataImageB_Build7,
    addr::DataImageB_Build6,
    addr::DataImageB_Build5,
    addr::DataImageB_Build4,
    addr::DataImageB_Build3,
    addr::DataImageB_Build2,
    addr::DataImageC_Build1,
    addr::DataImageA_Build17,
    addr::DataImageA_Build16,
    addr::DataImageA_Build15,
    addr::DataImageA_Build14,
    addr::DataImageA_Build13,
    addr::DataImageA_Build12,
    addr::DataImageA_Build11,
    addr::DataImageA_Build10,
    addr::DataImageA_Build9,
    addr::DataImageA_Build8,
    addr::DataImageA_Build7,
    addr::DataImageA_Build6,
    addr::DataImageA_Build5,
    addr::DataImageA_Build4,
    addr::DataImageA_Build3,
    addr::DataImageA_Build2,
    addr::DataImageA_Build1,
    addr::StartupTable_Builder079,
    addr::StartupTable_Builder080,
    addr::StartupTable_Builder081,
    addr::StartupTable_Builder082,
    addr::StartupTable_Builder083,
    addr::StartupTable_Builder084,
    addr::DataImageB0_Build,
    addr::StartupTable_Builder086,
    addr::StartupTable_Builder087,
    addr::StartupTable_Builder088,
    addr::StartupTable_Builder089,
    addr::StartupTable_Builder090,
    addr::StartupTable_Builder091,
    addr::StartupTable_Builder092,
    addr::InitPair1784_Builder093,
    addr::InitPair1784_Builder094,
    addr::InitPair1784_Builder095,
    addr::InitPair1784_Builder096,
    addr::InitPair1784_Builder097,
    addr::InitPair1784_Builder098,
    addr::InitPair1784_Builder099,
    addr::InitPair1784_Builder100,
    addr::InitPair1784_Builder101,
    addr::InitPair1784_Builder102,
    addr::InitPair1784_Builder103,
    addr::StartupTable_Builder104,
    addr::InitPair1784_Builder105,
    addr::InitPair1784_Builder106,
    addr::InitPair1784_Builder107,
    addr::InitPair1784_Builder108,
    addr::InitPair1784_Builder109,
    addr::InitPair1784_Builder110,
    addr::InitPair1784_Builder111,
    addr::InitPair1784_Builder112,
    addr::InitPair1784_Builder113,
    addr::InitPair1784_Builder114,
    addr::InitPair1784_Builder115,
    addr::InitPair1784_Builder116,
    addr::InitPair1784_Builder117,
    addr::InitPair1784_Builder118,
    addr::InitPair1784_Builder119,
    addr::StartupTable_Builder120,
    addr::InitPair1784_Builder121,
    addr::InitPair1784_Builder122,
    addr::InitPair1784_Builder123,
    addr::InitPair1784_Builder124,
    addr::StartupTable_Builder125,
    addr::InitPair1784_Builder126,
    addr::InitPair1784_Builder127,
    addr::InitPair1784_Builder128,
    addr::InitPair1784_Builder129,
    addr::InitPair1784_Builder130,
    addr::InitPair1784_Builder131,
    addr::InitPair1784_Builder132,
    addr::InitPair1784_Builder133,
    addr::InitPair1784_Builder134,
    addr::InitPair1784_Builder135,
    addr::InitPair1784_Builder136,
    addr::InitPair1784_Builder137,
    addr::StartupTable_Builder138,
    addr::InitPair1784_Builder139,
    addr::InitPair1784_Builder140,
    addr::InitPair1784_Builder141,
    addr::InitPair1784_Builder142,
    addr::StartupTable_Builder143,
    addr::StartupTable_Builder144,
    addr::StartupTable_Builder145,
    addr::StartupTable_Builder146,
    addr::StartupTable_Builder147,
    addr::StartupTable_Builder148,
    addr::StartupTable_Builder149,
    addr::ArcadeQuoteTable_Init,
    addr::StartupTable_Builder151,
    addr::StartupTable_Builder152,
    addr::StartupTable_Builder153,
    addr::InitPair608_Builder154,
    addr::InitPair608_Builder155,
    addr::InitPair608_Builder156,
    addr::InitPair608_Builder157,
    addr::InitPair608_Builder158,
    addr::InitPair608_Builder159,
    addr::InitPair608_Builder160,
    addr::InitPair608_Builder161,
    addr::InitPair608_Builder162,
    addr::InitPair608_Builder163,
    addr::InitPair608_Builder164,
    addr::InitPair608_Builder165,
    addr::InitPair608_Builder166,
    addr::InitPair608_Builder167,
    addr::InitPair608_Builder168,
    addr::InitPair608_Builder169,
    addr::InitPair608_Builder170,
    addr::StartupTable_Builder171,
    addr::StartupTable_Builder172,
    addr::StartupTable_Builder173,
    addr::StartupTable_Builder174,
    addr::StartupTable_Builder175,
    addr::StartupTable_Builder176,
    addr::StartupTable_Builder177,
    addr::StartupTable_Builder178,
    addr::StartupTable_Builder179,
    addr::StartupTable_Builder180,
    addr::StartupTable_Builder181,
    addr::StartupTable_Builder182,
    addr::StartupTable_Builder183,
    addr::StartupTable_Builder184,
    addr::StartupTable_Builder185,
    addr::StartupTable_Builder186,
    addr::StartupTable_Builder187,
    addr::StartupTable_Builder188,
    addr::StartupTable_Builder189,
    addr::StartupTable_Builder190,
    addr::StartupTable_Builder191,
    addr::StartupTable_Builder192,
    addr::StartupTable_Builder193,
    addr::StartupTable_Builder194,
    addr::StartupTable_Builder195,
    addr::StartupTable_Builder196,
    addr::StartupTable_Builder197,
    addr::StartupTable_Builder198,
    addr::StartupTable_Builder199,
    addr::StartupTable_Builder200,
    addr::StartupTable_Builder201,
    addr::StartupTable_Builder202,
    addr::StartupTable_Builder203,
    addr::FighterTableParent_2,
    addr::StartupTable_Builder205,
    addr::FighterTableParent_3,
    addr::FighterTableParent_4,
    addr::StartupTable_Builder208,
    addr::StartupTable_Builder209,
    addr::StartupTable_Builder210,
    addr::FighterTableParent_5,
    addr::StartupTable_Builder212,
    addr::StartupTable_Builder213,
    addr::StartupTable_Builder214,
    addr::StartupTable_Builder215,
    addr::StartupTable_Builder216,
    addr::FighterTableParent_6,
    addr::FighterTableParent_7,
    addr::StartupTable_Builder219,
    addr::StartupTable_Builder220,
    addr::FighterTableParent_8,
    addr::StartupTable_Builder222,
    addr::FighterTableParent_9,
    addr::StartupTable_Builder224,
    addr::StartupTable_Builder225,
    addr::StartupTable_Builder226,
    addr::StartupTable_Builder227,
    addr::FighterTableParent_10,
    addr::StartupTable_Builder229,
    addr::StartupTable_Builder230,
    addr::StartupTable_Builder231,
    addr::StartupTable_Builder232,
    addr::StartupTable_Builder233,
    addr::FighterTableParent_11,
    addr::StartupTable_Builder235,
    addr::StartupTable_Builder236,
    addr::StartupTable_Builder237,
    addr::StartupTable_Builder238,
    addr::StartupTable_Builder239,
    addr::StartupTable_Builder240,
    addr::StartupTable_Builder241,
    addr::StartupTable_Builder242,
    addr::StartupTable_Builder243,
    addr::StartupTable_Builder244,
    addr::StartupTable_Builder245,
    addr::StartupTable_Builder246,
    addr::StartupTable_Builder247,
    addr::StartupTable_Builder248,
    addr::StartupTable_Builder249,
    addr::StartupTable_Builder250,
    addr::StartupTable_Builder251,
    addr::FighterTableParent_12,
    addr::StartupTable_Builder253,
    addr::FighterTableParent_13,
    addr::StartupTable_Builder255,
    addr::StartupTable_Builder256,
    addr::StartupTable_Builder257,
    addr::StartupTable_Builder258,
    addr::StartupTable_Builder259,
    addr::StartupTable_Builder260,
    addr::StartupTable_Builder261,
    addr::FighterTableParent_14,
    addr::StartupTable_Builder263,
    addr::FighterTableParent_15,
    addr::StartupTable_Builder265,
    addr::StartupTable_Builder266,
    addr::StartupTable_Builder267,
    addr::FighterTableParent_16,
    addr::StartupTable_Builder269,
    addr::StartupTable_Builder270,
    addr::StartupTable_Builder271,
    addr::StartupTable_Builder272,
    addr::InitPair392_Builder273,
    addr::InitPair392_Builder274,
    addr::InitPair392_Builder275,
    addr::InitPair392_Builder276,
    addr::InitPair392_Builder277,
    addr::InitPair392_Builder278,
    addr::InitPair392_Builder279,
    addr::InitPair392_Builder280,
    addr::InitPair392_Builder281,
    addr::InitPair392_Builder282,
    addr::InitPair392_Builder283,
    addr::InitPair392_Builder284,
    addr::InitPair392_Builder285,
    addr::FighterTableParent_17,
    addr::StartupTable_Builder287,
    addr::StartupTable_Builder288,
    addr::StartupTable_Builder289,
    addr::StartupTable_Builder290,
    addr::StartupTable_Builder291,
    addr::StartupTable_Builder292,
    addr::StartupTable_Builder293,
    addr::StartupTable_Builder294,
    addr::StartupTable_Builder295,
    addr::StartupTable_Builder296,
    addr::StartupTable_Builder297,
    addr::StartupTable_Builder298,
    addr::StartupTable_Builder299,
    addr::StartupTable_Builder300,
};
// Stops the build if an entry is dropped or added by accident. It checks the number alone: two
// entries that change places, or one that replaces another, still pass, so the order has to be
// checked by eye.
static_assert(sizeof(kBuilders) / sizeof(kBuilders[0]) == 300);

// Adds to the word in place instead of replacing it, because the word already holds the offset
// into its region. An offset of 0x200 and a base of 0x40000000 give 0x40000200. Adding twice would
// give a wrong address, so a word may go through here once and no more.
void AddTo(uint8_t* base, uint32_t word, uint32_t value) {
  const uint32_t at = GA(word);
  vela::Store32(base, at, vela::Load32(base, at) + value);
}

// Adds each run's value to its words. The values are read as the pass reaches each run; no region word is
// itself relocated, so the order of the runs does not matter.
void Relocate(uint8_t* base) {
  // The runs are walked in table order, and a run's words all get the same value.
  for (const Run& run : kRuns) {
    // Loaded once per run and then reused for its words. The work RAM run gets its region's base
    // plus 0x1080. A run with region 0 gets just its fixed address, so with 0x83DF4CB8 a word
    // holding 0x10 becomes 0x83DF4CC8.
    const uint32_t value = (run.region ? vela::Load32(base, GA(run.region)) : 0) + run.add;
    // For the run of 3 words from 0x83BEEA58 with a stride of 16, this touches 0x83BEEA58,
    // 0x83BEEA68 and 0x83BEEA78. The words between them are not read or written.
    for (uint32_t i = 0; i < run.count; ++i) AddTo(base, run.first + i * run.stride, value);
  }
  // One base serves all 17 tables, so it is loaded once before the loops.
  const uint32_t fighter_region = vela::Load32(base, GA(kFighterTableRegion));
  // The bound is the number of entries in kFighterTableWords, and the two must change together.
  for (uint32_t n = 0; n < 17; ++n) {
    // Table n starts 0x80 bytes after the one before it, whatever its own count is. Table 2 starts
    // at 0x83BEDFC0 and has 20 words, so the last one changed is at 0x83BEE00C, and the 12 after
    // it stay as they are.
    for (uint32_t i = 0; i < kFighterTableWords[n]; ++i) AddTo(base, kFighterTables + 0x80u * n + 4u * i, fighter_region);
  }
}

}  // namespace static_init_detail

// Runs the start-up steps in an order that matters: memory first, then the relocation that reads
// the region words, then the builders, then the pool headers. It must run once per start, because
// the relocation adds to the tables in place and a second pass would add every base again.
PPC_FUNC(StaticInitRunner) {
  using namespace static_init_detail;
  Caller call(ctx, base, addr::StaticInitRunner);
  StackFrame<0x60> frame(ctx, base);

  // Comes first because the relocation reads the region words. While they are still 0, adding them
  // would leave the tables with bare offsets and report no error.
  call(addr::ArcadeMemory_Init);
  call(addr::ImageRegistry_Reset);
  call(addr::ArcadeScreen_CreateTextures);
  // Copies the value as it stands now; a later change to the source word does not reach the alias.
  vela::Store32(base, GA(kUntouchedAlias), vela::Load32(base, GA(kAliasSourceWord)));
  // Placed after the memory set-up, which supplies the bases, and ahead of the builders, so that
  // the pointer tables already hold full guest addresses when the first builder runs.
  Relocate(base);
  // Calls the builders strictly one after another in table order and ignores their results. A
  // builder that depends on another's data has to stand after it in kBuilders.
  for (const uint32_t builder : kBuilders) call(builder);
  // Kept out of kBuilders and called after the whole list, so the 17 FighterPool builders have all
  // run by the time the headers are built.
  call(addr::FighterPoolHeaders_Build);
  // Written last, so the byte is 0 when start-up ends, whatever the steps before it left there.
  vela::Store8(base, GA(kFightFlagByte), 0);
}

// The game's main: the application run routine does everything, and its result is main's.
PPC_FUNC(GameMain) {
  // Neither this line nor the frame may disturb r3 and r4, since the call below hands them on
  // without naming them.
  Caller call(ctx, base, addr::GameMain);
  StackFrame<0x60> frame(ctx, base);
  // Nothing follows the call, so the value it leaves in r3 is returned unchanged. A guest call
  // added before this one would replace the arguments, and one added after it would replace the
  // result.
  call(addr::ApplicationRun);  // r3 and r4, the argument count and vector, pass through as they came
}

}  // namespace guest
