# libFuzzer targets. portrait_add_fuzzer(name source) builds the fuzzer `name` from `source`
# against portrait_fuzz_lib, one instrumented copy of every wing's library made from their
# sources, and adds the CTest test fuzz_<name>: ten seconds of fuzzing that starts from the
# committed corpus fuzz/corpus/<name>/ and writes what it finds under the build tree only.
# Needs -DPORTRAIT_FUZZ=ON and clang; otherwise the function does nothing.
# Include this file after the libraries named in PORTRAIT_WINGS are defined.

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
    # The sources, include paths, definitions and libraries of every wing, whatever they grow to.
    add_library(portrait_fuzz_lib STATIC)
    target_include_directories(portrait_fuzz_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(wing ${PORTRAIT_WINGS})
      get_target_property(wing_sources ${wing} SOURCES)
      get_target_property(wing_libraries ${wing} LINK_LIBRARIES)
      if(NOT wing_libraries)
        set(wing_libraries "")
      endif()
      list(REMOVE_ITEM wing_libraries ${PORTRAIT_WINGS})
      target_sources(portrait_fuzz_lib PRIVATE ${wing_sources})
      target_include_directories(portrait_fuzz_lib
        PRIVATE $<TARGET_PROPERTY:${wing},INCLUDE_DIRECTORIES>)
      target_compile_definitions(portrait_fuzz_lib
        PRIVATE $<TARGET_PROPERTY:${wing},COMPILE_DEFINITIONS>)
      target_link_libraries(portrait_fuzz_lib PUBLIC ${wing_libraries})
    endforeach()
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
