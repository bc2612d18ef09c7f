// Character-level rules shared by the XML reader's node parsers: rows and columns, white space, names,
// prefixes, references, UTF-8 sequences, text runs and the document's first error.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::xml {

// Game data the parser reads.
inline constexpr uint32_t kUtf8LengthTable = 0x8201F3D0u;
inline constexpr uint32_t kErrorTexts = 0x83A4E968u;
inline constexpr uint32_t kEntityTable = 0x83A4E928u;
inline constexpr uint32_t kEntityCount = 5;
inline constexpr uint32_t kEntitySize = 12;
inline constexpr uint32_t kCollapseSpaceFlag = 0x83A4E924u;

// XmlParseState.
inline constexpr uint32_t kStateRow = 0, kStateColumn = 4, kStateStamp = 8, kStateTabSize = 12, kStateSize = 16;

// Encodings: only UTF-8 changes behaviour.
inline constexpr uint32_t kEncodingUnknown = 0, kEncodingUtf8 = 1, kEncodingLegacy = 2;

bool Xml_IsSpace(uint8_t byte);
bool Xml_IsAlpha(uint8_t byte, uint32_t encoding);
bool IsAlphaNum(uint8_t byte, uint32_t encoding);
uint32_t Xml_SkipSpace(const uint8_t* base, uint32_t position, uint32_t encoding);
bool Xml_MatchPrefix(const uint8_t* base, uint32_t position, uint32_t prefix, bool ignore_case);
uint32_t Xml_ScanName(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t position, uint32_t name,
                      uint32_t encoding);
void Xml_Utf32ToUtf8(uint8_t* base, uint32_t code_point, uint32_t output, uint32_t length_out);
uint32_t Xml_DecodeReference(uint8_t* base, uint32_t position, uint32_t output, uint32_t length_out, uint32_t encoding);
uint32_t Xml_ScanChar(uint8_t* base, uint32_t position, uint32_t output, uint32_t length_out, uint32_t encoding);
void XmlParseState_Advance(uint8_t* base, uint32_t state, uint32_t position, uint32_t encoding);
// The position after the end text, or 0 when the text ended (or a character could not be read) first.
uint32_t Xml_ScanText(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t position, uint32_t text,
                      bool collapse, uint32_t end_text, bool ignore_case, uint32_t encoding);
bool XmlText_IsBlank(const uint8_t* base, uint32_t text_node);
void XmlDocument_SetError(Caller& call, uint8_t* base, uint32_t document, uint32_t error_id, uint32_t position,
                          uint32_t state, uint32_t encoding);

}  // namespace guest::xml
