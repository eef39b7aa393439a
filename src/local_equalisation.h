// Lightness with local contrast, by libvips' local histogram equalisation: each part of a
// picture spread over the whole range of tones by its own neighbourhood's histogram, so a face
// in shadow keeps its eyes and a bright sky its clouds. Where libvips is not started already, it
// is started for it in a child process when this one may fork one (see can_decode_in_child), so
// the builder never maps it.
#ifndef PORTRAIT_LOCAL_EQUALISATION_H_
#define PORTRAIT_LOCAL_EQUALISATION_H_

#include "image.h"

namespace portrait {

// How equalise_locally works: the window's side as a share of the map's shorter side (a
// quarter: a part is weighed against what is around it, as six tiles each blended with its
// neighbours weighed it),
// and how much steeper than an even spread a level's mapping may climb (libvips' max_slope:
// 1 gives about the map back; larger values give more contrast, and more noise).
struct LocalEqualisation {
  double window_share = 1.0 / 4;
  int max_slope = 8;
};

// The map in 256 levels, each value mapped to the share of the window around it below it and half
// the share at it, by vips_hist_local with a clipped histogram, of the map and of the map turned
// over. A map of one value stays near it, and light and dark are treated alike. Throws
// PortraitError when libvips cannot be loaded or fails, or its child crashes.
GreyMap equalise_locally(const GreyMap& map, const LocalEqualisation& how = {});

}  // namespace portrait

#endif  // PORTRAIT_LOCAL_EQUALISATION_H_
