#pragma once

// Every setting a firm or a workstation may change: where it lives, how the supervisor's form
// shows it, which values it takes, and how its stored text becomes the value of the settings
// object. Firm-wide settings are rows of FIMPOST (name = the setting's name); a workstation's
// are lines of "qquarvo.ini" beside the program (name = the key).

#include "app/util/Settings.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace quarvo {

enum class SettingHome {
    Firm,        // the database: every workstation sees it
    Workstation, // qquarvo.ini of this program folder
};

enum class SettingKind { Switch, Integer, Text, Choice, Colour };

struct SettingChoice {
    QString value;   // as stored
    QString caption; // as shown
};

// Where a setting's value lives in the settings object.
using SettingField = std::variant<bool ProgramSettings::*, int ProgramSettings::*, QString ProgramSettings::*,
                                  Rgb ProgramSettings::*>;

struct SettingDef {
    QString key; // FIMPOST.NOME or the ini key
    SettingHome home = SettingHome::Firm;
    QString group;   // the form's group caption
    QString caption; // the field's caption
    QString help;    // what it shows or does
    SettingKind kind = SettingKind::Switch;
    SettingField field;
    int minimum = 0; // Integer only
    int maximum = 0;
    int maxLength = 0; // Text only; 0: no limit beyond the column
    // Text only: a check of the setting's own, the reason (in Italian) or empty.
    QString (*check)(const QString& text) = nullptr;
    std::vector<SettingChoice> choices;
};

// Every setting, grouped in the order the form shows them.
const std::vector<SettingDef>& SettingsCatalog();
// The setting of a key (case-insensitive), or null.
const SettingDef* FindSetting(const QString& key);

// The value as stored: "1"/"0" for switches, decimal integers, "R,G,B" for colours, texts as
// they are.
QString SettingText(const SettingDef& def, const ProgramSettings& s);
// Why a stored or typed text is not a value of the setting (an Italian message naming the
// setting); empty when it is.
QString SettingTextError(const SettingDef& def, const QString& text);
// Gives the setting the value of `text`; false (nothing changed) when SettingTextError refuses it.
bool ApplySettingText(const SettingDef& def, const QString& text, ProgramSettings& s);

class IniFile;

// Gives the workstation settings the values of the configuration file; a value not taken
// keeps its start value and is reported (the texts come back).
QStringList ApplyWorkstationSettings(const IniFile& ini, ProgramSettings& s);
// The PDF folder ends with "/"; empty, it is "PDFDocs/" in the program folder.
void NormalisePdfFolder(ProgramSettings& s);

} // namespace quarvo
