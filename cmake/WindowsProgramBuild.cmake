# The whole Windows program, cross-built from the Linux build as the ExternalProject
# windows_program (cmake/WindowsProgram.cmake is its Windows side) against the Windows libraries
# that scripts/windows_sdk builds once per machine: QZX_WINDOWS_SDK names their folder, and
# scripts/test always passes it. Its folder windows-program/bin runs as it stands: kestrow_qzx.exe,
# the engine and plugin DLLs, data/app.so with the assets, Qt's and the compiler's DLLs, Qt's
# plugins. Without QZX_WINDOWS_SDK there is no Windows program, and test_windows_program skips.
find_program(QZX_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
set(QZX_WINDOWS_SDK "" CACHE PATH "The Windows libraries of scripts/windows_sdk; empty: no Windows program")
set(QZX_WINDOWS_PROGRAM_BUILD ${CMAKE_BINARY_DIR}/windows-program)
# The ExternalProject's steps: their stamps and files.
set(QZX_WINDOWS_PROGRAM_STEPS ${CMAKE_BINARY_DIR}/windows_program-prefix)

# The program of an earlier configure goes with its steps whenever this one is not built from the
# same libraries: without them, so that no test runs an old program; from another folder of them
# (a new version), so that it is configured afresh with the toolchain and nothing found in the old
# folder stays in its cache (a stamp left behind would skip the configure step).
if(NOT QZX_WINDOWS_SDK OR NOT "${QZX_WINDOWS_SDK}" STREQUAL "${QZX_WINDOWS_PROGRAM_CONFIGURED_WITH}")
  file(REMOVE_RECURSE ${QZX_WINDOWS_PROGRAM_BUILD} ${QZX_WINDOWS_PROGRAM_STEPS})
  set(QZX_WINDOWS_PROGRAM_CONFIGURED_WITH "${QZX_WINDOWS_SDK}" CACHE INTERNAL "")
endif()
if(NOT QZX_WINDOWS_SDK)
  return()
endif()

if(NOT EXISTS ${QZX_WINDOWS_SDK}/.complete)
  message(FATAL_ERROR "QZX_WINDOWS_SDK=${QZX_WINDOWS_SDK} is not a finished build of scripts/windows_sdk")
endif()
if(NOT QZX_MINGW_CXX)
  message(FATAL_ERROR "QZX_WINDOWS_SDK is set but there is no MinGW-w64 cross compiler (bash scripts/setup installs it)")
endif()
include(ExternalProject)
# Built on every build (its own Ninja finds what changed); it takes the compiler cache as the
# top-level CMakeLists.txt sets it, like any build of the project.
ExternalProject_Add(windows_program
  PREFIX ${QZX_WINDOWS_PROGRAM_STEPS}
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${QZX_WINDOWS_PROGRAM_BUILD}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
             -DCMAKE_PREFIX_PATH=${QZX_WINDOWS_SDK} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
