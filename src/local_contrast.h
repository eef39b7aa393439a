// Lightness with local contrast: each part of a picture spread over the whole range of tones by
// its own neighbourhood's histogram, so a face in shadow keeps its eyes and a bright sky its
// clouds.
#ifndef PORTRAIT_LOCAL_CONTRAST_H_
#define PORTRAIT_LOCAL_CONTRAST_H_

#include <vector>

namespace portrait {

// A grey map: width * height values in 0..1, row by row.
struct GreyMap {
  int width = 0, height = 0;
  std::vector<float> values;
};

// How equalise_locally works: the tiles across the shorter side, and how far above an even
// share of its tile's pixels a level's count may go before the excess is spread over all levels
// (1 gives about the map back; larger values give more contrast, and more noise).
struct LocalContrast {
  int tiles_across = 6;
  double clip = 8;
};

// Contrast-limited adaptive histogram equalisation: the map cut into tiles about as square as
// the map allows (`tiles_across` across its shorter side), each tile's histogram clipped and
// turned into a mapping to its own cumulative share, and each value mapped by the four nearest
// tiles' mappings, weighted by its distance from their centres, so that no tile edge shows. A
// map of one value stays that value; the order of values within a tile is kept.
GreyMap equalise_locally(const GreyMap& map, const LocalContrast& contrast = {});

}  // namespace portrait

#endif  // PORTRAIT_LOCAL_CONTRAST_H_
