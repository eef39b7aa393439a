// Colour as a viewer sees it: sRGB colours in CIE L*a*b*, and how far apart two of them look.
#ifndef PORTRAIT_COLOUR_H_
#define PORTRAIT_COLOUR_H_

#include <array>
#include <cstdint>

namespace portrait {

// A colour in CIE L*a*b* (D65): L from 0 (black) to 100 (white); a distance of about 2.3 is the
// least a viewer sees, and regions more than about 15 apart read as different colours.
struct Lab {
  float l = 100, a = 0, b = 0;
};

// Distance between two colours, with lightness counted half again as much as hue: on a
// terminal the program's text shows lightness better than hue.
float colour_distance(const Lab& one, const Lab& other);

// Linear light (0..1) of every 8-bit sRGB sample, by the sRGB curve.
const std::array<double, 256>& linear_light_of_samples();

// The cube root of a positive number, within a few parts in 10^15 of std::cbrt and some
// times quicker: every colour of a picture takes three.
double cube_root(double t);

// The L*a*b* colour of an sRGB colour given in linear light, 0..1 a channel.
Lab lab_from_linear(double red, double green, double blue);

// The L*a*b* colour of an sRGB colour given as 8-bit samples.
Lab lab_from_rgb8(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace portrait

#endif  // PORTRAIT_COLOUR_H_
