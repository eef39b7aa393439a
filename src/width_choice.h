// Choosing a picture's width by how much it looks like its image.
#ifndef PORTRAIT_WIDTH_CHOICE_H_
#define PORTRAIT_WIDTH_CHOICE_H_

#include <functional>
#include <vector>

namespace portrait {

// How much less alike than the best width's a narrower width's picture may be, and be chosen.
constexpr double kLikenessMargin = 0.03;
// How much each width scored is wider than the last: the likeness changes slowly with width,
// and each width scored costs a draw, the wider the dearer.
constexpr double kWidthStep = 1.25;
// The first width scored after the narrowest is only this much wider (a column at least): the
// narrowest's picture can be unlucky, a thin part a row short where its cells fall, that a few
// columns more draw whole.
constexpr double kNearStep = 1.04;
// A width gains when it is more alike than every narrower one by at least this; the search goes
// no wider once this many widths in a row have not gained.
constexpr double kLeastGain = 0.01;
constexpr int kWidthsWithoutGain = 2;

// What a width's picture is to the choice.
enum class WidthState {
  kScored,           // its likeness was measured
  kTooFewCodeCells,  // it cannot hold the program, so it is passed over
  kTooLarge,         // too large to search, as every wider one is
};

struct WidthScore {
  WidthState state = WidthState::kScored;
  double likeness = 0;  // 0..1, when scored
};

// How the choice looks at a width: `score` draws its picture (before it shows the clock, which
// changes its look little) and measures its likeness; `takes` lays the program out in it and
// says whether it holds, keeping it when it does.
struct WidthSteps {
  std::function<WidthScore(int columns)> score;
  std::function<bool(int columns)> takes;
};

struct WidthChoice {
  int columns = 0;  // the width chosen
  double likeness = 0;
  double narrowest_likeness = 0;  // the narrowest width's, as scored
  std::vector<int> scored;        // the widths scored, narrowest first
};

// The widths scored after the narrowest that holds the program, up to `limit`: one kNearStep
// times the narrowest, then each kWidthStep times the last from the narrowest (at least a column
// wider), and the limit last.
std::vector<int> widths_to_score(int narrowest, int limit);

// Among the narrowest width that holds the program and the wider ones up to `limit` that
// widths_to_score names, the narrowest whose likeness is within kLikenessMargin of the best
// of them, that `takes` the program: when the one chosen does not, it is passed over and the
// choice made again among the rest; the narrowest itself is known to hold and is never laid
// out again. A narrowest width within the margin of a perfect likeness is kept without scoring
// any wider; the search stops after kWidthsWithoutGain widths in a row that do not gain (the
// near one, kNearStep wider, not counted), and at the first too large to search.
WidthChoice choose_width(int narrowest, int limit, const WidthSteps& steps);

}  // namespace portrait

#endif  // PORTRAIT_WIDTH_CHOICE_H_
