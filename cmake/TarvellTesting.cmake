# Fuzzing builds (clang only) instrument every library for libFuzzer and build just
# the fuzz targets; the unit tests are built by the sanitizer build.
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

# The longest tests, each with about the seconds it takes under the sanitizers: CTest
# starts them first, so that on two cores none of them is left running alone at the end
# of the suite. (Once CTest has run the suite in a build folder, it orders the tests by
# the times it measured there.)
set(tarvell_test_seconds
    tst_endtoend=160 tst_pdfreportgenerator=105 tst_desktoproad=90 tst_tarvellapplication=90
    tst_interruptedsave=80 tst_reportmanagercrash=80 tst_gpsmodel=55 tst_gnssreceiversession=55
    tst_endtoend_olderdatabases=50 tst_runsh_signals=35 tst_restserverlimits=35 tst_viewmanager=35
    tst_restservermodel=30 tst_reportmanagersave=30 bench_technicianday=30 bench_jobcompletion=30
    tst_restfileroutes=30 tst_camerapreview=25 tst_btrangefinder_bluez=25 tst_gnsssensorhub=25)

# tarvell_order_test(<test>): gives a test of the list above its cost, for CTest's order.
function(tarvell_order_test test)
    foreach(entry ${tarvell_test_seconds})
        if(entry MATCHES "^${test}=([0-9]+)$")
            set_tests_properties(${test} PROPERTIES COST ${CMAKE_MATCH_1})
        endif()
    endforeach()
endfunction()

# tarvell_moc_test_sources(<target>): moc for a test program, whose Qt classes are all
# in its own sources, each of which ends by including "<its name>.moc". moc runs on each
# source as a build step of its own, with the target's include folders and definitions,
# in place of AUTOMOC: AUTOMOC's step for each of some 250 test programs (running the
# compiler for moc's predefined macros, scanning the target, and an empty
# mocs_compilation.cpp to compile) took a second or two, where moc on the source alone
# takes about a third of a second (most of it reading the headers it includes, whose
# macros it needs and whose names its dependency file gives ninja).
function(tarvell_moc_test_sources target)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(moc_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
    set(parameters ${moc_dir}/parameters)
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    file(GENERATE OUTPUT ${parameters} CONTENT
        "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},\n-D>\n>$<$<BOOL:${includes}>:-I$<JOIN:${includes},\n-I>\n>")
    foreach(source ${sources})
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        get_filename_component(source_name ${source} NAME_WE)
        set(output ${moc_dir}/${source_name}.moc)
        add_custom_command(OUTPUT ${output}
            COMMAND Qt5::moc @${parameters} --output-dep-file -o ${output} ${source}
            DEPENDS ${source} ${parameters} Qt5::moc
            DEPFILE ${output}.d
            COMMENT "moc for ${source_name}.cpp"
            VERBATIM)
        target_sources(${target} PRIVATE ${output})
    endforeach()
    target_include_directories(${target} PRIVATE ${moc_dir})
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
    tarvell_moc_test_sources(${name})
    add_test(NAME ${name} COMMAND ${name})
    tarvell_order_test(${name})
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
