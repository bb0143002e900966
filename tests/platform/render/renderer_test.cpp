/*
 * Draws whole frames with the real renderer in a hidden window and checks the pixels and
 * statistics that come back. A test fills a DrawList with meshes, particles, shadows and interface
 * items, passes it to Draw, then reads the picture with ReadPixels or the counts with Stats. The
 * window and the full-quality renderer are shared by the suite, and meshes are uploaded to the
 * renderer that will draw them. Without a GL context the fixture's tests are skipped; the closing
 * test of an unopened renderer needs none and runs regardless.
 */
#include "platform/render/renderer.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/model/mesh_builder.h"
#include "platform/model/model_loader.h"
#include "platform/render/window.h"
#include "tests/support/allocation_counter.h"

namespace squall {
namespace {

constexpr glm::ivec2 kSize{640, 400};
const glm::vec4 kSky{0.62f, 0.78f, 0.90f, 1.0f};
const glm::vec4 kQuadRed{0.90f, 0.15f, 0.20f, 1.0f};
const glm::vec4 kFillGold{1.0f, 0.80f, 0.10f, 1.0f};
const glm::vec4 kBoxBlue{0.15f, 0.30f, 1.0f, 1.0f};

struct Pixel {
  int r, g, b, a;
};

// Images store the top row first, while interface rects and WorldToScreen count y from the bottom.
// The flip here lets tests use those coordinates directly: in a 400-pixel image, y = 0 reads row
// 399. Coordinates must lie inside the image.
Pixel At(const PixelImage& image, int x, int yFromBottom) {
  const uint8_t* p = image.At(x, image.height - 1 - yFromBottom);
  return {p[0], p[1], p[2], p[3]};
}

// Sum of the three channels, from 0 to 765, so thresholds compared with it are on that scale.
int Brightness(Pixel p) {
  return p.r + p.g + p.b;
}

::testing::AssertionResult Near(Pixel p, glm::vec4 expected, int tolerance = 6) {
  // Colours are compared in byte steps, channel by channel, and alpha is ignored. The sky's red of
  // 0.62 becomes 158, so the default tolerance accepts 152 to 164.
  const glm::ivec3 e = glm::ivec3(glm::round(glm::vec3(expected) * 255.0f));
  if (std::abs(p.r - e.r) <= tolerance && std::abs(p.g - e.g) <= tolerance &&
      std::abs(p.b - e.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "pixel (" << p.r << ", " << p.g << ", " << p.b << ") is not near (" << e.r << ", "
         << e.g << ", " << e.b << ")";
}

// The matrix applies scale first, then the turn about y, then the move. Scaling is therefore about
// the model's own origin, and a prop that stands on its origin stays on the ground at any size.
glm::mat4 Place(glm::vec3 position, float yawDegrees = 0.0f, glm::vec3 scale = glm::vec3(1.0f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  return glm::scale(m, scale);
}

// One window and renderer for every GL test: making contexts is the slow part.
class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The final 0 keeps a driver already chosen in the environment, so the suite can also be run
    // on a real display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window_ = new Window();
    WindowSettings settings;
    settings.width = kSize.x;
    settings.height = kSize.y;
    settings.hidden = true;
    settings.vsync = false;
    problem_ = window_->Open(settings);
    // The renderer is opened only once the window is, since it needs the window's GL context.
    // Either failure ends up in problem_, which SetUp looks at.
    if (problem_.empty()) {
      renderer_ = new Renderer();
      // The pictures checked here are the full ones, whatever renders them.
      RendererSettings full;
      full.quality = RenderQuality::Full;
      problem_ = renderer_->Open(full);
    }
  }
  static void TearDownTestSuite() {
    // The renderer goes first, while the window it draws in still exists. Deleting is also fine
    // when opening failed, because a null pointer is ignored.
    delete renderer_;
    delete window_;
    renderer_ = nullptr;
    window_ = nullptr;
  }
  void SetUp() override {
    // Skipping here keeps the test body from running, so the tests can use renderer_ without
    // checking it for null.
    if (!problem_.empty()) GTEST_SKIP() << "no GL ES 3.0 context: " << problem_;
  }

  static MeshId Model(const std::string& name) {
    const ModelResult model =
        LoadModel(std::string(SQUALL_SOURCE_DIR) + "/assets/models/" + name + ".json");
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
    // return a mesh id. The load error still shows up in the test's output.
    EXPECT_TRUE(model) << model.error;
    return renderer_->UploadMesh(BuildMesh(model.model));
  }

  // A white unit cube standing on the origin: drawn in exactly its tint colour, lit.
  static MeshId Cube() {
    ModelPart part;
    // Lifting the part by half its height puts its base at y = 0 and its centre at y = 0.5, the
    // point that the demo test projects to find the box.
    part.position = {0, 0.5f, 0};
    return renderer_->UploadMesh(BuildMesh(ModelData{{part}}));
  }

  static DrawList EmptyList() {
    DrawList list;
    list.clearColor = kSky;
    list.camera.position = {0, 8, -14};
    // LookRotation takes a direction, not a target, so the position must be set before this line
    // and is subtracted from the point looked at.
    list.camera.rotation = LookRotation(glm::vec3(0, 1, 6) - list.camera.position);
    return list;
  }

  // ReadPixels returns what the latest Draw produced, so the two calls belong together with no
  // other drawing between them.
  PixelImage Render(const DrawList& list) {
    renderer_->Draw(list, kSize);
    return renderer_->ReadPixels();
  }

  // Static because the suite's set-up and tear-down are static and gtest makes a new fixture
  // object for each test. Pointers let the GL objects be created and destroyed at those two
  // moments rather than at program start and exit.
  static Window* window_;
  static Renderer* renderer_;
  static std::string problem_;
};

Window* RendererTest::window_ = nullptr;
Renderer* RendererTest::renderer_ = nullptr;
std::string RendererTest::problem_;

// A small arena: ground, props from the model files, a tornado of particles with its blob
// shadow and name label, and a HUD in both languages.
class DemoScene {
 public:
  // Builds the complete list in the constructor; callers only draw it. The mesh ids have to come
  // from the same renderer that is passed in, since sprite ids are looked up there too.
  DemoScene(Renderer& renderer, MeshId cube, MeshId ground, MeshId tree, MeshId house, MeshId crate,
            MeshId rock, MeshId car, MeshId fence, MeshId lamp) {
    list.clearColor = kSky;
    list.lighting.fogStart = 25;  // the far edge of the ground melts into the sky
    list.lighting.fogEnd = 75;
    list.camera.position = {0, 9, -15};
    list.camera.rotation = LookRotation(glm::vec3(0, 0.5f, 6) - list.camera.position);
    list.meshes.push_back({ground, Place({0, 0, 0})});
    list.meshes.push_back({house, Place({-7, 0, 9}, 20)});
    list.meshes.push_back({car, Place({6.5f, 0, 3}, -35)});
    list.meshes.push_back({lamp, Place({-3.5f, 0, 1})});
    for (int i = 0; i < 4; ++i) list.meshes.push_back({fence, Place({2.0f + 2.0f * i, 0, 12})});
    const glm::vec3 trees[] = {{-10, 0, 3}, {-5, 0, 15}, {9, 0, 14},
                               {12, 0, 6},  {3, 0, 18},  {-12, 0, 12}};
    // Yaw grows by 40 degrees a tree and the scale cycles through 1, 1.15 and 1.3, so copies of
    // one mesh do not look alike.
    for (size_t i = 0; i < std::size(trees); ++i) {
      list.meshes.push_back({tree, Place(trees[i], 40.0f * static_cast<float>(i),
                                         glm::vec3(1.0f + 0.15f * static_cast<float>(i % 3)))});
    }
    list.meshes.push_back({rock, Place({4, 0, 8}, 30)});
    list.meshes.push_back({rock, Place({-2, 0, 11}, 110, glm::vec3(1.4f))});
    list.meshes.push_back({crate, Place({-5.5f, 0, -2}, 15)});
    list.meshes.push_back({crate, Place({-5.0f, 0, -3.1f}, -10)});
    list.meshes.push_back({crate, Place({-5.3f, 0.8f, -2.5f}, 40)});
    // The index is taken just before the box is added, so it names the box itself: 19 here, after
    // 4 single props, 4 fences, 6 trees, 2 rocks and 3 crates. Props added above this line are
    // counted automatically.
    box = list.meshes.size();
    list.meshes.push_back({cube, Place({3.5f, 0, -3}, 25, glm::vec3(1.3f)), kBoxBlue});

    // The funnel must be complete before the span over it is taken on the next line. Adding
    // particles afterwards could move the vector's storage and leave the span pointing at freed
    // memory; for the same reason funnel has to live as long as the list is drawn.
    MakeFunnel();
    list.particles.push_back(ParticleBatch::Of(std::span<const ParticleSprite>(funnel)));
    list.blobShadows.push_back({{tornado.x, 0, tornado.z}, 2.2f, 0.45f});
    list.texts.push_back(
        {"Ураган", tornado + glm::vec3(0, 6.2f, 0), {1, 1, 1, 1}, 0.9f, true, {0, 0, 0, 0.8f}});
    list.texts.push_back(
        {"3", {-3.5f, 4.2f, 1}, {1.0f, 0.85f, 0.2f, 1}, 1.2f, false, {0.2f, 0.1f, 0, 1}});
    MakeHud(renderer);
  }

  void MakeFunnel() {
    // Three rings of particles rising and widening: the funnel, its dust and a few sparks.
    for (int i = 0; i < 200; ++i) {
      // t runs from 0 to just under 1 up the funnel. The radius grows with its square, so the
      // funnel stays narrow low down and flares at the top: particle 100 has t = 0.5, a radius of
      // 0.3 + 1.6 × 0.25 = 0.7 and a height of 2.75.
      const float t = static_cast<float>(i) / 200.0f;
      const float angle = static_cast<float>(i) * 2.39996f;
      const float radius = 0.3f + 1.6f * t * t;
      funnel.push_back(
          {tornado + glm::vec3(std::cos(angle) * radius, t * 5.5f, std::sin(angle) * radius),
           0.6f + 0.9f * t,
           {0.85f, 0.87f, 0.92f, 0.55f}});
    }
    for (int i = 0; i < 120; ++i) {
      const float angle = static_cast<float>(i) * 0.7f;
      // The remainders spread the particles over seven radii from 1.2 to just under 2 and five
      // heights from 0.3 to 0.7, a low wide ring around the funnel's foot.
      const float radius = 1.2f + 0.9f * static_cast<float>(i % 7) / 7.0f;
      funnel.push_back(
          {tornado + glm::vec3(std::cos(angle) * radius, 0.3f + 0.1f * static_cast<float>(i % 5),
                               std::sin(angle) * radius),
           0.9f,
           {0.62f, 0.52f, 0.38f, 0.35f}});
    }
  }

  // Positions are in pixels with y up, so the top of the screen is h and items there are placed by
  // subtracting from it. The right-hand items subtract from w in the same way.
  void MakeHud(Renderer& renderer) {
    const float w = static_cast<float>(kSize.x), h = static_cast<float>(kSize.y);
    const SpriteId rounded = renderer.FindSprite("rounded");
    // Timer panel with the clock.
    list.Add(UiQuad{{w * 0.5f - 70, h - 58, 140, 44},
                    {0.5f, 0.5f},
                    0,
                    {0.08f, 0.12f, 0.2f, 0.65f},
                    rounded,
                    0.8f});
    list.Add(UiText{"02:05",
                    {w * 0.5f - 70, h - 58, 140, 44},
                    30,
                    {1, 1, 1, 1},
                    {HAlign::Center, VAlign::Middle}});
    // Score bar with a horizontal fill.
    list.Add(
        UiQuad{{20, h - 50, 200, 26}, {0.5f, 0.5f}, 0, {0.1f, 0.1f, 0.12f, 0.6f}, rounded, 0.6f});
    // The same rect, sprite and slice scale as the background added just before, so the two line
    // up exactly. The fill of 0.4 matches the 12/30 label and covers 80 of the 200 pixels,
    // starting from the left.
    UiQuad bar{{20, h - 50, 200, 26}, {0.5f, 0.5f}, 0, {0.35f, 0.85f, 0.4f, 1}, rounded, 0.6f};
    bar.fill = QuadFill::Horizontal;
    bar.fillAmount = 0.4f;
    bar.fillOrigin = FillOrigin::Left;
    list.Add(bar);
    list.Add(UiText{"12/30",
                    {20, h - 50, 200, 26},
                    18,
                    {1, 1, 1, 1},
                    {HAlign::Center, VAlign::Middle},
                    false,
                    {0, 0, 0, 0.6f}});
    // Kill count, in Russian, with a drop shadow.
    list.Add(UiText{"Поглощено: 3",
                    {w - 260, h - 50, 240, 30},
                    20,
                    {1, 1, 1, 1},
                    {HAlign::Right, VAlign::Middle},
                    false,
                    {0, 0, 0, 0.7f}});
    // Death countdown: a radial fill ring.
    list.Add(
        UiQuad{radial, {0.5f, 0.5f}, 0, {0.1f, 0.1f, 0.1f, 0.5f}, renderer.FindSprite("circle")});
    // A full dim circle lies in the same rect, so the three quarters that the fill leaves out show
    // that circle instead of gold.
    UiQuad countdown{radial, {0.5f, 0.5f}, 0, kFillGold, renderer.FindSprite("circle")};
    countdown.fill = QuadFill::Radial360;
    countdown.fillAmount = 0.25f;
    countdown.fillOrigin = FillOrigin::Top;
    list.Add(countdown);
    list.Add(UiText{"5", radial, 34, {1, 1, 1, 1}, {HAlign::Center, VAlign::Middle}});
    // A solid quad whose colour is checked, and a button with a wrapped label.
    list.Add(UiQuad{solid, {0.5f, 0.5f}, 0, kQuadRed});
    list.Add(UiQuad{{w - 190, 20, 170, 56}, {0.5f, 0.5f}, 0, {0.2f, 0.55f, 0.95f, 1}, rounded});
    list.Add(UiText{"Level up +1 / Уровень",
                    {w - 185, 20, 160, 56},
                    16,
                    {1, 1, 1, 1},
                    {HAlign::Center, VAlign::Middle},
                    true});
    // Joystick and an edge arrow pointing at an off-screen tornado (up-left).
    list.Add(UiQuad{
        {30, 30, 130, 130}, {0.5f, 0.5f}, 0, {1, 1, 1, 0.8f}, renderer.FindSprite("joystick-bg")});
    list.Add(UiQuad{
        {70, 80, 50, 50}, {0.5f, 0.5f}, 0, {1, 1, 1, 0.95f}, renderer.FindSprite("joystick-knob")});
    list.Add(UiQuad{{10, h - 130, 36, 36},
                    {0.5f, 0.5f},
                    135,
                    {1.0f, 0.35f, 0.3f, 1},
                    renderer.FindSprite("arrow")});
  }

  // The tests look things up through these members: box is an index into list.meshes, tornado is
  // the funnel's foot in the world, and solid and radial are the rects whose pixels are sampled.
  // Moving an item through its member moves the check with it.
  DrawList list;
  std::vector<ParticleSprite> funnel;
  glm::vec3 tornado{1.5f, 0, 4};
  size_t box = 0;
  UiRect solid{200, 24, 60, 40};
  UiRect radial{270, 20, 64, 64};
};

TEST_F(RendererTest, DemoSceneLooksRight) {
  DemoScene scene(*renderer_, Cube(), Model("ground"), Model("tree"), Model("house"),
                  Model("crate"), Model("rock"), Model("car"), Model("fence"), Model("lamp"));
  const PixelImage image = Render(scene.list);
  const std::string path = ::testing::TempDir() + "squall_render_demo.png";
  // The picture is saved before any pixel is checked, so it is there to look at when a check below
  // fails.
  ASSERT_EQ(SavePng(path, image), "");
  std::printf("demo scene written to %s\n", path.c_str());

  // Sky in the top corner, the solid quad at its centre.
  EXPECT_TRUE(Near(At(image, 2, kSize.y - 3), kSky));
  const UiRect& q = scene.solid;
  EXPECT_TRUE(
      Near(At(image, static_cast<int>(q.x + q.width / 2), static_cast<int>(q.y + q.height / 2)),
           kQuadRed));
  // The radial fill shows its first quarter (top-right from the top, clockwise) and no more.
  const UiRect& r = scene.radial;
  const int cx = static_cast<int>(r.x + r.width / 2), cy = static_cast<int>(r.y + r.height / 2);
  // The samples are offset 14 and 20 pixels from the centre, about 24 away and so inside the
  // circle's radius of 32. One is in the filled quarter; the other two are in the quarters to its
  // left and below it, where a wrong direction or too large a fill would show gold.
  EXPECT_TRUE(Near(At(image, cx + 14, cy + 20), kFillGold, 10));
  EXPECT_FALSE(Near(At(image, cx - 14, cy + 20), kFillGold, 40));
  EXPECT_FALSE(Near(At(image, cx + 14, cy - 20), kFillGold, 40));
  // The blue box is drawn where WorldToScreen says its centre is.
  const glm::vec3 boxCentre =
      glm::vec3(scene.list.meshes[scene.box].model * glm::vec4(0, 0.5f, 0, 1));
  const glm::vec3 s = scene.list.camera.WorldToScreen(boxCentre, glm::vec2(kSize));
  const Pixel boxPixel = At(image, static_cast<int>(s.x), static_cast<int>(s.y));
  // Lighting changes the exact shade, so the test asks only that blue clearly leads red. The
  // centre was taken through the box's own matrix: 0.5 scaled by 1.3 puts it 0.65 above the ground
  // at (3.5, -3).
  EXPECT_GT(boxPixel.b, boxPixel.r + 40)
      << "box pixel " << boxPixel.r << "," << boxPixel.g << "," << boxPixel.b;
  // The funnel whitens the ground where it stands.
  const glm::vec3 f =
      scene.list.camera.WorldToScreen(scene.tornado + glm::vec3(0, 2.5f, 0), glm::vec2(kSize));
  const Pixel funnel = At(image, static_cast<int>(f.x), static_cast<int>(f.y));
  EXPECT_GT(funnel.b, 150);
  EXPECT_LT(std::abs(funnel.r - funnel.b), 60);
}

TEST_F(RendererTest, ShadowFallsAwayFromTheLight) {
  const MeshId pillar = Model("crate");
  const MeshId ground = Model("ground");
  DrawList list = EmptyList();
  list.lighting.fogEnd = 0;  // no fog
  list.meshes.push_back({ground, Place({0, 0, 0})});
  list.meshes.push_back({pillar, Place({0, 0, 6}, 0, {1, 6, 1})});
  const glm::vec3 light = glm::normalize(list.lighting.direction);
  // The light's direction flattened onto the ground is the way shadows fall. This needs a slanted
  // light: one pointing straight down has no horizontal part to normalise.
  const glm::vec3 away = glm::normalize(glm::vec3(light.x, 0, light.z));
  const glm::vec2 viewport{kSize};
  // Finds a ground point's pixel with the list's own camera, so moving the camera needs no new
  // pixel numbers. The point must be on screen, as nothing here checks the bounds.
  auto groundBrightness = [&](const PixelImage& image, glm::vec3 at) {
    const glm::vec3 s = list.camera.WorldToScreen(at, viewport);
    return Brightness(At(image, static_cast<int>(s.x), static_cast<int>(s.y)));
  };
  const glm::vec3 base{0, 0.01f, 6};
  PixelImage image = Render(list);
  // Two points equally far from the pillar, one on each side, so they differ mainly in whether the
  // shadow reaches them.
  const int shaded = groundBrightness(image, base + away * 2.0f);
  const int lit = groundBrightness(image, base - away * 2.0f);
  EXPECT_LT(shaded + 60, lit);
  list.shadows.enabled = false;
  image = Render(list);
  // With shadows off, the formerly dark point must match the lit one. This shows that the darkness
  // came from the shadow and not from the ground's own colour or shading.
  EXPECT_NEAR(groundBrightness(image, base + away * 2.0f), lit, 6);
}

TEST_F(RendererTest, FogHidesFarThingsAndBlobShadowsDarken) {
  const MeshId crate = Model("crate");
  DrawList list = EmptyList();
  list.lighting.fogStart = 10;
  list.lighting.fogEnd = 40;
  list.shadows.enabled = false;
  // 80 units along the view axis is twice the distance at which the fog ends, and a point on that
  // axis projects to the middle of the screen.
  const glm::vec3 far = list.camera.position + list.camera.Forward() * 80.0f;
  // The crate is tinted blue and scaled by 8 so that it would stand out if the fog failed to cover
  // it. It is lowered by 3.2 because its origin is at its base, which brings its body onto the
  // view axis.
  list.meshes.push_back({crate, Place(far - glm::vec3(0, 0.4f * 8, 0), 0, glm::vec3(8)), kBoxBlue});
  const glm::vec3 s = list.camera.WorldToScreen(far, glm::vec2(kSize));
  const PixelImage image = Render(list);
  EXPECT_TRUE(Near(At(image, static_cast<int>(s.x), static_cast<int>(s.y)),
                   glm::vec4(list.lighting.fogColor, 1), 3));
}

TEST_F(RendererTest, InstancesOfOneMeshShareADrawCall) {
  const std::vector<MeshId> meshes{Model("tree"), Model("crate"), Model("rock")};
  DrawList list = EmptyList();
  // Lays out rows of 20 along x, using the whole-number division i / 20 to step z: copy 45 stands
  // at x = -5, z = 4. The meshes are interleaved, so equal ones are not neighbours in the list and
  // the renderer has to gather them itself.
  auto fill = [&](int perMesh) {
    list.meshes.clear();
    for (int i = 0; i < perMesh; ++i) {
      for (MeshId mesh : meshes) {
        list.meshes.push_back({mesh, Place({(i % 20) - 10.0f, 0, 2.0f + i / 20})});
      }
    }
    renderer_->Draw(list, kSize);
    return renderer_->Stats();
  };
  const RenderStats few = fill(4);
  const RenderStats many = fill(200);
  // Going from 12 to 600 instances must not add a call. The triangles need to grow only tenfold
  // rather than fiftyfold, which leaves room for instances culled outside the view.
  EXPECT_EQ(few.drawCalls, many.drawCalls);
  EXPECT_GT(many.triangles, few.triangles * 10);
  // Culled instances cost nothing: everything far behind the camera and the shadowed area.
  list.meshes.assign(50, {meshes[0], Place({0, 0, -300})});
  renderer_->Draw(list, kSize);
  EXPECT_EQ(renderer_->Stats().meshInstances, 0u);
}

// Meshes of every size in one row: more kinds than a pass has calls, so small meshes are drawn
// in the calls of bigger ones.
TEST_F(RendererTest, MeshesOfManyKindsShareDrawCallsAndDrawOnlyThemselves) {
  std::vector<MeshId> kinds{Cube()};
  for (const char* name : {"tree", "bush", "house", "car", "rock", "fence", "lamp", "crate"})
    kinds.push_back(Model(name));
  for (ModelShape shape : {ModelShape::Cylinder, ModelShape::Sphere}) {
    ModelPart part;
    part.shape = shape;
    part.position = {0, 0.5f, 0};
    kinds.push_back(renderer_->UploadMesh(BuildMesh(ModelData{{part}})));
  }
  DrawList list = EmptyList();
  list.camera.position = {0, 3, -30};
  list.camera.rotation = LookRotation(glm::vec3(0, 1, 0) - list.camera.position);
  list.lighting.fogEnd = 0;
  list.shadows.enabled = false;  // each picture below shows one prop and nothing it casts
  std::vector<MeshInstance> row;
  for (size_t i = 0; i < kinds.size(); ++i) {
    // Centres the row on x = 0: the eleven kinds stand from -17.6 to 14.4, 3.2 apart. At half
    // scale the gap keeps them from covering each other on screen, which the comparison below
    // depends on, since a hidden pixel would count as a mismatch.
    const float x = (static_cast<float>(i) - static_cast<float>(kinds.size()) * 0.5f) * 3.2f;
    row.push_back({kinds[i], Place({x, 0, 0}, 0, glm::vec3(0.5f))});
  }
  list.meshes = row;
  const PixelImage together = Render(list);
  // Fewer calls than kinds proves that some kinds really shared one; otherwise the pixel checks
  // below would not exercise sharing at all.
  EXPECT_LT(renderer_->Stats().drawCalls, static_cast<int>(kinds.size()));
  // Each prop drawn alone: together, every pixel is that prop's or the sky, never a stray
  // triangle of the bigger mesh whose call a small one shared.
  std::vector<bool> covered(together.pixels.size() / 4, false);
  for (const MeshInstance& instance : row) {
    list.meshes = {instance};
    const PixelImage alone = Render(list);
    int mismatches = 0;
    for (size_t p = 0; p < covered.size(); ++p) {
      const uint8_t* a = &alone.pixels[p * 4];
      const uint8_t* t = &together.pixels[p * 4];
      const glm::ivec3 sky = glm::ivec3(glm::round(glm::vec3(kSky) * 255.0f));
      // Pixels that still show the sky, give or take 3 over all channels, are not part of this
      // prop and are left for the stray check after the loop.
      if (std::abs(a[0] - sky.r) + std::abs(a[1] - sky.g) + std::abs(a[2] - sky.b) <= 3) continue;
      covered[p] = true;
      // The comparison binds last, so this adds 1 for a differing pixel and not the size of the
      // difference.
      mismatches += std::abs(a[0] - t[0]) + std::abs(a[1] - t[1]) + std::abs(a[2] - t[2]) > 3;
    }
    EXPECT_EQ(mismatches, 0) << "mesh " << static_cast<uint32_t>(instance.mesh);
  }
  int strays = 0;
  for (size_t p = 0; p < covered.size(); ++p) {
    const uint8_t* t = &together.pixels[p * 4];
    // What no prop covered when drawn alone must still be sky in the shared picture; anything else
    // is a triangle that belongs to none of them.
    strays += !covered[p] && !Near({t[0], t[1], t[2], t[3]}, kSky, 3);
  }
  EXPECT_EQ(strays, 0);
}

TEST_F(RendererTest, SteadyFrameAllocatesNothing) {
  DemoScene scene(*renderer_, Cube(), Model("ground"), Model("tree"), Model("house"),
                  Model("crate"), Model("rock"), Model("car"), Model("fence"), Model("lamp"));
  renderer_->Draw(scene.list, kSize);  // warm-up: glyphs, buffers
  // Counting starts only after the first frame has filled the caches and grown the buffers. The
  // second draw uses the unchanged list, so any allocation it makes would recur in each steady
  // frame.
  support::AllocationScope allocations;
  renderer_->Draw(scene.list, kSize);
  EXPECT_EQ(allocations.Count(), 0);
}

TEST_F(RendererTest, ReadPixelsPutsTheTopRowFirstAndSavesWhatWasDrawn) {
  DrawList list = EmptyList();
  list.Add(UiQuad{{0, 0, 20, 10}, {0.5f, 0.5f}, 0, kQuadRed});
  const PixelImage image = Render(list);
  // ASSERT, because the pixel lookups below would read the wrong place in an image of another
  // size.
  ASSERT_EQ(image.width, kSize.x);
  ASSERT_EQ(image.height, kSize.y);
  EXPECT_TRUE(Near(At(image, 5, 5), kQuadRed));        // lower-left
  EXPECT_TRUE(Near(At(image, 5, kSize.y - 5), kSky));  // upper-left
  const std::string path = ::testing::TempDir() + "squall_read_pixels.png";
  ASSERT_EQ(renderer_->SavePng(path), "");
  PixelImage loaded;
  ASSERT_EQ(LoadPng(path, loaded), "");
  // PNG is lossless, so the whole buffer has to match byte for byte, alpha and row order included.
  EXPECT_EQ(loaded.pixels, image.pixels);
}

// Low quality draws the world at half the resolution and stretches it; the interface stays
// sharp to the pixel, and there is no shadow pass. Auto is low exactly on a software renderer.
TEST_F(RendererTest, LowQualityKeepsTheInterfaceSharpAndSkipsTheShadowPass) {
  for (RenderQuality asked : {RenderQuality::Auto, RenderQuality::Low}) {
    // Each renderer opens in the context that the suite's window already made, so no further
    // window is needed.
    Renderer renderer;
    RendererSettings settings;
    settings.quality = asked;
    ASSERT_EQ(renderer.Open(settings), "");
    // Low must stay low on any machine, while Auto depends on the one running the test, so the
    // expected value is worked out from IsSoftware.
    const RenderQuality expected = asked == RenderQuality::Low || renderer.IsSoftware()
                                       ? RenderQuality::Low
                                       : RenderQuality::Full;
    EXPECT_EQ(renderer.Quality(), expected);
  }
  Renderer low;
  RendererSettings settings;
  settings.quality = RenderQuality::Low;
  ASSERT_EQ(low.Open(settings), "");
  DrawList list = EmptyList();
  ModelPart part;
  part.position = {0, 0.5f, 0};
  list.meshes.push_back({low.UploadMesh(BuildMesh(ModelData{{part}})), Place({0, 0, 5})});
  // At half resolution, columns 10 and 11 would fall in the same cell (both halve to 5) and the
  // red would spread to 10. A smooth stretch could also bleed into 12, so both neighbours are
  // checked.
  list.Add(UiQuad{{11, 11, 1, 1}, {0.5f, 0.5f}, 0, kQuadRed});  // one pixel at an odd place
  low.Draw(list, kSize);
  const PixelImage image = low.ReadPixels();
  EXPECT_TRUE(Near(At(image, 11, 11), kQuadRed));
  EXPECT_FALSE(Near(At(image, 12, 11), kQuadRed));
  EXPECT_FALSE(Near(At(image, 10, 11), kQuadRed));
  // The same scene again for the shared full-quality renderer. A second list is needed because
  // mesh ids belong to the renderer that uploaded them.
  DrawList same = EmptyList();
  same.meshes.push_back({Cube(), Place({0, 0, 5})});
  same.Add(UiQuad{{11, 11, 1, 1}, {0.5f, 0.5f}, 0, kQuadRed});
  renderer_->Draw(same, kSize);
  EXPECT_LT(low.Stats().drawCalls, renderer_->Stats().drawCalls);
  // Switched to full, it makes the shadow map it went without and draws what a full one draws.
  low.SetQuality(RenderQuality::Full);
  low.Draw(list, kSize);
  // Count and picture are both taken before the shared renderer draws again in the same context.
  const int fullCalls = low.Stats().drawCalls;
  const PixelImage full = low.ReadPixels();
  renderer_->Draw(same, kSize);
  EXPECT_EQ(fullCalls, renderer_->Stats().drawCalls);
  // Exact equality is possible because both renderers now run the same passes on the same scene;
  // any state left over from low quality would show as a difference.
  EXPECT_EQ(full.pixels, renderer_->ReadPixels().pixels);
}

TEST_F(RendererTest, UnknownMeshesAndSpritesDrawSafely) {
  DrawList list = EmptyList();
  // An id that was never uploaded, and after it a mesh with no vertices: both have to be passed
  // over without disturbing the rest of the frame.
  list.meshes.push_back({static_cast<MeshId>(999), Place({0, 0, 5})});
  list.meshes.push_back({renderer_->UploadMesh(MeshData{}), Place({0, 0, 5})});
  list.Add(UiQuad{{10, 10, 30, 30}, {0.5f, 0.5f}, 0, kQuadRed, static_cast<SpriteId>(12345)});
  const PixelImage image = Render(list);
  EXPECT_TRUE(Near(At(image, 25, 25), kQuadRed));  // an unknown sprite draws as white × colour
  EXPECT_EQ(renderer_->FindSprite("no-such-sprite"), SpriteId::None);
  const SpriteResult missing = renderer_->LoadSprite("x", "/nonexistent/x.png");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("/nonexistent/x.png"), std::string::npos);
}

TEST_F(RendererTest, LoadedSpritesDrawTheirPixels) {
  PixelImage checker(8, 8, 4);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = checker.At(x, y);
      // Green is never written and the checks below expect none, so this counts on a new image
      // starting out zeroed.
      p[0] = y < 4 ? 255 : 0;  // top half red, bottom half blue
      p[2] = y < 4 ? 0 : 255;
      p[3] = 255;
    }
  }
  const std::string path = ::testing::TempDir() + "squall_sprite.png";
  ASSERT_EQ(SavePng(path, checker), "");
  const SpriteResult sprite = renderer_->LoadSprite("checker", path);
  ASSERT_TRUE(sprite) << sprite.error;
  EXPECT_EQ(renderer_->SpriteSize(sprite.id), glm::ivec2(8, 8));
  DrawList list = EmptyList();
  list.Add(UiQuad{{100, 100, 80, 80}, {0.5f, 0.5f}, 0, {1, 1, 1, 1}, sprite.id});
  const PixelImage image = Render(list);
  // The 8 rows are stretched to 80 pixels, so the colours meet at y = 140. Both samples are 30
  // pixels from that line, out of reach of any blending between the halves.
  EXPECT_TRUE(Near(At(image, 140, 170), {1, 0, 0, 1}));  // the image's top stays on top
  EXPECT_TRUE(Near(At(image, 140, 110), {0, 0, 1, 1}));
}

TEST_F(RendererTest, MeasureTextMatchesWhatIsDrawn) {
  const glm::vec2 size = renderer_->MeasureText("Привет, world", 24);
  EXPECT_GT(size.x, 100);
  EXPECT_NEAR(size.y, 28, 2);
  // A limit 10 pixels below the natural width forces exactly one break, so the height must double.
  const glm::vec2 wrapped = renderer_->MeasureText("Привет, world", 24, size.x - 10);
  EXPECT_NEAR(wrapped.y, size.y * 2, 1);
  DrawList list = EmptyList();
  list.Add(UiText{
      "Привет, world", {50, 200, 400, 40}, 24, {0, 0, 0, 1}, {HAlign::Left, VAlign::Middle}});
  const PixelImage image = Render(list);
  // Starts as an empty range turned inside out: if no dark pixel is found, the left edge stays at
  // 640 and both checks fail.
  int inkLeft = kSize.x, inkRight = 0;
  // The scan begins 10 pixels left of the text's rect, so ink that spills over the edge is
  // noticed. Black text falls below 200 while the plain sky sums to nearly 590, so only the glyphs
  // count.
  for (int x = 40; x < 460; ++x) {
    for (int y = 200; y < 240; ++y) {
      if (Brightness(At(image, x, y)) < 200) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
    }
  }
  EXPECT_NEAR(inkLeft, 50, 3);
  // The measured width includes the small blank margins of the outer letters, which leave no ink,
  // hence the allowance of 4 pixels.
  EXPECT_NEAR(static_cast<float>(inkRight - 50), size.x, 4);
}

// A plain test outside the fixture, so it runs without GL too. Before Open, lookups must give None
// or an empty result and drawing must do nothing, which spares callers a check of IsOpen before
// each call.
TEST(RendererNotOpen, EveryOperationIsHarmless) {
  Renderer renderer;
  EXPECT_FALSE(renderer.IsOpen());
  EXPECT_EQ(renderer.UploadMesh(MeshData{}), MeshId::None);
  EXPECT_EQ(renderer.FindSprite("white"), SpriteId::None);
  EXPECT_FALSE(renderer.LoadSprite("x", "x.png"));
  EXPECT_EQ(renderer.MeasureText("abc", 20), glm::vec2(0));
  renderer.Draw(DrawList{}, {100, 100});
  EXPECT_EQ(renderer.Stats().drawCalls, 0);
  EXPECT_TRUE(renderer.ReadPixels().Empty());
}

}  // namespace
}  // namespace squall
