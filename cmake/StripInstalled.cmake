# Run at install time for one installed program: its debug information goes to
# <prefix>/lib/debug/<its path below the prefix>.debug, the program itself is stripped and
# carries a link to that file, where debuggers look for it.
# Run as: cmake -DPROGRAM=<installed program> -DPREFIX=<prefix> -DOBJCOPY=... -DSTRIP=... -P StripInstalled.cmake
file(RELATIVE_PATH below ${PREFIX} ${PROGRAM})
set(debug ${PREFIX}/lib/debug/${below}.debug)
get_filename_component(folder ${debug} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
foreach(step "${OBJCOPY};--only-keep-debug;${PROGRAM};${debug}"
             "${STRIP};--strip-debug;--strip-unneeded;${PROGRAM}"
             "${OBJCOPY};--add-gnu-debuglink=${debug};${PROGRAM}")
  execute_process(COMMAND ${step} RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "stripping ${PROGRAM} failed: ${errors}")
  endif()
endforeach()
