#include "host/entry_arguments.h"

#include <QStringDecoder>

namespace qzx::host {

std::string utf8Argument(QByteArrayView native) {
  QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
  const QString text = decoder.decode(native);
  if (decoder.hasError()) return {};
  return text.toStdString();
}

std::vector<std::string> entryArgumentsFromCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  if (argc <= 1 || !argv) return arguments;
  arguments.reserve(static_cast<size_t>(argc - 1));
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i] ? utf8Argument(argv[i]) : std::string());
  return arguments;
}

}  // namespace qzx::host
