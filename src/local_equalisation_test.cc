#include "local_equalisation.h"

#include <gtest/gtest.h>

#include <functional>

#include "error.h"
#include "vips_library.h"

namespace portrait {
namespace {

// A map whose value at (x, y) is value(x, y).
GreyMap map_of(int width, int height, const std::function<float(int x, int y)>& value) {
  GreyMap map;
  map.width = width;
  map.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) map.values.push_back(value(x, y));
  }
  return map;
}

float at(const GreyMap& map, int x, int y) {
  return map.values[static_cast<std::size_t>(y) * map.width + x];
}

// Whether libvips can be loaded here; a test that needs it skips without it.
bool have_libvips() {
  try {
    vips_library();
    return true;
  } catch (const PortraitError&) {
    return false;
  }
}

TEST(LocalEqualisation, KeepsAMapWithoutContrastToGive) {
  if (!have_libvips()) GTEST_SKIP() << "libvips cannot be loaded";
  const struct {
    float value;
    int width, height;
  } cases[] = {{0.3f, 60, 40}, {0.8f, 40, 60}, {0.02f, 80, 80}, {1.0f, 50, 50}};
  for (const auto& c : cases) {
    const GreyMap out =
        equalise_locally(map_of(c.width, c.height, [&c](int, int) { return c.value; }));
    EXPECT_EQ(out.width, c.width);
    EXPECT_EQ(out.height, c.height);
    ASSERT_EQ(out.values.size(), static_cast<std::size_t>(c.width) * c.height);
    for (float value : out.values) ASSERT_NEAR(value, c.value, 0.05) << c.value;
  }
  EXPECT_TRUE(equalise_locally(GreyMap{}).values.empty());
  // At a slope of one no level may climb faster than an even spread: a gradient stays itself.
  const GreyMap gradient = map_of(64, 64, [](int x, int) { return x / 63.0f; });
  const GreyMap out = equalise_locally(gradient, {1.0 / 4, 1});
  ASSERT_EQ(out.values.size(), gradient.values.size());
  for (std::size_t i = 0; i < out.values.size(); ++i) {
    ASSERT_NEAR(out.values[i], gradient.values[i], 0.05) << "at " << i;
  }
}

TEST(LocalEqualisation, GivesFaintDetailContrastInShadowAndInLight) {
  if (!have_libvips()) GTEST_SKIP() << "libvips cannot be loaded";
  // A dim left half and a bright right half, each a faint checker of 6-pixel squares:
  // equalised, the squares of each half differ by a tenth more than the 0.06 they did (the
  // clipped histogram of two levels limits the gain), the darker ones
  // still darker, and every value stays in 0..1.
  auto dark_square = [](int x, int y) { return (x / 6 + y / 6) % 2 == 0; };
  const GreyMap map = map_of(120, 60, [&](int x, int y) {
    const float base = x < 60 ? 0.10f : 0.80f;
    return dark_square(x, y) ? base : base + 0.06f;
  });
  const GreyMap out = equalise_locally(map);
  ASSERT_EQ(out.values.size(), map.values.size());
  for (int y = 3; y < 60; y += 6) {
    for (int x = 3; x + 6 < 120; x += 6) {
      if (x < 60 && x + 6 >= 60) continue;  // where the halves meet
      const float here = at(out, x, y), next = at(out, x + 6, y);
      const float darker = dark_square(x, y) ? here : next,
                  lighter = dark_square(x, y) ? next : here;
      ASSERT_GT(lighter - darker, 0.066f) << "squares at " << x << ", " << y;
    }
  }
  for (float value : out.values) {
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
  }
}

}  // namespace
}  // namespace portrait
