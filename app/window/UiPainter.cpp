#include "app/window/UiPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "app/window/Font.h"
#include "app/window/GlResources.h"
#include "platform/core/World.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vesper::app {

namespace {

const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;      // 0 image, 1 glyph coverage
uniform float uRadial;  // < 0: no radial fill; else the shown fraction, clockwise from the top
out vec4 fragColor;
void main() {
  if (uRadial >= 0.0) {
    vec2 d = vLocal - 0.5;
    float a = atan(d.x, d.y) / 6.2831853;
    if (a < 0.0) a += 1.0;
    if (a > uRadial) discard;
  }
  if (uMode == 1) fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
  else fragColor = vColor * texture(uTex, vUv);
}
)";

struct UiVertex {
  float x, y, u, v, lx, ly, r, g, b, a;
};

// `local` is the element's whole rectangle, so a partly filled image keeps its radial centre.
void PushQuad(std::vector<UiVertex>& out, Rect r, float u0, float v0, float u1, float v1, Rect local, const Color& c) {
  auto vert = [&](float x, float y, float u, float v) {
    float lx = local.width() > 0 ? (x - local.min.x) / local.width() : 0;
    float ly = local.height() > 0 ? (y - local.min.y) / local.height() : 0;
    out.push_back({x, y, u, v, lx, ly, c.r, c.g, c.b, c.a});
  };
  vert(r.min.x, r.min.y, u0, v0);
  vert(r.max.x, r.min.y, u1, v0);
  vert(r.max.x, r.max.y, u1, v1);
  vert(r.min.x, r.min.y, u0, v0);
  vert(r.max.x, r.max.y, u1, v1);
  vert(r.min.x, r.max.y, u0, v1);
}

}  // namespace

UiPainter::~UiPainter() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiPainter::Init(std::string* error) {
  if (!(program_ = BuildProgram("UI", kUiVs, kUiFs, error))) return false;
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uTex_ = glGetUniformLocation(program_, "uTex");
  uMode_ = glGetUniformLocation(program_, "uMode");
  uRadial_ = glGetUniformLocation(program_, "uRadial");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, x));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, u));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, lx));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, r));
  glBindVertexArray(0);
  return true;
}

int UiPainter::Draw(const World& world, int w, int h, TextureCache& textures, Font& font) {
  std::vector<UiDrawItem> list = world.System<UiSystem>().DrawList();
  if (list.empty()) return 0;
  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  glUniform2f(uScreen_, float(w), float(h));
  glUniform1i(uTex_, 0);
  const GLint uMode = uMode_, uRadial = uRadial_;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  int calls = 0;
  std::vector<UiVertex> verts;
  auto flush = [&](GLuint texture, int mode, float radial) {
    if (verts.empty()) return;
    glUniform1i(uMode, mode);
    glUniform1f(uRadial, radial);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(UiVertex)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    ++calls;
  };
  for (const UiDrawItem& item : list) {
    const Graphic* g = item.graphic.Get();
    if (!g) continue;
    Color c = g->DrawColor();
    if (c.a <= 0) continue;
    if (item.clip) {
      Rect cr = *item.clip;
      if (cr.width() <= 0 || cr.height() <= 0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(int(std::floor(cr.min.x)), int(std::floor(cr.min.y)), int(std::ceil(cr.width())),
                int(std::ceil(cr.height())));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    Rect r = item.screenRect;
    verts.clear();
    if (auto* img = dynamic_cast<const Image*>(g)) {
      const Sprite* sp = img->sprite.Get();
      GLuint tex = sp && !sp->image.empty() ? textures.Get(sp->image).id : textures.White();
      SpriteRect uvr = sp ? sp->uvRect() : SpriteRect{0, 0, 1, 1};
      float u0 = uvr.x, v0 = uvr.y, u1 = uvr.x + uvr.width, v1 = uvr.y + uvr.height;
      if (sp && img->preserveAspect && sp->rect.height > 0 && r.height() > 0) {
        float want = sp->rect.width / sp->rect.height, have = r.width() / r.height();
        Vec2 mid = r.center(), half = r.size() * 0.5f;
        if (have > want)
          half.x = half.y * want;
        else
          half.y = half.x / want;
        r = Rect{mid - half, mid + half};
      }
      Rect whole = r;
      float radial = -1;
      if (img->type == ImageType::Filled) {
        float f = img->fillAmount();
        if (img->fillMethod == FillMethod::Horizontal) {
          r.max.x = r.min.x + r.width() * f;
          u1 = u0 + (u1 - u0) * f;
        } else if (img->fillMethod == FillMethod::Vertical) {
          r.max.y = r.min.y + r.height() * f;
          v1 = v0 + (v1 - v0) * f;
        } else {
          radial = f;
        }
      }
      PushQuad(verts, r, u0, v0, u1, v1, whole, c);
      flush(tex, 0, radial);
    } else if (auto* text = dynamic_cast<const Text*>(g)) {
      if (text->text.empty() || !font.loaded()) continue;
      const RectTransform* rt = g->GetComponent<RectTransform>();
      const Canvas* canvas = rt ? rt->canvas() : nullptr;
      float px = float(std::max(text->fontSize, 1)) * (canvas ? canvas->ScaleFactor() : 1);
      TextLayout layout = font.Layout(text->text, px, r.width());
      int col = int(text->alignment) % 3, row = int(text->alignment) / 3;
      for (size_t i = 0; i < layout.lines.size(); ++i)
        layout.ShiftLine(i, (r.width() - layout.lines[i].width) * 0.5f * float(col));
      // Layout y runs down from the first line's top; the screen's runs up. Whole pixels keep
      // small glyphs sharp.
      float top = std::round(r.max.y - (r.height() - layout.height()) * 0.5f * float(row));
      float left = std::round(r.min.x);
      for (const GlyphQuad& q : layout.glyphs) {
        Rect gr{{left + q.x0, top - q.y1}, {left + q.x1, top - q.y0}};
        PushQuad(verts, gr, q.s0, q.t1, q.s1, q.t0, gr, c);
      }
      flush(font.Texture(px), 1, -1);
    }
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return calls;
}

}  // namespace vesper::app
