#pragma once

// The pick lists of other subsystems that the commission and payment forms offer on F2, set
// once by the program (forms of other subsystems are not reached directly). An unset picker
// offers nothing.

#include "accounting/forms/FirstNoteEntryForm.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quarvo {

struct ClassPick {
    QString classCode;
    QString classDescription;
    std::optional<QString> subclassCode;
    QString subclassDescription;
};

struct BranchPick {
    QString abiCab;
    QString swift;
};

struct AccountingPickers {
    std::function<std::optional<CodeChoice>(QWidget*)> customer;
    std::function<std::optional<CodeChoice>(QWidget*)> article;
    std::function<std::optional<ClassPick>(const QString& currentClass, QWidget*)> productClass;
    std::function<std::optional<CodeChoice>(QWidget*)> payment;
    std::function<std::optional<CodeChoice>(const QString& currentBank, QWidget*)> bank;
    std::function<std::optional<BranchPick>(const QString& bank, const QString& bankName, QWidget*)> branch;
};

AccountingPickers& CommissionPickers();

} // namespace quarvo
