// Video-list props A and B: screen-fixed props of the tile-loading family whose set-up takes the attribute
// byte first and then, for variant 0, writes its video list.
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/tile_sprites.h"

namespace guest {

namespace objects::stage_props::video_list_detail {
inline constexpr TileSpriteType kPropA{0x83A33B50u, 0x83A33B64u, 8, 0x83B4DB44u, true};
inline constexpr TileSpriteType kPropB{0x83A33C84u, 0x83A33CA0u, 8, 0x83B4E8B0u, true};
}  // namespace objects::stage_props::video_list_detail

PUGIL_TILE_SPRITE_SETUP(VideoListPropA_Setup, objects::stage_props::video_list_detail::kPropA)
PUGIL_TILE_SPRITE_SETUP(VideoListPropB_Setup, objects::stage_props::video_list_detail::kPropB)

}  // namespace guest
