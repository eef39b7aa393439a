// A decoded raster image reduced to what the builder needs: lightness and opacity per pixel.
#ifndef PORTRAIT_IMAGE_H_
#define PORTRAIT_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace portrait {

// A grey map: width * height values in 0..1, row by row.
struct GreyMap {
  int width = 0, height = 0;
  std::vector<float> values;
};

// Pixels in row-major order, width * height entries in each vector.
// luminance: 0 = black .. 1 = white, as perceived (see luminance_from_rgb16).
// alpha: 0 = transparent .. 1 = opaque; colour is not premultiplied by alpha.
// rgb: the colour, three sRGB samples (0..255, red first) per pixel, for telling regions of
// like lightness apart; a grey image repeats its grey level. Empty when the colour is unknown,
// and then each pixel's colour is the grey of its luminance.
struct Image {
  int width = 0, height = 0;
  std::vector<float> luminance;
  std::vector<float> alpha;
  std::vector<std::uint8_t> rgb;
  int frames = 1;  // frames or pages the file holds; the pixels are the first's
  // Optional: what the reader's after_decoding gave where the image was decoded (for a photo,
  // its lightness with local contrast, see photo.h); empty when it gave nothing.
  GreyMap plane;
};

// Largest image the readers accept, checked before any pixel memory is allocated.
constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 26;

// Whether a width and height are within the limits above (and positive).
bool image_size_allowed(std::int64_t width, std::int64_t height);

// The sRGB curve from an encoded value to linear light, both in 0..1.
double srgb_to_linear(double encoded);

// Lightness of an sRGB colour given as 16-bit samples (0..65535), in 0..1.
// The samples are linearised with the sRGB curve, weighted with the Rec. 709 coefficients
// (0.2126 R + 0.7152 G + 0.0722 B) and the resulting relative luminance is encoded back with
// the sRGB curve, so a grey keeps its own value and colours are ordered as a viewer sees them.
// Tabulated curves, interpolated, keep it within 2e-5 of the exact value.
float luminance_from_rgb16(std::uint16_t red, std::uint16_t green, std::uint16_t blue);

// The same for 8-bit samples (0..255), with exact tables for the linearisation; faster.
float luminance_from_rgb8(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// luminance_from_rgb8 of count pixels into out, the samples of each pixel starting step bytes
// after the last one's, red, green and blue first (step 3 for RGB, 4 for RGBA). A colour that
// repeats the pixel before it is not converted again, which drawings and scaled-up images do.
void luminance_from_rgb8_row(const std::uint8_t* samples, std::size_t count, std::size_t step,
                             float* out);

// sample / 255.0f of count 8-bit samples into out, each step bytes after the last one: grey
// levels, or with an offset start and a step of the pixel size, the opacity of each pixel.
void fractions_of_255_row(const std::uint8_t* samples, std::size_t count, std::size_t step,
                          float* out);

}  // namespace portrait

#endif  // PORTRAIT_IMAGE_H_
