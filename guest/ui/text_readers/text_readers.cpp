// The readers of a text element and of a text box: each makes its element (a copy of a prototype, or a new
// one from a string id or a number), lets the common reader fill what every element has, then reads its
// font, alignments and the rest, and bounds its depth.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/text_readers/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace text_readers {
namespace {

namespace ut = ::guest::ui_tree;
namespace xt = ::guest::element_xml::xml_text;

constexpr uint32_t kFlags = ut::kElementFlags, kPosition = ut::kElementPosition, kSize = ut::kElementSize;
// The depth is the third float of the position, after x and y.
constexpr uint32_t kDepth = kPosition + 8, kVariant = ut::kElementSubKind;

// The fixed child names and the two text element names.
constexpr uint32_t kChildStringId = 0x82025AE8u, kChildNumber = 0x82025AA0u, kChildCount = 0x82025A60u;
constexpr uint32_t kChildRefused = 0x82025AE0u, kVariant1Name = 0x820263B8u;
// The depth bound and the depth that replaces a deeper one; the three part names of a text box.
constexpr uint32_t kDepthBound = 0x82000AD8u, kBoundedDepth = 0x82025A50u;
// The order counts: a name's index is passed along with it when the part is created.
constexpr uint32_t kPartNames[] = {0x82025A34u, 0x82025A18u, 0x82025A00u};

// Debug messages.
constexpr uint32_t kMsgNoNode = 0x82025B1Cu, kMsgRefusedChild = 0x82025AACu, kMsgNoText = 0x820263CCu;
constexpr uint32_t kMsgUnknownTextId = 0x82026394u, kMsgNoBox = 0x82025AF0u, kMsgUnknownBoxId = 0x82025A70u;

// The property tags by hash.
constexpr uint32_t kTagFlag1000 = 0x25A2DA20u, kTagFontType = 0x5B5D7605u, kTagWrapLength = 0x62434FE4u;
constexpr uint32_t kTagAlignA = 0x8E53DF2Fu, kTagHAlign = 0xB78FBCC4u, kTagFlag20000 = 0xDAA0A63Eu;
constexpr uint32_t kTagFont = 0xE601E566u;

// The font-name buffer: at most 127 characters and a NUL.
constexpr uint32_t kFontNameBytes = 128;
// A font kind of 3 means none was given, and reads as 0.
constexpr int32_t kNoFontKind = 3;
// The value that marks a name the string table does not know, and also the starting value when no
// id is given.
constexpr int32_t kNoStringId = -1;
constexpr uint32_t kTextFlags = 3;

constexpr uint32_t kBoxLayoutFlags = 0x00010000u | 0x00000100u, kBoxDoneFlags = 0x28000000u, kTextDoneFlags = 0x28;

// Gives zero when the node has no child of that name, which callers use as the test for an
// optional child.
uint32_t Child(Caller& call, uint32_t node, uint32_t name) {
  return call(addr::XmlNode_FirstChildElementNamed, {node, GA(name)});
}
// The table is searched by the hash of the child's text, not by the text itself. The result is
// made signed so that it can be compared with kNoStringId.
int32_t StringIdOf(Caller& call, uint8_t* base, uint32_t child) {
  return int32_t(call(addr::StringTable_FindId, {call(addr::HashName, {xt::TagText(base, child)})}));
}
void CopyFontName(uint8_t* base, uint32_t buffer, uint32_t text) {
  bool ended = false;
  // Copies indexes 0 to 126 and always ends the buffer at 127, so a name of 200 characters keeps
  // its first 127. After the name's end it writes zeros without reading on.
  for (uint32_t i = 0; i + 1 < kFontNameBytes; ++i) {
    const uint8_t c = ended ? 0 : vela::Load8(base, text + i);
    ended = ended || c == 0;
    vela::Store8(base, buffer + i, c);
  }
  vela::Store8(base, buffer + kFontNameBytes - 1, 0);
}
void BoundDepth(uint8_t* base, uint32_t element) {
  // Only a depth strictly above the bound is replaced, and by a separate constant rather than by
  // the bound itself. A depth equal to the bound stays.
  if (vela::LoadFloat(base, element + kDepth) > vela::LoadFloat(base, GA(kDepthBound))) {
    vela::StoreFloat(base, element + kDepth, vela::LoadFloat(base, GA(kBoundedDepth)));
  }
}
// Only adds bits; the flags set by earlier steps are kept.
void SetFlags(uint8_t* base, uint32_t element, uint32_t set) {
  vela::Store32(base, element + kFlags, vela::Load32(base, element + kFlags) | set);
}

// The font walk shared by both readers: the children in order, with the reader's own properties.
template <typename Other>
void ReadFontAndProperties(Caller& call, uint8_t* base, uint32_t node, uint32_t buffer, int32_t* font_kind,
                           Other other) {
  // An empty buffer is how the callers learn afterwards that no font was named.
  vela::Store8(base, buffer, 0);
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0;
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    // Tags are told apart by the hash of their name. If a font or font type appears twice, the
    // later one wins.
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
    const uint32_t text = xt::TagText(base, child);
    if (hash == kTagFontType) {
      *font_kind = int32_t(call(addr::UIFontKind_FromName, {text}));
    } else if (hash == kTagFont) {
      CopyFontName(base, buffer, text);
    } else {
      other(hash, text, child);
    }
  }
  // A kind of 3 must not get through: UIText_SetFontByName would then ignore the name and use the
  // default font.
  if (*font_kind == kNoFontKind) *font_kind = 0;
}

// Logs the message and returns zero, so a reader can put the result straight into r3 as its own
// failure.
uint32_t Fail(Caller& call, uint32_t message) {
  call(addr::DebugLogPrintA, {GA(message)});
  return 0;
}

}  // namespace
}  // namespace text_readers

PPC_FUNC(UIText_ReadXml) {
  namespace tr = text_readers;
  namespace xt = ::guest::element_xml::xml_text;
  Caller call(ctx, base, addr::UIText_ReadXml);
  StackFrame<0x60> frame(ctx, base, tr::kFontNameBytes);
  const uint32_t prototype = ctx.r3.u32, node = ctx.r4.u32, buffer = frame.Local(0);
  if (node == 0) {
    ctx.r3.u64 = tr::Fail(call, tr::kMsgNoNode);
    return;
  }
  uint32_t element = 0, variant = 0;
  if (prototype == 0) {
    // Without a prototype the node's own tag name decides the variant; with one, the variant is
    // read from the prototype.
    variant = xt::TextEquals(base, xt::TagName(base, node), GA(tr::kVariant1Name)) ? 1 : 0;
    // This is checked before the element is made, so failing here leaves nothing to free. It
    // applies only to nodes without a prototype.
    if (tr::Child(call, node, tr::kChildRefused) != 0) {
      ctx.r3.u64 = tr::Fail(call, tr::kMsgRefusedChild);
      return;
    }
    int32_t capacity = 0, id = tr::kNoStringId;
    // A number child takes precedence, and the string id child is looked at only when there is
    // none.
    if (const uint32_t number = tr::Child(call, node, tr::kChildNumber); number != 0) {
      capacity = xt::Number(base, xt::TagText(base, number));
    } else if (const uint32_t named = tr::Child(call, node, tr::kChildStringId); named != 0) {
      id = tr::StringIdOf(call, base, named);
      // An unknown name is logged but does not end the reading; creation goes on with an id of -1,
      // as if none had been given.
      if (id == tr::kNoStringId) call(addr::DebugLogPrintA, {GA(tr::kMsgUnknownTextId), xt::TagText(base, named)});
    }
    // A number that reads as 0 also ends up here with an id of -1. The casts through int64_t
    // extend the sign, so -1 fills the whole 64-bit register.
    element = capacity == 0
                  ? call(addr::UIText_NewFromStringId, {variant, uint64_t(int64_t(id)), 0, tr::kTextFlags})
                  : call(addr::UIText_NewWithCapacity, {variant, uint64_t(int64_t(capacity)), 0, tr::kTextFlags});
    if (element == 0) {
      ctx.r3.u64 = tr::Fail(call, tr::kMsgNoText);
      return;
    }
  } else {
    variant = vela::Load32(base, prototype + tr::kVariant);
    element = call(addr::UIText_Setup, {prototype});
    if (element == 0) {
      ctx.r3.u64 = tr::Fail(call, tr::kMsgNoText);
      return;
    }
    // On a copy, a string id child replaces the text that came from the prototype. An unknown name
    // is passed on as -1 without a message.
    if (const uint32_t named = tr::Child(call, node, tr::kChildStringId); named != 0) {
      call(addr::UIText_Refresh, {element, uint64_t(int64_t(tr::StringIdOf(call, base, named))), 0});
    }
  }
  // The common reader runs first, so the properties read below have the last word, and the depth
  // is bounded only once everything has been read.
  call(addr::UIElement_ReadCommonXml, {element, node});
  int32_t font_kind = tr::kNoFontKind;
  tr::ReadFontAndProperties(call, base, node, buffer, &font_kind, [&](uint32_t hash, uint32_t text, uint32_t child) {
    switch (hash) {
      // The parser gets the address of the flags word and a mask, so it changes the element's
      // flags directly.
      case tr::kTagFlag1000: call(addr::Text_ParseBoolIntoFlags, {text, element + tr::kFlags, 0x1000}); break;
      case tr::kTagFlag20000: call(addr::Text_ParseBoolIntoFlags, {text, element + tr::kFlags, 0x20000}); break;
      case tr::kTagWrapLength:
        // Going through the setter rather than writing the field also flattens the text and, for a
        // positive width, lays it out again.
        call(addr::UIText_SetWrapWidth, {element, uint64_t(int64_t(xt::Number(base, text)))});
        break;
      case tr::kTagAlignA: call(addr::UIText_SetAlignA, {element, call(addr::UITextAlignA_FromName, {text})}); break;
      case tr::kTagHAlign: call(addr::UIText_SetAlignB, {element, call(addr::UITextAlignB_FromName, {text})}); break;
      default:
        // Only variant 1 has further properties of its own. For the other elements an unknown tag
        // is passed over without a message.
        if (variant == 1) call(addr::UITextVariant1_ReadProperty, {element, hash, child});
        break;
    }
  });
  // The font waits until the walk is over because its name and its kind are separate children that
  // may come in either order. A kind without a name changes nothing.
  if (vela::Load8(base, buffer) != 0) call(addr::UIText_SetFontByName, {element, buffer, uint64_t(int64_t(font_kind))});
  tr::BoundDepth(base, element);
  tr::SetFlags(base, element, tr::kTextDoneFlags);
  ctx.r3.u64 = element;
}

PPC_FUNC(UITextBox_ReadXml) {
  namespace tr = text_readers;
  namespace xt = ::guest::element_xml::xml_text;
  Caller call(ctx, base, addr::UITextBox_ReadXml);
  StackFrame<0x60> frame(ctx, base, tr::kFontNameBytes);
  const uint32_t prototype = ctx.r3.u32, node = ctx.r4.u32, buffer = frame.Local(0);
  if (node == 0) {
    ctx.r3.u64 = tr::Fail(call, tr::kMsgNoNode);
    return;
  }
  uint32_t box = 0;
  // A prototype is cloned and may only have its string id replaced; the refused, number and count
  // children are read just for a new box.
  if (prototype != 0) {
    box = call(addr::UITextBox_Clone, {prototype});
    if (box == 0) {
      ctx.r3.u64 = tr::Fail(call, tr::kMsgNoBox);
      return;
    }
    if (const uint32_t named = tr::Child(call, node, tr::kChildStringId); named != 0) {
      call(addr::UITextBox_SetStringId, {box, uint64_t(int64_t(tr::StringIdOf(call, base, named))), 0});
    }
  } else {
    if (tr::Child(call, node, tr::kChildRefused) != 0) {
      ctx.r3.u64 = tr::Fail(call, tr::kMsgRefusedChild);
      return;
    }
    // The count stays 1 unless its child is present. It is read on its own, whichever of the
    // number and the string id was given.
    int32_t number = 0, id = tr::kNoStringId, count = 1;
    if (const uint32_t child = tr::Child(call, node, tr::kChildNumber); child != 0) {
      number = xt::Number(base, xt::TagText(base, child));
    } else if (const uint32_t named = tr::Child(call, node, tr::kChildStringId); named != 0) {
      id = tr::StringIdOf(call, base, named);
      if (id == tr::kNoStringId) call(addr::DebugLogPrintA, {GA(tr::kMsgUnknownBoxId), xt::TagText(base, named)});
    }
    if (const uint32_t child = tr::Child(call, node, tr::kChildCount); child != 0) {
      count = xt::Number(base, xt::TagText(base, child));
    }
    // Any number other than 0 selects creation by number; otherwise the id is used, which may be
    // -1.
    box = number != 0 ? call(addr::UITextBox_NewFromNumber, {uint64_t(int64_t(number)), 0, tr::kTextFlags,
                                                             uint64_t(int64_t(count))})
                      : call(addr::UITextBox_NewFromStringId, {uint64_t(int64_t(id)), 0, tr::kTextFlags,
                                                               uint64_t(int64_t(count))});
    if (box == 0) {
      ctx.r3.u64 = tr::Fail(call, tr::kMsgNoBox);
      return;
    }
  }
  call(addr::UIElement_ReadCommonXml, {box, node});
  int32_t font_kind = tr::kNoFontKind;
  // A box takes just the two alignments besides its font. Other tags are ignored here, so the
  // child itself is not needed.
  tr::ReadFontAndProperties(call, base, node, buffer, &font_kind, [&](uint32_t hash, uint32_t text, uint32_t) {
    if (hash == tr::kTagAlignA) call(addr::UITextBox_SetProp412, {box, call(addr::UITextAlignA_FromName, {text})});
    if (hash == tr::kTagHAlign) call(addr::UITextBox_SetProp408, {box, call(addr::UITextAlignB_FromName, {text})});
  });
  if (vela::Load8(base, buffer) != 0) call(addr::UITextBox_SetFont, {box, buffer, uint64_t(int64_t(font_kind))});
  tr::SetFlags(base, box, tr::kBoxLayoutFlags);
  const float x = vela::LoadFloat(base, box + tr::kPosition), y = vela::LoadFloat(base, box + tr::kPosition + 4);
  const float w = vela::LoadFloat(base, box + tr::kSize), h = vela::LoadFloat(base, box + tr::kSize + 4);
  // The rectangle goes over as top, left, bottom, right, so y comes before x. A position of (10,
  // 20) and a size of 100 by 30 give 20, 10, 50, 110. It has to follow the common reader, which
  // fills in the position and size.
  call(addr::UITextBox_SetRect, {box}, {double(y), double(x), double(y + h), double(x + w)});
  tr::BoundDepth(base, box);
  // The parts are created once the box has its font, rectangle and final depth, and the flags that
  // mark it as done are added last.
  for (uint32_t i = 0; i < 3; ++i) call(addr::UITextBox_CreatePart, {box, i, GA(tr::kPartNames[i]), 0});
  tr::SetFlags(base, box, tr::kBoxDoneFlags);
  ctx.r3.u64 = box;
}

}  // namespace guest
