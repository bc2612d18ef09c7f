// The grid element record (kind 5, 0x200 bytes) and the element fields the grid reads. A grid keeps its cells
// in a row-major array of item addresses and a selection: a cursor inside a visible window plus a scroll
// offset of that window, per axis.
#pragma once

#include <cstdint>

namespace guest::ui_grid {

// The element fields the grid uses: class table, kind word, flag word, first child and next sibling.
inline constexpr uint32_t kElementClassTable = 0x0, kElementKindWord = 0x14, kElementFlags = 0x70;
inline constexpr uint32_t kElementFirstChild = 0x164, kElementNextSibling = 0x168;
inline constexpr uint32_t kElementEnabled = 0x1;
inline constexpr uint32_t kTextElementKind = 1;

// The grid's own fields.
inline constexpr uint32_t kNumRows = 0x170, kNumCols = 0x174, kNumVisibleRows = 0x178, kNumVisibleCols = 0x17C;
inline constexpr uint32_t kCurrentRow = 0x180, kCurrentCol = 0x184, kSavedRow = 0x188, kSavedCol = 0x18C;
inline constexpr uint32_t kRowOffset = 0x190, kColOffset = 0x194, kRelayoutWord = 0x198;
inline constexpr uint32_t kScrollSpeed = 0x1A0, kScrollProgress = 0x1A4;
inline constexpr uint32_t kScrollLeftMark = 0x1A8, kScrollRightMark = 0x1A9, kScrollUpMark = 0x1AA,
                          kScrollDownMark = 0x1AB, kLayoutValid = 0x1AC;
inline constexpr uint32_t kItemSpacing = 0x1B0, kHighlight = 0x1F0, kRowStyles = 0x1F4, kCells = 0x1F8;
inline constexpr uint32_t kGridBytes = 0x200;

// Grid flags of the element flag word.
inline constexpr uint32_t kFlagHWrap = 0x00010000, kFlagHCenterLock = 0x00040000, kFlagVWrap = 0x00080000,
                          kFlagVCenterLock = 0x00200000, kFlagAnimatedScroll = 0x00800000;

// The element virtual operations the grid calls: the two it relays and its draw operation.
inline constexpr uint32_t kSlotOp2 = 2, kSlotOp3 = 3, kSlotDraw = 5;
// The frame time the grid's text fill draws with (ScrollAnimStart).
inline constexpr uint32_t kScrollAnimStart = 0x82000AA0u;
inline constexpr uint32_t kNoTextId = 0xFFFFFFFFu;

// The dynamic array: element count +0x0.
inline constexpr uint32_t kArrayCount = 0x0;

}  // namespace guest::ui_grid

namespace guest::ui_grid {

// Element flags the navigation sets and reads: moved, and on the highlight the jumps to the other end.
inline constexpr uint32_t kFlagMoved = 0x10;
inline constexpr uint32_t kHighlightJumpVertical = 0x00100000, kHighlightJumpHorizontal = 0x00020000;
// The message a centre-locked cursor move logs when its scroll step fails.
inline constexpr uint32_t kCentreLockScrollFailed = 0x820273FCu;

}  // namespace guest::ui_grid

namespace guest::ui_grid {

// More element fields: position, colour, local matrix; and the flags the highlight uses.
inline constexpr uint32_t kElementPosition = 0x80, kElementColour = 0xA0, kElementLocalMatrix = 0x120;
inline constexpr uint32_t kVectorBytes = 16;
inline constexpr uint32_t kFlagVisible = 0x2, kFlagMatrixStale = 0x08, kFlagChanged = 0x20, kFlagShown = 0x800;

// The highlight (kind 6, 0x1E0 bytes): colours for an enabled and a disabled grid, the placement vectors
// (the first is the sub-element's position) and the sub-element.
inline constexpr uint32_t kHighlightEnabledColour = 0x170, kHighlightDisabledColour = 0x180;
inline constexpr uint32_t kHighlightPosition = 0x190, kHighlightSub = 0x1D0;

// The shown-element list: count +0x4, array of element addresses +0x8.
inline constexpr uint32_t kShownCount = 0x4, kShownArray = 0x8;

// The draw context (its address is this word).
inline constexpr uint32_t kDrawContextPtr = 0x8481899Cu;

}  // namespace guest::ui_grid

namespace guest::ui_grid {

// Drawing: the highlight's colour sources, the grid item's offsets, the scroll constants and messages.
inline constexpr uint32_t kItemRestOffset = 0x180, kItemTargetOffset = 0x190;
inline constexpr uint32_t kScrollAnimIdle = 0x82000A2Cu, kScrollAnimEnd = 0x82000A30u;
inline constexpr uint32_t kScrollPhase = 0x8200D9CCu, kScrollBlend = 0x82000AD8u;
inline constexpr uint32_t kMsgScrollDone = 0x11933688u;
inline constexpr uint32_t kNoCellsMessage = 0x8202723Cu, kEvenColumnsMessage = 0x820272D4u,
                          kEvenRowsMessage = 0x82027298u, kScrollValueMessage = 0x8202726Cu;
inline constexpr uint32_t kFlagGridEnabled = 0x1;

}  // namespace guest::ui_grid

namespace guest::ui_grid {

// The grid record's making: its class table, the overlay's, the allocation tags, the defaults, the sizes.
inline constexpr uint32_t kGridClassTable = 0x82022B6Cu, kOverlayClassTable = 0x82022D1Cu;
inline constexpr uint32_t kGridKind = 5, kOverlayKind = 6, kClassElementKind = 3;
inline constexpr uint32_t kAllocSource = 0x82027214u, kGridAllocSite = 0x8202722Cu, kOverlayAllocSite = 0x82027310u;
inline constexpr uint32_t kGridAllocLine = 59, kOverlayAllocLine = 3165;
inline constexpr uint32_t kDefaultScrollDuration = 0x820224F8u;
inline constexpr uint32_t kZeroVector = 0x8200DAF0u, kUnitVector = 0x8200DB00u;
inline constexpr uint32_t kOverlayBytes = 0x1E0, kRowBytes = 64, kCellWordBytes = 4;
// The two vectors after the cell pitch, and the distance falloff.
inline constexpr uint32_t kSecondVector = 0x1C0, kThirdVector = 0x1D0, kDistanceFalloff = 0x1E0;
// The row record's four vectors.
inline constexpr uint32_t kRowOffsetVector = 0x0, kRowSecond = 0x10, kRowThird = 0x20, kRowFourth = 0x30;
// The overlay's six vectors (its class element is kHighlightSub).
inline constexpr uint32_t kOverlayVectorA = 0x170, kOverlayVectorB = 0x180, kOverlayVectorC = 0x190,
                          kOverlayVectorD = 0x1A0, kOverlayVectorE = 0x1B0, kOverlayVectorF = 0x1C0;
// The element operations the record routines call.
inline constexpr uint32_t kSlotInit = 1, kSlotDestroy = 4, kSlotCollect = 7;
// The size a grid copied from no prototype gets.
inline constexpr int32_t kDefaultGridSize = 10;

}  // namespace guest::ui_grid

namespace guest::ui_grid {

// The grid cell (kind 7, 0x1E0 bytes): its class table, colour source, allocation tags, the image-release
// byte and the colour's alpha lane; its base and target offsets are kItemRestOffset and kItemTargetOffset.
inline constexpr uint32_t kCellClassTable = 0x82022B94u, kCellKind = 7, kCellBytes = 0x1E0;
inline constexpr uint32_t kCellDefaultColour = 0x82027430u;
inline constexpr uint32_t kCellAllocSource = 0x82027464u, kCellAllocSite = 0x82027480u, kCellAllocLine = 38;
inline constexpr uint32_t kCellReleasesImages = 0x170, kElementAlpha = 0xAC;
// The flags a child takes when it is appended.
inline constexpr uint32_t kAppendedFlags = 0x18;
inline constexpr int32_t kNoChild = -2;
// The events the move requests send.
inline constexpr uint32_t kEventMovedUp = 0x82091142u, kEventMovedDown = 0x69255BDAu, kEventMovedLeft = 0x3AB57627u,
                          kEventMovedRight = 0xD1993CBFu;

}  // namespace guest::ui_grid

namespace guest::ui_grid {

// The layout: the grid's show-unselectable word, the cell's initial scale and scale vector, the overlay's
// depth step, and the grid flag of smooth scrolling (kFlagAnimatedScroll).
inline constexpr uint32_t kShowUnselectable = 0x198, kElementScale = 0x90, kElementInitialScale = 0xDC;
inline constexpr uint32_t kOverlayDepthStep = 0x82000CF4u;
inline constexpr uint32_t kOverlayOffsetByCell = 0x01000000u, kOverlayCopiesCellScale = 0x00400000u;

}  // namespace guest::ui_grid

namespace guest::ui_grid {

// Controller input: the UI input object (its address is this word), the button bits of each direction (low
// bit first) and of accept, the flag of the second input word set, and the cells' events.
inline constexpr uint32_t kUIInputObject = 0x8480BD30u;
inline constexpr uint32_t kButtonsUp[2] = {0x0002, 0x8000}, kButtonsDown[2] = {0x0004, 0x10000},
                          kButtonsLeft[2] = {0x0008, 0x20000}, kButtonsRight[2] = {0x0010, 0x40000};
inline constexpr uint32_t kButtonAccept = 0x0080, kFlagSecondInputSet = 0x100;
inline constexpr uint32_t kEventAccept = 0x43D82AB2u, kEventActivate = 0x705598E1u;
inline constexpr uint32_t kToDescendants = 1;

}  // namespace guest::ui_grid

namespace guest::ui_grid {

// A cell's XML node: the binding children (by name hash) and the messages of a skipped or failed item.
inline constexpr uint32_t kTagNameBinding = 0x27611D1Du, kTagScriptBinding = 0x2B329A00u,
                          kTagAnimEventBinding = 0x7B7AC527u;
inline constexpr uint32_t kMsgCellItemKind = 0x820263F4u, kMsgCellItemFailed = 0x82026424u;

}  // namespace guest::ui_grid

namespace guest::ui_grid {

// The rows node of a grid: each child is a row, whose children are its offset and its cells.
inline constexpr uint32_t kTagRowOffset = 0xA9F20D56u, kTagCell = 0xD47A11D7u;
inline constexpr uint32_t kMsgNoCell = 0x820260C0u;

}  // namespace guest::ui_grid

namespace guest::ui_grid {

// The overlay node of a grid's XML: its flag children, vectors, class element and the colour children that
// only log. The overlay's class-element colour is kept at kOverlayVectorA, its colour at kOverlayVectorB, its
// two vectors at kOverlayVectorC and kOverlayVectorD.
inline constexpr uint32_t kTagOverlayColumnWrap = 0x154A06E0u, kTagOverlayRowWrap = 0xCA9A2F03u,
                          kTagOverlayCopyScale = 0x821C8C56u, kTagOverlayOffsetByCell = 0x98521BF0u;
inline constexpr uint32_t kTagPos = 0x167EA426u, kTagPosToo = 0x6EEBDA46u, kTagSecond = 0x9BEF74CBu,
                          kTagRotation = 0xEF4F04BDu, kTagColourVector = 0xDFA93009u, kTagUIGraphic = 0x368D6D1Fu;
inline constexpr uint32_t kTagColor = 0x91028A59u, kTagColourB = 0x097DF944u, kTagColourC = 0x2FFDE616u;
inline constexpr uint32_t kMsgOverlayNoGraphic = 0x8202608Cu, kMsgOverlayColour = 0x82026054u;

}  // namespace guest::ui_grid
