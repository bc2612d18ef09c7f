// The apartment initialisation the program entry asks of the operating system. This host has no COM:
// initialisation always succeeds and uninitialisation does nothing.
#pragma once

#include <cstdint>

namespace pugil::os {

// Returns a status: negative on failure.
int32_t CoInitializeApartment();
void CoUninitialize();

}  // namespace pugil::os
