/*
 * Moves settings between the FIMPOST table, the workstation's ini file and the ProgramSettings
 * object in memory. Loading applies the firm rows one at a time and gathers the texts of refused
 * values. Saving checks the whole batch, splits it by where each setting lives, writes the rows,
 * then the file, and commits last, so that a refused commit can still put the old file back. The
 * settings object changes only after the commit has succeeded.
 */
#include "app/shell/FirmSettings.h"

#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/IniFile.h"
#include "app/util/SettingsCatalog.h"
#include "app/util/SettingsChanges.h"

#include <QFile>

namespace quarvo {

QStringList LoadFirmSettings(DataModule& dm, ProgramSettings& s) {
    QStringList problems;
    for (const db::Row& r : dm.ReadRows(QStringLiteral("select NOME, VALORE from FIMPOST order by NOME"))) {
        const SettingDef* def = FindSetting(r.text(QStringLiteral("NOME")));
        // A row of a workstation setting is skipped like an unknown one: FIMPOST must not override
        // what the ini file says.
        if (!def || def->home != SettingHome::Firm) continue;
        const QString value = r.text(QStringLiteral("VALORE"));
        if (!ApplySettingText(*def, value, s)) problems << SettingTextError(*def, value);
    }
    return problems;
}

QString SaveSettings(DataModule& dm, const QString& iniPath, const SettingValues& values,
                     ProgramSettings& s) {
    SettingValues firm;
    SettingValues station;
    // Nothing is written in this loop, so a bad value at the end of the list still leaves both
    // stores as they were.
    for (const auto& [key, value] : values) {
        const SettingDef* def = FindSetting(key);
        if (!def) return QStringLiteral("Impostazione sconosciuta: ") + key;
        if (const QString error = SettingTextError(*def, value); !error.isEmpty()) return error;
        (def->home == SettingHome::Firm ? firm : station).append({def->key, value});
    }

    // The file as it was, put back when the database refuses the rest.
    QFile old(iniPath);
    const bool hadIni = old.exists();
    QByteArray oldBytes;
    if (hadIni && old.open(QIODevice::ReadOnly)) oldBytes = old.readAll();
    old.close();
    // A file that did not exist before is removed, not left behind empty.
    auto restoreIni = [&] {
        if (station.isEmpty()) return;
        if (!hadIni) {
            QFile::remove(iniPath);
            return;
        }
        QFile back(iniPath);
        if (back.open(QIODevice::WriteOnly | QIODevice::Truncate)) back.write(oldBytes);
    };

    try {
        TransactionScope scope(dm);
        if (!scope.ok()) return scope.error();
        for (const auto& [key, value] : firm)
            scope.db().execute(scope.tx(),
                               QStringLiteral("update or insert into FIMPOST (NOME, VALORE) values (?, ?) "
                                              "matching (NOME)"),
                               {key, value});
        // The file is outside the transaction, so it is written while the rows can still be rolled
        // back.
        if (!station.isEmpty()) {
            // A file made now must still name the database this workstation uses.
            const SettingValues first{{QStringLiteral("SERVERPATH"), s.ServerPath},
                                      {QStringLiteral("CLIENTPATH"), s.ClientPath}};
            if (const QString error = IniFile::writeValues(iniPath, station, first); !error.isEmpty())
                return error;
        }
        if (const QString error = scope.commit(); !error.isEmpty()) {
            restoreIni();
            return error;
        }
    } catch (const db::DbError& e) {
        restoreIni();
        return e.message();
    }

    // FindSetting cannot answer null here: the first loop has already returned on an unknown key.
    for (const auto& [key, value] : values)
        ApplySettingText(*FindSetting(key), value, s);
    NormalisePdfFolder(s);
    if (!station.isEmpty()) s.IniFound = true;
    emit SettingsChangeNotices().changed();
    return {};
}

} // namespace quarvo
