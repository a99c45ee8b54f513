/*
 * Prints documents from layout rows that give each field a number, a position, a width and printer
 * control bytes. Init reads the DD row for page length, margins and offset; SetDocument must then
 * supply the document before NewPage places the TE rows and PrintDetail the DE rows. The position
 * is kept in linesUsed, column_ and detailLine_ and only moves forward, so the order of the layout
 * rows matters. Texts come from the virtual fieldValue, whose numbering a derived class can
 * replace, and dammi_campo fits them to their width.
 */
#include "output/text/LayoutTextPrint.h"

#include "app/data/CurrencyService.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/shell/FirmData.h"
#include "app/shell/Operators.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "app/util/TextOutput.h"
#include "articles/CodeTables.h"
#include "output/text/CodedQuantity.h"
#include "output/text/TextWrap.h"
#include "partners/PaymentTerms.h"

namespace quarvo::text {

namespace {

bool hasDestination(const records::TFTESSRecord& head) {
    return !head.L_DESTINAZIONE.trimmed().isEmpty();
}

} // namespace

// Dates up to and including BlankDate() count as not entered. The field code relies on the empty
// answer to leave out what belongs to a date, such as the start time of the transport.
QString DateText(const QDateTime& date) {
    if (!date.isValid() || date.date() <= BlankDate()) return QString();
    return quarvo::DateText(date.date());
}

// Surrounding blanks are dropped and lower case is accepted, but a blank inside is not. "1B4"
// fails for its odd length, while an empty text passes and gives no bytes; nullopt thus means
// malformed, not absent.
std::optional<QByteArray> ControlBytes(const QString& hex) {
    const QString t = hex.trimmed().toUpper();
    if (t.size() % 2 != 0) return std::nullopt;
    for (const QChar c : t)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
            return std::nullopt;
    return HexToBytes(t);
}

// An empty answer means the length is accepted; both limits are included.
QString PageLengthProblem(int modlen) {
    if (modlen >= MinPageLength && modlen <= MaxPageLength) return {};
    return QStringLiteral("Lunghezza pagina (MODLEN) %1 non ammessa: la stampante accetta da %2 a %3 righe")
        .arg(modlen)
        .arg(MinPageLength)
        .arg(MaxPageLength);
}

bool LayoutTextPrint::Init(const QByteArray& strStart, const QByteArray& strStop, const QString& layoutKey,
                           bool openPort, bool askPrinter) {
    if (!TextPrintObject::Init(strStart, strStop, layoutKey, openPort, askPrinter)) return false;
    // The margins are shared state, so they are cleared before the layout is read; otherwise a
    // failed read would leave those of the layout before.
    TextPrint().TopMargin = 0;
    TextPrint().BottomMargin = 0;
    column_ = 0;
    detailLine_ = 0;
    // Must be set before readLayout, which appends it to the kind to find the rows.
    layoutKey_ = layoutKey;
    const auto rows = readLayout(QStringLiteral("DD"));
    if (!rows) return false;
    // front() needs no check, as readLayout answers nullopt rather than an empty list. Only the
    // first DD row is used.
    const LayoutRow& dd = rows->front();
    // Out of range the printer's command would set another length, or none at all.
    if (const QString problem = PageLengthProblem(dd.MODLEN); !problem.isEmpty()) {
        Messages::error(problem + QStringLiteral(" (DD") + layoutKey_ + QLatin1Char(')'));
        return false;
    }
    pageState().length = dd.MODLEN;
    rowsPerPage_ = dd.DETTAGLI;
    TextPrint().TopMargin = dd.TOP;
    TextPrint().BottomMargin = dd.BOTTOM;
    leftOffset_ = dd.POS_X;
    // The caller's codes enclose the layout's: start is caller then layout, stop is layout then
    // caller. readLayout has already checked the hex, so the dereference holds.
    portState().startCodes = strStart + *ControlBytes(dd.STRSTART);
    portState().stopCodes = *ControlBytes(dd.STRSTOP) + strStop;
    PrintTrace(QStringLiteral("Bollapr.init, dati letti da conf ! "));
    PrintTrace(QStringLiteral("Rdett :%1 Plen :%2 Start:%3 End  :%4")
                   .arg(rowsPerPage_)
                   .arg(pageState().length)
                   .arg(QString::fromLatin1(portState().startCodes.toHex()),
                        QString::fromLatin1(portState().stopCodes.toHex())));
    return true;
}

void LayoutTextPrint::SetDocument(const records::TFTESSRecord& head, const records::TFANACRecord& party,
                                  const records::TFLUDERecord& destination) {
    head_ = head;
    party_ = party;
    destination_ = destination;
    // Prices and amounts may have different decimals in one currency: "U" gives those of unit
    // prices, "T" those of amounts and totals. The fields read both from the money state, so they
    // follow the document set last.
    moneyState().currency = head.VALUTA;
    CurrencyService currency(dm_);
    moneyState().priceDecimals = currency.GetDecimals(moneyState().currency, QStringLiteral("U"));
    moneyState().amountDecimals = currency.GetDecimals(moneyState().currency, QStringLiteral("T"));
}

// Joins kind and key, so "DE" with key "FA" reads "DEFA". A returned list has at least one row and
// valid hex in both control strings, and the callers dereference on that promise. A failure shows
// its own message, so callers just return false. The rows are read again for each heading and each
// detail line.
std::optional<std::vector<LayoutRow>> LayoutTextPrint::readLayout(const QString& kind) {
    const QString tipo = kind + layoutKey_;
    LayoutFilter filter;
    filter.SetLayoutFilter(tipo);
    std::vector<LayoutRow> rows;
    try {
        rows = filter.rows(dm_);
    } catch (const db::DbError& e) {
        Messages::error(kind == QLatin1String("CO")
                            ? QStringLiteral("Stampa coda open :Errore:") + QString::fromUtf8(e.what())
                            : QStringLiteral("Configurazione stampa non leggibile (") + tipo +
                                  QStringLiteral("):") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    if (rows.empty()) {
        Messages::error(kind == QLatin1String("CO")
                            ? QStringLiteral("Stampa coda ERRORE recCnt=0 per:CO") + layoutKey_
                            : QStringLiteral("Configurazione stampa mancante per:") + tipo);
        return std::nullopt;
    }
    for (const LayoutRow& r : rows) {
        for (const QString* hex : {&r.STRSTART, &r.STRSTOP}) {
            if (!ControlBytes(*hex)) {
                Messages::error(QStringLiteral("Stringa di controllo non esadecimale in ") + tipo +
                                QStringLiteral(" campo %1: ").arg(r.CAMPO_ID) + *hex);
                return std::nullopt;
            }
        }
    }
    return rows;
}

// A target line already reached or passed gives zero or less and changes nothing. Moving down puts
// the column back to 1, which is why lines are skipped before columns.
void LayoutTextPrint::SkipLines(int n) {
    if (n <= 0) return;
    for (int i = 0; i < n; ++i)
        MyWriteLn(QString());
    pageState().linesUsed += n;
    column_ = 1;
}

// A field whose column has been passed is not moved back; it prints right after the one before.
void LayoutTextPrint::SkipColumns(int n) {
    if (n <= 0) return;
    MyWrite(QString(n, QLatin1Char(' ')));
    column_ += n;
}

bool LayoutTextPrint::printPlacedRows(const std::vector<LayoutRow>& rows, const records::TFDETSRecord& row) {
    for (const LayoutRow& r : rows) {
        // The distance is the target minus the lines used: POS_Y 5 with a top margin of 2 and 3
        // lines used skips 4. Rows must therefore come top to bottom, and left to right within a
        // line.
        SkipLines(r.POS_Y + TextPrint().TopMargin - page().linesUsed);
        SkipColumns(r.POS_X + leftOffset_ - column_);
        QString value;
        if (!dammi_campo(row, r.CAMPO_ID, value, r.LEN)) return false;
        MyWrite(*ControlBytes(r.STRSTART));
        MyWrite(value);
        MyWrite(*ControlBytes(r.STRSTOP));
        // Only the text counts; the control bytes take no column. Counting them would pull the
        // next field to the left.
        column_ += static_cast<int>(value.size());
    }
    return true;
}

// The position is reset before the TE rows are placed, so that columns count from 1 and the first
// detail line starts at its own POS_Y.
bool LayoutTextPrint::NewPage(const records::TFDETSRecord& row) {
    if (!TextPrintObject::NewPage(row)) return false;
    detailLine_ = 0;
    column_ = 1;
    const auto rows = readLayout(QStringLiteral("TE"));
    if (!rows) return false;
    return printPlacedRows(*rows, row);
}

bool LayoutTextPrint::PrintDetail(const records::TFDETSRecord& row) {
    if (!TextPrintObject::PrintDetail(row)) return false;
    const auto rows = readLayout(QStringLiteral("DE"));
    if (!rows) return false;
    for (const LayoutRow& r : *rows) {
        const auto moveToField = [&] {
            // POS_Y is the place of the first detail line, and detailLine_ shifts it down. With
            // POS_Y 20, no top margin and two single lines printed, the third lands at 22.
            SkipLines(r.POS_Y + TextPrint().TopMargin + detailLine_ - page().linesUsed);
            SkipColumns(r.POS_X + leftOffset_ - column_);
        };
        moveToField();
        QString value;
        if (!dammi_campo(row, r.CAMPO_ID, value, r.LEN)) return false;
        const QByteArray start = *ControlBytes(r.STRSTART);
        const QByteArray stop = *ControlBytes(r.STRSTOP);
        // Each piece ends with a bar, so counting bars counts pieces: "RED|LARGE|" gives two. A
        // value without a bar is a plain field.
        const int pieces = CharCount(value, QLatin1Char('|'));
        if (pieces == 0) {
            MyWrite(start);
            MyWrite(value);
            MyWrite(stop);
            column_ += static_cast<int>(value.size());
            continue;
        }
        // A wrapped value goes on consecutive lines at the same column; the fields after it
        // print on its last line.
        for (int i = 0; i < pieces; ++i) {
            // For the first piece this repeats the move above and does nothing. For later ones
            // detailLine_ has grown, so it goes down one line and back to the same column.
            moveToField();
            QString piece;
            TakeToken(QLatin1Char('|'), value, piece);
            MyWrite(start);
            MyWrite(piece);
            MyWrite(stop);
            column_ += static_cast<int>(piece.size());
            // The last piece does not advance, as the step after the field loop does that once for
            // the whole record. A text in three pieces so takes three lines: two steps here and
            // one there.
            if (i < pieces - 1) ++detailLine_;
        }
    }
    ++detailLine_;
    return true;
}

// The layout has no footer of its own; true lets the print continue.
bool LayoutTextPrint::PrintFooter(const records::TFDETSRecord&, bool) {
    return true;
}

// Fits the text to exactly the layout width, which keeps the column count right. Text with bars is
// left alone, since fitting would cut off its later pieces before PrintDetail splits them. An
// unknown field still answers true and prints as blanks.
bool LayoutTextPrint::dammi_campo(const records::TFDETSRecord& row, int id, QString& text, int width) {
    bool known = true;
    text = fieldValue(row, id, width, known);
    if (!text.contains(QLatin1Char('|'))) text = FitWidthLeft(text, width);
    return true;
}

// The default numbering is that of the delivery note. A derived class with its own numbers
// overrides this and can still pass single fields back here.
QString LayoutTextPrint::fieldValue(const records::TFDETSRecord& row, int id, int width, bool& known) {
    QString v = deliveryNoteField(row, id, width, known);
    if (!known) unknownField(QStringLiteral("BollaPr"), id);
    return v;
}

void LayoutTextPrint::unknownField(const QString& prefix, int id) {
    Messages::error(prefix + QStringLiteral(" CampoId:%1: Sconosciuto !").arg(id));
}

// Zero prints as nothing, not as 0; dammi_campo then fills the width with blanks.
QString LayoutTextPrint::amount(const Decimal& value, int width, int decimals) const {
    if (value.isZero()) return QString();
    return FormatNumberIt(value, width, decimals);
}

QString LayoutTextPrint::partyTaxId() const {
    const QString vat = party_.PARTITA_IVA.trimmed();
    const QString fiscal = party_.CODICE_FISCALE.trimmed();
    // Variant 9 prints both numbers with their labels. Otherwise there is room for one without a
    // label: the VAT number, or the fiscal code when that is blank.
    if (Settings().InstallVariant == 9) {
        QString t;
        if (!vat.isEmpty()) t = QStringLiteral("P.Iva ") + vat;
        if (!fiscal.isEmpty()) t += QStringLiteral(" C.F. ") + fiscal;
        return t;
    }
    return vat.isEmpty() ? fiscal : vat;
}

// The name may take two fields: 1 is the part that fits the width and 2 the rest, so both should
// have the same width in the layout. 4 is the street, 5 the postcode, town and province.
QString LayoutTextPrint::partyPart(int which, int width) const {
    const QString name = rtrimWhitespace(party_.RAGIONESOCIALE);
    switch (which) {
    case 1:
        return WordWrapHead(width, name);
    case 2:
        return WordWrapTail(width, name);
    case 4:
        return party_.INDIRIZZO;
    case 5:
        return party_.CAP + QLatin1Char(' ') + party_.CITTA + QLatin1Char(' ') + party_.PROVINCIA;
    default:
        return QString();
    }
}

QString LayoutTextPrint::destinationOrParty(int which, int width) const {
    // Without a destination code in the head the goods go to the party itself. The part numbers
    // must stay the same as in partyPart for this to work.
    if (!hasDestination(head_)) return partyPart(which, width);
    const QString name = rtrimWhitespace(destination_.RAGIONESOCIALE);
    switch (which) {
    case 1:
        return WordWrapHead(width, name);
    case 2:
        return WordWrapTail(width, name);
    case 4:
        return destination_.INDIRIZZO;
    case 5:
        return destination_.CAP + QLatin1Char(' ') + destination_.CITTA + QLatin1Char(' ') +
               destination_.PROVINCIA;
    default:
        return QString();
    }
}

QString LayoutTextPrint::paymentText() const {
    if (head_.CO_PAGAMENTO.trimmed().isEmpty()) return QString();
    const auto d = GetDescrPagamento(dm_, head_.CO_PAGAMENTO);
    return d ? d->description : QString();
}

QString LayoutTextPrint::bankText() const {
    QString bank;
    // A code missing from the bank table clears the name, and only the agency prints, without the
    // dash.
    if (!head_.BANCA_APPOGGIO.trimmed().isEmpty() &&
        !codetables::GetDescrBanca(dm_, head_.BANCA_APPOGGIO, bank))
        bank.clear();
    bank = bank.trimmed();
    return bank.isEmpty() ? head_.BANCA_AGENZIA : bank + QLatin1Char('-') + head_.BANCA_AGENZIA;
}

QString LayoutTextPrint::lineDescription(const records::TFDETSRecord& row, int width) const {
    // The extended description wins over the short one when it is not blank. Its wrapped form is
    // what PrintDetail spreads over several lines, so this field can make a record taller.
    if (!row.DESCR_ESTESA.trimmed().isEmpty()) return WrapFieldText(row.DESCR_ESTESA, width);
    return row.DESCART;
}

QString LayoutTextPrint::lineDiscounts(const records::TFDETSRecord& row, int width) const {
    QStringList parts;
    // Zero discounts are left out with their plus sign: 10, 0 and 5 give two numbers joined by one
    // plus.
    for (const Decimal* d : {&row.SCONTO_P1, &row.SCONTO_P2, &row.SCONTO_P3})
        if (!d->isZero()) parts << FormatNumberIt(*d, 4, 1).trimmed();
    return FitWidthRight(parts.join(QLatin1Char('+')), width);
}

// Has three outcomes: a text, a blank for a number that is accepted but not filled, or known set
// to false. Only the last one leads to a message, which the caller shows, not this method.
QString LayoutTextPrint::deliveryNoteField(const records::TFDETSRecord& row, int id, int width, bool& known) {
    known = true;
    const bool noPrices = Settings().CurrentDocNoPrezzi;
    const bool variant9 = Settings().InstallVariant == 9;
    const QString mezzo = head_.A_MEZZO.trimmed();
    switch (id) {
    case 1:
    case 2:
    case 4:
    case 5:
        return partyPart(id, width);
    case 6:
        return destinationOrParty(1, width);
    case 7:
        return destinationOrParty(2, width);
    case 9:
        return destinationOrParty(4, width);
    case 10:
        return destinationOrParty(5, width);
    case 11:
        return partyTaxId();
    case 12:
        return party_.C_CLIFOR;
    case 13:
        return QStringLiteral("Documento di trasporto");
    case 14:
        return FitWidthRight(head_.N_DOCUMENTO, width);
    case 15:
        return FitWidthRight(DateText(head_.D_DOCUMENTO), width);
    case 16: {
        const QString date = DateText(head_.D_ORDINE);
        // Variant 9 puts the date first and prints nothing without one. The other variants put the
        // number first and print it alone when the date is missing.
        if (variant9)
            return date.isEmpty() ? QString() : date + QStringLiteral("   ") + head_.N_ORDINE.trimmed();
        return date.isEmpty() ? head_.N_ORDINE : head_.N_ORDINE.trimmed() + QStringLiteral("    ") + date;
    }
    case 17: {
        const QString porto = head_.PORTO.trimmed();
        QString t = porto == QLatin1String("F")   ? QStringLiteral("FRANCO")
                    : porto == QLatin1String("A") ? QStringLiteral("ASSEGNATO")
                                                  : QString();
        // The label is added only to a recognised code, so an unknown one leaves the field blank
        // rather than a bare "PORTO:".
        if (variant9 && !t.isEmpty()) t = QStringLiteral("PORTO: ") + t;
        return t;
    }
    case 18: {
        if (head_.CAUSALE.trimmed().isEmpty()) return QString();
        QString d;
        GetCausaleDescription(dm_, head_.CAUSALE, d);
        return d.trimmed();
    }
    case 19:
        return mezzo == QLatin1String("M") ? QStringLiteral("XX") : QString();
    case 20:
        return mezzo == QLatin1String("D") ? QStringLiteral("XX") : QString();
    case 22:
        return head_.C_AGENTE;
    case 23:
        // Filled with zeros to the full width, so 12 packages in a width of 5 print 00012; no
        // packages print blank.
        return head_.N_COLLI == 0 ? QString() : ZeroPadLeft(QString::number(head_.N_COLLI), width);
    case 24: {
        if (head_.PESO.isZero()) return QString();
        const QString um = head_.UM_PESO.trimmed();
        // The number gives up room for the unit and one space: with width 10 and a two-letter unit
        // it gets 7, and the whole is 10 again.
        return FormatNumberIt(head_.PESO, width - static_cast<int>(um.size()) - 1, 1) + QLatin1Char(' ') + um;
    }
    case 25:
        return head_.ASPETTOBENI;
    case 26: {
        if (mezzo == QLatin1String("V")) return QString();
        const QString date = DateText(head_.D_INIZIOTRAS);
        if (date.isEmpty()) return QString();
        const QString h = ZeroPadLeft(head_.H_INIZIOTRAS.trimmed(), 2);
        const QString m = ZeroPadLeft(head_.M_INIZIOTRAS.trimmed(), 2);
        // A time of 00:00 counts as not entered and prints the date alone. Single digits are
        // filled up, so 9 and 5 print 09:05.
        if (h == QLatin1String("00") && m == QLatin1String("00")) return date;
        return date + QStringLiteral("     ") + h + QLatin1Char(':') + m;
    }
    case 27:
        return paymentText();
    case 28:
        return bankText();
    case 29:
        return row.CODART;
    case 30:
        return lineDescription(row, width);
    case 31:
        return row.UNMISURA;
    case 32:
        return amount(row.QTA, width, 2);
    case 33: {
        // The quantity is put into two decimals before its digits are replaced, so the zeros are
        // coded too. Unlike field 32, a quantity of zero is not blank here.
        QString q = row.QTA.round(2).toString(2).trimmed();
        EncodeBolCodQta(q);
        return FitWidthRight(q, width);
    }
    case 34:
        // The setting for documents without prices blanks fields 34 to 37; quantities and
        // descriptions still print.
        return noPrices ? QString() : amount(row.LIST_NETTO, width, money().priceDecimals);
    case 35:
        return noPrices ? QString() : lineDiscounts(row, width);
    case 36:
        return noPrices ? QString() : amount(row.IMPORTO, width, money().priceDecimals);
    case 37:
        return noPrices ? QString() : amount(row.IVA, width, 0);
    case 63:
    case 64:
        return QStringLiteral("SIETE STATI SERVITI DA ") +
               Operators::GetUserName(dm_, head_.OPERATORE.trimmed());
    case 65:
    case 66:
    case 67:
    case 68:
    case 69: {
        const QStringList& lines = FirmData().HeadingLines;
        const int i = id - 65;
        return CenterText(i < lines.size() ? lines.at(i) : QString(), width);
    }
    case 72:
        return QStringLiteral("XX");
    case 74:
        return mezzo == QLatin1String("V") ? QString() : DateText(head_.D_INIZIOTRAS);
    case 75: {
        // The time alone, with the same conditions as field 26, except that 00:00 prints here.
        if (mezzo == QLatin1String("V") || DateText(head_.D_INIZIOTRAS).isEmpty()) return QString();
        return ZeroPadLeft(head_.H_INIZIOTRAS.trimmed(), 2) + QLatin1Char(':') +
               ZeroPadLeft(head_.M_INIZIOTRAS.trimmed(), 2);
    }
    case 76:
        return DateText(head_.D_ORDINE);
    case 77:
        return DateText(head_.D_ORDINE).isEmpty() ? QString() : head_.N_ORDINE;
    case 78:
        return mezzo == QLatin1String("V") ? QStringLiteral("XX") : QString();
    case 79: {
        if (mezzo != QLatin1String("V")) return QString();
        QString name;
        GetCarrierName(dm_, head_.C_VETTORE, name);
        return name;
    }
    case 80:
        return QString::number(page().number);
    case 83:
    case 85:
    case 86:
    case 87: {
        // The letterhead of the firm's own data: name, street, town, VAT number.
        const auto& f = FirmData().DittaRec;
        if (id == 83) return f.RagioneSociale.trimmed();
        if (id == 85) return f.Indirizzo.trimmed();
        if (id == 86) return (f.Cap.trimmed() + QLatin1Char(' ') + f.Localita.trimmed()).trimmed();
        return f.PIva.trimmed().isEmpty() ? QString() : QStringLiteral("P.IVA ") + f.PIva.trimmed();
    }
    case 126: {
        const QString fiscal = party_.CODICE_FISCALE.trimmed();
        // Fiscal code and VAT number around a slash; without a fiscal code the VAT number stands
        // alone, with no slash. The invoice layout uses this field too.
        return fiscal.isEmpty() ? party_.PARTITA_IVA.trimmed()
                                : fiscal + QLatin1Char('/') + party_.PARTITA_IVA.trimmed();
    }
    case 129:
        return mezzo == QLatin1String("M")   ? QStringLiteral("MITTENTE")
               : mezzo == QLatin1String("D") ? QStringLiteral("DESTINATARIO")
               : mezzo == QLatin1String("V") ? QStringLiteral("VETTORE")
                                             : QString();
    default:
        break;
    }
    // Numbers a layout may contain without a value here. They stay known, so they print blank
    // without the message for an unknown field.
    if (id == 3 || id == 8 || id == 21 || (id >= 38 && id <= 62) || id == 70 || id == 71 || id == 73 ||
        id == 81 || id == 82 || id == 84 || id == 88 || id == 89)
        return QString();
    known = false;
    return QString();
}

} // namespace quarvo::text
