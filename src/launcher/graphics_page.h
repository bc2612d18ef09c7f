// The launcher's Graphics page: graphics card, render resolution, internal render resolution, anti-aliasing,
// multisampling and texture filtering, over the player settings store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "src/gpu_adapters.h"

namespace pugil {

struct LauncherPageContext;

// The adapter index a stored pugil_graphics_adapter value names: the value when it is a whole decimal number of a
// listed adapter, else the first listed adapter's index. The list must not be empty.
uint32_t ChooseGraphicsAdapter(std::string_view stored, const std::vector<GraphicsAdapterRow>& adapters);
// One option per adapter: its index, and its name (with " (index)" when another adapter has the same name).
std::vector<lumo::ChoiceOption> GraphicsAdapterOptions(const std::vector<GraphicsAdapterRow>& adapters);
// The four render-resolution options (scales 1 to 4) for an aspect-ratio row.
std::vector<lumo::ChoiceOption> RenderResolutionOptions(int32_t aspect);

// The page's description names the choices it shows: `with_cards` while adapters are listed (the Graphics card
// row shows), else kGraphicsNoCardsDescription.
inline constexpr const char* kGraphicsNoCardsDescription = "Render resolution, anti-aliasing and texture filtering.";
const char* GraphicsPageDescription(const char* with_cards, const std::vector<GraphicsAdapterRow>& adapters);

void DrawGraphicsPage(LauncherPageContext& page, lumo::Ui& ui);

}  // namespace pugil
