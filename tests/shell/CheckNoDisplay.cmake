# Without a display each program says so in one line and ends with a non-zero code, instead of the
# toolkit's abort.   cmake -DPROGRAMS="a;b" -P CheckNoDisplay.cmake
set(failures "")
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                          "${program}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  if(NOT rc EQUAL 2 OR NOT lines EQUAL 1 OR NOT err MATCHES "^Keine grafische Anzeige" OR NOT out STREQUAL "")
    string(APPEND failures "${program}: exit ${rc}, stdout \"${out}\", stderr \"${err}\"\n")
  endif()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
