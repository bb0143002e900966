/*
 * Pins down the camera's coordinate rules and the frustum built from its matrices. Points go
 * through WorldToScreen and are compared first with hand-worked pixels, then with the projection
 * and view matrices, so the two ways to a pixel cannot drift apart. The later tests check the axes
 * that LookRotation gives and which spheres the frustum keeps.
 */
#include "platform/render/view_camera.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/frustum.h"

namespace squall {
namespace {

constexpr glm::vec2 kViewport{800, 600};

TEST(ViewCamera, WorldToScreenFollowsTheAxesOfTheSceneData) {
  ViewCamera camera;  // at the origin, looking along +z
  const glm::vec3 ahead = camera.WorldToScreen({0, 0, 10}, kViewport);
  EXPECT_NEAR(ahead.x, 400, 1e-3f);
  EXPECT_NEAR(ahead.y, 300, 1e-3f);
  EXPECT_FLOAT_EQ(ahead.z, 10);
  EXPECT_GT(camera.WorldToScreen({1, 0, 10}, kViewport).x, 400);  // +x is right on screen
  EXPECT_GT(camera.WorldToScreen({0, 1, 10}, kViewport).y, 300);  // +y is up
  // Behind the camera: negative depth and the point mirrored through the centre.
  const glm::vec3 behind = camera.WorldToScreen({1, 1, -10}, kViewport);
  EXPECT_FLOAT_EQ(behind.z, -10);
  EXPECT_LT(behind.x, 400);
  EXPECT_LT(behind.y, 300);
  // The top edge of the view at the field of view's half angle.
  const float edge = 10 * std::tan(glm::radians(camera.fovDegrees / 2));
  EXPECT_NEAR(camera.WorldToScreen({0, edge, 10}, kViewport).y, 600, 1e-2f);
}

TEST(ViewCamera, WorldToScreenMatchesTheMatricesThatDraw) {
  ViewCamera camera;
  camera.position = {3, 7, -9};
  camera.rotation = LookRotation(glm::vec3(1, -4, 10));
  camera.fovDegrees = 50;
  const glm::mat4 viewProjection =
      camera.ProjectionMatrix(kViewport.x / kViewport.y) * camera.ViewMatrix();
  for (glm::vec3 p :
       {glm::vec3(0), glm::vec3(5, 0, 8), glm::vec3(-4, 2, 20), glm::vec3(10, -1, 3)}) {
    const glm::vec4 clip = viewProjection * glm::vec4(p, 1);
    // Dividing by w gives -1 to 1 across the view; adding 1 and halving makes that 0 to 1 before
    // the viewport scales it, so 0 lands on pixel 400 of 800.
    const glm::vec2 fromMatrix = (glm::vec2(clip) / clip.w + 1.0f) * 0.5f * kViewport;
    const glm::vec3 s = camera.WorldToScreen(p, kViewport);
    EXPECT_NEAR(s.x, fromMatrix.x, 1e-2f);
    EXPECT_NEAR(s.y, fromMatrix.y, 1e-2f);
    EXPECT_NEAR(s.z, clip.w, 1e-3f);  // depth is the distance along the view axis
  }
}

TEST(ViewCamera, LookRotationTurnsForwardAndKeepsUpUp) {
  const glm::quat q = LookRotation(glm::vec3(1, 0, 0));
  ViewCamera camera;
  camera.rotation = q;
  EXPECT_NEAR(glm::distance(camera.Forward(), glm::vec3(1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(camera.Up(), glm::vec3(0, 1, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(camera.Right(), glm::vec3(0, 0, -1)), 0, 1e-5f);  // left-handed
  // The point is 5 units along the turned forward axis, so it must come out on local +z.
  const glm::vec3 local = camera.WorldToLocal({5, 0, 0});
  EXPECT_NEAR(local.z, 5, 1e-5f);
}

TEST(Frustum, KeepsWhatTheCameraSeesAndDropsTheRest) {
  ViewCamera camera;
  const Frustum f = Frustum::FromMatrix(camera.ProjectionMatrix(4.0f / 3.0f) * camera.ViewMatrix());
  struct Case {
    glm::vec3 centre;
    float radius;
    bool visible;
  };
  // With a 60° field of view the view reaches about 7.7 units sideways at depth 10. A centre at x
  // = 100 is then about 73 from the side plane, so radius 1 stays outside and 95 reaches in. The
  // last sphere is centred behind the camera, but its front reaches z = 0.5.
  const Case cases[] = {{{0, 0, 10}, 1, true},    {{0, 0, -10}, 1, false},
                        {{0, 0, 2000}, 1, false}, {{100, 0, 10}, 1, false},
                        {{100, 0, 10}, 95, true}, {{0, 0, -0.5f}, 1, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(f.Intersects(c.centre, c.radius), c.visible)
        << c.centre.x << "," << c.centre.z << " r" << c.radius;
  }
}

}  // namespace
}  // namespace squall
