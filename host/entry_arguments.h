#pragma once

#include <QByteArrayView>

#include <string>
#include <vector>

namespace qzx::host {

// One command-line argument in the system's encoding, as UTF-8. Text that cannot be converted
// becomes an empty text, so the application never sees broken UTF-8.
std::string utf8Argument(QByteArrayView native);

// The entry-point arguments: the command line without the program's own path, each converted.
std::vector<std::string> entryArgumentsFromCommandLine(int argc, const char* const* argv);

}  // namespace qzx::host
