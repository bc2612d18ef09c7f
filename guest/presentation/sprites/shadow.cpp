// The soft shadow of a fighter sprite in the shadow layer: not drawn yet.
#include "guest/presentation/sprites/sprite_draw.h"

namespace guest {

void presentation_sprites::DrawShadow(Caller&, uint8_t*, const Sprite&) {}

}  // namespace guest
