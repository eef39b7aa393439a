# Fails when a picture in doc/ is not what portrait --render draws today.
#   -DPORTRAIT=portrait -DPICTURE=pictures/hourglass.txt -DARGS="--frames;32" -DSHOWN=doc/x.svg
#   -DOUT=scratch.svg
execute_process(COMMAND ${PORTRAIT} ${PICTURE} --time 2 --render ${OUT} ${ARGS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "portrait --render failed on ${PICTURE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SHOWN} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${SHOWN} is not what portrait --render draws; run scripts/render-pictures.sh")
endif()
