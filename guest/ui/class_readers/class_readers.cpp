// The readers of a group, a class element and an engine element: each creates the element (a copy of its
// prototype, or a new one of the class its node names), lets the common element reader fill what every
// element has, and then walks the node's children again for the properties of its class.
#include <cstddef>
#include <iterator>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/class_readers/routines.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace class_readers {
namespace {

namespace ut = ::guest::ui_tree;
namespace xt = ::guest::element_xml::xml_text;

// The element's prototype and class words, and the slideshow's source-list name and transition duration.
constexpr uint32_t kElementPrototype = ut::kElementTemplate, kElementClass = ut::kElementSubKind;
// Both offsets hold these values only in a slideshow; another class may use the same bytes for
// something else, as the image graphic of sub-kind 2 does with its companion word at +0x184. That
// is why each write is behind a class test.
constexpr uint32_t kSlideshowListName = 0x184, kSlideshowDuration = 0x1A0;
// The class table's setter of a property given as text.
constexpr uint32_t kSlotSetTextProperty = 10;
// The name of the class child, shared by both class readers.
constexpr uint32_t kClassChildName = 0x82025B68u;

// Debug messages.
constexpr uint32_t kMsgGroupNoNode = 0x82025908u, kMsgUnknownTag = 0x8202593Cu;
// The NoCopy messages, here and for the engine element, also report a failed creation by class,
// not only a failed copy of a prototype.
constexpr uint32_t kMsgClassNoNode = 0x82025B9Cu, kMsgClassNoCopy = 0x82025B70u, kMsgClassNoClass = 0x82025B40u;
constexpr uint32_t kMsgEngineNoNode = 0x82025C18u, kMsgEngineNoCopy = 0x82025BC4u, kMsgEngineNoClass = 0x82025BF0u;

// Lookup results are compared with this as signed 32-bit numbers.
constexpr int32_t kNoKind = -1;

enum ElementClass : uint32_t { kClassGraphic = 0, kClassSceneObject = 1, kClass3 = 3, kClassSlideshow = 4 };
constexpr uint32_t kAnyClass = 0xFFFFFFFFu;

// Tags are matched by number: each value is compared with what HashName returns for a child's tag
// name, so no strings are compared here.
enum ClassProperty : uint32_t {
  kPropSceneFlag10000 = 0x41751C59u,
  kPropSceneFlag20000 = 0x2E25605Du,
  kPropSceneFlag40000 = 0xE87C5A17u,
  kPropClass3Flag20000 = 0xF9EAD646u,
  kPropFadeIn = 0xBA9AD78Du,
  kPropInterval = 0x0EE34BBFu,
  kPropDuration = 0x14335F60u,
  kPropListName = 0x3034BF99u,
  kPropTextA = 0xC2FD12CCu,
  kPropFileName = 0xFA387529u,
  kPropKnownSkipped = 0x22001887u,
};

enum EngineProperty : uint32_t {
  kPropEngineFlag40000 = 0x9C4034BBu,
  kPropEngineFlag80000 = 0x12AE6FAAu,
  kPropValue0 = 0xFB113E6Cu,
  kPropValue1 = 0x36FDD078u,
  kPropValue2 = 0x01A0F9ECu,
  kPropValueByClass = 0x50CFAC38u,
  kPropFloat384 = 0x1F7A3E7Au,
  kPropFloat388 = 0xF91A919Bu,
  kPropFloat392 = 0xE2091DD0u,
  kPropFloat396 = 0xB66153EBu,
};

// A flag property of a class element: the tag, the class it belongs to and its bit.
struct FlagProperty {
  uint32_t tag, element_class, mask;
};
// Bit 0x00020000 appears for three classes, each with its own tag, so the bit has a meaning only
// together with the class. A tag may have one row only, since the search stops at the first match.
constexpr FlagProperty kClassFlags[] = {
    {kPropSceneFlag10000, kClassSceneObject, 0x00010000u}, {kPropSceneFlag20000, kClassSceneObject, 0x00020000u},
    {kPropSceneFlag40000, kClassSceneObject, 0x00040000u}, {kPropClass3Flag20000, kClass3, 0x00020000u},
    {kPropFadeIn, kClassSlideshow, 0x00020000u},
};
constexpr FlagProperty kEngineFlags[] = {
    {kPropEngineFlag40000, kAnyClass, 0x00040000u},
    {kPropEngineFlag80000, kAnyClass, 0x00080000u},
};

// The value slot 10 takes for each engine-element tag, and for the tag whose value follows the class.
struct ValueProperty {
  uint32_t tag, value;
};
constexpr ValueProperty kEngineValues[] = {{kPropValue0, 0}, {kPropValue1, 1}, {kPropValue2, 2}};
// The class-dependent values follow the three fixed ones: classes 0, 1 and 2 give 3, 4 and 5.
constexpr uint32_t kValueByClassFirst = 3, kEngineClassCount = 3;

struct FloatProperty {
  uint32_t tag, setter;
};
constexpr FloatProperty kEngineFloats[] = {{kPropFloat384, addr::SetFloatAt384},
                                           {kPropFloat388, addr::SetFloatAt388},
                                           {kPropFloat392, addr::SetFloatAt392},
                                           {kPropFloat396, addr::SetFloatAt396}};

// The parser's result is taken from the floating-point return register, so it has to be read
// before any other call is made. It is narrowed to single precision here, and the setters get that
// rounded value widened again.
float ParseFloat(Caller& call, uint32_t text) {
  call(addr::Text_ParseFloat, {text});
  return float(call.F1());
}

// True means the tag is in the table, not that a bit was changed: a flag that belongs to another
// class is consumed and ignored, and the caller looks no further.
bool ApplyFlag(Caller& call, uint32_t element, uint32_t element_class, uint32_t hash, uint32_t text,
               const FlagProperty* flags, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const FlagProperty& f = flags[i];
    if (f.tag != hash) continue;
    if (f.element_class == kAnyClass || f.element_class == element_class) {
      // The routine gets the address of the whole flags word and the mask of the one bit this
      // property stands for.
      call(addr::Text_ParseBoolIntoFlags, {text, element + ut::kElementFlags, f.mask});
    }
    return true;
  }
  return false;
}

// The class is read from the finished element, so a copy and a newly created element are treated
// alike. A property of another class, or an unknown tag, is dropped without a message.
void ApplyClassProperty(Caller& call, uint8_t* base, uint32_t element, uint32_t hash, uint32_t text) {
  const uint32_t element_class = vela::Load32(base, element + kElementClass);
  if (ApplyFlag(call, element, element_class, hash, text, kClassFlags, std::size(kClassFlags))) return;
  switch (hash) {
    case kPropInterval:
      if (element_class == kClassSlideshow) {
        const float interval = ParseFloat(call, text);
        call(addr::UISlideshow_SetInterval, {element}, {double(interval)});
      }
      break;
    case kPropDuration:
      if (element_class == kClassSlideshow) vela::StoreFloat(base, element + kSlideshowDuration, ParseFloat(call, text));
      break;
    case kPropListName:
      // Only the hash of the list name is kept, so the element doesn't depend on the XML text
      // afterwards.
      if (element_class == kClassSlideshow) vela::Store32(base, element + kSlideshowListName, call(addr::HashName, {text}));
      break;
    // Both tags end in the same virtual call with no class test; the element's own class table
    // decides what the text does.
    case kPropTextA:
    case kPropFileName: call.Virtual(element, kSlotSetTextProperty, {text, 0}); break;
    case kPropKnownSkipped:
    default: break;
  }
}

// The class comes from the caller instead of the element's class word. The three tables and the
// class-dependent tag are tried in turn, and a tag found in none of them has no effect.
void ApplyEngineProperty(Caller& call, uint32_t element, int32_t element_class, uint32_t hash, uint32_t text) {
  if (ApplyFlag(call, element, uint32_t(element_class), hash, text, kEngineFlags, std::size(kEngineFlags))) return;
  for (const ValueProperty& v : kEngineValues) {
    if (v.tag == hash) {
      call.Virtual(element, kSlotSetTextProperty, {v.value, text, 0});
      return;
    }
  }
  if (hash == kPropValueByClass) {
    // Class 1 passes 3 + 1 = 4 to the setter. Anything outside 0 to 2, including -1, drops the
    // text, so the setter gets no value above 5 from here.
    if (element_class >= 0 && uint32_t(element_class) < kEngineClassCount) {
      call.Virtual(element, kSlotSetTextProperty, {kValueByClassFirst + uint32_t(element_class), text, 0});
    }
    return;
  }
  for (const FloatProperty& f : kEngineFloats) {
    if (f.tag == hash) {
      const float value = ParseFloat(call, text);
      call(f.setter, {element}, {double(value)});
      return;
    }
  }
}

// Each child element of the node, in document order, with the hash of its tag text and its text.
template <typename Apply>
void ForEachProperty(Caller& call, uint8_t* base, uint32_t node, Apply apply) {
  // The next sibling is asked for only after `apply` has returned, so `apply` must leave the
  // current child in place. Children meant for the common reader pass through here as well and
  // have to be tolerated as unknown tags.
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0;
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
    apply(hash, xt::TagText(base, child));
  }
}

// Returns the null element so that a reader can log and set its result in one expression.
uint32_t Fail(Caller& call, uint32_t message) {
  call(addr::DebugLogPrintA, {GA(message)});
  return 0;
}

}  // namespace
}  // namespace class_readers

// The node is in r4; r3 is not read. If no group can be made the result is 0 without a message,
// and the common reader is not called.
PPC_FUNC(UIGroup_ReadXml) {
  namespace cr = class_readers;
  Caller call(ctx, base, addr::UIGroup_ReadXml);
  const uint32_t node = ctx.r4.u32;
  if (node == 0) {
    ctx.r3.u64 = cr::Fail(call, cr::kMsgGroupNoNode);
    return;
  }
  const uint32_t element = call(addr::UIGroup_New);
  if (element != 0) call(addr::UIElement_ReadCommonXml, {element, node});
  ctx.r3.u64 = element;
}

// Hashes the tag name and maps the hash to a kind. An unknown tag is logged but still returned as
// -1, sign-extended so that the full 64-bit register reads as -1.
PPC_FUNC(UIElementKind_FromTagName) {
  Caller call(ctx, base, addr::UIElementKind_FromTagName);
  const uint32_t text = ctx.r3.u32;
  const int32_t kind = int32_t(call(addr::UIElementKind_FromTagHash, {call(addr::HashName, {text})}));
  if (kind == class_readers::kNoKind) call(addr::DebugLogPrintA, {GA(class_readers::kMsgUnknownTag), text});
  ctx.r3.s64 = kind;
}

// Takes the prototype, which may be 0, in r3 and the node in r4. Returns the element, or 0 after
// logging when there is no node, no class or no element.
PPC_FUNC(UIClassElement_ReadXml) {
  namespace cr = class_readers;
  namespace xt = ::guest::element_xml::xml_text;
  Caller call(ctx, base, addr::UIClassElement_ReadXml);
  const uint32_t prototype = ctx.r3.u32, node = ctx.r4.u32;
  if (node == 0) {
    ctx.r3.u64 = cr::Fail(call, cr::kMsgClassNoNode);
    return;
  }
  uint32_t element = 0;
  if (prototype != 0) {
    element = call(addr::UIElement_CloneByClass, {prototype});
    if (element == 0) {
      ctx.r3.u64 = cr::Fail(call, cr::kMsgClassNoCopy);
      return;
    }
    // Written after the copy, so the element names the prototype it was made from whatever the
    // copy left in this word.
    vela::Store32(base, element + cr::kElementPrototype, prototype);
  } else {
    // The node's own tag name is tried as a class name first; only if that fails is the class
    // child's text used.
    int32_t element_class = int32_t(call(addr::UIElementClass_FromName, {xt::TagName(base, node)}));
    if (element_class == cr::kNoKind) {
      const uint32_t child = call(addr::XmlNode_FirstChildElementNamed, {node, GA(cr::kClassChildName)});
      if (child == 0) {
        ctx.r3.u64 = cr::Fail(call, cr::kMsgClassNoClass);
        return;
      }
      element_class = int32_t(call(addr::UIElementClass_FromName, {xt::TagText(base, child)}));
    }
    // The class is sign-extended, so a -1 from the second lookup arrives as -1 and not as
    // 0xFFFFFFFF in a 64-bit register.
    element = call(addr::UIElement_Create, {uint64_t(int64_t(element_class))});
    if (element == 0) {
      ctx.r3.u64 = cr::Fail(call, cr::kMsgClassNoCopy);
      return;
    }
  }
  // Runs before the class properties, so where both write the same field the class property
  // stands.
  call(addr::UIElement_ReadCommonXml, {element, node});
  cr::ForEachProperty(call, base, node, [&](uint32_t hash, uint32_t text) {
    cr::ApplyClassProperty(call, base, element, hash, text);
  });
  // These calls come after the walk so that they work from the element's final properties. The
  // class is read again from the element because the creating path may have had it only as a
  // number for the create call.
  if (vela::Load32(base, element + cr::kElementClass) == cr::kClassGraphic) {
    call(addr::UIElement_ColorAt, {element});
    call(addr::UIElement_ComputeWorldMatrix, {element});
    call(addr::UIElement_UpdateDrawData, {element});
  }
  ctx.r3.u64 = element;
}

// Works like the class element's reader, but without a prototype the class child is required: the
// node's own tag name is not tried. There is no recalculation after the walk.
PPC_FUNC(UIEngineElement_ReadXml) {
  namespace cr = class_readers;
  namespace xt = ::guest::element_xml::xml_text;
  Caller call(ctx, base, addr::UIEngineElement_ReadXml);
  const uint32_t prototype = ctx.r3.u32, node = ctx.r4.u32;
  if (node == 0) {
    ctx.r3.u64 = cr::Fail(call, cr::kMsgEngineNoNode);
    return;
  }
  uint32_t element = 0;
  int32_t element_class = cr::kNoKind;
  if (prototype != 0) {
    // Taken from the prototype because a copy needs no class child; the property walk below uses
    // it to choose the class-dependent value.
    element_class = int32_t(vela::Load32(base, prototype + cr::kElementClass));
    element = call(addr::UIEngineElement_Clone, {prototype});
    if (element == 0) {
      ctx.r3.u64 = cr::Fail(call, cr::kMsgEngineNoCopy);
      return;
    }
    vela::Store32(base, element + cr::kElementPrototype, prototype);
  } else {
    const uint32_t child = call(addr::XmlNode_FirstChildElementNamed, {node, GA(cr::kClassChildName)});
    if (child == 0) {
      ctx.r3.u64 = cr::Fail(call, cr::kMsgEngineNoClass);
      return;
    }
    element_class = int32_t(call(addr::UIEngineElement_ClassFromName, {xt::TagText(base, child)}));
    element = call(addr::UIEngineElement_CreateByClass, {uint64_t(int64_t(element_class))});
    if (element == 0) {
      ctx.r3.u64 = cr::Fail(call, cr::kMsgEngineNoCopy);
      return;
    }
  }
  call(addr::UIElement_ReadCommonXml, {element, node});
  cr::ForEachProperty(call, base, node, [&](uint32_t hash, uint32_t text) {
    cr::ApplyEngineProperty(call, element, element_class, hash, text);
  });
  ctx.r3.u64 = element;
}

}  // namespace guest
