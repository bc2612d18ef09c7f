// A small XML tree on the synthetic guest memory for the readers of screen-set nodes: element nodes with
// their value text, property children with a text node, and stubs of the XML walk and of the name hash
// (the standard CRC-32 of the upper-cased name) that answer from it.
#pragma once

#include <zlib.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "tests/support/guest_fixture.h"

namespace xml_tree_test {

inline uint32_t NameHash(const std::string& name) {
  if (name.empty()) return 0;
  std::string upper = name;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(upper.data()), uInt(upper.size())));
}

template <typename Base>
class WithXmlTree : public Base {
 public:
  static constexpr uint32_t kNodes = 0x40600000u, kTexts = 0x40700000u, kEmptyText = 0x8200354Bu;
  static constexpr uint32_t kFirstChild = 0x18, kValue = 0x20, kValueLength = 0x24;

  // Stubs of the walk over child elements and of the name hash; `hash_of` gives tags known by hash only.
  void InstallXmlTree(uint32_t first_child, uint32_t next_sibling, uint32_t first_named, uint32_t hash_name) {
    this->PutString(kEmptyText, "");
    this->Stub(first_child, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = children_.find(c.r3.u32);
      c.r3.u64 = it == children_.end() || it->second.empty() ? 0 : it->second.front();
    });
    this->Stub(next_sibling, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = next_[c.r3.u32]; });
    if (first_named != 0) {
      this->Stub(first_named, [this](vela::PPCContext& c, uint8_t*) {
        const std::string name = Str(c.r4.u32);
        const uint32_t node = c.r3.u32;
        c.r3.u64 = 0;
        for (const uint32_t child : children_[node]) {
          if (Str(Load(child + kValue)) == name) {
            c.r3.u64 = child;
            return;
          }
        }
      });
    }
    this->Stub(hash_name, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = hash_of_text_.find(c.r3.u32);
      c.r3.u64 = it != hash_of_text_.end() ? it->second : NameHash(Str(c.r3.u32));
    });
  }

  uint32_t Text(const std::string& s) {
    const uint32_t at = kTexts + text_used_;
    this->PutString(at, s);
    text_used_ += uint32_t(s.size()) + 1;
    return at;
  }
  // An element node with its value (its tag text).
  uint32_t Node(const std::string& value) {
    const uint32_t node = kNodes + 0x40 * nodes_++;
    this->PutU32(node + kValue, Text(value));
    this->PutU32(node + kValueLength, uint32_t(value.size()));
    return node;
  }
  // A child element of `parent`, with a text node when `text` is given.
  uint32_t Tag(uint32_t parent, const std::string& name, const char* text = nullptr) {
    const uint32_t tag = Node(name);
    if (text != nullptr) this->PutU32(tag + kFirstChild, Node(text));
    auto& list = children_[parent];
    if (!list.empty()) next_[list.back()] = tag;
    list.push_back(tag);
    return tag;
  }
  // A child whose tag name hashes to `hash` (the tags of the game known by their hashes only).
  uint32_t HashedTag(uint32_t parent, uint32_t hash, const char* text = nullptr) {
    const uint32_t tag = Tag(parent, "tag" + std::to_string(nodes_), text);
    hash_of_text_[Load(tag + kValue)] = hash;
    return tag;
  }
  // The text node's value of a child made by Tag.
  uint32_t TextOf(uint32_t tag) const { return Load(Load(tag + kFirstChild) + kValue); }

 protected:
  std::string Str(uint32_t a) const { return this->String(a); }
  uint32_t Load(uint32_t a) const { return this->U32(a); }

  uint32_t nodes_ = 0, text_used_ = 0;
  std::map<uint32_t, std::vector<uint32_t>> children_;
  std::map<uint32_t, uint32_t> next_;
  std::map<uint32_t, uint32_t> hash_of_text_;
};

}  // namespace xml_tree_test
