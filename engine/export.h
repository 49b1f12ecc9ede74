#pragma once

// Symbol visibility at the runtime boundaries. Everything is hidden by default; only these
// marks make a symbol visible outside its shared library.
//
//   QZX_ENGINE_API        the engine layer's own interface (libqzx_engine), used by the host,
//                         the plugins and the application library.
//   QZX_APP_ENTRY_EXPORT  the one entry the application library exports (see app_entry.h).
//   QZX_PLUGIN_EXPORT     a plugin library's registration entry.

#if defined(_WIN32)
#  define QZX_DECL_EXPORT __declspec(dllexport)
#  define QZX_DECL_IMPORT __declspec(dllimport)
#else
#  define QZX_DECL_EXPORT __attribute__((visibility("default")))
#  define QZX_DECL_IMPORT __attribute__((visibility("default")))
#endif

#if defined(QZX_ENGINE_BUILD)
#  define QZX_ENGINE_API QZX_DECL_EXPORT
#else
#  define QZX_ENGINE_API QZX_DECL_IMPORT
#endif

// The application library defines its entry and nobody links against it, so it only exports.
#define QZX_APP_ENTRY_EXPORT QZX_DECL_EXPORT

// Each plugin target defines QZX_PLUGIN_BUILD for its own sources; the host imports.
#if defined(QZX_PLUGIN_BUILD)
#  define QZX_PLUGIN_EXPORT QZX_DECL_EXPORT
#else
#  define QZX_PLUGIN_EXPORT QZX_DECL_IMPORT
#endif
