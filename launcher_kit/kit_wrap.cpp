// The launcher's wrapped text: lines break at blanks, never inside a figure nor between a figure and its unit.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/kit_imgui.h"
#include "runtime/vela/ui/word_joins.h"

namespace lumo::kit {

namespace {

bool IsWrapBlank(char c) { return c == ' ' || c == '\t'; }

float WrapWidth(const ImFont* font, float size, const char* begin, const char* end) {
  return font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
}

// Appends one line of text (no line break in it) broken to `width`.
void BreakOneLine(const ImFont* font, float size, std::string_view line, float width, std::string& out) {
  const char* const text = line.data();
  if (WrapWidth(font, size, text, text + line.size()) <= width) {
    out.append(line);
    return;
  }
  // The pieces a line may not break inside: each word, with the words that must stay with it and the blanks
  // between them.
  struct Piece {
    size_t begin, end;
  };
  std::vector<Piece> words;
  for (size_t at = 0; at < line.size();) {
    while (at < line.size() && IsWrapBlank(line[at])) ++at;
    if (at == line.size()) break;
    size_t end = at;
    while (end < line.size() && !IsWrapBlank(line[end])) ++end;
    words.push_back({at, end});
    at = end;
  }
  const auto word = [&](size_t i) { return line.substr(words[i].begin, words[i].end - words[i].begin); };
  std::vector<Piece> pieces;
  for (size_t i = 0; i < words.size(); ++i) {
    Piece piece = words[i];
    while (i + 1 < words.size() && vela::KeepsTogether(word(i), word(i + 1))) piece.end = words[++i].end;
    pieces.push_back(piece);
  }

  const float scale = size / font->FontSize;
  size_t line_begin = 0;  // the line being filled starts here (its leading blanks count, as ImGui counts them)
  size_t written = 0;     // the text up to here is in `out`
  for (const Piece& piece : pieces) {
    size_t start = piece.begin;
    if (written > line_begin && WrapWidth(font, size, text + line_begin, text + piece.end) > width) {
      out += '\n';
      line_begin = start;
    } else {
      out.append(line.substr(written, start - written));
    }
    // A piece wider than a whole line is cut as ImGui cuts a word that cannot fit: after its punctuation when
    // that fits, or else after the last character that fits (at least one character a line).
    while (WrapWidth(font, size, text + line_begin, text + piece.end) > width) {
      const char* cut = font->CalcWordWrapPositionA(scale, text + line_begin, text + piece.end, width);
      if (cut <= text + start) {
        unsigned int c = 0;
        cut = text + start + std::max(1, ImTextCharFromUtf8(&c, text + start, text + piece.end));
      }
      size_t kept_end = cut - text;
      while (kept_end > start && IsWrapBlank(line[kept_end - 1])) --kept_end;
      out.append(line.substr(start, kept_end - start));
      out += '\n';
      start = cut - text;
      while (start < piece.end && IsWrapBlank(line[start])) ++start;
      line_begin = start;
    }
    out.append(line.substr(start, piece.end - start));
    written = piece.end;
  }
}

}  // namespace

std::string BreakLines(const ImFont* font, float size, std::string_view text, float width) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t start = 0;;) {
    const size_t end = std::min(text.find('\n', start), text.size());
    BreakOneLine(font, size, text.substr(start, end - start), width, out);
    if (end == text.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

void WrappedText(std::string_view text) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return;
  const float wrap_pos = window->DC.TextWrapPos;
  if (wrap_pos < 0.0f) {
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    return;
  }
  const float width = ImGui::CalcWrapWidthForPos(window->DC.CursorPos, wrap_pos);
  const std::string lines = BreakLines(ImGui::GetFont(), ImGui::GetFontSize(), text, width);
  ImGui::PushTextWrapPos(-1.0f);
  ImGui::TextUnformatted(lines.data(), lines.data() + lines.size());
  ImGui::PopTextWrapPos();
}

void TextWrapped(std::string_view text) {
  const bool pushed = ImGui::GetCurrentWindow()->DC.TextWrapPos < 0.0f;
  if (pushed) ImGui::PushTextWrapPos(0.0f);
  WrappedText(text);
  if (pushed) ImGui::PopTextWrapPos();
}

}  // namespace lumo::kit
