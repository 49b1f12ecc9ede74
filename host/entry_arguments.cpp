/*
 * Converts command-line arguments from the system encoding to UTF-8 for the entry.
 */
#include "host/entry_arguments.h"

#include "host/host_rules.h"

#include <QStringDecoder>

namespace qzx::host {

std::string utf8Argument(QByteArrayView native) {
  // Stateless decoding handles each argument alone; any invalid sequence sets hasError and yields
  // an empty text.
  QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
  const QString text = decoder.decode(native);
  if (decoder.hasError()) return {};
  return text.toStdString();
}

std::vector<std::string> entryArgumentsFromCommandLine(int argc, const char* const* argv) {
  return entryArgumentsFrom(argc, argv, [](const char* argument) { return utf8Argument(argument); });
}

}  // namespace qzx::host
