/*
 * Numbers and enters a series of articles whose codes are a fixed prefix plus a rising
 * progressive. NextProgressive proposes the starting number and CheckMultiIns validates the
 * record. RunMultipleInsertion does not repeat those checks, so they belong before it; it then
 * calls the card once per article, in a transaction scope, until one is not saved.
 */
#include "articles/MultipleInsertion.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/Decimal.h"
#include "app/util/Messages.h"

#include <QRegularExpression>

namespace quarvo {

namespace {

// Digits only: a sign, an inner blank or an empty text is refused, although toLongLong would
// accept a sign.
bool isWholeNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

} // namespace

QString MultiInsCode(const MultiInsRec& rec) {
    return rec.Prefisso.trimmed() + rec.Progressivo.trimmed();
}

std::optional<QString> NextProgressive(DataModule& dm, const QString& prefix, QString& errorText) {
    errorText.clear();
    const QString p = prefix.trimmed();
    if (p.isEmpty()) {
        errorText = QStringLiteral("Valorizzare il prefisso di cui trovare l'ultimo progressivo");
        return std::nullopt;
    }
    // STARTING WITH takes the prefix as it is: "_" and "%" in a code are no wildcards.
    const auto row = dm.ReadOne(
        QStringLiteral("select max(CODART) as LAST_CODE from FART2 where CODART starting with ?"), {p});
    // max() over no rows still returns one row, holding null, so an unused prefix is recognised by
    // the null.
    if (!row || row->isNull(QStringLiteral("LAST_CODE"))) return QStringLiteral("000001");
    const QString rest = row->text(QStringLiteral("LAST_CODE")).trimmed().mid(p.size());
    // Any number of 18 digits fits a qint64, even after adding 1; 19 digits might not.
    if (!isWholeNumber(rest) || rest.size() > 18) {
        errorText = QLatin1Char('\'') + rest + QStringLiteral("' non e' un valore intero valido");
        return std::nullopt;
    }
    // Padded to the old width: "000099" becomes "000100", while "999" grows to "1000".
    return QString::number(rest.toLongLong() + 1).rightJustified(rest.size(), QLatin1Char('0'));
}

QString AdvanceProgressive(const QString& progressive, int width) {
    return QString::number(progressive.trimmed().toLongLong() + 1).rightJustified(width, QLatin1Char('0'));
}

MultiInsCheck CheckMultiIns(DataModule& dm, const MultiInsRec& rec) {
    MultiInsCheck check;
    const QString phantom = rec.Clavoro.trimmed();
    if (phantom != QLatin1String("S") && phantom != QLatin1String("N"))
        check = {MultiInsField::Phantom, QStringLiteral("Articolo fantasma \"S\" o \"N\" !!!")};
    QString description;
    Decimal rate;
    if (rec.CodIva.trimmed().isEmpty() || !FindVatCode(dm, rec.CodIva.trimmed(), description, rate))
        check = {MultiInsField::Vat, QStringLiteral("Iva errata ")};
    if (MultiInsCode(rec).isEmpty())
        check = {MultiInsField::Prefix, QStringLiteral("Codice Articolo richiesto")};
    // The progressive is looked at only once the other fields pass, so its message never replaces
    // theirs.
    if (!check.ok()) return check;
    if (!isWholeNumber(rec.Progressivo.trimmed()) || rec.Progressivo.trimmed().size() > 18)
        return {MultiInsField::Progressive, QStringLiteral("Attenzione !Il progressivo non e' un'intero")};
    return check;
}

QString RunMultipleInsertion(DataModule& dm, MultiInsRec rec, const MultiInsCard& card) {
    // Taken once from the first progressive, so the codes of the series keep their leading zeros.
    const int width = static_cast<int>(rec.Progressivo.size());
    QString last;
    for (;;) {
        TransactionScope scope(dm);
        if (!scope.ok()) {
            Messages::error(scope.error());
            break;
        }
        // The scope is already open here, so that what the card writes can be committed or rolled
        // back with it.
        const QString saved = card(rec);
        if (saved.trimmed().isEmpty()) {
            scope.rollback();
            break;
        }
        const QString failure = scope.commit();
        if (!failure.isEmpty()) {
            Messages::error(failure);
            break;
        }
        // Set only after the commit, so a failure returns the last code that was really stored.
        last = saved.trimmed();
        rec.Progressivo = AdvanceProgressive(rec.Progressivo, width);
    }
    return last;
}

} // namespace quarvo
