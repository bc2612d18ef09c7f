// The list box (UIListBox, object type 10, 752 bytes): a grid of cells (UIListBoxCell, 144 bytes each, in a
// DynArray), rows times columns, each holding its own copy of one template element, scrolled through a
// visible window on each of its two 96-byte axes (UIListBoxAxis; axis 0 the columns, axis 1 the rows); the
// highlight element stays its first child and follows the current cell.
#pragma once

#include <cstdint>

namespace guest::list_box {

// The element fields the list box reads and writes on itself, its cells' elements and its highlight.
inline constexpr uint32_t kClassTable = 0x0, kKindWord = 0x14, kFlags = 0x70, kName = 0x1C;
inline constexpr uint32_t kPosition = 0x80, kVector144 = 0x90, kColour = 0xA0;
inline constexpr uint32_t kFirstChild = 0x164, kNextSibling = 0x168, kImage = 0x184;
inline constexpr uint32_t kOwnVectorX = 0xDC, kOwnVectorY = 0xE0, kOwnVectorZ = 0xE4;
inline constexpr uint32_t kTextKind = 1, kClassElementKind = 3, kListBoxKind = 10;

// Element flags: filled cell, shown, moved (position or vector changed), content changed, colour changed.
inline constexpr uint32_t kFilled = 0x1, kShown = 0x2, kMoved = 0x8, kContentChanged = 0x10, kColourChanged = 0x20;
inline constexpr uint32_t kUpdateBits = 0x18;
// The list box's own flags.
inline constexpr uint32_t kHighlightTakesVector = 0x8000, kSelectionActivates = 0x10000,
                          kClearedBySelection = 0x40000, kCurrentCellCached = 0x200000;

// The list box's fields.
inline constexpr uint32_t kSettings = 0x170, kActivity = 0x180, kAxis0 = 0x190, kAxis1 = 0x1F0;
inline constexpr uint32_t kHighlight = 0x250, kHighlightBase = 0x260, kTemplate = 0x270;
inline constexpr uint32_t kColourFilled = 0x274, kColourEmpty = 0x278, kColourCurrent = 0x27C;
inline constexpr uint32_t kAxisItems0 = 0x280, kAxisItems1 = 0x284, kRate = 0x288, kCells = 0x28C,
                          kCurrentCell = 0x290;
inline constexpr uint32_t kListBoxBytes = 0x2F0;

// An axis: base vector, offset step, scale and colour factors, total, visible count, first, cursor, flags.
inline constexpr uint32_t kAxisBase = 0x00, kAxisOffsetStep = 0x10, kAxisScaleFactor = 0x20, kAxisColourFactor = 0x30;
inline constexpr uint32_t kAxisTotal = 0x40, kAxisVisible = 0x44, kAxisFirst = 0x48, kAxisCursor = 0x4C,
                          kAxisFlags = 0x50;
inline constexpr uint32_t kAxisBytes = 96, kAxisItemBytes = 64;
inline constexpr uint32_t kWrapWindow = 0x1000, kWrapCursor = 0x2000, kWindowFollows = 0x4000;
// The column axis's total and visible count as fields of the list box.
inline constexpr uint32_t kColumnTotal = kAxis0 + kAxisTotal, kRowTotal = kAxis1 + kAxisTotal;

// A cell (144 bytes): current and target position, scale, offset and colour, and the cell's element.
inline constexpr uint32_t kCellPosition = 0x00, kCellPositionTarget = 0x10, kCellScale = 0x20,
                          kCellScaleTarget = 0x30, kCellOffset = 0x40, kCellOffsetTarget = 0x50,
                          kCellColour = 0x60, kCellColourTarget = 0x70, kCellElement = 0x80;
inline constexpr uint32_t kCellBytes = 144;

// The dynamic array: used count +0, allocated size +4.
inline constexpr uint32_t kArrayCount = 0x0, kArraySize = 0x4;

// Class-table slots: set-up, delete, update, part count, release.
inline constexpr uint32_t kSlotInit = 1, kSlotDelete = 4, kSlotUpdate = 5, kSlotPartCount = 8, kSlotRelease = 11;

// Game data: the zero and one floats and vectors, the highlight's depth, the class table and its set-up
// word, the empty text, the allocation tags and message, the name formats, the axis node names, the word
// that holds the settings of the list box being updated.
inline constexpr uint32_t kZeroFloat = 0x82000AA0u, kOneFloat = 0x82000A30u;
inline constexpr uint32_t kZeroVector = 0x8200DAF0u, kOnesVector = 0x8200DB00u, kHighlightDepth = 0x820276ECu;
inline constexpr uint32_t kListBoxClassTable = 0x82027734u, kListBoxInitWord = 0x82027738u;
inline constexpr uint32_t kEmptyText = 0x8200354Bu;
inline constexpr uint32_t kAllocSource = 0x82027780u, kAllocTag = 0x8202779Cu, kAllocLine = 1434,
                          kMsgNoMemory = 0x8202775Cu;
inline constexpr uint32_t kSuffixFormat = 0x8202772Cu, kNameFormat = 0x82027724u;
inline constexpr uint32_t kAxisNodeName0 = 0x83A4F120u, kAxisNodeName1 = 0x83A4F124u;
inline constexpr uint32_t kUpdatingSettings = 0x8484C070u;

// Events: activation of the current cell, and the activity level reaching 1.0.
inline constexpr uint32_t kEventActivate = 0x5D71762Du, kEventSettled = 0x11933688u;

// The XML children of an axis node, of its vectors node and of a list box node.
inline constexpr uint32_t kTagTotal = 0x57866372u, kTagVisible = 0xD20C7C0Eu, kTagFirst = 0x2353223Eu,
                          kTagCursor = 0x1BF7AA37u, kTagWrapWindow = 0xB4B91218u, kTagWrapCursor = 0xE7A729F5u,
                          kTagWindowFollows = 0x2B1D6E45u, kTagVectors = 0xAB35260Bu;
inline constexpr uint32_t kTagBase = 0x6EEBDA46u, kTagOffsetStep = 0x85BACC4Eu, kTagScaleFactor = 0x097DF944u,
                          kTagColourFactor = 0x2FFDE616u;
inline constexpr uint32_t kTagTemplate = 0x515383CFu, kTagHighlight = 0x8D5AC6DBu, kTagRate = 0xDE52E91Au,
                          kTagColourFilled = 0xEF37EA86u, kTagColourEmpty = 0xF1698E6Fu,
                          kTagColourCurrent = 0x616E4147u;

// Set-up values of the packed colours.
inline constexpr uint32_t kInitColourFilled = 0xFFFFFFFFu, kInitColourEmpty = 0xFF7F7F7Fu,
                          kInitColourCurrent = 0xFFFF7FFFu;

inline uint32_t AxisAt(uint32_t list_box, uint32_t axis) { return list_box + kAxis0 + kAxisBytes * axis; }

}  // namespace guest::list_box
