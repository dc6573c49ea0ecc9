/*
 * Draws the UI as blended triangles over whatever the bound framebuffer already holds. Init builds
 * one shader program, one vertex array and one buffer, and has to succeed before Draw is called.
 * Draw walks the UI system's draw list in order, turns each visible image or text into quads in a
 * shared vertex list, and sends that list to the GPU through a local flush step. Depth testing is
 * off, so list order alone decides what covers what.
 */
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
#include "platform/ui/UiShape.h"
#include "platform/ui/UiSystem.h"

namespace vesper::app {

namespace {

// Positions arrive in screen pixels with the origin bottom-left. Dividing by the screen size maps
// 0..size to -1..1, so x = 960 on a 1920-pixel-wide screen lands at 0.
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

// Shape distances are negative inside the edge and positive outside. With uSoft = 2, coverage is 1
// at one pixel inside, 0.5 on the edge and 0 at one pixel outside. The swapped atan arguments
// start the radial angle at the top and run it clockwise, so a point straight right of the centre
// reads 0.25. The blur weights add up to 16, hence the division.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;      // 0 image, 1 glyph coverage, 2 a glyph's soft shadow
uniform float uRadial;  // < 0: no radial fill; else the shown fraction, clockwise from the top
// The image's shape (platform/ui/UiShape.h, whose functions these mirror): 0 the plain rectangle.
uniform int uShape;
uniform vec2 uHalf;     // half the whole rectangle, pixels
uniform float uRadius;  // corner radius, pixels
uniform float uOutline; // outline width inside the edge, pixels
uniform float uSoft;    // anti-aliased edge width, pixels
uniform vec4 uOutlineColor;
out vec4 fragColor;
float roundBox(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float rightTriangle(vec2 p, vec2 c, float h) {
  vec2 d = p - c;
  float back = -d.x - h * 0.8;
  float top = 0.5 * (d.x - h * 0.8) + 0.8660254 * d.y;
  float bottom = 0.5 * (d.x - h * 0.8) - 0.8660254 * d.y;
  return max(back, max(top, bottom));
}
float shapeDistance(vec2 p) {
  float k = min(uHalf.x, uHalf.y);
  if (uShape == 1) return roundBox(p, uHalf, uRadius);
  if (uShape == 2) return length(p) - k;
  if (uShape == 3) {
    vec2 bar = vec2(k * 0.2, k * 0.7);
    return min(roundBox(p + vec2(k * 0.38, 0.0), bar, k * 0.08), roundBox(p - vec2(k * 0.38, 0.0), bar, k * 0.08));
  }
  if (uShape == 4) return rightTriangle(p, vec2(k * 0.1, 0.0), k * 0.8);
  if (uShape == 5) return min(rightTriangle(p, vec2(-k * 0.4, 0.0), k * 0.6), rightTriangle(p, vec2(k * 0.45, 0.0), k * 0.6));
  if (uShape == 6) {
    float glass = length(p - vec2(0.0, k * 0.2)) - k * 0.55;
    float neck = roundBox(p + vec2(0.0, k * 0.45), vec2(k * 0.26, k * 0.2), k * 0.04);
    float base = roundBox(p + vec2(0.0, k * 0.78), vec2(k * 0.2, k * 0.1), k * 0.08);
    return min(min(glass, neck), base);
  }
  return roundBox(p, uHalf, 0.0);
}
void main() {
  if (uRadial >= 0.0) {
    vec2 d = vLocal - 0.5;
    float a = atan(d.x, d.y) / 6.2831853;
    if (a < 0.0) a += 1.0;
    if (a > uRadial) discard;
  }
  if (uMode == 1) {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTex, vUv).r);
  } else if (uMode == 2) {
    // A 3x3 tent blur of the glyph's coverage, one and a half texels wide: a soft shadow.
    vec2 t = 1.5 / vec2(textureSize(uTex, 0));
    float c = 0.0;
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j)
        c += texture(uTex, vUv + vec2(float(i), float(j)) * t).r * ((i == 0 ? 2.0 : 1.0) * (j == 0 ? 2.0 : 1.0));
    fragColor = vec4(vColor.rgb, vColor.a * c / 16.0);
  } else {
    vec4 c = vColor * texture(uTex, vUv);
    if (uShape != 0) {
      float d = shapeDistance((vLocal - 0.5) * 2.0 * uHalf);
      float cover = clamp(0.5 - d / uSoft, 0.0, 1.0);
      if (uOutline > 0.0) {
        float inner = clamp(0.5 - (d + uOutline) / uSoft, 0.0, 1.0);
        c = mix(uOutlineColor, c, inner);
      }
      c.a *= cover;
      if (c.a <= 0.0) discard;
    } else if (uOutline > 0.0) {
      float d = shapeDistance((vLocal - 0.5) * 2.0 * uHalf);
      c = mix(uOutlineColor, c, clamp(0.5 - (d + uOutline) / uSoft, 0.0, 1.0));
    }
    fragColor = c;
  }
}
)";

// Ten packed floats whose offsets Init hands to the vertex attributes, so a change here has to be
// matched there. lx and ly give the place within the element's whole rectangle, 0 to 1.
struct UiVertex {
  float x, y, u, v, lx, ly, r, g, b, a;
};

// `local` is the element's whole rectangle, so a partly filled image keeps its radial centre.
void PushQuad(std::vector<UiVertex>& out, Rect r, float u0, float v0, float u1, float v1, Rect local, const Color& c) {
  // An empty rectangle gets local coordinate 0 instead of a division by zero. For an image cut to
  // its left half, the right edge gets lx = 0.5, not 1.
  auto vert = [&](float x, float y, float u, float v) {
    float lx = local.width() > 0 ? (x - local.min.x) / local.width() : 0;
    float ly = local.height() > 0 ? (y - local.min.y) / local.height() : 0;
    out.push_back({x, y, u, v, lx, ly, c.r, c.g, c.b, c.a});
  };
  // Two triangles sharing a diagonal, six vertices in all, because Draw uses GL_TRIANGLES without
  // an index buffer.
  vert(r.min.x, r.min.y, u0, v0);
  vert(r.max.x, r.min.y, u1, v0);
  vert(r.max.x, r.max.y, u1, v1);
  vert(r.min.x, r.min.y, u0, v0);
  vert(r.max.x, r.max.y, u1, v1);
  vert(r.min.x, r.max.y, u0, v1);
}

}  // namespace

// The GL context that made these objects must still be current here.
UiPainter::~UiPainter() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiPainter::Init(std::string* error) {
  if (!(program_ = BuildProgram("UI", kUiVs, kUiFs, error))) return false;
  // A uniform the linker dropped yields location -1, which glUniform calls silently ignore.
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uTex_ = glGetUniformLocation(program_, "uTex");
  uMode_ = glGetUniformLocation(program_, "uMode");
  uRadial_ = glGetUniformLocation(program_, "uRadial");
  uShape_ = glGetUniformLocation(program_, "uShape");
  uHalf_ = glGetUniformLocation(program_, "uHalf");
  uRadius_ = glGetUniformLocation(program_, "uRadius");
  uOutline_ = glGetUniformLocation(program_, "uOutline");
  uSoft_ = glGetUniformLocation(program_, "uSoft");
  uOutlineColor_ = glGetUniformLocation(program_, "uOutlineColor");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // The vertex array records each attribute pointer together with the buffer bound at that moment,
  // so both binds must come before the pointer calls.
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

// Returns the number of draw calls: one per drawn image, up to two per text. An empty list returns
// before any GL state is touched.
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
  // The vertex array does not remember this binding, and flush's glBufferData needs it.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  int calls = 0;
  std::vector<UiVertex> verts;
  // These values stay in the program until set again, so an image's shape would carry over to
  // later draws without a reset.
  auto setShape = [&](const ShapeParams& sp, const Color& outline) {
    glUniform1i(uShape_, int(sp.shape));
    glUniform2f(uHalf_, sp.half.x, sp.half.y);
    glUniform1f(uRadius_, sp.radius);
    glUniform1f(uOutline_, sp.outline);
    glUniform1f(uSoft_, sp.soft);
    glUniform4f(uOutlineColor_, outline.r, outline.g, outline.b, outline.a);
  };
  // Uploads and draws the collected vertices but leaves them in the list; callers clear it before
  // collecting the next batch.
  auto flush = [&](GLuint texture, int mode, float radial) {
    if (verts.empty()) return;
    glUniform1i(uMode, mode);
    glUniform1f(uRadial, radial);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(UiVertex)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    ++calls;
  };
  setShape(ShapeParams{}, Color::Clear());
  for (const UiDrawItem& item : list) {
    const Graphic* g = item.graphic.Get();
    if (!g) continue;
    Color c = g->DrawColor();
    if (c.a <= 0) continue;
    if (item.clip) {
      Rect cr = *item.clip;
      // An empty clip hides the item entirely, and glScissor rejects negative sizes.
      if (cr.width() <= 0 || cr.height() <= 0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(int(std::floor(cr.min.x)), int(std::floor(cr.min.y)), int(std::ceil(cr.width())),
                int(std::ceil(cr.height())));
    } else {
      // Otherwise the previous item's clip would still cut this one.
      glDisable(GL_SCISSOR_TEST);
    }
    Rect r = item.screenRect;
    verts.clear();
    if (auto* img = dynamic_cast<const Image*>(g)) {
      const Sprite* sp = img->sprite.Get();
      // Without a sprite image the vertex colour alone should show, so a white texture stands in.
      GLuint tex = sp && !sp->image.empty() ? textures.Get(sp->image).id : textures.White();
      SpriteRect uvr = sp ? sp->uvRect() : SpriteRect{0, 0, 1, 1};
      float u0 = uvr.x, v0 = uvr.y, u1 = uvr.x + uvr.width, v1 = uvr.y + uvr.height;
      // Shrinks the rectangle about its centre to the sprite's proportions. A 200x100 sprite in a
      // 300x100 rectangle has want 2 and have 3, so half.x becomes 100 and the image is drawn
      // 200x100.
      if (sp && img->preserveAspect && sp->rect.height > 0 && r.height() > 0) {
        float want = sp->rect.width / sp->rect.height, have = r.width() / r.height();
        Vec2 mid = r.center(), half = r.size() * 0.5f;
        if (have > want)
          half.x = half.y * want;
        else
          half.y = half.x / want;
        r = Rect{mid - half, mid + half};
      }
      // Kept from before the fill cuts r down, so the shape and the radial centre stay put as the
      // fill changes.
      Rect whole = r;
      float radial = -1;
      if (img->type == ImageType::Filled) {
        // Linear fills cut the rectangle and its texture range by the same fraction, so the
        // picture is cropped, not squeezed: 0.25 of a 200-pixel width draws 50 pixels with the
        // first quarter of the texture. Other methods keep the full quad and let the shader
        // discard pixels.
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
      const RectTransform* rt = g->GetComponent<RectTransform>();
      const Canvas* canvas = rt ? rt->canvas() : nullptr;
      float scale = canvas ? canvas->ScaleFactor() : 1;
      Color outline = img->outlineColor;
      // The outline fades together with the element's tint.
      outline.a *= g->tint.a;
      setShape(ResolveShape(img->shape, whole.size(), img->cornerRadius, img->outlineWidth, img->edgeSoftness, scale),
               outline);
      flush(tex, 0, radial);
      setShape(ShapeParams{}, Color::Clear());
    } else if (auto* text = dynamic_cast<const Text*>(g)) {
      if (text->text.empty() || !font.loaded()) continue;
      const RectTransform* rt = g->GetComponent<RectTransform>();
      const Canvas* canvas = rt ? rt->canvas() : nullptr;
      // Font size is scaled with the canvas: size 24 at scale 1.5 is laid out at 36 pixels.
      float px = float(std::max(text->fontSize, 1)) * (canvas ? canvas->ScaleFactor() : 1);
      TextLayout layout = font.Layout(text->text, px, r.width());
      // Alignment values form a 3x3 grid, row by row: 5 gives column 2 and row 1, so right-aligned
      // and vertically centred. Each line then moves by none, half or all of its spare width; a
      // 200-pixel line centred in 300 moves by 50.
      int col = int(text->alignment) % 3, row = int(text->alignment) / 3;
      for (size_t i = 0; i < layout.lines.size(); ++i)
        layout.ShiftLine(i, (r.width() - layout.lines[i].width) * 0.5f * float(col));
      // Layout y runs down from the first line's top; the screen's runs up. Whole pixels keep
      // small glyphs sharp.
      float top = std::round(r.max.y - (r.height() - layout.height()) * 0.5f * float(row));
      float left = std::round(r.min.x);
      // Uses the same pixel size as the layout, so the glyphs' texture coordinates match this
      // atlas.
      GLuint atlas = font.Texture(px);
      // The shadow first, under the glyphs, in whole pixels like them.
      if (auto shadow = text->Shadow(canvas ? canvas->ScaleFactor() : 1)) {
        float sx = std::round(shadow->offset.x), sy = std::round(shadow->offset.y);
        for (const GlyphQuad& q : layout.glyphs) {
          // Layout y grows downward, so y1 becomes the lower screen edge, and t1 is passed as the
          // bottom texture coordinate to keep glyphs upright.
          Rect gr{{left + sx + q.x0, top + sy - q.y1}, {left + sx + q.x1, top + sy - q.y0}};
          PushQuad(verts, gr, q.s0, q.t1, q.s1, q.t0, gr, shadow->color);
        }
        flush(atlas, 2, -1);
        // Without this the shadow quads would be drawn again as sharp glyphs in the next flush.
        verts.clear();
      }
      for (const GlyphQuad& q : layout.glyphs) {
        Rect gr{{left + q.x0, top - q.y1}, {left + q.x1, top - q.y0}};
        PushQuad(verts, gr, q.s0, q.t1, q.s1, q.t0, gr, c);
      }
      flush(atlas, 1, -1);
    }
  }
  // A scissor left on would also clip later clears and draws. The depth test stays off, so
  // depth-tested drawing after this has to enable it.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  return calls;
}

}  // namespace vesper::app
