// The strict JSON reader on any text: a refusal always says why; an accepted document nests at most 64 levels,
// holds only strings whose multi-byte sequences are whole, finite numbers and objects with unique keys in byte order, and written
// out again it reads back as the same tree.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "launcher_kit/json_reader.h"

namespace {

namespace json = lumo::update::json;

// The reader's own sense of well-formed: each lead byte followed by as many continuation bytes as it announces
// (overlong forms, encoded surrogates and values above U+10FFFF are let through on purpose).
bool WellFormedUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    const size_t follow = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 9;
    if (follow == 9 || follow > s.size() - i) return false;
    for (size_t k = 0; k < follow; ++k) {
      if ((static_cast<unsigned char>(s[i++]) >> 6) != 2) return false;
    }
  }
  return true;
}

void WriteString(std::string& out, const std::string& s) {
  out += '"';
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || c == '"' || c == '\\') {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04x", b);
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

void Write(std::string& out, const json::Value& v) {
  switch (v.kind) {
    case json::Kind::Null: out += "null"; break;
    case json::Kind::Bool: out += v.boolean ? "true" : "false"; break;
    case json::Kind::Number: {
      char text[40];
      if (v.isInteger) {
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(v.integer));
      } else {
        std::snprintf(text, sizeof(text), "%.17g", v.number);
      }
      out += text;
      break;
    }
    case json::Kind::String: WriteString(out, v.string); break;
    case json::Kind::Array: {
      out += '[';
      bool first = true;
      for (const json::Value& e : v.AsArray()) {
        if (!first) out += ',';
        first = false;
        Write(out, e);
      }
      out += ']';
      break;
    }
    case json::Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [key, e] : v.AsObject()) {
        if (!first) out += ',';
        first = false;
        WriteString(out, key);
        out += ':';
        Write(out, e);
      }
      out += '}';
      break;
    }
  }
}

// Checks the value's own properties; returns its nesting depth (1 for an array or object of scalars).
int Check(const json::Value& v) {
  switch (v.kind) {
    case json::Kind::Number:
      FUZZ_CHECK(std::isfinite(v.number));
      if (v.isInteger) FUZZ_CHECK(v.number == static_cast<double>(v.integer));
      return 0;
    case json::Kind::String: FUZZ_CHECK(WellFormedUtf8(v.string)); return 0;
    case json::Kind::Array: {
      FUZZ_CHECK(v.array != nullptr);
      int depth = 0;
      for (const json::Value& e : v.AsArray()) depth = std::max(depth, Check(e));
      return depth + 1;
    }
    case json::Kind::Object: {
      FUZZ_CHECK(v.object != nullptr);
      int depth = 0;
      const std::string* previous = nullptr;
      for (const auto& [key, e] : v.AsObject()) {
        FUZZ_CHECK(WellFormedUtf8(key));
        FUZZ_CHECK(previous == nullptr || *previous < key);
        FUZZ_CHECK(json::JsonFindMember(v, key) == &e);
        previous = &key;
        depth = std::max(depth, Check(e));
      }
      return depth + 1;
    }
    default: return 0;
  }
}

bool Same(const json::Value& a, const json::Value& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case json::Kind::Null: return true;
    case json::Kind::Bool: return a.boolean == b.boolean;
    case json::Kind::Number: return a.number == b.number && (!a.isInteger || (b.isInteger && a.integer == b.integer));
    case json::Kind::String: return a.string == b.string;
    case json::Kind::Array: {
      const json::Array& x = a.AsArray();
      const json::Array& y = b.AsArray();
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i) {
        if (!Same(x[i], y[i])) return false;
      }
      return true;
    }
    case json::Kind::Object: {
      const json::Object& x = a.AsObject();
      const json::Object& y = b.AsObject();
      if (x.size() != y.size()) return false;
      for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
        if (i->first != j->first || !Same(i->second, j->second)) return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error = "untouched";
  const std::optional<json::Value> value = json::JsonParse(text, &error);
  if (!value) {
    FUZZ_CHECK(!error.empty() && error != "untouched");
    return 0;
  }
  FUZZ_CHECK(error == "untouched");
  FUZZ_CHECK(Check(*value) <= 64);

  std::string written;
  Write(written, *value);
  std::string again_error;
  const std::optional<json::Value> again = json::JsonParse(written, &again_error);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(Same(*value, *again));
  return 0;
}
