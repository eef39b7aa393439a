#include "length_search.h"

#include <gtest/gtest.h>

#include <string>

#include "c_literals.h"
#include "check.h"
#include "drawn_picture_for_tests.h"
#include "error.h"
#include "tail_key.h"

namespace portrait {
namespace {

// A picture of `slots` code slots as the search sees it: the opening, x, the joint, f and
// the tail fill them in turn, the tail's padding taking what is left after its core. x's and
// f's literals are as long as they are.
struct SlotModel {
  std::size_t slots = 1000, opening = 100, joint = 10, tail_core = 200, minimal_f = 50;
  std::string tail_start;  // the tail's first bytes

  LayoutTrial operator()(std::size_t x_length, std::size_t f_length) const {
    const std::size_t taken = opening + x_length + joint + f_length;
    if (taken + tail_core > slots) throw LayoutFailure{"out of room", 1, 1, true};
    LayoutTrial trial;
    trial.layout.opening.assign(opening, 'o');
    trial.layout.joint.assign(joint, 'j');
    trial.layout.tail = tail_start + std::string(slots - taken - tail_start.size(), 't');
    trial.layout.picture_bytes = f_length;
    trial.tail_core = tail_core;
    trial.minimal_picture_bytes = minimal_f;
    trial.literals = {{x_length, 1, 1}, {f_length, 1, 1}};
    return trial;
  }
};

std::optional<Layout> search(const SlotModel& model, LayoutFailure& last,
                             std::size_t buffer_size = kLeastBufferSize) {
  return search_lengths(model, model.slots, buffer_size, 5, last);
}

// The lengths found fill the slots exactly, with x as long as the tail.
void expect_consistent(const SlotModel& model, const std::optional<Layout>& layout) {
  ASSERT_TRUE(layout);
  EXPECT_EQ(model.opening + 2 * layout->tail.size() + model.joint + layout->picture_bytes,
            model.slots);
  EXPECT_GE(layout->picture_bytes, model.minimal_f);
}

TEST(LengthSearch, FindsTheLengthsAtWhichTheTailFillsThePicture) {
  for (std::size_t slots : {700, 711, 1000, 1001, 3000}) {
    SlotModel model;
    model.slots = slots;
    LayoutFailure last{"none", 0, 0, false};
    expect_consistent(model, search(model, last));
  }
}

TEST(LengthSearch, FindsNoLengthsInATooSmallPicture) {
  SlotModel model;
  model.slots = 500;  // the opening, the joint, x and the tail's core leave f no room
  LayoutFailure last{"none", 0, 0, false};
  EXPECT_FALSE(search(model, last));
  EXPECT_TRUE(last.out_of_room) << last.rule;
  EXPECT_GT(last.short_by, 0u);
  EXPECT_NE(last.rule.find("more code cells"), std::string::npos) << last.rule;
}

// f's literal, over the limit, is shortened by lengthening x; when x's then is, nothing helps.
TEST(LengthSearch, ShortensFsLiteralForCWhileXsStaysShortEnough) {
  SlotModel model;
  model.slots = 10000;
  LayoutFailure last{"none", 0, 0, false};
  const std::optional<Layout> layout = search(model, last, 20000);
  expect_consistent(model, layout);
  EXPECT_LE(layout->picture_bytes, kLongestLiteral);
  EXPECT_LE(layout->tail.size(), kLongestLiteral);
  model.slots = 20000;
  EXPECT_FALSE(search(model, last, 30000));
  EXPECT_NE(last.rule.find("a C compiler must accept"), std::string::npos) << last.rule;
}

TEST(LengthSearch, RefusesTextsTheBuffersCannotHoldAndTrigraphsInX) {
  SlotModel model;
  LayoutFailure last{"none", 0, 0, false};
  EXPECT_THROW(search(model, last, model.slots), PortraitError);
  model.tail_start = tail_to_x("a?\?=", 5);
  EXPECT_THROW(search(model, last), TailKeyUnsuitable);
}

// A C compiler need take no string literal longer than 4095 bytes, blanks and
// fill between the code cells included. A picture with code to spare in two
// columns far apart: its description, which absorbs the spare code cells,
// would make f's literal about 4600 bytes long; the tail's padding takes
// enough of them for it to fit.
TEST(LengthSearch, KeepsEveryLiteralShortEnoughForC) {
  const BuiltProgram built =
      build_drawing(drawing(100, 90, [](int, int c) { return c < 20 || c >= 80 ? '#' : ' '; }));
  const BuiltInTexts literals = read_built_in_texts(built.source, built.layout.tail_key, "p.cpp");
  EXPECT_LE(literals.x.size(), kLongestLiteral);
  EXPECT_LE(literals.f.size(), kLongestLiteral);
  EXPECT_GT(literals.f.size(), 3500u) << "the fixture no longer tests the limit";
  // Where x's literal alone is too long, nothing helps: sparse rows below the
  // include lines hold x, dense ones the rest.
  const std::string sparse = drawing(
      80, 122, [](int r, int c) { return r < 2 || r >= 62 || c < 8 || c >= 72 ? '#' : ' '; });
  try {
    build_drawing(sparse);
    ADD_FAILURE() << "built";
  } catch (const PortraitError& error) {
    EXPECT_NE(std::string(error.what()).find("a C compiler must accept"), std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace portrait
