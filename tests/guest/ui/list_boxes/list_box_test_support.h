// What the list box tests share: the bump heap and the real arrays, the scroll layouts' axis arithmetic and
// the list box's own routines; the game's zero and one constants; a list box laid out with its class table,
// axes and cells; and a small XML tree whose walk, names and texts the stubs answer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/list_boxes/list_box.h"
#include "guest/ui/list_boxes/routines.h"
#include "guest/ui/scroll_layouts/routines.h"
#include "tests/guest/ui/arrays/array_test_support.h"

namespace list_box_test {

namespace lb = guest::list_box;
namespace xt = guest::element_xml::xml_text;

inline constexpr uint32_t kBox = 0x40010000u, kElements = 0x40100000u, kElementBytes = 0x400;
inline constexpr uint32_t kUpdate = 0x82500500u, kElementTable = 0x40030000u;
inline constexpr uint32_t kDelete = 0x82500600u, kPartCount = 0x82500700u, kRelease = 0x82500800u;
inline constexpr uint32_t kNodes = 0x40600000u, kNodeBytes = 0x80, kStrings = 0x40700000u;

class ListBoxTest : public array_test::HeapTest {
 protected:
  void SetUp() override {
    HeapTest::SetUp();
    InstallTable(guest::routine_lists::ui_scroll_layouts);
    InstallTable(guest::routine_lists::ui_list_boxes);
    PutFloat(lb::kZeroFloat, 0.0f);
    PutFloat(lb::kOneFloat, 1.0f);
    for (uint32_t lane = 0; lane < 16; lane += 4) {
      PutFloat(lb::kZeroVector + lane, 0.0f);
      PutFloat(lb::kOnesVector + lane, 1.0f);
    }
    std::vector<uint32_t> table(12, 0);
    table[1] = guest::addr::UIListBox_Init;
    table[5] = kUpdate;
    PutWords(lb::kListBoxClassTable, table);
    table[1] = 0;
    table[4] = kDelete;
    table[8] = kPartCount;
    table[11] = kRelease;
    PutWords(kElementTable, table);
    for (uint32_t a : {kUpdate, kDelete, kRelease}) Stub(a);
    Stub(kPartCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 4; });
    PutU32(kBox + lb::kClassTable, lb::kListBoxClassTable);
  }

  static uint32_t Element(uint32_t n) { return kElements + kElementBytes * n; }
  static uint32_t Axis(uint32_t i) { return lb::AxisAt(kBox, i); }
  // An element of the given type with the elements' class table.
  uint32_t MakeElement(uint32_t n, uint32_t type) {
    PutU32(Element(n) + lb::kClassTable, kElementTable);
    PutU32(Element(n) + lb::kKindWord, type);
    return Element(n);
  }
  void SetAxis(uint32_t i, int32_t total, int32_t visible, int32_t first, int32_t cursor, uint32_t flags = 0) {
    PutWords(Axis(i) + lb::kAxisTotal, {uint32_t(total), uint32_t(visible), uint32_t(first), uint32_t(cursor), flags});
  }
  // A columns x rows list box whose cell i holds element `elements[i]` (0 = none, n = Element(n)), each
  // element of `type` with `flags`.
  uint32_t Cells(int32_t columns, int32_t rows, const std::vector<uint32_t>& elements, uint32_t type = lb::kTextKind,
                 uint32_t flags = 0) {
    SetAxis(0, columns, columns, 0, 0);
    SetAxis(1, rows, rows, 0, 0);
    const uint32_t n = uint32_t(columns * rows);
    const uint32_t cells = 0x40200000u, data = 0x40201000u;
    PutWords(cells, {n, n, lb::kCellBytes, data});
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t e = i < elements.size() ? elements[i] : 0;
      PutU32(Cell(i) + lb::kCellElement, e == 0 ? 0 : MakeElement(e, type));
      if (e != 0) PutU32(Element(e) + lb::kFlags, flags);
    }
    PutU32(kBox + lb::kCells, cells);
    return cells;
  }
  static uint32_t Cell(uint32_t i) { return 0x40201000u + lb::kCellBytes * i; }
  uint32_t Flags(uint32_t element) const { return U32(element + lb::kFlags); }
  void PutVector(uint32_t at, float x, float y, float z, float w) {
    PutFloat(at, x);
    PutFloat(at + 4, y);
    PutFloat(at + 8, z);
    PutFloat(at + 12, w);
  }
  std::vector<float> Vector(uint32_t at) const { return {Float(at), Float(at + 4), Float(at + 8), Float(at + 12)}; }

  // The XML tree: a node under `parent` (0 for a root) with the name hash and the text.
  uint32_t Node(uint32_t parent, uint32_t hash, const std::string& text = "") {
    const uint32_t node = kNodes + kNodeBytes * uint32_t(nodes_++);
    const uint32_t name = node + 0x70;
    PutU32(node + xt::kNodeValue, name);
    PutU32(node + xt::kNodeValueLength, 1);
    hashes_[name] = hash;
    if (!text.empty()) {
      const uint32_t value = node + 0x40, string = kStrings + 0x40 * uint32_t(nodes_);
      PutString(string, text);
      PutU32(node + xt::kNodeFirstChild, value);
      PutU32(value + xt::kNodeValue, string);
      PutU32(value + xt::kNodeValueLength, uint32_t(text.size()));
    }
    if (parent != 0) children_[parent].push_back(node);
    return node;
  }
  // The text address a node's text child holds (what the readers pass on).
  uint32_t TextOf(uint32_t node) const { return U32(U32(node + xt::kNodeFirstChild) + xt::kNodeValue); }
  // Hashes that texts (not names) give, for the readers that hash a text.
  void HashText(uint32_t node, uint32_t hash) { hashes_[TextOf(node)] = hash; }
  void StubXml() {
    Stub(guest::addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = children_.find(c.r3.u32);
      c.r3.u64 = it == children_.end() || it->second.empty() ? 0 : it->second[0];
    });
    Stub(guest::addr::XmlNode_NextSiblingElement, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t node = c.r3.u32;
      c.r3.u64 = 0;
      for (const auto& [parent, list] : children_) {
        for (size_t i = 0; i + 1 < list.size(); ++i) {
          if (list[i] == node) c.r3.u64 = list[i + 1];
        }
      }
    });
    Stub(guest::addr::XmlNode_FirstChildElementNamed, [this](vela::PPCContext& c, uint8_t*) {
      uint32_t found = 0;
      for (uint32_t child : children_[c.r3.u32]) {
        if (found == 0 && hashes_[child + 0x70] == c.r4.u32) found = child;
      }
      c.r3.u64 = found;
    });
    Stub(guest::addr::HashName, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = hashes_.find(c.r3.u32);
      c.r3.u64 = it == hashes_.end() ? 0 : it->second;
    });
  }

  int nodes_ = 0;
  std::map<uint32_t, std::vector<uint32_t>> children_;
  std::map<uint32_t, uint32_t> hashes_;
};

}  // namespace list_box_test
