# Image readers (PNG, netpbm) and the stage that turns pixels into cells.
# Appends to PORTRAIT_IMAGE_SOURCES, PORTRAIT_IMAGE_TESTS and PORTRAIT_IMAGE_LIBRARIES.

find_package(PNG REQUIRED)

list(APPEND PORTRAIT_IMAGE_SOURCES
  image.cc
  png_reader.cc
  pnm_reader.cc
  image_reader.cc
  image_to_picture.cc
  background.cc
  tones.cc
  strokes.cc
  figure.cc
)
list(APPEND PORTRAIT_IMAGE_TESTS
  png_writer_for_tests.cc
  image_test.cc
  png_reader_test.cc
  pnm_reader_test.cc
  image_reader_test.cc
  image_to_picture_test.cc
  background_test.cc
  tones_test.cc
  strokes_test.cc
  figure_test.cc
)
list(APPEND PORTRAIT_IMAGE_LIBRARIES PNG::PNG)

# Benchmarks of the image path, built when Google Benchmark is installed; not run by CTest.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(portrait_image_benchmark image_benchmark.cc png_writer_for_tests.cc)
  target_link_libraries(portrait_image_benchmark PRIVATE portrait_lib benchmark::benchmark)
endif()
