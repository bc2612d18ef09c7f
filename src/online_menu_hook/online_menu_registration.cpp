// The online menu hooks in the running image's function table: the XML reader, the help-text load and the screen
// main-text query, each in front of the routine that stood at its address.
#include "src/guest_hooks.h"
#include "src/online_menu_hook/online_menu_hooks.h"
#include "src/online_runtime/online_glue.h"

namespace pugil::online_menu {

namespace {

template <class Image>
void PlaceOnlineMenuHooks(uint8_t* base) {
  GuestHook<&WithRecord<Image::kMenu, &ParseXml>, Image::kMenu.parse_xml>::Place(base);
  GuestHook<&WithRecord<Image::kMenu, &LoadHelpText>, Image::kMenu.load_help_text>::Place(base);
  GuestHook<&WithRecord<Image::kMenu, &ScreenMainText>, Image::kMenu.screen_main_text>::Place(base);
}

}  // namespace

void RegisterOnlineMenuHooks(uint8_t* base, guest::Image image) {
  if (image == guest::Image::TitleUpdate023) {
    PlaceOnlineMenuHooks<TitleUpdate023PlayerMatch>(base);
  } else {
    PlaceOnlineMenuHooks<Base013PlayerMatch>(base);
  }
}

}  // namespace pugil::online_menu
