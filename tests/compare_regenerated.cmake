# Fails when the committed selfportrait.cpp is not what the builder makes now.
execute_process(COMMAND ${PORTRAIT} ${PICTURE} -o ${OUT} --time ${CLOCK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "portrait failed on ${PICTURE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED}
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "selfportrait.cpp is out of date with the picture or the logic; "
                      "run: cmake --build build --target regenerate")
endif()
