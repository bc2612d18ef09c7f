// A small, strict JSON reader shared by the updater, the online service client and the bug-report store. It
// accepts RFC 8259 JSON and refuses, with one plain message, documents nested deeper than 64 arrays and objects,
// objects that repeat a key, strings that are not well-formed UTF-8 and numbers outside the range of a double.
// It has no size limit of its own: callers reading from the network bound the text themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::update::json {

enum class Kind : int32_t {
  Null = 0,
  Bool = 1,
  Number = 2,
  String = 3,
  Array = 4,
  Object = 5,
};

struct Value;
using Array = std::vector<Value>;
// Members sorted by byte-wise key comparison; std::less<> lets callers look keys up by string_view.
using Object = std::map<std::string, Value, std::less<>>;

// An immutable tree node. Only the fields of the value's kind are set; copies share their list or map.
struct Value {
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0.0;
  int64_t integer = 0;     // valid when isInteger is set
  bool isInteger = false;  // the number's text was an integer that fits in 64 bits
  std::string string;      // UTF-8, may hold zero bytes
  std::shared_ptr<const Array> array;
  std::shared_ptr<const Object> object;

  // The map of an Object; one shared empty map for anything else.
  const Object& AsObject() const;
  // The elements of an Array; one shared empty list for anything else.
  const Array& AsArray() const;
};

// Parses the whole text as one JSON value. On failure returns nothing and, when error is given, replaces its
// content with the reason; on success error is left as it was.
std::optional<Value> JsonParse(std::string_view text, std::string* error = nullptr);

// The member of an Object with exactly this key; null when the value is no Object or has no such member. The
// pointer lives as long as the value's map.
const Value* JsonFindMember(const Value& value, std::string_view key);

}  // namespace lumo::update::json
