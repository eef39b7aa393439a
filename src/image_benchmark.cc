// Speed of reading images and turning them into cells, at the sizes the builder must handle:
// a 4096x4096 photo down to 80 columns, at every width the builder's search tries, should take
// well under a second including decoding.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "figure.h"
#include "image_reader.h"
#include "image_writer_for_tests.h"
#include "levels.h"
#include "subject.h"
#include "working_raster.h"

namespace portrait {
namespace {

constexpr int kPhotoSide = 4096;

// A photo-like RGB picture: smooth gradients with noise, so it compresses as photos do.
TestPixels photo_picture() {
  TestPixels picture;
  picture.width = picture.height = kPhotoSide;
  picture.bands = 3;
  picture.samples.resize(static_cast<std::size_t>(kPhotoSide) * kPhotoSide * 3);
  std::uint32_t noise = 12345;
  std::size_t at = 0;
  for (int y = 0; y < kPhotoSide; ++y) {
    for (int x = 0; x < kPhotoSide; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int jitter = static_cast<int>(noise >> 28);
      picture.samples[at++] = static_cast<std::uint8_t>((x / 16 + jitter) & 255);
      picture.samples[at++] = static_cast<std::uint8_t>((y / 16 + jitter) & 255);
      picture.samples[at++] = static_cast<std::uint8_t>(((x ^ y) / 32 + jitter) & 255);
    }
  }
  return picture;
}

const std::string& photo_png() {
  static const std::string png = encode_image(photo_picture(), ".png");
  return png;
}

const std::string& photo_ppm() {
  static const std::string ppm = [] {
    const TestPixels picture = photo_picture();
    std::string bytes = "P6\n4096 4096\n255\n";
    bytes.append(picture.samples.begin(), picture.samples.end());
    return bytes;
  }();
  return ppm;
}

void BM_ReadPng4096(benchmark::State& state) {
  const std::string& png = photo_png();
  for (auto _ : state) benchmark::DoNotOptimize(read_image(png, "photo.png"));
}
BENCHMARK(BM_ReadPng4096)->Unit(benchmark::kMillisecond);

void BM_ReadPpm4096(benchmark::State& state) {
  const std::string& ppm = photo_ppm();
  for (auto _ : state) benchmark::DoNotOptimize(read_image(ppm, "photo.ppm"));
}
BENCHMARK(BM_ReadPpm4096)->Unit(benchmark::kMillisecond);

// The whole image path for a big photo: decode, compute levels, cut and scale to 80 columns.
void BM_Png4096To80Columns(benchmark::State& state) {
  const std::string& png = photo_png();
  for (auto _ : state) {
    const Image image = read_image(png, "photo.png");
    benchmark::DoNotOptimize(draw_by_levels(image, 80, CellOptions{}));
  }
}
BENCHMARK(BM_Png4096To80Columns)->Unit(benchmark::kMillisecond);

// What the builder does with a big photo: decode and prepare it once, then draw it at the
// twenty or so widths its search tries.
void BM_Png4096WidthSearch(benchmark::State& state) {
  const std::string& png = photo_png();
  for (auto _ : state) {
    const Image image = read_image(png, "photo.png");
    const LightnessSampler sampler = prepare_lightness(image, CellOptions{});
    for (int columns = 40; columns <= 80; columns += 2) {
      benchmark::DoNotOptimize(draw_by_levels(sampler, columns, compute_levels(sampler, columns)));
    }
  }
}
BENCHMARK(BM_Png4096WidthSearch)->Unit(benchmark::kMillisecond);

void BM_Image4096To80Columns(benchmark::State& state) {
  const Image image = read_image(photo_png(), "photo.png");
  for (auto _ : state) benchmark::DoNotOptimize(draw_by_levels(image, 80, CellOptions{}));
}
BENCHMARK(BM_Image4096To80Columns)->Unit(benchmark::kMillisecond);

void BM_Prepare4096(benchmark::State& state) {
  const Image image = read_image(photo_png(), "photo.png");
  for (auto _ : state) benchmark::DoNotOptimize(prepare_lightness(image, CellOptions{}));
}
BENCHMARK(BM_Prepare4096)->Unit(benchmark::kMillisecond);

// One width of a prepared image, its levels and its picture, costs its cells, not the pixels.
void BM_Prepared4096To80Columns(benchmark::State& state) {
  const Image image = read_image(photo_png(), "photo.png");
  const LightnessSampler sampler = prepare_lightness(image, CellOptions{});
  for (auto _ : state) {
    benchmark::DoNotOptimize(draw_by_levels(sampler, 80, compute_levels(sampler, 80)));
  }
}
BENCHMARK(BM_Prepared4096To80Columns)->Unit(benchmark::kMicrosecond);

void BM_Icon16To80Columns(benchmark::State& state) {
  Image icon;
  icon.width = icon.height = 16;
  for (int i = 0; i < 256; ++i) icon.luminance.push_back(static_cast<float>(i % 7) / 6);
  icon.alpha.assign(256, 1.0f);
  for (auto _ : state) benchmark::DoNotOptimize(draw_by_levels(icon, 80, CellOptions{}));
}
BENCHMARK(BM_Icon16To80Columns)->Unit(benchmark::kMicrosecond);

// The figure's path, as the builder takes it: the image read into the box of the widest width
// (4 pixels a cell of 160 columns), prepared once, then drawn at every width from 40 to 160.
// Each draw costs about its cells, not the raster's pixels.
constexpr int kWidestColumns = 160;

ReadOptions widest_box() {
  ReadOptions box;
  box.width = kWorkingPixelsPerCell * kWidestColumns;
  box.height = 4 * box.width;
  return box;
}

void BM_PhotoFigurePrepare(benchmark::State& state) {
  const Image image = read_image(photo_png(), "photo.png", widest_box());
  for (auto _ : state) {
    benchmark::DoNotOptimize(prepare_figure(image, 2200, 80, kWidestColumns));
  }
}
BENCHMARK(BM_PhotoFigurePrepare)->Unit(benchmark::kMillisecond);

void BM_PhotoFigureDrawsFrom40To160(benchmark::State& state) {
  const Image image = read_image(photo_png(), "photo.png", widest_box());
  const FigureSampler sampler = prepare_figure(image, 2200, 80, kWidestColumns);
  for (auto _ : state) {
    for (int columns = 40; columns <= kWidestColumns; ++columns) {
      benchmark::DoNotOptimize(draw_figure(sampler, columns));
    }
  }
}
BENCHMARK(BM_PhotoFigureDrawsFrom40To160)->Unit(benchmark::kMillisecond);

// A photo's subject found in its working raster (640 pixels across, for 160 columns) and its
// surroundings set apart from it, once per photo.
void BM_PhotoSubjectSetApart(benchmark::State& state) {
  const Raster raster = working_raster(read_image(photo_png(), "photo.png", widest_box()),
                                       kWorkingPixelsPerCell * kWidestColumns);
  GreyMap tones;
  tones.width = raster.width;
  tones.height = raster.height;
  for (const Lab& colour : raster.colour) tones.values.push_back(colour.l / 100);
  for (auto _ : state) {
    GreyMap apart = tones;
    set_subject_apart(apart, photo_subject(raster));
    benchmark::DoNotOptimize(apart.values.data());
  }
}
BENCHMARK(BM_PhotoSubjectSetApart)->Unit(benchmark::kMillisecond);

// A 16x16 icon: prepared at its own size, not blown up, and drawn at every width.
void BM_IconFigurePrepareAndDrawsFrom40To160(benchmark::State& state) {
  Image icon;
  icon.width = icon.height = 16;
  for (int i = 0; i < 256; ++i) {
    const bool ring = std::abs(i % 16 - 8) + std::abs(i / 16 - 8) == 5;
    icon.rgb.insert(icon.rgb.end(), 3, ring ? 30 : 250);
    icon.luminance.push_back(ring ? 0.1f : 0.98f);
  }
  icon.alpha.assign(256, 1.0f);
  for (auto _ : state) {
    const FigureSampler sampler = prepare_figure(icon, 2200, 80, kWidestColumns);
    for (int columns = 40; columns <= kWidestColumns; ++columns) {
      benchmark::DoNotOptimize(draw_figure(sampler, columns));
    }
  }
}
BENCHMARK(BM_IconFigurePrepareAndDrawsFrom40To160)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace portrait

BENCHMARK_MAIN();
