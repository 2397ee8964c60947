# Run at install time for one installed program or library.
#   MODE=strip: the installed file is stripped and carries a link to its debug information,
#     where debuggers look for it (<prefix>/lib/debug/<its path below the prefix>.debug); the
#     link's checksum is taken from a copy of that information written to LINKED for the
#     moment and removed.
#   MODE=debug: the debug information of the built file SOURCE is written to DEBUG (the
#     install component "debug"); it is the same as the copy the link was made with.
# Run as: cmake -DMODE=strip -DPROGRAM=<installed file> -DLINKED=<file> -DOBJCOPY=... -DSTRIP=... -P StripInstalled.cmake
#         cmake -DMODE=debug -DSOURCE=<built file> -DDEBUG=<file> -DOBJCOPY=... -P StripInstalled.cmake
if(MODE STREQUAL "debug")
  get_filename_component(folder ${DEBUG} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  set(keep "${OBJCOPY};--only-keep-debug;${SOURCE};${DEBUG}")
  set(steps keep)
  set(file ${SOURCE})
else()
  get_filename_component(folder ${LINKED} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  set(keep "${OBJCOPY};--only-keep-debug;${PROGRAM};${LINKED}")
  set(strip "${STRIP};--strip-debug;--strip-unneeded;${PROGRAM}")
  set(link "${OBJCOPY};--add-gnu-debuglink=${LINKED};${PROGRAM}")
  set(steps keep strip link)
  set(file ${PROGRAM})
endif()
foreach(step ${steps})
  execute_process(COMMAND ${${step}} RESULT_VARIABLE failed ERROR_VARIABLE errors)
  if(failed)
    message(FATAL_ERROR "stripping ${file} failed: ${errors}")
  endif()
endforeach()
if(LINKED)
  file(REMOVE ${LINKED})
endif()
