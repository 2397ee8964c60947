# libFuzzer targets of the parsers of outside input (configured only with TAVREL_FUZZ=ON, and
# with clang). The whole tree is compiled with AddressSanitizer and UBSan and with libFuzzer's
# coverage instrumentation; the fuzz programs add libFuzzer's main.
#
# A parser's folder keeps its targets in fuzz/: fuzz/<Name>Fuzz.cpp, the seed corpus
# fuzz/corpus/<Name>/ and a fuzz/CMakeLists.txt with one line per target:
#     tavrel_fuzz(<Name> DEPS <targets...>)
# Every such folder is found by itself; `cmake --build <dir> --target tavrel_fuzz_all` builds
# them all, scripts/fuzz builds and runs them.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TAVREL_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
endif()

# Every fault the sanitizers see ends the run, so that libFuzzer keeps the input.
set(TAVREL_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${TAVREL_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link)
add_link_options(${TAVREL_FUZZ_SANITIZERS})
# A shared library's sanitizer and coverage calls (__asan_*, __sancov_lowest_stack, ...) resolve
# against the runtimes linked into the program that loads it, never in the library itself.
set(TAVREL_SHARED_NO_UNDEFINED "")

add_custom_target(tavrel_fuzz_all)
set_property(GLOBAL PROPERTY TAVREL_FUZZ_TARGETS "")

# tavrel_fuzz(<Name> DEPS <targets...>)
# The program fuzz_<Name> of fuzz/<Name>Fuzz.cpp in the calling folder.
function(tavrel_fuzz name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(target fuzz_${name})
  set(folder ${CMAKE_CURRENT_LIST_DIR})
  add_executable(${target} ${folder}/${name}Fuzz.cpp)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  target_compile_options(${target} PRIVATE ${TAVREL_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  add_dependencies(tavrel_fuzz_all ${target})
  # scripts/fuzz reads the list: one "<Name> <corpus folder>" line per target.
  set_property(GLOBAL APPEND PROPERTY TAVREL_FUZZ_TARGETS "${name} ${folder}/corpus/${name}")
endfunction()

# Runs once the top folder is read, so that every library the targets link is defined (a
# deferred call may not add folders, so each fuzz/CMakeLists.txt is read in place).
function(tavrel_fuzz_add_folders)
  file(GLOB folders CONFIGURE_DEPENDS LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/*/fuzz ${PROJECT_SOURCE_DIR}/*/*/fuzz)
  list(SORT folders)
  foreach(folder ${folders})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
    if(rel MATCHES "^build" OR NOT EXISTS ${folder}/CMakeLists.txt)
      continue()
    endif()
    include(${folder}/CMakeLists.txt)
  endforeach()
  get_property(list GLOBAL PROPERTY TAVREL_FUZZ_TARGETS)
  list(JOIN list "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/targets.txt "${text}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tavrel_fuzz_add_folders)
