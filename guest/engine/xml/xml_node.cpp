// The XML reader's tree records: construction, destruction, linking, attribute sets and the error state.
#include "guest/engine/xml/xml_node.h"

#include "guest/core/stack_frame.h"

namespace guest::xml {

namespace {

// Builds, links and tears down the XML reader's records, which live in guest memory and are
// reached as base plus a guest address and a field offset. Construction runs from the node part
// outwards: the common node fields are set first, then the class's own table and extra fields.
// Deletion enters through slot 0 of an object's virtual table and reaches DeleteThis, which looks
// up the class's teardown steps and frees the record if the flags ask for it. Children form a list
// ended by 0, while an element's attributes form a ring closed by a sentinel embedded in the
// element. A record must be constructed before it is linked, assigned to or destroyed.
void Put(uint8_t* base, uint32_t at, uint32_t v) { vela::Store32(base, at, v); }
uint32_t Get(const uint8_t* base, uint32_t at) { return vela::Load32(base, at); }

// An all-zero string record has no buffer, so a string that was never assigned can still go
// through StringFree at destruction.
void ZeroString(uint8_t* base, uint32_t string) { vela::GuestFill(base, string, 0, kStringSize); }

void StoreVtable(uint8_t* base, uint32_t object, uint32_t vtable) { Put(base, object + kVtable, GA(vtable)); }


// One class's teardown: the table to store first, the routine to run and the class index handed to
// FreeObject.
struct DeleteMember {
  uint32_t class_index;
  uint32_t vtable;  // stored before the steps; 0: none of its own
  enum Steps { kNone, kNodeDestruct, kAttribute, kElement, kDeclaration, kDocument } steps;
};

// Indexed by DeleteClass, so the rows must keep that enum's order. The class index can't replace
// the position, because its values have gaps: XmlElement is row 3 but has class index 4.
constexpr DeleteMember kDeleteMembers[] = {
    {kClassBase, kVtBase, DeleteMember::kNone},
    {kClassNode, 0, DeleteMember::kNodeDestruct},
    {kClassAttribute, 0, DeleteMember::kAttribute},
    {kClassElement, 0, DeleteMember::kElement},
    {kClassComment, kVtComment, DeleteMember::kNodeDestruct},
    {kClassSection, kVtSection, DeleteMember::kNodeDestruct},
    {kClassText, kVtText, DeleteMember::kNodeDestruct},
    {kClassDeclaration, 0, DeleteMember::kDeclaration},
    {kClassUnknown, kVtUnknown, DeleteMember::kNodeDestruct},
    {kClassDocument, kVtDocument, DeleteMember::kDocument},
};

// Guest-callable wrapper, one instantiation per class: object in r3, flags in r4, and the object's
// address back in r3.
template <DeleteClass W>
PPC_FUNC(DeleteThisEntry) {
  Caller call(ctx, base, kReaderSelf);
  const uint32_t object = ctx.r3.u32;
  const uint32_t flags = ctx.r4.u32;
  ctx.r3.u64 = DeleteThis(call, base, W, object, flags);
}

// The deleting destructor of each class, the routine slot 0 of its table names.
constexpr vela::PPCFunc* XmlBase_DeleteThis = DeleteThisEntry<DeleteClass::XmlBase>;
constexpr vela::PPCFunc* XmlNode_DeleteThis = DeleteThisEntry<DeleteClass::XmlNode>;
constexpr vela::PPCFunc* XmlAttribute_DeleteThis = DeleteThisEntry<DeleteClass::XmlAttribute>;
constexpr vela::PPCFunc* XmlElement_DeleteThis = DeleteThisEntry<DeleteClass::XmlElement>;
constexpr vela::PPCFunc* XmlComment_DeleteThis = DeleteThisEntry<DeleteClass::XmlComment>;
constexpr vela::PPCFunc* XmlSection_DeleteThis = DeleteThisEntry<DeleteClass::XmlSection>;
constexpr vela::PPCFunc* XmlText_DeleteThis = DeleteThisEntry<DeleteClass::XmlText>;
constexpr vela::PPCFunc* XmlDeclaration_DeleteThis = DeleteThisEntry<DeleteClass::XmlDeclaration>;
constexpr vela::PPCFunc* XmlUnknown_DeleteThis = DeleteThisEntry<DeleteClass::XmlUnknown>;
constexpr vela::PPCFunc* XmlDocument_DeleteThis = DeleteThisEntry<DeleteClass::XmlDocument>;

}  // namespace

// The zero fill leaves the node without parent, siblings, children or value. It covers only the
// first kNodeSize (52) bytes, so a larger class must set everything from offset 52 on by itself.
uint32_t XmlNode_Construct(uint8_t* base, uint32_t node, uint32_t kind) {
  vela::GuestFill(base, node, 0, kNodeSize);
  StoreVtable(base, node, kVtNode);
  Put(base, node + kRow, 0xFFFFFFFFu);
  Put(base, node + kColumn, 0xFFFFFFFFu);
  Put(base, node + kKind, kind);
  return node;
}

uint32_t XmlDocument_Construct(Caller& call, uint8_t* base, uint32_t document) {
  return DocumentConstructNamed(call, base, document, 0);
}

// A name of 0 leaves the value without a buffer. A given name is kept in the value, which is where
// XmlDocument_LoadNamedFile takes its file name from.
uint32_t DocumentConstructNamed(Caller& call, uint8_t* base, uint32_t document, uint32_t name) {
  XmlNode_Construct(base, document, kKindDocument);
  StoreVtable(base, document, kVtDocument);
  Put(base, document + kTabSize, 4);
  // Must come before XmlDocument_ClearError below, which assigns to this string; the node fill did
  // not reach it at offset 60.
  ZeroString(base, document + kErrorText);
  Put(base, document + kErrorRow, 0xFFFFFFFFu);
  Put(base, document + kErrorColumn, 0xFFFFFFFFu);
  if (name != 0) XmlString_Assign(call, base, document + kValue, name);
  XmlDocument_ClearError(call, base, document);
  return document;
}

// The attribute sentinel fills the rest of the record: it starts at 52 and takes 52 bytes, which
// gives kElementSize, 104.
uint32_t XmlElement_Construct(Caller& call, uint8_t* base, uint32_t element, uint32_t name) {
  XmlNode_Construct(base, element, kKindElement);
  StoreVtable(base, element, kVtElement);
  XmlAttributeSet_Construct(base, element + kAttributeSet);
  XmlString_Assign(call, base, element + kValue, name);
  return element;
}

uint32_t XmlText_Construct(Caller& call, uint8_t* base, uint32_t text, uint32_t value) {
  XmlNode_Construct(base, text, kKindText);
  StoreVtable(base, text, kVtText);
  XmlString_Assign(call, base, text + kValue, value);
  return text;
}

uint32_t XmlDeclaration_Construct(uint8_t* base, uint32_t declaration) {
  XmlNode_Construct(base, declaration, kKindDeclaration);
  StoreVtable(base, declaration, kVtDeclaration);
  // The three strings lie past the node part, at 52, 64 and 76. Zeroing them lets
  // XmlDeclaration_Destruct free them even if none was ever set.
  ZeroString(base, declaration + kVersion);
  ZeroString(base, declaration + kEncoding);
  ZeroString(base, declaration + kStandalone);
  return declaration;
}

uint32_t MarkupConstruct(uint8_t* base, uint32_t node, uint32_t kind, uint32_t vtable) {
  XmlNode_Construct(base, node, kind);
  StoreVtable(base, node, vtable);
  return node;
}

void AttributeBlank(uint8_t* base, uint32_t attribute) {
  vela::GuestFill(base, attribute, 0, kAttributeSize);
  StoreVtable(base, attribute, kVtAttribute);
  Put(base, attribute + kRow, 0xFFFFFFFFu);
  Put(base, attribute + kColumn, 0xFFFFFFFFu);
}

// The blank step has to run first, so that both assignments find valid string records.
uint32_t XmlAttribute_Construct(Caller& call, uint8_t* base, uint32_t attribute, uint32_t name, uint32_t value) {
  AttributeBlank(base, attribute);
  XmlString_Assign(call, base, attribute + kAttrName, name);
  XmlString_Assign(call, base, attribute + kAttrValue, value);
  return attribute;
}

// The set is itself a blank attribute record linked to itself. Its empty name and value are what
// XmlAttribute_Next recognises as the end of the ring.
void XmlAttributeSet_Construct(uint8_t* base, uint32_t set) {
  AttributeBlank(base, set);
  Put(base, set + kAttrPrev, set);
  Put(base, set + kAttrNext, set);
}

// Destroys the node's contents but neither frees the record nor unlinks it from its parent and
// siblings; that is left to the caller.
void NodeDestruct(Caller& call, uint8_t* base, uint32_t node) {
  StoreVtable(base, node, kVtNode);
  XmlNode_DeleteChildren(call, base, node);
  StringFree(call, base, node + kValue);
  StoreVtable(base, node, kVtBase);
}

// The contents go first, then the sentinel's own strings, then the node part. By then the child
// list is already empty, so NodeDestruct finds no children to delete.
void XmlElement_Destruct(Caller& call, uint8_t* base, uint32_t element) {
  StoreVtable(base, element, kVtElement);
  XmlElement_DeleteContents(call, base, element);
  XmlAttribute_Destruct(call, base, element + kAttributeSet);
  NodeDestruct(call, base, element);
}

void XmlDeclaration_Destruct(Caller& call, uint8_t* base, uint32_t declaration) {
  StoreVtable(base, declaration, kVtDeclaration);
  StringFree(call, base, declaration + kStandalone);
  StringFree(call, base, declaration + kEncoding);
  StringFree(call, base, declaration + kVersion);
  NodeDestruct(call, base, declaration);
}

// Leaves the ring links alone, so an attribute still in a set must be taken out first, as
// XmlElement_DeleteContents does.
void XmlAttribute_Destruct(Caller& call, uint8_t* base, uint32_t attribute) {
  StringFree(call, base, attribute + kAttrValue);
  StringFree(call, base, attribute + kAttrName);
  StoreVtable(base, attribute, kVtBase);
}

void Delete(Caller& call, uint8_t* /*base*/, uint32_t object) { call.Virtual(object, kSlotDelete, {1}); }

// Returns the object's address even when the record has been freed, so the result must not be used
// to reach it then.
uint32_t DeleteThis(Caller& call, uint8_t* base, DeleteClass which, uint32_t object, uint32_t flags) {
  const DeleteMember& m = kDeleteMembers[static_cast<int>(which)];
  if (m.vtable != 0) StoreVtable(base, object, m.vtable);
  switch (m.steps) {
    case DeleteMember::kNone:
      break;
    case DeleteMember::kNodeDestruct:
      NodeDestruct(call, base, object);
      break;
    case DeleteMember::kAttribute:
      XmlAttribute_Destruct(call, base, object);
      break;
    case DeleteMember::kElement:
      XmlElement_Destruct(call, base, object);
      break;
    case DeleteMember::kDeclaration:
      XmlDeclaration_Destruct(call, base, object);
      break;
    case DeleteMember::kDocument:
      // NodeDestruct knows only the node fields, so the document's extra string is released here.
      StringFree(call, base, object + kErrorText);
      NodeDestruct(call, base, object);
      break;
  }
  // Bit 0 asks for the memory to be released too; without it the object is only destroyed in
  // place.
  if ((flags & 1) != 0) FreeObject(call, base, object, m.class_index);
  return object;
}

vela::PPCFunc* DeleteThisRoutine(DeleteClass which) {
  // Same order as DeleteClass, which is the index.
  static vela::PPCFunc* const kRoutines[] = {
      XmlBase_DeleteThis,    XmlNode_DeleteThis,     XmlAttribute_DeleteThis, XmlElement_DeleteThis,
      XmlComment_DeleteThis, XmlSection_DeleteThis,  XmlText_DeleteThis,      XmlDeclaration_DeleteThis,
      XmlUnknown_DeleteThis, XmlDocument_DeleteThis,
  };
  return kRoutines[static_cast<int>(which)];
}

// Adds at the end of the list. The child's old links are overwritten without being followed, so it
// must not still belong to another list.
uint32_t XmlNode_AppendChild(uint8_t* base, uint32_t parent, uint32_t child) {
  const uint32_t last = Get(base, parent + kLastChild);
  Put(base, child + kParent, parent);
  Put(base, child + kPrev, last);
  Put(base, child + kNext, 0);
  // With an empty list, last is 0 and the child becomes the parent's first child; otherwise the
  // former last child points on to it.
  Put(base, last != 0 ? last + kNext : parent + kFirstChild, child);
  Put(base, parent + kLastChild, child);
  return child;
}

// Deleting a child destroys its own children in the same way, so the recursion goes as deep as the
// tree. Afterwards the node has an empty list and can take new children.
void XmlNode_DeleteChildren(Caller& call, uint8_t* base, uint32_t node) {
  uint32_t child = Get(base, node + kFirstChild);
  while (child != 0) {
    // Read before the deletion, since the child's record is gone afterwards.
    const uint32_t next = Get(base, child + kNext);
    Delete(call, base, child);
    child = next;
  }
  Put(base, node + kFirstChild, 0);
  Put(base, node + kLastChild, 0);
}

void XmlElement_DeleteContents(Caller& call, uint8_t* base, uint32_t element) {
  XmlNode_DeleteChildren(call, base, element);
  const uint32_t set = element + kAttributeSet;
  // Takes whichever attribute follows the sentinel until the sentinel points to itself again.
  // Removing before deleting keeps the ring from pointing at a freed record.
  for (uint32_t first = Get(base, set + kAttrNext); first != set; first = Get(base, set + kAttrNext)) {
    XmlAttributeSet_Remove(base, set, first);
    Delete(call, base, first);
  }
}

// The search starts with the node itself, so a document finds itself; a tree not attached to a
// document gives 0.
uint32_t XmlNode_FindDocument(const uint8_t* base, uint32_t node) {
  for (; node != 0; node = Get(base, node + kParent)) {
    if (Get(base, node + kKind) == kKindDocument) return node;
  }
  return 0;
}

// Inserts just before the sentinel, which is the end of the order. In an empty set last is the set
// itself, so both links of the sentinel end up at the new attribute. Names are not compared here.
void XmlAttributeSet_Add(uint8_t* base, uint32_t set, uint32_t attribute) {
  const uint32_t last = Get(base, set + kAttrPrev);
  Put(base, attribute + kAttrNext, set);
  Put(base, attribute + kAttrPrev, last);
  Put(base, last + kAttrNext, attribute);
  Put(base, set + kAttrPrev, attribute);
}

// Walks the ring to confirm membership first; an attribute that is not in this set is left
// unchanged. The removed record is not freed, and its zeroed links make XmlAttribute_Next return 0
// for it.
void XmlAttributeSet_Remove(uint8_t* base, uint32_t set, uint32_t attribute) {
  for (uint32_t a = Get(base, set + kAttrNext); a != set && a != 0; a = Get(base, a + kAttrNext)) {
    if (a != attribute) continue;
    const uint32_t prev = Get(base, a + kAttrPrev);
    const uint32_t next = Get(base, a + kAttrNext);
    Put(base, next + kAttrPrev, prev);
    Put(base, prev + kAttrNext, next);
    Put(base, a + kAttrNext, 0);
    Put(base, a + kAttrPrev, 0);
    return;
  }
}

// Returns the first match in order of addition, or 0. The name is wrapped in a temporary string on
// the guest stack because the comparison takes string records.
uint32_t XmlAttributeSet_Find(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t name) {
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t probe = frame.Local(0);
  for (uint32_t a = Get(base, set + kAttrNext); a != set && a != 0; a = Get(base, a + kAttrNext)) {
    XmlString_Construct(call, base, probe, name);
    const bool equal = XmlString_Equals(base, a + kAttrName, probe);
    // Freed before the result is tested, so the early return leaves no buffer behind.
    StringFree(call, base, probe);
    if (equal) return a;
  }
  return 0;
}

uint32_t AttributeSetFirst(const uint8_t* base, uint32_t set) {
  const uint32_t first = Get(base, set + kAttrNext);
  return first != set ? first : 0;
}

// An attribute holds no pointer to its set, so the sentinel is told apart by having neither name
// nor value. An attribute with a name but an empty value is still returned.
uint32_t XmlAttribute_Next(const uint8_t* base, uint32_t attribute) {
  const uint32_t next = Get(base, attribute + kAttrNext);
  if (next == 0) return 0;
  const bool empty = StringLength(base, next + kAttrValue) == 0 && StringLength(base, next + kAttrName) == 0;
  return empty ? 0 : next;
}

// Needs an error text that is already a valid string record. The flag reset here is the one
// XmlDocument_LoadFile reads for its result.
void XmlDocument_ClearError(Caller& call, uint8_t* base, uint32_t document) {
  vela::Store8(base, document + kErrorFlag, 0);
  Put(base, document + kErrorId, 0);
  XmlString_Assign(call, base, document + kErrorText, GA(kEmptyString));
  Put(base, document + kErrorRow, 0);
  Put(base, document + kErrorColumn, 0);
}

}  // namespace guest::xml

namespace guest {

// Destroys the node part in place; the record's memory stays with the caller.
PPC_FUNC(XmlNode_Destruct) {
  Caller call(ctx, base, addr::XmlNode_Destruct);
  xml::NodeDestruct(call, base, ctx.r3.u32);
}

// Takes the record in r3 and a name or 0 in r4, and returns the record in r3.
PPC_FUNC(XmlDocument_ConstructNamed) {
  Caller call(ctx, base, addr::XmlDocument_ConstructNamed);
  const uint32_t document = ctx.r3.u32;
  const uint32_t name = ctx.r4.u32;
  ctx.r3.u64 = xml::DocumentConstructNamed(call, base, document, name);
}

}  // namespace guest
