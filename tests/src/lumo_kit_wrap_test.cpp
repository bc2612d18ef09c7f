#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/kit_imgui.h"
#include "runtime/vela/ui/word_joins.h"
#include "tests/src/lumo_kit_harness.h"

namespace {

using lumo_test::Harness;

std::vector<std::string> WrapSplit(std::string_view text, char at) {
  std::vector<std::string> parts;
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(at, start), text.size());
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The default font is monospaced: widths in these tests are a number of its characters.
float WrapColumns(float count) { return count * ImGui::GetFont()->CalcTextSizeA(ImGui::GetFontSize(), FLT_MAX, 0, "a").x; }

std::string WrapBroken(std::string_view text, float columns) {
  return lumo::kit::BreakLines(ImGui::GetFont(), ImGui::GetFontSize(), text, WrapColumns(columns));
}

// Lines break at blanks only: never inside a figure nor between a figure and its unit, where ImGui's own wrap
// breaks after "." and ",". A word wider than the line is still cut as ImGui cuts it.
TEST(LumoKitWrap, LinesBreakAtBlanksAndKeepFiguresWhole) {
  Harness harness;
  struct Case {
    const char* name;
    const char* text;
    float columns;
    const char* shown;
  };
  const Case cases[] = {
      {"fits", "Play applies the changes.", 25, "Play applies the changes."},
      {"one over", "aaaa bbbb", 8, "aaaa\nbbbb"},
      {"a version", "the updated game version 0.0.2.3; removing it", 27,
       "the updated game version\n0.0.2.3; removing it"},
      {"a version at the line's start", "version 0.0.2.3; removing", 10, "version\n0.0.2.3;\nremoving"},
      {"a figure with a comma", "It holds 1,024 files", 10, "It holds\n1,024\nfiles"},
      {"a figure and its unit", "Free space still needed: 28.7 kB.", 30, "Free space still needed:\n28.7 kB."},
      {"a multiplier", "turned off. 2\xC3\x97 MSAA is fastest", 14, "turned off.\n2\xC3\x97 MSAA is\nfastest"},
      {"a size", "Window 1280 \xC3\x97 720 px", 13, "Window\n1280 \xC3\x97 720 px"},
      {"a long word is cut", "abcdefghijkl", 5, "abcde\nfghij\nkl"},
      {"a long path is cut after its punctuation", "see /home/user/.local/share", 12,
       "see\n/home/user/.\nlocal/share"},
      {"line breaks are kept", "aa\n\nbb cc", 4, "aa\n\nbb\ncc"},
      {"runs of blanks become one break", "aa    bb", 4, "aa\nbb"},
      {"empty", "", 4, ""},
  };
  harness.Run([&] {
    for (const Case& c : cases) EXPECT_EQ(WrapBroken(c.text, c.columns), c.shown) << c.name;
    // ImGui's own wrap parted the version at the width of the first row.
    const char* version = "the updated game version 0.0.2.3; removing it";
    const char* end = ImGui::GetFont()->CalcWordWrapPositionA(1.0f, version, version + strlen(version), WrapColumns(27));
    EXPECT_EQ(std::string_view(version, end - version), "the updated game version 0.") << "ImGui's wrap changed";
  });
}

// Drawn, the text looks as ImGui's wrapped text does (font, colour, line spacing, size of the item) wherever the two
// break at the same places, and a text that fits draws exactly as before.
TEST(LumoKitWrap, DrawnAsImGuiDrawsWrappedText) {
  Harness harness(400, 300);
  const auto draw = [&](const char* text, bool ours) {
    std::vector<ImDrawVert> vertices;
    ImVec2 size;
    harness.Run([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(400, 300));
      ImGui::Begin("##wrap", nullptr, ImGuiWindowFlags_NoDecoration);
      ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.5f, 0.6f, 0.7f, 1.0f));
      ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + WrapColumns(12));
      if (ours) {
        lumo::kit::WrappedText(text);
      } else {
        ImGui::TextUnformatted(text);
      }
      ImGui::PopTextWrapPos();
      ImGui::PopStyleColor();
      size = ImGui::GetItemRectSize();
      ImDrawList* list = ImGui::GetWindowDrawList();
      vertices.assign(list->VtxBuffer.begin(), list->VtxBuffer.end());
      ImGui::End();
    });
    return std::make_pair(vertices, size);
  };
  for (const char* text : {"short one", "three words here and more of them", "aaaa bbbb\ncccc"}) {
    const auto [imgui_vertices, imgui_size] = draw(text, false);
    const auto [our_vertices, our_size] = draw(text, true);
    ASSERT_EQ(our_vertices.size(), imgui_vertices.size()) << text;
    for (size_t i = 0; i < our_vertices.size(); ++i) {
      EXPECT_EQ(our_vertices[i].pos.x, imgui_vertices[i].pos.x) << text << " " << i;
      EXPECT_EQ(our_vertices[i].pos.y, imgui_vertices[i].pos.y) << text << " " << i;
      EXPECT_EQ(our_vertices[i].col, imgui_vertices[i].col) << text << " " << i;
    }
    EXPECT_EQ(our_size.x, imgui_size.x) << text;
    EXPECT_EQ(our_size.y, imgui_size.y) << text;
  }
  // Where ImGui parts the version, ours takes it to the next line whole: one line more, at the same spacing.
  const auto [imgui_vertices, imgui_size] = draw("version 0.0.2.3 is out", false);
  const auto [our_vertices, our_size] = draw("version 0.0.2.3 is out", true);
  EXPECT_EQ(our_size.y, imgui_size.y + ImGui::GetFontSize());
}

// Texts drawn at random from words, figures, units, multipliers and sizes, broken at random widths wider than any
// of their pieces: the words come out whole and in their order, words that stay together share a line, no line is
// wider than the width, and no line could have taken the next line's first piece. PUGIL_KIT_WRAP_SEED and
// PUGIL_KIT_WRAP_ROUNDS choose other texts and more of them.
TEST(LumoKitWrap, SeededTextsKeepFiguresWhole) {
  Harness harness;
  const char* seed_text = std::getenv("PUGIL_KIT_WRAP_SEED");
  const char* rounds_text = std::getenv("PUGIL_KIT_WRAP_ROUNDS");
  const unsigned seed = seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 2026u;
  const int rounds = rounds_text ? std::atoi(rounds_text) : 500;
  std::mt19937 random(seed);
  const std::vector<std::string> words = {
      "Free", "space", "needed:", "version", "0.0.2.3;", "0.0.1.3.", "28.7", "1,024", "(12", "kB", "kB.", "MB,",
      "%",    "ms)",   "MiB/s",   "2\xC3\x97", "4x",    "MSAA",     "\xC3\x97", "1280", "a.b,c", "end.", "x"};
  harness.Run([&] {
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize();
    const auto width_of = [&](const std::string& text) {
      return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
    };
    for (int round = 0; round < rounds; ++round) {
      std::vector<std::string> drawn;
      std::string text;
      const int length = 1 + static_cast<int>(random() % 30);
      for (int i = 0; i < length; ++i) {
        drawn.push_back(words[random() % words.size()]);
        text += (i ? " " : "") + drawn.back();
      }
      // At least as wide as the widest piece, so that no piece is cut.
      float columns = 12 + static_cast<float>(random() % 50);
      std::string piece = drawn[0];
      for (size_t i = 1; i <= drawn.size(); ++i) {
        if (i < drawn.size() && vela::KeepsTogether(drawn[i - 1], drawn[i])) {
          piece += " " + drawn[i];
          continue;
        }
        columns = std::max(columns, std::ceil(width_of(piece) / WrapColumns(1)));
        if (i < drawn.size()) piece = drawn[i];
      }
      const float width = WrapColumns(columns);
      const std::string shown = lumo::kit::BreakLines(font, size, text, width);
      SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", columns " +
                   std::to_string(columns) + ": [" + text + "]\n" + shown);
      const std::vector<std::string> lines = WrapSplit(shown, '\n');
      std::vector<std::string> out;
      for (size_t l = 0; l < lines.size(); ++l) {
        const std::vector<std::string> line_words = WrapSplit(lines[l], ' ');
        EXPECT_LE(width_of(lines[l]), width);
        if (l > 0) {
          EXPECT_FALSE(vela::KeepsTogether(out.back(), line_words.front())) << "parted at line " << l;
          // The previous line could not have taken this line's first piece.
          std::string piece = line_words.front();
          for (size_t w = 1; w < line_words.size() && vela::KeepsTogether(line_words[w - 1], line_words[w]); ++w) {
            piece += " " + line_words[w];
          }
          EXPECT_GT(width_of(lines[l - 1] + " " + piece), width) << "line " << l;
        }
        out.insert(out.end(), line_words.begin(), line_words.end());
      }
      ASSERT_EQ(out, drawn);
    }
  });
}

}  // namespace

namespace {

// A page row's wrapped value in the launcher (the Play page's note is one): at several window widths, a text of
// versions between blanks has whole versions on every line, whatever the column's width.
TEST(LumoKitWrap, ARowsWrappedValueKeepsEveryVersionWhole) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += i ? " 0.0.2.3" : "0.0.2.3";
  for (const float width : {1280.0f, 1000.0f, 800.0f, 720.0f, 640.0f}) {
    Harness harness(width, 600);
    lumo_test::MemoryStore store{"true", "false"};
    ImRect item;
    std::function<void(lumo::Ui&)> draw = [&](lumo::Ui& ui) {
      ui.InfoRow("Note", text.c_str());
      item = lumo_test::LastItem();
    };
    lumo::Launcher launcher(lumo_test::OnePage(&store, &draw));
    harness.Frame(launcher);
    harness.Frame(launcher);
    // The glyphs drawn inside the value's rectangle (four vertices each, in the order they are drawn), counted by
    // line: a line starts where a glyph is left of the one before. A version is seven glyphs.
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    std::vector<int> glyphs_per_line;
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
      const ImVector<ImDrawVert>& vertices = window->DrawList->VtxBuffer;
      float last_x = FLT_MAX;
      for (int i = 0; i + 3 < vertices.Size;) {
        const ImDrawVert& v = vertices[i];
        if (v.uv.x == white.x && v.uv.y == white.y) {
          ++i;
          continue;
        }
        i += 4;
        if (!item.Contains(v.pos)) continue;
        if (v.pos.x < last_x) glyphs_per_line.push_back(0);
        ++glyphs_per_line.back();
        last_x = v.pos.x;
      }
    }
    const size_t lines = glyphs_per_line.size();
    for (size_t l = 0; l < lines; ++l) {
      EXPECT_EQ(glyphs_per_line[l] % 7, 0) << "width " << width << ", line " << l << ": " << glyphs_per_line[l];
    }
    EXPECT_GE(lines, 2u) << width;
  }
}

}  // namespace
