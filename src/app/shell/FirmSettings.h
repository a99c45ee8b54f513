#pragma once

// Loading and saving the settings of the catalog (app/util/SettingsCatalog.h): the firm's in
// FIMPOST, this workstation's in "qquarvo.ini".

#include "app/util/Settings.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace quarvo {

class DataModule;

// A setting's key and its value as stored.
using SettingValues = QList<QPair<QString, QString>>;

// Gives the firm settings the values of FIMPOST. A row of an unknown setting is left alone;
// a value the setting does not take leaves its start value and is reported (the texts come
// back). Throws db::DbError.
QStringList LoadFirmSettings(DataModule& dm, ProgramSettings& s);

// Checks every value, then stores the firm ones in FIMPOST in one transaction and writes the
// workstation ones to `iniPath` (made, naming the database in use, when missing); the settings
// object takes the values and the change is announced. Empty on success; otherwise the first
// problem, and nothing is stored or changed.
[[nodiscard]] QString SaveSettings(DataModule& dm, const QString& iniPath, const SettingValues& values,
                                   ProgramSettings& s);

} // namespace quarvo
