// Glue between the SDL context's loop and the SDL windows. Not part of the public interface.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

namespace vela::ui {

class Window;
class SDLWindowedAppContext;

namespace sdl {

// Whether windows of SDL's video driver `driver` can be seen: false for the drivers that draw nowhere ("offscreen",
// "dummy", "evdev"), unless `asked` (SDL_VIDEODRIVER) names a driver, which is then the user's choice.
bool DriverShowsAWindow(std::string_view driver, std::string_view asked);

// What starts SDL's subsystems (SDL_InitSubSystem's form); tests put in one that fails as a display that does not
// answer at once would. Null puts SDL_InitSubSystem back.
using SubsystemStart = int (*)(Uint32 flags);
void SetSubsystemStartForTesting(SubsystemStart start);

// The SDL video drivers that the display variables lead to: "x11" when DISPLAY is set, "wayland" when
// WAYLAND_DISPLAY is, both (in SDL's own order) when both are; empty when neither names a display.
std::string DisplayDrivers(const char* display, const char* wayland_display);

// Creates the SDL form of a window (not yet open).
std::unique_ptr<Window> NewWindow(SDLWindowedAppContext* context, std::string_view title, uint32_t width,
                                     uint32_t height);

// Hands an event that names a window (window, keyboard, text, mouse, touch) to that window. False when the event
// belongs to no window of ours.
bool DispatchWindowEvent(const SDL_Event& event);

// Closes every open window, calling the listeners' closing slots (the desktop asked the program to quit).
void CloseAllWindows();

// Destroys the SDL side of every window of the context still alive, without notifications; the context calls it
// before it shuts SDL's video down, so that no window is left pointing at freed SDL objects.
void ReleaseAllWindows(const SDLWindowedAppContext* context);

}  // namespace sdl
}  // namespace vela::ui
