#pragma once

// Banks (rows of FTBKI with NUMTAB = 2) and their branches (FBANAGEN): the checks of the
// banks-and-branches editor and of the branch list, the existence tests and the branch
// lookups that cards, documents and schedules call. No widgets here.

#include "app/db/Row.h"

#include <QString>

#include <optional>

namespace quarvo {

constexpr int BankTableNumber = 2;

// Checks a bank row before it is written. The three texts are upper-cased in place. Returns
// the message of the first failing check, empty when the row is fine.
QString CheckBankFields(QString& codtab, QString& descritab, QString& base);

// Whether bank `code` (trimmed) exists in table 2. A failed read counts as "no".
bool BankExists(const QString& code);
QString BankExistsText(const QString& code);
// Whether table 2 has any bank (a new installation has none). A failed read counts as "no".
bool AnyBank();
// The name (DESCRITAB) of bank `code` in table 2; nullopt when there is none. Throws db::DbError.
std::optional<QString> BankName(const QString& code);

// Whether the bank (trimmed, upper case) has branches. A failed read counts as "no".
bool BankHasBranches(const QString& code);
QString BankHasBranchesText();

struct BranchFields {
    QString banca;
    QString agenzia;
    QString abicab;
    QString descri;
    QString swift;
    QString iban; // first four characters of the firm's IBAN
    QString cin;
    QString ncc; // the firm's account number
};

// The branch columns of a FBANAGEN row.
BranchFields BranchOf(const db::Row& row);

// The checks of the banks-and-branches editor. Every check runs and the message of the last
// failing one is answered (empty: fine). DESCRI and AGENZIA, and the account trio when any of
// it is present, are upper-cased in place.
QString CheckBranchFields(BranchFields& b);

// The lighter checks of the branch list (no account checks); same "last failing" rule.
QString CheckBranchListFields(const BranchFields& b);

// Whether the branch exists. A failed read counts as "no".
bool BranchExists(const QString& bank, const QString& branch);
QString BranchExistsText(const QString& branch);

// Lookups of one branch; the outputs are cleared first; true when found.
bool GetAgenzia(const QString& bank, const QString& branch, QString& descri, QString& abicab, QString& bic);
bool GetAgenziaDaAbiCab(const QString& bank, const QString& abicab, QString& descri, QString& branch,
                        QString& bic);

} // namespace quarvo
