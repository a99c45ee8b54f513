/*
 * Turns one invoice or note from the database into the content of an e-invoice file. BuildEInvoice
 * chooses format, recipient and split payment; buildXml then reads the document, rebuilds its VAT
 * rows, fills the writer's header and body, validates them and leaves a pending file, which
 * SaveEInvoiceFile writes at once or when the caller asks. The steps share one Build record: its
 * line counter runs through goods, charges and notes, so their order is the numbering in the file.
 * A step that must stop puts its reason in the record's error, while lesser trouble goes to the
 * caller's warnings.
 */
#include "einvoice/EInvoiceBuilder.h"

#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/db/ExactFraction.h"
#include "app/records/RecordFields.h"
#include "app/shell/FirmDataEdit.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/TextHelpers.h"
#include "documents/EInvoiceData.h"
#include "documents/LinePrice.h"
#include "einvoice/DocumentVatTables.h"
#include "einvoice/EInvoiceConfig.h"
#include "einvoice/EInvoiceDueDates.h"
#include "einvoice/EInvoiceHeader.h"
#include "einvoice/EInvoiceRegister.h"
#include "einvoice/EInvoiceSchema.h"
#include "einvoice/EInvoiceText.h"
#include "einvoice/EInvoiceWriter.h"
#include "partners/VatExemptions.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace quarvo {

namespace {

const QString CRLF = S("\r\n");
const QString Separator = S(" ----------- ");
// Must not exceed the length at which the body cuts a description: pieces larger than that would
// lose their ends.
constexpr int PieceLength = 1000;

bool blank(const QString& s) {
    return s.trimmed().isEmpty();
}

QString amount(const Decimal& d, int decimals) {
    return FormatAmount(d, decimals);
}

// What every step of one build shares.
struct Build {
    // The request and the warnings are held by reference, so both must outlive the build. The key
    // takes its values in the order type, party, DOCUMENTATA, number, date.
    Build(DataModule& d, const EInvoiceRequest& r, QStringList& w, EInvoiceFormat f)
        : dm(d), in(r), warnings(w), format(f), key{r.type, r.party, r.documentata, r.number, r.date} {}

    DataModule& dm;
    const EInvoiceRequest& in;
    QStringList& warnings;
    EInvoiceFormat format;
    EInvoiceDocKey key;
    QString ids;    // without the leading blank
    QString idLine; // " " + ids
    // When false, natures are fixed at N4, expense kinds are not looked up and no note lines are
    // written.
    bool newVer = true;
    // "S" under split payment, otherwise empty. It is written as the exigibility of the summary
    // rows and takes the VAT off the amount due.
    QString splitPayment;
    std::unique_ptr<EInvoiceWriter> writer;
    // Not owned here: it comes from the writer's first body and must not be used once the writer
    // has been reset at the end of buildXml.
    EInvoiceBody* body = nullptr;
    // The document's head (when there is one; the caller's or read here) and lines with an amount.
    const db::Row* head = nullptr;
    // Holds the head when it is read here. `head` then points into this member, so the record is
    // passed by reference and not moved during a build.
    std::optional<db::Row> ownHead;
    std::vector<db::Row> lines;
    // The VAT summary rows just rebuilt (by PRG), when the rebuild gave them; otherwise they are read.
    std::optional<std::vector<db::Row>> vatRows;
    // The last number given. Split descriptions, charges and notes all draw from it, which keeps
    // the numbers in the file in one unbroken sequence.
    int lineNumber = 0;
    // Rate and nature of the last document line, as formatted. Note lines borrow them, so that a
    // note at 22% adds no rate the summary does not have.
    QString lastRate, lastNature;
    QString error;
    std::optional<PendingEInvoiceFile> pending;

    bool b2b() const { return format == EInvoiceFormat::B2b; }

    // One group in the log: the separator, the messages and the document they belong to.
    void warn(const QStringList& messages) {
        warnings << Separator;
        warnings << messages;
        warnings << idLine;
    }

    // The cast follows the format, which holds because buildXml creates the writer, and so the
    // body, from that same format. The callers do not look at the result: a refused line sets the
    // body's error and shows up in the final validation.
    bool addLine(const B2bLineSection& line) {
        if (b2b()) return static_cast<B2bInvoiceBody*>(body)->AddDettaglioLinee(line);
        return static_cast<PaInvoiceBody*>(body)->AddDettaglioLinee(line);
    }
};

// Any kind but "C" is taken as a supplier, here and in partyWord.
QString partyTable(const QString& partyKind) {
    return partyKind == QLatin1String("C") ? S("FANAC") : S("FANAF");
}

QString partyWord(const QString& partyKind) {
    return partyKind == QLatin1String("C") ? S("Cliente: ") : S("Fornitore: ");
}

// The nature of a line at rate 0: "N4" unless the VAT code gives one; `missing` when the code has
// none (the warning then starts with `missingText`), which stops an FPR12 build on its lines.
struct NatureResult {
    QString nature = S("N4");
    bool missing = false;
};
// Finds the nature for a VAT code at rate 0. Without the new version it is N4 with a warning. With
// it, the code's own nature is used, and a code without one gives N4, a warning and `missing`. An
// FPA12 document goes on with that N4; an FPR12 one stops at its document lines.
NatureResult natureOf(Build& b, const QString& vatCode, const QString& missingText) {
    NatureResult r;
    if (!b.newVer) {
        b.warn({S(" WAR-Importo con iva = 0, codice natura esenzione fisso N4")});
        return r;
    }
    if (const auto n = GetVatNature(b.dm, vatCode)) {
        r.nature = *n;
        return r;
    }
    r.missing = true;
    b.warn({missingText + vatCode.trimmed()});
    return r;
}

// The declaration of intent on an exempt FPR12 line; false when its number is missing.
bool intentOf(Build& b, const QString& vatCode, const CustomerExemption& exemption, B2bLineSection& line) {
    // A code that is not one of a declaration of intent needs no data and counts as fine, so false
    // means just one thing: the number was needed and is missing.
    if (!IsDichIntentoCodIva(b.dm, vatCode.trimmed(), S("ES"))) return true;
    if (exemption.intentNumber.trimmed().isEmpty()) {
        b.warn({S(" ERR-Numero dichiarazione di intento mancante: ")});
        return false;
    }
    // Uses the first entry of the list; the others stay without TipoDato and the body skips them.
    OtherManagementData& d = line.AltriDatiGestionali[0];
    d.TipoDato = S("INTENTO");
    d.RiferimentoTesto = exemption.intentNumber.trimmed();
    d.RiferimentoData = FormatXmlDate(exemption.intentDate);
    return true;
}

// The description as the writer takes it: plain text (it escapes every value itself).
QString lineDescription(const db::Row& r) {
    // The extended description comes first. The trimming follows the flattening, so a text that
    // holds nothing printable gives way to the article's short description.
    QString d = FlattenLineBreaks(r.text(S("DESCR_ESTESA"))).trimmed();
    if (d.isEmpty()) d = r.text(S("DESCART")).trimmed();
    return d;
}

// How many characters of `text` make a piece that the file holds in at most PieceLength
// characters once escaped (a reference counts one, an accented vowel two).
qsizetype pieceSize(const QString& text) {
    qsizetype used = 0, i = 0;
    while (i < text.size()) {
        // A surrogate pair is taken as one step, so a character outside the basic plane is not cut
        // in two between pieces.
        const qsizetype step = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString escaped = XmlEscape(text.mid(i, step));
        const qsizetype weight = escaped.startsWith(QLatin1Char('&')) ? 1 : escaped.size();
        // Stops before the character that would not fit. After 998 plain letters an accented vowel
        // of weight 2 still fits, 998 + 2 = 1000; after 999 it does not, and the piece ends there
        // with 999 characters.
        if (used + weight > PieceLength) break;
        used += weight;
        i += step;
    }
    return i;
}

bool longerThanPiece(const QString& text) {
    return pieceSize(text) < text.size();
}

// The whole key: lines of a twin document that differs only in DOCUMENTATA are not this one's,
// and the key's index finds the lines at once.
const QString LineKey =
    S(" TIPO = ? and N_DOCUMENTO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and DOCUMENTATA = ?");

// The document lines; false when the FPR12 build stops.
bool addDocumentLines(Build& b, const CustomerExemption& exemption) {
    const std::vector<db::Row>& rows = b.lines;
    // The wording for the warning differs by format on the main line, while the pieces of a long
    // description use the same one for both.
    const QString natureText = b.b2b()
                                   ? S(" ERR-Codice natura esenzione non definita per codice esenzione/iva: ")
                                   : S(" ERR-Codice natura esenzione non definita per codice iva: ");
    const QString pieceNatureText = S(" ERR-Codice natura esenzione non definita per codice iva: ");
    for (const db::Row& r : rows) {
        const QString vatCode = r.text(S("COD_IVA")).trimmed();
        const Decimal rate = r.decimal(S("IVA"));
        // Rate 0 is what calls for a nature, on the line itself and on the pieces of its
        // description.
        const bool exempt = rate.isZero();
        // Sets the error and gives false, so that a stop reads as one return statement.
        const auto stop = [&](const QString& text) {
            b.error = text;
            return false;
        };
        const QString natureStop =
            S("Codice natura esenzione non definita per codice esenzione/iva: ") + vatCode;

        B2bLineSection base;
        // Type and article code are shared by the description pieces and the line itself. The body
        // drops the pair when the article code is blank.
        base.CodiceTipo = S("Cod.Art.Interno");
        base.CodiceValore = r.text(S("CODART"));
        QString description = lineDescription(r);
        // Splits off full pieces until the rest fits. A description of 2300 plain letters gives
        // two lines of 1000 letters with zero amounts, then the real line with the last 300 and
        // the figures. The trimming before the measure matches the one before the cut; without it,
        // blanks at the ends could make the two disagree.
        while (longerThanPiece(description.trimmed())) {
            description = description.trimmed();
            const qsizetype size = pieceSize(description);
            B2bLineSection piece = base;
            piece.NumeroLinea = QString::number(++b.lineNumber);
            piece.Descrizione = description.left(size);
            // Zero in quantity, price and total: the piece carries text and must not change the
            // sum of its rate.
            piece.Quantita = piece.PrezzoUnitario = piece.PrezzoTotale = amount(Decimal(), 5);
            piece.AliquotaIVA = amount(rate, 2);
            // A line at rate 0 needs its nature even with no amount, so the lookup and its stops
            // are repeated for the piece.
            if (exempt) {
                const NatureResult n = natureOf(b, vatCode, pieceNatureText);
                piece.Natura = n.nature;
                if (n.missing && b.b2b()) return stop(natureStop);
                if (b.b2b() && b.newVer && !intentOf(b, vatCode, exemption, piece))
                    return stop(S("Numero dichiarazione di intento mancante!"));
            }
            b.addLine(piece);
            // Drops exactly what went into the piece; since pieceSize gives at least one character
            // for a text that is not empty, the loop comes to an end.
            description = description.mid(size);
        }

        B2bLineSection line = base;
        // Taken after the pieces, so the line with the figures has the highest number of its
        // group.
        line.NumeroLinea = QString::number(++b.lineNumber);
        line.Descrizione = description.trimmed();
        Decimal list = r.decimal(S("LIST_NETTO"));
        // A return of -2 at 10.00 with an amount of -20.00 becomes quantity 2 at -10.00: the
        // product is still -20.00, and the check below works on the figures with their new signs.
        Decimal qty = r.decimal(S("QTA"));
        // The schema takes no negative quantity: a return keeps its sign on the unit price, so
        // that the line's total stays as it is.
        if (qty.sign() < 0) {
            qty = -qty;
            list = -list;
        }
        const Decimal total = r.decimal(S("IMPORTO"));
        const Decimal d1 = r.decimal(S("SCONTO_P1")), d2 = r.decimal(S("SCONTO_P2")),
                      d3 = r.decimal(S("SCONTO_P3"));
        line.Quantita = amount(qty, 5);
        line.PrezzoUnitario = amount(list, 5);
        line.UnitaMisura = r.text(S("UNMISURA"));
        // A discount that is not above 0 gets no type, and the body then writes no block for it.
        if (d1.sign() > 0) line.ScontoTipo1 = S("SC"), line.ScontoPercentuale1 = amount(d1, 2);
        if (d2.sign() > 0) line.ScontoTipo2 = S("SC"), line.ScontoPercentuale2 = amount(d2, 2);
        if (d3.sign() > 0) line.ScontoTipo3 = S("SC"), line.ScontoPercentuale3 = amount(d3, 2);
        line.PrezzoTotale = amount(total, 5);
        line.AliquotaIVA = amount(rate, 2);
        // Kept until after the amount check, so that the log also has the rounding message of a
        // line that stops for its nature.
        bool natureMissing = false;
        if (exempt) {
            const NatureResult n = natureOf(b, vatCode, natureText);
            line.Natura = n.nature;
            natureMissing = n.missing;
        }
        LineAmountCheck check;
        try {
            // Recomputes the line from price, quantity and discounts, as the receiver of the file
            // can do, and compares the result with the stored amount.
            check = CheckLineAmount(list, qty, d1, d2, d3, total);
        } catch (const DecimalError&) {
            // Figures whose product no number of the file holds: this document is refused by
            // its line, the run goes on with the others.
            return stop(S("Documento ") + b.ids + S(", riga ") + QString::number(b.lineNumber) +
                        S(" (articolo ") + r.text(S("CODART")).trimmed() +
                        S("): importo non calcolabile, fuori dai limiti (lis: ") + amount(list, 5) +
                        S(" qta: ") + amount(qty, 5) + S(" sc: ") + amount(d1, 2) + S("+") + amount(d2, 2) +
                        S("+") + amount(d3, 2) + S(")"));
        }
        if (!check.ok) {
            // The stored amount is the one on the document and stays. The unit price gives way: it
            // is replaced by one with 6 decimals that leads back to the amount, and the group in
            // the log shows both.
            line.PrezzoUnitario = amount(check.listPrice, 6);
            // The group names the document it belongs to, whatever the caller built before.
            b.warnings << Separator << S(" ERR(00423)- Arrotondamento per il calcolo degli sconti: ") + b.ids
                       << S("   ") + b.ids
                       << S("   Riga: ") + QString::number(b.lineNumber) + S(" Articolo: ") +
                              r.text(S("CODART")).trimmed() + S(" lis: ") + amount(list, 5) + S(" qta: ") +
                              amount(qty, 5) + S(" sc: ") + amount(d1, 2) + S("+") + amount(d2, 2) + S("+") +
                              amount(d3, 2)
                       << S("   Impo: ") + amount(total, 5) + S(" <> ") + S("calcImpo: ") +
                              amount(check.computed, 5) + S(" --> RicListNetto: ") +
                              amount(check.listPrice, 6)
                       << S(" --[RISOLTO] lis = ricListNetto: ") + amount(check.listPrice, 6) << S(" ");
        }
        if (natureMissing && b.b2b()) return stop(natureStop);
        if (exempt && b.b2b() && b.newVer && !intentOf(b, vatCode, exemption, line))
            return stop(S("Numero dichiarazione di intento mancante!"));
        b.addLine(line);
        // Overwritten by each line, so after the loop they belong to the last one. They stay empty
        // when the document has no lines with an amount.
        b.lastRate = line.AliquotaIVA;
        b.lastNature = line.Natura;
    }
    return true;
}

// The document's VAT summary rows by PRG: those the rebuild just wrote, or read back.
const std::vector<db::Row>& vatRows(Build& b) {
    // Reads the rows at the first use and keeps them. The discount lines and the summary thus work
    // on the same rows, and a second call costs no query.
    if (!b.vatRows)
        b.vatRows =
            b.dm.ReadRows(S("select * from FTESS_DIVA where TIPO = ? and C_CLIFOR = ? and DOCUMENTATA = "
                            "? and D_DOCUMENTO = ? and N_DOCUMENTO = ? order by PRG"),
                          {b.in.type, b.in.party, b.in.documentata, b.in.date, b.in.number});
    return *b.vatRows;
}

// An expense, stamp or discount line: one of quantity 1 or none, amounts with two decimals.
B2bLineSection chargeLine(Build& b, const QString& kind, const QString& description, const Decimal& value,
                          const Decimal& rate, bool withQuantity) {
    B2bLineSection l;
    // The number is taken as soon as the record is made. A caller must add the line it gets, or
    // the file would have a gap in its numbers.
    l.NumeroLinea = QString::number(++b.lineNumber);
    l.TipoCessionePrestazione = kind;
    l.Descrizione = description;
    if (withQuantity) {
        l.Quantita = amount(Decimal(1), 5);
        l.UnitaMisura = S("N.");
    }
    // Quantity is 1 or absent, so unit price and total are the same figure.
    l.PrezzoUnitario = l.PrezzoTotale = amount(value, 2);
    l.AliquotaIVA = amount(rate, 2);
    return l;
}

// The nature of an expense, stamp or discount line at rate 0, with FPR12's intent data; a missing
// nature or intent number only warns.
void chargeNature(Build& b, B2bLineSection& l, const QString& vatCode, const QString& missingText,
                  const CustomerExemption& exemption) {
    // N4 is the starting value and stays when the lookup finds nothing, so the line goes out with
    // a nature in any case.
    l.Natura = S("N4");
    if (!b.newVer) {
        b.warn({S(" WAR-Importo con iva = 0, codice natura esenzione fisso N4")});
        return;
    }
    if (const auto n = GetVatNature(b.dm, vatCode))
        l.Natura = *n;
    else
        b.warn({missingText + vatCode.trimmed()});
    if (b.b2b()) intentOf(b, vatCode, exemption, l);
}

// Adds the lines for what the head charges beyond the goods: taxed expenses, expenses outside VAT,
// stamp duty and the discount on the whole document. They follow the goods and come before the
// notes.
void addChargeLines(Build& b, const db::Row& totals, const GeneralDataResult& general,
                    const CustomerExemption& exemption) {
    const Decimal taxedExpenses = totals.decimal(S("SPESE_IVA"));
    const Decimal taxedRate = totals.decimal(S("PSPESE_IVA"));
    const Decimal exemptExpenses = totals.decimal(S("SPESE_NOIVA"));
    QString description;
    if (taxedExpenses.sign() > 0) {
        // The description of the expense kind is tried with the new version alone; when that
        // fails, or without it, a fixed text with the rate is used.
        if (!(b.newVer && GetExpenseDescription(b.dm, totals.text(S("TIP_SPESAI")).trimmed(), description)))
            description = S("SPESE ACCESSORIE AL ") + amount(taxedRate, 2) + S("%");
        b.addLine(chargeLine(b, S("AC"), description, taxedExpenses, taxedRate, true));
    }
    if (exemptExpenses.sign() > 0) {
        if (b.newVer) {
            // The same variable may still hold the text of the taxed expenses.
            // GetExpenseDescription clears it on entry and the fallback overwrites it, so that
            // text cannot slip into this line.
            if (!GetExpenseDescription(b.dm, totals.text(S("TIP_SPESAN")).trimmed(), description))
                description = S("SPESE ACCESSORIE ESENTI");
        } else {
            description = totals.text(S("DSPESE_NOIVA")).trimmed();
            if (description.isEmpty()) description = S("SPESE ACCESSORIE ESENTI");
        }
        B2bLineSection l = chargeLine(b, S("AC"), description, exemptExpenses, Decimal(), true);
        chargeNature(b, l, totals.text(S("COD_IVAN")),
                     S(" ERR-Codice natura esenzione non definita per codice iva: "), exemption);
        b.addLine(l);
    }
    // A virtual stamp gets no line. One that is not virtual is charged as a line of its own,
    // without quantity and at rate 0.
    if (general.stampAmount.sign() > 0 && !general.virtualStamp) {
        B2bLineSection l = chargeLine(b, QString(), S("BOLLI"), general.stampAmount, Decimal(), false);
        // N1 stands unless the stamp's VAT code has a nature of its own.
        l.Natura = S("N1");
        if (b.newVer && !blank(general.stampVatCode)) {
            if (const auto n = GetVatNature(b.dm, general.stampVatCode))
                l.Natura = *n;
            else
                b.warn({S(" ERR-Codice natura esenzione non definita per codice iva (Bolli): ") +
                        general.stampVatCode});
            if (b.b2b()) intentOf(b, general.stampVatCode, exemption, l);
        }
        b.addLine(l);
    }
    const Decimal discount = totals.decimal(S("SCONTO"));
    if (!discount.isZero()) {
        // A rate's taxable amount holds the taxed expenses, which have their own line (above) and
        // no discount: the discount line carries only what the discount took off the goods.
        bool expensesTaken = taxedExpenses.sign() <= 0;
        for (const db::Row& r : vatRows(b)) {
            const Decimal rate = r.decimal(S("PER_IVA"));
            // The taxable amount less the goods is what the discount took off, as a negative
            // figure. Goods of 1000 with a 10% discount and 50 of expenses at the same rate give
            // 950 - 1000 = -50; less the 50 of expenses that is -100. The lines then add up to
            // 1000 + 50 - 100 = 950, the taxable amount of the row.
            Decimal value = r.decimal(S("IMPONIBILE")) - r.decimal(S("IMPTMERCE"));
            if (!expensesTaken && rate.sign() > 0 && rate == taxedRate) {
                // Rounded to two decimals like the expense line itself, so the two cancel out to
                // the cent. The flag lets it happen once, even if several rows share the rate.
                value -= taxedExpenses.round(2);
                expensesTaken = true;
            }
            // A row the discount did not touch gets no line.
            if (value.isZero()) continue;
            B2bLineSection l =
                chargeLine(b, S("SC"),
                           S("Sconto del ") + amount(discount, 2) +
                               S("% su beni e/o servizi con iva/esenzione al ") + amount(rate, 2) + S("%"),
                           value, rate, false);
            if (rate.isZero()) {
                // The nature of its summary row, which counts it among its own amounts.
                const QString code = r.text(S("COD_IVA")).trimmed();
                const auto n = b.newVer ? GetVatNature(b.dm, code) : std::nullopt;
                l.Natura = n.value_or(S("N4"));
                if (b.newVer && !n)
                    b.warn(
                        {S(" ERR-Codice natura esenzione non definita per codice iva (Sconto Tot.Doc.): ") +
                         code});
            }
            b.addLine(l);
        }
    }
}

// Adds the customer's notes about delivery, weight and destination as lines without amounts, cut
// into pieces when long. It runs after the goods, from which it borrows rate and nature.
void addNoteLines(Build& b, const QString& sdiType) {
    if (!b.newVer) return;
    // The type given to the exchange system and the date decide whether the notes list the
    // delivery notes behind the invoice or describe the invoice itself.
    const bool deferred = IsDeferredTpDocumentoCode(b.dm, sdiType, b.in.date);
    const auto text = deferred
                          ? BuildDeferredInvoiceNotes(b.dm, b.in.type, b.in.party, b.in.date, b.in.number)
                          : BuildInvoiceNotes(b.dm, b.in.type, b.in.party, b.in.date, b.in.number);
    if (!text || blank(*text)) return;
    QString rest = *text;
    while (!rest.isEmpty()) {
        // At least one character is taken each time, so the loop ends whatever pieceSize answers.
        const qsizetype size = std::max<qsizetype>(1, pieceSize(rest));
        B2bLineSection l;
        l.NumeroLinea = QString::number(++b.lineNumber);
        l.CodiceTipo = S("NOTE");
        l.CodiceValore = deferred ? S("NOTEDDT") : S("NOTEFAT");
        l.Descrizione = rest.left(size);
        l.Quantita = l.PrezzoUnitario = l.PrezzoTotale = amount(Decimal(), 5);
        // A document of charges only has no line to borrow from.
        l.AliquotaIVA = b.lastRate.isEmpty() ? amount(Decimal(), 2) : b.lastRate;
        // With a borrowed rate the nature goes along with it, empty when that line was taxed.
        // Without one the rate is 0 and needs a nature, so N4 is used.
        l.Natura = b.lastRate.isEmpty() ? S("N4") : b.lastNature;
        b.addLine(l);
        rest = rest.mid(size);
    }
}

// Writes one summary row for each VAT row of the document, then a row for expenses whose rate or
// code none of them had. Without that last step the charge lines could stand at a rate with no
// summary.
void addSummary(Build& b, const db::Row& totals) {
    const Decimal taxedExpenses = totals.decimal(S("SPESE_IVA"));
    const Decimal taxedRate = totals.decimal(S("PSPESE_IVA"));
    const Decimal exemptExpenses = totals.decimal(S("SPESE_NOIVA"));
    const QString exemptCode = b.newVer ? totals.text(S("COD_IVAN")).trimmed() : QString();
    const QString headNote = b.newVer ? QString() : totals.text(S("DSPESE_NOIVA")).trimmed();
    const QString missingText = S(" ERR-Codice natura esenzione non definita per codice iva: ");
    // Tell whether a VAT row has already been met that covers the taxed or the exempt expenses.
    bool taxedMark = false, exemptMark = false;
    // Used for rows at rate 0. A code without a nature is logged and gets N4, and the summary goes
    // on.
    const auto nature = [&](const QString& code) {
        if (!b.newVer) {
            b.warn({S(" WAR-Importo con iva = 0, codice natura esenzione fisso N4")});
            return S("N4");
        }
        if (const auto n = GetVatNature(b.dm, code)) return *n;
        b.warn({missingText + code});
        return S("N4");
    };
    // With the new version a row with a nature quotes the description of its VAT code, and a taxed
    // row quotes nothing. Without it, the rows take the expense text of the head.
    const auto reference = [&](const QString& natura, const QString& code) {
        return b.newVer && !natura.isEmpty() ? GetVatDescription(b.dm, code) : headNote;
    };
    // Split payment concerns the VAT charged: a row with a nature has none, and the exchange
    // system refuses "S" beside a reverse charge. Such rows stay immediate (left out).
    const auto exigibility = [&](const SummarySection& s) {
        return s.Natura.isEmpty() ? b.splitPayment : QString();
    };
    for (const db::Row& r : vatRows(b)) {
        const Decimal rate = r.decimal(S("PER_IVA"));
        const QString code = r.text(S("COD_IVA")).trimmed();
        SummarySection s;
        s.AliquotaIVA = amount(rate, 2);
        if (rate.isZero()) s.Natura = nature(code);
        // Taxed expenses belong to the row with their rate, exempt ones to the row at rate 0 that
        // also has their VAT code, because two exemptions at rate 0 are separate rows.
        if (!taxedExpenses.isZero() && !taxedMark && taxedRate == rate) taxedMark = true;
        if (!exemptExpenses.isZero() && !exemptMark && rate.isZero() && code == exemptCode) exemptMark = true;
        s.ImponibileImporto = amount(r.decimal(S("IMPONIBILE")), 2);
        s.Imposta = amount(r.decimal(S("IMPOSTA")), 2);
        s.EsigibilitaIVA = exigibility(s);
        s.RiferimentoNormativo = reference(s.Natura, code);
        b.body->AddDatiRiepilogo(s);
    }
    if (!taxedExpenses.isZero() && !taxedMark) {
        SummarySection s;
        s.AliquotaIVA = amount(taxedRate, 2);
        s.ImponibileImporto = amount(taxedExpenses, 2);
        // The tax is worked out here because no VAT row gives it: expenses of 50 at 22 make 50 *
        // 22 / 100 = 11. The division keeps 4 decimals and the text is then written with two.
        s.Imposta = amount(Decimal::divide(taxedExpenses * taxedRate, Decimal(100), 4), 2);
        s.EsigibilitaIVA = exigibility(s);
        b.body->AddDatiRiepilogo(s);
    }
    if (!exemptExpenses.isZero() && !exemptMark) {
        SummarySection s;
        s.AliquotaIVA = amount(Decimal(), 2);
        s.Imposta = amount(Decimal(), 2);
        s.ImponibileImporto = amount(exemptExpenses, 2);
        s.Natura = nature(exemptCode);
        s.RiferimentoNormativo = reference(s.Natura, exemptCode);
        s.EsigibilitaIVA = exigibility(s);
        b.body->AddDatiRiepilogo(s);
    }
}

// Fills the payment data, which are optional: trouble here is logged and leaves the section out,
// but does not stop the document. Clearing the body's payment conditions is what drops the
// section.
void addPayment(Build& b, const db::Row& totals) {
    const QString& gpag = EInvoiceSettings().gpag;
    QString sql;
    // The setting and the version must agree, otherwise no payment data are written. Both queries
    // give the same column names, so the rest of the routine serves either; they differ in the
    // table T_PAGAMENTO is taken from.
    if (gpag == QLatin1String("FPAGA") && b.newVer)
        sql = S("select t.CO_PAGAMENTO, p.D_PAGAMENTO, p.TRAMITE_BANCA, t.BANCA_COD_BBAN, t.BANCA_ABI_CAB, "
                "p.N_RATE, p.T_PAGAMENTO from FTESS t join FPAGA p on p.C_PAGAMENTO = t.CO_PAGAMENTO");
    else if (gpag == QLatin1String("FPAGA_MAP") && !b.newVer)
        sql = S("select t.CO_PAGAMENTO, p.D_PAGAMENTO, p.TRAMITE_BANCA, t.BANCA_COD_BBAN, t.BANCA_ABI_CAB, "
                "p.N_RATE, m.T_PAGAMENTO from FTESS t join FPAGA p on p.C_PAGAMENTO = t.CO_PAGAMENTO join "
                "FPAGA_MAP m on "
                "m.C_PAGAMENTO = p.C_PAGAMENTO");
    else
        return;
    const auto row = b.dm.ReadOne(sql + S(" where t.TIPO = ? and t.C_CLIFOR = ? and t.DOCUMENTATA = ? and "
                                          "t.D_DOCUMENTO = ? and t.N_DOCUMENTO = ?"),
                                  {b.in.type, b.in.party, b.in.documentata, b.in.date, b.in.number});
    // The joins are inner, so a payment term missing from its table also ends here, with no
    // payment data and no warning.
    if (!row) return;
    const QString code = row->text(S("CO_PAGAMENTO")).trimmed();
    const QString kind = row->text(S("T_PAGAMENTO")).trimmed();
    const qint64 instalments = row->integer(S("N_RATE"));
    QString& conditions = b.body->CondizioniPagamento;
    // One instalment is a payment in full, TP02; more than one is a payment by instalments, TP01.
    // With none recorded the conditions stay blank and no instalment is added.
    if (instalments == 1)
        conditions = S("TP02");
    else if (instalments > 1)
        conditions = S("TP01");
    else
        b.warnings << S("WAR-Rate pagamento non valorizzate: ") << b.ids
                   << S("Dati pagamento (facoltativi) non riportati in XML!");
    PaymentSection p;
    const auto mode = GetPaymentMode(b.dm, kind);
    p.ModalitaPagamento = mode.value_or(QString());
    const QString codes = S("(CPag: ") + code + S("-") + S("TPag: ") + kind + S("-") + S("MPag: ") +
                          p.ModalitaPagamento + S(")");
    if (!mode) {
        b.warnings << MissingPaymentModeText(code, row->text(S("D_PAGAMENTO")), kind) << b.ids
                   << S(" Dati pagamento (facoltativi) non riportati in XML!");
        // Without a payment mode the section is dropped, yet the due dates are still computed
        // below, so that an error there is reported in the same run.
        conditions.clear();
    }
    if (row->text(S("TRAMITE_BANCA")).trimmed() == QLatin1String("S")) {
        // The account's IBAN, Italian or (typed whole on the card) foreign.
        const QString iban = row->text(S("BANCA_COD_BBAN")).trimmed();
        static const QRegularExpression ibanForm(S("^[A-Z]{2}[0-9]{2}[A-Za-z0-9]{11,30}$"));
        const bool italian = iban.startsWith(S("IT")) || iban.startsWith(S("SM"));
        // Accounts of Italy and San Marino must have 27 characters. Others need two capital
        // letters, two digits and 11 to 30 more characters, so 15 to 34 in all. What does not fit
        // is left out, and the payment goes on without an IBAN.
        if (italian ? iban.size() == 27 : ibanForm.match(iban).hasMatch()) p.IBAN = iban;
        const QString abiCab = row->text(S("BANCA_ABI_CAB"));
        // The column holds both codes in one text of exactly 10 characters, five for the ABI and
        // five for the CAB. Another length cannot be split reliably and gives neither.
        if (abiCab.size() == 10) {
            p.ABI = abiCab.left(5);
            p.CAB = abiCab.mid(5, 5);
        }
    }
    const Decimal taxable = totals.decimal(S("TOT_IMPONIBILE"));
    const Decimal vat = totals.decimal(S("TOT_IMPOSTA"));
    // Under split payment the customer pays everything but the VAT: stamp duty and the expenses
    // outside VAT included.
    const Decimal total = totals.decimal(S("TOT_DOCUMENTO"));
    // A document of 122 with 22 of VAT is due for 100 under split payment and for 122 otherwise.
    // The instalments are computed on this figure.
    const Decimal due = b.splitPayment == QLatin1String("S") ? total - vat : total;
    TScadenzeFE dates;
    QString error;
    if (!ComputeEInvoiceDueDates(b.dm, code, dates, error, b.in.date, due, vat, taxable)) {
        b.warnings << S("WAR-Errore calcolo scadenze pagamenti: ") + error << b.ids << codes
                   << S(" Dati pagamento (facoltativi) non riportati in XML!");
        conditions.clear();
        return;
    }
    // Conditions may have been cleared above or never set; instalments without them would not
    // reach the file.
    if (blank(conditions)) return;
    // Bounded by the count of instalments and by the size of the list, so a count larger than the
    // list does not read past its end.
    for (int i = 0; i < dates.NumRate && i < static_cast<int>(dates.Rate.size()); ++i) {
        PaymentSection instalment = p;
        instalment.DataScadenzaPagamento = FormatXmlDate(dates.Rate[static_cast<size_t>(i)].DataScadenza);
        instalment.ImportoPagamento = amount(dates.Rate[static_cast<size_t>(i)].Importo, 2);
        b.body->AddDettaglioPagamento(instalment);
    }
}

// The head (unless the caller brought it) and the lines with an amount.
void readDocument(Build& b) {
    // The values follow the order of the placeholders in LineKey: type, number, party, date,
    // DOCUMENTATA. Both queries below use that order.
    const db::Params key{b.in.type, b.in.number, b.in.party, b.in.date, b.in.documentata};
    if (b.in.head) {
        // The caller's row is borrowed, not copied, and must live as long as the build.
        b.head = b.in.head;
    } else {
        b.ownHead = b.dm.ReadOne(S("select * from FTESS where") + LineKey, key);
        // No head is not an error yet: with a plain key, sdiDocumentType then finds no type and
        // buildXml stops there.
        b.head = b.ownHead ? &*b.ownHead : nullptr;
    }
    // The columns the VAT tables, the lines and the delivery notes take.
    b.lines = b.dm.ReadRows(
        S("select TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, DESCART, "
          "DESCR_ESTESA, UNMISURA, QTA, LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3, IMPORTO, COD_IVA, IVA, "
          "NU_DOCUMENTO, DA_DOCUMENTO from FDETS where") +
            LineKey + S(" and IMPORTO <> 0 order by PROGRESSIVO"),
        key);
}

// The lookups by the trimmed key find this very document when trimming changes nothing.
bool plainKey(const EInvoiceRequest& in) {
    // An empty DOCUMENTATA rules the short way out too, since the lookup then ignores that part of
    // the key.
    return in.party.trimmed() == in.party && in.type.trimmed() == in.type &&
           in.number.trimmed() == in.number && !in.documentata.isEmpty();
}

std::optional<QString> sdiDocumentType(Build& b) {
    // A key that trimming would change goes through the lookup that trims it, which may find the
    // row under another spelling; the head read by the exact key might be missing.
    if (!plainKey(b.in))
        return GetSdiDocumentType(b.dm, b.in.party, b.in.type, b.in.number, b.in.date, b.in.documentata);
    QString code;
    // No value when there is no head or when its RIF_REGF stands for no type of the exchange
    // system.
    if (!b.head || !SdiTipoDocCode(static_cast<int>(b.head->integer(S("RIF_REGF"))), code))
        return std::nullopt;
    return code;
}

std::optional<db::Row> readParty(DataModule& dm, const QString& partyKind, const QString& party) {
    return ReadLookup(dm, S("select * from ") + partyTable(partyKind) + S(" where C_CLIFOR = ?"),
                      {party.trimmed()});
}

// The firm row whole, for the seller section.
std::optional<records::TFDITTRecord> readFirm(DataModule& dm) {
    const auto row = ReadLookup(dm, S("select * from FDITT where CODDITTA = 1"));
    if (!row) return std::nullopt;
    records::TFDITTRecord rec;
    records::readRecord(*row, rec);
    return rec;
}

records::TFTESS_DEXTRecord readExtension(DataModule& dm, const EInvoiceRequest& in) {
    const auto row = dm.ReadOne(S("select first 1 * from FTESS_DEXT where TIPO = ? and C_CLIFOR = ? and "
                                  "D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                                {in.type.trimmed(), in.party.trimmed(), in.date, in.number.trimmed()});
    // Most fields are optional, so a document without extension gets an empty record instead of an
    // error. An FPA12 build later refuses it for want of order and CIG.
    if (!row) return EmptyEInvoiceExtension();
    records::TFTESS_DEXTRecord rec;
    records::readRecord(*row, rec);
    // Null and zero dates are both turned into BlankDate, so that buildXml has one value to test
    // before it writes the date.
    if (!rec.data.isValid() || rec.data.date() == db::zeroDate()) rec.data = QDateTime(BlankDate(), QTime());
    return rec;
}

// The twin builders in one: the format decides the records, the texts and the stops.
bool buildXml(Build& b, const QString& partyKind, const QString& recipient, const QString& pec) {
    const bool pa = !b.b2b();
    const bool national = b.in.nationality.trimmed() == QLatin1String("N");
    QString recipientCode = recipient;
    // Outside Italy there is no recipient code; the exchange system takes seven X in its place,
    // whatever the party's card says.
    if (!pa && !national) recipientCode = S("XXXXXXX");

    const auto firmIds = ReadFirmTaxIds(b.dm);
    if (!firmIds) {
        b.error = pa ? S("00-Dati ditta (cedente) inesistenti o errati  (  ), Fine elaborazione!")
                     : S("00-Dati ditta (cedente) inesistenti o errati (nazione:: P.Iva:: codfis::), Fine "
                         "elaborazione!");
        return false;
    }
    // The seller must be Italian and have a VAT number, which also goes into the file name. This
    // comes before the document is read, as nothing could be built without it.
    if (firmIds->Nazione != QLatin1String("IT") || blank(firmIds->Piva)) {
        b.error = pa ? S("01-Dati ditta (cedente) inesistenti o errati (") + firmIds->Nazione +
                           firmIds->Piva + S("), Fine elaborazione!")
                     : S("01-Dati ditta (cedente) inesistenti o errati (nazione:") + firmIds->Nazione +
                           S(": P.Iva:") + firmIds->Piva + S(":), Fine elaborazione!");
        return false;
    }
    const QString noType =
        S("Tipologia documento inesistente: ") + b.ids + S(",") + CRLF + S(" Fine elaborazione!");
    // Must come before sdiDocumentType, which takes the type from the head read here.
    readDocument(b);
    const auto sdiType = sdiDocumentType(b);
    if (!sdiType) {
        b.error = noType;
        return false;
    }

    EInvoiceWriterSetup setup;
    setup.programFolder = b.in.programFolder;
    setup.copyFolder = b.in.copyFolder;
    setup.transmitterCountry = firmIds->Nazione;
    setup.transmitterCode = firmIds->cfiscale;
    // The file is named after the VAT number, while the transmitter is identified by the tax code;
    // the two may differ and are not interchangeable.
    setup.fileNameCode = firmIds->Piva;
    setup.progressive = b.in.progressive;
    setup.recipientCode = recipientCode;
    setup.flushEachFile = b.in.flushEachFile;
    if (!pa) setup.recipientPec = pec;
    if (pa) {
        auto w = std::make_unique<PaInvoiceWriter>(setup);
        // The body is fetched while the writer still has its own type. Moving the pointer into the
        // record does not move the writer, so the body's address stays good.
        b.body = w->GetBody(1);
        b.writer = std::move(w);
    } else {
        auto w = std::make_unique<B2bInvoiceWriter>(setup);
        b.body = w->GetBody(1);
        b.writer = std::move(w);
    }

    const records::TFTESS_DEXTRecord ext = readExtension(b.dm, b.in);

    RebuildRequest rebuild;
    rebuild.party = b.in.party;
    rebuild.type = b.in.type;
    rebuild.number = b.in.number;
    rebuild.date = b.in.date;
    // Rebuilds the VAT rows and totals before anything reads them, so the file is made from
    // figures that match the present lines. Head and lines are handed over to spare a second
    // reading.
    const RebuildResult rebuilt = RebuildDocumentExtensions(b.dm, rebuild, b.in.documentata, b.head, b.lines);
    if (!rebuilt.ok) {
        b.error = S("Generazioni estenzioni DIVA, DTOT con errori: ") + b.ids + S(",") + CRLF +
                  rebuilt.error + CRLF + S(" Fine elaborazione!");
        return false;
    }

    const auto firm = readFirm(b.dm);
    // Register data the schema would refuse are named as the firm's form shows them.
    if (firm) {
        if (const QString missing = MissingReaField(*firm); !missing.isEmpty()) {
            b.error = IncompleteReaText(missing);
            return false;
        }
    }
    const bool sellerOk =
        firm &&
        (pa ? static_cast<PaInvoiceWriter*>(b.writer.get())->SetCedentePrestatore(FillPaSeller(*firm))
            : static_cast<B2bInvoiceWriter*>(b.writer.get())->SetCedentePrestatore(FillB2bSeller(*firm)));
    if (!sellerOk) {
        b.error = S("Cedente-Prestatore dati non completi:") + b.writer->GetLastError(true) +
                  S(", Fine elaborazione!");
        return false;
    }
    const auto partyRow = readParty(b.dm, partyKind, b.in.party);
    std::optional<db::Row> totals;
    if (rebuilt.totals && b.head) {
        // The rebuild's own rows and totals are used when it gives them, completed with the texts
        // of the head. Otherwise the totals are read back, and vatRows reads its rows when first
        // asked.
        b.vatRows = rebuilt.vatRows;
        totals = WithHeadTexts(*rebuilt.totals, *b.head);
    } else {
        totals = ReadEInvoiceTotals(b.dm, b.key);
    }
    if (!partyRow || !totals) {
        b.error = S("Cessionario-Committente dati inesistenti: ") + b.in.party.trimmed() +
                  S(", Fine elaborazione!");
        return false;
    }
    b.writer->SetCessionarioCommittente(FillBuyer(*partyRow, national, b.format));

    const GeneralDataResult general =
        FillGeneralData(b.dm, b.key, *totals, *sdiType, b.vatRows ? &*b.vatRows : nullptr);
    if (!general.error.isEmpty()) {
        b.error = general.error;
        return false;
    }
    // A warning from the general data stops the document just as an error does, and is logged as
    // well. An error text already present, such as the caller's, is not overwritten.
    if (!general.warning.trimmed().isEmpty()) {
        b.warn({S(" ") + general.warning});
        // A stop needs its reason where the register keeps it.
        if (b.error.trimmed().isEmpty()) b.error = general.warning;
        return false;
    }
    if (!b.body->AddDatiGeneraliDocumento(general.section)) {
        b.error = b.body->GetLastError();
        return false;
    }
    // Public administrations refuse an invoice without order and CIG, so this is caught here with
    // a text that names the two fields.
    if (pa && (blank(ext.iddocumento) || blank(ext.codicecig))) {
        b.error = S("Fattura PA: Rif.ordine obbligatori mancanti (idDocumento, Codice CIG)") + CRLF + b.ids +
                  S(",") + CRLF + S(" Fine elaborazione!");
        return false;
    }
    const QDate refDate = ext.data.date();
    // Called even when all references are blank, because this call marks the general section as
    // present. Its result is not tested: an FPA12 body with an unknown kind is refused by the
    // validation further on.
    b.body->AddDocumentoCorrelato(
        ext.tipodocrif.trimmed(), ext.rifnumriga.trimmed(), ext.iddocumento.trimmed(),
        refDate.isValid() && refDate != BlankDate() ? FormatXmlDate(refDate) : QString(),
        ext.numitem.trimmed(), ext.codicecommconv.trimmed(), ext.codicecup.trimmed(),
        ext.codicecig.trimmed());
    // With a plain key the lines already read serve for the delivery notes too; otherwise they are
    // looked up in the database.
    if (plainKey(b.in))
        AddDeliveryNoteReferences(b.key, b.lines, *b.body);
    else
        AddDeliveryNoteReferences(b.dm, b.key, *b.body);

    QString exemptionError;
    // A customer without an exemption gets an empty record. Its blank number is what makes
    // intentOf refuse a code that needs a declaration.
    const CustomerExemption exemption =
        GetCustomerExemption(b.dm, b.in.party, b.in.date, exemptionError).value_or(CustomerExemption{});
    // The order of these calls is fixed: they share the line counter, and the notes borrow rate
    // and nature from the last document line. Just the document lines can stop the build here; the
    // other steps log their trouble.
    if (!addDocumentLines(b, exemption)) return false;
    addChargeLines(b, *totals, general, exemption);
    addNoteLines(b, *sdiType);
    addSummary(b, *totals);
    addPayment(b, *totals);

    // The errors the Add operations left in the body come out here, along with missing sections
    // and plain natures.
    if (!b.writer->Validate()) {
        b.error = S("Fattura in errore:") + b.writer->GetLastError(true);
        return false;
    }
    PendingEInvoiceFile file;
    if (!b.writer->TargetPaths(file.path, file.copyPath)) {
        b.error = S("Impossibile salvare in file. Errore:") + b.writer->GetLastError(true);
        return false;
    }
    QStringList xml;
    // The lines are built once, searched for characters that cannot be written, and then turned
    // into the content. The check sees exactly what the file would hold.
    b.writer->BuildXml(xml);
    // A character the schema cannot take is named here, with its field, before any file is written.
    if (const auto refused = UnwritableCharacterIn(xml)) {
        b.error = S("Fattura in errore: ") + UnwritableCharacterText(*refused, b.ids);
        return false;
    }
    file.content = EInvoiceWriter::XmlContent(xml);
    file.flushEachFile = b.in.flushEachFile;
    file.format = b.format;
    file.documentIds = b.ids;
    // From here on the body pointer is dead; what is needed later has been copied into the pending
    // file.
    b.writer.reset();
    b.pending = std::move(file);
    return true;
}

} // namespace

// The message tells a wrong value from a missing one: for SOCIOUNICO it says that the field is
// wrong, for the other columns that it is lacking. The field is named by its caption on the firm's
// form.
QString IncompleteReaText(const QString& column) {
    const bool wrong = column == QLatin1String("SOCIOUNICO");
    return S("Cedente-Prestatore dati non completi: ") + (wrong ? S("è errato") : S("manca")) +
           S(" il campo \"") + FirmFieldCaption(column) +
           S("\" dell'iscrizione REA nei \"Dati di base DITTA\" (menu Sistema), Fine elaborazione!");
}

QString EInvoiceDocumentIds(const QString& party, const QString& type, const QString& number,
                            const QDate& date) {
    return party.trimmed() + S("-") + type.trimmed() + S("-") + number.trimmed() + S("-") +
           DateToSqlText(date);
}

// A customer without a row here is no public office and gives no value, and so does a supplier.
// The row may also hold SPLPAY instead of an office, which BuildEInvoice treats as split payment
// with an ordinary FPR12 file.
std::optional<QString> GetPaOffice(DataModule& dm, const QString& partyKind, const QString& party) {
    if (partyKind != QLatin1String("C")) return std::nullopt;
    const auto row =
        ReadLookup(dm, S("select CODUFFICIO from FANAC_PA where C_CLIFOR = ?"), {party.trimmed()});
    if (!row) return std::nullopt;
    return row->text(S("CODUFFICIO")).trimmed();
}

// Reads the stored code and certified address, then leaves it to ValidateRecipient to complete
// them and to set `ok`. A party with no row at all is refused at once.
RecipientAddress GetRecipientAddress(DataModule& dm, const QString& partyKind, const QString& party) {
    RecipientAddress out;
    const QString table = partyKind == QLatin1String("C") ? S("FANAC_FE") : S("FANAF_FE");
    const auto row = ReadLookup(dm, S("select CODDESTI, EMAILPEC from ") + table + S(" where C_CLIFOR = ?"),
                                {party.trimmed()});
    if (!row) {
        out.error = S("0001:Codice Destinatario, eMailPEC mancanti - ") + partyWord(partyKind) + party;
        return out;
    }
    out.recipientCode = row->text(S("CODDESTI")).trimmed();
    out.pec = row->text(S("EMAILPEC")).trimmed();
    ValidateRecipient(dm, partyKind, party, out);
    return out;
}

// Settles the recipient code, the first matching case winning. A foreign party gets seven X. A
// natural person keeps the code or gets seven zeros. A firm keeps its code, or gets seven zeros
// when it has a certified address. A firm with neither is refused.
void ValidateRecipient(DataModule& dm, const QString& partyKind, const QString& party, RecipientAddress& a) {
    a.ok = false;
    const auto row = ReadLookup(
        dm, S("select PERSONA_FISICA, NAZIONALITA from ") + partyTable(partyKind) + S(" where C_CLIFOR = ?"),
        {party.trimmed()});
    if (!row) return;
    const QString pec = a.pec.trimmed();
    // A lone "@" is an address never filled in and counts as none; left in place, it would let a
    // firm without a code pass.
    if (pec.isEmpty() || pec == QLatin1String("@")) a.pec.clear();
    if (row->text(S("NAZIONALITA")).trimmed() == QLatin1String("E")) {
        a.recipientCode = S("XXXXXXX");
        a.ok = true;
    } else if (row->text(S("PERSONA_FISICA")).trimmed() == QLatin1String("S")) {
        if (a.recipientCode.trimmed().isEmpty()) a.recipientCode = S("0000000");
        a.ok = true;
    } else if (!a.recipientCode.trimmed().isEmpty()) {
        a.ok = true;
    } else if (!a.pec.isEmpty()) {
        a.recipientCode = S("0000000");
        a.ok = true;
    } else {
        a.error = S("0001:Codice Destinatario, eMailPEC mancanti o errate - ") + partyWord(partyKind) + party;
    }
}

std::optional<FirmTaxIds> ReadFirmTaxIds(DataModule& dm) {
    const auto row = ReadLookup(dm, S("select NAZIONE, PIVA, CFISCALE from FDITT where CODDITTA = 1"));
    if (!row) return std::nullopt;
    return FirmTaxIds{row->text(S("NAZIONE")), row->text(S("PIVA")), row->text(S("CFISCALE"))};
}

std::optional<QString> GetSdiDocumentType(DataModule& dm, const QString& party, const QString& type,
                                          const QString& number, const QDate& date,
                                          const QString& documentata) {
    QString sql =
        S("select first 1 RIF_REGF from FTESS where TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and "
          "D_DOCUMENTO = ?");
    db::Params params{type.trimmed(), party.trimmed(), number.trimmed(), date};
    // Without DOCUMENTATA the first document with the same four values is taken; with it the row
    // is pinned down. It is compared untrimmed, unlike the other texts.
    if (!documentata.isEmpty()) {
        sql += S(" and DOCUMENTATA = ?");
        params.push_back(documentata);
    }
    const auto row = dm.ReadOne(sql, params);
    if (!row) return std::nullopt;
    QString code;
    if (!SdiTipoDocCode(static_cast<int>(row->integer(S("RIF_REGF"))), code)) return std::nullopt;
    return code;
}

std::optional<QString> GetVatNature(DataModule& dm, const QString& vatCode) {
    const auto row =
        ReadLookup(dm, S("select CTCI_CLAT06 from FCTCI where CTCI_EIVA = ?"), {vatCode.trimmed()});
    // A code without a nature gives none: a blank Natura at rate 0 is refused by the exchange system.
    if (!row || row->text(S("CTCI_CLAT06")).trimmed().isEmpty()) return std::nullopt;
    return row->text(S("CTCI_CLAT06")).trimmed();
}

QString GetVatDescription(DataModule& dm, const QString& vatCode) {
    const auto row =
        ReadLookup(dm, S("select CTCI_DESB from FCTCI where CTCI_EIVA = ?"), {vatCode.trimmed()});
    return row ? row->text(S("CTCI_DESB")).trimmed() : QString();
}

// Two cases with two remedies: no payment kind on the term, or a kind that has no mode for the
// e-invoice. Both end with the place where the operator can choose one.
QString MissingPaymentModeText(const QString& paymentCode, const QString& paymentName, const QString& kind) {
    const QString term =
        S("il pagamento ") + paymentCode.trimmed() +
        (paymentName.trimmed().isEmpty() ? QString() : S(" (") + paymentName.trimmed() + S(")"));
    const QString where = S("\"Archivi\" > \"Tabelle generali\" > \"Tipi Pagamento\", scheda del pagamento, "
                            "campo \"Tipo pagamento\" (F2 o \"...\" per la lista)");
    if (kind.trimmed().isEmpty())
        return S("WAR-Manca il tipo pagamento: ") + term +
               S(" non dice come si paga (contanti, bonifico, ricevuta bancaria...); sceglierlo in ") + where;
    return S("WAR-Tipo pagamento sconosciuto: il tipo \"") + kind.trimmed() + S("\" scelto per ") + term +
           S(" non ha la modalità di pagamento della fattura elettronica; sceglierne uno della lista in ") +
           where;
}

// Translates the program's payment kind into the mode of the e-invoice through the generic table
// TPPAGAMENTO. An entry with a blank mode counts as none, which makes addPayment drop the payment
// data.
std::optional<QString> GetPaymentMode(DataModule& dm, const QString& paymentKind) {
    const auto row =
        ReadLookup(dm,
                   S("select d.DK_CHAR50 from FDTBKI d join FTTBKI t on t.TK_CODTAB = d.DK_CODTAB "
                     "where t.TK_CODALF = 'TPPAGAMENTO' and d.DK_CODALF = ?"),
                   {paymentKind.trimmed()});
    if (!row || row->text(S("DK_CHAR50")).trimmed().isEmpty()) return std::nullopt;
    return row->text(S("DK_CHAR50")).trimmed();
}

// Tells whether the written price, quantity and discounts lead to the written amount, and if not
// which unit price does. A quantity of 3 at 3.33 makes 9.99 against an amount of 10.00: the check
// fails and the price becomes 10 / 3 = 3.333333.
LineAmountCheck CheckLineAmount(const Decimal& listPrice, const Decimal& quantity, const Decimal& discount1,
                                const Decimal& discount2, const Decimal& discount3,
                                const Decimal& amountValue) {
    // The figures as the file carries them.
    const Decimal list = listPrice.round(5), qty = quantity.round(5);
    const LineDiscounts discounts{discount1.round(2), discount2.round(2), discount3.round(2)};
    const Decimal total = amountValue.round(5);
    LineAmountCheck out;
    out.computed = PriceLine(qty, list, discounts, EInvoiceCheckRule()).amount;
    out.listPrice = list;
    // The difference is cut, not rounded, to two decimals before the test. So 0.0099 becomes 0.00
    // and passes, while 0.01 fails.
    if (out.computed == total || (total - out.computed).abs().truncate(2) < Decimal::fromUnits(1, 2))
        return out;
    out.ok = false;
    // The share of the price that is left after the discounts, times the quantity. Three pieces at
    // 10% and 5% give 3 * 0.9 * 0.95 = 2.565, so an amount of 100 needs a price of 38.986355.
    // Fractions keep it exact, and the one rounding is at the end.
    const ExactFraction divisor = ExactFraction(qty) * ExactFraction::lessPercent(discounts.d1) *
                                  ExactFraction::lessPercent(discounts.d2) *
                                  ExactFraction::lessPercent(discounts.d3);
    // With no quantity (or a discount of 100%) no list price gives the amount: the price stays.
    if (!divisor.isZero()) out.listPrice = (ExactFraction(total) / divisor).round(6);
    return out;
}

bool GetExpenseDescription(DataModule& dm, const QString& expenseKind, QString& description) {
    // Emptied first, so a failed lookup cannot leave the text of an earlier call. An entry with a
    // blank description also gives false, and the caller then uses its own wording.
    description.clear();
    if (!GetGenericTableDescriptionByChar2(dm, S("FABOLSPES"), expenseKind.trimmed(), S("N"), description))
        return false;
    description = description.trimmed();
    return !description.isEmpty();
}

namespace {

struct NoteFlags {
    bool destination = false, reference = false, weight = false;
};

std::optional<NoteFlags> noteFlags(DataModule& dm, const QString& party) {
    const auto row =
        ReadLookup(dm,
                   S("select first 1 FC_INFATT_LDESTMERCE, FC_INFATT_DDTRITMER, FC_INFATT_PESI from "
                     "FCLI1 where FC_C_CLIFOR = ?"),
                   {party.trimmed()});
    if (!row) return std::nullopt;
    NoteFlags f{row->integer(S("FC_INFATT_LDESTMERCE")) == 1, row->integer(S("FC_INFATT_DDTRITMER")) == 1,
                row->integer(S("FC_INFATT_PESI")) == 1};
    // A customer who wants none of the three gets no notes, which also spares the queries that
    // would collect them.
    if (!f.destination && !f.reference && !f.weight) return std::nullopt;
    return f;
}

// The weight, goods-collection and destination parts of one delivery note or invoice.
QString notePiece(DataModule& dm, const NoteFlags& f, QString piece, const QString& party,
                  const QString& number, const QDate& date, const Decimal& weight,
                  const QString& destination) {
    // Weight, collection reference and destination are added in this order, each if the customer
    // wants it and there is something to show. A delivery note of weight 0 gets no weight text.
    if (f.weight && weight.sign() > 0) piece = piece.trimmed() + S(" - Peso Kg.") + FormatAmount(weight, 2);
    if (f.reference) {
        QString error;
        const auto ref = GetRitiroMerce(dm, party.trimmed(), number.trimmed(), date, error);
        // A failed lookup leaves the reference out; its error text is not passed on, since the
        // notes are not required.
        if (ref && !ref->trimmed().isEmpty()) piece += S(" ") + S("Rif.") + ref->trimmed();
    }
    if (f.destination && !blank(destination)) {
        const auto d =
            ReadLookup(dm, S("select INDIRIZZO, CITTA from FLUDE where CODCLI = ? and CODDEST = ?"),
                       {party.trimmed(), destination.trimmed()});
        if (d)
            piece += S(" ") + S("Dest.:") + d->text(S("INDIRIZZO")).trimmed() + S(" ") +
                     d->text(S("CITTA")).trimmed();
    }
    return piece;
}

} // namespace

std::optional<QString> BuildDeferredInvoiceNotes(DataModule& dm, const QString& type, const QString& party,
                                                 const QDate& date, const QString& number) {
    // The customer's flags come first: without them there is no value at all, while a customer
    // with flags but no delivery notes gets an empty text. addNoteLines treats both as nothing to
    // write.
    const auto flags = noteFlags(dm, party);
    if (!flags) return std::nullopt;
    // Finds the delivery notes through the invoice lines: a note counts when a line with an amount
    // carries its number and date. The test by "exists" returns a note once, however many lines
    // came from it. The type is bound twice, first to find the kind of delivery note and then to
    // find the lines.
    const auto notes = dm.ReadRows(S("select h.TIPO, h.N_DOCUMENTO, h.D_DOCUMENTO, h.L_DESTINAZIONE, h.PESO "
                                     "from FTESS h where h.DOCUMENTATA = "
                                     "'S' and h.C_CLIFOR = ? and h.TIPO = (select DOCUMENTA from FTIPDOC "
                                     "where CODICE = ?) and exists (select 1 "
                                     "from FDETS l where l.TIPO = ? and l.N_DOCUMENTO = ? and l.C_CLIFOR = "
                                     "h.C_CLIFOR and l.D_DOCUMENTO = ? and "
                                     "l.IMPORTO <> 0 and l.NU_DOCUMENTO = h.N_DOCUMENTO and l.DA_DOCUMENTO = "
                                     "h.D_DOCUMENTO) order by h.TIPO, "
                                     "h.N_DOCUMENTO, h.D_DOCUMENTO, h.L_DESTINAZIONE, h.PESO"),
                                   {party.trimmed(), type.trimmed(), type.trimmed(), number.trimmed(), date});
    QStringList pieces;
    for (const db::Row& r : notes) {
        const QString noteNumber = r.text(S("N_DOCUMENTO")).trimmed();
        const QDate noteDate = r.date(S("D_DOCUMENTO"));
        pieces << notePiece(dm, *flags, S("DDT n.") + noteNumber + S(" del ") + DateText(noteDate), party,
                            noteNumber, noteDate, r.decimal(S("PESO")), r.text(S("L_DESTINAZIONE")));
    }
    // One piece for each delivery note, in the order of the query, parted by semicolons in a
    // single text that addNoteLines cuts to size.
    return pieces.join(S("; "));
}

std::optional<QString> BuildInvoiceNotes(DataModule& dm, const QString& type, const QString& party,
                                         const QDate& date, const QString& number) {
    const auto flags = noteFlags(dm, party);
    if (!flags) return std::nullopt;
    const auto head =
        dm.ReadOne(S("select first 1 L_DESTINAZIONE, PESO from FTESS where TIPO = ? and C_CLIFOR = ? "
                     "and DOCUMENTATA = 'S' and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                   {type.trimmed(), party.trimmed(), date, number.trimmed()});
    if (!head) return QString();
    // Starts from an empty piece, since the invoice needs no reference to itself; the final trim
    // removes the blank that the first part would leave in front.
    return notePiece(dm, *flags, QString(), party, number, date, head->decimal(S("PESO")),
                     head->text(S("L_DESTINAZIONE")))
        .trimmed();
}

// Chooses format and recipient, runs the build and, unless the caller defers it, saves the file.
// An office code makes it FPA12 with split payment. SPLPAY makes it FPR12 with split payment. All
// else is FPR12 without it.
EInvoiceOutcome BuildEInvoice(DataModule& dm, const EInvoiceRequest& in, QStringList& warnings,
                              const QString& callerError) {
    EInvoiceOutcome out;
    out.error = callerError;
    {
        const auto cf = GetTipoDocCF(dm, in.type);
        const QString partyKind = cf.value_or(QString());
        if (!cf) out.error = S("FATAL ERROR: Tipo documento:") + in.type + S(" Non trovato in tabella !");

        QString recipient, pec, split;
        if (const auto office = GetPaOffice(dm, partyKind, in.party)) {
            if (*office != QLatin1String("SPLPAY")) {
                out.format = S("PA");
                recipient = *office;
                // A document for a public office is under split payment, and so is the SPLPAY case
                // below; a plain FPR12 one leaves this empty.
                split = S("S");
            } else if (const RecipientAddress a = GetRecipientAddress(dm, partyKind, in.party); a.ok) {
                out.format = S("FE");
                recipient = a.recipientCode;
                pec = a.pec;
                split = S("S");
            }
        }
        // Reached by parties without an office, and by an SPLPAY customer whose address was not
        // accepted. For the latter the address is read again, which gives the error text to
        // report.
        if (out.format.isEmpty()) {
            const RecipientAddress a = GetRecipientAddress(dm, partyKind, in.party);
            if (!a.ok) {
                out.error = a.error.trimmed() + CRLF + S("Fine elaborazione");
                return out;
            }
            out.format = S("FE");
            recipient = a.recipientCode;
            pec = a.pec;
        }

        const EInvoiceFormat format =
            out.format == QLatin1String("PA") ? EInvoiceFormat::Pa : EInvoiceFormat::B2b;
        Build b(dm, in, warnings, format);
        b.ids = EInvoiceDocumentIds(in.party, in.type, in.number, in.date);
        b.idLine = S(" ") + b.ids;
        b.newVer = IsNewVersion();
        b.splitPayment = split;
        // An error brought in by the caller goes through the build, which replaces it when it has
        // a reason of its own.
        b.error = out.error;
        out.ok = buildXml(b, partyKind, recipient, pec);
        out.error = b.error;
        // Just a finished build hands over a file, so SaveEInvoiceFile has nothing to do after a
        // failed one.
        if (out.ok) out.pending = std::move(b.pending);
    }
    // With deferSave the content stays in the outcome, and the caller must call SaveEInvoiceFile
    // itself once it is ready for the file to exist.
    if (!in.deferSave) SaveEInvoiceFile(out);
    return out;
}

// Writes the pending file and its copy, sets the stylesheet beside them and checks the content
// against the schema. It does nothing without a pending file, so a second call is harmless.
void SaveEInvoiceFile(EInvoiceOutcome& out) {
    if (!out.pending) return;
    const PendingEInvoiceFile file = std::move(*out.pending);
    // Taken out of the outcome before the first write, so a failure does not leave it there to be
    // saved again.
    out.pending.reset();
    const auto failed = [&](const QString& text) {
        out.ok = false;
        out.error = text;
        out.filePath.clear();
    };
    for (const QString& target : {file.path, file.copyPath}) {
        // The copy is optional; an empty path means that no copy was asked for.
        if (target.isEmpty()) continue;
        if (const QString e = EInvoiceWriter::WriteFile(target, file.content, file.flushEachFile);
            !e.isEmpty())
            return failed(S("Impossibile salvare in file. Errore:") + e);
        PlaceEInvoiceStylesheet(QFileInfo(target).absolutePath(), file.format);
    }
    // A file the exchange system would refuse is not left among the ones ready to send.
    if (const QString invalid = CheckEInvoiceXml(file.content); !invalid.isEmpty()) {
        QFile::remove(file.path);
        return failed(S("Fattura in errore: documento ") + file.documentIds + S(": ") + invalid);
    }
    // Set at the very end, so a path in the outcome means that the file was written and passed the
    // check.
    out.filePath = file.path;
}

} // namespace quarvo
