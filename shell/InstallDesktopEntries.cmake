# Runs at install time (install(SCRIPT)): writes the desktop entries with the full paths of the
# installed programs, so that they start when the prefix's bin is not on PATH. The prefix is known
# only now (cmake --install --prefix); file(INSTALL) adds DESTDIR.
# Needs PAUK_DESKTOP_SOURCES, PAUK_DESKTOP_STAGE, PAUK_BINDIR and PAUK_DATADIR from the install code.
foreach(dir BINDIR DATADIR)
  if(IS_ABSOLUTE "${PAUK_${dir}}")
    set(full_${dir} "${PAUK_${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${PAUK_${dir}}")
  endif()
endforeach()

# An Exec argument in the desktop entry syntax: quoted where it holds a reserved character, with the
# quoting's backslashes doubled once more for the string value; "%" doubled as a field code.
function(pauk_exec_argument path out)
  string(REPLACE "%" "%%" arg "${path}")
  if(arg MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" arg "${arg}")
    string(REPLACE "\"" "\\\"" arg "${arg}")
    string(REPLACE "`" "\\`" arg "${arg}")
    string(REPLACE "$" "\\$" arg "${arg}")
    string(REPLACE "\\" "\\\\" arg "\"${arg}\"")
  endif()
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${PAUK_DESKTOP_STAGE}")
foreach(program paukmat PaukQuiz PaukPult)
  file(READ "${PAUK_DESKTOP_SOURCES}/${program}.desktop" text)
  set(path "${full_BINDIR}/${program}")
  pauk_exec_argument("${path}" exec)
  string(REPLACE "\\" "\\\\" try_exec "${path}")
  string(REPLACE "TryExec=${program}\n" "TryExec=${try_exec}\n" text "${text}")
  string(REPLACE "Exec=${program} %f\n" "Exec=${exec} %f\n" text "${text}")
  file(WRITE "${PAUK_DESKTOP_STAGE}/${program}.desktop" "${text}")
  file(INSTALL DESTINATION "${full_DATADIR}/applications" TYPE FILE
       FILES "${PAUK_DESKTOP_STAGE}/${program}.desktop")
endforeach()
