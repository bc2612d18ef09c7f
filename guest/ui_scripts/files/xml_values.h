// Values of the screen sets' and definitions' XML elements for the script loaders: attributes as text,
// integers, floats and name hashes, values given as child or parameter elements, counts and searches.
#pragma once

#include <cstdint>
#include <functional>

#include "guest/core/call.h"

namespace guest::xml_values {

// XmlNode fields read here.
inline constexpr uint32_t kNodeType = 20, kNodeFirstChild = 24, kNodeValue = 32, kNodeValueLength = 36;
inline constexpr uint32_t kEmptyString = 0x8200354Bu;
// The parameter elements: their tag, the attribute that names the value and the attribute that holds it.
inline constexpr uint32_t kParameterTag = 0x820288B8u;
inline constexpr uint32_t kParameterNameAttribute = 0x820234D8u;
inline constexpr uint32_t kParameterValueAttribute = 0x820288B0u;
// The child element whose text XmlElement_GetText falls back on.
inline constexpr uint32_t kTextElementTag = 0x820285A8u;
// The node-kind query's answer for a text node (virtual slot 4).
inline constexpr uint32_t kNodeKindSlot = 4, kTextNodeKind = 32;
// ScriptFunctionDirectory and its module entries; 96-byte function records keyed by name hash at +0.
inline constexpr uint32_t kDirectoryLastModule = 0, kDirectoryModules = 4, kModuleEntrySize = 8;
inline constexpr uint32_t kModuleFunctionCount = 0, kModuleFunctions = 4, kFunctionRecordSize = 96;
inline constexpr uint16_t kNoFunction = 0xFFFF;

// A node's value text: its text address, or the shared empty text when its length is 0.
uint32_t ValueText(const uint8_t* base, uint32_t node);
// An element's text as the definition files' include elements give it: the value of its first child node, the
// shared empty text when there is no child or its value is empty.
uint32_t FirstChildText(const uint8_t* base, uint32_t element);
// The length of a text of at most `limit` characters, or limit + 1 when it is longer.
uint32_t BoundedLength(const uint8_t* base, uint32_t text, uint32_t limit);

// The helpers whose addresses are not known yet.
uint32_t XmlNode_TextIntOrDefault(Caller& call, uint8_t* base, uint32_t node, uint32_t fallback);
void XmlNode_ForEachElementNamed(Caller& call, uint8_t* base, uint32_t node, uint32_t name, uint32_t callback);
// The same walk handing each match to a routine of this program whose guest address is not known yet (a
// null node visits nothing).
void XmlNode_ForEachElementNamed(Caller& call, uint8_t* base, uint32_t node, uint32_t name,
                                 const std::function<void(uint32_t)>& visit);

}  // namespace guest::xml_values
