# Helpers that keep every folder's CMakeLists short and alike. An area is one call:
#
#   tavrel_area(<target> [SUBDIRS <dirs...>] [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
#
# and its tests need no line of their own:
#   tests/*.cpp          plain tests, in the program <target>_tests
#   tests/engines/*.cpp  database tests written once for every engine (adotest::EngineTest,
#                        TAVREL_ENGINE_SUITE), built into the same program and registered once
#                        per engine, each engine's tests with its service label and fixture
#   tests/<label>/*.cpp  tests that need a service (pg, ldap, gui, firebird): the program
#                        <target>_<label>_tests with that label and fixture
#   tests/res/<type>/*   resources compiled into the test programs
#   tests/<sub>/...      the tests of a sub-folder named in SUBDIRS, laid out as above

include(GoogleTest)

set(TAVREL_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# A shared library we deliver resolves every symbol when it is linked, so that a missing one
# fails the build rather than the program that loads it. (The fuzz build empties it: there the
# sanitizers' runtimes live in the program.)
set(TAVREL_SHARED_NO_UNDEFINED "LINKER:--no-undefined")

# Services that tests may need. A test carrying a service's label requires the CTest fixture of
# the same name, which starts the service for the run.
set(TAVREL_SERVICE_LABELS pg ldap gui firebird cups)

# The engines database tests run on, by the parameter name TAVREL_ENGINE_SUITE gives them, and
# the service each needs (none for SQLite).
set(TAVREL_DB_ENGINES sqlite pg)
set(TAVREL_DB_ENGINE_SERVICE_sqlite "")
set(TAVREL_DB_ENGINE_SERVICE_pg pg)

# The throw-away PostgreSQL cluster of a test run: started once before the first test labelled
# pg and dropped after the last. Its state file tells the tests how to connect; it is the test
# run's alone (a benchmark starts a cluster of its own on a state file of its own).
set(TAVREL_PG_FIXTURE ${CMAKE_CURRENT_LIST_DIR}/pg-fixture)
set(TAVREL_PG_STATE ${CMAKE_BINARY_DIR}/pg-fixture.env)

# The throw-away directory server of a test run (slapd with our schema and test domain), started
# before the first test labelled ldap and stopped after the last; its state file likewise.
set(TAVREL_LDAP_FIXTURE ${CMAKE_CURRENT_LIST_DIR}/../directory/tests/ldap/ldap-fixture)
set(TAVREL_LDAP_STATE ${CMAKE_BINARY_DIR}/ldap-fixture.env)

# The Firebird run folder of a test run (platform/ibpp/tests/firebird/fb-fixture): a private
# Firebird root and lock folder for the embedded engine, prepared before the first test labelled
# firebird and removed after the last; its state file likewise.
set(TAVREL_FIREBIRD_FIXTURE ${CMAKE_CURRENT_LIST_DIR}/../platform/ibpp/tests/firebird/fb-fixture)
set(TAVREL_FIREBIRD_STATE ${CMAKE_BINARY_DIR}/firebird-fixture.env)

# The throw-away CUPS scheduler of a test run (platform/print/tests/cups/cups-fixture): cupsd on
# loopback at a free port with its own folders and two file-device queues, started before the
# first test labelled cups and stopped after the last; its state file likewise.
set(TAVREL_CUPS_FIXTURE ${CMAKE_CURRENT_LIST_DIR}/../platform/print/tests/cups/cups-fixture)
set(TAVREL_CUPS_STATE ${CMAKE_BINARY_DIR}/cups-fixture.env)

# tavrel_fixture(<label>): registers the service fixture of a label once per build tree.
function(tavrel_fixture label)
  get_property(done GLOBAL PROPERTY TAVREL_FIXTURE_${label})
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY TAVREL_FIXTURE_${label} TRUE)
  if(label STREQUAL "pg")
    add_test(NAME pg_fixture_start COMMAND ${TAVREL_PG_FIXTURE} start ${TAVREL_PG_STATE})
    add_test(NAME pg_fixture_stop COMMAND ${TAVREL_PG_FIXTURE} stop ${TAVREL_PG_STATE})
    set_tests_properties(pg_fixture_start PROPERTIES FIXTURES_SETUP pg LABELS pg)
    set_tests_properties(pg_fixture_stop PROPERTIES FIXTURES_CLEANUP pg LABELS pg)
  elseif(label STREQUAL "ldap")
    add_test(NAME ldap_fixture_start COMMAND ${TAVREL_LDAP_FIXTURE} start ${TAVREL_LDAP_STATE}
             $<TARGET_FILE:tavrel_current_account>)
    add_test(NAME ldap_fixture_stop COMMAND ${TAVREL_LDAP_FIXTURE} stop ${TAVREL_LDAP_STATE})
    set_tests_properties(ldap_fixture_start PROPERTIES FIXTURES_SETUP ldap LABELS ldap)
    set_tests_properties(ldap_fixture_stop PROPERTIES FIXTURES_CLEANUP ldap LABELS ldap)
  elseif(label STREQUAL "firebird")
    add_test(NAME firebird_fixture_start COMMAND ${TAVREL_FIREBIRD_FIXTURE} start ${TAVREL_FIREBIRD_STATE})
    add_test(NAME firebird_fixture_stop COMMAND ${TAVREL_FIREBIRD_FIXTURE} stop ${TAVREL_FIREBIRD_STATE})
    set_tests_properties(firebird_fixture_start PROPERTIES FIXTURES_SETUP firebird LABELS firebird)
    set_tests_properties(firebird_fixture_stop PROPERTIES FIXTURES_CLEANUP firebird LABELS firebird)
  elseif(label STREQUAL "cups")
    add_test(NAME cups_fixture_start COMMAND ${TAVREL_CUPS_FIXTURE} start ${TAVREL_CUPS_STATE})
    add_test(NAME cups_fixture_stop COMMAND ${TAVREL_CUPS_FIXTURE} stop ${TAVREL_CUPS_STATE})
    set_tests_properties(cups_fixture_start PROPERTIES FIXTURES_SETUP cups LABELS cups)
    set_tests_properties(cups_fixture_stop PROPERTIES FIXTURES_CLEANUP cups LABELS cups)
  endif()
endfunction()

# tavrel_library(<target> SOURCES <files...> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One static library; the repository root is the include root, so code includes
# "foundation/LString.h" and the like.
function(tavrel_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${TAVREL_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

function(_tavrel_test_program target sources deps)
  # Each test program runs in a home of its own (platform/win/tests/support/ProcessHome.cpp).
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/platform/win/tests/support/ProcessHome.cpp)
  target_compile_options(${target} PRIVATE ${TAVREL_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  # Tests find the files kept beside them from the source root, not from __FILE__, which a
  # compiler cache may turn into a path relative to the build folder.
  target_compile_definitions(${target} PRIVATE TAVREL_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${deps} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
endfunction()

# tavrel_tests(<target> SOURCES <files...> DEPS <targets...> [LABELS <labels...>])
# A GoogleTest program whose tests are registered with CTest one by one; a service label brings
# its fixture.
function(tavrel_tests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  _tavrel_test_program(${target} "${ARG_SOURCES}" "${ARG_DEPS}")
  set(props)
  if(ARG_LABELS)
    set(fixtures)
    foreach(label ${ARG_LABELS})
      if(label IN_LIST TAVREL_SERVICE_LABELS)
        tavrel_fixture(${label})
        list(APPEND fixtures ${label})
      endif()
    endforeach()
    set(props PROPERTIES LABELS "${ARG_LABELS}")
    if(fixtures)
      list(APPEND props FIXTURES_REQUIRED "${fixtures}")
    endif()
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${props})
endfunction()

# tavrel_db_tests(<target> SOURCES <files...> DEPS <targets...>)
# A test program built once, with the engine test support (adotest), whose database tests run
# on every engine: the tests of an engine that needs a service carry its label and fixture, all
# others (plain tests and the SQLite ones) run always.
function(tavrel_db_tests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  _tavrel_test_program(${target} "${ARG_SOURCES}" "${ARG_DEPS};adotest")
  set(serviced)
  foreach(engine ${TAVREL_DB_ENGINES})
    set(service ${TAVREL_DB_ENGINE_SERVICE_${engine}})
    if(service)
      tavrel_fixture(${service})
      list(APPEND serviced "Engines/*/${engine}")
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "Engines/*/${engine}"
        TEST_LIST ${target}_${engine}_TESTS PROPERTIES LABELS ${service} FIXTURES_REQUIRED ${service})
    endif()
  endforeach()
  list(JOIN serviced ":" excluded)
  if(excluded)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${excluded}")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# tavrel_service_tests(<target> <label> SOURCES <files...> DEPS <targets...>)
# A test program of a service's tests. Database tests in it (TAVREL_ENGINE_SUITE) run on every
# engine as well: those of an engine that needs a service of its own carry both labels and
# both fixtures.
function(tavrel_service_tests target label)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  _tavrel_test_program(${target} "${ARG_SOURCES}" "${ARG_DEPS}")
  tavrel_fixture(${label})
  set(serviced)
  foreach(engine ${TAVREL_DB_ENGINES})
    set(service ${TAVREL_DB_ENGINE_SERVICE_${engine}})
    if(service AND NOT service STREQUAL label)
      tavrel_fixture(${service})
      list(APPEND serviced "Engines/*/${engine}")
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "Engines/*/${engine}"
        TEST_LIST ${target}_${engine}_TESTS)
      # Discovered tests take single-valued properties only: both labels and fixtures are set
      # by a script CTest reads after the discovered list.
      set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_${engine}_properties.cmake)
      file(WRITE ${script}
        "foreach(test IN LISTS ${target}_${engine}_TESTS)\n"
        "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${label};${service}\" FIXTURES_REQUIRED \"${label};${service}\")\n"
        "endforeach()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
    endif()
  endforeach()
  list(JOIN serviced ":" excluded)
  set(filter)
  if(excluded)
    set(filter TEST_FILTER "-${excluded}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${filter}
    PROPERTIES LABELS ${label} FIXTURES_REQUIRED ${label})
endfunction()

# tavrel_area(<target> [SUBDIRS <dirs...>] [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
# A library of every *.cpp in the calling folder and in the named sub-folders (an interface
# library when there are none), and its tests as the head of this file describes.
function(tavrel_area target)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(patterns ${dir}/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND patterns ${dir}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(sources)
    tavrel_library(${target} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
  endif()

  # Tests mirror the sub-folders: tests/<sub>/ holds a sub-folder's tests, laid out as tests/ is.
  # A sub-folder named after a service (firebird/) has its tests in tests/<sub>/, which is that
  # service's folder of tests/: they all carry its label.
  set(testdirs ${dir}/tests)
  foreach(sub ${ARG_SUBDIRS})
    if(NOT sub IN_LIST TAVREL_SERVICE_LABELS)
      list(APPEND testdirs ${dir}/tests/${sub})
    endif()
  endforeach()
  set(programs)
  list(TRANSFORM testdirs APPEND /*.cpp OUTPUT_VARIABLE plain_patterns)
  list(TRANSFORM testdirs APPEND /engines/*.cpp OUTPUT_VARIABLE engine_patterns)
  file(GLOB plain CONFIGURE_DEPENDS ${plain_patterns})
  file(GLOB engines CONFIGURE_DEPENDS ${engine_patterns})
  if(engines)
    tavrel_db_tests(${target}_tests SOURCES ${plain} ${engines} DEPS ${target} ${ARG_TEST_DEPS})
    list(APPEND programs ${target}_tests)
  elseif(plain)
    tavrel_tests(${target}_tests SOURCES ${plain} DEPS ${target} ${ARG_TEST_DEPS})
    list(APPEND programs ${target}_tests)
  endif()
  foreach(label ${TAVREL_SERVICE_LABELS})
    list(TRANSFORM testdirs APPEND /${label}/*.cpp OUTPUT_VARIABLE label_patterns)
    file(GLOB labelled CONFIGURE_DEPENDS ${label_patterns})
    if(labelled)
      tavrel_service_tests(${target}_${label}_tests ${label} SOURCES ${labelled} DEPS ${target} ${ARG_TEST_DEPS})
      list(APPEND programs ${target}_${label}_tests)
    endif()
  endforeach()
  if(IS_DIRECTORY ${dir}/tests/res)
    foreach(program ${programs})
      tavrel_resources(${program} ${dir}/tests/res)
    endforeach()
  endif()
endfunction()

# tavrel_resources(<target> <dir>)
# Compiles every file below <dir> into <target>. A file is found by its folder (the resource
# type) and by its name up to the first dot (a number or a name); an optional middle part names
# the engine a text is written for:  SQL/120.sqlite.sql, SQL/120.pg.sql, DTD/3001.dtd,
# RCDATA/XDIR_CREATEDIR_QUERY.txt, STRINGTABLE/admin.txt.
set(TAVREL_EMBED_RESOURCE_SCRIPT ${PROJECT_SOURCE_DIR}/platform/resources/EmbedResource.cmake)
function(tavrel_resources target dir)
  if(NOT IS_ABSOLUTE ${dir})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*)
  set(generated)
  foreach(file ${files})
    file(RELATIVE_PATH rel ${dir} ${file})
    string(REPLACE "/" ";" parts ${rel})
    list(LENGTH parts depth)
    if(NOT depth EQUAL 2)
      message(FATAL_ERROR "Resource ${rel} must lie in a folder named after its type")
    endif()
    list(GET parts 0 type)
    list(GET parts 1 base)
    string(REPLACE "." ";" pieces ${base})
    list(LENGTH pieces count)
    list(GET pieces 0 name)
    set(engine "")
    if(count GREATER 2)
      list(GET pieces 1 engine)
    endif()
    string(MAKE_C_IDENTIFIER "${target}_${rel}" ident)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources/${ident}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DTYPE=${type} -DNAME=${name}
              -DENGINE=${engine} -DIDENT=${ident} -P ${TAVREL_EMBED_RESOURCE_SCRIPT}
      DEPENDS ${file} ${TAVREL_EMBED_RESOURCE_SCRIPT}
      COMMENT "Embedding resource ${rel}" VERBATIM)
    list(APPEND generated ${out})
  endforeach()
  if(NOT generated)
    return()
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY" OR kind STREQUAL "OBJECT_LIBRARY")
    # Nothing refers to a resource by symbol, so a static archive would drop them: they go into
    # a library of their own that every link takes whole.
    add_library(${target}_resources STATIC ${generated})
    target_link_libraries(${target}_resources PUBLIC platform_resources)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}_resources>")
  else()
    target_sources(${target} PRIVATE ${generated})
    target_link_libraries(${target} PRIVATE platform_resources)
  endif()
endfunction()

# The installation's folders of the libraries the programs load and of the helper programs they
# start, below the prefix (XFileSys::kInstalledLibraryFolder and kInstalledHelperFolder).
set(TAVREL_INSTALL_PRIVATE_LIBDIR lib/tavrel-admin)
set(TAVREL_INSTALL_HELPERDIR libexec/tavrel-admin)

# tavrel_install_binary(<target> <folder> <name>)
# Installs the built program or shared library under the name into the folder below the prefix
# (bin, lib, lib/tavrel-admin, libexec/tavrel-admin), stripped; its debug information goes to
# lib/debug/<folder>/<name>.debug as the install component "debug" (cmake/StripInstalled.cmake).
# The target "runtime" builds every target installed so: what `cmake --install` needs.
function(tavrel_install_binary target folder name)
  set_property(GLOBAL APPEND PROPERTY TAVREL_INSTALLED_TARGETS ${target})
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${folder} RENAME ${name})
  set(run "\${CMAKE_COMMAND} -DOBJCOPY=${CMAKE_OBJCOPY} -DSTRIP=${CMAKE_STRIP}")
  set(script "-P ${PROJECT_SOURCE_DIR}/cmake/StripInstalled.cmake")
  install(CODE "execute_process(COMMAND ${run} -DMODE=strip
    -DPROGRAM=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/${name}
    -DLINKED=${CMAKE_BINARY_DIR}/installed-debug/${folder}/${name}.debug ${script} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"stripping ${name} failed\")
  endif()")
  install(CODE "execute_process(COMMAND ${run} -DMODE=debug -DSOURCE=$<TARGET_FILE:${target}>
    -DDEBUG=\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/debug/${folder}/${name}.debug ${script} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR \"the debug information of ${name} failed\")
  endif()" COMPONENT debug)
endfunction()

# tavrel_program_dtds(<folder>...)
# The DTD files of the XML documents (transcripts/res/DTD), copied into the folder XML beside a
# program or test binary of the build, and the OCR DTD into OCR beside it as well: the folders
# the programs read them from and a new case folder's DTDs are copied from.
set(TAVREL_DTD_SOURCE ${PROJECT_SOURCE_DIR}/transcripts/res/DTD)
function(tavrel_program_dtds)
  file(GLOB dtds CONFIGURE_DEPENDS ${TAVREL_DTD_SOURCE}/*.dtd)
  foreach(folder ${ARGN})
    foreach(dtd ${dtds})
      get_filename_component(name ${dtd} NAME)
      configure_file(${dtd} ${folder}/XML/${name} COPYONLY)
    endforeach()
    configure_file(${TAVREL_DTD_SOURCE}/ocr2002_11_07.dtd ${folder}/OCR/ocr2002_11_07.dtd COPYONLY)
  endforeach()
endfunction()
