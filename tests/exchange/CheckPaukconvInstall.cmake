# Installs the build into a fresh prefix and runs the installed paukconv there without a display.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty dir> -DSOURCE_DIR=<tree> -P CheckPaukconvInstall.cmake
foreach(var BUILD_DIR PREFIX SOURCE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()
if(NOT EXISTS "${PREFIX}/bin/paukconv")
  message(FATAL_ERROR "missing: bin/paukconv")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
                        "${PREFIX}/bin/paukconv" "${PREFIX}/share/paukomat/examples/englisch.lek" "${PREFIX}/englisch.kvtml"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^[0-9]+ Lektionen mit [0-9]+ Vokabeln nach .* geschrieben\\.\n$" OR NOT err STREQUAL "")
  message(FATAL_ERROR "installed paukconv: status ${rc}, output \"${out}\", errors \"${err}\"")
endif()
file(REMOVE_RECURSE "${PREFIX}")
