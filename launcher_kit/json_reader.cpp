#include "launcher_kit/json_reader.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "launcher_kit/utf8.h"

namespace lumo::update::json {

namespace {

// Open arrays and objects allowed at once; bounds the parser's recursion, so hostile input cannot exhaust the stack.
constexpr int32_t kMaxDepth = 64;

bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lead bytes and continuation bytes only; overlong forms, encoded surrogates and values above U+10FFFF pass.
bool IsWellFormedUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t follow;
    if (lead < 0x80) {
      follow = 0;
    } else if ((lead & 0xE0) == 0xC0) {
      follow = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      follow = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      follow = 3;
    } else {
      return false;
    }
    if (follow > s.size() - i - 1) return false;
    for (size_t k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += follow + 1;
  }
  return true;
}

}  // namespace

// The state of one parse.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  bool ParseDocument(Value& out) {
    SkipWhitespace();
    if (!ParseValue(out)) return false;
    SkipWhitespace();
    if (pos_ < text_.size()) return Fail("unexpected text after the JSON value");
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return text_[pos_]; }

  void SkipWhitespace() {
    while (pos_ < text_.size() && IsWhitespace(text_[pos_])) ++pos_;
  }

  // The first error wins; later ones only unwind.
  bool Fail(const char* message) {
    if (error_.empty()) error_ = message;
    return false;
  }

  bool ParseValue(Value& out) {
    SkipWhitespace();
    if (AtEnd()) return Fail("unexpected end of JSON");
    switch (Peek()) {
      case '"':
        out.kind = Kind::String;
        return ParseString(out.string);
      case '[':
        return ParseArray(out);
      case '{':
        return ParseObject(out);
      case 't':
        if (!ParseLiteral("true")) return Fail("invalid JSON literal");
        out.kind = Kind::Bool;
        out.boolean = true;
        return true;
      case 'f':
        if (!ParseLiteral("false")) return Fail("invalid JSON literal");
        out.kind = Kind::Bool;
        out.boolean = false;
        return true;
      case 'n':
        if (!ParseLiteral("null")) return Fail("invalid JSON literal");
        out.kind = Kind::Null;
        return true;
      default:
        return ParseNumber(out);
    }
  }

  // Matches the literal's bytes only; the byte after it is the caller's business.
  bool ParseLiteral(std::string_view literal) {
    if (text_.substr(pos_, literal.size()) != literal) return false;
    pos_ += literal.size();
    return true;
  }

  bool Open() {
    if (depth_ >= kMaxDepth) return Fail("JSON nesting is too deep");
    ++depth_;
    ++pos_;  // the bracket or brace
    return true;
  }

  bool ParseArray(Value& out) {
    if (!Open()) return false;
    auto list = std::make_shared<Array>();
    out.kind = Kind::Array;
    out.array = list;
    SkipWhitespace();
    if (!AtEnd() && Peek() == ']') {
      ++pos_;
      --depth_;
      return true;
    }
    while (true) {
      Value element;
      if (!ParseValue(element)) return false;
      list->push_back(std::move(element));
      SkipWhitespace();
      if (!AtEnd() && Peek() == ',') {
        ++pos_;
        continue;
      }
      if (!AtEnd() && Peek() == ']') {
        ++pos_;
        --depth_;
        return true;
      }
      return Fail("expected ',' or ']' in a JSON array");
    }
  }

  bool ParseObject(Value& out) {
    if (!Open()) return false;
    auto map = std::make_shared<Object>();
    out.kind = Kind::Object;
    out.object = map;
    SkipWhitespace();
    if (!AtEnd() && Peek() == '}') {
      ++pos_;
      --depth_;
      return true;
    }
    while (true) {
      SkipWhitespace();
      std::string key;
      if (!ParseString(key)) return false;
      SkipWhitespace();
      if (AtEnd() || Peek() != ':') return Fail("expected ':' after a JSON object key");
      ++pos_;
      Value member;
      if (!ParseValue(member)) return false;
      // Keys are compared after unescaping, so "a" and "\u0061" are the same key.
      if (map->find(key) != map->end()) return Fail("duplicate JSON object key");
      map->emplace(std::move(key), std::move(member));
      SkipWhitespace();
      if (!AtEnd() && Peek() == ',') {
        ++pos_;
        continue;
      }
      if (!AtEnd() && Peek() == '}') {
        ++pos_;
        --depth_;
        return true;
      }
      return Fail("expected ',' or '}' in a JSON object");
    }
  }

  bool ParseNumber(Value& out) {
    const size_t start = pos_;
    size_t p = pos_;
    const size_t n = text_.size();
    if (p < n && text_[p] == '-') ++p;
    if (p < n && text_[p] == '0') {
      ++p;
    } else if (p < n && text_[p] >= '1' && text_[p] <= '9') {
      while (p < n && IsDigit(text_[p])) ++p;
    } else {
      return Fail("invalid JSON number");
    }
    const size_t mantissa_end_integer = p;
    bool integral = true;
    if (p < n && text_[p] == '.') {
      integral = false;
      ++p;
      if (p >= n || !IsDigit(text_[p])) return Fail("invalid JSON number");
      while (p < n && IsDigit(text_[p])) ++p;
    }
    const size_t mantissa_end = p;
    if (p < n && (text_[p] == 'e' || text_[p] == 'E')) {
      integral = false;
      ++p;
      if (p < n && (text_[p] == '+' || text_[p] == '-')) ++p;
      if (p >= n || !IsDigit(text_[p])) return Fail("invalid JSON number");
      while (p < n && IsDigit(text_[p])) ++p;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + p;

    out.kind = Kind::Number;
    if (integral) {
      int64_t whole = 0;
      const auto [end, ec] = std::from_chars(first, text_.data() + mantissa_end_integer, whole);
      if (ec == std::errc() && end == last) {
        out.integer = whole;
        out.isInteger = true;
      }
    }

    bool nonzero_digit = false;
    for (size_t i = start; i < mantissa_end; ++i) {
      if (text_[i] >= '1' && text_[i] <= '9') {
        nonzero_digit = true;
        break;
      }
    }
    double value = 0.0;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || end != last || !std::isfinite(value) || (nonzero_digit && value == 0.0)) {
      return Fail("invalid JSON number");
    }
    out.number = value;
    pos_ = p;
    return true;
  }

  // The four hex digits after "\u"; pos_ stands on the first of them.
  bool ReadHex4(uint32_t& unit) {
    if (text_.size() - pos_ < 4) return Fail("unfinished unicode escape in a JSON string");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexDigitValue(text_[pos_ + i]);
      if (digit < 0) return Fail("invalid unicode escape in a JSON string");
      unit = (unit << 4) | static_cast<uint32_t>(digit);
    }
    pos_ += 4;
    return true;
  }

  bool ParseUnicodeEscape(std::string& out) {
    uint32_t unit = 0;
    if (!ReadHex4(unit)) return false;
    uint32_t code_point = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (text_.size() - pos_ < 2 || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
        return Fail("unpaired high surrogate in a JSON string");
      }
      pos_ += 2;
      uint32_t low = 0;
      if (!ReadHex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return Fail("invalid low surrogate in a JSON string");
      code_point = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return Fail("unpaired low surrogate in a JSON string");
    }
    AppendUtf8(out, code_point);
    return true;
  }

  bool ParseString(std::string& out) {
    if (AtEnd() || Peek() != '"') return Fail("expected a JSON string");
    ++pos_;
    out.clear();
    while (true) {
      if (AtEnd()) return Fail("unfinished JSON string");
      const char c = text_[pos_++];
      if (c == '"') break;
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a JSON string");
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (AtEnd()) return Fail("unfinished escape in a JSON string");
      const char e = text_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out.push_back(e);
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u':
          if (!ParseUnicodeEscape(out)) return false;
          break;
        default:
          return Fail("invalid escape in a JSON string");
      }
    }
    if (!IsWellFormedUtf8(out)) return Fail("invalid UTF-8 in a JSON string");
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int32_t depth_ = 0;
  std::string error_;
};

const Object& Value::AsObject() const {
  // Built once, thread-safely, on first use; lives until the program exits.
  static const Object kEmpty;
  return kind == Kind::Object && object ? *object : kEmpty;
}

const Array& Value::AsArray() const {
  static const Array kEmpty;
  return kind == Kind::Array && array ? *array : kEmpty;
}

std::optional<Value> JsonParse(std::string_view text, std::string* error) {
  JsonParser parser(text);
  Value value;
  if (!parser.ParseDocument(value)) {
    if (error) *error = parser.error();
    return std::nullopt;
  }
  return value;
}

const Value* JsonFindMember(const Value& value, std::string_view key) {
  if (value.kind != Kind::Object || !value.object) return nullptr;
  const auto it = value.object->find(key);
  return it == value.object->end() ? nullptr : &it->second;
}

}  // namespace lumo::update::json
