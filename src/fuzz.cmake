# libFuzzer targets. portrait_add_fuzzer(name source) builds the fuzzer `name` from `source`
# against portrait_fuzz_lib, an instrumented copy of the library made from the same source
# lists, and adds the CTest test fuzz_<name>: ten seconds of fuzzing that starts from the
# committed corpus fuzz/corpus/<name>/ and writes what it finds under the build tree only.
# Needs -DPORTRAIT_FUZZ=ON and clang; otherwise the function does nothing.
# Include this file after PORTRAIT_SOURCES, PORTRAIT_IMAGE_SOURCES and
# PORTRAIT_IMAGE_LIBRARIES are set.

set(PORTRAIT_FUZZ_SANITIZERS address,undefined)

function(portrait_add_fuzzer name source)
  if(NOT PORTRAIT_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "PORTRAIT_FUZZ needs clang (CXX=clang++); fuzzer ${name} is not built")
    return()
  endif()
  set(sanitizers ${PORTRAIT_FUZZ_SANITIZERS})
  if(NOT TARGET portrait_fuzz_lib)
    add_library(portrait_fuzz_lib STATIC ${PORTRAIT_SOURCES} ${PORTRAIT_IMAGE_SOURCES})
    # Same include paths and definitions as portrait_lib, whatever they grow to.
    target_include_directories(portrait_fuzz_lib
      PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
      PRIVATE $<TARGET_PROPERTY:portrait_lib,INCLUDE_DIRECTORIES>)
    target_compile_definitions(portrait_fuzz_lib
      PRIVATE $<TARGET_PROPERTY:portrait_lib,COMPILE_DEFINITIONS>)
    target_link_libraries(portrait_fuzz_lib PUBLIC ${PORTRAIT_IMAGE_LIBRARIES})
    target_compile_options(portrait_fuzz_lib PRIVATE -fsanitize=fuzzer-no-link,${sanitizers}
                           -fno-sanitize-recover=all -fno-omit-frame-pointer)
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,${sanitizers}
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,${sanitizers})
  target_link_libraries(${name} PRIVATE portrait_fuzz_lib)

  # New inputs go to the first directory given, a scratch one; the corpus is only read.
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${scratch}/new ${scratch}/artifacts)
  add_test(NAME fuzz_${name}
           COMMAND ${name} -max_total_time=10 -timeout=10 -rss_limit_mb=2560
                   -artifact_prefix=${scratch}/artifacts/ -print_final_stats=1
                   ${scratch}/new ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}
           WORKING_DIRECTORY ${scratch})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 120 LABELS fuzz)
endfunction()
