// The confirmation of a loading document. Everything it writes (head, order rows, movements,
// supplier price list, FIFO rows, transit row, the end of the staging) goes in one piece under
// a savepoint of the edit's transaction: a failure drops it whole and the edit goes on, so the
// operator can mend and confirm again. An own transaction is committed at the end.

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "articles/SupplierArticleLinks.h"
#include "documents/DocumentValues.h"
#include "documents/LoadingDocument.h"
#include "partners/PartnerLookups.h"
#include "warehouse/StockPosting.h"

namespace quarvo {

using docvalue::dec;
using docvalue::is;
using docvalue::S;

namespace {

// A component code of a supplier's work on account: the supplier keeps it.
bool componentCode(const QString& article) {
    // An empty code is read as a blank, which lies below '2', so it counts as no component. "35A"
    // is one; "135" and "9A" are not.
    const QChar first = article.isEmpty() ? QLatin1Char(' ') : article.at(0);
    return first >= QLatin1Char('2') && first <= QLatin1Char('8');
}

// Takes its text by value, so the replacement works on a copy: "1234.50" becomes "1234,50". It
// serves the text of messages; the comparisons are made on the Decimal values.
QString italian(QString text) {
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

HeadCheck LoadingDocumentSession::CheckForConfirm() {
    HeadCheck v;
    std::optional<QString> name;
    try {
        name = readPartyName(field(S("C_CLIFOR")));
    } catch (const db::DbError& e) {
        // A party that could not be read is not taken for a wrong one.
        v.fail(e.message(), loadbox::Party);
        return v;
    }
    if (!name) v.fail(isSupplierType() ? S("Fornitore errato") : S("Cliente errato"), loadbox::Party);
    // An invoice must bring both totals. Other types may arrive here with a total of zero, because
    // CheckTotals then fills it from the lines.
    if (isInvoiceType()) {
        if (amount(S("TOT_FATTURA")).isZero()) v.fail(S("Totale Fattura assente"), loadbox::Total);
        if (amount(S("TOT_IMPONIBILE")).isZero()) v.fail(S("Totale Imponibile assente"), loadbox::Taxable);
    }
    return v;
}

// Sums the stored lines in the database rather than the rows held in memory. The outcome is a
// failed check, a question for the caller to put, or neither when the figures agree. It also has
// side effects: linesTotal_ is replaced, and a zero TOT_FATTURA may be filled in.
LoadingDocumentSession::TotalsCheck LoadingDocumentSession::CheckTotals() {
    TotalsCheck out;
    std::optional<db::Row> sum;
    try {
        sum = dm_.ReadOne(S("select sum(IMPORTO) as TOTALE from FDETT where ") + keySql(), keyParams());
    } catch (const db::DbError& e) {
        out.check.fail(S("Attenzione, errore nel ricalcolo totale:") + e.message(), QString());
        return out;
    }
    // A sum without grouping yields one row even for a document without lines, so getting no row
    // at all is an error and not an empty document.
    if (!sum) {
        out.check.fail(S("Attenzione, errore nel ricalcolo totale !"), QString());
        return out;
    }
    CurrencyService currency(dm_);
    // Rounded with the same currency and kind "T" as the head's figure below, so that a difference
    // in rounding alone raises no question.
    linesTotal_ = currency.RoundCurrency(ValutaDitta(), S("T"), sum->decimal(S("TOTALE")));
    const auto differ = [](const QString& shown, const QString& lines) {
        return S("Attenzione! L'importo del documento: ") + shown + S(" ") +
               S("e' diverso dalla somma degli importi dei singoli dettagli: ") + lines + S("\r\n") +
               S("Confermare il documento ugualmente ?");
    };
    if (isInvoiceType()) {
        // The taxable total is what the lines add up to: it is the figure compared and shown.
        const Decimal taxable = currency.RoundCurrency(ValutaDitta(), S("T"), amount(S("TOT_IMPONIBILE")));
        if (taxable != linesTotal_)
            out.question = differ(italian(taxable.toString(2)), italian(linesTotal_.toString(2)));
        return out;
    }
    const Decimal total = amount(S("TOT_FATTURA"));
    // A total left at zero takes the sum of the lines and needs no question, as the two then
    // agree. The value goes into the head here and is stored when postAll posts it.
    if (total.isZero()) {
        setField(S("TOT_FATTURA"), dec(linesTotal_));
        return out;
    }
    // The rounded total decides, but the message shows the total as entered. With two decimals,
    // 10.004 against lines of 10.00 passes, while 10.01 asks.
    const Decimal rounded = currency.RoundCurrency(ValutaDitta(), S("T"), total);
    if (rounded != linesTotal_)
        out.question =
            differ(italian(total.normalized().toString()), italian(linesTotal_.normalized().toString()));
    return out;
}

HeadCheck LoadingDocumentSession::CheckCounterAccounts() {
    HeadCheck v;
    if (!counterAccountWanted()) return v;
    // The lines are read again first, so the check sees them as stored now. It stops at the first
    // line that fails and names its article.
    RefreshLines();
    for (const db::Row& row : lines()) {
        const QString article = row.text(S("CODART")).trimmed();
        // A line passes when it has no article, has no price or already carries an account; what
        // remains is a priced article with CONTROPARTITA 0.
        if (article.isEmpty() || row.decimal(S("LIST_NETTO")).isZero() ||
            row.integer(S("CONTROPARTITA")) != 0)
            continue;
        v.fail(S("Attenzione !!! Contropartita per l'articolo :") + article + S(": non settata !!"),
               S("DBGrid1"));
        return v;
    }
    return v;
}

// Records the line's price as the last purchase from this supplier, in the existing
// supplier-article link or a new one. Mind the columns: the line's LIST_NETTO is the net price and
// goes to ULTIMO_IMPORTO, while ULTIMO_LIST_NETTO receives the price worked back to before the
// three discounts.
QString LoadingDocumentSession::updatePriceList(const db::Row& line) {
    const QString supplier = line.text(S("C_CLIFOR")).trimmed();
    QString article = line.text(S("CODART")).trimmed();
    // For EFL the price is kept under the child code when one is found, otherwise under the line's
    // own article. Lines whose own code starts with 2 to 8 do not get this far, since postMovement
    // returns before calling here.
    if (typeCode().toUpper() == QLatin1String("EFL")) {
        if (const auto child = FindFiglioCodice2to8(dm_, article)) article = child->trimmed();
    }
    const Decimal net = line.decimal(S("LIST_NETTO"));
    const Decimal d1 = line.decimal(S("SCONTO_P1"));
    const Decimal d2 = line.decimal(S("SCONTO_P2"));
    const Decimal d3 = line.decimal(S("SCONTO_P3"));
    // A line given away (a 100 % discount) tells no list price.
    const bool free = ((Decimal(100) - d1) * (Decimal(100) - d2) * (Decimal(100) - d3)).isZero();
    const Decimal gross = free ? Decimal() : GrossFromNet3Discounts(net, d1, d2, d3, 5);
    records::TFART1Record link;
    if (GetLegame(dm_, supplier, article, link)) {
        // An existing link keeps its last purchase data when the goods were free: discounts of 10,
        // 20 and 100 give 90 * 80 * 0 = 0. A missing link is still created below, without a gross
        // price.
        if (free) return QString();
        link.ULTIMO_LIST_NETTO = gross;
        link.ULTIMO_SCONTO_P1 = d1;
        link.ULTIMO_SCONTO_P2 = d2;
        link.ULTIMO_SCONTO_P3 = d3;
        link.ULTIMO_IMPORTO = net;
        return UpdateUltimoAcquisto(dm_, link) ? QString() : S("Errore in aggiornamento listino fornitore !");
    }
    link = NewLegame(supplier, article, article, Clock::now());
    link.ULTIMO_LIST_NETTO = gross;
    link.ULTIMO_SCONTO_P1 = d1;
    link.ULTIMO_SCONTO_P2 = d2;
    link.ULTIMO_SCONTO_P3 = d3;
    link.ULTIMO_IMPORTO = net;
    link.QTA_IN_CARICO = Decimal();
    return InsertLegame(dm_, link) ? QString() : S("Errore in inserimento listino fornitore !");
}

QString LoadingDocumentSession::postMovement(const db::Row& line) {
    const QString article = line.text(S("CODART")).trimmed();
    const Decimal qty = line.decimal(S("QTA"));
    // Without an article or a quantity there is nothing to move, and the supplier price list is
    // left alone too.
    if (article.isEmpty() || qty.isZero()) return QString();
    const QString code = typeCode().toUpper();
    const bool moves = is(type_.MOVIMAG, "S");
    // The number is taken before the component test, so a component line of an EFL uses one up
    // without posting. Starting from 0, the articles "1A", "3B", "1C" post movements 1 and 3.
    if (moves) ++movements_;
    // Components of a supplier's work on account stay with the supplier.
    if (code == QLatin1String("EFL") && componentCode(article)) return QString();
    // A refused movement returns before the price list is touched. A type that does not move stock
    // skips the posting but still updates the price list for EFA and EFL.
    if (moves && !PostStockMovement(dm_, transNum_, movements_, line.text(S("TIPO")).trimmed(),
                                    line.text(S("N_DOCUMENTO")).trimmed(), line.date(S("D_DOCUMENTO")),
                                    static_cast<int>(line.integer(S("PROGRESSIVO"))),
                                    line.text(S("C_CLIFOR")).trimmed(), article,
                                    line.text(S("CAUSALE")).trimmed(), qty)) {
        return S("ATTENZIONE MAGAZZINO NON AGGIORNATO CAUSA Errore !");
    }
    if (code == QLatin1String("EFA") || code == QLatin1String("EFL")) return updatePriceList(line);
    return QString();
}

QString LoadingDocumentSession::writeFifoRows(const std::vector<db::Row>& lines) {
    for (const db::Row& line : lines) {
        const QString article = line.text(S("CODART")).trimmed();
        if (article.isEmpty() || line.decimal(S("QTA")).isZero()) continue;
        const auto a = GetArticolo(dm_, article);
        // Articles marked "T" get no FIFO row. An article that is not found is not skipped: its
        // row is written all the same.
        if (a && a->PRODUZ_PROPRIA.trimmed() == QLatin1String("T")) continue;
        // The same quantity goes into QTA and QTARESIDUA, so a fresh row starts with all of it
        // still remaining.
        const QString err = dm_.ExecSql(
            S("FIFOCL"),
            S("insert into FIFOCL (CODART, C_CLIFOR, D_DOCUMENTO, PROGRESSIVO, TIPO, N_DOCUMENTO, QTA, "
              "QTARESIDUA) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {article, line.text(S("C_CLIFOR")).trimmed(), line.date(S("D_DOCUMENTO")).startOfDay(),
             line.integer(S("PROGRESSIVO")), line.text(S("TIPO")).trimmed(),
             line.text(S("N_DOCUMENTO")).trimmed(), dec(line.decimal(S("QTA"))),
             dec(line.decimal(S("QTA")))});
        if (!err.trimmed().isEmpty()) return S("ATTENZIONE FIFO NON CREATO CAUSA Errore !");
    }
    return QString();
}

QString LoadingDocumentSession::writeTransitRow() {
    // The document's own key, also for a load confirmed without lines.
    const LoadingKey k = key();
    const db::Params params{k.cliFor, k.tipo, k.number, k.date};
    try {
        // A transit row already present for this key is left as it is, so confirming the same
        // document again neither duplicates nor resets it.
        if (dm_.ReadOne(S("select C_CLIENTE from FTRANS where C_CLIENTE = ? and TIPO = ? and N_DOCUMENTO = ? "
                          "and D_DOCUMENTO = ?"),
                        params))
            return QString();
    } catch (const db::DbError& e) {
        return S("Errore apertura archivio Transiti:") + e.message();
    }
    // The insert lists date before number, unlike the select above, so its values are given
    // separately instead of reusing params.
    const QString err =
        dm_.ExecSql(S("FTRANS"),
                    S("insert into FTRANS (C_CLIENTE, TIPO, D_DOCUMENTO, N_DOCUMENTO, TIPO_DDT, C_FORNITORE, "
                      "D_DDTSPED, N_DDTSPED, TIPO_FAT, D_FATTPRO, N_FATTPRO, DDTSPED, FATTPRO) values "
                      "(?, ?, ?, ?, ' ', ' ', ?, ' ', ' ', ?, ' ', 'N', 'N')"),
                    {k.cliFor, k.tipo, k.date, k.number, BlankDate(), BlankDate()});
    return err.trimmed().isEmpty() ? QString() : S("Transito non inserito ");
}

// Runs the writes in order and returns the message of the first one that fails, empty when all
// succeed. It undoes nothing itself: ConfirmWrite calls it inside a savepoint and rolls that back.
QString LoadingDocumentSession::postAll() {
    try {
        // Posted only while being edited or inserted; a head already in browse state has no
        // pending change to store. This is also where a total filled in by CheckTotals reaches the
        // table.
        if (head_.state() == DataSet::State::Edit || head_.state() == DataSet::State::Insert) head_.post();
    } catch (const db::DbError& e) {
        return S("FATAL ERROR:Errore inserimento testata:") + e.message();
    }
    const QString closed = CloseSelectedDocuments();
    if (!closed.isEmpty())
        return closed + S("\r\n") + S("FATAL ERROR:Errore in chiusura documenti selzionati !");
    std::vector<db::Row> lines;
    db::Params params = keyParams();
    params.push_back(firstNewLine_);
    try {
        lines = dm_.ReadRows(S("select * from FDETT where ") + keySql() +
                                 S(" and PROGRESSIVO > ? order by PROGRESSIVO"),
                             params);
    } catch (const db::DbError& e) {
        return S("Errore apertura archivio:") + e.message();
    }
    for (const db::Row& line : lines) {
        const QString err = postMovement(line);
        if (!err.isEmpty()) return err;
    }
    const QString code = typeCode().toUpper();
    if (code == QLatin1String("ECL") || code == QLatin1String("ELC")) {
        const QString err = writeFifoRows(lines);
        if (!err.isEmpty()) return err;
    }
    if (code == QLatin1String("ELC")) {
        const QString err = writeTransitRow();
        if (!err.isEmpty()) return err;
    }
    // The staged order rows have served their purpose.
    if (staged_) {
        // staged_ is not cleared here but in ConfirmWrite after success: if a later failure rolls
        // the delete back, the rows are there again and the flag must still say so.
        const QString err =
            dm_.ExecSql(S("FDOCAP"), S("delete from FDOCAP where TRANSNUM = ?"), {transNum_}).trimmed();
        if (!err.isEmpty()) return err;
    }
    return QString();
}

HeadCheck LoadingDocumentSession::ConfirmWrite() {
    HeadCheck v;
    if (!inLines_) {
        v.fail(S("Operazione non abilitata"), QString());
        return v;
    }
    // The savepoint restores the tables but not this counter, so its value is kept for the failure
    // path. If three numbers were used from 0 before a failure, the retry must start again at 1,
    // not 4.
    const int movements = movements_;
    {
        AllOrNothingScope scope(dm_, S("LOADING_CONFIRM"));
        if (!scope.ok()) {
            v.fail(scope.error(), QString());
            return v;
        }
        QString err = postAll();
        // A savepoint that cannot be completed is handled like a failed write, with the same
        // rollback and restored state.
        if (err.isEmpty()) err = scope.commit();
        if (!err.isEmpty()) {
            scope.rollback();
            movements_ = movements;
            // The head stays in the edit, as it was before the confirmation.
            try {
                // postAll may have left the head in browse state although its row was rolled back.
                // It is put back in edit before the total is recalculated, since that can write to
                // the head. An error here is added to the first message, not put in its place.
                if (head_.isOpen() && head_.state() == DataSet::State::Browse) head_.edit();
            } catch (const db::DbError& e) {
                err += S("\r\n") + e.message();
            }
            RecalcLinesTotal();
            v.fail(err, QString());
            return v;
        }
    }
    // True just for a transaction this edit opened itself. Within the caller's transaction nothing
    // is committed here, and the confirmed document lasts only if the caller commits.
    if (editTransaction_) {
        const QString err = dm_.CommitDbTransaction();
        if (!err.trimmed().isEmpty()) {
            v.fail(err, QString());
            return v;
        }
        editTransaction_ = false;
    }
    staged_ = false;
    confirmed_ = true;
    firstNewLine_ = lineCounter_;
    return v;
}

// The order matters: the checks and the question come before ConfirmWrite, so a refusal leaves no
// stock, order or price list change to undo. `ask` is called only when the totals differ, and a
// yes can still be followed by a missing counter-account.
HeadCheck LoadingDocumentSession::ConfirmSteps(const std::function<bool(const QString&)>& ask) {
    if (!inLines_) return docsteps::StepFailed(QString());
    if (const HeadCheck v = CheckForConfirm(); !v.ok) return v;
    const TotalsCheck totals = CheckTotals();
    if (!totals.check.ok) return totals.check;
    // Asked before anything is written.
    if (!totals.question.isEmpty() && !ask(totals.question)) return docsteps::StepFailed(QString());
    if (const HeadCheck v = CheckCounterAccounts(); !v.ok) return v;
    return ConfirmWrite();
}

bool LoadingDocumentSession::Confirm() {
    const HeadCheck v = ConfirmSteps([](const QString& question) { return Messages::confirm(question); });
    // Set on every run before the message is shown, so the box named belongs to this attempt and
    // not to an earlier one.
    confirmFocus_ = v.focus;
    return docsteps::Shown(v);
}

} // namespace quarvo
