// The extra fighters' screen-set builders on any text: each either changes the text or leaves it exactly as it
// was, and a changed text is declined by the same builder the second time.
#include <cstdint>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "src/character/ending_screen_patch.h"
#include "src/character/move_list_patch.h"
#include "src/character/results_screen_patch.h"
#include "src/character/screen_set_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace c = pugil::character;
  const std::string loaded(reinterpret_cast<const char*>(data), size);
  for (auto builder : {&c::PatchMoveListScreen, &c::PatchMoveListScripts, &c::PatchResultsScreen, &c::PatchResultsScripts, &c::PatchResultsGrid,
                       &c::PatchResultsHighlightAnims}) {
    std::string text = loaded;
    if (!builder(text)) {
      FUZZ_CHECK(text == loaded);
    } else {
      const std::string patched = text;
      FUZZ_CHECK(!builder(text) && text == patched);
    }
  }
  for (const c::VezovEndingDescriptor& descriptor : c::kVezovEndingDescriptors) {
    for (auto builder : {&c::PatchEndingScreen, &c::PatchEndingDescriptors}) {
      std::string text = loaded;
      if (!builder(text, descriptor)) {
        FUZZ_CHECK(text == loaded);
      } else {
        FUZZ_CHECK(!builder(text, descriptor));
      }
    }
  }
  std::string text = loaded;
  if (!c::SetXmlPosY(text, 0, 1.5f)) FUZZ_CHECK(text == loaded);
  text = loaded;
  if (!c::SetXmlSizeY(text, 0, 1.5f)) FUZZ_CHECK(text == loaded);
  const c::XmlElementRange range = c::FindXmlElementByName(loaded, "a", "UIText", 0, loaded.size());
  if (range.found()) FUZZ_CHECK(range.start < range.end && range.end <= loaded.size());
  return 0;
}
