#include "buffer_size.h"

#include <gtest/gtest.h>

#include <vector>

namespace portrait {
namespace {

Picture picture_of_rows(const std::vector<std::size_t>& widths) {
  Picture picture;
  for (std::size_t width : widths) picture.rows.emplace_back(width, Cell::kCode);
  return picture;
}

TEST(BufferSize, CountsLineEndsBetweenRowsAndGrowsByThousands) {
  const struct {
    std::vector<std::size_t> widths;
    std::size_t rendered, buffer;
  } cases[] = {
      {{}, 0, kLeastBufferSize},
      {{5}, 5, kLeastBufferSize},
      {{3, 0, 4}, 9, kLeastBufferSize},  // an empty row still ends in a line end
      {{9997}, 9997, kLeastBufferSize},  // with the palette bytes and the end: exactly 10000
      {{9998}, 9998, 11000},
      {{5000, 4997}, 9998, 11000},
      {{12000}, 12000, 13000},
  };
  for (const auto& c : cases) {
    const Picture picture = picture_of_rows(c.widths);
    EXPECT_EQ(rendered_length(picture), c.rendered) << c.widths.size() << " rows";
    EXPECT_EQ(buffer_size_for(picture), c.buffer) << c.rendered << " cells";
  }
}

}  // namespace
}  // namespace portrait
