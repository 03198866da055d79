# grn_man_pages(PROGRAM...): each program's man page, written at build time from its own --help and --version
# texts by help_to_man.py into <build>/man/PROGRAM.1, and installed under share/man/man1 with the programs. An
# entry PROGRAM:SUBCOMMAND is the page of the subcommand, from `PROGRAM SUBCOMMAND --help`: PROGRAM-SUBCOMMAND.1.
function(grn_man_pages)
  if(NOT Python3_Interpreter_FOUND)
    message(STATUS "No python3: the programs are installed without their man pages")
    return()
  endif()
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/help_to_man.py)
  set(pages)
  foreach(entry ${ARGN})
    string(REPLACE ":" ";" parts ${entry})
    list(POP_FRONT parts program)  # what is left: the subcommand, or nothing
    string(REPLACE ":" "-" name ${entry})
    set(page ${PROJECT_BINARY_DIR}/man/${name}.1)
    add_custom_command(OUTPUT ${page}
                       COMMAND ${Python3_EXECUTABLE} ${script} $<TARGET_FILE:${program}> ${page} ${parts}
                       DEPENDS ${program} ${script} COMMENT "man page of ${name}")
    list(APPEND pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endfunction()
