/*
 * Turns strings into textured quads: layout() decodes the text, breaks it into lines and asks
 * glyph() for each character, which FreeType rasterises per face, size and code point and which is
 * then packed into one texture. Space is handed out in rows, called shelves, and is not freed
 * piecemeal. When a glyph no longer fits, full_ is set and that glyph is left out until
 * beginFrame() wipes the atlas, so quads already made in the frame stay valid. The two helpers at
 * the end use layout() as a ruler to shrink text whose words are too wide.
 */
#include "engine/render/gl/glyph_atlas.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/font.h"

namespace engine::gl {

// The pixel size is state of the FreeType face, so it is remembered here and set again only when a
// different size is asked for.
struct GlyphAtlas::Face {
  FT_Face face = nullptr;
  int pixelSize = 0;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
  void size(int px) {
    if (px != pixelSize) FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    pixelSize = px;
  }
};

// The lead byte tells how many continuation bytes follow. A bad lead, a cut-off sequence or a
// wrong continuation yields U+FFFD and moves on by a single byte, so decoding picks up again at
// the next good lead.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask strips the length bits from the lead byte. For the bytes 0xC3 0xA9, extra is 1:
    // 0xC3 & 0x1F gives 3, then (3 << 6) | 0x29 gives 0xE9.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((n >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (n & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

GlyphAtlas::GlyphAtlas() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) log::error("text: FreeType did not start; no text will show");
  // Null after a failure, which makes face() return null and layout() an empty block.
  library_ = lib;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  std::vector<uint8_t> zero(static_cast<size_t>(kSize) * kSize, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  reserveWhite();
}

// A solid 4 x 4 patch in the corner: plain UI rectangles sample it, so they batch with
// the text around them instead of switching textures at every label.
void GlyphAtlas::reserveWhite() {
  const std::vector<uint8_t> white(16, 255);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RED, GL_UNSIGNED_BYTE, white.data());
  // Leaves one texel of gap after the patch, as glyph() does after each glyph.
  shelfX_ = 5;
  shelfHeight_ = 4;
}

GlyphAtlas::~GlyphAtlas() {
  glyphs_.clear();
  // Faces belong to the library and have to be closed before it.
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
  if (texture_) glDeleteTextures(1, &texture_);
}

void GlyphAtlas::reset() {
  glyphs_.clear();
  ++generation_;
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  full_ = false;
  std::vector<uint8_t> zero(static_cast<size_t>(kSize) * kSize, 0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  reserveWhite();
}

void GlyphAtlas::beginFrame() {
  if (full_) reset();
}

GlyphAtlas::Face* GlyphAtlas::face(const std::string& file) {
  if (!library_) return nullptr;
  auto it = faces_.find(file);
  if (it != faces_.end()) {
    // A null entry marks a file that failed before. For the default font the answer is then null,
    // which also ends the recursion.
    if (it->second) return it->second.get();
    return file == render::defaultFontFile() ? nullptr : face(render::defaultFontFile());
  }
  auto f = std::make_unique<Face>();
  if (FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &f->face) != 0) {
    f->face = nullptr;
    // Remember the failure so the log says it once, and draw with the default font.
    faces_.emplace(file, nullptr);
    if (file == render::defaultFontFile()) {
      log::error("text: cannot read the default font " + file + "; install fonts-dejavu-core");
      return nullptr;
    }
    log::error("text: cannot read font " + file + "; using the default font");
    return face(render::defaultFontFile());
  }
  return faces_.emplace(file, std::move(f)).first->second.get();
}

const GlyphAtlas::Glyph* GlyphAtlas::glyph(Face& f, int pixelSize, uint32_t cp) {
  const auto key = std::make_tuple(&f, pixelSize, cp);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  f.size(pixelSize);
  FT_UInt index = FT_Get_Char_Index(f.face, cp);
  // A character the font lacks is drawn as '?'. If '?' is missing too, index 0 is loaded, the
  // font's own missing-glyph shape, so this recurses once at most.
  if (index == 0 && cp != '?') return glyph(f, pixelSize, '?');
  if (FT_Load_Glyph(f.face, index, FT_LOAD_RENDER) != 0) return nullptr;
  const FT_GlyphSlot slot = f.face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  Glyph g;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // FreeType gives the advance in 1/64 pixel: 640 means 10 pixels.
  g.advance = static_cast<float>(slot->advance.x) / 64.0f;
  if (g.width > 0 && g.height > 0) {
    // Shelf packing with a texel of gap so linear filtering never bleeds a neighbour in.
    if (shelfX_ + g.width + 1 > kSize) {
      shelfX_ = 0;
      shelfY_ += shelfHeight_ + 1;
      shelfHeight_ = 0;
    }
    // The glyph is not cached, so a later layout() tries it again and finds room once beginFrame()
    // has cleared the atlas.
    if (g.width + 1 > kSize || shelfY_ + g.height + 1 > kSize) {
      full_ = true;
      return nullptr;
    }
    // Bitmap rows lie pitch bytes apart, which can be more than the width, so they are packed
    // tightly for the upload.
    std::vector<uint8_t> rows(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
      std::copy_n(bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch, g.width,
                  rows.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE, rows.data());
    // FreeType rows run top-down, so the glyph's top is at the shelf's low row.
    const float s = 1.0f / kSize;
    g.uvMin = {static_cast<float>(shelfX_) * s, static_cast<float>(shelfY_ + g.height) * s};
    g.uvMax = {static_cast<float>(shelfX_ + g.width) * s, static_cast<float>(shelfY_) * s};
    shelfX_ += g.width + 1;
    shelfHeight_ = std::max(shelfHeight_, g.height);
  }
  // Elements of a std::map do not move, so the pointer holds until reset().
  return &glyphs_.emplace(key, g).first->second;
}

// Goes over the code points twice, first to measure the lines and then to place the glyphs,
// because alignment needs the line widths and the line count beforehand.
TextBlock GlyphAtlas::layout(const std::string& fontFile, int pixelSize, std::string_view text, Vec2 origin, Vec2 box,
                             Vec2 align, bool wrap) {
  TextBlock block;
  Face* f = face(fontFile.empty() ? render::defaultFontFile() : fontFile);
  if (!f || text.empty()) return block;
  pixelSize = std::clamp(pixelSize, 1, 512);
  f->size(pixelSize);
  const float lineHeight = static_cast<float>(f->face->size->metrics.height) / 64.0f;
  const float ascender = static_cast<float>(f->face->size->metrics.ascender) / 64.0f;
  const std::vector<uint32_t> cps = decodeUtf8(text);

  auto advance = [&](uint32_t cp) {
    const Glyph* g = glyph(*f, pixelSize, cp);
    return g ? g->advance : 0.0f;
  };
  // Break into lines: at newlines, and at the last space before the width runs out.
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  for (size_t i = 0;;) {
    const size_t begin = i;
    size_t lastSpace = std::string::npos;
    float w = 0, widthAtSpace = 0;
    bool broke = false;
    for (; i < cps.size() && cps[i] != '\n'; ++i) {
      const float a = advance(cps[i]);
      // A space does not trigger the break, so trailing spaces may hang over the edge. The i >
      // begin test gives each line at least one character; without it a box narrower than a glyph
      // would loop forever. With a width of 50 and 10 per character, "aaa bbb" overflows at the
      // second b (50 + 10), so the line ends at the space with width 30 and the next starts at the
      // first b.
      if (wrap && i > begin && cps[i] != ' ' && w + a > box.x) {
        if (lastSpace != std::string::npos) {
          lines.push_back({begin, lastSpace, widthAtSpace});
          i = lastSpace + 1;
        } else {
          lines.push_back({begin, i, w});  // one long word: break it where it overflows
        }
        broke = true;
        break;
      }
      if (cps[i] == ' ') {
        lastSpace = i;
        widthAtSpace = w;
      }
      w += a;
    }
    if (broke) continue;
    // A text ending in a newline gets one more, empty line from here.
    lines.push_back({begin, i, w});
    if (i >= cps.size()) break;
    ++i;  // past the newline
  }

  block.lines = static_cast<int>(lines.size());
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // Here y points up. In a box 100 high, a block of 20 has its top 100 above origin.y for align.y
  // 1, 60 for 0.5 and 20 for 0.
  const float top = origin.y + (box.y - blockHeight) * align.y + blockHeight;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    block.width = std::max(block.width, line.width);
    // Lines start on whole pixels, since a fractional start would blur the glyph bitmaps under
    // linear filtering.
    float pen = std::round(origin.x + (box.x - line.width) * align.x);
    const float baseline = std::round(top - ascender - lineHeight * static_cast<float>(li));
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph* g = glyph(*f, pixelSize, cps[i]);
      if (!g) continue;
      if (g->width > 0 && g->height > 0) {
        GlyphQuad q;
        q.min = {pen + static_cast<float>(g->left), baseline + static_cast<float>(g->top - g->height)};
        q.max = {q.min.x + static_cast<float>(g->width), q.min.y + static_cast<float>(g->height)};
        q.uvMin = g->uvMin;
        q.uvMax = g->uvMax;
        block.quads.push_back(q);
      }
      // Spaces come through here too: they have an advance but no quad.
      pen += g->advance;
    }
  }
  return block;
}

// Measures each word as an unwrapped layout, which also puts its glyphs into the atlas at the size
// tried. A word may exceed the width by up to one pixel before it counts.
std::optional<std::string> wordWiderThan(GlyphAtlas& atlas, const std::string& fontFile, int pixelSize,
                                         std::string_view text, float width) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find_first_of(" \n", start), text.size());
    if (end > start) {
      const std::string_view word = text.substr(start, end - start);
      if (atlas.layout(fontFile, pixelSize, word, {0, 0}, {1e6f, 1e6f}, {0, 1}, false).width > width + 1)
        return std::string(word);
    }
    start = end + 1;
  }
  return std::nullopt;
}

int fittedPixelSize(GlyphAtlas& atlas, const std::string& fontFile, int pixelSize, std::string_view text, float width) {
  // A text that fits on one line has no word to break: one layout, the common case.
  if (atlas.layout(fontFile, pixelSize, text, {0, 0}, {1e6f, 1e6f}, {0, 1}, false).width <= width + 1) return pixelSize;
  const int smallest = std::max(1, static_cast<int>(static_cast<float>(pixelSize) * kSmallestFit));
  // Truncation makes each step at least one pixel smaller. From 20 the sizes tried are 18, 16 and
  // 15, ending at the floor of 14, which is returned even if a word is still too wide there.
  int px = pixelSize;
  while (px > smallest && wordWiderThan(atlas, fontFile, px, text, width))
    px = std::max(smallest, static_cast<int>(static_cast<float>(px) * 0.94f));
  return px;
}

}  // namespace engine::gl
