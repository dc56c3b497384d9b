# Installs the build into a fresh prefix and checks the tree a desktop relies on.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty dir> -DSOURCE_DIR=<tree> -P CheckInstall.cmake
foreach(var BUILD_DIR PREFIX SOURCE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}\n${err}")
endif()

set(expected
  bin/paukmat bin/PaukQuiz bin/PaukPult
  share/applications/paukmat.desktop share/applications/PaukQuiz.desktop share/applications/PaukPult.desktop
  share/icons/hicolor/scalable/apps/paukmat.svg share/icons/hicolor/scalable/apps/PaukQuiz.svg
  share/icons/hicolor/scalable/apps/PaukPult.svg
  share/icons/hicolor/scalable/mimetypes/application-x-paukomat-lektion.svg
  share/mime/packages/paukomat-lektion.xml
  share/paukomat/examples/englisch.lek)
set(failures "")
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    string(APPEND failures "missing: ${path}\n")
  endif()
endforeach()
foreach(program paukmat PaukQuiz PaukPult)
  if(EXISTS "${PREFIX}/bin/${program}")
    execute_process(COMMAND test -x "${PREFIX}/bin/${program}" RESULT_VARIABLE executable)
    if(NOT executable EQUAL 0)
      string(APPEND failures "not executable: bin/${program}\n")
    endif()
  endif()
endforeach()

# The example must arrive byte for byte (Windows-1252, CR LF).
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SOURCE_DIR}/examples/englisch.lek"
                        "${PREFIX}/share/paukomat/examples/englisch.lek" RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  string(APPEND failures "the installed example differs from examples/englisch.lek\n")
endif()

# Each desktop entry names its own program and icon and the lesson type.
foreach(program paukmat PaukQuiz PaukPult)
  set(entry "${PREFIX}/share/applications/${program}.desktop")
  if(NOT EXISTS "${entry}")
    continue()
  endif()
  file(READ "${entry}" text)
  foreach(line "Exec=${program} %f" "Icon=${program}" "Categories=Education;Languages;"
               "MimeType=application/x-paukomat-lektion;")
    string(FIND "${text}" "${line}\n" at)
    if(at LESS 0)
      string(APPEND failures "${program}.desktop lacks \"${line}\"\n")
    endif()
  endforeach()
  find_program(VALIDATE desktop-file-validate)
  if(VALIDATE)
    execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE vrc OUTPUT_VARIABLE vout ERROR_VARIABLE verr)
    if(NOT vrc EQUAL 0 OR NOT "${vout}${verr}" STREQUAL "")
      string(APPEND failures "desktop-file-validate ${program}.desktop:\n${vout}${verr}\n")
    endif()
  endif()
endforeach()

# When shared-mime-info is there, the install has compiled the package into the prefix's database.
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  if(NOT EXISTS "${PREFIX}/share/mime/application/x-paukomat-lektion.xml")
    string(APPEND failures "the MIME database of the prefix does not know the lesson type\n")
  else()
    file(READ "${PREFIX}/share/mime/globs2" globs)
    string(FIND "${globs}" "application/x-paukomat-lektion:*.lek" at)
    if(at LESS 0)
      string(APPEND failures "*.lek is not a glob of the lesson type\n")
    endif()
  endif()
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "install tree in ${PREFIX}:\n${failures}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "install tree complete")
