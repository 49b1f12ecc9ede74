#pragma once

// Who the program says it is: the executable's version block, the application's organisation and
// name (which also name the per-user folder of the settings store) and its version. Plain macros,
// because the resource compiler reads this file too.

#define QZX_COMPANY_NAME "Kestrow.,JSC"
#define QZX_PRODUCT_NAME "Kestrow QZX"
#define QZX_INTERNAL_NAME "kestrow_qzx"
#define QZX_EXECUTABLE_FILE_NAME "kestrow_qzx.exe"
#define QZX_VERSION_TEXT "1.0.0+1"
#define QZX_VERSION_MAJOR 1
#define QZX_VERSION_MINOR 0
#define QZX_VERSION_PATCH 0
#define QZX_VERSION_BUILD 1
