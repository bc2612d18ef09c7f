#include "src/entry.h"

#include "os/com.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/windowed_app.h"
#include "src/pugil_hd_port_app.h"

namespace pugil {

EntryServices DefaultEntryServices() {
  EntryServices s;
  s.make_context = [] { return std::make_unique<vela::ui::SDLWindowedAppContext>(); };
  s.co_initialize = [] { return os::CoInitializeApartment(); };
  s.co_uninitialize = [] { os::CoUninitialize(); };
  s.make_app = [](vela::ui::WindowedAppContext& context) -> std::unique_ptr<vela::ui::WindowedApp> {
    return CreatePugilonApp(context);
  };
  return s;
}

int RunEntry(const std::vector<std::string>& words, const EntryServices& services) {
  std::vector<const char*> pointers;
  pointers.reserve(words.size());
  for (const auto& w : words) pointers.push_back(w.c_str());
  const std::vector<std::string> positional = vela::cvar::Init(int(pointers.size()), pointers.data());
  vela::cvar::ApplyEnvironment();
  vela::InitLoggingEarly();

  std::unique_ptr<vela::ui::WindowedAppContext> context = services.make_context();
  if (!context || !context->Initialize()) return 1;
  if (services.co_initialize() < 0) return 1;

  std::unique_ptr<vela::ui::WindowedApp> app = services.make_app(*context);
  app->BindPositionalOptions(positional);
  int exit_code = 1;
  if (app->OnInitialize()) exit_code = context->RunMainMessageLoop();

  context->ExecutePendingFunctionsFromUIThread(false);
  app->OnDestroy();
  app.reset();
  context.reset();
  services.co_uninitialize();
  return exit_code;
}

}  // namespace pugil
