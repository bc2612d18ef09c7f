// Key binds: named actions that run when their key goes down in a window.
#pragma once

#include <functional>
#include <string_view>

namespace vela::ui {

struct KeyEvent;

// Registers (or replaces, keeping its place) the bind of this name. The key is a key name of keys.h ("F3",
// "Backtick"). False, and nothing registered, for an empty name or a key name that is not known.
bool RegisterBind(std::string_view name, std::string_view default_key, std::string_view description,
                  std::function<void()> action);
// Removes the bind; a name that is not registered is ignored.
void UnregisterBind(std::string_view name);

// Runs, in the order of registration, the action of every bind whose key the event carries, and marks the event
// handled when one ran. Key repeats and events already handled run nothing. True when an action ran. Actions may
// register and unregister binds.
bool ProcessKeyEvent(KeyEvent& event);

}  // namespace vela::ui
