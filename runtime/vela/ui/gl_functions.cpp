/*
 * Resolves a fixed set of OpenGL entry points through SDL and keeps them in one static table. The
 * first call that succeeds fills it; later calls hand back the same pointer without looking at the
 * context again.
 */
#include "runtime/vela/ui/gl_functions.h"

#include <SDL.h>

#include <type_traits>

namespace vela::ui::gl {

const Functions* Load() {
  static Functions functions;
  static bool loaded = false;
  if (loaded) {
    return &functions;
  }
  if (!SDL_GL_GetCurrentContext()) {
    return nullptr;
  }
  auto get = [](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(SDL_GL_GetProcAddress(name));
    return slot != nullptr;
  };
  // Filled in a local copy, so a failed lookup leaves the static table untouched and the next call
  // tries again.
  Functions f;
  bool ok = get(f.GenTextures, "glGenTextures") && get(f.DeleteTextures, "glDeleteTextures") &&
            get(f.BindTexture, "glBindTexture") && get(f.TexParameteri, "glTexParameteri") &&
            get(f.TexImage2D, "glTexImage2D") && get(f.PixelStorei, "glPixelStorei") &&
            get(f.GetIntegerv, "glGetIntegerv") && get(f.Viewport, "glViewport") &&
            get(f.ClearColor, "glClearColor") && get(f.Clear, "glClear") && get(f.ReadBuffer, "glReadBuffer") &&
            get(f.ReadPixels, "glReadPixels") && get(f.Finish, "glFinish");
  if (!ok) {
    return nullptr;
  }
  functions = f;
  loaded = true;
  return &functions;
}

}  // namespace vela::ui::gl
