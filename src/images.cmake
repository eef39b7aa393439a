# Image formats and the stage that turns pixels into cells. Images are decoded by libvips
# (netpbm by our own reader); Appends to PORTRAIT_IMAGE_SOURCES, PORTRAIT_IMAGE_TESTS and
# PORTRAIT_IMAGE_LIBRARIES.

find_package(PkgConfig REQUIRED)
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips>=8.14)

list(APPEND PORTRAIT_IMAGE_SOURCES
  image.cc
  image_formats.cc
  pnm_reader.cc
  svg_references.cc
  image_reader.cc
  image_to_picture.cc
)
list(APPEND PORTRAIT_IMAGE_TESTS
  image_writer_for_tests.cc
  image_test.cc
  pnm_reader_test.cc
  svg_references_test.cc
  image_reader_test.cc
  image_to_picture_test.cc
)
list(APPEND PORTRAIT_IMAGE_LIBRARIES PkgConfig::VIPS)

# Benchmarks of the image path, built when Google Benchmark is installed; not run by CTest.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(portrait_image_benchmark image_benchmark.cc image_writer_for_tests.cc)
  target_link_libraries(portrait_image_benchmark PRIVATE portrait_lib benchmark::benchmark)
endif()
