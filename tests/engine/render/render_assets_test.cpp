// The render asset kinds of scene files: what a description sets, and the one-line
// faults of a bad one (the asset keeps what it had).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/register_render.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_hooks.h"
#include "tests/support/runtime_fixture.h"

namespace engine::render {
namespace {

using nlohmann::json;

// Feeds JSON descriptions to the registered asset kinds, as a scene file would, and then looks the
// assets up by name to see what was set. The constructor registers the kinds first, because
// apply() finds them by name and calls what it finds straight away. Faults come back as a list of
// messages, and an empty list means the description was accepted.
class RenderAssets : public test::RuntimeTest {
 public:
  RenderAssets() { registerRenderComponents(); }
  // The description has to be well-formed JSON, because json::parse throws on broken text before
  // the asset kind is ever called. Only faults in the content reach the returned list.
  std::vector<std::string> apply(const char* kind, const char* name, const char* desc) {
    std::vector<std::string> faults;
    scene::findAssetKind(kind)(name, json::parse(desc), [&](const std::string& m) { faults.push_back(m); });
    return faults;
  }
};

TEST_F(RenderAssets, AMaterialTakesItsColourShadingAndTexture) {
  // The texture comes first because the material looks it up by name while it is being applied; an
  // unknown name is a fault, as the MissingTexture case shows.
  ASSERT_TRUE(apply("textures", "Stripe", R"({"width": 2, "height": 1, "color": [1, 0, 0, 1]})").empty());
  ASSERT_TRUE(apply("materials", "Sign", R"({"color": [0.2, 0.4, 0.6], "shading": "Unlit", "alwaysOnTop": true,
                                             "mainTexture": "Stripe"})")
                  .empty());
  const Material* m = Assets::find<Material>("Sign");
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->color.b, 0.6f);
  // The description gave three numbers, so the alpha was filled in as 1 and the colour is opaque.
  EXPECT_FLOAT_EQ(m->color.a, 1.0f);
  EXPECT_EQ(m->shading, Shading::Unlit);
  EXPECT_TRUE(m->alwaysOnTop);
  ASSERT_EQ(m->mainTexture, Assets::find<Texture>("Stripe"));
  EXPECT_EQ(m->mainTexture->pixel(1, 0), Color::red());
}

TEST_F(RenderAssets, ADescriptionUpdatesTheSameAssetInPlace) {
  apply("materials", "Paint", R"({"color": [1, 0, 0]})");
  const Material* before = Assets::find<Material>("Paint");
  apply("materials", "Paint", R"({"color": [0, 1, 0]})");
  // The address must stay the same, since whoever already holds a pointer to the material has to
  // see the new colour through it.
  EXPECT_EQ(Assets::find<Material>("Paint"), before);
  EXPECT_FLOAT_EQ(before->color.g, 1.0f);
}

TEST_F(RenderAssets, RenderTargetsSpritesAndFonts) {
  EXPECT_TRUE(apply("textures", "Minimap", R"({"width": 256, "height": 128, "renderTarget": true})").empty());
  const Texture* t = Assets::find<Texture>("Minimap");
  EXPECT_TRUE(t->renderTarget);
  EXPECT_EQ(t->width, 256);
  // A render target is drawn into rather than filled from memory, so it has a size but no pixels
  // of its own.
  EXPECT_TRUE(t->pixels.empty());
  EXPECT_TRUE(apply("sprites", "Coin", R"({"texture": "Minimap", "rect": [0, 0, 32, 16]})").empty());
  EXPECT_EQ(Assets::find<Sprite>("Coin")->rect, Vec4(0, 0, 32, 16));
  EXPECT_TRUE(apply("fonts", "Title", R"({"family": "DejaVu Sans", "bold": true})").empty());
  EXPECT_TRUE(Assets::find<Font>("Title")->bold);
}

// Scenes name a family; fontconfig finds the file of the right weight, and a file of one's
// own wins over the family.
TEST_F(RenderAssets, FontsAreFoundByFamilyAndWeight) {
  ASSERT_TRUE(apply("fonts", "Heading", R"({"family": "DejaVu Sans", "bold": true})").empty());
  ASSERT_TRUE(apply("fonts", "Body", R"({"family": "DejaVu Sans"})").empty());
  const std::string bold = Assets::find<Font>("Heading")->resolvedFile();
  const std::string regular = Assets::find<Font>("Body")->resolvedFile();
  EXPECT_TRUE(bold.ends_with("DejaVuSans-Bold.ttf")) << bold;
  EXPECT_TRUE(regular.ends_with("DejaVuSans.ttf")) << regular;
  EXPECT_EQ(regular, defaultFontFile());

  Font* body = Assets::find<Font>("Body");
  body->bold = true;  // a weight changed later is looked up again
  // The same font already gave its regular file above, so an answer remembered without its weight
  // would fail here.
  EXPECT_EQ(body->resolvedFile(), bold);
  body->file = "own.ttf";
  // The file's name comes back just as it was written, although the family and weight are still
  // set.
  EXPECT_EQ(body->resolvedFile(), "own.ttf");
  // A family nobody has still draws: fontconfig offers its nearest font.
  EXPECT_FALSE(findFontFile("No Such Family Anywhere", false).empty());
  EXPECT_FALSE(addFontFolder("/nonexistent/kerbside/fonts"));
}

struct FaultCase {
  const char* name;
  const char* kind;
  const char* desc;
  // Matched anywhere in the message, so the rest of the wording may change without breaking the
  // case.
  const char* fault;  ///< a fragment of the one line it gives
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class Faults : public RenderAssets, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, AreReportedOneLineEach) {
  const auto faults = apply(GetParam().kind, "Broken", GetParam().desc);
  // Exactly one fault is asked for, so a description that is reported twice fails as surely as one
  // that passes unnoticed.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find(GetParam().fault), std::string::npos) << faults[0];
  EXPECT_EQ(faults[0].find('\n'), std::string::npos);
}

// The texture cases fall on both sides of the allowed 1 to 4096 pixels, with widths of 0 and
// 100000. The others give a wrong type, a wrong count of numbers, or a name or key that is not
// known.
const FaultCase kFaults[] = {
    {"NotAnObject", "materials", "[1, 0, 0]", "described by an object"},
    {"UnknownKey", "materials", R"({"colour": [1, 0, 0]})", "unknown key 'colour'"},
    {"BadShading", "materials", R"({"shading": "Shiny"})", "'Shiny' is not a value of Shading"},
    {"MissingTexture", "materials", R"({"mainTexture": "Nowhere"})", "no "},
    {"ShortColour", "materials", R"({"color": [1]})", "\"color\": "},
    {"HugeTexture", "textures", R"({"width": 100000, "height": 4})", "1 to 4096 pixels"},
    {"ZeroTexture", "textures", R"({"width": 0, "height": 4})", "1 to 4096 pixels"},
    {"SpriteRectOfThree", "sprites", R"({"rect": [0, 0, 3]})", "[x, y, width, height]"},
    {"FontFileNumber", "fonts", R"({"file": 7})", "expected a string"},
};
INSTANTIATE_TEST_SUITE_P(RenderAssets, Faults, ::testing::ValuesIn(kFaults), test::CaseName{});

TEST_F(RenderAssets, ATextureTooLargeKeepsWhatItHad) {
  apply("textures", "Sign", R"({"width": 8, "height": 8})");
  // 9000 is over the limit of 4096, so this description is refused and the width stays at the 8
  // set before. The returned fault is ignored here, as only the kept value matters.
  apply("textures", "Sign", R"({"width": 9000, "height": 8})");
  EXPECT_EQ(Assets::find<Texture>("Sign")->width, 8);
}

}  // namespace
}  // namespace engine::render
