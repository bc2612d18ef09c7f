// The immediate drawers: textures in memory, or in the window's OpenGL context.
#include <SDL.h>

#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "runtime/vela/logging.h"
#include "runtime/vela/ui/drawers.h"
#include "runtime/vela/ui/gl_functions.h"
#include "runtime/vela/ui/window.h"

namespace vela::ui {

namespace {

// Every live texture, so that an ImTextureID can be checked before it is read as a texture.
std::mutex& LiveMutex() {
  // Being local to the function, the mutex and the set below are built on first use, so they are
  // ready even for a texture made during static initialization.
  static std::mutex mutex;
  return mutex;
}
// Holds plain addresses and owns nothing. The constructor, the destructor and FindLive of
// ImmediateTexture take LiveMutex before they touch it.
std::unordered_set<const void*>& LiveTextures() {
  static std::unordered_set<const void*> textures;
  return textures;
}

// Both drawers call this before they read pixels. A 2 x 3 texture needs 2 * 3 * 4 = 24 bytes; a
// longer buffer passes and its tail is ignored, a shorter one is refused.
bool ValidPixels(uint32_t width, uint32_t height, std::span<const uint8_t> rgba) {
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    return false;
  }
  return rgba.size() >= static_cast<std::size_t>(width) * height * 4;
}

class MemoryTexture final : public ImmediateTexture {
 public:
  // Copies exactly width * height * 4 bytes, so the caller's buffer may go afterwards. The range
  // is not checked here: ValidPixels must have passed first, or the end iterator could lie beyond
  // the span.
  MemoryTexture(uint32_t width, uint32_t height, std::span<const uint8_t> rgba)
      : ImmediateTexture(width, height),
        pixels_(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(std::size_t(width) * height * 4)) {}
  std::span<const uint8_t> pixels() const { return pixels_; }
  uintptr_t renderer_handle() const override { return reinterpret_cast<uintptr_t>(this); }

 private:
  std::vector<uint8_t> pixels_;
};

class MemoryImmediateDrawer final : public ImmediateDrawer {
 public:
  std::unique_ptr<ImmediateTexture> CreateTexture(uint32_t width, uint32_t height,
                                                  std::span<const uint8_t> rgba) override {
    if (!ValidPixels(width, height, rgba)) {
      return nullptr;
    }
    return std::make_unique<MemoryTexture>(width, height, rgba);
  }
};

class GLTexture final : public ImmediateTexture {
 public:
  GLTexture(uint32_t width, uint32_t height, GLuint name) : ImmediateTexture(width, height), name_(name) {}
  // Deleting a GL name needs a current context, so without one the call is skipped. The base
  // destructor takes the texture off the live list either way.
  ~GLTexture() override {
    const gl::Functions* f = gl::Load();
    if (f && name_ && SDL_GL_GetCurrentContext()) {
      f->DeleteTextures(1, &name_);
    }
  }
  uintptr_t renderer_handle() const override { return uintptr_t(name_); }

 private:
  GLuint name_;
};

class GLImmediateDrawer final : public ImmediateDrawer {
 public:
  GLImmediateDrawer(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}

  std::unique_ptr<ImmediateTexture> CreateTexture(uint32_t width, uint32_t height,
                                                  std::span<const uint8_t> rgba) override {
    if (!ValidPixels(width, height, rgba)) {
      return nullptr;
    }
    // GL calls act on the current context, so the window's is made current first; it stays current
    // after the return.
    if (SDL_GL_GetCurrentContext() != context_) {
      SDL_GL_MakeCurrent(window_, context_);
    }
    const gl::Functions* f = gl::Load();
    if (!f) {
      return nullptr;
    }
    // The binding found here is put back after the upload, so code that relies on its own bound
    // texture is not disturbed.
    GLint previous = 0;
    f->GetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    f->GenTextures(1, &name);
    f->BindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter expects mipmaps. Since level 0 alone is uploaded, the texture
    // would be incomplete without this setting.
    f->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The rows come without padding. An alignment of 8 set elsewhere would misread an odd width,
    // whose rows are not a multiple of 8 bytes.
    f->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba.data());
    f->BindTexture(GL_TEXTURE_2D, GLuint(previous));
    return std::make_unique<GLTexture>(width, height, name);
  }
  bool IsOpenGL() const override { return true; }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace

ImmediateTexture::ImmediateTexture(uint32_t width, uint32_t height) : width_(width), height_(height) {
  std::lock_guard lock(LiveMutex());
  LiveTextures().insert(this);
}

ImmediateTexture::~ImmediateTexture() {
  std::lock_guard lock(LiveMutex());
  LiveTextures().erase(this);
}

// The address is looked up as a value and cast once it is found, so an unknown or stale one gives
// null without being read. The lock ends with the call; the caller must keep the texture alive
// while using the result.
const ImmediateTexture* ImmediateTexture::FindLive(const void* address) {
  std::lock_guard lock(LiveMutex());
  return LiveTextures().count(address) ? static_cast<const ImmediateTexture*>(address) : nullptr;
}

std::unique_ptr<ImmediateDrawer> CreateMemoryImmediateDrawer() { return std::make_unique<MemoryImmediateDrawer>(); }

// Does not return null: with no window or no GL context it quietly gives the memory drawer, and
// with a context that fails it warns first. The context is made current before gl::Load runs.
std::unique_ptr<ImmediateDrawer> CreateImmediateDrawer(Window* window) {
  if (window && window->native_handle() && window->native_gl_context()) {
    auto* sdl_window = static_cast<SDL_Window*>(window->native_handle());
    auto* context = static_cast<SDL_GLContext>(window->native_gl_context());
    if (SDL_GL_MakeCurrent(sdl_window, context) == 0 && gl::Load()) {
      return std::make_unique<GLImmediateDrawer>(sdl_window, context);
    }
    LogWarn("core", "The window's OpenGL context cannot be used ({}); textures stay in memory", SDL_GetError());
  }
  return CreateMemoryImmediateDrawer();
}

// Null and textures of the GL drawer fail the cast and give an empty span. Otherwise the span
// views the texture's own storage and is valid as long as the texture lives.
std::span<const uint8_t> MemoryTexturePixels(const ImmediateTexture* texture) {
  auto* memory = dynamic_cast<const MemoryTexture*>(texture);
  return memory ? memory->pixels() : std::span<const uint8_t>();
}

}  // namespace vela::ui
