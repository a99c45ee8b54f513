/*
 * Turns the delivery notes of a period into summary invoices, in one database transaction, and
 * supplies the lists, checks and texts shown around that run. CheckSummaryRun turns the typed text
 * into run parameters, which the confirmation text and the run then use. Run opens the output, the
 * log and the transaction in that order, hands the billing groups one by one to the builder, and
 * asks the operator whether to keep the result. Keeping means a commit; otherwise comes a rollback
 * and the builder drops its outputs. The builder's abort flag is shared by the loop, the final
 * question and the caller.
 */
#include "documents/SummaryInvoiceRun.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "app/util/TextOutput.h"
#include "partners/Destinations.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"

#include <QDir>
#include <QFileInfo>

namespace quarvo {

namespace {

// Line break of the dialog texts; log lines get their ending from writeLog.
const QString NL = QStringLiteral("\r\n");

// The second format takes days and months of one digit, so 5/3/2024 is read as well as 05/03/2024.
// Text that is no real date, such as 31/02/2024 or an empty field, gives nullopt.
std::optional<QDate> parseDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

// Takes the code out of a list item: "TD24: ..." gives "TD24", and an item without a colon comes
// back whole.
QString beforeColon(const QString& item) {
    return item.section(QLatin1Char(':'), 0, 0).trimmed();
}

// The public-administration office of a customer, "" without one.
QString PaOffice(DataModule& dm, const QString& code) {
    // A customer without a row and one whose CODUFFICIO is blank give the same empty result.
    if (const auto r = dm.ReadOne(S("select CODUFFICIO from FANAC_PA where C_CLIFOR = ?"), {code}))
        return r->text(S("CODUFFICIO")).trimmed();
    return {};
}

// Each rule is counted by hand to the length of its title, 21 signs for "=== 4. CLIENTI PA ===",
// so a changed title needs a changed count.
QStringList Banner(SummaryKind kind) {
    switch (kind) {
    case SummaryKind::B2BDestination: {
        const QString rule(53, QLatin1Char('='));
        return {rule, S("=== 2. CLIENTI B2B/B2C - Luogo Destinazione Merce ==="), rule};
    }
    case SummaryKind::B2BCodes: {
        const QString rule(49, QLatin1Char('='));
        return {rule, S("=== 3. CLIENTI B2B/B2C - Cig, Cup, Comm.Conv. ==="), rule};
    }
    case SummaryKind::PublicAdministration: {
        const QString rule(21, QLatin1Char('='));
        return {rule, S("=== 4. CLIENTI PA ==="), rule};
    }
    // Leaves the switch for the return at the end, so that every path of the function returns a
    // banner.
    case SummaryKind::B2B:
        break;
    }
    const QString rule(26, QLatin1Char('='));
    return {rule, S("=== 1. CLIENTI B2B/B2C ==="), rule};
}

} // namespace

QStringList SummaryInvoiceTypeItems(DataModule& dm) {
    QStringList items;
    // The coalesce keeps types whose MENU is null, since null <> 'XX' would not count as true. The
    // tests against ' ' drop null and blank links alike, so a type needs at least one filled
    // source.
    for (const db::Row& r : dm.ReadRows(
             S("select CODICE, DESCRIZIONE from FTIPDOC where TIPOSHORT = 'FAT' and TIPOEFF = 'FV' and "
               "coalesce(MENU, '') <> 'XX' and (DOCUMENTA > ' ' or COLLEGATO > ' ' or COLLEGATO1 > ' ' or "
               "COLLEGATO2 > ' ')")))
        items << r.text(S("CODICE")).trimmed() + S(": ") + r.text(S("DESCRIZIONE")).trimmed();
    items.sort();
    return items;
}

// Finds the SDI types through a fixed-width key built from three fields of the invoice type.
QStringList SummarySdiItems(DataModule& dm, const records::TFTIPDOCRecord& type) {
    QStringList items;
    // The key is 2 + 3 + 2 = 7 characters, the length the query cuts from DK_CHAR12. Short values
    // are padded and long ones cut: MENU "A", TIPOSHORT "FAT" and TIPOEFF "FV" give "A FATFV".
    // Without the padding the later fields would shift and nothing would match.
    const QString match = type.MENU.leftJustified(2, QLatin1Char(' '), true) +
                          type.TIPOSHORT.leftJustified(3, QLatin1Char(' '), true) +
                          type.TIPOEFF.leftJustified(2, QLatin1Char(' '), true);
    for (const db::Row& r : dm.ReadRows(
             S("select D.DK_CODALF, D.DK_DESCRIZIONE from FDTBKI D join FTTBKI T on T.TK_CODTAB = "
               "D.DK_CODTAB where T.TK_CODALF = 'TPDOCUMENTO' and substring(D.DK_CHAR12 from 1 for 7) = ? "
               "and D.DK_INTEGER3 = 2"),
             {match}))
        items << r.text(S("DK_CODALF")).trimmed() + S(": ") + r.text(S("DK_DESCRIZIONE")).trimmed();
    items.sort();
    return items;
}

// The order by in the query decides which printer comes first, and so which one text printing
// uses.
QStringList SummaryPrinters(DataModule& dm) {
    QStringList names;
    for (const db::Row& r : dm.ReadRows(S("select NOME_STAMPANTE from FPRTS order by NOME_STAMPANTE")))
        names << r.text(S("NOME_STAMPANTE")).trimmed();
    return names;
}

// Stops at the first check that fails and returns its message with the field to focus. The
// customer name found at the start goes into the later results too, so the form can keep showing
// it.
SummaryInputCheck CheckSummaryRun(DataModule& dm, const SummaryRunInput& in, SummaryRunParams& params) {
    SummaryInputCheck c;
    QString code = in.customer.trimmed();
    // A blank customer is valid and is not looked up: the run then covers all customers of its
    // kind.
    if (!code.isEmpty()) {
        const auto name = customers::GetRagioneSociale(dm, code);
        if (!name) {
            c.customerName = S("--INESISTENTE---");
            c.message = S("Cliente inesistente !");
            c.focus = SummaryInputField::Customer;
            return c;
        }
        c.customerName = name->trimmed();
    }
    // Set before the dates are checked, while the dates and the SDI number are stored only after
    // the last check. After a refusal the parameters can thus hold the new customer beside the old
    // dates.
    params.customer = in.customer.trimmed();
    const auto invoice = parseDate(in.invoiceDate);
    if (!invoice || !IsDocumentDate(*invoice))
        return {S("Data fatture errata !"), SummaryInputField::InvoiceDate, c.customerName};
    const auto from = parseDate(in.fromDate);
    if (!from) return {S("Data inizio errata !"), SummaryInputField::FromDate, c.customerName};
    const auto to = parseDate(in.toDate);
    if (!to) return {S("Data fine errata !"), SummaryInputField::ToDate, c.customerName};
    // Equal dates pass, which gives a period of one day.
    if (*from > *to) return {S("Intervallo date errato !"), SummaryInputField::FromDate, c.customerName};
    int sdi = 0;
    if (!ParseSdiTipoDocCode(beforeColon(in.sdiItem), sdi))
        return {S("Tipo fattura SDI errata !"), SummaryInputField::Sdi, c.customerName};
    // The period may end on the invoice date itself: with an invoice of 31/03, a period to 31/03
    // passes and one to 01/04 is refused.
    if (*to > *invoice)
        return {S("Intervallo date o data fattura errato/a (a data DDT > data fattura) !"),
                SummaryInputField::FromDate, c.customerName};
    params.invoiceDate = *invoice;
    params.from = *from;
    params.to = *to;
    params.sdiNumber = sdi;
    return c;
}

// Sets either the name or the message, not both. An unknown code is reported through the name
// alone, with the message left empty.
SummaryCustomerCheck CheckSummaryCustomer(DataModule& dm, const QString& code, SummaryKind kind,
                                          bool fatturaPA) {
    SummaryCustomerCheck c;
    QString key = code.trimmed();
    if (key.isEmpty()) {
        c.name = S("--TUTTI---");
        return c;
    }
    const auto name = customers::GetRagioneSociale(dm, key);
    if (!name) {
        c.name = S("--INESISTENTE---");
        return c;
    }
    // The office is read only when fatturaPA is on. With it off no customer counts as PA, so the
    // PublicAdministration kind refuses every existing customer.
    const QString office = fatturaPA ? PaOffice(dm, key) : QString();
    // An office of SPLPAY does not make the customer PA: he is accepted by the B2B kinds and
    // refused by the PA one.
    const bool pa = !office.isEmpty() && office != QLatin1String("SPLPAY");
    if (kind == SummaryKind::PublicAdministration && !pa)
        c.message = S("Il cliente deve essere un cliente PA!");
    else if (kind != SummaryKind::PublicAdministration && pa)
        c.message = S("Il cliente deve essere un cliente B2B!");
    else
        c.name = name->trimmed();
    return c;
}

QString SummaryConfirmationText(const SummaryRunParams& p, const QString& customerName,
                                const QString& sdiItem) {
    QString t;
    switch (p.kind) {
    case SummaryKind::B2B:
        t = S(" >> 1. CLIENTI B2B/B2C ");
        break;
    case SummaryKind::B2BDestination:
        t = S(" >> 2. CLIENTI B2B/B2C >> Luogo Destinazione Merce");
        break;
    case SummaryKind::B2BCodes:
        t = S(" >> 3. CLIENTI B2B/B2C >> Cig, Cup, Comm.Conv.");
        break;
    case SummaryKind::PublicAdministration:
        t = S(" >> 4. CLIENTI PA");
        break;
    }
    t += NL + NL + S(" Si e' scelto di generare le ");
    // Codes with their meaning: "FTD: FATTURA DIFFERITA - TD24: ...".
    const QString typeCode =
        p.type.CODICE.trimmed() +
        (p.type.DESCRIZIONE.trimmed().isEmpty() ? QString() : S(": ") + p.type.DESCRIZIONE.trimmed());
    const QString sdiCode = sdiItem.trimmed();
    // A test run is confirmed with this short text; the customer, dates, grouping and print choice
    // are not listed.
    if (p.testMode) {
        t += S(" FATTURE DI PROVA (") + typeCode + S(" - ") + sdiCode + S(")") + NL +
             S(" per verificare eventuali errori.") + NL + NL + S(" Le fatture non verranno stampate ") + NL +
             S(" e neanche memorizzate. ") + NL + S(" Conferma ?");
        return t;
    }
    t += S(" FATTURE (") + typeCode + S(" - ") + sdiCode + S(")") + NL + NL;
    // A single customer is named in place of the paragraph that describes the whole kind.
    if (!p.customer.isEmpty()) {
        t += S(" relative al cliente:") + customerName + NL;
    } else {
        switch (p.kind) {
        case SummaryKind::B2B:
            t += S(" relative ai CLIENTI B2B/B2C ") + NL + NL +
                 S(" (esclusi i CLIENTI B2B/B2C con fatturazione per ") + NL +
                 S("  Luogo Dest.Merce o Cig, Cup, Comm.Conv.).") + NL + NL;
            break;
        case SummaryKind::B2BDestination:
            t += S(" relative ai CLIENTI B2B/B2C ") + NL +
                 S(" con fatturazione per Luogo Destinazione Merce.") + NL + NL;
            break;
        case SummaryKind::B2BCodes:
            t += S(" relative ai CLIENTI B2B/B2C ") + NL + S(" con fatturazione per Cig, Cup, Comm.Conv.") +
                 NL + NL;
            break;
        case SummaryKind::PublicAdministration:
            t += S(" relative a tutti i CLIENTI PA.") + NL + NL;
            break;
        }
    }
    t += S(" La data delle fatture e': ") + DateText(p.invoiceDate) + S(".") + NL + NL +
         S(" Saranno fatturate le DDT con data compresa") + NL + S(" tra il : ") + DateText(p.from) +
         S(" e il: ") + DateText(p.to) + S(".") + NL + NL;
    // Said only when grouping is off, because the number of invoices then equals the number of
    // delivery notes.
    if (!p.grouped) t += S(" Verra' generata 1 fattura per OGNI DDT.") + NL + NL;
    switch (p.print) {
    case SummaryPrint::None:
        t += S(" Le fatture non verranno stampate.");
        break;
    case SummaryPrint::Print:
        t += S(" Le fatture verranno stampate.");
        break;
    case SummaryPrint::Preview:
        t += S(" Le fatture verranno stampate con anteprima.");
        break;
    }
    return t + NL + S(" Conferma ?");
}

// The folder must end with its separator, as nothing is put between it and LOGS. On 5 March 2024
// kind 1 gives LOGS/FRIE05032024_B2B.txt.
QString SummaryLogPath(const QString& programFolder, const QDate& today, SummaryKind kind) {
    // The order follows the numbers of SummaryKind, which must run from 1 to 4: kind 2 reads entry
    // 1, "_B2BLDM.txt". A new kind needs its suffix here, or the index leaves the array.
    static const char* const suffix[] = {"_B2B.txt", "_B2BLDM.txt", "_B2BCCC.txt", "_PA.txt"};
    return programFolder + S("LOGS/FRIE") + today.toString(QStringLiteral("ddMMyyyy")) +
           S(suffix[static_cast<int>(kind) - 1]);
}

// The conditions must stay the same as in SummaryGroupCells, so that headings and cells line up: 4
// columns for B2B, 5 for B2BDestination, 7 for the other two.
QStringList SummaryGroupHeadings(SummaryKind kind) {
    QStringList h{S("Cliente"), S("Pagamento"), S("Banca d'appoggio"), S("Agenzia")};
    if (kind == SummaryKind::B2BDestination) h << S("Destinazione merce");
    if (kind == SummaryKind::B2BCodes || kind == SummaryKind::PublicAdministration)
        h << S("Codice CIG") << S("Codice CUP") << S("Commessa/convenzione");
    return h;
}

QStringList SummaryGroupCells(DataModule& dm, SummaryKind kind, const BillingGroup& g) {
    // Gives "code - meaning", or the code alone when the meaning is blank, so a failed lookup
    // leaves no dangling dash.
    const auto withMeaning = [](const QString& code, const QString& meaning) {
        return meaning.trimmed().isEmpty() ? code.trimmed() : code.trimmed() + S(" - ") + meaning.trimmed();
    };
    QString code = g.customer.trimmed();
    const auto name = customers::GetRagioneSociale(dm, code);
    QString payment = g.payment.trimmed();
    // A payment code that is not found stays in the cell as it is.
    if (!payment.isEmpty())
        if (const auto p = GetPagamento(dm, payment)) payment = withMeaning(payment, p->D_PAGAMENTO);
    QString bank = g.bank.trimmed();
    // The space is added only after a bank: "12" with codes "34" gives "12 (ABI-CAB 34)", and
    // without a bank the cell is "(ABI-CAB 34)".
    if (!g.abiCab.trimmed().isEmpty())
        bank += (bank.isEmpty() ? S("") : S(" ")) + S("(ABI-CAB ") + g.abiCab.trimmed() + S(")");
    QStringList cells{withMeaning(g.customer, name.value_or(QString())), payment, bank, g.agency.trimmed()};
    // A destination with neither street nor town gives a meaning of one space, which withMeaning
    // trims away, so only the code is shown.
    if (kind == SummaryKind::B2BDestination) {
        QString dest = g.destination.trimmed();
        if (!dest.isEmpty())
            if (const auto d = GetDestinazioneCliente(dm, g.customer.trimmed(), dest))
                dest = withMeaning(dest, d->INDIRIZZO.trimmed() + S(" ") + d->CITTA.trimmed());
        cells << dest;
    }
    if (kind == SummaryKind::B2BCodes || kind == SummaryKind::PublicAdministration)
        cells << g.cig.trimmed() << g.cup.trimmed() << g.convention.trimmed();
    return cells;
}

// Builds the message from two independent facts: whether the run was stopped, which adds the
// place, and whether its work was kept, which adds the counts.
QString SummaryClosingText(bool stopped, bool kept, const SummaryRunTally& made, const SummaryPosition& at) {
    QString where;
    if (stopped) {
        // No customer in the position means that the run stopped before reaching one.
        if (at.customer.isEmpty()) {
            where = S(" prima della prima fattura");
        } else {
            where = S(" al cliente ") + at.customer +
                    (at.customerName.isEmpty() ? QString() : S(" ") + at.customerName);
            if (!at.noteNumber.isEmpty())
                where += S(", DDT n. ") + at.noteNumber + S(" del ") + DateText(at.noteDate);
        }
    }
    // A stopped run that the operator chose to keep may still hold no invoice. It is then called
    // "interrotta" and not "annullata", but also reports that nothing was kept.
    if (!kept || made.invoices == 0)
        return (kept ? S("Elaborazione interrotta") : S("Elaborazione annullata")) + where +
               S(": nessuna fattura conservata.");
    QString t = S("Elaborazione interrotta") + where + S(".") + NL;
    // One invoice is named by its number; three give "Conservate 3 fatture (dalla n. 10 alla n.
    // 12)".
    if (made.invoices == 1)
        t += S("Conservata 1 fattura (n. ") + made.firstNumber + S(")");
    else
        t += S("Conservate ") + QString::number(made.invoices) + S(" fatture (dalla n. ") + made.firstNumber +
             S(" alla n. ") + made.lastNumber + S(")");
    t += S(", DDT fatturati: ") + QString::number(made.notes) + S(".");
    // Kept invoices whose printing failed are listed by number, so the operator knows which ones
    // to print again.
    if (!made.unprinted.isEmpty()) {
        QStringList numbers;
        for (const QString& n : made.unprinted)
            numbers << S("n. ") + n;
        t += NL + S("Da stampare (stampa non riuscita): ") + numbers.join(S(", ")) + S(".");
    }
    return t;
}

QString SummaryTotalsText(const SummaryRunTally& made) {
    return S("Fatture: ") + QString::number(made.invoices) + S("    DDT fatturati: ") +
           QString::number(made.notes) + S("    Totale fatture: ") +
           FormatNumberIt(made.total, 0, 2).trimmed();
}

// ---- the run ----

SummaryInvoiceRun::SummaryInvoiceRun(DataModule& dm, const SummaryRunParams& params,
                                     SummaryInvoiceOutput output)
    : dm_(dm), p_(params), out_(output),
      builder_(std::make_unique<SummaryInvoiceBuilder>(dm, params, output)) {
    // The callback holds this object's address, which stays valid because the object owns the
    // builder. Lines the builder logs while the file is closed are dropped by writeLog.
    builder_->log = [this](const QString& line) { writeLog(line); };
}

SummaryInvoiceRun::~SummaryInvoiceRun() = default;

bool SummaryInvoiceRun::aborted() const {
    return builder_->aborted();
}

// The file is opened without text translation, so the CR LF is written here as bytes.
void SummaryInvoiceRun::writeLog(const QString& line) {
    if (!log_.isOpen()) return;
    log_.write(line.toUtf8());
    log_.write("\r\n");
}

// RipristinaArchivi
void SummaryInvoiceRun::restore() {
    // The hooks may be left unset, and calling an empty std::function throws, hence the test
    // before each call.
    if (status) status(S("Ripristino in corso..."));
    dm_.RollbackDbTransaction();
    if (status) status(QString());
}

// True means only that the run started and reached its end: stopped, undone and test runs return
// true as well. Each failure before the loop closes what was opened before it.
bool SummaryInvoiceRun::Run(const QString& logPath, const QString& printer) {
    logPath_ = logPath;
    // The output is opened here only for a test or for a type printed as text. The calls to
    // closeOutput below must keep to the same condition.
    const bool textMode = p_.type.TIPOSTAMPA.trimmed() == QLatin1String("T");
    if (out_.openOutput && (p_.testMode || textMode) && !out_.openOutput(p_.testMode, printer)) {
        // Why the output did not open (a queue that does not exist, a folder missing) on its own line.
        Messages::error(
            text::WithReason(p_.testMode ? S("Errore init file stampa !") : S("Errore init stampante !"),
                             out_.printErrorText ? out_.printErrorText() : QString()));
        return false;
    }
    // The log folder is made when missing, so that a new installation can run.
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    log_.setFileName(logPath);
    // Truncate means that a second run with the same path, so the same day and kind, replaces the
    // earlier log.
    if (!log_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (out_.closeOutput && (p_.testMode || textMode)) (void)out_.closeOutput();
        Messages::error(S("Errore creazione file di log: ") + logPath);
        return false;
    }
    for (const QString& l : Banner(p_.kind))
        writeLog(l);

    // The call returns the error text, and an empty text means that the transaction is open.
    const QString begin = dm_.BeginDbTransaction();
    if (!begin.isEmpty()) {
        Messages::error(begin);
        log_.close();
        if (out_.closeOutput && (p_.testMode || textMode)) (void)out_.closeOutput();
        return false;
    }
    if (status) status(S("Stampa in corso..."));
    // An abort left over from an earlier run would end the loop before its first group.
    builder_->clearAbort();
    std::vector<BillingGroup> groups;
    try {
        // A failed read becomes an abort instead of a return, so the run still passes through the
        // common ending, which closes the output, the transaction and the log.
        groups = ReadBillingGroups(dm_, p_);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        builder_->abort();
    }
    if (showGroups) showGroups(groups);
    int done = 0;
    for (const BillingGroup& g : groups) {
        // Looked at before each group. If the second of three groups aborts, groupDone still
        // reports 2 of 3 and the third is not built.
        if (builder_->aborted()) break;
        builder_->BuildGroup(g);
        if (groupDone) groupDone(++done, static_cast<int>(groups.size()));
    }
    if (status) status(QString());

    // Copied before the question, because a refusal below also sets the builder's flag. The
    // closing text needs to tell a run that was stopped from one that finished and was then
    // undone.
    const bool aborted = builder_->aborted();
    bool kept = false;
    QString closing;
    if (!p_.testMode) {
        // A spooler that refused the invoices is said before the operator says whether they
        // printed.
        if (textMode && out_.closeOutput)
            if (const QString refused = out_.closeOutput(); !refused.isEmpty()) Messages::error(refused);
        // The two questions have opposite senses: after a stop Yes throws the invoices away, after
        // a full run Yes keeps them.
        if (aborted) {
            kept = Messages::ask(S("Annullare anche le fatture fatte fino a questo momento ?")) !=
                   Messages::Answer::Yes;
        } else {
            kept = Messages::ask(S("Stampa effettuata ?.  Archiviare documenti ?")) == Messages::Answer::Yes;
            // Lets aborted() tell the caller that the finished run was refused.
            if (!kept) builder_->abort();
        }
    } else {
        // In a test kept stays false, so the rollback below always follows.
        if (out_.closeOutput) (void)out_.closeOutput();
        Messages::info(aborted ? S("Prova annullata, ripristino archivi.")
                               : S("Prova terminata, ripristino archivi."));
    }
    // What is kept is committed before the operator is told so.
    if (kept && dm_.InTransaction()) {
        // A failed commit is handled like a refusal: the rollback and the discarding of outputs
        // follow.
        const QString err = dm_.CommitDbTransaction();
        if (!err.isEmpty()) {
            Messages::error(err);
            kept = false;
        }
    }
    if (!kept) {
        // The database is taken back first, then the builder drops its outputs, so that neither
        // remains without the other.
        restore();
        builder_->DiscardOutputs();
    }
    if (!p_.testMode) {
        // Chosen after the commit or the rollback, so it tells the real outcome. A finished run
        // whose commit failed reads "Elaborazione annullata: nessuna fattura conservata."
        closing = !aborted && kept
                      ? S("Elaborazione terminata.")
                      : SummaryClosingText(aborted, kept, builder_->tally(), builder_->position());
        Messages::info(closing);
        writeLog(closing);
    }
    writeLog(S("============================="));
    // Written for every run that gets this far, also after a test or a rollback, so it is not a
    // count of notes kept as invoiced.
    writeLog(S(" TOTALE BOLLE ELABORATE: ") + QString::number(builder_->notesDone()));
    writeLog(S("============================="));
    log_.close();
    return true;
}

} // namespace quarvo
