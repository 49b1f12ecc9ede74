# The Windows program alone: kestrow_qzx.exe with the engine, the plugins and data/app.so, built
# against the Windows libraries on CMAKE_PREFIX_PATH (the folder that scripts/windows_sdk makes
# here, or the same libraries installed on a Windows machine). No tests, benchmarks or tools:
# their Qt modules (Test, HttpServer, Multimedia) are not built for Windows.

if(CMAKE_CROSSCOMPILING)
  # The toolchain searches only below its root folders: the libraries' folders join them.
  list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
  # Qt's build tools (moc, rcc) are the build machine's own Qt of the same version.
  set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake CACHE PATH
      "The CMake files of the build machine's Qt")
  # pkg-config reads the Windows libraries' files only, never the build machine's.
  set(pkg_config_dirs)
  foreach(prefix ${CMAKE_PREFIX_PATH})
    list(APPEND pkg_config_dirs ${prefix}/lib/pkgconfig)
  endforeach()
  list(JOIN pkg_config_dirs ":" pkg_config_dirs)
  set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_dirs}")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)

if(MINGW)
  # One C++ runtime for the program, its DLLs and Qt's: the runtime DLLs are deployed beside the
  # program instead of linked into it (the toolchain links statically for the host's tests).
  string(REPLACE "-static" "" CMAKE_EXE_LINKER_FLAGS "${CMAKE_EXE_LINKER_FLAGS}")
endif()

# What windeployqt would put beside the program, so that the folder runs as it stands: Qt's DLLs,
# the plugins Qt loads at run time (each in its folder), and the compiler's runtime DLLs.
function(qzx_deploy_windows_program)
  set(commands)
  foreach(module Core Gui Widgets Network)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${module}> ${QZX_BIN_DIR})
  endforeach()
  # platforms/qwindows.dll, styles/, tls/ (the system's own TLS), imageformats/. Without the
  # platform plugin the program cannot start, without the TLS one it cannot reach a server over
  # HTTPS; the others only improve on what Qt does without them.
  set(required QWindowsIntegrationPlugin QSchannelBackendPlugin)
  foreach(plugin ${required} QWindowsVistaStylePlugin QGifPlugin QICOPlugin QJpegPlugin)
    if(NOT TARGET Qt6::${plugin})
      if(plugin IN_LIST required)
        message(FATAL_ERROR "Qt has no ${plugin}, which the Windows program needs")
      endif()
      continue()
    endif()
    get_target_property(type Qt6::${plugin} QT_PLUGIN_TYPE)
    list(APPEND commands
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QZX_BIN_DIR}/${type}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::${plugin}> ${QZX_BIN_DIR}/${type})
  endforeach()
  if(MINGW)
    foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The compiler has no ${runtime}")
      endif()
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${path} ${QZX_BIN_DIR})
    endforeach()
  endif()
  add_custom_target(qzx_windows_deploy ALL ${commands}
                    COMMENT "Copying Qt's and the compiler's DLLs beside the program" VERBATIM)
  add_dependencies(qzx_windows_deploy kestrow_qzx)
endfunction()
