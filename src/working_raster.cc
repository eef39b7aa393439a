#include "working_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

namespace portrait {

namespace {

// The L*a*b* colours of the colours seen lately, by colour: drawings and icons repeat a few
// colours over most of their pixels.
class ColourMemo {
 public:
  ColourMemo() : entries_(kSize) {}

  // The L*a*b* colour of the colour keyed `key`, from convert() the first time it is seen.
  template <typename Convert>
  Lab get(std::uint32_t key, Convert convert) {
    Entry& entry = entries_[(key * 2654435761u) >> (32 - kBits)];
    if (!entry.used || entry.key != key) entry = {key, true, convert()};
    return entry.colour;
  }

 private:
  static constexpr int kBits = 14;
  static constexpr std::size_t kSize = std::size_t{1} << kBits;
  struct Entry {
    std::uint32_t key = 0;
    bool used = false;
    Lab colour;
  };
  std::vector<Entry> entries_;
};

// The L*a*b* colours of the linear-light colours seen lately: an averaged raster of a drawing
// repeats the averages of its flat areas exactly.
class LinearColourMemo {
 public:
  LinearColourMemo() : entries_(kSize) {}

  // The L*a*b* colour of linear light rgb, converted the first time it is seen here.
  Lab get(const double rgb[3]) {
    std::uint64_t bits[3];
    std::memcpy(bits, rgb, sizeof bits);
    const std::uint64_t mixed = (bits[0] * 0x9E3779B97F4A7C15ull) ^
                                (bits[1] * 0xC2B2AE3D27D4EB4Full) ^
                                (bits[2] * 0x165667B19E3779F9ull);
    Entry& entry = entries_[(mixed ^ (mixed >> 29)) & (kSize - 1)];
    if (!entry.used || std::memcmp(entry.bits, bits, sizeof bits) != 0) {
      std::memcpy(entry.bits, bits, sizeof bits);
      entry.used = true;
      entry.colour = lab_from_linear(rgb[0], rgb[1], rgb[2]);
    }
    return entry.colour;
  }

 private:
  static constexpr std::size_t kSize = std::size_t{1} << 12;
  struct Entry {
    std::uint64_t bits[3] = {0, 0, 0};
    bool used = false;
    Lab colour;
  };
  std::vector<Entry> entries_;
};

// The linear light of an image's pixels, by their sRGB samples or their grey.
struct PixelLight {
  const Image& image;
  const bool colour;
  const std::array<double, 256>& linear;

  explicit PixelLight(const Image& of)
      : image(of),
        colour(of.rgb.size() == 3 * of.luminance.size()),
        linear(linear_light_of_samples()) {}

  // Linear light of pixel i, in out's three channels.
  void operator()(std::size_t i, double out[3]) const {
    if (colour) {
      for (int k = 0; k < 3; ++k) out[k] = linear[image.rgb[3 * i + k]];
    } else {
      const double grey = srgb_to_linear(std::min(std::max(image.luminance[i], 0.0f), 1.0f));
      out[0] = out[1] = out[2] = grey;
    }
  }
};

// The L*a*b* colour of image pixel i, converted the first time the memo sees its colour.
Lab pixel_colour(const Image& image, const PixelLight& light, ColourMemo& memo, std::size_t i) {
  if (light.colour) {
    const std::uint8_t* rgb = &image.rgb[3 * i];
    const std::uint32_t key = (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
    return memo.get(key, [&] {
      return lab_from_linear(light.linear[rgb[0]], light.linear[rgb[1]], light.linear[rgb[2]]);
    });
  }
  const float grey = std::min(std::max(image.luminance[i], 0.0f), 1.0f);
  std::uint32_t key;
  std::memcpy(&key, &grey, sizeof key);
  return memo.get(key, [&] {
    const double linear = srgb_to_linear(grey);
    return lab_from_linear(linear, linear, linear);
  });
}

// The image pixel for pixel: each colour converted once.
Raster pixel_for_pixel(const Image& image) {
  Raster raster;
  raster.width = image.width;
  raster.height = image.height;
  const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
  raster.colour.resize(count);
  raster.alpha.resize(count);
  const PixelLight light(image);
  ColourMemo memo;
  for (std::size_t i = 0; i < count; ++i) {
    const float opacity = std::min(std::max(image.alpha[i], 0.0f), 1.0f);
    raster.alpha[i] = opacity;
    // A wholly transparent pixel has no colour; it is white, as where an average has none.
    if (opacity <= 0) continue;
    raster.colour[i] = pixel_colour(image, light, memo, i);
  }
  return raster;
}

// The size working_raster shrinks an image wider than `most_width` to.
void shrunk_size(const Image& image, int most_width, Raster& raster) {
  const double scale = static_cast<double>(std::max(1, most_width)) / image.width;
  raster.width = std::max(1, static_cast<int>(std::lround(image.width * scale)));
  raster.height = std::max(1, static_cast<int>(std::lround(image.height * scale)));
}

// The raster cell each of `count` image pixels along a side falls in, `scale` raster pixels
// to an image pixel, on a side of `cells`.
std::vector<int> raster_cells(int count, double scale, int cells) {
  std::vector<int> cell(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    cell[i] = std::min(cells - 1, static_cast<int>((i + 0.5) * scale));
  }
  return cell;
}

}  // namespace

std::pair<int, int> working_raster_size(const Image& image, int most_width) {
  if (image.width <= 0 || image.height <= 0) return {0, 0};
  if (image.width <= std::max(1, most_width)) return {image.width, image.height};
  Raster raster;
  shrunk_size(image, most_width, raster);
  return {raster.width, raster.height};
}

Raster opaque_working_raster_at(const Image& image, int most_width,
                                const std::vector<std::size_t>& pixels) {
  Raster raster;
  if (image.width <= 0 || image.height <= 0) return raster;
  const PixelLight light(image);
  const bool pixel_for_pixel = image.width <= std::max(1, most_width);
  std::tie(raster.width, raster.height) = working_raster_size(image, most_width);
  const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
  raster.colour.assign(count, Lab{});
  raster.alpha.assign(count, 1.0f);
  const double across = static_cast<double>(raster.width) / image.width;
  const double down = static_cast<double>(raster.height) / image.height;
  const std::vector<int> raster_x = raster_cells(image.width, across, raster.width);
  const std::vector<int> raster_y = raster_cells(image.height, down, raster.height);
  ColourMemo memo;
  LinearColourMemo linear_memo;
  for (std::size_t r : pixels) {
    if (r >= count) continue;
    double rgb[3];
    if (pixel_for_pixel) {
      raster.colour[r] = pixel_colour(image, light, memo, r);
      continue;
    }
    // The image pixels whose centres fall in the raster pixel, added in the order
    // working_raster adds them.
    const int rx = static_cast<int>(r % raster.width), ry = static_cast<int>(r / raster.width);
    const auto columns = std::equal_range(raster_x.begin(), raster_x.end(), rx);
    const auto rows = std::equal_range(raster_y.begin(), raster_y.end(), ry);
    double sums[4] = {0, 0, 0, 0};
    float weight = 0;
    for (auto y = rows.first; y != rows.second; ++y) {
      for (auto x = columns.first; x != columns.second; ++x) {
        const std::size_t i =
            static_cast<std::size_t>(y - raster_y.begin()) * image.width + (x - raster_x.begin());
        weight += 1;
        const double opacity = 1.0;
        light(i, rgb);
        for (int k = 0; k < 3; ++k) sums[k] += rgb[k] * opacity;
        sums[3] += opacity;
      }
    }
    if (weight > 0) {
      for (int k = 0; k < 3; ++k) rgb[k] = sums[3] > 0 ? sums[k] / sums[3] : 1.0;
    } else {
      const int x = std::min(image.width - 1, static_cast<int>((rx + 0.5) / across));
      const int y = std::min(image.height - 1, static_cast<int>((ry + 0.5) / down));
      light(static_cast<std::size_t>(y) * image.width + x, rgb);
    }
    raster.colour[r] = linear_memo.get(rgb);
  }
  return raster;
}

Raster working_raster(const Image& image, int most_width) {
  Raster raster;
  if (image.width <= 0 || image.height <= 0) return raster;
  if (image.width <= std::max(1, most_width)) return pixel_for_pixel(image);
  shrunk_size(image, most_width, raster);
  const std::size_t count = static_cast<std::size_t>(raster.width) * raster.height;
  const PixelLight light(image);
  raster.colour.resize(count);
  raster.alpha.resize(count);
  // Each raster pixel averages the image pixels whose centres fall in it; when it holds none
  // (a side shrunk less than the other), it takes the one under its own centre. The image rows
  // fall in the raster rows in order, so one raster row is summed at a time.
  std::vector<double> sums(4 * static_cast<std::size_t>(raster.width));
  std::vector<float> weights(static_cast<std::size_t>(raster.width));
  const double across = static_cast<double>(raster.width) / image.width;
  const double down = static_cast<double>(raster.height) / image.height;
  // The raster column each image column falls in.
  const std::vector<int> raster_x = raster_cells(image.width, across, raster.width);
  LinearColourMemo memo;
  const bool opaque_colour = light.colour && std::all_of(image.alpha.begin(), image.alpha.end(),
                                                         [](float alpha) { return alpha == 1.0f; });
  int y = 0;
  for (int ry = 0; ry < raster.height; ++ry) {
    std::fill(sums.begin(), sums.end(), 0.0);
    std::fill(weights.begin(), weights.end(), 0.0f);
    for (;
         y < image.height && std::min(raster.height - 1, static_cast<int>((y + 0.5) * down)) == ry;
         ++y) {
      if (opaque_colour) {
        // The same sums as below, where every opacity is 1, without reading it.
        const std::uint8_t* sample = &image.rgb[3 * static_cast<std::size_t>(y) * image.width];
        for (int x = 0; x < image.width; ++x, sample += 3) {
          double* sum = &sums[4 * static_cast<std::size_t>(raster_x[x])];
          weights[raster_x[x]] += 1;
          sum[0] += light.linear[sample[0]];
          sum[1] += light.linear[sample[1]];
          sum[2] += light.linear[sample[2]];
          sum[3] += 1.0;
        }
        continue;
      }
      for (int x = 0; x < image.width; ++x) {
        const int rx = raster_x[x];
        const std::size_t i = static_cast<std::size_t>(y) * image.width + x;
        weights[rx] += 1;
        const double opacity = std::min(std::max(image.alpha[i], 0.0f), 1.0f);
        // A wholly transparent pixel adds nothing but its weight (the sums are never -0).
        if (opacity <= 0) continue;
        double rgb[3];
        light(i, rgb);
        for (int k = 0; k < 3; ++k) sums[4 * rx + k] += rgb[k] * opacity;
        sums[4 * rx + 3] += opacity;
      }
    }
    for (int rx = 0; rx < raster.width; ++rx) {
      const std::size_t r = static_cast<std::size_t>(ry) * raster.width + rx;
      const double* sum = &sums[4 * static_cast<std::size_t>(rx)];
      double rgb[3], opacity;
      if (weights[rx] > 0) {
        opacity = sum[3] / weights[rx];
        for (int k = 0; k < 3; ++k) rgb[k] = sum[3] > 0 ? sum[k] / sum[3] : 1.0;
      } else {
        const int x = std::min(image.width - 1, static_cast<int>((rx + 0.5) / across));
        const int iy = std::min(image.height - 1, static_cast<int>((ry + 0.5) / down));
        const std::size_t i = static_cast<std::size_t>(iy) * image.width + x;
        light(i, rgb);
        opacity = std::min(std::max(image.alpha[i], 0.0f), 1.0f);
      }
      raster.colour[r] = memo.get(rgb);
      raster.alpha[r] = static_cast<float>(opacity);
    }
  }
  return raster;
}

}  // namespace portrait
