/*
 * Prints accounting movements as fixed-width text with running totals. Records and fetched rows
 * are first brought to the common AccountTextRow, which PrintRow turns into a block of lines held
 * in pendingRows_. The blocks are written when startPage opens the next page or EndList closes the
 * list, so EndList must follow the last row. Totals, balance and the last account printed live in
 * the list object and carry over from row to row. Subclasses supply the heading and decide whether
 * a new account starts a new page.
 */
#include "output/text/AccountTextLists.h"

#include "app/data/CurrencyService.h"
#include "app/shell/FirmData.h"
#include "app/util/DateHelpers.h"
#include "app/util/TextHelpers.h"
#include "app/util/TextOutput.h"
#include "partners/PartnerLookups.h"

namespace quarvo::text {

namespace {

// A template because the record types are distinct but share these field names.
template <typename R> AccountTextRow firstNoteRow(const R& r) {
    AccountTextRow a;
    a.date = r.DATA_MOVIMENTO.date();
    a.conto = r.CONTO;
    a.sottoconto = r.C_SOTTOCONTO;
    a.cliente = r.C_CLIENTE;
    a.fornitore = r.C_FORNITORE;
    a.nDocumento = r.N_DOCUMENTO;
    a.dataDocumento = r.DATA_DOCUMENTO.date();
    a.tDocumento = r.T_DOCUMENTO;
    a.attivo = r.IMPORTO_ATTIVO;
    a.passivo = r.IMPORTO_PASSIVO;
    a.descrizione1 = r.DESCRIZIONE1;
    a.descrizione2 = r.DESCRIZIONE2;
    a.valuta = r.VALUTA;
    return a;
}

const QString kCrLf = QStringLiteral("\r\n");

// Trimmed, cut to n and aligned to the right.
QString rightIn(const QString& text, int n) {
    // Text longer than n keeps its first n characters; "123" in 10 becomes seven spaces and "123".
    return PadLeftChar(text.trimmed().left(n), n, QLatin1Char(' '));
}

} // namespace

AccountTextRow AccountRowOf(const records::TFPNBARecord& r) {
    return firstNoteRow(r);
}
AccountTextRow AccountRowOf(const records::TFPNCARecord& r) {
    return firstNoteRow(r);
}
namespace {
// The values index ScheduleRowColumns, so a column added or moved here must be changed at the same
// place there, or ScheduleRowOf reads the wrong field.
enum ScheduleColumn {
    Due,
    Account,
    SubAccount,
    Customer,
    Supplier,
    Number,
    DocumentDate,
    Total,
    Debit,
    Credit,
    Description1,
    Description2,
    Currency
};
} // namespace

const QStringList& ScheduleRowColumns() {
    // In the order of ScheduleColumn.
    static const QStringList names{
        QStringLiteral("D_SCADENZA"),      QStringLiteral("CONTO"),        QStringLiteral("C_SOTTOCONTO"),
        QStringLiteral("C_CLIENTE"),       QStringLiteral("C_FORNITORE"),  QStringLiteral("N_DOCUMENTO"),
        QStringLiteral("DATA_DOCUMENTO"),  QStringLiteral("T_DOCUMENTO"),  QStringLiteral("IMPORTO_ATTIVO"),
        QStringLiteral("IMPORTO_PASSIVO"), QStringLiteral("DESCRIZIONE1"), QStringLiteral("DESCRIZIONE2"),
        QStringLiteral("VALUTA")};
    return names;
}

AccountTextRow ScheduleRowOf(const db::Row& r) {
    const QStringList& c = ScheduleRowColumns();
    AccountTextRow a;
    a.date = r.date(c[Due]);
    a.conto = r.text(c[Account]);
    a.sottoconto = r.text(c[SubAccount]);
    a.cliente = r.text(c[Customer]);
    a.fornitore = r.text(c[Supplier]);
    a.nDocumento = r.text(c[Number]);
    a.dataDocumento = r.date(c[DocumentDate]);
    a.tDocumento = r.decimal(c[Total]);
    a.attivo = r.decimal(c[Debit]);
    a.passivo = r.decimal(c[Credit]);
    a.descrizione1 = r.text(c[Description1]);
    a.descrizione2 = r.text(c[Description2]);
    a.valuta = r.text(c[Currency]);
    return a;
}

AccountTextRow AccountRowOf(const records::TFSCADRecord& r) {
    AccountTextRow a = firstNoteRow(r);
    // Replaces the DATA_MOVIMENTO that firstNoteRow has just stored: a schedule goes by due date.
    a.date = r.D_SCADENZA.date();
    return a;
}

// Forgets the last account and asks for the balance heading again. Totals and balance are left as
// they are.
void AccountTextList::SetPeriod(const QString& from, const QString& to) {
    periodFrom_ = from;
    periodTo_ = to;
    lastAccount_.clear();
    lastSubAccount_.clear();
    pageState().firstHeading = true;
}

void AccountTextList::flushRows() {
    if (pendingRows_.isEmpty()) return;
    MyWrite(pendingRows_);
    pendingRows_.clear();
}

bool AccountTextList::startPage(const AccountTextRow& row) {
    // Rows of the page being closed must go out before NewPage, or they would land on the next
    // one.
    flushRows();
    if (TextPrint().TextPrintError) return false;
    if (!TextPrintObject::NewPage(records::TFDETSRecord{})) return false;
    TextPage& page = pageState();
    MyWriteLn(FirmData().HeadingTwoLines + headingTitle(row) + QStringLiteral(" Pag.") +
              IntToSpacePad(page.number, 4));
    MyWriteLn(QString());
    page.linesUsed += 2;
    // The flag stays set: every page repeats the balance carried to it.
    if (page.firstHeading) {
        // The currency and its decimals are set here, with the heading, and PrintRow formats its
        // amounts with them. The page therefore has to be started before a row is formatted.
        TextMoney& money = moneyState();
        money.currency = ValutaDitta();
        money.amountDecimals = CurrencyService(dm_).GetDecimals(money.currency, QStringLiteral("T"));
        MyWriteLn(Spaces(88) + QStringLiteral("       Totale SALDO PRECEDENTE: ") +
                  FormatNumberIt(balance_, 14, money.amountDecimals));
        MyWriteLn(QString());
        page.linesUsed += 2;
    }
    return true;
}

bool AccountTextList::PrintRow(const AccountTextRow& row) {
    QString code = row.cliente.trimmed();
    const bool supplier = !row.fornitore.trimmed().isEmpty();
    // When a row carries both codes, the supplier wins.
    if (supplier) code = row.fornitore.trimmed();
    QString name;
    if (!code.isEmpty()) {
        // A long list names the same parties again and again: each is read once.
        const QString key = (supplier ? QStringLiteral("F") : QStringLiteral("C")) + code;
        auto it = names_.constFind(key);
        if (it == names_.constEnd()) {
            QString lookup = code;
            const auto found = supplier ? suppliers::GetRagioneSociale(dm_, lookup)
                                        : customers::GetRagioneSociale(dm_, lookup);
            // A party not found is stored with an empty name, so it is not looked up again on its
            // later rows.
            it = names_.insert(key, found.value_or(QString()));
        }
        name = *it;
    }

    // Pages are started before the row enters the totals, so the heading shows the balance without
    // it, and a failed start leaves the totals untouched.
    if (pagePerAccount() && (row.conto != lastAccount_ || row.sottoconto != lastSubAccount_)) {
        if (!startPage(row)) return false;
        lastAccount_ = row.conto;
        lastSubAccount_ = row.sottoconto;
    }
    const TextPage& page = pageState();
    // With a length of 66, a BottomMargin of 4 and 2 footer lines the limit is 60: a row arriving
    // at 59 still prints on this page, at 60 it opens a new one.
    if (page.first || page.linesUsed >= page.length - TextPrint().BottomMargin - FooterLines()) {
        if (!startPage(row)) return false;
    }

    // Old lire enter the totals and print in euro.
    const auto inEuro = [&](const Decimal& amount) {
        // Amounts in other currencies pass unchanged. At 1936.27 lire to the euro, 193627 lire
        // become 100 euro.
        if (row.valuta.trimmed() != CurrencyService::LiraCode || amount.isZero()) return amount;
        return CurrencyService(dm_).ToEuro(CurrencyService::LiraCode, QStringLiteral("T"),
                                           Decimal::fromString(QStringLiteral("1936.27")), amount);
    };
    const Decimal attivo = inEuro(row.attivo);
    const Decimal passivo = inEuro(row.passivo);
    const Decimal documento = inEuro(row.tDocumento);
    totalDebit_ = totalDebit_ + attivo;
    totalCredit_ = totalCredit_ + passivo;
    // Unlike the two totals, the balance includes the opening amount. From an opening of 100, a
    // row with 50 attivo and 20 passivo gives totals of 50 and 20, a difference of 30 on the third
    // line and a balance of 130 on the fourth.
    balance_ = balance_ + attivo - passivo;

    const int dec = money().amountDecimals;
    const auto amount = [dec](const Decimal& v, int width) { return FormatNumberIt(v, width, dec); };
    QString block = DateText(row.date) + QStringLiteral(" Cli/For: ") + FitWidthLeft(code, 9) +
                    QLatin1Char(' ') + FitWidthLeft(name.left(48), 48) + Spaces(10) +
                    QStringLiteral("Attivo________  Passivo_______  Saldo_________") + kCrLf;
    block += QStringLiteral("           Rif.Doc: ") + rightIn(row.nDocumento, 10) + QLatin1Char(' ') +
             DateText(row.dataDocumento) + QLatin1Char(' ') + amount(documento, 11) + Spaces(35) +
             amount(attivo, 14) + QStringLiteral("  ") + amount(passivo, 14) + kCrLf;
    // The widths put the amounts under the titles of the first line: 20 + 48 + 20 makes 88, where
    // Attivo begins. The balance on the next line starts at 20 + 48 + 50 + 2 = 120, under Saldo
    // and under the figure carried in the heading.
    block += QStringLiteral("           Desc1/2: ") + FitWidthLeft(row.descrizione1, 48) + Spaces(20) +
             amount(totalDebit_, 14) + QStringLiteral("  ") + amount(totalCredit_, 14) +
             QStringLiteral("  ") + amount(totalDebit_ - totalCredit_, 14) + kCrLf;
    block += Spaces(20) + FitWidthLeft(row.descrizione2, 48) + Spaces(50) + QStringLiteral("  ") +
             amount(balance_, 14) + kCrLf + kCrLf;
    pendingRows_ += block;
    // Four text lines and the blank one; this must change together with the block.
    pageState().linesUsed += 5;
    return true;
}

bool AccountTextList::EndList() {
    // Writes the last page's rows, which no further startPage will flush, before the output is
    // closed.
    flushRows();
    return EndPrint(records::TFDETSRecord{});
}

QString FirstNoteTextList::headingTitle(const AccountTextRow& row) const {
    return QStringLiteral("   PRIMA NOTA  ") + FitWidthLeft(row.conto, 5) + QLatin1Char('=') +
           FitWidthLeft(row.sottoconto, 10) + QLatin1Char(' ') + periodFrom_ + QLatin1Char('-') + periodTo_ +
           QStringLiteral("  ");
}

// Call it before the first row, since the first heading already prints this balance.
void ScheduleTextList::SetSaldoPrecedente(const Decimal& value) {
    totalDebit_ = Decimal();
    totalCredit_ = Decimal();
    balance_ = value;
}

// The row is ignored because one page may mix several accounts.
QString ScheduleTextList::headingTitle(const AccountTextRow&) const {
    return QStringLiteral("          SCADENZARIO          ") + periodFrom_ + QLatin1Char('-') + periodTo_ +
           QStringLiteral("   ");
}

} // namespace quarvo::text
