# One precompiled header for every C++ target of the build: the Qt, JSON and coroutine headers
# that most sources include (JSON through models/record/json.h, which turns nlohmann's checks on).
# It is compiled once (qzx_pch) and reused by the other targets, which compile with the same
# flags (GCC refuses a PCH made with other code-generation options).
set(QZX_PCH_HEADERS
  <algorithm> <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QHash> <QList> <QObject> <QPointer> <QSet> <QString> <QStringList> <QTimer>
  <QVariant>
  <QColor> <QPainter> <QWidget>
  ${CMAKE_SOURCE_DIR}/src/models/record/json.h
  <qcoro/qcorotask.h>
)

# GCC also refuses it when a macro given on its command line is missing from the user's, so the
# PCH target links only QtCore (which every target has) and borrows the other include folders.
add_library(qzx_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_stub.cpp)
target_link_libraries(qzx_pch PRIVATE Qt6::Core)
foreach(dep Qt6::Gui Qt6::Widgets QCoro6::Core nlohmann_json::nlohmann_json)
  target_include_directories(qzx_pch SYSTEM PRIVATE $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
endforeach()
target_precompile_headers(qzx_pch PRIVATE ${QZX_PCH_HEADERS})

function(qzx_use_pch target)
  target_precompile_headers(${target} REUSE_FROM qzx_pch)
endfunction()

# A program's moc output is mostly empty (its classes include their moc files): loading the
# precompiled header alone would cost that file seconds.
function(qzx_program_moc_without_pch target)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Test programs, the test rig and the tools are built for debugging rather than speed, with line
# tables only: they run in seconds, and their compile time is most of a cold build's. The
# application layers keep the build type's flags.
function(qzx_test_program target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    # At -Og GCC 12 cannot follow std::optional's payload and warns of it as maybe uninitialised.
    target_compile_options(${target} PRIVATE -Og -g1 -Wno-maybe-uninitialized)
  endif()
  qzx_use_pch(${target})
  qzx_program_moc_without_pch(${target})
endfunction()

# A benchmark keeps the build type's flags.
function(qzx_bench_program target)
  qzx_use_pch(${target})
  qzx_program_moc_without_pch(${target})
endfunction()

# A layer of the application: a static, position-independent library with its explicit sources.
#   qzx_layer(qzx_cores SOURCES a.cpp a.h ... PUBLIC <deps> PRIVATE <deps>)
function(qzx_layer target)
  cmake_parse_arguments(LAYER "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${LAYER_PUBLIC} PRIVATE ${LAYER_PRIVATE})
  add_dependencies(${target} qzx_layer_check)
  # Compiled in batches of sources: each batch pays the precompiled header and the shared template
  # instantiations once (about half the CPU time of one file at a time). Helpers in anonymous
  # namespaces must therefore have names of their own across a layer.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  qzx_use_pch(${target})
endfunction()

# Collects the C++ sources below the given folders (relative to the current source dir); for the
# test, benchmark and tool programs, which are one program per folder or file.
function(qzx_glob_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
