#include "local_contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

TEST(LocalContrast, LeavesAMapWithoutContrastToGiveAsItIs) {
  const struct {
    const char* name;
    GreyMap map;
    LocalContrast contrast;
  } cases[] = {
      {"one value", map_of(60, 40, [](int, int) { return 0.3f; }), {}},
      {"one value, many tiles", map_of(60, 40, [](int, int) { return 0.8f; }), {20, 3}},
      {"a gradient at clip 1", map_of(64, 64, [](int x, int) { return x / 63.0f; }), {6, 1}},
  };
  for (const auto& c : cases) {
    const GreyMap out = equalise_locally(c.map, c.contrast);
    ASSERT_EQ(out.values.size(), c.map.values.size()) << c.name;
    for (std::size_t i = 0; i < out.values.size(); ++i) {
      ASSERT_NEAR(out.values[i], c.map.values[i], 0.05) << c.name << " at " << i;
    }
  }
  EXPECT_TRUE(equalise_locally(GreyMap{}).values.empty());
}

TEST(LocalContrast, GivesFaintDetailContrastInShadowAndInLight) {
  // A dim left half and a bright right half, each a faint checker of 6-pixel squares:
  // equalised, the squares of each half differ by more than the 0.06 they did, the darker ones
  // still darker, and every value stays in 0..1.
  auto dark_square = [](int x, int y) { return (x / 6 + y / 6) % 2 == 0; };
  const GreyMap map = map_of(120, 60, [&](int x, int y) {
    const float base = x < 60 ? 0.10f : 0.80f;
    return dark_square(x, y) ? base : base + 0.06f;
  });
  const GreyMap out = equalise_locally(map);
  for (int y = 3; y < 60; y += 6) {
    for (int x = 3; x + 6 < 120; x += 6) {
      if (x < 60 && x + 6 >= 60) continue;  // where the halves meet
      const float here = at(out, x, y), next = at(out, x + 6, y);
      const float darker = dark_square(x, y) ? here : next,
                  lighter = dark_square(x, y) ? next : here;
      ASSERT_GT(lighter - darker, 0.07f) << "squares at " << x << ", " << y;
    }
  }
  for (float value : out.values) {
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
  }
}

}  // namespace
}  // namespace portrait
