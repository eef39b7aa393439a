#include "clock_fill.h"

#include <gtest/gtest.h>

#include <string>

#include "text_picture.h"

namespace portrait {
namespace {

Picture picture_of(const std::string& text) { return parse_text_picture(text, "fixture.txt"); }

TEST(ClockFill, CountsOnlyFillThatShows) {
  const struct {
    const char* picture;
    std::size_t shown;
  } cases[] = {
      {"#...#\n", 3},
      {"#..#\n", 0},            // too short for its marks
      {"...#\n#   ...#\n", 3},  // the first row's fill comes before its code
      {"## .... # ...#\n", 7},
      {"#...\n## .... # ...\n", 4},  // fill after a row's last code is never printed
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown_fill_cells(picture_of(c.picture)), c.shown) << c.picture;
}

TEST(ClockFill, EachPlaceForFillChangesOnlyWhatItSays) {
  const struct {
    const char* what;
    std::size_t (*add)(Picture&, std::size_t);
    std::size_t most;
    std::string before, after;
  } cases[] = {
      // The cells farthest inside the code, two from its edge, in runs that show.
      {"deep interior", fill_deep_interior, 100,
       "#########\n#########\n#########\n#########\n#########\n",
       "#########\n#########\n##.....##\n#########\n#########\n"},
      // A shadow right of each stroke, the widest first, a blank kept before the next stroke.
      {"strokes", shade_strokes, 4, "##     #\n###      #\n", "##     #\n###....  #\n"},
      {"strokes, both", shade_strokes, 8, "##     #\n###      #\n", "##.... #\n###....  #\n"},
      {"strokes, no room", shade_strokes, 8, "#   #\n", "#   #\n"},
      // Inside the plate, right of each hole that has plate before it, two cells of code kept
      // at the row's end.
      {"holes", shade_holes, 8, "  ###\n#  ###\n##  #####\n", "  ###\n#  ###\n##  ...##\n"},
      // Into long runs of code, three cells in from their ends, thirty apart, up to `most`.
      {"runs of code", break_code_runs, 6, std::string(40, '#') + "\n#########\n",
       "###..." + std::string(27, '#') + "...####\n#########\n"},
  };
  for (const auto& c : cases) {
    Picture picture = picture_of(c.before);
    c.add(picture, c.most);
    EXPECT_EQ(draw_picture(picture), c.after) << c.what;
  }
}

TEST(ClockFill, FillThatNoCodeFollowsOnItsRowIsClosedByCode) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"#......\n", "#....##\n"},                // two code cells end it, three fill still show
      {"#....\n", "#####\n"},                    // too short to keep fill: all of it is ink as code
      {"#\n......\n", "#\n....##\n"},            // a row of fill alone
      {"#...  .....  \n", "#...  ...##\n"},      // the last run closes those before it
      {"#...#  \n.....#\n", "#...#\n.....#\n"},  // fill that code follows is kept
  };
  for (const auto& c : cases) {
    Picture picture = picture_of(c.before);
    close_fill_at_row_ends(picture);
    EXPECT_EQ(draw_picture(picture), c.after) << c.before;
  }
}

// A picture without middle tones gets a few percent of its drawn cells as fill that shows:
// deep in a solid figure, beside the strokes of line art, in the plate beside a cut-out.
TEST(ClockFill, EveryPictureShowsTheClock) {
  std::string solid, line_art, plate, stripes;
  for (int r = 0; r < 30; ++r) {
    stripes += (r % 3 ? "" : std::string(60, '#')) + "\n";
    solid += std::string(60, '#') + "\n";
    line_art += "##" + std::string(56, ' ') + "##\n";
    plate += std::string(20, '#') + std::string(20, ' ') + std::string(20, '#') + "\n";
  }
  const struct {
    const char* what;
    std::string picture;
    bool figure_is_blank;
  } cases[] = {{"solid", solid, false},
               {"line art", line_art, false},
               {"plate", plate, true},
               {"stripes a row thick", stripes, false}};
  for (const auto& c : cases) {
    Picture picture = picture_of(c.picture);
    const std::size_t drawn = count_cells(picture, Cell::kCode);
    show_the_clock(picture, c.figure_is_blank);
    const std::size_t shown = shown_fill_cells(picture);
    EXPECT_GE(40 * shown, drawn) << c.what << "\n" << draw_picture(picture);
    EXPECT_LE(30 * shown, drawn + 30 * 4) << c.what;
    // Blank stays blank in a plate, code stays code in line art: the figure keeps its shape.
    if (c.figure_is_blank) {
      EXPECT_EQ(count_cells(picture, Cell::kBlank), 600u) << c.what;
    } else if (c.what == std::string("line art")) {
      EXPECT_EQ(count_cells(picture, Cell::kCode), 120u) << c.what;
    }
  }
  // A plate keeps code at both ends of every row, however narrow its margin beside a hole,
  // so that the hole stays closed (the layout drops a row's trailing fill).
  for (int margin = 2; margin <= 6; ++margin) {
    std::string cut_out;
    for (int r = 0; r < 12; ++r) {
      const bool bar = r % 5 < 2;
      cut_out += "##" + std::string(6, ' ') + std::string(bar ? 6 : 30, '#') +
                 std::string(bar ? 24 : 0, ' ') + std::string(margin, '#') + "\n";
    }
    Picture picture = picture_of(cut_out);
    show_the_clock(picture, true);
    for (const auto& row : picture.rows) {
      EXPECT_EQ(row.front(), Cell::kCode) << margin << "\n" << draw_picture(picture);
      EXPECT_EQ(row[row.size() - 2], Cell::kCode) << margin << "\n" << draw_picture(picture);
      EXPECT_EQ(row.back(), Cell::kCode) << margin << "\n" << draw_picture(picture);
    }
  }
  // A picture that shows enough fill already is left as it is.
  Picture shaded = picture_of(std::string(30, '#') + "\n#" + std::string(28, '.') + "#\n");
  const std::string before = draw_picture(shaded);
  show_the_clock(shaded, false);
  EXPECT_EQ(draw_picture(shaded), before);
}

}  // namespace
}  // namespace portrait
