# Installs the build into PREFIX (emptied first), the component "runtime" first: the programs
# in bin/, the libraries in lib/ (libWizard.so, libSetupActions.so) and the ones the programs
# load in lib/tavrel-admin/, the helper ViewerXmlMaker in libexec/tavrel-admin/ (run once),
# every ELF file stripped with a link to its debug information, none of which is there yet;
# then the component "debug", which puts that information into lib/debug/. The data files go to
# share/tavrel-admin/ with the desktop entry and the icons it names. Starts the installed
# launcher's --version without a display and without a home of the program, then opens the
# program under a private X server from a copy of the prefix in a folder of its own
# (InstalledProgramTest.py), and removes both.
# Run as: cmake -DBUILD=<build> -DPREFIX=<folder> -DLIBDIR=<lib folder> -DPYTHON=<python> -DARTIFACTS=<folder> -P InstallCheck.cmake
file(REMOVE_RECURSE ${PREFIX})
foreach(component runtime debug)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --component ${component}
                  RESULT_VARIABLE installed OUTPUT_QUIET ERROR_VARIABLE install_errors)
  if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install --component ${component} failed: ${install_errors}")
  endif()
  if(component STREQUAL "runtime")
    if(EXISTS ${PREFIX}/lib/debug)
      message(FATAL_ERROR "the runtime component holds debug information")
    endif()
    file(GLOB_RECURSE files LIST_DIRECTORIES false ${PREFIX}/*)
    set(elves)
    foreach(file ${files})
      file(READ ${file} magic LIMIT 4 HEX)
      if(magic STREQUAL "7f454c46" AND NOT IS_SYMLINK ${file})
        list(APPEND elves ${file})
      endif()
    endforeach()
  endif()
endforeach()
set(expected bin/TavrelAdmin bin/AdminCli bin/SqlPasswordAssist bin/RegImport bin/setupactions-run
             ${LIBDIR}/libWizard.so ${LIBDIR}/libSetupActions.so lib/tavrel-admin/libKestrinConverter.so
             lib/tavrel-admin/libtavrel_docfilter.so libexec/tavrel-admin/ViewerXmlMaker)
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(GLOB libraries_in_bin ${PREFIX}/bin/*.so* ${PREFIX}/bin/*/*.so*)
if(libraries_in_bin)
  message(FATAL_ERROR "libraries in bin/: ${libraries_in_bin}")
endif()
list(LENGTH expected count)
list(LENGTH elves found)
if(NOT found EQUAL count)
  message(FATAL_ERROR "ELF files installed: ${elves}")
endif()
foreach(file ${elves})
  file(RELATIVE_PATH below ${PREFIX} ${file})
  execute_process(COMMAND readelf -S -d ${file} OUTPUT_VARIABLE sections)
  if(sections MATCHES "\\.debug_info" OR sections MATCHES "\\.symtab" OR NOT sections MATCHES "\\.gnu_debuglink")
    message(FATAL_ERROR "${below} is not stripped with a link to its debug information")
  endif()
  if(sections MATCHES "R(UN)?PATH")
    message(FATAL_ERROR "${below} searches for libraries along a path of the build")
  endif()
  if(NOT EXISTS ${PREFIX}/lib/debug/${below}.debug)
    message(FATAL_ERROR "no debug information of ${below} in lib/debug/")
  endif()
  # The debug component's file is the one the link names: its checksum (CRC-32) is the link's.
  execute_process(COMMAND ${PYTHON} -c [=[
import re, subprocess, sys, zlib
dump = subprocess.run(["readelf", "--hex-dump=.gnu_debuglink", sys.argv[1]], capture_output=True, text=True, check=True)
link = bytes.fromhex("".join(group for line in dump.stdout.splitlines() if line.strip().startswith("0x")
                             for group in line.split()[1:5] if re.fullmatch("[0-9a-f]{2,8}", group)))
with open(sys.argv[2], "rb") as debug:
    sys.exit(int.from_bytes(link[-4:], "little") != zlib.crc32(debug.read()))
]=] ${file} ${PREFIX}/lib/debug/${below}.debug RESULT_VARIABLE mismatched ERROR_VARIABLE why)
  if(NOT mismatched EQUAL 0)
    message(FATAL_ERROR "the debug information of ${below} is not the one its link names ${why}")
  endif()
endforeach()
# The viewer's tool finds the filter in the installation's library folder.
file(WRITE ${PREFIX}/viewer-check/doc.txt "Installed words\n")
execute_process(COMMAND env TAVREL_HOME=${PREFIX}/viewer-check ${PREFIX}/libexec/tavrel-admin/ViewerXmlMaker
                        ${PREFIX}/viewer-check/doc.txt ${PREFIX}/viewer-check/doc.xml -t WordInfo
                RESULT_VARIABLE made OUTPUT_VARIABLE made_output)
file(READ ${PREFIX}/viewer-check/doc.xml words)
string(FIND "${words}" ">Installed words</p>" at)
if(NOT made EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "the installed ViewerXmlMaker failed (${made}): ${made_output}")
endif()
file(REMOVE_RECURSE ${PREFIX}/viewer-check)
file(GLOB sheets ${PREFIX}/share/tavrel-admin/*.xsl)
if(NOT sheets)
  message(FATAL_ERROR "no style sheets in share/tavrel-admin/")
endif()
foreach(file bin/tavrel-admin share/tavrel-admin/noise-words.txt share/applications/tavrel-admin.desktop
             share/icons/hicolor/48x48/apps/tavrel-admin.png share/icons/hicolor/256x256/apps/tavrel-admin.png)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/tavrel-admin.desktop entry)
foreach(line "Exec=tavrel-admin" "Icon=tavrel-admin" "StartupWMClass=tavrel-admin")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
set(home ${PREFIX}/never-made)
execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY TAVREL_HOME=${home} ${PREFIX}/bin/tavrel-admin --version
                RESULT_VARIABLE started OUTPUT_VARIABLE version ERROR_VARIABLE errors)
if(NOT started EQUAL 0 OR NOT version MATCHES "^Vorbex Tavrel Admin [0-9.]+")
  message(FATAL_ERROR "the installed Admin --version: ${started} ${version} ${errors}")
endif()
if(EXISTS ${home})
  message(FATAL_ERROR "Admin --version made ${home}")
endif()
execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY TAVREL_HOME=${home} ${PREFIX}/bin/tavrel-admin --help
                RESULT_VARIABLE started OUTPUT_VARIABLE usage ERROR_VARIABLE errors)
if(NOT started EQUAL 0 OR NOT usage MATCHES "^Usage: tavrel-admin \\[OPTION\\]")
  message(FATAL_ERROR "the installed launcher's --help: ${started} ${usage} ${errors}")
endif()

# The copy holds nothing of the build: the program must find all it reads from its own folder.
string(RANDOM LENGTH 8 tag)
set(copy /tmp/tavrel-installed-${tag})
file(COPY ${PREFIX}/ DESTINATION ${copy})
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/gui/InstalledProgramTest.py ${copy}/bin/tavrel-admin
                        ${ARTIFACTS}
                WORKING_DIRECTORY ${copy} RESULT_VARIABLE opened OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${copy})
if(NOT opened EQUAL 0)
  message(FATAL_ERROR "the installed program did not open from the prefix: ${out} ${err}")
endif()
message(STATUS "installed, started and opened: ${version}")
