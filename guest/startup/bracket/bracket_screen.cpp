// The bracket screen: its elements found by name per layout and node, every node repainted, the champion's
// panel, and the cursor moved over the bracket's grid of cells.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/bracket/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace bracket_screen_detail {

// Turns bracket node numbers into screen elements and keeps those elements in step with the
// bracket. A lookup picks a name text by node and layout, hashes it and asks the UI for the
// element; the repaint walks the nodes upwards from 0 and uses these lookups for frame, text,
// marker, marks and name. What it writes comes from the bracket queries, which answer for the live
// lobby or for a stored record according to the byte read by Stored. Cursor moves work on list
// positions and turn them into nodes only to ask whether the node is present.
constexpr uint32_t kViewStored = 0x83C3392Cu;
constexpr uint32_t kLobbyReference = 0x8481A264u;
constexpr uint32_t kNodes = 0x83C23570u, kNodeSize = 6, kMeterValid = 5;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kHidden = 0, kShown = 0xFFFFFFFFu, kColourChanged = 32;
constexpr uint32_t kStoredNone = 255;

// One lookup of the family: the small layout's names step back from a first name, the large layout's come
// from a list; anything past them takes the layout's default.
struct NameLookup {
  // Small-layout names lie at equal distances, the address falling as the index rises, so name i
  // is small_first - small_step * i and no list is needed.
  uint32_t small_first, small_step, small_count, small_default;
  const uint32_t* large;
  // The default doubles as the name of the last node: 30 listed names and the default cover nodes
  // 0 to 30, which is 2n - 2 for 16 players.
  uint32_t large_count, large_default;
  int32_t index_shift;  // the marker lookup works on node - 1
};

constexpr uint32_t kT1[] = {0x8200BBC8u, 0x8200BCF4u, 0x8200BBB8u, 0x8200BCE0u, 0x8200BCCCu, 0x8200BBA4u,
                            0x8200BB90u, 0x8200BCB8u, 0x8200BCA4u, 0x8200BC90u, 0x8200BC7Cu, 0x8200BB7Cu,
                            0x8200BB68u, 0x8200BB54u, 0x8200BB40u, 0x8200BC68u, 0x8200BC54u, 0x8200BC40u,
                            0x8200BC2Cu, 0x8200BC18u, 0x8200BC04u, 0x8200BBF0u, 0x8200BBDCu, 0x8200BB2Cu,
                            0x8200BB18u, 0x8200BB04u, 0x8200BAF0u, 0x8200BADCu, 0x8200BAC8u, 0x8200BAB4u};
constexpr uint32_t kT2[] = {0x8200BE80u, 0x8200BE6Cu, 0x8200BE54u, 0x8200BFB4u, 0x8200BE3Cu, 0x8200BE24u,
                            0x8200BF9Cu, 0x8200BF84u, 0x8200BF6Cu, 0x8200BF54u, 0x8200BE0Cu, 0x8200BDF4u,
                            0x8200BDDCu, 0x8200BDC4u, 0x8200BF3Cu, 0x8200BF24u, 0x8200BF0Cu, 0x8200BEF4u,
                            0x8200BEDCu, 0x8200BEC4u, 0x8200BEACu, 0x8200BE94u, 0x8200BDACu, 0x8200BD94u,
                            0x8200BD7Cu, 0x8200BD64u, 0x8200BD4Cu, 0x8200BD34u, 0x8200BD1Cu};
constexpr uint32_t kT3[] = {0x8200C620u, 0x8200C748u, 0x8200C610u, 0x8200C734u, 0x8200C720u, 0x8200C5FCu,
                            0x8200C5E8u, 0x8200C70Cu, 0x8200C6F8u, 0x8200C6E4u, 0x8200C6D0u, 0x8200C5D4u,
                            0x8200C5C0u, 0x8200C5ACu, 0x8200C598u, 0x8200C6BCu, 0x8200C6A8u, 0x8200C694u,
                            0x8200C680u, 0x8200C66Cu, 0x8200C658u, 0x8200C644u, 0x8200C630u, 0x8200C584u,
                            0x8200C570u, 0x8200C55Cu, 0x8200C548u, 0x8200C534u, 0x8200C520u, 0x8200C50Cu};
constexpr uint32_t kT4[] = {0x8200C80Cu, 0x8200C8C0u, 0x8200C800u, 0x8200C8B4u, 0x8200C8A8u, 0x8200C7F4u,
                            0x8200C7E8u, 0x8200C89Cu, 0x8200C890u, 0x8200C884u, 0x8200C878u, 0x8200C7DCu,
                            0x8200C7D0u, 0x8200C7C4u, 0x8200C7B8u, 0x8200C86Cu, 0x8200C860u, 0x8200C854u,
                            0x8200C848u, 0x8200C83Cu, 0x8200C830u, 0x8200C824u, 0x8200C818u, 0x8200C7ACu,
                            0x8200C7A0u, 0x8200C794u, 0x8200C788u, 0x8200C77Cu, 0x8200C770u, 0x8200C764u};
constexpr uint32_t kT5[] = {0x8200C148u, 0x8200C2B0u, 0x8200C134u, 0x8200C298u, 0x8200C280u, 0x8200C11Cu,
                            0x8200C104u, 0x8200C268u, 0x8200C250u, 0x8200C238u, 0x8200C220u, 0x8200C0ECu,
                            0x8200C0D4u, 0x8200C0BCu, 0x8200C0A4u, 0x8200C208u, 0x8200C1F0u, 0x8200C1D8u,
                            0x8200C1C0u, 0x8200C1A8u, 0x8200C190u, 0x8200C178u, 0x8200C160u, 0x8200C08Cu,
                            0x8200C074u, 0x8200C05Cu, 0x8200C044u, 0x8200C02Cu, 0x8200C014u, 0x8200BFFCu};

// Index 13 gives 0x8200BCF4 - 260 = 0x8200BBF0, and the default 0x8200BBDC is one step of 20
// further on, so it serves node 14.
constexpr NameLookup kNodeText = {0x8200BCF4u, 20, 14, 0x8200BBDCu, kT1, 30, 0x8200BAA0u, 0};
// Node 1 is index 0 here, and node 14 is index 13, which is past the count and takes the default.
// Node 0 wraps to 0xFFFFFFFF and takes that same default.
constexpr NameLookup kNodeMarker = {0x8200BFCCu, 24, 13, 0x8200BE94u, kT2, 29, 0x8200BD04u, -1};
constexpr NameLookup kNodeName = {0x8200C748u, 20, 14, 0x8200C630u, kT3, 30, 0x8200C4F8u, 0};
constexpr NameLookup kNodeFrame = {0x8200C8C0u, 12, 14, 0x8200C818u, kT4, 30, 0x8200C758u, 0};
constexpr NameLookup kNodeMark = {0x8200C2B0u, 24, 14, 0x8200C160u, kT5, 30, 0x8200BFE4u, 0};

constexpr uint32_t kScreenName = 0x8200C9A8u, kScreenHashWord = 0x83C33930u, kScreenHashGuard = 0x83C33934u;
constexpr uint32_t kChampionName = 0x8200C994u, kChampionTable = 0x8200C984u;
constexpr uint32_t kChampionElements[] = {0x8200C96Cu, 0x8200C94Cu};
// The row used when there is no champion; it lies just past the fighter numbers 0 to 16 that have
// a record.
constexpr uint32_t kNoChampionRow = 17;
constexpr uint32_t kFighterRecords = 0x83BE3608u, kFighterRecordSize = 40, kFighterLink = 32, kPortraitWord = 84;
constexpr uint32_t kPanelBit = 2;
constexpr uint32_t kCursorCue = 0x8200C8CCu;
constexpr uint32_t kMarkNameSize = 40;

bool Stored(uint8_t* base) { return vela::Load8(base, GA(kViewStored)) != 0; }
// Eight players fill nodes 0 to 14, which is as far as the small names reach, so nine or more need
// the large layout.
bool LargeLayout(Caller& call) { return int32_t(call(addr::Bracket_PlayerCount)) > 8; }

// The name a lookup selects for an index.
uint32_t SelectName(Caller& call, const NameLookup& l, uint32_t node) {
  const uint32_t index = node + uint32_t(l.index_shift);  // compared unsigned: a negative one takes the default
  if (LargeLayout(call)) return GA(index < l.large_count ? l.large[index] : l.large_default);
  return GA(index < l.small_count ? l.small_first - l.small_step * index : l.small_default);
}

// The element is searched for again on each use; no element address is kept between calls.
uint32_t FindByName(Caller& call, uint32_t name) { return call(addr::UI_FindElementLogged, {call(addr::HashName, {name})}); }

// Colour and flag go together: writing the colour alone would leave the element without its change
// flag.
void Colour(Caller& call, uint32_t element, uint32_t colour) {
  call(addr::MakeColorVec4, {element, colour});
  call(addr::SetFlagBits112, {element, kColourChanged});
}

// A stored bracket has a node once that node has a winner, the live one when the lobby holds an
// entry for it. Repaint and cursor share this answer, so the cursor refuses the nodes that the
// repaint hides.
bool NodePresent(Caller& call, uint8_t* base, uint32_t node) {
  if (Stored(base)) return call(addr::EntryTable_SelNodeHasWinner, {call(addr::EntryTable_Instance), node}) != 0;
  return call(addr::LobbyRef_HasEntry, {GA(kLobbyReference), node}) != 0;
}

}  // namespace bracket_screen_detail

// The node is taken from r3 before the first call, because calls return their results there; the
// element found goes back in r3.
#define BRACKET_NAME_LOOKUP(name, table)                                                     \
  PPC_FUNC(name) {                                                                           \
    Caller call(ctx, base, addr::name);                                                      \
    StackFrame<0x60> frame(ctx, base);                                                       \
    const uint32_t node = ctx.r3.u32;                                                        \
    ctx.r3.u64 = bracket_screen_detail::FindByName(call, bracket_screen_detail::SelectName(call, table, node)); \
  }

BRACKET_NAME_LOOKUP(BracketElem_NodeText, bracket_screen_detail::kNodeText)
BRACKET_NAME_LOOKUP(BracketElem_NodeMarker, bracket_screen_detail::kNodeMarker)
BRACKET_NAME_LOOKUP(BracketElem_NodeName, bracket_screen_detail::kNodeName)
BRACKET_NAME_LOOKUP(BracketElem_NodeFrame, bracket_screen_detail::kNodeFrame)

#undef BRACKET_NAME_LOOKUP

// r3 = node, r4 = mark number: the selected name is a format filled with the mark number.
PPC_FUNC(BracketElem_NodeMark) {
  using namespace bracket_screen_detail;
  Caller call(ctx, base, addr::BracketElem_NodeMark);
  StackFrame<0x60> frame(ctx, base, kMarkNameSize);
  // Both arguments are copied out first, since SelectName makes a call of its own that overwrites
  // r3.
  const uint32_t node = ctx.r3.u32, mark = ctx.r4.u32;
  const uint32_t name = frame.Local(0);
  // The filled name lives in this routine's frame, so it has to be hashed before the frame ends;
  // only the element leaves.
  call(addr::FormatString, {name, SelectName(call, kNodeMark, node), mark});
  ctx.r3.u64 = FindByName(call, name);
}

PPC_FUNC(Bracket_UpdateScreen) {
  using namespace bracket_screen_detail;
  Caller call(ctx, base, addr::Bracket_UpdateScreen);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t guard = GA(kScreenHashGuard);
  // The name is hashed on the first run only. The hash is stored before bit 0 is set, so a set bit
  // means the word is filled, and the guard's other bits are kept.
  if ((vela::Load32(base, guard) & 1) == 0) {
    vela::Store32(base, GA(kScreenHashWord), call(addr::HashName, {GA(kScreenName)}));
    vela::Store32(base, guard, vela::Load32(base, guard) | 1);
  }
  if (call(addr::ScreenStack_Contains, {vela::Load32(base, GA(kScreenHashWord))}) == 0) return;

  const int32_t players = int32_t(call(addr::Bracket_PlayerCount));
  // For 4 players the last node is 6, for 8 it is 14, and for 16 it would be 30 but is held at 14.
  // With no players it is -2 and the loop does not run.
  const int32_t last = 2 * players - 2 < 14 ? 2 * players - 2 : 14;  // never past the fifteen nodes
  const double one = double(vela::LoadFloat(base, GA(kOne)));
  for (int32_t i = 0; i <= last; ++i) {
    const uint32_t node = uint32_t(i);
    if (!NodePresent(call, base, node)) {
      // An absent node only has its cell recoloured; its text, name and marks keep what they last
      // held.
      Colour(call, call(addr::ListCell_FindElement, {node}), kHidden);
      continue;
    }
    ctx.f1.f64 = one;
    call(addr::UIElement_SetScalarVector, {call(addr::BracketElem_NodeFrame, {node})});
    const uint32_t text = call(addr::List_EntryText, {node});
    call(addr::UIText_SetTextPlain, {call(addr::BracketElem_NodeText, {node}), text});
    // Only the live view touches the cell's colour and meter; in the stored view a present node
    // leaves both as they are.
    if (!Stored(base)) {
      const uint32_t box = call(addr::ListCell_FindElement, {node});
      Colour(call, box, kShown);
      call(addr::Bracket_NodeMeter, {node});
      // The meter comes back in f1 and not as the call's return value, so it is copied out at
      // once.
      const double meter = ctx.f1.f64;
      // The flag is 1 for a full meter or one not marked valid: 1.0 gives 1, 0.5 gives 0 with the
      // valid byte set and 1 with it clear. The negated comparison also gives 1 for a NaN.
      const bool flag = !(meter < one) || vela::Load8(base, GA(kNodes) + kNodeSize * node + kMeterValid) == 0;
      ctx.f1.f64 = meter;
      call(addr::UIObject_SetRangeValue, {box, 0, flag ? 1u : 0u});
    }
    const int32_t marks = int32_t(call(addr::Bracket_NodeMarks, {node}));
    // Only a stored bracket can answer 255. The live value is a sign-extended byte, so a live 0xFF
    // arrives as -1 and takes the other branch.
    if (uint32_t(marks) == kStoredNone) {
      Colour(call, call(addr::BracketElem_NodeMarker, {node}), kShown);
      for (uint32_t m = 1; m <= 3; ++m) Colour(call, call(addr::BracketElem_NodeMark, {node, m}), kHidden);
    } else {
      for (uint32_t m = 1; m <= 3; ++m) {
        // Marks fill from the first: a count of 2 shows marks 1 and 2, as 0 < 2 and 1 < 2, and
        // hides mark 3. The comparison is signed, so a negative count hides all three.
        Colour(call, call(addr::BracketElem_NodeMark, {node, m}), int32_t(m) - 1 < marks ? kShown : kHidden);
      }
    }
    const uint32_t name = call(addr::Bracket_NodeName, {node});
    call(addr::UIText_SetTextPlain, {call(addr::BracketElem_NodeName, {node}), name});
  }
}

PPC_FUNC(Bracket_UpdateChampionPanel) {
  using namespace bracket_screen_detail;
  Caller call(ctx, base, addr::Bracket_UpdateChampionPanel);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t champion_name = call(addr::Bracket_NodeName, {0});
  call(addr::UIText_SetTextPlain, {FindByName(call, GA(kChampionName)), champion_name});
  const uint32_t root = call(addr::UIObject_GetField136, {call(addr::GetGameGlobal847FAF4C)});
  const uint32_t table = call(addr::UIScript_LookupOrWarnA, {root, call(addr::HashName, {GA(kChampionTable)})});
  const int32_t fighter = int32_t(call(addr::Bracket_ChampionFighter));
  uint32_t row;
  if (fighter == -1) {
    // Bracket_ChampionFighter reports -1 when it finds no fighter.
    row = call(addr::UIEngine_GetTableEntry, {table, kNoChampionRow});
  } else {
    row = call(addr::UIEngine_GetTableEntry, {table, uint32_t(fighter)});
    // Fighter numbers come from the bracket's nodes; one past the fighter records has no portrait to copy.
    if (fighter >= 0 && fighter < 17 && row != 0) {
      // Records are 40 bytes, so fighter 3 has its link at 120 + 32 = 152 from the start of the
      // table. A zero link leaves the row's portrait word unchanged.
      const uint32_t link = vela::Load32(base, GA(kFighterRecords) + kFighterRecordSize * uint32_t(fighter) + kFighterLink);
      if (link != 0) vela::Store32(base, row + kPortraitWord, vela::Load32(base, link + kPortraitWord));
    }
  }
  for (const uint32_t name : kChampionElements) {
    const uint32_t element = FindByName(call, GA(name));
    // Without a row the bit is cleared instead of attaching anything, and an element that was not
    // found is passed over without stopping the other one.
    if (element != 0 && row != 0) {
      call(addr::SetFlagBits112, {element, kPanelBit});
      call(addr::UIElement_SetVisibleFlag, {element, row});
    } else if (element != 0) {
      call(addr::ClearFlagBits112, {element, kPanelBit});
    }
  }
}

// r3 = direction: 0 towards row 0, 1 towards row 6, 2 a column left, anything else a column right.
PPC_FUNC(Bracket_MoveCursor) {
  using namespace bracket_screen_detail;
  Caller call(ctx, base, addr::Bracket_MoveCursor);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t direction = ctx.r3.u32;
  const int32_t g = int32_t(call(addr::TopScreen_FirstListSelection));
  // Positions run down each column of seven rows: selection 16 is column 2, row 2.
  int32_t column = g / 7, row = g - 7 * column;
  const int32_t n = int32_t(call(addr::Bracket_PlayerCount));
  if (direction == 0) {
    // With four players or fewer row 1 is the topmost row in use.
    if (n < 5 && row == 1) return;
    // Moving outwards from the middle doubles the column and moving inwards halves it: row 2,
    // column 1 leads to row 1, column 2, while row 6, column 5 leads to row 5, column 2. Below
    // nine players row 3 is entered at column 0.
    if (row == 1 || row == 2) column *= 2;
    else if (row == 3 && column == 2) column = 1;
    else if (row == 4 && column == 1 && n < 9) column = 0;
    else if (row == 5 || row == 6) column /= 2;
    if (row > 0) --row;
  } else if (direction == 1) {
    // With eight players or fewer the cursor goes no further than row 3 in this direction.
    if (n < 9 && row == 3) return;
    // The mirror of the case above: columns halve on the way to row 3 and double beyond it. Column
    // 2 of row 3 has no partner in rows 2 and 4, so it leads to column 1.
    if (row == 0 || row == 1) column /= 2;
    else if (row == 2 && column == 1 && n < 9) column = 0;
    else if (row == 3 && column == 2) column = 1;
    else if (row == 4 || row == 5) column *= 2;
    if (row < 6) ++row;
  } else if (direction == 2) {
    if (column > 0) --column;
  } else {
    // The last column shrinks towards the middle: 7 in rows 0 and 6, 3 in rows 1 and 5, 1 in rows
    // 2 and 4. Row 3 allows only the step from 1 to 2. Cells left empty by a smaller player count
    // are caught by the presence check below.
    const bool allowed = ((row == 0 || row == 6) && column <= 6) || ((row == 1 || row == 5) && column < 3) ||
                         ((row == 2 || row == 4) && column == 0) || (row == 3 && column == 1 && n >= 9);
    if (allowed) ++column;
  }
  const int32_t moved = 7 * column + row;
  // A step against an edge ends here, so it plays no cue.
  if (moved == g) return;
  // Positions and nodes are numbered differently: the node is needed for the presence question,
  // while the list is given the position.
  const uint32_t node = call(addr::ListCell_FromPosition, {uint32_t(moved)});
  if (!NodePresent(call, base, node)) return;
  call(addr::Audio_PlayCueById, {call(addr::HashName, {GA(kCursorCue)})});
  call(addr::TopScreen_SelectInFirstList, {uint32_t(moved)});
}

}  // namespace guest
