// A small XML tree on the synthetic guest memory, for the tests of routines that read the game's XML files
// through the XML reader: element (type 2) and text (type 1) nodes with their value texts (+32 address, +36
// length), first child at +24 and a sibling link of the tests' own at +40, attributes kept by the test; and
// stubs of the reader's walks and attribute lookup over it, at the addresses the area's list gives them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "tests/support/guest_fixture.h"

namespace pugil::testing {

class XmlTreeTest : public GuestTest {
 public:
  static constexpr uint32_t kNext = 40;  // the tests' own sibling link
  static constexpr uint32_t kEmptyText = 0x8200354Bu;

  // The reader's routines as the area under test names them.
  struct Reader {
    uint32_t first_child_element, next_sibling_element, first_child_element_named, next_sibling_element_named,
        attribute;
  };

 protected:
  void StubXmlReader(const Reader& r) {
    PutString(kEmptyText, "");
    const auto element_from = [](uint8_t* b, uint32_t n) {
      while (n != 0 && vela::Load32(b, n + 20) != 2) n = vela::Load32(b, n + kNext);
      return n;
    };
    const auto named_from = [element_from](uint8_t* b, uint32_t n, uint32_t name) {
      for (n = element_from(b, n); n != 0; n = element_from(b, vela::Load32(b, n + kNext))) {
        if (ValueOf(b, n) == vela::LoadCString(b, name)) return n;
      }
      return 0u;
    };
    Stub(r.first_child_element,
         [element_from](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = element_from(b, vela::Load32(b, c.r3.u32 + 24)); });
    Stub(r.next_sibling_element,
         [element_from](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = element_from(b, vela::Load32(b, c.r3.u32 + kNext)); });
    Stub(r.first_child_element_named, [named_from](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = c.r3.u32 ? named_from(b, vela::Load32(b, c.r3.u32 + 24), c.r4.u32) : 0;
    });
    Stub(r.next_sibling_element_named, [named_from](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = named_from(b, vela::Load32(b, c.r3.u32 + kNext), c.r4.u32);
    });
    Stub(r.attribute, [this](vela::PPCContext& c, uint8_t* b) {
      const auto it = attributes_.find({c.r3.u32, vela::LoadCString(b, c.r4.u32)});
      c.r3.u64 = it == attributes_.end() ? 0 : it->second;
    });
  }

  uint32_t Text(const std::string& s) {
    const uint32_t at = next_text_;
    PutString(at, s);
    next_text_ += uint32_t(s.size() + 16) & ~7u;
    return at;
  }
  // A node under `parent` (0 for a root): type 2 for an element named `value`, 1 for a text node; `class_word`
  // is its first word (the node's class).
  uint32_t Node(uint32_t parent, uint32_t type, const std::string& value, uint32_t class_word = 0) {
    const uint32_t n = next_node_;
    next_node_ += 64;
    if (class_word != 0) PutU32(n, class_word);
    PutU32(n + 20, type);
    PutU32(n + 32, value.empty() ? 0xDEAD0000u : Text(value));
    PutU32(n + 36, uint32_t(value.size()));
    if (parent != 0) {
      if (U32(parent + 24) == 0) {
        PutU32(parent + 24, n);
      } else {
        uint32_t last = U32(parent + 24);
        while (U32(last + kNext) != 0) last = U32(last + kNext);
        PutU32(last + kNext, n);
      }
    }
    return n;
  }
  void Attribute(uint32_t element, const std::string& name, const std::string& value) {
    attributes_[{element, name}] = value.empty() ? kEmptyText : Text(value);
  }

  std::map<std::pair<uint32_t, std::string>, uint32_t> attributes_;
  uint32_t next_node_ = 0x42000000u, next_text_ = 0x43000000u;

 private:
  static std::string ValueOf(uint8_t* b, uint32_t n) {
    return vela::Load32(b, n + 36) == 0 ? std::string() : vela::LoadCString(b, vela::Load32(b, n + 32));
  }
};

}  // namespace pugil::testing
