// A photo's subject set apart from what surrounds it: what surrounds a subject reaches the
// photo's border on most of its sides, so the subject is where the photo's colours are unlike
// those at its border, nearer the middle. Drawn further from the subject's tone, the
// surroundings leave its outline and features to be read.
#ifndef PORTRAIT_SUBJECT_H_
#define PORTRAIT_SUBJECT_H_

#include "image.h"
#include "working_raster.h"

namespace portrait {

// How sure it is that each part of the photo is its subject, 0 surroundings .. 1 subject, in a
// small map (kSubjectMapSide pixels along its longer side) covering the whole raster. A part is
// the subject by how far its colour is from the colours at the border: from the nearest of
// them on each of the four sides, taking the third nearest side (a subject may reach two sides
// of the photo; what surrounds it shows on three or four), weighed towards the middle and
// smoothed. Empty when the raster is empty or nothing stands apart from the border.
GreyMap photo_subject(const Raster& raster);

// The pixels along the subject map's longer side: about a pixel for every two cells of a
// picture as wide as the builder draws photos.
constexpr int kSubjectMapSide = 64;

// Sets the subject apart from its surroundings: each tone (0 dark .. 1 light, of a map of any
// size covering the same picture as `subject`) moved, by how surely it is not the subject, away
// from the subject's mean tone: towards light behind a subject darker than its surroundings
// (less so behind a small one, which cannot hold the program's code alone), towards dark
// behind a lighter one (an orange face on leaves is drawn light, its dark eyes dark, rather
// than all middle tones). A share of each tone stays, so the surroundings keep some texture.
// Tones of the subject stay as they are; an empty subject map leaves every tone as it is.
void set_subject_apart(GreyMap& tones, const GreyMap& subject);

}  // namespace portrait

#endif  // PORTRAIT_SUBJECT_H_
