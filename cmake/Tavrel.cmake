# Helpers that keep every area folder's CMakeLists short and alike.

set(TAVREL_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# tavrel_library(<target> SOURCES <files...> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One static library per area; the repository root is the include root, so code includes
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

# tavrel_tests(<target> SOURCES <files...> DEPS <targets...> [LABELS <labels...>])
# A GoogleTest program whose tests are registered with CTest one by one.
function(tavrel_tests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_compile_options(${target} PRIVATE ${TAVREL_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set(props)
  if(ARG_LABELS)
    set(props PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 ${props})
endfunction()

include(GoogleTest)

# tavrel_area(<target> [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
# A library of every *.cpp in the calling folder, and a test program of every tests/*.cpp.
# Tests that need a service go in tests/<label>/*.cpp (label pg, ldap, gui or firebird): they
# form a program of their own, <target>_<label>_tests, carrying that CTest label.
function(tavrel_area target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    tavrel_library(${target} SOURCES ${sources} DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    tavrel_tests(${target}_tests SOURCES ${tests} DEPS ${target} ${ARG_TEST_DEPS})
  endif()
  foreach(label pg ldap gui firebird)
    file(GLOB labelled CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${label}/*.cpp)
    if(labelled)
      tavrel_tests(${target}_${label}_tests SOURCES ${labelled} DEPS ${target} ${ARG_TEST_DEPS} LABELS ${label})
    endif()
  endforeach()
endfunction()
