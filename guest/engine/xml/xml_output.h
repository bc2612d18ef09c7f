// Writing an XML tree back out as text, and copying nodes: every class's Print (virtual slot 1: object, FILE of
// the C runtime, depth), WriteTo (slot 3: object, output string) and Clone (slot 5: object; the new node), with
// the markup encoder they share.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/engine/xml/xml_node.h"

namespace guest::xml {

// Texts of the game's data the printers write (formats take the listed arguments).
inline constexpr uint32_t kIndentText = 0x8201F1F0u;
inline constexpr uint32_t kLineBreakText = 0x8201F1DCu;
inline constexpr uint32_t kAttributeSeparator = 0x82005318u;
inline constexpr uint32_t kElementStartFormat = 0x8201F2ACu;       // name
inline constexpr uint32_t kEmptyElementCloser = 0x8201F2A8u;
inline constexpr uint32_t kEndTagFormat = 0x8201F2A0u;             // name
inline constexpr uint32_t kAttributeFormatPlain = 0x8201F2D4u;     // name, value (no '"' in the value)
inline constexpr uint32_t kAttributeFormatQuoted = 0x8201F2CCu;    // name, value (a '"' in the value)
inline constexpr uint32_t kAttributeEquals = 0x8201F378u;
inline constexpr uint32_t kTextFormat = 0x82003548u;               // encoded text
inline constexpr uint32_t kCommentFormat = 0x8201F1E4u;            // value
inline constexpr uint32_t kSectionFormat = 0x8201F200u;            // value
inline constexpr uint32_t kUnknownFormat = 0x8201F260u;            // value
inline constexpr uint32_t kDeclarationStart = 0x8201F258u;
inline constexpr uint32_t kDeclarationEnd = 0x8201F220u;
inline constexpr uint32_t kVersionFormat = 0x8201F248u, kEncodingFormat = 0x8201F238u,
                          kStandaloneFormat = 0x8201F224u;
inline constexpr uint32_t kVersionPrefix = 0x8201F398u, kEncodingPrefix = 0x8201F38Cu,
                          kStandalonePrefix = 0x8201F37Cu, kFieldEnd = 0x8201F3A4u;
inline constexpr uint32_t kNumericReferenceFormat = 0x8201F27Cu;  // the byte

// Appends `source`'s bytes to `output` with markup replaced by entity texts; raw mode keeps '&', quotes, tabs
// and line feeds (each line feed followed by `indent` tabs).
void Xml_EncodeText(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t output, bool raw,
                    int32_t indent);
// Encodes `source` into a temporary string and appends that to `output`.
void Xml_WriteEncoded(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t output);

// The classes whose tables name Print and WriteTo operations.
using OutputClass = XmlClass;

void Print(Caller& call, vela::PPCContext& ctx, uint8_t* base, OutputClass which, uint32_t object, uint32_t file,
           int32_t depth);
void WriteTo(Caller& call, vela::PPCContext& ctx, uint8_t* base, OutputClass which, uint32_t object,
             uint32_t output);

enum class CloneClass { XmlDocument, XmlElement, XmlDeclaration, XmlComment, XmlSection, XmlText, XmlUnknown };

// The new, unlinked copy of `source` with its subtree, or 0 when its record could not be allocated.
uint32_t Clone(Caller& call, vela::PPCContext& ctx, uint8_t* base, CloneClass which, uint32_t source);
// The copy steps the clones share: value text and user data; then the class's own fields and children.
void XmlNode_CopyBase(Caller& call, uint8_t* base, uint32_t source, uint32_t target);
// The copy step of comment, section, text and unknown nodes is the base copy.
inline constexpr auto& XmlNode_CopyInto = XmlNode_CopyBase;
void XmlDeclaration_CopyInto(Caller& call, uint8_t* base, uint32_t source, uint32_t target);
void XmlElement_CopyInto(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t target);
void XmlDocument_CopyInto(Caller& call, uint8_t* base, uint32_t source, uint32_t target);

// The slot routines, for the places the classes' virtual tables name.
vela::PPCFunc* PrintRoutine(OutputClass which);
vela::PPCFunc* WriteToRoutine(OutputClass which);
vela::PPCFunc* CloneRoutine(CloneClass which);

}  // namespace guest::xml
