/*
 * Reads the electronic-invoice details that ReadLayoutData puts on a document: the exchange
 * system's type, the extension row of the head and the list of exemptions. The functions share no
 * state, and each runs its own queries through the DataModule it is given. The first two answer
 * nullopt when nothing matches, the last an empty string.
 */
#include "output/layouts/EInvoiceReferences.h"

#include "app/data/DataModule.h"
#include "app/util/DateHelpers.h"
#include "app/util/TextHelpers.h"

#include <set>

namespace quarvo {

std::optional<SdiDocumentType> GetTpDocumento(DataModule& dm, int number, const QDate& date) {
    QString code;
    // A number without a type code ends here, before any query.
    if (!SdiTipoDocCode(number, code)) return std::nullopt;
    // Both ends of the validity period are inclusive and a null end is open: an item with only
    // DK_DATE1 set holds from that day on.
    const auto row = dm.ReadOne(
        QStringLiteral(
            "select d.DK_DESCRIZIONE from FDTBKI d join FTTBKI t on t.TK_CODTAB = d.DK_CODTAB "
            "where t.TK_CODALF = 'TPDOCUMENTO' and d.DK_CODALF = ? "
            "and (d.DK_DATE1 is null or d.DK_DATE1 <= ?) and (d.DK_DATE2 is null or d.DK_DATE2 >= ?)"),
        {code, date, date});
    if (!row) return std::nullopt;
    return SdiDocumentType{code, row->text(QStringLiteral("DK_DESCRIZIONE")).trimmed()};
}

std::optional<records::TFTESS_DEXTRecord> ReadFtessDext(DataModule& dm, const QString& tipo,
                                                        const QString& cCliFor, const QDate& date,
                                                        const QString& number, const QString& destination) {
    // The destination is part of the key, so one document can have a different extension for each
    // destination code. It is the only key value trimmed here; the others are compared as passed.
    const auto row = dm.ReadOne(QStringLiteral("select * from FTESS_DEXT where TIPO = ? and C_CLIFOR = ? and "
                                               "D_DOCUMENTO = ? and N_DOCUMENTO = ? and CODDEST = ?"),
                                {tipo, cCliFor, date, number, destination.trimmed()});
    if (!row) return std::nullopt;
    records::TFTESS_DEXTRecord r;
    auto text = [&](const char* c) { return row->text(QString::fromLatin1(c)).trimmed(); };
    r.tipo = text("TIPO");
    r.c_clifor = text("C_CLIFOR");
    r.d_documento = row->dateTime(QStringLiteral("D_DOCUMENTO"));
    r.n_documento = text("N_DOCUMENTO");
    r.coddest = text("CODDEST");
    r.tipodocrif = text("TIPODOCRIF");
    r.rifnumriga = text("RIFNUMRIGA");
    r.iddocumento = text("IDDOCUMENTO");
    const QDate d = row->date(QStringLiteral("DATA"));
    // A missing date becomes BlankDate(), which IsEmptyDate in LayoutData.cpp recognises, so the
    // reference prints without a date.
    r.data = QDateTime(d.isValid() ? d : BlankDate(), QTime(0, 0));
    r.numitem = text("NUMITEM");
    r.codicecommconv = text("CODICECOMMCONV");
    r.codicecup = text("CODICECUP");
    r.codicecig = text("CODICECIG");
    return r;
}

QString GetDocEsenzioniText(DataModule& dm, const QString& tipo, const QString& cCliFor, const QDate& date,
                            const QString& number) {
    const db::Params key{tipo, cCliFor, date, number};
    // The set drops duplicates and fixes the print order: a code used on three lines and on an
    // expense appears once.
    std::set<QString> codes;
    for (const db::Row& r :
         dm.ReadRows(QStringLiteral("select distinct COD_IVA from FDETS where TIPO = ? and C_CLIFOR = ? and "
                                    "D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                     key))
        codes.insert(r.text(QStringLiteral("COD_IVA")).trimmed());
    for (const db::Row& r :
         dm.ReadRows(QStringLiteral("select COD_IVAI, COD_IVAN from FTESS where TIPO = ? and "
                                    "C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                     key)) {
        // Expenses carry their own codes on the head, which need not occur on any line.
        codes.insert(r.text(QStringLiteral("COD_IVAI")).trimmed());
        codes.insert(r.text(QStringLiteral("COD_IVAN")).trimmed());
    }
    QStringList items;
    for (const QString& code : codes) {
        if (code.isEmpty()) continue;
        const auto row =
            dm.ReadOne(QStringLiteral("select CTCI_CLAT06, CTCI_DERI from FCTCI where CTCI_EIVA = ? "
                                      "and CTCI_TICO = 'ES'"),
                       {code});
        // A code without an 'ES' row in FCTCI is left out of the text.
        if (!row) continue;
        // Code E10 with CTCI_CLAT06 "N4" and CTCI_DERI "Art.10" gives "E10=N4-Art.10".
        items << code + QLatin1Char('=') + row->text(QStringLiteral("CTCI_CLAT06")).trimmed() +
                     QLatin1Char('-') + row->text(QStringLiteral("CTCI_DERI")).trimmed();
    }
    return items.join(QStringLiteral(", "));
}

} // namespace quarvo
