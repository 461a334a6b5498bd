# How every target of a configuration is compiled and linked, for speed: the linker, the
# precompiled headers that the targets share, and the unity batches of the libraries.

# lld (scripts/debian-packages.txt) links in a fraction of GNU ld's time.
add_link_options(-fuse-ld=lld)

# moc and uic run for a target as soon as its own sources are there, not once every
# library it links has been built: no target's code generator reads another's output, and
# the default would build the libraries one layer after another.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# Precompiled headers of the standard library and Qt, made once per configuration in four
# kinds that the C++ targets reuse (tarvell_share_compilation):
#   TarvellPchCore         the standard library and Qt Core, for targets without Qt Widgets
#   TarvellPchWidgets      and Qt Gui and Qt Widgets, for targets with them
#   TarvellPchTestCore     each of those two and what Qt Test's headers include (all of Qt
#   TarvellPchTestWidgets  Core; some of Qt Gui), for the targets that link Qt Test: the
#                          tests, whose own code is small beside those headers
# They are used with Clang (the fuzzing and the sanitizer builds), where they halve the
# time of a translation unit, and not with GCC (./run.sh's and ./bench.sh's builds): a GCC
# precompiled header is mapped into the compiler and written to page by page, and on the
# machine where the builds were measured those page faults cost as much as the headers'
# parsing saves (see the README). -DTARVELL_PCH=OFF goes without them.
# Clang takes a precompiled header only when the translation unit is compiled with the
# same code-generation options and defines each macro that was defined when the header
# was made, in the same way. Hence:
#   - they are made with no more definitions than the targets that use them have (Qt's
#     QT_<MODULE>_LIB of the modules they link, which only Qt Test's headers look at; so Qt
#     Test's own headers, which also look at a test's QT_TESTCASE_BUILDDIR, are not among
#     them),
#   - every C++ file is compiled with -pthread, which some of Qt's companions (GStreamer)
#     ask for and which defines _REENTRANT, which the C library's headers look at (it
#     changes nothing for C++, where _GNU_SOURCE is defined).
# ccache caches the precompiled headers and the files compiled with them: it needs the
# sloppiness that tarvell_build (scripts/common.sh) sets. For the files compiled with them
# to be taken in another clone of the checkout, (1) the header is named by the driver's
# -include, whose path ccache writes relative to the build folder (clang takes
# <header>.pch in its place), not by CMake's -Xclang -include-pch <absolute path>, and
# (2) ccache hashes <header>.pch.sum, which scripts/pch_sum.py writes without the clone's
# paths, in place of the precompiled header, which holds them.
option(TARVELL_PCH "Precompiled headers (with Clang only)" ON)
if(TARVELL_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(tarvell_pch ON)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-pthread>)
    # Without the headers' time stamps in it, a precompiled header that ccache restores in
    # another clone is taken there.
    list(APPEND CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -fno-pch-timestamp)
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
else()
    set(tarvell_pch OFF)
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
set(tarvell_pch_testcore ${tarvell_pch_core} <QtCore>)
set(tarvell_pch_testwidgets ${tarvell_pch_widgets} <QtCore>
    <QGuiApplication> <QIcon> <QKeySequence> <QMouseEvent> <QRegion> <QSizePolicy> <QVector2D>
    <QVector3D> <QVector4D> <QWindow>)

# Each kind is made by a target of its own that compiles nothing else.
foreach(kind Core Widgets TestCore TestWidgets)
    if(NOT tarvell_pch)
        break()
    endif()
    add_library(TarvellPch${kind} OBJECT ${CMAKE_CURRENT_LIST_DIR}/TarvellPch.cpp)
    set_target_properties(TarvellPch${kind} PROPERTIES AUTOMOC OFF)
    if(CMAKE_CXX_COMPILER_LAUNCHER AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set_target_properties(TarvellPch${kind} PROPERTIES CXX_COMPILER_LAUNCHER
            "/usr/bin/python3;${PROJECT_SOURCE_DIR}/scripts/pch_sum.py;${PROJECT_SOURCE_DIR};${PROJECT_BINARY_DIR};${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
    string(TOLOWER ${kind} list)
    target_precompile_headers(TarvellPch${kind} PRIVATE ${tarvell_pch_${list}})
    # CMake writes the header that includes them as it generates the build; the targets of
    # other folders that reuse it must know beforehand that it is generated.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/TarvellPch${kind}.dir/cmake_pch.hxx
        PROPERTIES GENERATED TRUE)
endforeach()
if(tarvell_pch)
    target_link_libraries(TarvellPchCore PRIVATE Qt5::Core)
    target_link_libraries(TarvellPchWidgets PRIVATE Qt5::Widgets)
    target_link_libraries(TarvellPchTestCore PRIVATE Qt5::Core)
    target_link_libraries(TarvellPchTestWidgets PRIVATE Qt5::Widgets)
endif()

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

# Unity builds. Most of what a library's translation unit compiles is the headers it
# includes, so the C++ files of each library are compiled up to TARVELL_UNITY_BATCH at a
# time: a generated file (<build>/unity/<target>_<n>.cpp) includes them by their path in
# the checkout, e.g. "TarvellGUIViews/PanelLook.cpp", found through "-iquote <checkout>",
# so that ccache takes it in any clone and __FILE__ reads as for the file alone. The files
# of a batch share one translation unit, so scripts/unity.py puts two files in one batch
# only when neither uses a name that the other declares at namespace scope (of any kind,
# but for a header's functions defined in their namespace and members defined by their
# qualified names) or that a header only the other includes declares; a file with a
# using-directive goes last and a file it cannot read goes alone. The test
# tst_unitybatches checks the build's batches against the files as they are now, and the
# planner against pairs of files that would clash (scripts/unity_test.py). -DTARVELL_UNITY=OFF compiles each file alone; so are the files of a target
# whose property TARVELL_UNITY is OFF and a file with compile options of its own.
option(TARVELL_UNITY "Compile the C++ files of each library a batch at a time" ON)
set(TARVELL_UNITY_BATCH 8 CACHE STRING "How many C++ files of a library one unity translation unit compiles at most")

# The C++ files of <target> that a unity batch may take, relative to the checkout.
function(tarvell_unity_candidates target result)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(files)
    foreach(source ${sources})
        if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
        if(relative MATCHES "^\\.\\./" OR source MATCHES "^${PROJECT_BINARY_DIR}/")
            continue()
        endif()
        set(own)
        foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                         HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION GENERATED)
            get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
            if(value)
                list(APPEND own ${property})
            endif()
        endforeach()
        if(NOT own)
            list(APPEND files ${relative})
        endif()
    endforeach()
    list(SORT files)
    set(${result} ${files} PARENT_SCOPE)
endfunction()

# Every C++ target of the project reuses the precompiled headers of its kind (when they are
# used): targets with Qt Widgets TarvellPchWidgets, targets with Qt Core TarvellPchCore,
# each TarvellPchTest... when the target links Qt Test (targets without Qt, without C++
# files or with DISABLE_PRECOMPILE_HEADERS set are left alone); and the C++ files of each library are compiled in unity batches. Called once,
# after every target has been defined.
function(tarvell_share_compilation)
    set(directories ${PROJECT_SOURCE_DIR})
    set(targets)
    while(directories)
        list(POP_FRONT directories directory)
        get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
        get_property(directory_targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND directories ${subdirectories})
        list(APPEND targets ${directory_targets})
    endwhile()
    set(unity_list "")
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
        get_target_property(sources ${target} SOURCES)
        if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
           OR target MATCHES "^TarvellPch" OR NOT sources MATCHES "\\.(cpp|cc|cxx)(;|$)")
            continue()
        endif()
        get_target_property(unity ${target} TARVELL_UNITY)
        if(TARVELL_UNITY AND NOT unity STREQUAL "OFF" AND type MATCHES "LIBRARY$")
            tarvell_unity_candidates(${target} files)
            list(LENGTH files count)
            if(count GREATER 1)
                list(JOIN files " " files)
                string(APPEND unity_list "${target} ${files}\n")
            endif()
        endif()
        tarvell_compiles_with(${target} Widgets widgets)
        tarvell_compiles_with(${target} Core core)
        tarvell_compiles_with(${target} Test test)
        if(disabled OR NOT tarvell_pch)
            continue()
        elseif(widgets)
            set(kind Widgets)
        elseif(core)
            set(kind Core)
        else()
            continue()
        endif()
        if(test)
            set(kind Test${kind})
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
    if(unity_list)
        tarvell_unity_batches("${unity_list}")
    endif()
endfunction()

# Writes the unity batches that scripts/unity.py plans for <list> (one line per target:
# the target, then its files) and compiles each target's batches in place of its files.
function(tarvell_unity_batches list)
    # A change of the planner plans the batches anew.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/scripts/unity.py)
    set(list_file ${PROJECT_BINARY_DIR}/unity/files.txt)
    file(CONFIGURE OUTPUT ${list_file} CONTENT "${list}" @ONLY)
    execute_process(
        COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/unity.py plan
                ${PROJECT_SOURCE_DIR} ${TARVELL_UNITY_BATCH} ${list_file}
        OUTPUT_VARIABLE plan RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "scripts/unity.py could not plan the unity batches")
    endif()
    string(REPLACE "\n" ";" plan "${plan}")
    set(previous "")
    foreach(line ${plan})
        string(REPLACE " " ";" fields "${line}")
        list(POP_FRONT fields target)
        if(NOT target STREQUAL previous)
            set(batch 0)
            set(previous ${target})
        endif()
        math(EXPR batch "${batch} + 1")
        set(content "// Generated by cmake/TarvellCompile.cmake: files of ${target} compiled as one translation unit.\n")
        foreach(file ${fields})
            string(APPEND content "#include \"${file}\"\n")
            set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
                PROPERTIES HEADER_FILE_ONLY ON)
        endforeach()
        set(unity ${PROJECT_BINARY_DIR}/unity/${target}_${batch}.cpp)
        file(CONFIGURE OUTPUT ${unity} CONTENT "${content}" @ONLY)
        target_sources(${target} PRIVATE ${unity})
        set_source_files_properties(${unity} TARGET_DIRECTORY ${target}
            PROPERTIES COMPILE_OPTIONS "-iquote;${PROJECT_SOURCE_DIR}" SKIP_AUTOMOC ON)
    endforeach()
    # The batches as the files are now (the files may have changed since they were planned).
    if(TARVELL_TESTS AND NOT TARVELL_FUZZ)
        add_test(NAME tst_unitybatches
            COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/unity_test.py ${PROJECT_BINARY_DIR})
    endif()
endfunction()
