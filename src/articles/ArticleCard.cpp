/*
 * Prepares, checks, prices and writes one article at a time, passed around as a plain record. A
 * record starts from the settings or as a copy of another, and its code can be proposed from the
 * highest one stored. The checks look up the coded fields and hand back their descriptions with a
 * VAT rate in percent, the form the pricing takes before it changes the record in place. The row
 * and barcode writers return an error text, while the confirmation step turns failures into a bool
 * and leaves the rollback to its caller.
 */
#include "articles/ArticleCard.h"

#include "app/data/BarcodeServices.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/CodeTables.h"
#include "articles/CostHistory.h"
#include "articles/ProductClasses.h"
#include "articles/VatCodes.h"

namespace quarvo {

namespace {

// Proposed codes are padded to this width because max(CODART) compares text: digit codes of equal
// length sort in numeric order, whereas "9" would sort above "000000010".
constexpr int CodeWidth = 9;

// The first of the characters a code or description may not hold, or a null character.
QChar illegalCharacter(const QString& text) {
    // The first match ends the search, so the message names one character even when several are
    // wrong. Callers test the result with isNull().
    for (const QChar c : text)
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char(',')) return c;
    return QChar();
}

bool digitsOnly(const QString& text) {
    // Without this test an empty text would pass the loop and count as a number.
    if (text.isEmpty()) return false;
    // Compares with ASCII 0-9, so digits of other scripts are refused.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

qint64 CodiceSuccessivo(DataModule& dm) {
    const auto row = dm.ReadOne(QStringLiteral("select count(*) as N, max(CODART) as M from FART2"));
    // max() over an empty table is null, so the count is tested first; the 0 returned here leads
    // to the proposal "000000001".
    if (!row || row->value(QStringLiteral("N")).toLongLong() == 0) return 0;
    const QString highest = row->text(QStringLiteral("M")).trimmed();
    // The highest code alone decides: if it is "A100" the answer is -1 and ProposedArticleCode
    // gives an empty text, however many numeric codes exist below it.
    if (!digitsOnly(highest)) return -1;
    bool ok = false;
    const qint64 value = highest.toLongLong(&ok);
    // A code of digits too long for 64 bits fails the conversion and also ends as -1, not as a
    // wrapped number.
    return ok ? value : -1;
}

QString ProposedArticleCode(qint64 highest) {
    if (highest < 0) return QString();
    // 41 gives "000000042". The padding does not cut, so 999999999 gives the ten characters
    // "1000000000".
    return QString::number(highest + 1).rightJustified(CodeWidth, QLatin1Char('0'));
}

records::TFART2Record NewArticleRow(const QDateTime& now) {
    records::TFART2Record a;
    a.PRODUZ_PROPRIA = Settings().DefaultProduzPropria;
    a.UMTEC = Settings().DefaultUmArticolo;
    a.UMACQ = Settings().DefaultUmArticolo;
    // Both units above start from the same setting, so one purchase unit equals one technical
    // unit.
    a.CNVACQTEC = Decimal(1);
    a.MOVIMENTA = QStringLiteral("A");
    a.CLAVORO = QStringLiteral("N");
    a.DATA_ULT_CALC = now;
    // Copied from the settings without a lookup; NewArticleVatCode is the one that tests whether
    // the firm has the code.
    a.COD_IVA = Settings().DefaultCodIvaArticolo;
    return a;
}

QString NewArticleVatCode(DataModule& dm) {
    const QString preferred = Settings().DefaultCodIvaArticolo.trimmed();
    QString description;
    Decimal rate;
    // The description and rate are filled by the lookup but not used; only whether the code is
    // found matters here.
    if (!preferred.isEmpty() && FindVatCode(dm, preferred, description, rate)) return preferred;
    // Takes the highest rate, and the lowest code among equals: with rates 22, 10 and 4 the code
    // of the 22 is chosen.
    const std::optional<db::Row> ordinary = dm.ReadOne(
        QStringLiteral(
            "select first 1 CTCI_EIVA from FCTCI where CTCI_TICO = ? order by CTCI_RIVA desc, CTCI_EIVA"),
        {VatRateKind});
    return ordinary ? ordinary->text(QStringLiteral("CTCI_EIVA")).trimmed() : QString();
}

records::TFART2Record DuplicateArticleRow(const records::TFART2Record& source, const QDateTime& now) {
    // The copy still holds the source's CODART, so until that is replaced UpdateArticleRow would
    // write over the source.
    records::TFART2Record a = source;
    a.ORDINATO = Decimal(0);
    a.ESISTENZA = Decimal(0);
    a.IMPEGNATO = Decimal(0);
    a.DATA_ULT_CALC = now;
    return a;
}

// Each failing check overwrites the message and field of the one before, so the order of the
// blocks sets which error is shown: with a wrong class and a wrong VAT code, the VAT message
// remains. Checks go on after a failure so that the other descriptions are still filled.
ArticleCheck ValidaArticolo(DataModule& dm, const records::TFART2Record& a, bool full) {
    ArticleCheck c;
    auto fail = [&c](const QString& message, ArticleField field) {
        c.message = message;
        c.field = field;
    };

    // 1. packaging: an own-production article
    const QString packaging = a.COD_IMBALLO.trimmed();
    // Packaging, class and subclass may be blank; they are looked up only when filled.
    if (!packaging.isEmpty() && !GetOwnProductionArticleDescription(dm, packaging, c.packagingDescription))
        fail(QStringLiteral("Codice Imballo errato"), ArticleField::Packaging);
    // 2. class
    const QString productClass = a.CLASSEPROD.trimmed();
    if (!productClass.isEmpty()) {
        if (const auto found = GetClasse(dm, productClass))
            c.classDescription = found->Descrizione.trimmed();
        else
            fail(QStringLiteral("Classe prodotto errata"), ArticleField::Class);
    }
    // 3. procurement
    if (a.MOVIMENTA.trimmed().isEmpty() || !ApprovvigionamentoText(a.MOVIMENTA, c.procurementText))
        fail(QStringLiteral("Tipo approvvigionamento errato"), ArticleField::Procurement);
    // 4. phantom
    const QString phantom = a.CLAVORO.trimmed();
    // Any value but "S" gets the second text, even one that the next check refuses.
    c.phantomText = phantom == QLatin1String("S") ? QStringLiteral("NON MOVIMENTA IL MAGAZZINO")
                                                  : QStringLiteral("MOVIMENTA IL MAGAZZINO");
    if (phantom != QLatin1String("S") && phantom != QLatin1String("N"))
        fail(QStringLiteral("Articolo fantasma \"S\" o \"N\" !!!"), ArticleField::Phantom);
    // 5. subclass of the class
    const QString subclass = a.SOTTOCLASSE.trimmed();
    if (!subclass.isEmpty()) {
        // The subclass is looked up within the class, so the pair must match; a subclass typed
        // with a blank class is still looked up, with an empty class.
        if (const auto found = GetSottoClasse(dm, productClass, subclass))
            c.subclassDescription = found->Descrizione.trimmed();
        else
            fail(QStringLiteral("SottoClasse prodotto errata"), ArticleField::Subclass);
    }
    // 6. VAT code, required
    const QString vat = a.COD_IVA.trimmed();
    if (vat.isEmpty() || !FindVatCode(dm, vat, c.vatDescription, c.vatRate))
        fail(QStringLiteral("Iva errata "), ArticleField::VatCode);
    // 7. article type
    const QString type = a.PRODUZ_PROPRIA.trimmed();
    if (type.isEmpty() ||
        !GetGenericTableDescription(dm, QStringLiteral("TPARTICOLI"), type, c.typeDescription))
        fail(QStringLiteral("Tipo produzione errata "), ArticleField::Type);
    // 8. the code: an illegal character ends the checks
    const QChar inCode = illegalCharacter(a.CODART.trimmed());
    if (!inCode.isNull()) {
        fail(QStringLiteral("Attenzione! Codice Articolo con carattere non ammesso[") + inCode +
                 QStringLiteral("]"),
             ArticleField::Code);
        // Returns before the unit lookups below, so both unit descriptions stay empty in this
        // case.
        return c;
    }
    // 9. the description
    const QChar inDescription = illegalCharacter(a.DESCART.trimmed());
    if (!inDescription.isNull()) {
        fail(QStringLiteral("Attenzione! Descrizione Articolo con carattere non ammesso[") + inDescription +
                 QStringLiteral("]"),
             ArticleField::Description);
        return c;
    }
    // 10. what a saved article needs
    const bool purchaseUnit =
        codetables::GetDescrUnitaMisura(dm, a.UMACQ.trimmed(), c.purchaseUnitDescription);
    // Both units are looked up before the test of `full`, because a refresh needs their
    // descriptions too; a unit not found becomes an error only on save.
    const bool technicalUnit =
        codetables::GetDescrUnitaMisura(dm, a.UMTEC.trimmed(), c.technicalUnitDescription);
    if (!full) return c;
    // The last failure wins here as well: with code and technical unit both missing, the operator
    // first hears of the unit.
    if (a.CODART.trimmed().isEmpty()) fail(QStringLiteral("Codice Articolo richiesto"), ArticleField::Code);
    if (a.DESCART.trimmed().isEmpty())
        fail(QStringLiteral("Descrizione Articolo richiesta"), ArticleField::Description);
    if (!purchaseUnit) fail(QStringLiteral("Un. misura Acq errata !"), ArticleField::PurchaseUnit);
    if (!technicalUnit) fail(QStringLiteral("Un. misura Tec errata !"), ArticleField::TechnicalUnit);
    return c;
}

void RicalcolaPrezzi(DataModule& dm, records::TFART2Record& a, const Decimal& vatRate) {
    // A rate of 22 gives 1.22, the factor from net to list price.
    const Decimal factor = vatRate / Decimal(100) + Decimal(1);
    // Set before the branch, so the total cost is refreshed whichever way the prices are worked
    // out.
    a.COSTOIN = a.COSTOLA + a.COSTOCP + a.PZ_STD;
    CurrencyService currency(dm);
    const QString unit = QStringLiteral("U");
    // Without any cost there is nothing to mark up: the net price typed stands.
    const bool noCost = (a.COSTOCP + a.PZ_STD + a.COSTOLA).isZero();
    // With the setting on but all costs zero, the other branch runs and derives the list price
    // from the typed net price.
    if (Settings().CalcPrezzoDaRicarica && !noCost) {
        // RecalcPrices works on local copies. Five of them are written back below; cost and extra
        // are not, so the cost columns keep their values.
        Decimal cost = a.COSTOCP + a.PZ_STD;
        Decimal extra = a.COSTOLA;
        Decimal markup = a.P_RICARICA;
        Decimal step = a.ARROTONDAMENTO;
        Decimal list = a.PZ_LISTINO;
        Decimal net = a.PZ_IMPONIBILE;
        Decimal markedUp = a.PZ_RICARICATO;
        currency.RecalcPrices(cost, list, net, step, extra, markup, markedUp, factor);
        a.PZ_LISTINO = list;
        a.PZ_RICARICATO = markedUp;
        a.PZ_IMPONIBILE = net;
        a.P_RICARICA = markup;
        a.ARROTONDAMENTO = step;
    } else {
        // The net price is rounded first and the list price is computed from the rounded value, so
        // the two agree: a net of 10.00 at 22 percent gives 12.20. Markup, step and marked-up
        // price are left as they were.
        a.PZ_IMPONIBILE = currency.RoundCurrency(ValutaDitta(), unit, a.PZ_IMPONIBILE);
        a.PZ_LISTINO = currency.RoundCurrency(ValutaDitta(), unit, a.PZ_IMPONIBILE * factor);
    }
}

namespace {

// Insert and update both build their statement from this row, so they write the same set of
// columns.
db::Row articleRow(const records::TFART2Record& a) {
    db::Row row = records::emptyRow(records::layoutColumns<records::TFART2Record>());
    WriteFART2Record(a, row);
    return row;
}

} // namespace

QString InsertArticleRow(DataModule& dm, const records::TFART2Record& a) {
    const db::SqlFragment sql = records::insertStatement(QStringLiteral("FART2"), articleRow(a));
    return dm.ExecSql(QStringLiteral("FART2"), sql.sql, sql.params);
}

QString UpdateArticleRow(DataModule& dm, const records::TFART2Record& a) {
    // The key comes from the record itself, so a CODART changed in the record addresses another
    // row; this cannot rename an article.
    const db::SqlFragment sql = records::updateStatement(QStringLiteral("FART2"), articleRow(a),
                                                         {QStringLiteral("CODART")}, {a.CODART});
    return dm.ExecSql(QStringLiteral("FART2"), sql.sql, sql.params);
}

QString WriteInternalBarcode(DataModule& dm, const QString& code, const QString& barcode, bool known) {
    // `known` picks the statement without a look at the table, so the caller must have established
    // it beforehand.
    if (known) {
        const QString failure = dm.ExecSql(
            QStringLiteral("FBARCODES"),
            QStringLiteral("update FBARCODES set BC_INTERNO = ? where BC_CODART = ?"), {barcode, code});
        return failure.isEmpty() ? QString()
                                 : QStringLiteral("Errore Aggiornamento Barcodes per Articolo:") + failure;
    }
    const QString failure = dm.ExecSql(
        QStringLiteral("FBARCODES"),
        QStringLiteral("insert into FBARCODES (BC_CODART, BC_INTERNO) values (?, ?)"), {code, barcode});
    return failure.isEmpty() ? QString()
                             : QStringLiteral("Errore Inserimento Barcode Interno per Articolo:") + failure;
}

QString DeleteArticolo(DataModule& dm, const QString& code) {
    const QString failure =
        dm.ExecSql(QString(), QStringLiteral("delete from FART2 where CODART = ?"), {code.trimmed()});
    return failure.isEmpty() ? QString() : QStringLiteral("Errore in cancellazione articolo:") + failure;
}

bool WriteArticleConfirmation(DataModule& dm, const records::TFART2Record& a,
                              const ArticleConfirmWrites& writes) {
    const QString code = a.CODART.trimmed();
    if (writes.barcodes) {
        // An empty box falls back to the article code if codeIsBarcode is set, so article
        // "000000042" gets that as its barcode; otherwise the empty text itself is written.
        const QString barcode = writes.barcode.isEmpty() && writes.codeIsBarcode ? code : writes.barcode;
        const QString failure = WriteInternalBarcode(dm, code, barcode, writes.barcodeKnown);
        if (!failure.isEmpty()) {
            Messages::error(failure);
            // Stops before the cost history; nothing is undone here.
            return false;
        }
    }
    // Runs with barcodes switched off too, and its result is the answer of the whole step. The
    // snapshot is filled by position, so this order must follow the members of CostSnapshot.
    return WriteStoricoOggi(
        dm, code, CostSnapshot{a.PZ_STD, a.COSTOLA, a.COSTOCP, a.COSTOIN, a.PZ_LISTINO, a.PZ_IMPONIBILE});
}

} // namespace quarvo
