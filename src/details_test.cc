#include "details.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace portrait {
namespace {

// A label raster from rows of digits, '.' for the ground.
struct Drawn {
  std::vector<std::uint8_t> labels;
  int width = 0, height = 0;
};

Drawn drawn(const std::vector<std::string>& rows) {
  Drawn d;
  d.height = static_cast<int>(rows.size());
  d.width = static_cast<int>(rows[0].size());
  for (const std::string& row : rows) {
    for (char c : row) d.labels.push_back(c == '.' ? 0 : static_cast<std::uint8_t>(c - '0'));
  }
  return d;
}

// The shape of this label whose bounding box starts at (left, top); fails when there is none.
const Shape* shape_at(const std::vector<Shape>& shapes, int label, int left, int top) {
  for (const Shape& shape : shapes) {
    if (shape.label == label && shape.left == left && shape.top == top) return &shape;
  }
  return nullptr;
}

// Which shapes are enclosed: only those that neither the ground nor the raster's edge reaches.
TEST(Details, AShapeIsEnclosedOnlyWhereTheFigureSurroundsIt) {
  const struct {
    const char* what;
    std::vector<std::string> rows;
    int label, left, top;
    bool enclosed;
  } cases[] = {
      {"a square inside a ring",
       {".......", ".11111.", ".12221.", ".12221.", ".11111.", "......."},
       2,
       2,
       2,
       true},
      {"the ring itself, on the ground",
       {".......", ".11111.", ".12221.", ".12221.", ".11111.", "......."},
       1,
       1,
       1,
       false},
      {"a square inside a ring with a gap to the ground",
       {".......", ".11.11.", ".12221.", ".12221.", ".11111.", "......."},
       2,
       2,
       2,
       false},
      {"a square inside a ring at the raster's edge",
       {"11111", "12221", "12221", "11111"},
       2,
       1,
       1,
       true},
      {"a square reaching the raster's edge", {"11111", "12222", "12222", "11111"}, 2, 1, 1, false},
  };
  for (const auto& c : cases) {
    const Drawn d = drawn(c.rows);
    const std::vector<Shape> shapes = find_shapes(d.labels, d.width, d.height, 1);
    const Shape* shape = shape_at(shapes, c.label, c.left, c.top);
    ASSERT_NE(shape, nullptr) << c.what;
    EXPECT_EQ(shape->enclosed, c.enclosed) << c.what;
  }
}

// A shape's pixels joined at a corner are one shape (a letter's diagonal), and it counts the
// neighbours across its sides by label.
TEST(Details, JoinsAcrossCornersAndCountsWhatItTouches) {
  const Drawn d = drawn({"......", ".1....", "..1...", "...1..", "..22..", "......"});
  const std::vector<Shape> shapes = find_shapes(d.labels, d.width, d.height, 1);
  const Shape* diagonal = shape_at(shapes, 1, 1, 1);
  ASSERT_NE(diagonal, nullptr);
  EXPECT_EQ(diagonal->pixels, 3);
  EXPECT_EQ(diagonal->width, 3);
  EXPECT_EQ(diagonal->height, 3);
  EXPECT_EQ(diagonal->touching[2], 1);  // the 2 below its last pixel
  EXPECT_EQ(diagonal->touching[0], 11);
}

// Shapes under the least size are left out, and the enclosed ones come largest first, as many
// as asked for.
TEST(Details, KeepsTheLargestEnclosedShapes) {
  const Drawn d =
      drawn({"..........", ".11111111.", ".12133321.", ".12133311.", ".11111111.", ".........."});
  const std::vector<Shape> shapes = find_shapes(d.labels, d.width, d.height, 2);
  for (const Shape& shape : shapes) EXPECT_GE(shape.pixels, 2);
  const std::vector<Shape> enclosed = enclosed_shapes(shapes, 2);
  ASSERT_EQ(enclosed.size(), 2u);
  EXPECT_EQ(enclosed[0].label, 3);
  EXPECT_EQ(enclosed[0].pixels, 6);
  EXPECT_EQ(enclosed[1].label, 2);
  EXPECT_EQ(enclosed[1].pixels, 2);
}

// A mark drawn blank in code, one cell across, is widened to two; the ground's gaps, marks
// already two across and marks beside fill or blank are left as they are.
TEST(Details, WidensBlankMarksInCodeToTwoCells) {
  const struct {
    const char* what;
    std::string cells, labels, expected;  // ' ' blank, '.' fill, '#' code; labels by digit
  } cases[] = {
      {"a mark one cell across", "### ###", "1112111", "###  ##"},
      {"the ground's gap", "### ###", "1110111", "### ###"},
      {"a mark two across", "##  ###", "1122111", "##  ###"},
      {"a mark beside fill", "##. ###", "1112111", "##. ###"},
      {"two marks", "# ### #", "1211121", "#  ##  "},
  };
  for (const auto& c : cases) {
    Picture picture;
    picture.rows.emplace_back();
    std::vector<std::uint8_t> shown;
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      picture.rows[0].push_back(c.cells[i] == ' '   ? Cell::kBlank
                                : c.cells[i] == '.' ? Cell::kFill
                                                    : Cell::kCode);
      shown.push_back(static_cast<std::uint8_t>(c.labels[i] - '0'));
    }
    widen_blank_marks(picture, shown);
    EXPECT_EQ(draw_picture(picture), c.expected + "\n") << c.what;
  }
}

}  // namespace
}  // namespace portrait
