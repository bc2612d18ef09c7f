/*
 * Reports COM apartment setup as successful, keeping no state.
 */
#include "os/com.h"

namespace pugil::os {

int32_t CoInitializeApartment() { return 0; }
void CoUninitialize() {}

}  // namespace pugil::os
