// Canvases drawn over the view, checked on pixels: filled images, text placement and
// wrapping, draw order, reference-resolution scaling, and the PNG writer.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <filesystem>
#include <functional>

#include "engine/core/assets.h"
#include "engine/render/gl/glyph_atlas.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/screen_layer.h"
#include "engine/ui/text.h"
#include "tests/support/pixel_fixture.h"

namespace engine::test {
namespace {

// Builds a small scene inside stage(), draws it with draw(), then compares pixels read from that
// frame with the colours the scene was given. element() places a rectangle in pixels, bar() makes
// the yellow image the fill tests sample, and lit() and coverage() turn pixels into a yes or no,
// or into counts and a mean position. Coordinates run from the bottom-left corner, so a larger y
// is higher on the screen. A change to the scene shows in at() and coverage() only after another
// draw(). The glyph layout and UTF-8 tests need no frame and check the returned data directly.
class UiPixels : public GlTest {
 public:
  /// An element of `canvas` at pixel rectangle (x, y, w, h) from the bottom-left.
  GameObject* element(ui::Canvas* canvas, float x, float y, float w, float h) {
    GameObject* o = object("Element", &canvas->gameObject());
    auto* l = o->addComponent<ui::RectLayout>();
    // With both anchors and the pivot at the corner (0, 0), anchoredPosition is the element's
    // bottom-left pixel and sizeDelta its plain width and height. Other anchors would make the
    // position and size relative to the parent, and the sample points in the tests would no longer
    // fit.
    l->anchorMin = l->anchorMax = l->pivot = {0, 0};
    l->anchoredPosition = {x, y};
    l->sizeDelta = {w, h};
    return o;
  }
  // Makes a yellow image over x 100..500 and y 100..260. The colour has to agree with lit(), and
  // the rectangle with the sample points of the fill tests.
  ui::Image* bar(ui::FillMethod method, float amount, bool reversed) {
    ui::Image* img = nullptr;
    stage([&] {
      img = element(pixelCanvas(), 100, 100, 400, 160)->addComponent<ui::Image>();
      img->color = {1, 1, 0, 1};
      img->type = ui::ImageType::Filled;
      img->fillMethod = method;
      img->fillReversed = reversed;
      img->setFillAmount(amount);
    });
    return img;
  }
  bool lit(int x, int y) { return at(x, y).near({255, 255, 0}, 4); }
  /// Pixels of the colour inside and outside a rectangle, and their mean position.
  struct Coverage {
    // Matching pixels are counted apart so that a test can demand that nothing spilled out of the
    // rectangle; the mean covers both groups.
    int inside = 0, outside = 0;
    Vec2 mean{0};
  };
  // Scans the whole frame, not just the rectangle, because pixels that landed outside it are what
  // the outside count is for. Parts of the rectangle beyond the frame add nothing.
  Coverage coverage(Rgb colour, float x, float y, float w, float h) {
    Coverage c;
    for (int py = 0; py < kHeight; ++py)
      for (int px = 0; px < kWidth; ++px) {
        // The wide tolerance takes in the smoothed edges of glyphs that come close to the colour;
        // fainter edge pixels are counted neither inside nor outside.
        if (!at(px, py).near(colour, 60)) continue;
        // The upper bounds are exclusive: a rectangle at x 60 with width 500 owns columns 60 to
        // 559, so two rectangles side by side never share a pixel.
        const bool in = px >= x && px < x + w && py >= y && py < y + h;
        (in ? c.inside : c.outside)++;
        c.mean += Vec2(static_cast<float>(px), static_cast<float>(py));
      }
    // Without a match the mean stays (0, 0) instead of being divided by zero. Tests therefore
    // check the count before they rely on the position.
    if (c.inside + c.outside > 0) c.mean /= static_cast<float>(c.inside + c.outside);
    return c;
  }
};

// Sample points in the bar (100..500 x 100..260, centre 300, 180), clear of every edge a
// half or quarter fill makes: left and right in the upper half, bottom and top left of
// the middle.
struct FillCase {
  const char* name;
  ui::FillMethod method;
  float amount;
  bool reversed;
  // The expected answers at the four sample points, in the order the test reads them: (150, 220),
  // (450, 220), (250, 120) and (250, 240).
  bool leftLit, rightLit, bottomLit, topLit;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class Fill : public UiPixels, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fill, ShowsThePartOfTheBarItsAmountAsks) {
  const FillCase& c = GetParam();
  bar(c.method, c.amount, c.reversed);
  draw();
  EXPECT_EQ(lit(150, 220), c.leftLit) << "left";
  EXPECT_EQ(lit(450, 220), c.rightLit) << "right";
  EXPECT_EQ(lit(250, 120), c.bottomLit) << "bottom";
  EXPECT_EQ(lit(250, 240), c.topLit) << "top";
}

// A radial fill starts at the top and runs clockwise, or anticlockwise when reversed. At 0.75 it
// has passed the upper right, lower right and lower left, so the right and bottom points are lit
// while the left and top points, both in the upper left quarter, stay dark. Horizontal fills grow
// from the left and vertical ones from the bottom unless reversed.
const FillCase kFills[] = {
    {"HorizontalHalf", ui::FillMethod::Horizontal, 0.5f, false, true, false, true, true},
    {"HorizontalHalfReversed", ui::FillMethod::Horizontal, 0.5f, true, false, true, false, false},
    {"VerticalHalf", ui::FillMethod::Vertical, 0.5f, false, false, false, true, false},
    {"VerticalHalfReversed", ui::FillMethod::Vertical, 0.5f, true, true, true, false, true},
    {"RadialHalfIsTheRightHalf", ui::FillMethod::Radial, 0.5f, false, false, true, false, false},
    {"RadialHalfReversedIsTheLeftHalf", ui::FillMethod::Radial, 0.5f, true, true, false, true, true},
    {"RadialQuarterIsTheUpperRight", ui::FillMethod::Radial, 0.25f, false, false, true, false, false},
    {"RadialThreeQuartersLeavesTheUpperLeft", ui::FillMethod::Radial, 0.75f, false, false, true, true, false},
    {"Empty", ui::FillMethod::Horizontal, 0, false, false, false, false, false},
    {"Full", ui::FillMethod::Radial, 1, false, true, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(Images, Fill, ::testing::ValuesIn(kFills), CaseName{});

TEST_F(UiPixels, AHorizontalFillOfHalfCoversHalfTheBar) {
  bar(ui::FillMethod::Horizontal, 0.5f, false);
  draw();
  int litColumns = 0;
  // Counts along the bar's middle row. Half of 400 columns is 200, and the margin of one allows
  // for rounding at the fill's edge.
  for (int x = 100; x < 500; ++x) litColumns += lit(x, 180) ? 1 : 0;
  EXPECT_NEAR(litColumns, 200, 1);
}

// The Fill cases have no sample in the lower right quarter, so a quarter and a half radial fill
// give them the same four answers. The point (450, 120) here tells the two apart.
TEST_F(UiPixels, ARadialQuarterFillsTheUpperRightQuarter) {
  bar(ui::FillMethod::Radial, 0.25f, false);
  draw();
  EXPECT_TRUE(lit(450, 240));
  EXPECT_FALSE(lit(450, 120));
  EXPECT_FALSE(lit(150, 240));
}

struct AlignCase {
  const char* name;
  ui::TextAlignment alignment;
  // Which half of the rectangle the text's mean position must fall in; false stands for the right
  // or the upper half.
  bool left, bottom;
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }
class TextAlign : public UiPixels, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlign, TextDrawsInsideItsRectangleWhereItIsAligned) {
  const float x = 60, y = 60, w = 500, h = 240;
  stage([&] {
    auto* t = element(pixelCanvas(), x, y, w, h)->addComponent<ui::Text>();
    t->text = "Kerb";
    t->fontSize = 48;
    t->color = {1, 1, 1, 1};
    t->alignment = GetParam().alignment;
  });
  draw();
  const Coverage c = coverage({255, 255, 255}, x, y, w, h);
  // Requiring a fair number of pixels first keeps the other checks from passing on an empty frame,
  // where nothing is outside and the mean is (0, 0).
  EXPECT_GT(c.inside, 200);
  EXPECT_EQ(c.outside, 0);
  // The dividing lines are the rectangle's own middle, x = 60 + 250 = 310 and y = 60 + 120 = 180,
  // not the middle of the screen.
  EXPECT_EQ(c.mean.x < x + w / 2, GetParam().left) << c.mean.x;
  EXPECT_EQ(c.mean.y < y + h / 2, GetParam().bottom) << c.mean.y;
}

const AlignCase kAligns[] = {{"UpperLeft", ui::TextAlignment::UpperLeft, true, false},
                             {"UpperRight", ui::TextAlignment::UpperRight, false, false},
                             {"LowerLeft", ui::TextAlignment::LowerLeft, true, true},
                             {"LowerRight", ui::TextAlignment::LowerRight, false, true}};
INSTANTIATE_TEST_SUITE_P(Text, TextAlign, ::testing::ValuesIn(kAligns), CaseName{});

TEST_F(UiPixels, LongTextWrapsAtTheRectangleWidth) {
  gl::GlyphAtlas atlas;
  const std::string font = render::defaultFontFile();
  // The same words at the same size three ways: a 2000 wide box with wrapping on, a 120 wide box
  // with wrapping on, and the narrow box with wrapping off. Only the second may break the line,
  // which shows that both the width and the flag count.
  const auto one = atlas.layout(font, 20, "Pick the passengers up at the stop", {0, 0}, {2000, 100}, {0, 1}, true);
  const auto wrapped = atlas.layout(font, 20, "Pick the passengers up at the stop", {0, 0}, {120, 100}, {0, 1}, true);
  const auto unwrapped =
      atlas.layout(font, 20, "Pick the passengers up at the stop", {0, 0}, {120, 100}, {0, 1}, false);
  EXPECT_EQ(one.lines, 1);
  EXPECT_GT(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, 120);
  EXPECT_EQ(unwrapped.lines, 1);
  // The box is wide enough for both words, so the second line can come only from the newline
  // character.
  EXPECT_EQ(atlas.layout(font, 20, "two\nlines", {0, 0}, {500, 100}, {0, 1}, true).lines, 2);
  // Every glyph is laid out once, wrapped or not (the spaces at the breaks draw nothing).
  EXPECT_EQ(wrapped.quads.size(), one.quads.size());
}

// A HUD standing still is not sent to the GL again, frame after frame; a label whose words,
// colour or place change is, and shows at once. A stale cache would leave the old words.
TEST_F(UiPixels, AnUnchangedCanvasIsNotSentAgainAndAChangedLabelShowsAtOnce) {
  ui::Text* label = nullptr;
  GameObject* panel = nullptr;
  stage([&] {
    panel = element(pixelCanvas(), 40, 40, 560, 200);
    panel->addComponent<ui::Image>()->color = {0, 0, 1, 1};
    label = element(pixelCanvas(), 60, 60, 520, 160)->addComponent<ui::Text>();
    label->text = "36";
    label->fontSize = 96;
    label->color = {1, 1, 1, 1};
  });
  draw();
  EXPECT_TRUE(renderer().lastFrame().uiUploaded);
  const Coverage first = coverage({255, 255, 255}, 60, 60, 520, 160);
  ASSERT_GT(first.inside, 100);
  draw();
  EXPECT_FALSE(renderer().lastFrame().uiUploaded);
  // The kept data must still be drawn: skipping the upload may not change the picture.
  EXPECT_EQ(coverage({255, 255, 255}, 60, 60, 520, 160).inside, first.inside);

  // clang-format off
  const struct { const char* name; std::function<void()> change; } changes[] = {
      {"words", [&] { label->setText("36 km/h"); }},
      {"colour", [&] { label->color = {1, 1, 0, 1}; }},
      {"place", [&] { label->gameObject().getComponent<ui::RectLayout>()->anchoredPosition = {60, 300}; }},
  };
  // clang-format on
  for (const auto& c : changes) {
    // This draw settles the previous change, so an upload in the next one can come only from this
    // change. The frame is held by value, so the later draw cannot alter it. The changes add up:
    // by the last one the label reads the longer text in yellow.
    const gl::FramePixels before = draw();
    c.change();
    const gl::FramePixels& after = draw();
    EXPECT_TRUE(renderer().lastFrame().uiUploaded) << c.name;
    EXPECT_NE(before.rgba, after.rgba) << c.name;
  }
  // The label moved up out of the panel: the panel's own pixels are blue again.
  EXPECT_EQ(coverage({255, 255, 0}, 60, 60, 520, 160).inside, 0);
  // The moved rectangle spans y 300 to 460 but the frame is 360 high, so only the rows from 300 to
  // 359 can be counted.
  EXPECT_GT(coverage({255, 255, 0}, 60, 300, 520, 160).inside, 100);
}

TEST_F(UiPixels, AMissingFontFallsBackToTheDefaultWithOneLogLine) {
  gl::GlyphAtlas atlas;
  // Asking three times for the same missing file shows that each layout still yields glyphs while
  // the failure is logged just once.
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(atlas.layout("/nonexistent/font.ttf", 20, "Fuel", {0, 0}, {200, 50}, {0, 1}, true).quads.empty());
  EXPECT_EQ(logCount("cannot read font /nonexistent/font.ttf"), 1u);
}

TEST(Utf8, BrokenBytesDecodeAsReplacementCharacters) {
  // The two bytes carry the bits 00011 and 101001, which join to 0xE9.
  EXPECT_EQ(gl::decodeUtf8("a\xC3\xA9"), (std::vector<uint32_t>{'a', 0xE9}));
  EXPECT_EQ(gl::decodeUtf8("\xE2\x82\xAC"), (std::vector<uint32_t>{0x20AC}));
  // A sequence cut off by the end of the string gives one replacement character.
  EXPECT_EQ(gl::decodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
  EXPECT_EQ(gl::decodeUtf8("\xFFz"), (std::vector<uint32_t>{0xFFFD, 'z'}));
  // The first byte announces two more, but 0x28 cannot continue it. The broken start becomes one
  // replacement, 0x28 is read again as an ordinary bracket, and 0xA1, a continuation byte with
  // nothing before it, becomes another.
  EXPECT_EQ(gl::decodeUtf8("\xE2\x28\xA1"), (std::vector<uint32_t>{0xFFFD, '(', 0xFFFD}));
}

TEST_F(UiPixels, AHigherSortingOrderDrawsOverTheOtherCanvas) {
  stage([&] {
    // The canvas with the higher order is made first, so drawing in order of creation would leave
    // blue on top and fail the test.
    ui::Canvas* top = pixelCanvas(2);
    element(top, 0, 0, 200, 200)->addComponent<ui::Image>()->color = {1, 0, 0, 1};
    ui::Canvas* below = pixelCanvas(1);
    element(below, 0, 0, 200, 200)->addComponent<ui::Image>()->color = {0, 0, 1, 1};
  });
  draw();
  EXPECT_TRUE(at(100, 100).near({255, 0, 0}, 2));
}

// A layer that paints one square of its colour while shown.
class SquareLayer : public ui::ScreenLayer {
 public:
  SquareLayer(Vec4 colour, ui::Rect square) : colour_(colour), square_(square) {}
  bool shown = true;
  bool visible() const override { return shown; }
  // The screen size passed in is ignored, so the square stays at fixed pixels.
  void paint(ui::Painter& p, int, int) const override { p.rect(square_, colour_); }

 private:
  Vec4 colour_;
  ui::Rect square_;
};

TEST_F(UiPixels, ScreenLayersPaintOverEveryCanvasInTheOrderTheyWereAdded) {
  // The high sorting order shows that layers come after canvases whatever order a canvas asks for.
  stage([&] { element(pixelCanvas(100), 0, 0, 300, 300)->addComponent<ui::Image>()->color = {0, 0, 1, 1}; });
  SquareLayer first({1, 0, 0, 1}, {0, 0, 200, 200});
  SquareLayer second({0, 1, 0, 1}, {100, 100, 200, 200});
  rt().addSubsystem(&first);
  rt().addSubsystem(&second);
  draw();
  EXPECT_TRUE(at(50, 50).near({255, 0, 0}, 2));    // the first over the canvas
  EXPECT_TRUE(at(150, 150).near({0, 255, 0}, 2));  // the second over the first
  EXPECT_TRUE(at(250, 50).near({0, 0, 255}, 2));   // the canvas where no layer paints
  // Hidden layers paint nothing; behind a held game only the shown layers draw, on black.
  first.shown = false;
  draw();
  EXPECT_TRUE(at(50, 50).near({0, 0, 255}, 2));
  // Draws the layers without the scene. The point (250, 50), blue from the canvas a moment ago,
  // must now be black.
  renderer().drawScreenLayers(rt());
  const gl::FramePixels layersOnly = renderer().readFrame();
  const std::array<int, 4> green = layersOnly.at(150, 150), bare = layersOnly.at(250, 50);
  EXPECT_EQ((std::array<int, 3>{green[0], green[1], green[2]}), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ((std::array<int, 3>{bare[0], bare[1], bare[2]}), (std::array<int, 3>{0, 0, 0}));
  // Both layers are local variables registered by address, so they have to be taken out before the
  // test returns. The checks above are EXPECTs, which carry on after a failure, so these lines are
  // still reached.
  rt().removeSubsystem(&second);
  rt().removeSubsystem(&first);
}

TEST_F(UiPixels, LaterSiblingsAndChildrenDrawOverEarlierOnes) {
  stage([&] {
    ui::Canvas* c = pixelCanvas();
    GameObject* back = element(c, 0, 0, 300, 300);
    back->addComponent<ui::Image>()->color = {0, 0, 1, 1};
    GameObject* child = object("Child", back);
    auto* l = child->addComponent<ui::RectLayout>();
    l->stretch();
    child->addComponent<ui::Image>()->color = {0, 1, 0, 1};
    // Overlaps the first element's child in x and y 200 to 300. Red at (250, 250) means a later
    // sibling covers the earlier one together with its children.
    element(c, 200, 200, 200, 100)->addComponent<ui::Image>()->color = {1, 0, 0, 1};
    GameObject* hidden = element(c, 0, 0, 100, 100);
    hidden->addComponent<ui::Image>()->color = {1, 1, 1, 1};
    // The inactive element comes last and would paint (50, 50) white; green there shows that it is
    // skipped.
    hidden->setActive(false);
  });
  draw();
  EXPECT_TRUE(at(50, 50).near({0, 255, 0}, 2));
  EXPECT_TRUE(at(250, 250).near({255, 0, 0}, 2));
  EXPECT_TRUE(at(350, 350).near({0, 0, 0}, 2));
}

TEST_F(UiPixels, ACanvasScaledFromItsReferenceResolutionFillsTheSameShareOfTheScreen) {
  stage([&] {
    auto* c = object("Canvas")->addComponent<ui::Canvas>();
    c->referenceResolution = {1280, 720};  // twice this frame's size
    GameObject* e = object("Half", &c->gameObject());
    auto* l = e->addComponent<ui::RectLayout>();
    l->anchorMin = l->anchorMax = l->pivot = {0, 0};
    // The frame is half the reference size, so 640 x 360 units become 320 x 180 pixels. The
    // samples sit three pixels either side of that corner, clear of any smoothing at the edge.
    l->sizeDelta = {640, 360};
    e->addComponent<ui::Image>()->color = {1, 1, 1, 1};
  });
  draw();
  EXPECT_TRUE(at(kWidth / 2 - 3, kHeight / 2 - 3).near({255, 255, 255}, 2));
  EXPECT_TRUE(at(kWidth / 2 + 3, kHeight / 2 + 3).near({0, 0, 0}, 2));
}

TEST_F(UiPixels, ASpriteShowsItsTextureAndATextureShortOfPixelsShowsWhite) {
  render::Texture* tex = nullptr;
  stage([&] {
    tex = &Assets::emplace<render::Texture>("Flag", 2, 1);
    tex->setPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});  // red left, blue right
    auto& sprite = Assets::emplace<render::Sprite>("FlagSprite");
    sprite.texture = tex;
    auto* img = element(pixelCanvas(), 100, 100, 200, 100)->addComponent<ui::Image>();
    img->sprite = &sprite;
  });
  draw();
  // Each texel is stretched over 100 pixels, with the seam at x = 200; both samples keep well away
  // from it.
  EXPECT_TRUE(at(130, 150).near({255, 0, 0}, 4)) << ::testing::PrintToString(at(130, 150));
  EXPECT_TRUE(at(270, 150).near({0, 0, 255}, 4)) << ::testing::PrintToString(at(270, 150));
  // Fields set by hand that disagree: 64 x 64 stated, one pixel held.
  tex->width = tex->height = 64;
  // 64 x 64 pixels of four bytes need 16384 bytes and only 4 are left. Those 4 are the red pixel,
  // so white cannot have come from the remaining data.
  tex->pixels.resize(4);
  // The fields were written directly instead of through setPixels, so the version is raised by
  // hand to mark the texture as changed.
  ++tex->version;
  draw();
  EXPECT_TRUE(at(200, 150).near({255, 255, 255}, 2)) << ::testing::PrintToString(at(200, 150));
}

TEST_F(UiPixels, AScreenshotIsAPngOfTheFrameTopRowFirst) {
  stage([&] { element(pixelCanvas(), 0, 0, kWidth, 20)->addComponent<ui::Image>()->color = {1, 0, 0, 1}; });
  const std::string path = (std::filesystem::temp_directory_path() / "kerbside_render_test.png").string();
  ASSERT_TRUE(gl::writePng(draw(), path));
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, which the offsets of four
  // bytes a pixel below rely on; n receives the file's own count.
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  // The PNG starts with the top row while the frame counts from the bottom, so the strip drawn at
  // y 0..20 must appear in the last row of the file, h - 1 rows of w * 4 bytes in.
  const unsigned char* bottomRow = png + static_cast<size_t>(h - 1) * w * 4;
  EXPECT_EQ(bottomRow[0], 255);  // the red strip along the bottom of the screen
  EXPECT_EQ(png[0], 0);
  EXPECT_EQ(bottomRow[3], 255);
  stbi_image_free(png);
  std::filesystem::remove(path);
  // Writing reports failure through its result, both for a directory that does not exist and for a
  // frame with no pixels.
  EXPECT_FALSE(gl::writePng(draw(), "/nonexistent-dir/shot.png"));
  EXPECT_FALSE(gl::writePng(gl::FramePixels{}, path));
}

}  // namespace
}  // namespace engine::test
