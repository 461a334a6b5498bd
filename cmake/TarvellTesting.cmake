# tarvell_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable per subject, registered with CTest, run headless and,
# through TarvellTestSupport's main, inside a temporary instrument root.
if(TARVELL_TESTS)
    enable_testing()
endif()

function(tarvell_add_test name)
    if(NOT TARVELL_TESTS)
        return()
    endif()
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt5::Test TarvellTestSupport ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/testsupport/lsan.supp")
endfunction()

# Registers every tests/tst_<subject>.cpp of a library as its own test executable.
function(tarvell_add_library_tests)
    cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp)
    foreach(source ${test_sources})
        get_filename_component(name ${source} NAME_WE)
        tarvell_add_test(${name} SOURCES ${source} LIBS ${T_LIBS})
    endforeach()
endfunction()
