// The XML reader's own data laid out for the fuzz targets that run it: its classes' virtual tables naming
// the reader's deleting destructors and Parse operations (placed from `class_code` on, 16 bytes apart), the
// UTF-8 lengths, the entity table (texts from `entity_texts` on), the error texts and the markup texts.
#pragma once

#include <cstdint>
#include <cstring>

#include "fuzz/support/guest_space.h"
#include "guest/engine/xml/xml_document.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/engine/xml/xml_parse.h"
#include "guest/engine/xml/xml_string.h"
#include "runtime/vela/ppc/memory.h"

namespace pugil::fuzz {

inline void PutGuestText(uint8_t* base, uint32_t at, const char* text) {
  vela::GuestWrite(base, at, text, uint32_t(std::strlen(text) + 1));
}

inline void LayOutXmlReader(uint8_t* base, uint32_t class_code, uint32_t entity_texts) {
  namespace xml = guest::xml;
  uint32_t code = class_code;
  for (const auto& r : xml::ClassRoutines()) {
    vela::Store32(base, r.vtable + 4 * r.slot, code);
    Place(code, r.routine);
    code += 0x10;
  }
  for (uint32_t b = 0; b < 256; ++b) {
    const uint32_t n = b < 0x80 ? 1 : b < 0xC0 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF8 ? 4 : 0;
    vela::Store32(base, xml::kUtf8LengthTable + 4 * b, n);
  }
  const char* entities[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
  const char chars[] = {'&', '<', '>', '"', '\''};
  for (uint32_t i = 0; i < 5; ++i) {
    PutGuestText(base, entity_texts + 16 * i, entities[i]);
    vela::Store32(base, xml::kEntityTable + 12 * i, entity_texts + 16 * i);
    vela::Store32(base, xml::kEntityTable + 12 * i + 4, uint32_t(std::strlen(entities[i])));
    vela::Store8(base, xml::kEntityTable + 12 * i + 8, uint8_t(chars[i]));
  }
  for (uint32_t id = 0; id < 15; ++id) vela::Store32(base, xml::kErrorTexts + 4 * id, xml::kEmptyString);
  const std::pair<uint32_t, const char*> texts[] = {
      {xml::kDeclarationOpener, "<?xml"}, {xml::kCommentOpener, "<!--"},  {xml::kCommentCloser, "-->"},
      {xml::kSectionOpener, "<![CDATA["}, {xml::kSectionCloser, "]]>"},   {xml::kOtherMarkupOpener, "<!"},
      {xml::kEndTagOpener, "</"},         {xml::kTagCloser, ">"},         {xml::kTextEndMarker, "<"},
      {xml::kDoubleQuoteCloser, "\""},    {xml::kSingleQuoteCloser, "'"}, {xml::kUtf8Name1, "utf-8"},
      {xml::kUtf8Name2, "utf8"},          {xml::kVersionName, "version"}, {xml::kEncodingName, "encoding"},
      {xml::kStandaloneName, "standalone"},
  };
  for (const auto& [at, text] : texts) PutGuestText(base, at, text);
}

}  // namespace pugil::fuzz
