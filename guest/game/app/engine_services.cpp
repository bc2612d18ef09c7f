// The engine's services set up by the game once at start-up: the view constants, the engine's empty text,
// setting bytes and slot sizes, the file requests with the debug formatter, the effect systems with their
// work buffers on the main thread, the main view's scale, and the material library from its two files.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/xml/xml_node.h"
#include "guest/game/app/app_common.h"
#include "guest/game/app/routines.h"
#include "guest/materials/materials.h"
#include "guest/ui_scripts/files/file_requests.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "guest/ui_scripts/text/text_layer.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_engine_services_detail {

// The engine's view configuration, the executable's constants it takes, and its UI-thread byte.
constexpr uint32_t kViewConfig = 0x83A4ECF0u, kThreadedUi = 21;
constexpr uint32_t kViewConstantA = 0x82000A30u, kViewConstantB = 0x82000E98u, kViewConstantC = 0x820084A0u;
// The setting record handed to the engine: its bytes +0, +1, +8 and +9 are the ones the engine copies.
constexpr uint32_t kSettingRecordBytes = 12;
// The slot layout the game's slot records are sized by.
constexpr uint32_t kSlotLayoutBytes = 12, kSlotLayoutCount = 128;
// The file request queue and the debug formatter it keeps.
constexpr uint32_t kFileRequests = 0x84817D4Cu;
// The material library (the effect systems' library), and the two effect systems with their buffers.
constexpr uint32_t kMaterialLibrary = 0x847FAF6Cu;
constexpr uint32_t kBufferBytes[3] = {0xB0000u, 0x1B000u, 0x6800u};
struct EffectSystem {
  uint32_t system;
  uint32_t buffers[3];  // the words keeping the three buffers' addresses, in the order of kBufferBytes
};
constexpr EffectSystem kEffectSystems[2] = {
    {0x847FAFB8u, {0x83C1A834u, 0x83C1A830u, 0x83C1A82Cu}},
    {0x83E37FD8u, {0x83E37F84u, 0x83E37F88u, 0x83E37F8Cu}},
};
constexpr uint32_t kEffectNodes = 256;
constexpr uint32_t kSystemLibrary = 0x148, kSystemWord14C = 0x14C;
// The main view, the view scales for a wide and a narrow picture, and the two bytes that choose the wide one.
constexpr uint32_t kMainView = 0x8480BC90u;
constexpr uint32_t kWideScale = 0x82000A20u, kNarrowScale = 0x82000A24u;
constexpr uint32_t kWideScreenFlag = 0x83C1A828u, kWideDisplayOption = 0x83E37F68u;
// The material library's two files: the definitions and the sets.
constexpr uint32_t kDefinitionsFile = 0x82008488u, kSetsFile = 0x82008474u;
constexpr uint32_t kSortLists = 1;

void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { vela::Store32(base, to, vela::Load32(base, from)); }

// An XML document of the reader's allocator, constructed and loaded from the named file; 0 when the
// allocator had no memory (nothing is loaded then).
uint32_t LoadDocument(Caller& call, uint8_t* base, uint32_t file) {
  const uint32_t document = call(addr::XmlDocument_Allocate);
  if (document == 0) return 0;
  xml::XmlDocument_Construct(call, base, document);
  call(addr::XmlDocument_LoadFile, {document, GA(file), 0});
  return document;
}

}  // namespace game_engine_services_detail

void game_app::ViewRecord_SetWord1E8(uint8_t* base, uint32_t view, uint32_t value) {
  vela::Store32(base, view + 0x1E8, value);
}

// A block the engine heaps could not give is left unwritten (and handed on as 0).
PPC_FUNC(Game_SetUpEngineServices) {
  namespace d = game_engine_services_detail;
  Caller call(ctx, base, addr::Game_SetUpEngineServices);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t config = GA(d::kViewConfig);
  d::CopyWord(base, config + 8, GA(d::kViewConstantA));
  d::CopyWord(base, config + 12, GA(d::kViewConstantB));
  d::CopyWord(base, config + 0, config + 8);
  d::CopyWord(base, config + 4, config + 12);
  d::CopyWord(base, config + 16, GA(d::kViewConstantC));
  vela::Store8(base, config + d::kThreadedUi, 0);

  const uint32_t empty_text = call(addr::Mem_Alloc, {1});
  if (empty_text != 0) vela::Store8(base, empty_text, 0);
  text_layer::StringTable_SetEmptyText(base, empty_text);

  const uint32_t settings = call(addr::Mem_Alloc, {d::kSettingRecordBytes});
  if (settings != 0) {
    vela::Store8(base, settings + 0, 0);
    vela::Store8(base, settings + 8, 1);
    vela::Store8(base, settings + 9, 1);
    vela::Store8(base, settings + 1, 1);
    vela::Store8(base, settings + 2, 1);
    vela::Store32(base, settings + 4, 0);
  }
  call(addr::Engine_ApplySettingBytes, {settings});

  const uint32_t layout = call(addr::Mem_Alloc, {d::kSlotLayoutBytes});
  if (layout != 0) {
    vela::Store32(base, layout + 4, d::kSlotLayoutCount);
    vela::Store32(base, layout + 0, d::kSlotLayoutCount);
    vela::Store32(base, layout + 8, GA(game_app::kGameState));
  }
  GameSizingParams_Set(base, layout);

  file_requests::FileRequestQueue_Init(call, base, GA(d::kFileRequests));
  file_requests::FileRequestQueue_SetCallback(base, GA(d::kFileRequests), GACode(addr::Game_FormatDebugText));
  call(addr::EngineUiSystem_Clear, {GA(d::kMaterialLibrary)});

  const auto allocate_buffers = [&](const d::EffectSystem& system) {
    for (uint32_t k = 0; k < 3; ++k) {
      guest_values::SetWord(base, system.buffers[k], call(addr::Mem_Alloc, {d::kBufferBytes[k]}));
    }
  };
  const auto init_system = [&](const d::EffectSystem& system) {
    const auto buffer = [&](uint32_t k) { return guest_values::Word(base, system.buffers[k]); };
    call(addr::SceneContext_Init, {GA(system.system), buffer(0), d::kBufferBytes[0], buffer(1),
                                   d::kBufferBytes[1], buffer(2), d::kBufferBytes[2], d::kEffectNodes});
    guest_values::SetWord(base, system.system + d::kSystemLibrary, GA(d::kMaterialLibrary));
    guest_values::SetWord(base, system.system + d::kSystemWord14C, 0);
  };
  allocate_buffers(d::kEffectSystems[0]);

  const uint32_t view = guest_values::Word(base, d::kMainView);
  call(addr::ViewRecord_Init, {view});
  game_app::ViewRecord_SetWord1E8(base, view, 0);
  const bool wide =
      guest_values::Byte(base, d::kWideDisplayOption) != 0 && guest_values::Byte(base, d::kWideScreenFlag) != 0;
  const float scale = vela::LoadFloat(base, GA(wide ? d::kWideScale : d::kNarrowScale));
  call(addr::ViewRecord_SetScale, {view}, {double(scale)});

  init_system(d::kEffectSystems[0]);
  allocate_buffers(d::kEffectSystems[1]);
  init_system(d::kEffectSystems[1]);

  const uint32_t definitions = d::LoadDocument(call, base, d::kDefinitionsFile);
  const uint32_t sets = d::LoadDocument(call, base, d::kSetsFile);
  materials::MaterialLibrary_Reload(call, base, GA(d::kMaterialLibrary), definitions, 0, sets, 0, d::kSortLists);
  for (const uint32_t document : {definitions, sets}) {
    if (document != 0) call.Virtual(document, xml::kSlotDelete, {1});
  }
}

}  // namespace guest
