// Parsing a document text into the XML reader's tree: the document, markup recognition and every node
// class's Parse operation (virtual slot 2: object, text position, parse state or 0, encoding).
#pragma once

#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/engine/xml/xml_node.h"

namespace guest::xml {

// Texts of the game's data the parsers compare with.
inline constexpr uint32_t kDeclarationOpener = 0x8201F7D4u;
inline constexpr uint32_t kCommentOpener = 0x8201F1F8u;
inline constexpr uint32_t kCommentCloser = 0x8201F1F4u;
inline constexpr uint32_t kSectionOpener = 0x8201F214u;
inline constexpr uint32_t kSectionCloser = 0x8201F210u;
inline constexpr uint32_t kOtherMarkupOpener = 0x8201F7D0u;
inline constexpr uint32_t kEndTagOpener = 0x8201F2B0u;
inline constexpr uint32_t kTagCloser = 0x8201F268u;
inline constexpr uint32_t kTextEndMarker = 0x820BDC58u;
inline constexpr uint32_t kDoubleQuoteCloser = 0x8201F370u;
inline constexpr uint32_t kSingleQuoteCloser = 0x8201F374u;
inline constexpr uint32_t kUtf8Name1 = 0x8201F7DCu;
inline constexpr uint32_t kUtf8Name2 = 0x8201F7E4u;
inline constexpr uint32_t kVersionName = 0x8201F7ECu;
inline constexpr uint32_t kEncodingName = 0x8201F7F4u;
inline constexpr uint32_t kStandaloneName = 0x8201F800u;

// Elements nested deeper than this are refused: each level costs guest and host stack.
inline constexpr uint32_t kMaxElementDepth = 256;

// The classes whose tables name a Parse operation.
using ParseClass = XmlClass;

uint32_t Parse(Caller& call, vela::PPCContext& ctx, uint8_t* base, ParseClass which, uint32_t object,
               uint32_t position, uint32_t state, uint32_t encoding);
// The slot-2 routine of a class, for the place its virtual table names.
vela::PPCFunc* ParseRoutine(ParseClass which);

// Every class's deleting destructor (slot 0), Print (1), Parse (2), WriteTo (3) and Clone (5), with the
// virtual table that names it: what a loader places at the code addresses the game's tables hold.
struct ClassRoutine {
  uint32_t vtable;
  uint32_t slot;
  vela::PPCFunc* routine;
};
const std::vector<ClassRoutine>& ClassRoutines();

uint32_t XmlNode_CreateForMarkup(Caller& call, uint8_t* base, uint32_t parent, uint32_t position, uint32_t encoding);
uint32_t XmlElement_ReadContent(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t position,
                                uint32_t state, uint32_t encoding);

}  // namespace guest::xml
