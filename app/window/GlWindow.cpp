/*
 * Owns one SDL window and its GL context. Open starts SDL video if it is not running, sets the
 * context attributes, creates window and context, and checks what the driver delivered; a failed
 * step goes through fail, which undoes the earlier ones with Close. GL objects made elsewhere must
 * be deleted before Close, as the context goes with it.
 */
#include "app/window/GlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <string>

namespace vesper::app {

GlWindow::~GlWindow() { Close(); }

bool GlWindow::Open(const WindowConfig& config, std::string* error) {
  auto fail = [&](const std::string& what) {
    // Read before Close, whose SDL calls could replace the message.
    if (error) *error = what + ": " + SDL_GetError();
    Close();
    return false;
  };
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("cannot start SDL video");
    // Close shuts video down only if this window started it, leaving SDL video begun elsewhere
    // running.
    startedVideo_ = true;
  }
  gles_ = config.gles;
  const char* want = gles_ ? "an OpenGL ES 3.0 context" : "an OpenGL 3.3 core context";
  // SDL applies these when the window and context are created, so they have to be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                             config.height, flags);
  if (!window_) return fail("cannot open a window");
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return fail(std::string("cannot create ") + want);
  if (SDL_GL_MakeCurrent(window_, context_) != 0) return fail("cannot use the OpenGL context");
  // SDL may hand back another kind of context than asked for; the shaders are written for one.
  if (epoxy_is_desktop_gl() == gles_ || epoxy_gl_version() < (gles_ ? 30 : 33)) {
    // fail appends SDL_GetError, so the version found is stored there. epoxy reports 3.1 as 31,
    // which is below the 33 that desktop needs.
    SDL_SetError("the driver offers OpenGL %s%d.%d", epoxy_is_desktop_gl() ? "" : "ES ", epoxy_gl_version() / 10,
                 epoxy_gl_version() % 10);
    return fail(std::string("cannot create ") + want);
  }
  // Xvfb and the offscreen driver refuse a swap interval; the loop's frame clock copes.
  if (config.vsync) SDL_GL_SetSwapInterval(1);
  return true;
}

void GlWindow::Close() {
  // The context goes before its window, and video last. Clearing each member makes a second call,
  // such as the destructor's, do nothing.
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (startedVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  startedVideo_ = false;
}

void GlWindow::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void GlWindow::DrawableSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

uint32_t GlWindow::windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

std::string GlWindow::glVersion() const {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return std::string(v ? v : "?") + " on " + (r ? r : "?");
}

std::string GlWindow::videoDriver() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "none";
}

}  // namespace vesper::app
