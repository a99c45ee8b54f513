#pragma once

// What document maintenance works on: the key of one issued document, quote or order
// (TOldKeyRec), and the head table it lives in with the lines and extension tables that follow.

#include <QDate>
#include <QString>

namespace quarvo {

// The key of the document being maintained (TOldKeyRec).
struct MaintenanceKey {
    QString tipo;
    QString cliFor;
    QString number;
    QDate date;
    QString documentata; // empty: the key carries none

    // The key as the tables compare it: the codes without their padding.
    MaintenanceKey trimmed() const {
        return {tipo.trimmed(), cliFor.trimmed(), number.trimmed(), date, documentata.trimmed()};
    }
};

// Head tables that maintenance knows; the names below are the only ones that reach SQL text.
enum class HeadTable { FTESS, FTORD, FTPREVC, FTEST };

inline QString HeadTableName(HeadTable t) {
    switch (t) {
    case HeadTable::FTESS:
        return QStringLiteral("FTESS");
    case HeadTable::FTORD:
        return QStringLiteral("FTORD");
    case HeadTable::FTPREVC:
        return QStringLiteral("FTPREVC");
    case HeadTable::FTEST:
        return QStringLiteral("FTEST");
    }
    return QString();
}

inline QString LinesTableName(HeadTable t) {
    switch (t) {
    case HeadTable::FTESS:
        return QStringLiteral("FDETS");
    case HeadTable::FTORD:
        return QStringLiteral("FDORD");
    case HeadTable::FTPREVC:
        return QStringLiteral("FDPREVC");
    case HeadTable::FTEST:
        return QStringLiteral("FDETT");
    }
    return QString();
}

// The e-invoice extension of the head, empty when it has none.
inline QString ExtensionTableName(HeadTable t) {
    return t == HeadTable::FTESS ? QStringLiteral("FTESS_DEXT") : QString();
}

} // namespace quarvo
