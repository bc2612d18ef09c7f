// The XML reader's tree records: nodes, elements with their attribute sets, attributes, declarations and the
// document with its error state.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/engine/xml/xml_string.h"

namespace guest::xml {

// Virtual tables of the reader's classes (the game's data).
inline constexpr uint32_t kVtBase = 0x8201F188u;
inline constexpr uint32_t kVtNode = 0x8201F288u;
inline constexpr uint32_t kVtAttribute = 0x8201F26Cu;
inline constexpr uint32_t kVtElement = 0x8201F358u;
inline constexpr uint32_t kVtComment = 0x8201F2DCu;
inline constexpr uint32_t kVtSection = 0x8201F2F4u;
inline constexpr uint32_t kVtText = 0x8201F328u;
inline constexpr uint32_t kVtDeclaration = 0x8201F310u;
inline constexpr uint32_t kVtUnknown = 0x8201F340u;
inline constexpr uint32_t kVtDocument = 0x8201F2B4u;

// Node kinds: one bit each, always compared whole.
inline constexpr uint32_t kKindDocument = 1, kKindElement = 2, kKindComment = 4, kKindSection = 8,
                          kKindUnknown = 16, kKindText = 32, kKindDeclaration = 64;

// Allocation class indices.
inline constexpr uint32_t kClassBase = 0, kClassNode = 1, kClassAttribute = 2, kClassElement = 4,
                          kClassComment = 5, kClassSection = 6, kClassText = 7, kClassDeclaration = 9,
                          kClassUnknown = 10, kClassDocument = 11;

// XmlBase.
inline constexpr uint32_t kVtable = 0, kRow = 4, kColumn = 8, kUserData = 12;
// XmlNode.
inline constexpr uint32_t kParent = 16, kKind = 20, kFirstChild = 24, kLastChild = 28, kValue = 32,
                          kPrev = 44, kNext = 48, kNodeSize = 52;
// XmlDocument.
inline constexpr uint32_t kErrorFlag = 52, kErrorId = 56, kErrorText = 60, kTabSize = 72, kErrorRow = 76,
                          kErrorColumn = 80, kDocumentSize = 84;
// XmlElement: the attribute set's sentinel.
inline constexpr uint32_t kAttributeSet = 52, kElementSize = 104;
// XmlAttribute.
inline constexpr uint32_t kAttrDocument = 16, kAttrName = 20, kAttrValue = 32, kAttrPrev = 44, kAttrNext = 48,
                          kAttributeSize = 52;
// XmlDeclaration.
inline constexpr uint32_t kVersion = 52, kEncoding = 64, kStandalone = 76, kDeclarationSize = 88;

// The reader's routines that have no place of their own in the function tables yet make their calls from
// the node destructor's place.
inline constexpr uint32_t kReaderSelf = addr::XmlNode_Destruct;

// Virtual slots.
inline constexpr uint32_t kSlotDelete = 0, kSlotPrint = 1, kSlotParse = 2, kSlotWriteTo = 3, kSlotClone = 5;

// Construction; each returns the record.
uint32_t XmlNode_Construct(uint8_t* base, uint32_t node, uint32_t kind);
uint32_t XmlDocument_Construct(Caller& call, uint8_t* base, uint32_t document);
uint32_t DocumentConstructNamed(Caller& call, uint8_t* base, uint32_t document, uint32_t name);
uint32_t XmlElement_Construct(Caller& call, uint8_t* base, uint32_t element, uint32_t name);
uint32_t XmlText_Construct(Caller& call, uint8_t* base, uint32_t text, uint32_t value);
uint32_t XmlDeclaration_Construct(uint8_t* base, uint32_t declaration);
// A comment, section or unknown node: a plain node of its kind with its class's table.
uint32_t MarkupConstruct(uint8_t* base, uint32_t node, uint32_t kind, uint32_t vtable);
// An attribute without name and value (both without a buffer), as the element parser builds it in place.
void AttributeBlank(uint8_t* base, uint32_t attribute);
uint32_t XmlAttribute_Construct(Caller& call, uint8_t* base, uint32_t attribute, uint32_t name, uint32_t value);
void XmlAttributeSet_Construct(uint8_t* base, uint32_t set);

// Destruction.
void NodeDestruct(Caller& call, uint8_t* base, uint32_t node);
void XmlElement_Destruct(Caller& call, uint8_t* base, uint32_t element);
void XmlDeclaration_Destruct(Caller& call, uint8_t* base, uint32_t declaration);
void XmlAttribute_Destruct(Caller& call, uint8_t* base, uint32_t attribute);
// Deletes a node or attribute through its table's slot 0 with flags 1.
void Delete(Caller& call, uint8_t* base, uint32_t object);

// The classes of the tree that print and parse, in the order of their operation tables.
enum class XmlClass {
  XmlDocument, XmlElement, XmlAttribute, XmlText, XmlComment, XmlSection, XmlUnknown, XmlDeclaration
};

// The deleting destructors, one engine over a table of the classes (slot 0 of each class's table).
enum class DeleteClass {
  XmlBase,
  XmlNode,
  XmlAttribute,
  XmlElement,
  XmlComment,
  XmlSection,
  XmlText,
  XmlDeclaration,
  XmlUnknown,
  XmlDocument
};
uint32_t DeleteThis(Caller& call, uint8_t* base, DeleteClass which, uint32_t object, uint32_t flags);
// The slot-0 routine of a class, for the place its virtual table names.
vela::PPCFunc* DeleteThisRoutine(DeleteClass which);

// The tree.
uint32_t XmlNode_AppendChild(uint8_t* base, uint32_t parent, uint32_t child);
void XmlNode_DeleteChildren(Caller& call, uint8_t* base, uint32_t node);
void XmlElement_DeleteContents(Caller& call, uint8_t* base, uint32_t element);
uint32_t XmlNode_FindDocument(const uint8_t* base, uint32_t node);

// The attribute set (element + kAttributeSet).
void XmlAttributeSet_Add(uint8_t* base, uint32_t set, uint32_t attribute);
void XmlAttributeSet_Remove(uint8_t* base, uint32_t set, uint32_t attribute);
uint32_t XmlAttributeSet_Find(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t set, uint32_t name);
// The set's first attribute, or 0 when it is empty.
uint32_t AttributeSetFirst(const uint8_t* base, uint32_t set);
uint32_t XmlAttribute_Next(const uint8_t* base, uint32_t attribute);

// The document's error state.
void XmlDocument_ClearError(Caller& call, uint8_t* base, uint32_t document);

}  // namespace guest::xml
