// The region-alias and offset-table initialisers. Before main every region pointer is still 0, so an alias
// receives 0 (or its fixed offset) and a table receives bare offsets; the master initialiser later adds the
// regions' addresses to the set entries.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "guest/core/image.h"
#include "guest/startup/dynamic_init/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace region_tables_detail {

// alias word = source word + add.
struct AliasInit {
  // Address of the initialiser routine itself, used purely as the key by which Find picks this
  // row; it is not read from or written to.
  uint32_t self;
  // Address of the word that RunAlias writes. The offset tables name the same addresses as their
  // base, so changing one here means changing it in their rows too.
  uint32_t alias;
  // Address of the word holding the region pointer, not the pointer itself; its content is loaded
  // when the routine runs.
  uint32_t source;
  // Byte distance into the region, added to the loaded pointer. With 0 the alias is a plain copy
  // of its source.
  uint32_t add;
};

// No source in these rows is itself an alias written by another row, so the alias routines do not
// depend on each other's order. Several rows may share a source: 0x83E09CE8 feeds two aliases, and
// 0x83E09D4C feeds a run of them at different offsets. That run is not an even ladder, since
// 0x1000 occurs twice and 0x1800 is skipped, so the offsets cannot be computed from the position.
const AliasInit kAliasInits[] = {
    {addr::RegionAliasInit_83E09E44, 0x83E09E44u, 0x83B65084u, 0},
    {addr::RegionAliasInit_83E09E48, 0x83E09E48u, 0x83E09D78u, 0},
    {addr::RegionAliasInit_83E09E4C, 0x83E09E4Cu, 0x83E09D7Cu, 0},
    {addr::RegionAliasInit_83E09E50, 0x83E09E50u, 0x83E09D80u, 0},
    {addr::RegionAliasInit_83E09E58, 0x83E09E58u, 0x83E09D88u, 0},
    {addr::RegionAliasInit_83E09E5C, 0x83E09E5Cu, 0x83E09D8Cu, 0},
    {addr::RegionAliasInit_83E09E60, 0x83E09E60u, 0x83E09D90u, 0},
    {addr::RegionAliasInit_83E09E64, 0x83E09E64u, 0x83E09D94u, 0},
    {addr::RegionAliasInit_83E09E68, 0x83E09E68u, 0x83E09D98u, 0},
    {addr::RegionAliasInit_83E09E6C, 0x83E09E6Cu, 0x83E09D9Cu, 0},
    {addr::RegionAliasInit_83E09E70, 0x83E09E70u, 0x83E09DA0u, 0},
    {addr::RegionAliasInit_83E09E74, 0x83E09E74u, 0x83E09DA4u, 0},
    {addr::RegionAliasInit_83E09E7C, 0x83E09E7Cu, 0x83E09D00u, 0},
    {addr::RegionAliasInit_83E09E80, 0x83E09E80u, 0x83E09D08u, 0},
    {addr::RegionAliasInit_83E09E84, 0x83E09E84u, 0x83E09D10u, 0},
    {addr::RegionAliasInit_83E09E8C, 0x83E09E8Cu, 0x83E09CE8u, 0},
    {addr::RegionAliasInit_83E09E90, 0x83E09E90u, 0x83E09CE8u, 0},
    {addr::RegionAliasInit_83E09E94, 0x83E09E94u, 0x83E09CECu, 0},
    {addr::RegionAliasInit_83E09E98, 0x83E09E98u, 0x83E09CF0u, 0},
    {addr::RegionAliasInit_83E09EA0, 0x83E09EA0u, 0x83E09D18u, 0},
    {addr::RegionAliasInit_83E09EA8, 0x83E09EA8u, 0x83E09D24u, 0},
    {addr::RegionAliasInit_83E09EAC, 0x83E09EACu, 0x83E09D28u, 0},
    {addr::RegionAliasInit_83E09EB4, 0x83E09EB4u, 0x83E09D30u, 0},
    {addr::RegionAliasInit_83E09EBC, 0x83E09EBCu, 0x83E09D34u, 0},
    {addr::RegionAliasInit_83E09EC0, 0x83E09EC0u, 0x83E09D34u, 0},
    {addr::RegionAliasInit_83E09EC4, 0x83E09EC4u, 0x83E09D38u, 0},
    {addr::RegionAliasInit_83E09EC8, 0x83E09EC8u, 0x83E09D3Cu, 0},
    {addr::RegionAliasInit_83E09ECC, 0x83E09ECCu, 0x83E09D40u, 0},
    {addr::RegionAliasInit_83E09ED0, 0x83E09ED0u, 0x83E09D44u, 0},
    {addr::RegionAliasInit_83E09EDC, 0x83E09EDCu, 0x83E09D4Cu, 0},
    {addr::RegionAliasInit_83E09EE0, 0x83E09EE0u, 0x83E09D4Cu, 0x400u},
    {addr::RegionAliasInit_83E09EE4, 0x83E09EE4u, 0x83E09D4Cu, 0x800u},
    {addr::RegionAliasInit_83E09EE8, 0x83E09EE8u, 0x83E09D4Cu, 0xC00u},
    {addr::RegionAliasInit_83E09EEC, 0x83E09EECu, 0x83E09D4Cu, 0x1000u},
    {addr::RegionAliasInit_83E09EF0, 0x83E09EF0u, 0x83E09D4Cu, 0x1000u},
    {addr::RegionAliasInit_83E09EF4, 0x83E09EF4u, 0x83E09D4Cu, 0x1400u},
    {addr::RegionAliasInit_83E09EFC, 0x83E09EFCu, 0x83E09D4Cu, 0x1C00u},
    {addr::RegionAliasInit_83E09F00, 0x83E09F00u, 0x83E09D4Cu, 0x2000u},
    {addr::RegionAliasInit_83E09F08, 0x83E09F08u, 0x83E09D4Cu, 0x2400u},
    {addr::RegionAliasInit_83E09F0C, 0x83E09F0Cu, 0x83E09D4Cu, 0x2800u},
    {addr::RegionAliasInit_83E09F10, 0x83E09F10u, 0x83E09D4Cu, 0x2C00u},
    {addr::RegionAliasInit_83E09F14, 0x83E09F14u, 0x83E09D50u, 0},
    {addr::RegionAliasInit_83E09F18, 0x83E09F18u, 0x83E09D54u, 0},
    {addr::RegionAliasInit_83E09F1C, 0x83E09F1Cu, 0x83E09D58u, 0},
    {addr::RegionAliasInit_83E09F20, 0x83E09F20u, 0x83E09D5Cu, 0},
    {addr::RegionAliasInit_83E09F24, 0x83E09F24u, 0x83E09D60u, 0},
    {addr::RegionAliasInit_83E09F2C, 0x83E09F2Cu, 0x83E09D68u, 0},
};

// A table of `bytes` bytes whose first entries are one alias plus an offset each; the rest is 0.
struct OffsetTable {
  // Key for Find, as in AliasInit.
  uint32_t self;
  // Address of the table's first word; entry n is written at table + 4 * n.
  uint32_t table;
  // Size of the whole table, a multiple of 4. It must be at least four times the number of
  // offsets, because RunTable writes every listed offset without comparing against it.
  uint32_t bytes;
  // Address of the alias word whose content is added to each offset. One alias serves the whole
  // row; a table drawing on several aliases belongs in kMixedTables.
  uint32_t alias;
  // An initializer_list does not own its elements. The arrays behind these lists live as long as
  // the tables because the rows are brace-initialised in place; a list assigned from a temporary
  // would be left dangling.
  std::initializer_list<uint32_t> offsets;
};

// Each row's first offset is 0, so the first entry equals the alias itself, and the later offsets
// rise from there. Rows may fill their table completely, as 0x83BEDEA0 does with eight offsets in
// 32 bytes, or leave a tail: 0x83BEE8F8 has two offsets in 16 bytes, so its words 2 and 3 become
// 0. Many rows share an alias and differ in their offsets alone.
const OffsetTable kOffsetTables[] = {
    {addr::OffsetTableInit_83BEDE48, 0x83BEDE48u, 8, 0x83E09F1Cu, {0}},
    {addr::OffsetTableInit_83BEDE50, 0x83BEDE50u, 64, 0x83E09F24u, {
         0, 0x76C8u, 0xFAF0u, 0x17FF0u, 0x20864u, 0x290FCu, 0x31C0Cu, 0x3A730u, 0x4316Cu, 0x4B320u}},
    {addr::OffsetTableInit_83BEDEA0, 0x83BEDEA0u, 32, 0x83E09ECCu, {
         0, 0x4AB8u, 0xACDCu, 0x1183Cu, 0x17614u, 0x1DAB0u, 0x23758u, 0x2931Cu}},
    {addr::OffsetTableInit_83BEE040, 0x83BEE040u, 128, 0x83E09EBCu, {
         0, 0x469Cu, 0x8EE8u, 0xDF38u, 0x12D68u, 0x183C0u, 0x1E1A8u, 0x246C8u, 0x2AD4Cu, 0x31330u, 0x37B4Cu, 0x3E3A8u,
         0x44B48u, 0x4B154u, 0x515C8u, 0x57B90u, 0x5DFC4u, 0x64384u, 0x6A894u, 0x70E44u, 0x77584u, 0x7E280u}},
    {addr::OffsetTableInit_83BEE0C0, 0x83BEE0C0u, 128, 0x83E09EBCu, {
         0, 0x4480u, 0x8CC8u, 0xDA54u, 0x127E4u, 0x17808u, 0x1D52Cu, 0x2377Cu, 0x29F2Cu, 0x3038Cu, 0x36F0Cu, 0x3DA0Cu,
         0x444B0u, 0x4ABDCu, 0x51604u, 0x58144u, 0x5E92Cu, 0x65410u, 0x6BB60u, 0x724DCu}},
    {addr::OffsetTableInit_83BEE140, 0x83BEE140u, 128, 0x83E09EBCu, {
         0, 0x5104u, 0xA214u, 0x104F0u, 0x16604u, 0x1C8F8u, 0x22AA8u, 0x28E54u, 0x2F4F8u, 0x35838u, 0x3B860u, 0x417DCu,
         0x47CFCu, 0x4E3CCu, 0x546D8u, 0x5ABD4u, 0x612DCu}},
    {addr::OffsetTableInit_83BEE1C0, 0x83BEE1C0u, 128, 0x83E09EBCu, {
         0, 0x5AF0u, 0xB774u, 0x12150u, 0x18380u, 0x1E7A4u, 0x25254u, 0x2B828u, 0x322FCu, 0x38BA0u, 0x3F448u, 0x45DF0u,
         0x4C594u, 0x52C2Cu, 0x59434u, 0x5FC34u, 0x6685Cu, 0x6D148u, 0x73CC4u, 0x7AB00u, 0x81748u, 0x885FCu}},
    {addr::OffsetTableInit_83BEE240, 0x83BEE240u, 128, 0x83E09EBCu, {
         0, 0x53FCu, 0xADCCu, 0x10804u, 0x15DF4u, 0x1C2F4u, 0x22554u, 0x28F7Cu, 0x2F440u, 0x35880u, 0x3BF28u, 0x421A4u,
         0x4899Cu, 0x4F1CCu, 0x55D64u, 0x5C290u, 0x6284Cu}},
    {addr::OffsetTableInit_83BEE2C0, 0x83BEE2C0u, 128, 0x83E09EBCu, {
         0, 0x66F4u, 0xCA40u, 0x12A3Cu, 0x18EECu, 0x1F374u, 0x251E4u, 0x2BC70u, 0x326B8u, 0x39204u, 0x4030Cu, 0x46C4Cu,
         0x4D3D0u}},
    {addr::OffsetTableInit_83BEE340, 0x83BEE340u, 128, 0x83E09EBCu, {
         0, 0x6244u, 0xC3A8u, 0x12788u, 0x19438u, 0x1F998u, 0x26428u, 0x2D3FCu, 0x33EACu, 0x3AC10u}},
    {addr::OffsetTableInit_83BEE3C0, 0x83BEE3C0u, 128, 0x83E09EBCu, {
         0, 0x6B68u, 0xDBCCu, 0x1402Cu, 0x1A264u, 0x20FECu, 0x27404u, 0x2E444u, 0x35720u, 0x3CE08u, 0x4442Cu}},
    {addr::OffsetTableInit_83BEE440, 0x83BEE440u, 128, 0x83E09EBCu, {
         0, 0x5F6Cu, 0xC9B0u, 0x13098u, 0x18870u, 0x1EB8Cu, 0x251FCu, 0x2B940u, 0x31458u, 0x37B88u, 0x3E5E8u,
         0x44D8Cu}},
    {addr::OffsetTableInit_83BEE5C0, 0x83BEE5C0u, 128, 0x83E09EBCu, {
         0, 0x67F8u, 0xCFECu, 0x137A4u, 0x1A384u, 0x21210u, 0x27A14u, 0x2E850u, 0x35CACu, 0x3CD8Cu, 0x43B2Cu, 0x49AD0u,
         0x4FFE8u, 0x5520Cu, 0x59FB4u, 0x5FECCu, 0x650A4u, 0x6A42Cu}},
    {addr::OffsetTableInit_83BEE640, 0x83BEE640u, 128, 0x83E09EBCu, {
         0, 0x48D4u, 0x9F10u, 0xF834u, 0x15B4Cu, 0x1C8D8u, 0x23580u, 0x2A11Cu, 0x31378u, 0x38A1Cu, 0x3FE74u, 0x46F20u,
         0x4D9E4u, 0x54C70u, 0x5C224u, 0x63274u, 0x69A70u, 0x7082Cu, 0x76B90u, 0x7C380u, 0x82068u, 0x87C1Cu, 0x8D278u,
         0x9242Cu, 0x97CFCu}},
    {addr::OffsetTableInit_83BEE6C0, 0x83BEE6C0u, 128, 0x83E09EBCu, {
         0, 0x4C3Cu, 0x9764u, 0xE6E8u, 0x13A24u, 0x18A5Cu, 0x1DB80u, 0x233E4u, 0x28B10u, 0x2DA80u, 0x3298Cu, 0x37D5Cu,
         0x3D398u, 0x42A48u, 0x48328u, 0x4D6E4u, 0x529C4u, 0x58354u, 0x5DEA0u, 0x63E64u, 0x69D34u, 0x6FF30u, 0x75C8Cu,
         0x7BEA0u, 0x8230Cu}},
    {addr::OffsetTableInit_83BEE780, 0x83BEE780u, 64, 0x83E09EC0u, {
         0, 0x3A90u, 0x7BECu, 0xB7D4u, 0xFC44u, 0x13DA8u, 0x1907Cu, 0x1E194u, 0x249E4u}},
    {addr::OffsetTableInit_83BEE7C0, 0x83BEE7C0u, 8, 0x83E09ED4u, {0, 0x49A4u}},
    {addr::OffsetTableInit_83BEE7C8, 0x83BEE7C8u, 64, 0x83E09ED0u, {0, 0x4E40u, 0xA71Cu, 0xFB64u}},
    {addr::OffsetTableInit_83BEE808, 0x83BEE808u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE818, 0x83BEE818u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE828, 0x83BEE828u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE838, 0x83BEE838u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE858, 0x83BEE858u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE868, 0x83BEE868u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE878, 0x83BEE878u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE888, 0x83BEE888u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE898, 0x83BEE898u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE8B8, 0x83BEE8B8u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE8C8, 0x83BEE8C8u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE8E8, 0x83BEE8E8u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE8F8, 0x83BEE8F8u, 16, 0x83E09F14u, {0, 0x5B8Cu}},
    {addr::OffsetTableInit_83BEE908, 0x83BEE908u, 16, 0x83E09F14u, {0}},
    {addr::OffsetTableInit_83BEE918, 0x83BEE918u, 16, 0x83E09F18u, {0}},
    {addr::OffsetTableInit_83BEE938, 0x83BEE938u, 16, 0x83E09F18u, {0}},
    {addr::OffsetTableInit_83BEE948, 0x83BEE948u, 16, 0x83E09F18u, {0}},
    {addr::OffsetTableInit_83BEE958, 0x83BEE958u, 16, 0x83E09F18u, {0}},
    {addr::OffsetTableInit_83BEE9B8, 0x83BEE9B8u, 16, 0x83E09F18u, {0}},
    {addr::OffsetTableInit_83BEE9E8, 0x83BEE9E8u, 16, 0x83E09F18u, {0}},
    {addr::OffsetTableInit_83BEEA08, 0x83BEEA08u, 16, 0x83E09F18u, {0, 0x6184u}},
    {addr::OffsetTableInit_83BEEA48, 0x83BEEA48u, 16, 0x83E09F18u, {0}},
    {addr::OffsetTableInit_83BEEA58, 0x83BEEA58u, 16, 0x83E09F20u, {0}},
    {addr::OffsetTableInit_83BEEA68, 0x83BEEA68u, 16, 0x83E09F20u, {0}},
    {addr::OffsetTableInit_83BEEA88, 0x83BEEA88u, 16, 0x83E09F20u, {0, 0x6754u}},
    {addr::OffsetTableInit_83BEEAA8, 0x83BEEAA8u, 16, 0x83E09F20u, {0, 0x82E4u}},
    {addr::OffsetTableInit_83BEEAC8, 0x83BEEAC8u, 16, 0x83E09F20u, {0, 0x8AE8u}},
    {addr::OffsetTableInit_83BEEAD8, 0x83BEEAD8u, 16, 0x83E09F20u, {0}},
    {addr::OffsetTableInit_83BEEAE8, 0x83BEEAE8u, 16, 0x83E09F20u, {0, 0x808Cu}},
    {addr::OffsetTableInit_83BEEAF8, 0x83BEEAF8u, 16, 0x83E09F20u, {0}},
    {addr::OffsetTableInit_83BEEB08, 0x83BEEB08u, 16, 0x83E09F20u, {0, 0x8664u}},
    {addr::OffsetTableInit_83BEEB18, 0x83BEEB18u, 16, 0x83E09F20u, {0, 0x8718u}},
    {addr::OffsetTableInit_83BEEB28, 0x83BEEB28u, 16, 0x83E09F20u, {0, 0x8AD4u, 0x11E00u}},
    {addr::OffsetTableInit_83BEEB48, 0x83BEEB48u, 16, 0x83E09F20u, {0, 0x8F98u, 0x11E00u}},
    {addr::OffsetTableInit_83BEEB58, 0x83BEEB58u, 64, 0x83E09EC4u, {
         0, 0x834Cu, 0x109FCu, 0x18FB0u, 0x20FA8u, 0x290D0u, 0x2E92Cu}},
    {addr::OffsetTableInit_83BEEBD8, 0x83BEEBD8u, 64, 0x83E09F20u, {0}},
    {addr::OffsetTableInit_83BEEC58, 0x83BEEC58u, 16, 0x83E09F28u, {0}},
    {addr::OffsetTableInit_83BEEC68, 0x83BEEC68u, 16, 0x83E09F28u, {0, 0x63B4u}},
    {addr::OffsetTableInit_83BEEC78, 0x83BEEC78u, 16, 0x83E09F28u, {0, 0x7094u}},
    {addr::OffsetTableInit_83BEEC98, 0x83BEEC98u, 16, 0x83E09F28u, {0, 0x573Cu}},
    {addr::OffsetTableInit_83BEECB8, 0x83BEECB8u, 16, 0x83E09F28u, {0}},
    {addr::OffsetTableInit_83BEECC8, 0x83BEECC8u, 16, 0x83E09F28u, {0}},
    {addr::OffsetTableInit_83BEECD8, 0x83BEECD8u, 16, 0x83E09F28u, {0}},
    {addr::OffsetTableInit_83BEECE8, 0x83BEECE8u, 16, 0x83E09F28u, {0}},
    {addr::OffsetTableInit_83BEECF8, 0x83BEECF8u, 16, 0x83E09F28u, {0, 0x6DA8u}},
    {addr::OffsetTableInit_83BEED08, 0x83BEED08u, 16, 0x83E09F28u, {0}},
    {addr::OffsetTableInit_83BEED18, 0x83BEED18u, 16, 0x83E09F28u, {0, 0x8414u}},
    {addr::OffsetTableInit_83BEED28, 0x83BEED28u, 16, 0x83E09F28u, {0, 0x77B4u}},
    {addr::OffsetTableInit_83BEED38, 0x83BEED38u, 16, 0x83E09F28u, {0, 0x7F04u}},
    {addr::OffsetTableInit_83BEED78, 0x83BEED78u, 16, 0x83E09F28u, {0}},
    {addr::OffsetTableInit_83BEED88, 0x83BEED88u, 16, 0x83E09F28u, {0}},
    {addr::OffsetTableInit_83BEED98, 0x83BEED98u, 128, 0x83E09EC4u, {
         0, 0x579Cu, 0xA1E0u, 0xF5B0u, 0x148E8u, 0x1988Cu, 0x1F224u, 0x24468u, 0x29D5Cu, 0x2F9E8u, 0x34194u, 0x393C0u,
         0x3E97Cu, 0x43928u, 0x489E4u, 0x4DDE0u, 0x538DCu, 0x5B0A8u, 0x61194u, 0x66B78u, 0x6CA4Cu, 0x70134u, 0x75BDCu,
         0x7A650u, 0x809B8u, 0x860FCu, 0x8CC88u}},
    {addr::OffsetTableInit_83BEEE18, 0x83BEEE18u, 16, 0x83E09EC4u, {0, 0x53E8u, 0x8C80u}},
};

// An entry of a table that mixes aliases; alias 0 stands for a fixed address (`add` alone).
struct MixedEntry {
  // Address of an alias word to load, or 0 as the marker for a fixed address.
  uint32_t alias;
  // With an alias this is a byte offset added to the loaded word; without one it is a complete
  // address, which RunMixed passes through GA.
  uint32_t add;
};

// The counterpart of OffsetTable for tables whose entries do not all hang off one alias: the base
// moves from the row into each entry, while key, address and size keep their meaning.
struct MixedTable {
  uint32_t self;
  uint32_t table;
  // Must cover four bytes for each listed entry, since the write loop does not check it.
  uint32_t bytes;
  // Written in list order, one word each. As with OffsetTable, the list stays valid because it is
  // brace-initialised inside the static table.
  std::initializer_list<MixedEntry> entries;
};

// Each row takes its first entry from alias 0x83E09F1C and then changes base. In 0x83BEE9D8 the
// second and third entries both use 0x83E09F18, the third 0x9FE0 bytes further on. In 0x83BEEA18
// the second entry is a fixed address with no alias.
const MixedTable kMixedTables[] = {
    {addr::OffsetTableInit_83BEE988, 0x83BEE988u, 16, {{0x83E09F1Cu, 0}, {0x83E09F18u, 0}}},
    {addr::OffsetTableInit_83BEE998, 0x83BEE998u, 16, {{0x83E09F1Cu, 0}, {0x83E09F18u, 0}}},
    {addr::OffsetTableInit_83BEE9D8, 0x83BEE9D8u, 16, {{0x83E09F1Cu, 0}, {0x83E09F18u, 0}, {0x83E09F18u, 0x9FE0u}}},
    {addr::OffsetTableInit_83BEE9F8, 0x83BEE9F8u, 16, {{0x83E09F1Cu, 0}, {0x83E09F18u, 0}}},
    {addr::OffsetTableInit_83BEEA18, 0x83BEEA18u, 16, {{0x83E09F1Cu, 0}, {0, 0x83DE9CB8u}}},
    {addr::OffsetTableInit_83BEEA38, 0x83BEEA38u, 16, {{0x83E09F1Cu, 0}, {0x83E09F18u, 0}}},
};

// Address 0 means "no word" and yields 0 without touching memory. The rows hold plain addresses,
// and GA is applied here at the moment of the load.
uint32_t Word(uint8_t* base, uint32_t address) { return address ? vela::Load32(base, GA(address)) : 0; }

// One template serves all three tables because their row types share the field name self, and the
// array length is deduced, so adding a row needs no count to be updated. The returned reference
// points into a static table and stays valid.
template <typename Member, size_t N>
const Member& Find(const Member (&members)[N], uint32_t self) {
  // A linear search in table order: if two rows had the same key, the first would be used and the
  // second ignored.
  for (const Member& m : members) {
    if (m.self == self) return m;
  }
  std::abort();  // every routine of this file names a member of its table
}

// Both from and bytes are byte offsets relative to table. When from equals bytes the table is
// already full and nothing is written.
void ClearTail(uint8_t* base, uint32_t table, uint32_t from, uint32_t bytes) {
  for (uint32_t at = from; at < bytes; at += 4) vela::Store32(base, GA(table + at), 0);
}

void RunAlias(uint8_t* base, uint32_t self) {
  const AliasInit& m = Find(kAliasInits, self);
  // The sum is an unsigned 32-bit one. For alias 0x83E09EE0, a source word still at 0 stores the
  // bare offset 0x400; a source of 0x40000000 would store 0x40000400.
  vela::Store32(base, GA(m.alias), Word(base, m.source) + m.add);
}

void RunTable(uint8_t* base, uint32_t self) {
  const OffsetTable& m = Find(kOffsetTables, self);
  // Loaded once, so all entries of the table share one base. The value is whatever the alias word
  // holds at this moment; a later change to the alias does not reach entries already written.
  const uint32_t alias = Word(base, m.alias);
  uint32_t at = 0;
  for (const uint32_t offset : m.offsets) {
    // With the alias at 0 the entry is the bare offset: the second word of 0x83BEE7C0 becomes
    // 0x49A4.
    vela::Store32(base, GA(m.table + at), alias + offset);
    at += 4;
  }
  // By now at is four times the number of offsets. For 0x83BEE7C8, four offsets leave at = 16, and
  // the twelve words from byte 16 to byte 63 are set to 0.
  ClearTail(base, m.table, at, m.bytes);
}

// Same shape as RunTable, except that the base is looked up afresh for each entry.
void RunMixed(uint8_t* base, uint32_t self) {
  const MixedTable& m = Find(kMixedTables, self);
  uint32_t at = 0;
  // For 0x83BEEA18 the first pass stores the word at 0x83E09F1C plus 0, and the second finds alias
  // 0 and stores GA(0x83DE9CB8), with no load at all.
  for (const MixedEntry& e : m.entries) {
    // A fixed address is one of the running image, as every other address the tables hold.
    vela::Store32(base, GA(m.table + at), e.alias ? Word(base, e.alias) + e.add : GA(e.add));
    at += 4;
  }
  // Clears the words behind the last entry: 0x83BEE9D8 has three entries in 16 bytes, so just the
  // word at byte 12 is zeroed.
  ClearTail(base, m.table, at, m.bytes);
}

}  // namespace region_tables_detail

// The argument is the address without its 0x prefix, because it is pasted onto the routine name.
// The same pasted name gives both the function and the addr constant passed as key, so the two
// cannot drift apart.
#define REGION_ALIAS_INIT(alias) \
  PPC_FUNC(RegionAliasInit_##alias) { region_tables_detail::RunAlias(base, addr::RegionAliasInit_##alias); }
// The routine is named after the table it fills, and its body searches kOffsetTables only.
#define OFFSET_TABLE_INIT(table) \
  PPC_FUNC(OffsetTableInit_##table) { region_tables_detail::RunTable(base, addr::OffsetTableInit_##table); }
// It defines the same OffsetTableInit_ names as the macro above, so a table may appear under one
// of the two, not both. The choice must match the array holding its row: the wrong macro still
// compiles, but Find then aborts when the routine is called.
#define MIXED_TABLE_INIT(table) \
  PPC_FUNC(OffsetTableInit_##table) { region_tables_detail::RunMixed(base, addr::OffsetTableInit_##table); }

// These lines define the routines and run nothing, so their order has no effect on the order of
// initialisation. Each line needs a row with the same address in the matching array, and a new row
// needs a line here, or no routine will use it. The mixed tables stand among the offset tables in
// address order.
REGION_ALIAS_INIT(83E09E44)
REGION_ALIAS_INIT(83E09E48)
REGION_ALIAS_INIT(83E09E4C)
REGION_ALIAS_INIT(83E09E50)
REGION_ALIAS_INIT(83E09E58)
REGION_ALIAS_INIT(83E09E5C)
REGION_ALIAS_INIT(83E09E60)
REGION_ALIAS_INIT(83E09E64)
REGION_ALIAS_INIT(83E09E68)
REGION_ALIAS_INIT(83E09E6C)
REGION_ALIAS_INIT(83E09E70)
REGION_ALIAS_INIT(83E09E74)
REGION_ALIAS_INIT(83E09E7C)
REGION_ALIAS_INIT(83E09E80)
REGION_ALIAS_INIT(83E09E84)
REGION_ALIAS_INIT(83E09E8C)
REGION_ALIAS_INIT(83E09E90)
REGION_ALIAS_INIT(83E09E94)
REGION_ALIAS_INIT(83E09E98)
REGION_ALIAS_INIT(83E09EA0)
REGION_ALIAS_INIT(83E09EA8)
REGION_ALIAS_INIT(83E09EAC)
REGION_ALIAS_INIT(83E09EB4)
REGION_ALIAS_INIT(83E09EBC)
REGION_ALIAS_INIT(83E09EC0)
REGION_ALIAS_INIT(83E09EC4)
REGION_ALIAS_INIT(83E09EC8)
REGION_ALIAS_INIT(83E09ECC)
REGION_ALIAS_INIT(83E09ED0)
REGION_ALIAS_INIT(83E09EDC)
REGION_ALIAS_INIT(83E09EE0)
REGION_ALIAS_INIT(83E09EE4)
REGION_ALIAS_INIT(83E09EE8)
REGION_ALIAS_INIT(83E09EEC)
REGION_ALIAS_INIT(83E09EF0)
REGION_ALIAS_INIT(83E09EF4)
REGION_ALIAS_INIT(83E09EFC)
REGION_ALIAS_INIT(83E09F00)
REGION_ALIAS_INIT(83E09F08)
REGION_ALIAS_INIT(83E09F0C)
REGION_ALIAS_INIT(83E09F10)
REGION_ALIAS_INIT(83E09F14)
REGION_ALIAS_INIT(83E09F18)
REGION_ALIAS_INIT(83E09F1C)
REGION_ALIAS_INIT(83E09F20)
REGION_ALIAS_INIT(83E09F24)
REGION_ALIAS_INIT(83E09F2C)
OFFSET_TABLE_INIT(83BEDE48)
OFFSET_TABLE_INIT(83BEDE50)
OFFSET_TABLE_INIT(83BEDEA0)
OFFSET_TABLE_INIT(83BEE040)
OFFSET_TABLE_INIT(83BEE0C0)
OFFSET_TABLE_INIT(83BEE140)
OFFSET_TABLE_INIT(83BEE1C0)
OFFSET_TABLE_INIT(83BEE240)
OFFSET_TABLE_INIT(83BEE2C0)
OFFSET_TABLE_INIT(83BEE340)
OFFSET_TABLE_INIT(83BEE3C0)
OFFSET_TABLE_INIT(83BEE440)
OFFSET_TABLE_INIT(83BEE5C0)
OFFSET_TABLE_INIT(83BEE640)
OFFSET_TABLE_INIT(83BEE6C0)
OFFSET_TABLE_INIT(83BEE780)
OFFSET_TABLE_INIT(83BEE7C0)
OFFSET_TABLE_INIT(83BEE7C8)
OFFSET_TABLE_INIT(83BEE808)
OFFSET_TABLE_INIT(83BEE818)
OFFSET_TABLE_INIT(83BEE828)
OFFSET_TABLE_INIT(83BEE838)
OFFSET_TABLE_INIT(83BEE858)
OFFSET_TABLE_INIT(83BEE868)
OFFSET_TABLE_INIT(83BEE878)
OFFSET_TABLE_INIT(83BEE888)
OFFSET_TABLE_INIT(83BEE898)
OFFSET_TABLE_INIT(83BEE8B8)
OFFSET_TABLE_INIT(83BEE8C8)
OFFSET_TABLE_INIT(83BEE8E8)
OFFSET_TABLE_INIT(83BEE8F8)
OFFSET_TABLE_INIT(83BEE908)
OFFSET_TABLE_INIT(83BEE918)
OFFSET_TABLE_INIT(83BEE938)
OFFSET_TABLE_INIT(83BEE948)
OFFSET_TABLE_INIT(83BEE958)
MIXED_TABLE_INIT(83BEE988)
MIXED_TABLE_INIT(83BEE998)
OFFSET_TABLE_INIT(83BEE9B8)
MIXED_TABLE_INIT(83BEE9D8)
OFFSET_TABLE_INIT(83BEE9E8)
MIXED_TABLE_INIT(83BEE9F8)
OFFSET_TABLE_INIT(83BEEA08)
MIXED_TABLE_INIT(83BEEA18)
MIXED_TABLE_INIT(83BEEA38)
OFFSET_TABLE_INIT(83BEEA48)
OFFSET_TABLE_INIT(83BEEA58)
OFFSET_TABLE_INIT(83BEEA68)
OFFSET_TABLE_INIT(83BEEA88)
OFFSET_TABLE_INIT(83BEEAA8)
OFFSET_TABLE_INIT(83BEEAC8)
OFFSET_TABLE_INIT(83BEEAD8)
OFFSET_TABLE_INIT(83BEEAE8)
OFFSET_TABLE_INIT(83BEEAF8)
OFFSET_TABLE_INIT(83BEEB08)
OFFSET_TABLE_INIT(83BEEB18)
OFFSET_TABLE_INIT(83BEEB28)
OFFSET_TABLE_INIT(83BEEB48)
OFFSET_TABLE_INIT(83BEEB58)
OFFSET_TABLE_INIT(83BEEBD8)
OFFSET_TABLE_INIT(83BEEC58)
OFFSET_TABLE_INIT(83BEEC68)
OFFSET_TABLE_INIT(83BEEC78)
OFFSET_TABLE_INIT(83BEEC98)
OFFSET_TABLE_INIT(83BEECB8)
OFFSET_TABLE_INIT(83BEECC8)
OFFSET_TABLE_INIT(83BEECD8)
OFFSET_TABLE_INIT(83BEECE8)
OFFSET_TABLE_INIT(83BEECF8)
OFFSET_TABLE_INIT(83BEED08)
OFFSET_TABLE_INIT(83BEED18)
OFFSET_TABLE_INIT(83BEED28)
OFFSET_TABLE_INIT(83BEED38)
OFFSET_TABLE_INIT(83BEED78)
OFFSET_TABLE_INIT(83BEED88)
OFFSET_TABLE_INIT(83BEED98)
OFFSET_TABLE_INIT(83BEEE18)

#undef REGION_ALIAS_INIT
#undef OFFSET_TABLE_INIT
#undef MIXED_TABLE_INIT

}  // namespace guest
