# Fuzzing builds (clang only) instrument every library for libFuzzer and build just
# the fuzz targets; the unit tests are built by the ordinary gcc build.
if(TARVELL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "TARVELL_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    add_custom_target(fuzzers)
endif()

# tarvell_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
# A libFuzzer target; CTest runs it for a short, bounded time from its seed corpus
# (tests/corpus/<name>/ when present).
function(tarvell_add_fuzzer name)
    if(NOT TARVELL_FUZZ)
        return()
    endif()
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${F_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    add_dependencies(fuzzers ${name})
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/tests/corpus/${name})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus-${name})
    file(MAKE_DIRECTORY ${work})
    set(args -max_total_time=${TARVELL_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 ${work})
    if(EXISTS ${corpus})
        list(APPEND args ${corpus})
    endif()
    add_test(NAME ${name} COMMAND ${name} ${args})
    # Qt keeps no frame pointers: the leak suppressions that name a Qt function (the JSON
    # parser's own leak on a repeated key) need the full unwinder to see it in the stack.
    set_tests_properties(${name} PROPERTIES TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/testsupport/lsan.supp")
endfunction()

# Qt Test gives every target that links it QT_TESTCASE_BUILDDIR, the build directory's
# absolute path, which only QFINDTESTDATA reads. In every test's compile command it would
# keep ccache from taking a test's object compiled in another clone; a test that finds its
# data with QFINDTESTDATA defines it itself (tarvell_test_finds_data).
get_target_property(qt_test_definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_target_properties(Qt5::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")

# tarvell_test_finds_data(<test>...): the tests find files with QFINDTESTDATA, which looks
# beside the test's source as the compiler saw it from the build directory.
function(tarvell_test_finds_data)
    foreach(test ${ARGN})
        if(TARGET ${test})
            target_compile_definitions(${test} PRIVATE QT_TESTCASE_BUILDDIR="${CMAKE_BINARY_DIR}")
        endif()
    endforeach()
endfunction()

# tarvell_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable per subject, registered with CTest, run headless and,
# through TarvellTestSupport's main, inside a temporary instrument root.
if(TARVELL_TESTS OR TARVELL_FUZZ)
    enable_testing()
endif()

function(tarvell_add_test name)
    if(NOT TARVELL_TESTS OR TARVELL_FUZZ)
        return()
    endif()
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test TarvellTestSupport ${T_LIBS})
    # moc's empty file of a test has no use for the precompiled headers (TarvellCompile.cmake).
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/testsupport/lsan.supp")
endfunction()

# Registers every tests/tst_<subject>.cpp of a library as its own test executable,
# and every tests/fuzz_<subject>.cpp as a fuzz target of the fuzzing build.
function(tarvell_add_library_tests)
    cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp)
    foreach(source ${test_sources})
        get_filename_component(name ${source} NAME_WE)
        tarvell_add_test(${name} SOURCES ${source} LIBS ${T_LIBS})
    endforeach()
    file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz_*.cpp)
    foreach(source ${fuzz_sources})
        get_filename_component(name ${source} NAME_WE)
        tarvell_add_fuzzer(${name} SOURCES ${source} LIBS ${T_LIBS})
    endforeach()
endfunction()
