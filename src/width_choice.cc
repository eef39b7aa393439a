#include "width_choice.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace portrait {

std::vector<int> widths_to_score(int narrowest, int limit) {
  std::vector<int> widths;
  const int near = std::max(narrowest + 1, static_cast<int>(std::lround(narrowest * kNearStep)));
  for (int columns = narrowest; columns < limit;) {
    columns =
        std::min(limit, std::max(columns + 1, static_cast<int>(std::lround(columns * kWidthStep))));
    if (widths.empty() && near < columns) widths.push_back(near);
    widths.push_back(columns);
  }
  return widths;
}

WidthChoice choose_width(int narrowest, int limit, const WidthSteps& steps) {
  WidthChoice choice;
  choice.columns = narrowest;
  const WidthScore first = steps.score(narrowest);
  choice.likeness = choice.narrowest_likeness = first.likeness;
  choice.scored.push_back(narrowest);
  // No width can be more alike than 1.
  if (first.state != WidthState::kScored || first.likeness >= 1 - kLikenessMargin) return choice;
  std::vector<std::pair<int, double>> candidates;  // width and likeness, narrowest first
  double best = first.likeness;
  int without_gain = 0;
  const std::vector<int> widths = widths_to_score(narrowest, limit);
  const int first_step =
      std::max(narrowest + 1, static_cast<int>(std::lround(narrowest * kWidthStep)));
  for (int columns : widths) {
    const WidthScore wider = steps.score(columns);
    if (wider.state == WidthState::kTooLarge) break;
    choice.scored.push_back(columns);
    if (wider.state == WidthState::kScored) candidates.emplace_back(columns, wider.likeness);
    // The near width, before the first step, neither counts against the search nor sets the
    // gain the wider ones must make.
    const bool near =
        widths.size() > 1 && columns == widths[0] && widths[1] == std::min(limit, first_step);
    if (near) continue;
    const bool gained = wider.state == WidthState::kScored && wider.likeness >= best + kLeastGain;
    if (wider.state == WidthState::kScored) best = std::max(best, wider.likeness);
    without_gain = gained ? 0 : without_gain + 1;
    if (without_gain >= kWidthsWithoutGain) break;
  }
  // The narrowest within the margin of the best; one that does not take the program is passed
  // over, and the best of the rest may be lower.
  while (!candidates.empty()) {
    double best_left = first.likeness;
    for (const auto& candidate : candidates) best_left = std::max(best_left, candidate.second);
    if (first.likeness >= best_left - kLikenessMargin) break;
    const auto chosen = std::find_if(
        candidates.begin(), candidates.end(),
        [&](const auto& candidate) { return candidate.second >= best_left - kLikenessMargin; });
    if (steps.takes(chosen->first)) {
      choice.columns = chosen->first;
      choice.likeness = chosen->second;
      return choice;
    }
    candidates.erase(chosen);
  }
  return choice;
}

}  // namespace portrait
