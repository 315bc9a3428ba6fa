# Shared build settings and the helpers every folder uses.

set(DORVANE_WARNINGS -Wall -Wextra -Wpedantic -Wformat=2 -Wshadow -Wno-unused-parameter)
# GCC before 13 reports every member that a designated initializer leaves to its default; the
# code leaves them so on purpose.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND DORVANE_WARNINGS -Wno-missing-field-initializers)
endif()
# CI's builds fail on any warning; a user's build with another compiler version only reports them.
option(DORVANE_WERROR "Treat compiler warnings as errors" OFF)
if(DORVANE_WERROR)
  list(APPEND DORVANE_WARNINGS -Werror)
endif()

# Build-time switches for the test builds; the defaults suit a developer's build.
option(DORVANE_PCH "Precompile the standard library's, GoogleTest's and Qt's headers per target" ON)
option(DORVANE_TEST_PER_CASE
       "Give every test case a CTest entry and a process of its own; off: every test program runs as a few shards"
       ON)
set(DORVANE_TEST_SHARDS 4 CACHE STRING "Processes per test program when test cases do not run one per process")
set(DORVANE_FUZZ_SECONDS "" CACHE STRING "Seconds every fuzz target runs under CTest (empty: each target's own budget)")
# Test programs' own files are long lists of calls into the code under test, costly to optimise and
# quick enough unoptimised; a sanitized test build can compile them so (for example "-O0").
set(DORVANE_TEST_CODE_OPTIONS "" CACHE STRING "Extra compile options for the test programs' own files")

add_library(dorvane_options INTERFACE)
target_include_directories(dorvane_options INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_options(dorvane_options INTERFACE ${DORVANE_WARNINGS})
target_link_libraries(dorvane_options INTERFACE Threads::Threads)
if(DORVANE_SANITIZE)
  target_compile_options(dorvane_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(dorvane_options INTERFACE -fsanitize=address,undefined)
endif()
if(DORVANE_TSAN)
  target_compile_options(dorvane_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(dorvane_options INTERFACE -fsanitize=thread)
endif()

# Headers that most translation units of a kind include (cmake/pch), parsed once per target instead
# of once per file: parsing them is most of the compile time of a test or window file.
if(DORVANE_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # A precompiled header without a time stamp lets the compiler cache reuse what was built from it.
  target_compile_options(dorvane_options INTERFACE "SHELL:-Xclang -fno-pch-timestamp")
endif()

# dorvane_pch(target Lib|QtLib|Test|QtTest): the target's C++ files take the precompiled headers of
# their kind (cmake/pch). Each kind is precompiled once per build, by a carrier target compiled as
# the targets of that kind are (the same options, a subset of their macros): precompiling them per
# target cost about as much as compiling a file with them, for every one of some forty targets.
function(dorvane_pch target kind)
  if(NOT DORVANE_PCH)
    return()
  endif()
  set(carrier dv_pch_${kind})
  if(NOT TARGET ${carrier})
    set(source ${CMAKE_SOURCE_DIR}/cmake/pch/PchCarrier.cpp)
    if(kind MATCHES "Test$")
      # A program, as the tests are: position-independent code for a program differs from a library's.
      add_executable(${carrier} ${source})
      target_link_libraries(${carrier} PRIVATE GTest::gtest GTest::gtest_main)
      target_compile_options(${carrier} PRIVATE ${DORVANE_TEST_CODE_OPTIONS})
      set(headers TestHeaders.h)
    else()
      add_library(${carrier} STATIC ${source})
      if(DORVANE_FUZZ)
        target_compile_options(${carrier} PRIVATE -fsanitize=fuzzer-no-link)
      endif()
      set(headers StdHeaders.h)
    endif()
    target_link_libraries(${carrier} PRIVATE dorvane_options)
    if(kind MATCHES "^Qt")
      target_link_libraries(${carrier} PRIVATE Qt6::Widgets)
      list(APPEND headers QtHeaders.h)
    endif()
    foreach(header IN LISTS headers)
      target_precompile_headers(${carrier} PRIVATE
                                "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/pch/${header}>")
    endforeach()
  endif()
  # The headers are C++ ones: the C files of a target take none.
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.c$")
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_precompile_headers(${target} REUSE_FROM ${carrier})
endfunction()

# dorvane_pch_kind(out base LIBS...): base (Lib or Test), or QtLib or QtTest for a target that links
# Qt, directly or through one of the Qt libraries: Qt compiles its users with options and macros of
# its own, which their precompiled headers must share.
function(dorvane_pch_kind out base)
  get_property(qt_libraries GLOBAL PROPERTY DORVANE_QT_LIBRARIES)
  set(kind ${base})
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^Qt6::" OR lib IN_LIST qt_libraries)
      set(kind Qt${base})
    endif()
  endforeach()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

# dorvane_add_gtests(target LABEL label [ENVIRONMENT var=value...]): registers a GoogleTest program's
# cases with CTest, one process each, or the whole program in DORVANE_TEST_SHARDS processes. The label
# (unit, window or program) lets `ctest -L` pick a kind of test.
function(dorvane_add_gtests target)
  cmake_parse_arguments(ARG "" "LABEL" "ENVIRONMENT" ${ARGN})
  if(DORVANE_TEST_PER_CASE)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 600 LABELS ${ARG_LABEL} ENVIRONMENT "${ARG_ENVIRONMENT}")
    return()
  endif()
  math(EXPR last "${DORVANE_TEST_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}.shard${shard} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${target}.shard${shard} PROPERTIES TIMEOUT 1800 LABELS ${ARG_LABEL}
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${DORVANE_TEST_SHARDS};GTEST_SHARD_INDEX=${shard};${ARG_ENVIRONMENT}")
  endforeach()
endfunction()

# The program's version, for AppExeFileInfo.
configure_file(${CMAKE_SOURCE_DIR}/cmake/AppVersion.h.in ${CMAKE_BINARY_DIR}/generated/AppVersion.h @ONLY)

# dorvane_library(name SOURCES ... LIBS ...): one library target for one source folder.
function(dorvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  dorvane_pch_kind(pch Lib ${ARG_LIBS})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC dorvane_options ${ARG_LIBS})
  if(DORVANE_FUZZ)
    # Coverage instrumentation in every library, so each fuzz target is guided by the code it feeds.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  dorvane_pch(${name} ${pch})
endfunction()

# dorvane_test(name SOURCES ... LIBS ... [LABEL program]): one GoogleTest executable for one source
# folder, labelled unit unless it runs whole programs. Tests run with their working directory in the build tree and find fixtures through
# DORVANE_TEST_DATA.
# A folder whose tests are still to come (no sources yet) adds nothing.
function(dorvane_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE dorvane_options ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE DORVANE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                                             DORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${DORVANE_TEST_CODE_OPTIONS})
  dorvane_pch_kind(pch Test ${ARG_LIBS})
  dorvane_pch(${name} ${pch})
  dorvane_add_gtests(${name} LABEL ${ARG_LABEL})
endfunction()

# dorvane_fuzz(name SOURCES ... LIBS ...): a libFuzzer target, run by CTest for a bounded time.
function(dorvane_fuzz name)
  if(NOT DORVANE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(DORVANE_FUZZ_SECONDS)
    set(ARG_SECONDS ${DORVANE_FUZZ_SECONDS})
  elseif(NOT ARG_SECONDS)
    set(ARG_SECONDS 30)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE dorvane_options ${ARG_LIBS})
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(dirs ${corpus})
  if(EXISTS ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/${name})
    list(APPEND dirs ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/${name})
  endif()
  add_test(NAME fuzz.${name}
           COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 ${dirs})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 600 LABELS fuzz)
endfunction()

# dorvane_bench(name SOURCES ... LIBS ...): a Google Benchmark executable.
function(dorvane_bench name)
  if(NOT DORVANE_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE dorvane_options ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# dorvane_ship_texts(target): keeps the shipped current.lang and current.subst beside the
# target's program, where the program looks for them. Call it for every program that shows texts.
function(dorvane_ship_texts target)
  set(texts_dir ${CMAKE_SOURCE_DIR}/pc_clients/common/localization/texts)
  get_target_property(program_dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT program_dir)
    get_target_property(program_dir ${target} BINARY_DIR)
  endif()
  set(copies)
  foreach(name current.lang current.subst)
    add_custom_command(OUTPUT ${program_dir}/${name}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${texts_dir}/${name} ${program_dir}/${name}
                       DEPENDS ${texts_dir}/${name}
                       VERBATIM)
    list(APPEND copies ${program_dir}/${name})
  endforeach()
  add_custom_target(${target}_texts DEPENDS ${copies})
  add_dependencies(${target} ${target}_texts)
endfunction()

# The windows (subsystems 7 and 8) are the only code that uses Qt; everything below them builds
# and tests without it.
# The help document the main window's folder builds; the program's and the tests' folders copy it
# beside their programs, and may be configured before it.
set(DORVANE_HELP_PDF ${CMAKE_BINARY_DIR}/help/DorvaneHelp.pdf)
if(DORVANE_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Svg Test Network)
  # The help document the main window's folder builds; known here so that every folder that
  # places it (the program's, the tests') sees it, whichever is configured first.
  set(DORVANE_HELP_PDF ${CMAKE_BINARY_DIR}/help/DorvaneHelp.pdf)
endif()

# dorvane_qt_library(name SOURCES ... LIBS ...): one Qt library target for one presentation folder
# (moc and resources generated). A folder whose sources are still to come adds nothing.
function(dorvane_qt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT DORVANE_GUI OR NOT ARG_SOURCES)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY DORVANE_QT_LIBRARIES ${name})
  dorvane_library(${name} SOURCES ${ARG_SOURCES} LIBS Qt6::Widgets Qt6::Svg ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# dorvane_qt_test(name SOURCES ... LIBS ...): a GoogleTest executable for one presentation folder,
# run with a QApplication (offscreen under CTest) and QtTest's input and grab helpers.
function(dorvane_qt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT DORVANE_GUI OR NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_link_libraries(${name} PRIVATE dorvane_options ${ARG_LIBS} dv_qt_test_support
                        Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE DORVANE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                                             DORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             DORVANE_ARTEFACTS="${CMAKE_BINARY_DIR}/artefacts")
  target_compile_options(${name} PRIVATE ${DORVANE_TEST_CODE_OPTIONS})
  dorvane_pch(${name} QtTest)
  dorvane_add_gtests(${name} LABEL window ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
