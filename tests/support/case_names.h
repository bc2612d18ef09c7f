// Names of parameterised test cases. A test's name is the name GoogleTest gives it (the test discovery leaves the
// printed parameter out), so it stays the same from build to build: a case without a name generator would be
// named by its index alone. These generators name a case from what it reads as:
//   CaseName          the case's `name` (or `what`, `label`, its pointee's `label`) made a test name; a case
//                     of none of these, with a printer of its own, by its index and what the printer prints
//                     (its first 48 characters)
//   BothImagesName    a list of the two images, the release image first, by "Base013" and "TitleUpdate023"
// A test name holds letters, digits and underscores only; every other character becomes one underscore.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

namespace pugil::testing {

// The text as a test name: letters and digits kept, every run of other characters one underscore, none at the
// ends; empty text gives "Empty".
inline std::string TestName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char c : text) {
    const bool keep = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!keep) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += c;
  }
  return name.empty() ? "Empty" : name;
}

template <class T>
concept NamedCase = requires(const T& c) {
  { c.name } -> std::convertible_to<std::string_view>;
};
template <class T>
concept DescribedCase = requires(const T& c) {
  { c.what } -> std::convertible_to<std::string_view>;
};
template <class T>
concept LabelledCase = requires(const T& c) {
  { c.label } -> std::convertible_to<std::string_view>;
};
template <class T>
concept LabelledPointee = requires(const T& c) {
  { c->label } -> std::convertible_to<std::string_view>;
};

struct CaseName {
  static constexpr std::size_t kMostPrinted = 48;

  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    if constexpr (NamedCase<Case>) {
      return TestName(info.param.name);
    } else if constexpr (DescribedCase<Case>) {
      return TestName(info.param.what);
    } else if constexpr (LabelledCase<Case>) {
      return TestName(info.param.label);
    } else if constexpr (LabelledPointee<Case>) {
      return TestName(info.param->label);
    } else {
      std::string printed = TestName(::testing::PrintToString(info.param));
      if (printed.size() > kMostPrinted) printed.resize(kMostPrinted);  // the index keeps it apart
      return std::to_string(info.index) + "_" + printed;
    }
  }
};

struct BothImagesName {
  template <class Image>
  std::string operator()(const ::testing::TestParamInfo<Image>& info) const {
    return info.index == 0 ? "Base013" : info.index == 1 ? "TitleUpdate023" : std::to_string(info.index);
  }
};

}  // namespace pugil::testing
