// The picture kept on the screen while another executable starts.
#include "guest/engine/app/app_common.h"

namespace guest::app {

// Not drawn yet: the display keeps whatever it showed last.
void LaunchHandover(vela::PPCContext&, uint8_t*, uint32_t) {}

}  // namespace guest::app
