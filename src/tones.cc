#include "tones.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "letters.h"

namespace portrait {

namespace {

// Tones nearer each other than this are one region to a viewer.
constexpr float kSameRegion = 15;

// Most pixels the clustering looks at; the rest take the nearest tone found.
constexpr std::size_t kMostSamples = 40000;

struct Sum {
  double l = 0, a = 0, b = 0;
  long n = 0;
  void add(const Lab& c) {
    l += c.l;
    a += c.a;
    b += c.b;
    ++n;
  }
  Lab mean() const {
    return n ? Lab{static_cast<float>(l / n), static_cast<float>(a / n), static_cast<float>(b / n)}
             : Lab{};
  }
};

// The centres side by side, so that a colour's distances to all of them are found together.
struct CentreLanes {
  static constexpr std::size_t kLanes = 8;
  static_assert(kMostTones <= static_cast<int>(kLanes), "every tone has a lane");
  float l[kLanes] = {}, a[kLanes] = {}, b[kLanes] = {};
  std::size_t count = 0;

  explicit CentreLanes(const std::vector<Lab>& centres) : count(centres.size()) {
    for (std::size_t k = 0; k < count; ++k) {
      l[k] = centres[k].l;
      a[k] = centres[k].a;
      b[k] = centres[k].b;
    }
  }

  // The index of the centre nearest the colour, the first of equals, by the square of
  // colour_distance, which orders colours as it does without its root.
  std::size_t nearest(const Lab& colour) const {
    float distance[kLanes];
    for (std::size_t k = 0; k < kLanes; ++k) {
      const float dl = 1.5f * (l[k] - colour.l), da = a[k] - colour.a, db = b[k] - colour.b;
      distance[k] = dl * dl + da * da + db * db;
    }
    std::size_t best = 0;
    float best_distance = std::numeric_limits<float>::max();
    for (std::size_t k = 0; k < count; ++k) {
      if (distance[k] < best_distance) {
        best_distance = distance[k];
        best = k;
      }
    }
    return best;
  }
};

// The nearest centre of each colour in turn, found once for a run of equal colours (drawings
// repeat a colour over most of their pixels).
class NearestInRuns {
 public:
  explicit NearestInRuns(const CentreLanes& lanes) : lanes_(lanes) {}

  // The index of the centre nearest the colour, as CentreLanes::nearest finds it.
  std::size_t operator()(const Lab& colour) {
    if (!last_ || colour.l != last_->l || colour.a != last_->a || colour.b != last_->b) {
      last_ = &colour;
      nearest_ = lanes_.nearest(colour);
    }
    return nearest_;
  }

 private:
  const CentreLanes& lanes_;
  const Lab* last_ = nullptr;
  std::size_t nearest_ = 0;
};

// k-means from farthest-point seeds, the first the darkest sample.
std::vector<Lab> cluster(const std::vector<Lab>& samples, int k) {
  std::vector<Lab> centres;
  if (samples.empty()) return centres;
  std::size_t darkest = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i].l < samples[darkest].l) darkest = i;
  }
  centres.push_back(samples[darkest]);
  std::vector<float> distance(samples.size(), std::numeric_limits<float>::max());
  while (static_cast<int>(centres.size()) < k) {
    std::size_t farthest = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      distance[i] = std::min(distance[i], colour_distance(samples[i], centres.back()));
      if (distance[i] > distance[farthest]) farthest = i;
    }
    if (distance[farthest] < kSameRegion / 2) break;  // no colour stands apart any more
    centres.push_back(samples[farthest]);
  }
  std::vector<std::size_t> assignment(samples.size(), 0);
  for (int round = 0; round < 12; ++round) {
    std::vector<Sum> sums(centres.size());
    const CentreLanes lanes(centres);
    NearestInRuns nearest(lanes);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      assignment[i] = nearest(samples[i]);
      sums[assignment[i]].add(samples[i]);
    }
    for (std::size_t c = 0; c < centres.size(); ++c) {
      if (sums[c].n) centres[c] = sums[c].mean();
    }
  }
  return centres;
}

// The kinds choose_kinds gives tones, as it numbers them: in ink order.
constexpr int kBlankChoice = 0, kFillChoice = 1, kCodeChoice = 2;

// The weights of the terms of choose_kinds' score, the lowest of which wins.
// Each preferred width more that the code needs to hold the program, up to twice the preferred
// width, for a picture with a ground (which keeps its shape when its tones merge) ...
constexpr double kWideningWithGround = 3;
// ... and for a photo, figure to its edges, which has only its tones to show.
constexpr double kWideningWithoutGround = 1;
// Each preferred width more beyond twice the preferred width, which is all but ruled out ...
constexpr double kWideningBeyondTwice = 10;
// ... and once for going beyond it at all.
constexpr double kBeyondTwiceStep = 2;
// Two touching tones drawn in one kind, times their contrast and their share of the edges
// between the figure's tones.
constexpr double kMergedEdge = 3;
// A mark that stands out (a sign on a plate) lost in the kind of a tone it shares more than a
// sliver of edge with (see kMarkEdgeParts), times their contrast squared.
constexpr double kLostMark = 0.2;
// A shape the figure encloses drawn in the ink of a tone around it (blank on blank, or code or
// fill on code or fill, which from a step away are one grey), by the share of its edge lost and
// their contrast squared: a house on a folder, a mark on a badge must be seen; the steps of a
// gradient need not.
constexpr double kLostDetail = 2;
// A tone on the ground drawn blank, which vanishes: by its share of the edge with the
// ground ...
constexpr double kVanishedEdge = 4;
// ... and by its share of the figure.
constexpr double kVanishedArea = 2;
// A tone on the ground drawn as fill, which loses its edge there (fill next to blank cells
// often has to become blank in the program's literals), by its share of the edge.
constexpr double kFillOnGround = 2;
// A tone drawn in a kind lighter than a tone that shows less, by the smaller one's share of
// the figure ...
constexpr double kInkOrderArea = 1.5;
// ... and for each such pair.
constexpr double kInkOrderPair = 0.05;
// Each share of the figure in fill beyond kMostFill: fill is the clock, and some is good, but
// a figure of mostly fill is not.
constexpr double kExcessFill = 2;
// A figure with under kLeastFill of it in fill.
constexpr double kTooLittleFill = 0.1;

// The share of the figure in fill beyond which fill costs, and the share below which there is
// too little of it.
constexpr double kMostFill = 0.3, kLeastFill = 0.03;
// The widest a picture is let grow for its look, in preferred widths.
constexpr double kWidestWidening = 2;
// Cells of fill in a row that cost a code cell: the picture's description, which the code
// cells also hold, takes a byte for every seven of them.
constexpr double kFillPerCodeCell = 6;
// An edge between two tones of more than one part in this of all the edges between tones is
// long enough for a mark on it to count as lost.
constexpr long kMarkEdgeParts = 100;
// Contrast between two tones just apart, and the colour distance beyond kSameRegion at which
// it is full (as black from white is).
constexpr double kLeastContrast = 0.1, kFullContrastDistance = 40;
// How much of its contrast a tone that is a thin band keeps: merged, a band loses only itself.
constexpr double kThinBandContrast = 0.3;
// A tone narrower than this many cells at the preferred width is a thin band.
constexpr double kThinBandCells = 2;
// Shapes the figure encloses that count: at least this many cells across and down (cells twice
// as tall as wide) at the preferred width, and this share of the figure.
constexpr double kLeastDetailCellsAcross = 2, kLeastDetailCellsDown = 1;
constexpr double kLeastDetailShare = 0.0005;
// ... and that fill at least this share of their bounding box: a ring along an outline is part
// of the outline's look, not a shape of its own.
constexpr double kLeastDetailSolidity = 0.3;
// A shape of more than this share of the figure is its body (a duck inside its shading, a clock's
// face): it stands apart only from what lies inside it (the clock's hands), not from the rim around
// it on the ground, which must not vanish into the ground for the body to stand apart from it.
constexpr double kBodyShare = 0.5;
// Shapes the figure encloses that are looked for, the largest, and pixels the smallest has.
constexpr std::size_t kMostDetails = 64;
constexpr long kLeastShapePixels = 4;
// Grounds darker than this lightness are dark: the tones that show on them are the light ones.
constexpr float kDarkGround = 50;

// What choose_kinds weighs every choice of kinds by, worked out once.
struct KindScoring {
  const Tones& tones;
  bool ground_found;
  double code_share;
  long box_pixels;
  long figure = 0;           // pixels
  long figure_touching = 0;  // neighbouring pairs of pixels of two different tones
  long all_ground_touching = 0;
  std::vector<long> ground_touching = {};  // per tone, its neighbouring pairs with the ground
  // How much each tone shows against the ground: its distance in lightness from a light
  // ground, or from a dark one.
  std::vector<float> ink = {};
  // How strongly two tones stand apart, from kLeastContrast to 1.
  std::vector<std::vector<double>> contrast = {};
  // The same before a thin band's is lowered: what an enclosed shape keeps against its edge.
  std::vector<std::vector<double>> full_contrast = {};
  // The same by lightness alone, as the terminal's one ink shows two tones apart.
  std::vector<std::vector<double>> lightness_contrast = {};
  // How much of a tone is lost when it vanishes into the ground: all of it, but for a thin
  // band of nearly the ground's colour (the fringe of smoothed edges), only its contrast.
  std::vector<double> vanishing = {};
  // The enclosed shapes large enough to be seen at the preferred width.
  std::vector<const Shape*> details = {};
};

// The measures of the tones that choose_kinds' score weighs.
KindScoring kind_scoring(const Tones& tones, const Ground& ground, double code_share,
                         long box_pixels, double cell_width) {
  const std::size_t m = tones.tones.size();
  KindScoring scoring{tones, ground.found, code_share, box_pixels};
  for (const Tone& tone : tones.tones) scoring.figure += tone.pixels;
  const bool dark_ground = ground.found && !ground.transparent && ground.colour.l < kDarkGround;
  for (const Tone& tone : tones.tones) {
    scoring.ink.push_back(dark_ground ? tone.colour.l : 100 - tone.colour.l);
  }
  for (std::size_t a = 1; a <= m; ++a) {
    for (std::size_t b = a + 1; b <= m; ++b) scoring.figure_touching += tones.touching[a][b];
  }
  scoring.ground_touching.assign(m, 0);
  for (std::size_t i = 0; i < m; ++i) scoring.ground_touching[i] = tones.touching[0][i + 1];
  for (long t : scoring.ground_touching) scoring.all_ground_touching += t;

  std::vector<std::vector<double>>& contrast = scoring.contrast;
  contrast.assign(m, std::vector<double>(m, 0));
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b < m; ++b) {
      const double d = colour_distance(tones.tones[a].colour, tones.tones[b].colour);
      contrast[a][b] =
          std::min(1.0, std::max(kLeastContrast, (d - kSameRegion) / kFullContrastDistance));
    }
  }
  scoring.full_contrast = contrast;
  scoring.lightness_contrast.assign(m, std::vector<double>(m, 0));
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b < m; ++b) {
      const double d = 1.5 * std::abs(tones.tones[a].colour.l - tones.tones[b].colour.l);
      scoring.lightness_contrast[a][b] =
          std::min(1.0, std::max(kLeastContrast, (d - kSameRegion) / kFullContrastDistance));
    }
  }
  // A tone that is a thin band (an outline, a rule) at the preferred width: its pixels over
  // half its border give its mean width, in raster pixels.
  std::vector<bool> thin(m, false);
  for (std::size_t i = 0; i < m; ++i) {
    long border = 0;
    for (std::size_t j = 0; j <= m; ++j) border += tones.touching[i + 1][j];
    thin[i] = border > 0 && 2.0 * tones.tones[i].pixels / border < kThinBandCells * cell_width;
  }
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b < m; ++b) {
      if (thin[a] || thin[b]) contrast[a][b] *= kThinBandContrast;
    }
  }
  const bool ground_colour = ground.found && !ground.transparent;
  scoring.vanishing.assign(m, 1);
  for (std::size_t i = 0; i < m; ++i) {
    if (!thin[i] || !ground_colour) continue;
    const double d = colour_distance(tones.tones[i].colour, ground.colour);
    scoring.vanishing[i] =
        std::min(1.0, std::max(kLeastContrast, (d - kSameRegion) / kFullContrastDistance));
  }
  const double least_area =
                   kLeastDetailCellsAcross * kLeastDetailCellsDown * 2 * cell_width * cell_width,
               least_share = kLeastDetailShare * scoring.figure;
  for (const Shape& detail : tones.details) {
    if (detail.width >= kLeastDetailCellsAcross * cell_width &&
        detail.height >= kLeastDetailCellsDown * 2 * cell_width && detail.pixels >= least_area &&
        detail.pixels >= least_share &&
        detail.pixels >= kLeastDetailSolidity * detail.width * detail.height) {
      scoring.details.push_back(&detail);
    }
  }
  return scoring;
}

// Pixels of the tones given this kind.
long pixels_of_kind(const Tones& tones, const std::vector<int>& choice, int kind) {
  long pixels = 0;
  for (std::size_t i = 0; i < choice.size(); ++i) {
    if (choice[i] == kind) pixels += tones.tones[i].pixels;
  }
  return pixels;
}

// The cost of the width the choice's code needs to hold the program, as a multiple of the
// preferred one (cells grow as its square); fill costs code too.
double widening_cost(const KindScoring& scoring, long code, long fill) {
  const double share =
      std::max(1.0, code - fill / kFillPerCodeCell) / std::max(1L, scoring.box_pixels);
  const double widening = std::sqrt(scoring.code_share / share);
  double cost = 0;
  if (widening > 1) {
    cost += (scoring.ground_found ? kWideningWithGround : kWideningWithoutGround) *
            (std::min(widening, kWidestWidening) - 1);
  }
  if (widening > kWidestWidening) {
    cost += kWideningBeyondTwice * (widening - kWidestWidening) + kBeyondTwiceStep;
  }
  return cost;
}

// The cost of drawing touching tones a and b in one kind, the more the more they differ: the
// steps of a gradient may share a kind, a white mark on blue may not.
double merged_edge_cost(const KindScoring& scoring, std::size_t a, std::size_t b) {
  const long touching = scoring.tones.touching[a + 1][b + 1];
  return kMergedEdge * scoring.contrast[a][b] * touching / scoring.figure_touching;
}

// The cost of losing a mark that stands out where tones a and b, drawn in one kind, share more
// than a sliver of edge; 0 otherwise.
double lost_mark_cost(const KindScoring& scoring, std::size_t a, std::size_t b) {
  const long touching = scoring.tones.touching[a + 1][b + 1];
  if (kMarkEdgeParts * touching <= scoring.figure_touching) return 0;
  return kLostMark * scoring.contrast[a][b] * scoring.contrast[a][b];
}

// Whether two kinds look alike from a step away: blank is paper, code and fill are both ink.
bool same_ink(int one, int other) { return (one == kBlankChoice) == (other == kBlankChoice); }

// The cost of the enclosed shapes drawn in the ink of the tones around them: for each shape, the
// share of its edge lost and its contrast in lightness there (what one ink shows), squared, weighed
// by the share of its tone's pixels it has, as a tone's kind is chosen for all of it: a few flecks
// of a tone inside another do not make the rest of it, an outline, vanish. A body's edge is only
// that with the tones inside it (see kBodyShare).
double lost_detail_cost(const KindScoring& scoring, const std::vector<int>& choice) {
  std::vector<double> lost_share(choice.size(), 0);
  for (const Shape* detail : scoring.details) {
    const std::size_t d = detail->label - 1u;
    const bool body = detail->pixels > kBodyShare * scoring.figure;
    long edge = 0;
    double lost = 0;
    for (std::size_t s = 0; s < choice.size(); ++s) {
      if (body && scoring.ground_touching[s] > 0) continue;
      const long touching = detail->touching[s + 1];
      edge += touching;
      if (s != d && same_ink(choice[d], choice[s])) {
        lost += scoring.lightness_contrast[d][s] * scoring.lightness_contrast[d][s] * touching;
      }
    }
    if (edge > 0) {
      lost_share[d] += lost / edge * detail->pixels / std::max(1L, scoring.tones.tones[d].pixels);
    }
  }
  double cost = 0;
  for (double share : lost_share) cost += kLostDetail * std::min(1.0, share);
  return cost;
}

// The cost of the kind of tone i where it touches the ground: blank vanishes into it, fill
// loses its edge there; code costs nothing.
double ground_edge_cost(const KindScoring& scoring, std::size_t i, int kind) {
  const long touching = scoring.ground_touching[i];
  if (kind == kBlankChoice && touching > 0) {
    return scoring.vanishing[i] * (kVanishedEdge * touching / scoring.all_ground_touching +
                                   kVanishedArea * scoring.tones.tones[i].pixels / scoring.figure);
  }
  if (kind == kFillChoice && scoring.all_ground_touching > 0) {
    return kFillOnGround * touching / scoring.all_ground_touching;
  }
  return 0;
}

// The cost of drawing tone a, which shows clearly more than tone b, in a lighter kind than b:
// the look follows the picture's light and dark. 0 when the kinds keep that order.
double ink_order_cost(const KindScoring& scoring, const std::vector<int>& choice, std::size_t a,
                      std::size_t b) {
  if (!(scoring.ink[a] > scoring.ink[b] + kSameRegion && choice[a] < choice[b])) return 0;
  const long smaller = std::min(scoring.tones.tones[a].pixels, scoring.tones.tones[b].pixels);
  return kInkOrderArea * smaller / scoring.figure + kInkOrderPair;
}

// The cost of the figure's share of fill, the clock: too much, or too little.
double fill_share_cost(const KindScoring& scoring, long fill) {
  const double fill_share = static_cast<double>(fill) / scoring.figure;
  if (fill_share > kMostFill) return kExcessFill * (fill_share - kMostFill);
  if (fill_share < kLeastFill) return kTooLittleFill;
  return 0;
}

// The score of a choice of kinds (one of kBlankChoice, kFillChoice, kCodeChoice a tone), the
// sum of the costs above; the lower the better.
double score_of(const KindScoring& scoring, const std::vector<int>& choice) {
  const std::size_t m = choice.size();
  const long code = pixels_of_kind(scoring.tones, choice, kCodeChoice);
  const long fill = pixels_of_kind(scoring.tones, choice, kFillChoice);
  double score = widening_cost(scoring, code, fill);
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = a + 1; b < m; ++b) {
      if (choice[a] == choice[b] && scoring.figure_touching > 0) {
        score += merged_edge_cost(scoring, a, b);
        score += lost_mark_cost(scoring, a, b);
      }
    }
  }
  for (std::size_t i = 0; i < m; ++i) score += ground_edge_cost(scoring, i, choice[i]);
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b < m; ++b) score += ink_order_cost(scoring, choice, a, b);
  }
  score += fill_share_cost(scoring, fill);
  score += lost_detail_cost(scoring, choice);
  return score;
}

}  // namespace

Tones find_tones(const Raster& raster, const std::vector<bool>& ground, const Lab* hole_colour) {
  Tones result;
  const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
  result.labels.assign(count, kGroundLabel);
  std::vector<std::size_t> figure;
  figure.reserve(static_cast<std::size_t>(std::count(ground.begin(), ground.end(), false)));
  for (std::size_t i = 0; i < count; ++i) {
    if (!ground[i]) figure.push_back(i);
  }
  if (figure.empty()) {
    result.touching.assign(1, std::vector<long>(1, 0));
    return result;
  }
  std::vector<Lab> samples;
  const std::size_t stride = std::max<std::size_t>(1, figure.size() / kMostSamples);
  for (std::size_t j = 0; j < figure.size(); j += stride)
    samples.push_back(raster.colour[figure[j]]);
  std::vector<Lab> centres = cluster(samples, kMostTones);

  // Merge tones a viewer would not tell apart, and fold tiny ones into their neighbours.
  std::vector<long> sizes;
  auto measure = [&] {
    sizes.assign(centres.size(), 0);
    const CentreLanes lanes(centres);
    NearestInRuns nearest(lanes);
    for (const Lab& s : samples) ++sizes[nearest(s)];
  };
  for (bool changed = true; changed && centres.size() > 1;) {
    changed = false;
    measure();
    std::size_t a = 0, b = 0;
    float closest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < centres.size(); ++i) {
      for (std::size_t j = i + 1; j < centres.size(); ++j) {
        const float d = colour_distance(centres[i], centres[j]);
        if (d < closest) {
          closest = d;
          a = i;
          b = j;
        }
      }
    }
    // The smallest tone that may be folded: not one of the ground's colour, the holes of
    // letters and the like, which are figure only where the figure encloses them.
    std::size_t smallest = centres.size();
    for (std::size_t i = 0; i < centres.size(); ++i) {
      if (hole_colour && colour_distance(centres[i], *hole_colour) < kSameRegion) continue;
      if (smallest == centres.size() || sizes[i] < sizes[smallest]) smallest = i;
    }
    if (closest < kSameRegion) {
      const double wa = std::max<long>(sizes[a], 1), wb = std::max<long>(sizes[b], 1);
      centres[a] = {static_cast<float>((centres[a].l * wa + centres[b].l * wb) / (wa + wb)),
                    static_cast<float>((centres[a].a * wa + centres[b].a * wb) / (wa + wb)),
                    static_cast<float>((centres[a].b * wa + centres[b].b * wb) / (wa + wb))};
      centres.erase(centres.begin() + b);
      changed = true;
    } else if (smallest < centres.size() &&
               100 * sizes[smallest] < static_cast<long>(samples.size())) {
      centres.erase(centres.begin() + smallest);
      changed = true;
    }
  }

  // Label every figure pixel, measure the tones and order them darkest first.
  // Each figure pixel's tone is kept in its label until the tones are ordered.
  std::vector<Sum> sums(centres.size());
  // Neighbouring pixels are often of one colour: its tone is found once for the run.
  const CentreLanes lanes(centres);
  NearestInRuns nearest(lanes);
  for (std::size_t i : figure) {
    const Lab& colour = raster.colour[i];
    const std::size_t tone = nearest(colour);
    result.labels[i] = static_cast<std::uint8_t>(tone);
    sums[tone].add(colour);
  }
  std::vector<std::size_t> order(centres.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t x, std::size_t y) { return sums[x].mean().l < sums[y].mean().l; });
  std::vector<std::uint8_t> label_of(centres.size());
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    label_of[order[rank]] = static_cast<std::uint8_t>(rank + 1);
    result.tones.push_back({sums[order[rank]].mean(), sums[order[rank]].n});
  }
  for (std::size_t i : figure) result.labels[i] = label_of[result.labels[i]];

  const std::size_t labels = result.tones.size() + 1;
  result.touching.assign(labels, std::vector<long>(labels, 0));
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * raster.width + x;
      const std::uint8_t here = result.labels[i];
      if (x + 1 < raster.width && result.labels[i + 1] != here) {
        ++result.touching[here][result.labels[i + 1]];
        ++result.touching[result.labels[i + 1]][here];
      }
      if (y + 1 < raster.height && result.labels[i + raster.width] != here) {
        ++result.touching[here][result.labels[i + raster.width]];
        ++result.touching[result.labels[i + raster.width]][here];
      }
    }
  }
  const std::vector<Shape> shapes =
      find_shapes(result.labels, raster.width, raster.height, kLeastShapePixels);
  result.details = enclosed_shapes(shapes, kMostDetails);
  int left = raster.width, right = 0;
  for (std::size_t i : figure) {
    const int x = static_cast<int>(i % raster.width);
    left = std::min(left, x);
    right = std::max(right, x + 1);
  }
  result.letter_height = letter_height(shapes, right - left);
  return result;
}

std::vector<Cell> choose_kinds(const Tones& tones, const Ground& ground, double code_share,
                               long box_pixels, double cell_width) {
  const std::size_t m = tones.tones.size();
  if (m == 0) return {};
  const KindScoring scoring = kind_scoring(tones, ground, code_share, box_pixels, cell_width);
  const Cell kinds_by_ink[3] = {Cell::kBlank, Cell::kFill, Cell::kCode};
  std::vector<Cell> best;
  double best_score = std::numeric_limits<double>::max();
  std::vector<int> choice(m, 0);  // 0 blank, 1 fill, 2 code: ink order
  long combinations = 1;
  for (std::size_t i = 0; i < m; ++i) combinations *= 3;
  for (long n = 0; n < combinations; ++n) {
    long rest = n;
    for (std::size_t i = 0; i < m; ++i) {
      choice[i] = static_cast<int>(rest % 3);
      rest /= 3;
    }
    if (pixels_of_kind(tones, choice, kCodeChoice) == 0) continue;
    const double score = score_of(scoring, choice);
    if (score < best_score) {
      best_score = score;
      best.assign(m, Cell::kBlank);
      for (std::size_t i = 0; i < m; ++i) best[i] = kinds_by_ink[choice[i]];
    }
  }
  return best;
}

}  // namespace portrait
