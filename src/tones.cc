#include "tones.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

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

std::size_t nearest(const std::vector<Lab>& centres, const Lab& colour) {
  std::size_t best = 0;
  float best_distance = std::numeric_limits<float>::max();
  for (std::size_t k = 0; k < centres.size(); ++k) {
    const float d = colour_distance(centres[k], colour);
    if (d < best_distance) {
      best_distance = d;
      best = k;
    }
  }
  return best;
}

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
    for (std::size_t i = 0; i < samples.size(); ++i) {
      assignment[i] = nearest(centres, samples[i]);
      sums[assignment[i]].add(samples[i]);
    }
    for (std::size_t c = 0; c < centres.size(); ++c) {
      if (sums[c].n) centres[c] = sums[c].mean();
    }
  }
  return centres;
}

}  // namespace

Tones find_tones(const Raster& raster, const std::vector<bool>& ground) {
  Tones result;
  const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
  result.labels.assign(count, kGroundLabel);
  std::vector<std::size_t> figure;
  for (std::size_t i = 0; i < count; ++i) {
    if (!ground[i]) figure.push_back(i);
  }
  if (figure.empty()) {
    result.touching.assign(1, std::vector<long>(1, 0));
    return result;
  }
  std::vector<Lab> samples;
  const std::size_t stride = std::max<std::size_t>(1, figure.size() / kMostSamples);
  for (std::size_t j = 0; j < figure.size(); j += stride) samples.push_back(raster.colour[figure[j]]);
  std::vector<Lab> centres = cluster(samples, kMostTones);

  // Merge tones a viewer would not tell apart, and fold tiny ones into their neighbours.
  std::vector<long> sizes;
  auto measure = [&] {
    sizes.assign(centres.size(), 0);
    for (const Lab& s : samples) ++sizes[nearest(centres, s)];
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
    const std::size_t smallest =
        std::min_element(sizes.begin(), sizes.end()) - sizes.begin();
    if (closest < kSameRegion) {
      const double wa = std::max<long>(sizes[a], 1), wb = std::max<long>(sizes[b], 1);
      centres[a] = {static_cast<float>((centres[a].l * wa + centres[b].l * wb) / (wa + wb)),
                    static_cast<float>((centres[a].a * wa + centres[b].a * wb) / (wa + wb)),
                    static_cast<float>((centres[a].b * wa + centres[b].b * wb) / (wa + wb))};
      centres.erase(centres.begin() + b);
      changed = true;
    } else if (100 * sizes[smallest] < static_cast<long>(samples.size())) {
      centres.erase(centres.begin() + smallest);
      changed = true;
    }
  }

  // Label every figure pixel, measure the tones and order them darkest first.
  std::vector<Sum> sums(centres.size());
  std::vector<std::size_t> tone_of(count, 0);
  for (std::size_t i : figure) {
    tone_of[i] = nearest(centres, raster.colour[i]);
    sums[tone_of[i]].add(raster.colour[i]);
  }
  std::vector<std::size_t> order(centres.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    return sums[x].mean().l < sums[y].mean().l;
  });
  std::vector<std::uint8_t> label_of(centres.size());
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    label_of[order[rank]] = static_cast<std::uint8_t>(rank + 1);
    result.tones.push_back({sums[order[rank]].mean(), sums[order[rank]].n});
  }
  for (std::size_t i : figure) result.labels[i] = label_of[tone_of[i]];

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
  return result;
}

std::vector<Cell> choose_kinds(const Tones& tones, const Ground& ground, double code_share,
                               long box_pixels, double cell_width) {
  const std::size_t m = tones.tones.size();
  if (m == 0) return {};
  long figure = 0;
  for (const Tone& tone : tones.tones) figure += tone.pixels;
  // How much each tone shows against the ground: its distance in lightness from a light
  // ground, or from a dark one.
  const bool dark_ground = ground.found && !ground.transparent && ground.colour.l < 50;
  auto ink = [&](std::size_t i) {
    return dark_ground ? tones.tones[i].colour.l : 100 - tones.tones[i].colour.l;
  };
  long figure_touching = 0;
  for (std::size_t a = 1; a <= m; ++a) {
    for (std::size_t b = a + 1; b <= m; ++b) figure_touching += tones.touching[a][b];
  }
  std::vector<long> ground_touching(m, 0);
  for (std::size_t i = 0; i < m; ++i) ground_touching[i] = tones.touching[0][i + 1];
  long all_ground_touching = 0;
  for (long t : ground_touching) all_ground_touching += t;

  // How strongly two tones stand apart, from 0.1 (just apart) to 1 (as black from white is).
  std::vector<std::vector<double>> contrast(m, std::vector<double>(m, 0));
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b < m; ++b) {
      const double d = colour_distance(tones.tones[a].colour, tones.tones[b].colour);
      contrast[a][b] = std::min(1.0, std::max(0.1, (d - kSameRegion) / 40));
    }
  }
  // A tone that is a thin band (an outline, a rule) at the preferred width: its pixels over
  // half its border give its mean width, in raster pixels.
  std::vector<bool> thin(m, false);
  for (std::size_t i = 0; i < m; ++i) {
    long border = 0;
    for (std::size_t j = 0; j <= m; ++j) border += tones.touching[i + 1][j];
    thin[i] = border > 0 && 2.0 * tones.tones[i].pixels / border < 2 * cell_width;
  }
  for (std::size_t a = 0; a < m; ++a) {
    for (std::size_t b = 0; b < m; ++b) {
      if (thin[a] || thin[b]) contrast[a][b] *= 0.3;  // merged, a band loses only itself
    }
  }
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
    long code = 0, fill = 0;
    for (std::size_t i = 0; i < m; ++i) {
      if (choice[i] == 2) code += tones.tones[i].pixels;
      if (choice[i] == 1) fill += tones.tones[i].pixels;
    }
    if (code == 0) continue;
    double score = 0;
    // Code enough to hold the program at the preferred width is worth less than the look, but
    // it must hold it at four times the cells (twice the width).
    // The width it would take, as a multiple of the preferred one: cells grow as its square.
    // Fill costs code too: the picture's description, which the code cells also hold, takes a
    // byte for every seven cells of fill in a row.
    const double share = std::max(1.0, code - fill / 6.0) / std::max(1L, box_pixels);
    const double widening = std::sqrt(code_share / share);
    // A picture with a ground keeps its shape when its tones merge; a photo, figure to its
    // edges, has only its tones to show, and is let grow wider for them.
    if (widening > 1) score += (ground.found ? 3 : 1) * (std::min(widening, 2.0) - 1);
    if (widening > 2) score += 10 * (widening - 2) + 2;
    // Tones that touch are told apart, the more the more they differ: the steps of a gradient
    // may share a kind, a white mark on blue may not.
    for (std::size_t a = 0; a < m; ++a) {
      for (std::size_t b = a + 1; b < m; ++b) {
        if (choice[a] == choice[b] && figure_touching > 0) {
          const long touching = tones.touching[a + 1][b + 1];
          score += 3.0 * contrast[a][b] * touching / figure_touching;
          // However short their edge, a mark that stands out (a sign on a plate) is lost.
          if (100 * touching > figure_touching) score += 0.2 * contrast[a][b] * contrast[a][b];
        }
      }
    }
    // A tone on the ground drawn blank vanishes; drawn as fill it loses its edge there, as
    // fill next to blank cells often has to become blank in the program's literals.
    for (std::size_t i = 0; i < m; ++i) {
      if (choice[i] == 0 && ground_touching[i] > 0) {
        score += 4.0 * ground_touching[i] / all_ground_touching +
                 2.0 * tones.tones[i].pixels / figure;
      }
      if (choice[i] == 1 && all_ground_touching > 0) {
        score += 2.0 * ground_touching[i] / all_ground_touching;
      }
    }
    // The look follows the picture's light and dark.
    for (std::size_t a = 0; a < m; ++a) {
      for (std::size_t b = 0; b < m; ++b) {
        if (ink(a) > ink(b) + kSameRegion && choice[a] < choice[b]) {
          score += 1.5 * std::min(tones.tones[a].pixels, tones.tones[b].pixels) / figure + 0.05;
        }
      }
    }
    // Fill is the clock: some is good, a figure of mostly fill is not.
    const double fill_share = static_cast<double>(fill) / figure;
    if (fill_share > 0.3) score += 2 * (fill_share - 0.3);
    if (fill_share < 0.03) score += 0.1;
    if (score < best_score) {
      best_score = score;
      best.assign(m, Cell::kBlank);
      for (std::size_t i = 0; i < m; ++i) best[i] = kinds_by_ink[choice[i]];
    }
  }
  return best;
}

}  // namespace portrait
