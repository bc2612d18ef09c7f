// The port's own version, as the launcher, the log, the updater and bug reports show it.
#pragma once

namespace pugil {

inline constexpr const char* kPortVersion = "0.4.0";

}  // namespace pugil
