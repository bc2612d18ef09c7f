/*
 * Attaches SDL virtual joysticks and checks that ConnectedGamepadNames() joins the names of the
 * controllers among them. The first call has to come before AttachPad, since it starts the SDL
 * support that the devices need.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "src/gamepads.h"

namespace pugil {
namespace {

// SDL's virtual joysticks stand in for connected pads.
int AttachPad(const char* name, Uint16 type) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = type;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = name;
  // The result is the device index, or a negative number on failure.
  return SDL_JoystickAttachVirtualEx(&desc);
}

TEST(ConnectedGamepadNamesTest, JoinsTheControllersNamesAndLeavesOtherJoysticksOut) {
  const std::string before = ConnectedGamepadNames();  // starts SDL's controller support
  ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), Uint32(SDL_INIT_GAMECONTROLLER));
  // Pads really plugged into the machine come first in the list, so they go into the expected
  // text.
  const std::string prefix = before.empty() ? "" : before + ", ";

  const int first = AttachPad("Test Pad One", SDL_JOYSTICK_TYPE_GAMECONTROLLER);
  ASSERT_GE(first, 0) << SDL_GetError();
  EXPECT_EQ(ConnectedGamepadNames(), prefix + "Test Pad One");

  const int wheel = AttachPad("Test Wheel", SDL_JOYSTICK_TYPE_WHEEL);
  const int second = AttachPad("Test Pad Two", SDL_JOYSTICK_TYPE_GAMECONTROLLER);
  ASSERT_GE(wheel, 0) << SDL_GetError();
  ASSERT_GE(second, 0) << SDL_GetError();
  const std::string both = ConnectedGamepadNames();
  EXPECT_EQ(both.find("Test Wheel"), std::string::npos) << both;
  EXPECT_EQ(both, prefix + "Test Pad One, Test Pad Two");

  // Highest index first: detaching a device moves down the indexes above it.
  for (int index : {second, wheel, first}) SDL_JoystickDetachVirtual(index);
  EXPECT_EQ(ConnectedGamepadNames(), before);
}

}  // namespace
}  // namespace pugil
