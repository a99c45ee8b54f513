/*
 * Small stateless helpers that the movement cards call to fill their boxes, read them back and
 * route a key or a list choice. Text is trimmed on the way in, and blank or unreadable input
 * becomes an empty value, not an error. The party names and the sub-account list come from shared
 * objects, the data module and the FFCont form; the latter is acquired and released within a
 * single call.
 */
#include "accounting/forms/MovementCardParts.h"

#include "accounting/forms/SubAccountsForm.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "partners/PartnerLookups.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <exception>

namespace quarvo {

namespace {

const QString DateFormat = QStringLiteral("dd/MM/yyyy");

} // namespace

QString MovementDateText(const QDateTime& date) {
    return date.isValid() && date.date() > BlankDate() ? DateText(date.date()) : QString();
}

QDateTime MovementDateOf(const QLineEdit* box) {
    // A day that does not exist, such as 31/02/2024, gives an invalid QDateTime, just like an
    // empty box.
    const QDate d = QDate::fromString(box->text().trimmed(), DateFormat);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

void ShowPartyName(const QLineEdit* code, QLabel* name, bool customer) {
    // A modifiable copy, because the lookup empties a code it does not find; the box keeps what
    // was typed.
    QString c = code->text().trimmed();
    if (c.isEmpty()) {
        name->clear();
        return;
    }
    try {
        const auto n =
            customer ? customers::GetRagioneSociale(DM1(), c) : suppliers::GetRagioneSociale(DM1(), c);
        name->setText(n.value_or(QString()).trimmed());
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
}

bool RunModifyConfirmKey(const QKeyEvent* e, bool viewing, const std::function<void()>& modify,
                         const std::function<void()>& confirm) {
    // Shift+Insert, the usual paste key, must stay with the focused box.
    if ((e->key() != Qt::Key_F9 && e->key() != Qt::Key_Insert) || (e->modifiers() & Qt::ShiftModifier))
        return false;
    if (viewing)
        modify();
    else
        confirm();
    return true;
}

std::optional<SubAccountChoice> PickSubAccountOf(const QString& account) {
    if (!AcquireFFCont()) return std::nullopt;
    const auto c = account == ContoBanca()   ? FFCont().SelectSottocontoBanca()
                   : account == ContoCassa() ? FFCont().SelectSottocontoCassa()
                                             : FFCont().SelectContoSottoconto();
    ReleaseFFCont();
    return c;
}

} // namespace quarvo
