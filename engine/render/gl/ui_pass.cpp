#include "engine/render/gl/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/runtime.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/gl/scene_pass.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen_layer.h"
#include "engine/ui/text.h"

namespace engine::gl {
namespace {

constexpr float kTwoPi = 2 * kPi;

std::vector<ui::ScreenLayer*> shownLayers(const Runtime& rt) {
  std::vector<ui::ScreenLayer*> shown = rt.findSubsystems<ui::ScreenLayer>();
  std::erase_if(shown, [](const ui::ScreenLayer* layer) { return !layer->visible(); });
  return shown;
}

// The layers' shapes and text share the batch and the glyph atlas of the canvases.
class BatchPainter : public ui::Painter {
 public:
  BatchPainter(UiBatch& batch, GlyphAtlas& atlas, TextureCache& textures)
      : batch_(batch), atlas_(atlas), textures_(textures) {}

  void gradient(const ui::Rect& r, Vec4 bottom, Vec4 top) override {
    if (r.width <= 0 || r.height <= 0) return;
    plain(bottom.a >= 1 && top.a >= 1);
    const Vec2 uv = GlyphAtlas::whiteUv();
    const UiBatch::Vertex v[4] = {{{r.x, r.y}, uv, bottom},
                                  {{r.x + r.width, r.y}, uv, bottom},
                                  {{r.x + r.width, r.y + r.height}, uv, top},
                                  {{r.x, r.y + r.height}, uv, top}};
    batch_.fan(v);
  }
  void polygon(const std::vector<Vec2>& corners, Vec4 color) override {
    plain(color.a >= 1);
    batch_.polygon(corners, std::vector<Vec2>(corners.size(), GlyphAtlas::whiteUv()), color);
  }
  void label(std::string_view text, const ui::Rect& box, float px, Vec2 align, Vec4 color, bool bold) override {
    const int size = static_cast<int>(std::lround(px));
    if (text.empty() || size < 1) return;
    const TextBlock block =
        atlas_.layout(render::defaultFontFile(bold), size, text, {box.x, box.y}, {box.width, box.height}, align, false);
    batch_.use(atlas_.texture(), UiBatch::kCoverage);
    for (const GlyphQuad& q : block.quads)
      batch_.polygon({q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}},
                     {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}}, color);
  }
  void image(const render::Texture& texture, const ui::Rect& r) override {
    batch_.use(textures_.get(&texture), UiBatch::kColour);
    batch_.polygon({{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}},
                   {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 1, 1, 1});
  }

 private:
  void plain(bool opaque) {
    if (opaque)
      batch_.use(0, UiBatch::kOpaque);
    else
      batch_.use(atlas_.texture(), UiBatch::kCoverage);
  }
  UiBatch& batch_;
  GlyphAtlas& atlas_;
  TextureCache& textures_;
};

}  // namespace

FillShape fillShape(const ui::Image& image, const ui::Rect& r, Vec2 uv0, Vec2 uv1) {
  FillShape out;
  const float f = image.visibleFraction();
  if (f <= 0 || r.width <= 0 || r.height <= 0) return out;
  const Vec2 lo{r.x, r.y}, size{r.width, r.height};
  auto add = [&](Vec2 p) {
    out.points.push_back(p);
    out.uvs.push_back(uv0 + (uv1 - uv0) * ((p - lo) / size));
  };
  Vec2 a = lo, b = lo + size;
  if (f >= 1 || image.type != ui::ImageType::Filled || image.fillMethod != ui::FillMethod::Radial) {
    if (f < 1 && image.fillMethod == ui::FillMethod::Horizontal) {
      if (image.fillReversed)
        a.x = b.x - size.x * f;
      else
        b.x = a.x + size.x * f;
    } else if (f < 1 && image.fillMethod == ui::FillMethod::Vertical) {
      if (image.fillReversed)
        a.y = b.y - size.y * f;
      else
        b.y = a.y + size.y * f;
    }
    for (Vec2 p : {a, Vec2(b.x, a.y), b, Vec2(a.x, b.y)}) add(p);
    return out;
  }
  // Radial: a fan from the centre, sweeping clockwise from twelve o'clock (anticlockwise
  // when reversed). Its outline follows the rectangle's edges, so besides the start and
  // the end it only needs the corners it passes.
  const Vec2 c = lo + size * 0.5f, half = size * 0.5f;
  const float end = f * kTwoPi;
  const float corner = std::atan2(half.x, half.y);
  std::vector<float> angles{0};
  for (float k : {corner, kTwoPi / 2 - corner, kTwoPi / 2 + corner, kTwoPi - corner})
    if (k < end) angles.push_back(k);
  angles.push_back(end);
  add(c);
  const float side = image.fillReversed ? -1.0f : 1.0f;
  for (float t : angles) {
    const Vec2 d{side * std::sin(t), std::cos(t)};
    const float reach = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f,
                                 std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f);
    add(c + d * reach);
  }
  return out;
}

Result<void> UiPass::init() {
  if (auto r = batch_.init(); !r) return r;
  atlas_ = std::make_unique<GlyphAtlas>();
  return {};
}

void UiPass::draw(const Runtime& rt, int width, int height, TextureCache& textures, FrameStats& stats) {
  // The UI module's draw list: the same rectangles and order its pointer hit tests use,
  // so what a player sees on top is what a tap reaches.
  const Vec2 screen(static_cast<float>(width), static_cast<float>(height));
  if (canvasesOf_ != &rt || canvasesAt_ != Runtime::liveChanges()) {
    canvases_ = ui::rootCanvases(rt);
    canvasesOf_ = &rt;
    canvasesAt_ = Runtime::liveChanges();
  }
  const std::vector<ui::UiElement> elements = ui::drawList(canvases_, screen);
  const std::vector<ui::ScreenLayer*> shown = shownLayers(rt);
  if (elements.empty() && shown.empty()) return;

  atlas_->beginFrame();
  batch_.begin(width, height);
  for (const ui::UiElement& e : elements) {
    const float scale = e.canvas->scaleFor(screen);
    for (const auto& c : e.object->components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* img = dynamic_cast<const ui::Image*>(c.get()))
        image(*img, e.rect, textures);
      else if (auto* raw = dynamic_cast<const ui::RawImage*>(c.get()))
        rawImage(*raw, e.rect, textures);
      else if (auto* t = dynamic_cast<const ui::Text*>(c.get()))
        text(*t, e.rect, scale);
    }
  }
  layers(shown, width, height, textures);
  stats.drawCalls += batch_.end();
  stats.uiUploaded = batch_.uploaded();
}

void UiPass::drawLayers(const Runtime& rt, int width, int height, TextureCache& textures, FrameStats& stats) {
  const std::vector<ui::ScreenLayer*> shown = shownLayers(rt);
  // Most frames have no layer up at all: they must not cost a state change.
  if (shown.empty()) return;
  atlas_->beginFrame();
  batch_.begin(width, height);
  layers(shown, width, height, textures);
  stats.drawCalls += batch_.end();
}

void UiPass::layers(const std::vector<ui::ScreenLayer*>& shown, int width, int height, TextureCache& textures) {
  BatchPainter painter(batch_, *atlas_, textures);
  for (const ui::ScreenLayer* layer : shown) layer->paint(painter, width, height);
}

void UiPass::image(const ui::Image& img, const ui::Rect& r, TextureCache& textures) {
  Vec4 color = toVec4(img.drawColor());
  Vec2 uv0{0, 0}, uv1{1, 1};
  const render::Texture* tex = nullptr;
  if (const render::Sprite* s = img.sprite) {
    color *= toVec4(s->color);
    tex = s->texture;
    if (tex && tex->width > 0 && tex->height > 0 && s->rect.z > 0 && s->rect.w > 0) {
      const Vec2 size(static_cast<float>(tex->width), static_cast<float>(tex->height));
      uv0 = Vec2(s->rect.x, s->rect.y) / size;
      uv1 = Vec2(s->rect.x + s->rect.z, s->rect.y + s->rect.w) / size;
    }
  }
  if (color.a <= 0) return;
  FillShape shape = fillShape(img, r, uv0, uv1);
  if (shape.points.size() < 3) return;
  if (!tex && color.a >= 1) {
    // Of full opacity (a menu's background): no texture read and no blending, which a
    // software rasteriser fills far faster.
    batch_.use(0, UiBatch::kOpaque);
  } else if (!tex) {
    // See-through: the atlas's solid patch, in the same batch as the text.
    batch_.use(atlas_->texture(), UiBatch::kCoverage);
    std::fill(shape.uvs.begin(), shape.uvs.end(), gl::GlyphAtlas::whiteUv());
  } else {
    batch_.use(textures.get(tex), UiBatch::kColour);
  }
  batch_.polygon(shape.points, shape.uvs, color);
}

void UiPass::rawImage(const ui::RawImage& img, const ui::Rect& r, TextureCache& textures) {
  const Vec4 color = toVec4(img.drawColor());
  if (color.a <= 0 || r.width <= 0 || r.height <= 0) return;
  const Vec2 a{r.x, r.y}, b{r.x + r.width, r.y + r.height};
  const Vec2 u0 = img.uvPosition, u1 = img.uvPosition + img.uvSize;
  batch_.use(textures.get(img.texture), UiBatch::kColour);
  batch_.polygon({a, {b.x, a.y}, b, {a.x, b.y}}, {u0, {u1.x, u0.y}, u1, {u0.x, u1.y}}, color);
}

void UiPass::text(const ui::Text& t, const ui::Rect& r, float scale) {
  const Vec4 color = toVec4(t.drawColor());
  if (t.shown().empty() || color.a <= 0) return;
  int basePx = static_cast<int>(std::lround(static_cast<float>(t.fontSize) * scale));
  if (basePx < 1) return;
  const std::string file = t.font ? t.font->resolvedFile() : render::defaultFontFile();
  if (t.wrap) {
    // A word too long for its box (a translation's) is drawn smaller rather than broken in two.
    std::string key =
        t.shown() + '\n' + file + '\n' + std::to_string(basePx) + 'x' + std::to_string(std::lround(r.width));
    auto it = fitted_.find(key);
    if (it == fitted_.end()) {
      if (fitted_.size() > 4096) fitted_.clear();
      it = fitted_.emplace(std::move(key), fittedPixelSize(*atlas_, file, basePx, t.shown(), r.width)).first;
    }
    basePx = it->second;
  }
  const Vec2 align = t.alignmentFactors();
  const float larger = ui::Text::globalScale();
  // The same text in the same box is laid out once: most labels stay as they are for
  // many frames, and their glyph quads hold while the atlas keeps its glyphs.
  char where[160];
  std::snprintf(where, sizeof where, "\n%d %a %a %a %a %a %a %d %a", basePx, r.x, r.y, r.width, r.height, align.x,
                align.y, t.wrap ? 1 : 0, larger);
  std::string key = t.shown() + '\n' + file + where;
  if (auto it = laidOut_.find(key); it != laidOut_.end() && it->second.atlasGeneration == atlas_->generation()) {
    emit(it->second.block, color);
    return;
  }
  auto layoutAt = [&](int px) {
    return atlas_->layout(file, px, t.shown(), {r.x, r.y}, {r.width, r.height}, align, t.wrap);
  };
  TextBlock block = layoutAt(basePx);
  // The player's larger text grows each label only as far as its box allows: a size that
  // breaks a word onto another line, or runs past the box, steps back towards the scene's own.
  if (larger != 1.0f) {
    const int basicLines = block.lines;
    for (int px = static_cast<int>(std::lround(static_cast<float>(basePx) * larger)); px != basePx;) {
      TextBlock tried = layoutAt(px);
      const bool fits = larger < 1.0f || (tried.lines <= basicLines && tried.width <= r.width + 1.0f);
      if (fits) {
        block = std::move(tried);
        break;
      }
      px = std::max(basePx, static_cast<int>(static_cast<float>(px) * 0.92f));
    }
  }
  emit(block, color);
  if (laidOut_.size() > 2048) laidOut_.clear();
  laidOut_[std::move(key)] = {std::move(block), atlas_->generation()};
}

void UiPass::emit(const TextBlock& block, Vec4 color) {
  if (block.quads.empty()) return;
  batch_.use(atlas_->texture(), UiBatch::kCoverage);
  for (const GlyphQuad& q : block.quads) {
    const UiBatch::Vertex v[4] = {{q.min, q.uvMin, color},
                                  {{q.max.x, q.min.y}, {q.uvMax.x, q.uvMin.y}, color},
                                  {q.max, q.uvMax, color},
                                  {{q.min.x, q.max.y}, {q.uvMin.x, q.uvMax.y}, color}};
    batch_.fan(v);
  }
}

}  // namespace engine::gl
