# Installs the build into PREFIX (emptied first): the programs stripped with their debug
# information in lib/debug/ (ViewerXmlMaker in bin/ViduZI/, run once), the data files in
# share/tavrel-admin/, the desktop entry and the icons it names. Starts the installed launcher's
# --version without a display and without a home of the program, then opens the program under a
# private X server from a copy of the prefix in a folder of its own (InstalledProgramTest.py), and
# removes both.
# Run as: cmake -DBUILD=<build> -DPREFIX=<folder> -DPYTHON=<python> -DARTIFACTS=<folder> -P InstallCheck.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET ERROR_VARIABLE install_errors)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${install_errors}")
endif()
foreach(program TavrelAdmin AdminCli SqlPasswordAssist RegImport ViduZI/ViewerXmlMaker)
  if(NOT EXISTS ${PREFIX}/bin/${program})
    message(FATAL_ERROR "not installed: bin/${program}")
  endif()
  if(NOT EXISTS ${PREFIX}/lib/debug/bin/${program}.debug)
    message(FATAL_ERROR "no debug information of bin/${program} in lib/debug/")
  endif()
  execute_process(COMMAND readelf -S ${PREFIX}/bin/${program} OUTPUT_VARIABLE sections)
  if(sections MATCHES "\\.debug_info" OR NOT sections MATCHES "\\.gnu_debuglink")
    message(FATAL_ERROR "bin/${program} is not stripped with a link to its debug information")
  endif()
endforeach()
# The viewer's tool finds the filter through the link beside it.
file(WRITE ${PREFIX}/viewer-check/doc.txt "Installed words\n")
execute_process(COMMAND env TAVREL_HOME=${PREFIX}/viewer-check ${PREFIX}/bin/ViduZI/ViewerXmlMaker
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
