#include "width_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace portrait {
namespace {

TEST(WidthChoice, ScoresANearWidthThenWidthsEachAQuarterWiderUpToTheLimit) {
  // 64 * 1.04 rounds to 67, the near width. The steps then go 80, 100, 125, 156 (from 156.25), and
  // 195 is cut to the limit, 160.
  EXPECT_EQ(widths_to_score(64, 160), (std::vector<int>{67, 80, 100, 125, 156, 160}));
  EXPECT_EQ(widths_to_score(150, 160), (std::vector<int>{156, 160}));
  // The near width and the first step both come to 3 here, and it is listed once.
  EXPECT_EQ(widths_to_score(2, 5), (std::vector<int>{3, 4, 5}));  // a column wider at least
  // With the narrowest at or past the limit no step is taken, so not even the near width is
  // listed.
  EXPECT_TRUE(widths_to_score(160, 160).empty());
  EXPECT_TRUE(widths_to_score(90, 80).empty());
}

// A picture whose likeness at each width is given (widths not named score as the narrower one
// named), some of whose widths do not take the program.
struct Case {
  std::string name;
  int narrowest, limit;
  // Must name the narrowest width: the lookup steps back from the first wider entry, and the final
  // check reads the narrowest's own.
  std::map<int, WidthScore> scores;
  std::vector<int> refusing;  // the widths where the program does not fit
  int chosen;
  // Widths with too few code cells count as scored; the one that is too large does not.
  std::vector<int> scored;
};

TEST(WidthChoice, ChoosesTheNarrowestNearlyAsAlikeAsTheBest) {
  const WidthScore too_few{WidthState::kTooFewCodeCells}, too_large{WidthState::kTooLarge};
  // The expected widths follow from the margin of 0.03 and the stop after two widths without gain.
  // In the thin line's case the best is 0.73, so 100 columns at 0.70 is near enough. Where 80
  // refuses the program, 0.69 is passed over and 100 at 0.70 is taken.
  const std::vector<Case> cases = {
      {"keeps a shape as alike at every width",
       64,
       160,
       {{64, {WidthState::kScored, 0.80}}},
       {},
       64,
       {64, 67, 80, 100}},
      {"widens a thin line that wider widths draw better",
       64,
       160,
       {{64, {WidthState::kScored, 0.50}},
        {80, {WidthState::kScored, 0.60}},
        {100, {WidthState::kScored, 0.70}},
        {125, {WidthState::kScored, 0.72}},
        {156, {WidthState::kScored, 0.73}}},
       {},
       100,
       {64, 67, 80, 100, 125, 156, 160}},
      {"scores nothing wider for a likeness no width can better",
       64,
       160,
       {{64, {WidthState::kScored, 0.98}}},
       {},
       64,
       {64}},
      {"looks past one width that does not gain",
       96,
       160,
       {{96, {WidthState::kScored, 0.61}},
        {120, {WidthState::kScored, 0.62}},
        {150, {WidthState::kScored, 0.68}},
        {160, {WidthState::kScored, 0.72}}},
       {},
       160,
       {96, 100, 120, 150, 160}},
      {"stops at a width too large to search",
       64,
       160,
       {{64, {WidthState::kScored, 0.50}}, {80, {WidthState::kScored, 0.70}}, {100, too_large}},
       {},
       80,
       {64, 67, 80}},
      {"passes over widths with too few code cells",
       64,
       160,
       {{64, {WidthState::kScored, 0.50}}, {80, too_few}, {100, {WidthState::kScored, 0.70}}},
       {},
       100,
       {64, 67, 80, 100, 125, 156}},
      {"takes the next most alike where the chosen does not hold",
       64,
       160,
       {{64, {WidthState::kScored, 0.50}},
        {80, {WidthState::kScored, 0.69}},
        {100, {WidthState::kScored, 0.70}},
        {125, {WidthState::kScored, 0.62}}},
       {80},
       100,
       {64, 67, 80, 100, 125, 156}},
      {"keeps the narrowest where no wider one holds",
       64,
       160,
       {{64, {WidthState::kScored, 0.50}}, {80, {WidthState::kScored, 0.70}}},
       {80, 100, 125, 156, 160},
       64,
       {64, 67, 80, 100, 125}},
      {"goes no wider than the limit",
       64,
       90,
       {{64, {WidthState::kScored, 0.50}},
        {80, {WidthState::kScored, 0.60}},
        {90, {WidthState::kScored, 0.70}}},
       {},
       90,
       {64, 67, 80, 90}},
      {"takes a width a few columns wider where the narrowest is unlucky",
       115,
       160,
       {{115, {WidthState::kScored, 0.80}},
        {120, {WidthState::kScored, 0.86}},
        {144, {WidthState::kScored, 0.85}}},
       {},
       120,
       {115, 120, 144, 160}},
  };
  for (const Case& c : cases) {
    std::vector<int> scored, laid_out;
    WidthSteps steps;
    steps.score = [&](int columns) {
      scored.push_back(columns);
      // The last entry at or below the width: 67 scores as 64 does when the next entry is 80.
      auto at = c.scores.upper_bound(columns);
      return (--at)->second;
    };
    steps.takes = [&](int columns) {
      laid_out.push_back(columns);
      for (int refusing : c.refusing) {
        if (refusing == columns) return false;
      }
      return true;
    };
    const WidthChoice choice = choose_width(c.narrowest, c.limit, steps);
    EXPECT_EQ(choice.columns, c.chosen) << c.name;
    EXPECT_EQ(choice.scored, c.scored) << c.name;
    // Each width is drawn once: those scored, and the one too large to search where the search
    // stopped.
    if (!scored.empty() && c.scores.count(scored.back()) &&
        c.scores.at(scored.back()).state == WidthState::kTooLarge) {
      // choose_width leaves its loop before recording this width, though the callback has logged
      // it.
      scored.pop_back();
    }
    EXPECT_EQ(scored, c.scored) << c.name;
    EXPECT_EQ(choice.narrowest_likeness, c.scores.at(c.narrowest).likeness) << c.name;
    // Only the width chosen, and those passed over for not holding, are laid out; never the
    // narrowest, which held already.
    for (int columns : laid_out) {
      EXPECT_NE(columns, c.narrowest) << c.name;
      EXPECT_TRUE(columns == c.chosen ||
                  std::find(c.refusing.begin(), c.refusing.end(), columns) != c.refusing.end())
          << c.name << " laid out " << columns;
    }
  }
}

}  // namespace
}  // namespace portrait
