# Image formats and the stage that turns pixels into cells. Images are decoded by libvips
# (netpbm by our own reader); Appends to PORTRAIT_IMAGE_SOURCES, PORTRAIT_IMAGE_TESTS and
# PORTRAIT_IMAGE_LIBRARIES.

find_package(PkgConfig REQUIRED)
pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips>=8.14)

# The builder loads libvips when it first reads an image (see vips_library.h), so it needs only
# its headers and the library's name; the tests link it, to write their fixtures.
list(GET VIPS_LINK_LIBRARIES 0 _portrait_vips_file)
file(REAL_PATH "${_portrait_vips_file}" _portrait_vips_file)
get_filename_component(_portrait_vips_name "${_portrait_vips_file}" NAME)
string(REGEX REPLACE "^(libvips\\.so\\.[0-9]+).*" "\\1" PORTRAIT_VIPS_SONAME "${_portrait_vips_name}")
add_library(portrait_vips_headers INTERFACE)
target_include_directories(portrait_vips_headers SYSTEM INTERFACE ${VIPS_INCLUDE_DIRS})
string(REGEX MATCH "^[0-9]+\\.[0-9]+" _portrait_vips_series "${VIPS_VERSION}")
pkg_get_variable(_portrait_vips_libdir vips libdir)
target_compile_definitions(portrait_vips_headers INTERFACE
  PORTRAIT_VIPS_LIBRARY="${PORTRAIT_VIPS_SONAME}"
  PORTRAIT_VIPS_MODULE_DIR="${_portrait_vips_libdir}/vips-modules-${_portrait_vips_series}")

list(APPEND PORTRAIT_IMAGE_SOURCES
  image.cc
  vips_library.cc
  image_formats.cc
  box_shrink.cc
  pnm_reader.cc
  svg_references.cc
  image_reader.cc
  levels.cc
  colour.cc
  working_raster.cc
  ground.cc
  tones.cc
  label_runs.cc
  strokes.cc
  figure.cc
)
list(APPEND PORTRAIT_IMAGE_TESTS
  image_writer_for_tests.cc
  image_test.cc
  image_formats_test.cc
  vips_library_test.cc
  box_shrink_test.cc
  pnm_reader_test.cc
  svg_references_test.cc
  image_reader_test.cc
  levels_test.cc
  colour_test.cc
  working_raster_test.cc
  ground_test.cc
  tones_test.cc
  label_runs_test.cc
  strokes_test.cc
  figure_test.cc
)
list(APPEND PORTRAIT_IMAGE_LIBRARIES portrait_vips_headers ${CMAKE_DL_LIBS})
set(PORTRAIT_IMAGE_TEST_LIBRARIES PkgConfig::VIPS)

# Benchmarks of the image path, built when Google Benchmark is installed; not run by CTest.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(portrait_image_benchmark image_benchmark.cc image_writer_for_tests.cc)
  target_link_libraries(portrait_image_benchmark PRIVATE portrait_lib benchmark::benchmark
                        PkgConfig::VIPS)
endif()
