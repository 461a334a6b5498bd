# How every target of a configuration is compiled and linked, for speed: the linker, and
# the precompiled headers that the targets share.

# A faster linker than GNU ld where one is installed: mold, else lld (Debian packages of
# those names). TARVELL_LINKER names one (mold, lld, bfd, gold) or leaves the choice here.
set(TARVELL_LINKER "" CACHE STRING "Linker for -fuse-ld= (empty: mold, else lld, else the compiler's default)")
include(CheckCXXSourceCompiles)
function(tarvell_choose_linker)
    if(TARVELL_LINKER)
        set(candidates ${TARVELL_LINKER})
    else()
        set(candidates mold lld)
    endif()
    foreach(linker ${candidates})
        set(CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=${linker})
        check_cxx_source_compiles("int main() { return 0; }" TARVELL_LINKER_${linker}_WORKS)
        if(TARVELL_LINKER_${linker}_WORKS)
            add_link_options(-fuse-ld=${linker})
            message(STATUS "Linker: ${linker}")
            return()
        endif()
    endforeach()
    if(TARVELL_LINKER)
        message(FATAL_ERROR "TARVELL_LINKER=${TARVELL_LINKER}: the compiler cannot link with it")
    endif()
    message(STATUS "Linker: the compiler's default (neither mold nor lld is installed)")
endfunction()
tarvell_choose_linker()

# moc and uic run for a target as soon as its own sources are there, not once every
# library it links has been built: no target's code generator reads another's output, and
# the default would build the libraries one layer after another.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# Precompiled headers. The standard library's and Qt's headers make up most of what each
# translation unit compiles, so they are precompiled once per configuration, in three
# kinds that every C++ target reuses (tarvell_reuse_precompiled_headers, called once all
# targets exist):
#   TarvellPchCore     the standard library and Qt Core, for targets without Qt Widgets
#   TarvellPchWidgets  and Qt Gui and Qt Widgets, for targets with them
#   TarvellPchTest     and Qt Test, for the test executables (tarvell_add_test)
# A compiler takes a precompiled header only when the translation unit is compiled with
# the same code-generation options and defines each macro that was defined when the header
# was made, in the same way; with GCC, a macro defined only in the translation unit must
# not appear in the precompiled headers. Hence:
#   - the three are made with no more definitions than the targets that use them have
#     (Qt's QT_<MODULE>_LIB of the modules they link; every test links Qt Widgets and Qt
#     Network, whose QT_<MODULE>_LIB Qt Test's headers look at),
#   - every C++ file is compiled with -pthread, which some of Qt's companions (GStreamer)
#     ask for and which defines _REENTRANT, which the C library's headers look at (it
#     changes nothing for C++, where _GNU_SOURCE is defined),
#   - GCC reports a precompiled header it cannot take (-Winvalid-pch) and then reads the
#     headers themselves, so a build stays correct, only slower.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them, which shows a file that
# uses a header it does not include.
# ccache caches the precompiled headers and the files compiled with them: it needs the
# sloppiness that tarvell_build (scripts/common.sh) sets, and, for GCC, -fpch-preprocess.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-pthread>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without the headers' time stamps in it, a precompiled header that ccache restores in
    # another clone is taken there.
    list(APPEND CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp)
endif()

set(tarvell_pch_core
    <algorithm> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory> <string>
    <utility> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QElapsedTimer> <QFile>
    <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QObject>
    <QRegularExpression> <QString> <QStringList> <QTimer> <QVariant> <QVector>)
set(tarvell_pch_widgets ${tarvell_pch_core}
    <QColor> <QFont> <QImage> <QPainter> <QPixmap>
    <QApplication> <QLabel> <QLineEdit> <QListWidget> <QPushButton> <QScrollBar> <QWidget>)
set(tarvell_pch_test ${tarvell_pch_widgets} <QtTest>)

# Each kind is made by a target of its own that compiles nothing else.
foreach(kind Core Widgets Test)
    add_library(TarvellPch${kind} OBJECT)
    string(TOLOWER ${kind} list)
    target_precompile_headers(TarvellPch${kind} PRIVATE ${tarvell_pch_${list}})
    # CMake writes the header that includes them as it generates the build; the targets of
    # other folders that reuse it must know beforehand that it is generated.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/TarvellPch${kind}.dir/cmake_pch.hxx
        PROPERTIES GENERATED TRUE)
endforeach()
target_link_libraries(TarvellPchCore PRIVATE Qt5::Core)
target_link_libraries(TarvellPchWidgets PRIVATE Qt5::Widgets)
target_link_libraries(TarvellPchTest PRIVATE Qt5::Test Qt5::Widgets Qt5::Network)

# Whether <target> is compiled with Qt <module>'s usage requirements: whether it links
# Qt5::<module>, directly or through the interface of what it links.
function(tarvell_compiles_with target module result)
    set(seen)
    set(pending ${target})
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        if(current STREQUAL "Qt5::${module}")
            set(${result} TRUE PARENT_SCOPE)
            return()
        endif()
        get_target_property(imported ${current} IMPORTED)
        get_target_property(type ${current} TYPE)
        set(links)
        if(current STREQUAL target)
            get_target_property(links ${current} LINK_LIBRARIES)
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        foreach(link ${links} ${interface})
            # $<LINK_ONLY:...> brings no compile requirements; other expressions are not ours.
            if(link AND NOT link MATCHES "^\\$<")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    set(${result} FALSE PARENT_SCOPE)
endfunction()

# Every C++ target below <directory> (default: the whole project) reuses the precompiled
# headers of its kind: the test executables TarvellPchTest, targets with Qt Widgets
# TarvellPchWidgets, targets with Qt Core TarvellPchCore. Targets without Qt, without C++
# sources or with DISABLE_PRECOMPILE_HEADERS set are left as they are.
function(tarvell_reuse_precompiled_headers)
    set(directories ${PROJECT_SOURCE_DIR})
    set(targets)
    while(directories)
        list(POP_FRONT directories directory)
        get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
        get_property(directory_targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND directories ${subdirectories})
        list(APPEND targets ${directory_targets})
    endwhile()
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
        get_target_property(sources ${target} SOURCES)
        if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           OR target MATCHES "^TarvellPch" OR disabled OR NOT sources MATCHES "\\.(cpp|cc|cxx)(;|$)")
            continue()
        endif()
        get_target_property(test ${target} TARVELL_TEST)
        tarvell_compiles_with(${target} Widgets widgets)
        tarvell_compiles_with(${target} Core core)
        if(test)
            set(kind Test)
        elseif(widgets)
            set(kind Widgets)
        elseif(core)
            set(kind Core)
        else()
            continue()
        endif()
        target_precompile_headers(${target} REUSE_FROM TarvellPch${kind})
        # The precompiled headers are C++; a C file of the target goes without.
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source ${sources})
            if(source MATCHES "\\.c$")
                get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
                set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endforeach()
    endforeach()
endfunction()
