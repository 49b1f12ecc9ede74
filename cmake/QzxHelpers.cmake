# Shared precompiled header for the heavy Qt and JSON headers.
set(QZX_PCH_HEADERS
  <QtCore/QtCore>
  <QtNetwork/QtNetwork>
  <nlohmann/json.hpp>
  <qcoro/qcorotask.h>
)

function(qzx_use_pch target)
  target_precompile_headers(${target} PRIVATE ${QZX_PCH_HEADERS})
endfunction()

# Collects the C++ sources below the given folders (relative to the current source dir).
function(qzx_glob_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
