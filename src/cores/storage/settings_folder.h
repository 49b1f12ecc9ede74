#pragma once

#include <QString>

namespace qzx {

// The per-user folder of the settings store when nothing else is given: on Windows under the
// user's roaming application data, named after the company and product names of the running
// program's version block; elsewhere in the user's data folder under the same names.
QString defaultSettingsFolder();

// <base>/<company>/<product>, each name made safe for a folder: the company part left out when
// there is no company name, and the program's file name (without its extension) in place of a
// missing product name.
QString settingsFolderUnder(const QString& base, const QString& company, const QString& product,
                            const QString& programFileName);

}  // namespace qzx
