# The Windows host: the Win32 window, the engine start and the process entry, built against the
# engine operations of engine_api.h. Included by host/CMakeLists.txt for the Windows program (with
# the Qt engine) and by tests/windows_host/cross for the cross-built tests (with their engine).
set(QZX_WIN32_HOST_DIR ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(QZX_WIN32_HOST_SOURCE_ROOT ${QZX_WIN32_HOST_DIR}/../.. ABSOLUTE)

# The host's code without its entry, as a static library that the tests link too.
function(qzx_add_win32_host_library target)
  add_library(${target} STATIC
    ${QZX_WIN32_HOST_SOURCE_ROOT}/host/host_rules.cpp
    ${QZX_WIN32_HOST_DIR}/win32_window.cpp
    ${QZX_WIN32_HOST_DIR}/engine_host_window.cpp
    ${QZX_WIN32_HOST_DIR}/title_bar_theme.cpp
    ${QZX_WIN32_HOST_DIR}/host_process.cpp)
  target_include_directories(${target} PUBLIC ${QZX_WIN32_HOST_SOURCE_ROOT})
  target_compile_definitions(${target} PUBLIC UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN
                             _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  target_link_libraries(${target} PUBLIC user32 gdi32 dwmapi ole32 shell32)
endfunction()

# The icon, the manifest and the version block, for kestrow_qzx.exe (and the tests' program).
set(QZX_WIN32_HOST_RESOURCES ${QZX_WIN32_HOST_DIR}/resources/kestrow_qzx.rc)

# The resource compiler reports no dependencies of its own: rebuild when these change.
set_source_files_properties(${QZX_WIN32_HOST_RESOURCES} PROPERTIES OBJECT_DEPENDS
  "${QZX_WIN32_HOST_SOURCE_ROOT}/host/product_identity.h;${QZX_WIN32_HOST_DIR}/resources/kestrow_qzx.exe.manifest;${QZX_WIN32_HOST_DIR}/resources/app_icon.ico")

# kestrow_qzx.exe: the entry and the resources over the host library and an engine binding.
function(qzx_add_win32_host_program target host_library engine_binding)
  add_executable(${target} WIN32 ${QZX_WIN32_HOST_DIR}/win32_main.cpp ${QZX_WIN32_HOST_RESOURCES})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME kestrow_qzx)
  # The resource compiler finds the icon and the manifest beside the script.
  target_include_directories(${target} PRIVATE ${QZX_WIN32_HOST_DIR}/resources)
  target_link_libraries(${target} PRIVATE ${host_library} ${engine_binding})
  if(MINGW)
    # wWinMain is the entry.
    target_link_options(${target} PRIVATE -municode)
  endif()
endfunction()
