/*
 * Runs the editing session of a received document, whose head is in FTEST and whose lines are in
 * FDETT. A session starts on a new head or on a stored one; confirming a new head looks its key
 * up, and either goes on with the stored document or stores the head, before lines are added. Line
 * changes go through a shared insert or update path that also keeps the running total. The state
 * that ties the steps together is the transaction in use, the loading mode, and the last line
 * number found at the start, which tells a cancel which lines are new.
 */
#include "documents/LoadingDocument.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DataSetHelpers.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "documents/DocumentLineRow.h"
#include "documents/LinePrice.h"
#include "documents/NewLineDefaults.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"
#include "warehouse/StockPosting.h"

namespace quarvo {

namespace {

// Compares a flag column without regard to case or surrounding blanks: " s " counts as "S", and an
// empty column matches no flag.
bool is(const QString& value, const char* flag) {
    return value.trimmed().compare(QLatin1String(flag), Qt::CaseInsensitive) == 0;
}

// One entry function shared by every session of the program; while none has been set it tests as
// false and askSupplierInvoice does nothing.
SupplierInvoiceEntry& invoiceEntry() {
    static SupplierInvoiceEntry entry;
    return entry;
}

// A supplier line as the one line record: what FDETT shares with every line table is written
// through the one mapping (DocumentLineRow), the supplier's code and the labels beside it.
DocumentLine asDocumentLine(const ReceiptLine& l) {
    DocumentLine d;
    d.CodArt = l.codArt;
    d.DescArt = l.descArt;
    // A blank extended description falls back to the article's description, so the stored line has
    // a text whenever either of the two is given.
    d.DescrEstesa = l.descrEstesa.trimmed().isEmpty() ? l.descArt : l.descrEstesa.trimmed();
    d.UnMisura = l.unMisura;
    d.Qta = l.qta;
    d.ListNetto = l.listNetto;
    d.Sconto1 = l.sconto1;
    d.Sconto2 = l.sconto2;
    d.Sconto3 = l.sconto3;
    d.Importo = l.importo;
    d.Iva = l.iva;
    d.CodIva = l.codIva;
    d.Contropartita = l.contropartita;
    d.Cdc = 0;
    return d;
}

} // namespace

// Runs the checks in order and returns the first refusal with the field it concerns, so that an
// editor can lead the user there; an empty result means the line may be stored. Adding and
// updating a receipt line both pass through here before anything is written.
std::optional<ReceiptLineRefusal> RefuseReceiptLine(const ReceiptLine& line) {
    const auto refuse = [](const QString& message, ReceiptLineField field) {
        return std::optional<ReceiptLineRefusal>(ReceiptLineRefusal{message, field});
    };
    // A negative quantity is refused in any case, while zero passes once it has been confirmed: -1
    // is refused, 0 is refused without the confirmation and goes on to the next checks with it.
    if (line.qta < Decimal() || (line.qta.isZero() && !line.zeroQuantityConfirmed))
        return refuse(S("Quantita' errata !"), ReceiptLineField::Quantity);
    if (const QString e = LineQuantityError(line.qta); !e.isEmpty())
        return refuse(e, ReceiptLineField::Quantity);
    // An amount its column does not hold comes of the quantity typed.
    if (const QString e = LineAmountError(line.importo); !e.isEmpty())
        return refuse(e, ReceiptLineField::Quantity);
    if (const QString e = LineDescriptionError(asDocumentLine(line)); !e.isEmpty())
        return refuse(e, ReceiptLineField::Description);
    if (const QString e = NumberFitError(S("Listino netto"), line.listNetto, NumberFormat::numeric(18, 6));
        !e.isEmpty())
        return refuse(e, ReceiptLineField::ListPrice);
    const std::pair<const Decimal*, ReceiptLineField> discounts[] = {
        {&line.sconto1, ReceiptLineField::Discount1},
        {&line.sconto2, ReceiptLineField::Discount2},
        {&line.sconto3, ReceiptLineField::Discount3}};
    // The discounts are numbered from 1 in the messages, hence k + 1, while the array pairs each
    // value with its own field.
    for (int k = 0; k < 3; ++k)
        if (const QString e = LineDiscountError(k + 1, *discounts[k].first); !e.isEmpty())
            return refuse(e, discounts[k].second);
    return std::nullopt;
}

LoadingDocumentSession::LoadingDocumentSession(DataModule& dm)
    : DocumentSession(dm, true, S("FTEST"), S("FDETT")) {
    // The number is the sender's, there is no payment and bank panel, and DOCUMENTATA is no part
    // of the key.
    headParts_ = {false, false, false};
}

// Close must be called here: once this destructor has ended, a call from the base class would no
// longer reach this class's version, which removes the staging.
LoadingDocumentSession::~LoadingDocumentSession() {
    Close();
}

void LoadingDocumentSession::setSupplierInvoiceEntry(SupplierInvoiceEntry entry) {
    invoiceEntry() = std::move(entry);
}

// ---- state ----

bool LoadingDocumentSession::isSupplierType() const {
    return is(type_.CF, "F");
}
bool LoadingDocumentSession::isInvoiceType() const {
    return is(type_.FATTURA, "S");
}
bool LoadingDocumentSession::hasDocumenta() const {
    return !type_.DOCUMENTA.trimmed().isEmpty();
}
bool LoadingDocumentSession::counterAccountWanted() const {
    return is(type_.CONTROPARTITA, "S");
}
// A NIM of "0" switches supplier lines off; any other value, blank included, leaves them on for a
// supplier type.
bool LoadingDocumentSession::supplierLines() const {
    return isSupplierType() && type_.NIM.trimmed() != QLatin1String("0");
}
bool LoadingDocumentSession::onlyFromOrders() const {
    const QString code = typeCode().toUpper();
    return isSupplierType() && (code == QLatin1String("EFA") || code == QLatin1String("EFL"));
}

// The type decides whether the code is looked up among suppliers or customers, so the same code
// can name two different parties. A database error is thrown on to the caller, to be kept apart
// from a code that is not found.
std::optional<QString> LoadingDocumentSession::readPartyName(QString code) const {
    return isSupplierType() ? suppliers::GetRagioneSociale(dm_, code)
                            : customers::GetRagioneSociale(dm_, code);
}

LoadingKey LoadingDocumentSession::key() const {
    return {field(S("TIPO")), field(S("C_CLIFOR")), field(S("N_DOCUMENTO")),
            head_.isOpen() ? head_.date(S("D_DOCUMENTO")) : QDate()};
}

// A closed head and a null column both read as zero, so the zero tests in the head checks treat an
// amount left out like one typed as 0.
Decimal LoadingDocumentSession::amount(const QString& column) const {
    if (!head_.isOpen() || head_.isNull(column)) return Decimal();
    return head_.decimal(column);
}

// Puts the head in edit by itself when it is only being browsed, so callers need not prepare it.
// With the head closed the value is dropped without an error.
void LoadingDocumentSession::setField(const QString& column, const QVariant& value) {
    if (!head_.isOpen()) return;
    if (head_.state() != DataSet::State::Insert && head_.state() != DataSet::State::Edit) head_.edit();
    head_.setValue(column, value);
}

// ---- entries ----

void LoadingDocumentSession::reset(LoadingMode mode) {
    // The two modes start equal and may part later: loadingMode_ follows the document and becomes
    // Existing when a confirmed key is found stored, while entryMode_ keeps how the session was
    // entered, which ReturnToHead needs.
    loadingMode_ = entryMode_ = mode;
    exists_ = false;
    confirmed_ = false;
    inLines_ = false;
    staged_ = false;
    confirmFocus_.clear();
    movements_ = 0;
    firstNewLine_ = 0;
    linesTotal_ = Decimal();
    partyName_.clear();
    taxedRateText = S("0");
}

bool LoadingDocumentSession::takeTransNum() {
    // A document whose movements cannot be numbered is not opened: they would go under -1.
    const int n = GetNextTransNum(dm_);
    if (n == -1) {
        Messages::error(S("ERRORE GENERAZIONE MOVIMENTI:") + LastXtrError());
        return false;
    }
    // Movements are counted from zero under each new number, and the counter is raised before
    // posting, so the first one posted gets 1.
    transNum_ = n;
    movements_ = 0;
    return true;
}

// Opens a new head, in this order: the type first, because typeCode is read from it, then the mode
// and the given party and date, because setHeadDefaults fills the head from them. The transaction
// comes before the head, so that the head is written inside it.
bool LoadingDocumentSession::StartNew(const records::TFTIPDOCRecord& type, LoadingMode mode,
                                      const QString& party, const QDate& date) {
    Close();
    beginNew(type);
    reset(mode);
    given_ = {typeCode(), party, QString(), date};
    if (!takeTransNum()) return false;
    // Inside a transaction the caller has already begun, the session joins it. ReturnToHead is
    // then refused, since it would have to roll back work that is not its own, and CancelDocument
    // begins no transaction of its own.
    if (dm_.InTransaction())
        ownTransaction_ = false;
    else if (!beginOwnEdit())
        return false;
    if (!openNewHead()) {
        Close();
        return false;
    }
    return true;
}

bool LoadingDocumentSession::StartExisting(const LoadingKey& key) {
    Close();
    if (!beginExisting({key.tipo, QString(), key.cliFor, key.number, key.date}, true)) return false;
    reset(LoadingMode::Existing);
    given_ = key;
    if (!takeTransNum() || !beginOwnEdit()) return false;
    // The head and its lines; a head that cannot be read is told and the edit ends.
    if (!openStoredHead()) {
        Close();
        return false;
    }
    exists_ = true;
    // Both take the last stored line number. The counter moves on as lines are added, while
    // firstNewLine_ stays and marks the border: with 12 stored lines numbered 1 to 12, a cancel
    // deletes only those numbered above 12.
    lineCounter_ = firstNewLine_ = lastLineNumber();
    takeLinesTotal();
    partyName_.clear();
    try {
        if (const auto name = readPartyName(field(S("C_CLIFOR")))) partyName_ = name->trimmed();
    } catch (const db::DbError& e) {
        // The document opens all the same: its name is shown once the head is checked.
        Messages::error(e.message());
    }
    inLines_ = true;
    return true;
}

void LoadingDocumentSession::setHeadDefaults() {
    // The clock is read once, so that the date and the hour of transport agree even when midnight
    // passes meanwhile.
    const QDateTime now = Clock::now();
    const QDate today = now.date();
    setField(S("TIPO"), typeCode());
    // Only the two modes opened for a given date take it from the caller, and only NewForParty
    // takes the party too; otherwise the date is today's.
    switch (loadingMode_) {
    case LoadingMode::NewForParty:
        setField(S("C_CLIFOR"), given_.cliFor);
        setField(S("D_DOCUMENTO"), given_.date);
        break;
    case LoadingMode::NewOfDate:
        setField(S("C_CLIFOR"), QString());
        setField(S("D_DOCUMENTO"), given_.date);
        break;
    default:
        setField(S("C_CLIFOR"), S("0000000"));
        setField(S("D_DOCUMENTO"), today);
        break;
    }
    setField(S("N_DOCUMENTO"), QString());
    setField(S("DOCUMENTATA"), type_.DOCUMENTATO.trimmed());
    setField(S("CAUSALE"), type_.CAUSALE.trimmed());
    setField(S("VALUTA"), ValutaDitta());
    setField(S("D_INIZIOTRAS"), today);
    // Only the hour is kept: 14:35:20 gives "14".
    setField(S("H_INIZIOTRAS"), now.time().toString(S("hh:mm:ss")).left(2));
    setField(S("NAZIONALITA"), S("N"));
    setField(S("RIF_BANCA"), S("V"));
    setField(S("D_ORDINE"), BlankDate());
    clearHeadTexts();
    for (const char* empty : {"NOTA1", "NOTA2"})
        setField(S(empty), QString());
    setField(S("N_COLLI"), 0);
    for (const char* zero :
         {"PESO", "SCONTO", "SPESE_NOIVA", "SPESE_IVA", "BOLLI", "TOT_FATTURA", "VOLUME", "TOT_IMPONIBILE"})
        setField(S(zero), QVariant::fromValue(Decimal()));
}

QString LoadingDocumentSession::headSearchError(const QString& reason) const {
    return S("!!! ERRORE IN RICERCA DOCUMENTO !!!!") + reason + S("\n\r") +
           S("!!!  ANNULLARE L'OPERAZIONE !!!!");
}

QString LoadingDocumentSession::headGoneReason() const {
    return S("Record non trovato");
}

// ---- the head ----

HeadCheck LoadingDocumentSession::ValidateHead(bool, bool) {
    // Checks the head from top to bottom and stops at the first error, which names the box to
    // return to. Neither parameter is used. As a side effect the party's name is refreshed, or
    // cleared when the party is wrong or cannot be read, so the name shown does not outlive the
    // code it belonged to.
    HeadCheck v;
    const QString code = field(S("C_CLIFOR"));
    std::optional<QString> name;
    try {
        name = readPartyName(code);
    } catch (const db::DbError& e) {
        // A party that could not be read is not taken for a wrong one.
        partyName_.clear();
        v.fail(e.message(), loadbox::Party);
        return v;
    }
    // A blank code is refused even if the lookup returned a name for it.
    if (!name || code.trimmed().isEmpty()) {
        partyName_.clear();
        v.fail(isSupplierType() ? S("Fornitore errato !") : S("Cliente errato !"), loadbox::Party);
        return v;
    }
    partyName_ = name->trimmed();
    if (field(S("N_DOCUMENTO")).isEmpty()) {
        v.fail(S("Manca il numero documento !"), loadbox::Number);
        return v;
    }
    if (head_.isNull(S("D_DOCUMENTO")) || !IsDocumentDate(head_.date(S("D_DOCUMENTO")))) {
        v.fail(S("Data documento errata !"), loadbox::Date);
        return v;
    }
    // The expense type and code are asked for only when there is an amount to go with them; an
    // amount of zero leaves both free.
    if (!amount(S("SPESE_NOIVA")).isZero()) {
        if (field(S("TIP_SPESAN")).isEmpty()) {
            v.fail(S("Tipo spesa esente richiesto"), loadbox::ExemptType);
            return v;
        }
        if (field(S("COD_IVAN")).isEmpty()) {
            v.fail(S("Codice spese esenti richiesto"), loadbox::ExemptRate);
            return v;
        }
    }
    if (!amount(S("SPESE_IVA")).isZero()) {
        if (field(S("TIP_SPESAI")).isEmpty()) {
            v.fail(S("Tipo spesa soggetta richiesto"), loadbox::TaxedType);
            return v;
        }
        // Taken as typed with either decimal mark, or refused.
        const TypedNumber typed = ReadTypedNumber(QString(), taxedRateText, NumberFormat::numeric(18, 4));
        // The rate is text kept outside the head. Left blank it counts as unreadable, not as zero,
        // and gets the conversion message; the "0" that reset puts there is readable and is
        // stopped by the next check.
        const std::optional<Decimal> rate =
            typed.ok() && !taxedRateText.trimmed().isEmpty() ? std::optional(typed.value) : std::nullopt;
        if (!rate) {
            v.fail(S("Errore conversione aliquota per spese soggette"), loadbox::TaxedRate);
            return v;
        }
        if (rate->isZero()) {
            v.fail(S("Aliquota per spese soggette = 0"), loadbox::TaxedRate);
            return v;
        }
    }
    return v;
}

// Settles whether the typed key is a new document or a stored one, and opens the lines
// accordingly. When it returns an error the session has not moved on to the lines, so the head can
// be corrected.
HeadCheck LoadingDocumentSession::ConfirmHead() {
    HeadCheck v = ValidateHead(true, false);
    if (!v.ok) return v;
    const LoadingKey k = key();
    std::optional<db::Row> stored;
    try {
        stored =
            dm_.ReadOne(S("select TOT_IMPONIBILE, TOT_FATTURA from FTEST where ") + keySql(), keyParams());
    } catch (const db::DbError& e) {
        v.fail(e.message(), loadbox::Number);
        return v;
    }
    exists_ = stored.has_value();
    Decimal taxable = amount(S("TOT_IMPONIBILE"));
    Decimal total = amount(S("TOT_FATTURA"));
    if (exists_) {
        // For an invoice type a typed taxable amount wins over the stored one, and zero means
        // "keep what is stored": typed 0 with 100 stored gives 100, typed 120 gives 120. Other
        // types always take the stored taxable amount, though a typed total still wins for them
        // below.
        if (!isInvoiceType() || taxable.isZero()) taxable = stored->decimal(S("TOT_IMPONIBILE"));
        if (total.isZero()) total = stored->decimal(S("TOT_FATTURA"));
    } else if (isInvoiceType()) {
        if (taxable.isZero()) {
            v.fail(S("Inserire il totale imponibile del documento"), loadbox::Taxable);
            return v;
        }
        if (total.isZero()) {
            v.fail(S("Inserire il totale documento"), loadbox::Total);
            return v;
        }
    }
    lineCounter_ = firstNewLine_ = 0;
    if (exists_) {
        lineCounter_ = firstNewLine_ = lastLineNumber();
        // The head just typed is dropped and the stored one opened in its place. The key comes
        // from k, read earlier, because the cancel discards the head's values; the amounts settled
        // above are written again after reopening for the same reason.
        head_.cancel();
        key_ = {k.tipo, QString(), k.cliFor, k.number, k.date};
        try {
            reopenHead();
        } catch (const db::DbError&) {
            head_.close();
            v.fail(S("Errore riposizionamento FCABOC-0001 !"), QString());
            return v;
        }
        loadingMode_ = LoadingMode::Existing;
        mode_ = Mode::Modify;
        setField(S("TOT_IMPONIBILE"), QVariant::fromValue(taxable));
        setField(S("TOT_FATTURA"), QVariant::fromValue(total));
    } else {
        try {
            // The head is stored before any line exists, so lines have a head to belong to within
            // the transaction, and is put back in edit because totals are still written to it. A
            // key or value the database refuses shows up here, at the number box.
            head_.post();
            head_.edit();
        } catch (const db::DbError& e) {
            v.fail(e.message(), loadbox::Number);
            return v;
        }
    }
    RefreshLines();
    // The sum is taken without showing it in the head, unlike on opening an existing document, so
    // TOT_FATTURA keeps the amount settled above until a line changes.
    linesTotal_ = sumOfLines();
    inLines_ = true;
    if (!exists_ && isInvoiceType()) askSupplierInvoice();
    return v;
}

void LoadingDocumentSession::askSupplierInvoice() {
    if (!invoiceEntry()) return;
    const std::optional<TRecXScad> schedule =
        invoiceEntry()({field(S("C_CLIFOR")), partyName_, typeCode(), field(S("N_DOCUMENTO")), key().date});
    // Closing the entry without a schedule leaves the document as it is. A failure to store the
    // instalments is only told: the document stays open.
    if (!schedule) return;
    // In the edit's transaction: a cancel of the document also removes the instalments.
    if (!ScheduleService(dm_).addInstallments(*schedule))
        Messages::error(S("Errore: ") + ScadenzeErrorText());
}

// Goes back from the lines to the head, which is possible only while there are no lines and the
// transaction is the session's own, because it is rolled back and begun again. Party, number and
// date are read first, since closing the head loses them, and are then written into the fresh
// head.
QString LoadingDocumentSession::ReturnToHead() {
    if (!ownTransaction_ || !lines().empty()) return S("Operazione non abilitata");
    const QString party = field(S("C_CLIFOR"));
    const QString number = field(S("N_DOCUMENTO"));
    const QDate date = key().date;
    // Through the data module, so that the main window's transaction lamp follows.
    if (editTransaction_) {
        dm_.RollbackDbTransaction();
        editTransaction_ = false;
    }
    head_.close();
    lines_.close();
    sumLines();
    staged_ = false; // the staging went with the transaction
    if (!beginOwnEdit()) return S("Operazione non abilitata");
    partyName_.clear();
    exists_ = false;
    inLines_ = false;
    lineCounter_ = firstNewLine_ = 0;
    // A session entered on a stored document returns as a plain new one, because its head may now
    // be given another key; the others return to the mode they were entered in, even if the
    // confirmation had turned them to Existing.
    loadingMode_ = entryMode_ == LoadingMode::Existing ? LoadingMode::New : entryMode_;
    mode_ = Mode::New;
    if (!openNewHead()) return S("Operazione non abilitata");
    // For NewForParty the party stays the one given at the start, which the defaults have already
    // filled in.
    if (loadingMode_ != LoadingMode::NewForParty) setField(S("C_CLIFOR"), party);
    setField(S("D_DOCUMENTO"), date);
    setField(S("N_DOCUMENTO"), number);
    return QString();
}

// ---- lines ----

void LoadingDocumentSession::RecalcLinesTotal() {
    RefreshLines();
    takeLinesTotal();
}

// Rounds after each addition, exactly as addToLinesTotal does, so that a full count and a running
// total agree. The order matters: with two decimals, 0.004 and 0.004 give 0.00 at each step, while
// rounding only the final 0.008 would give 0.01.
Decimal LoadingDocumentSession::sumOfLines() const {
    CurrencyService currency(dm_);
    Decimal total;
    for (const db::Row& row : lines())
        total = currency.RoundCurrency(ValutaDitta(), S("T"), total + row.decimal(S("IMPORTO")));
    return total;
}

void LoadingDocumentSession::takeLinesTotal() {
    linesTotal_ = sumOfLines();
    showLinesTotal();
}

void LoadingDocumentSession::addToLinesTotal(const Decimal& amount) {
    linesTotal_ = CurrencyService(dm_).RoundCurrency(ValutaDitta(), S("T"), linesTotal_ + amount);
    showLinesTotal();
}

void LoadingDocumentSession::showLinesTotal() {
    // A type whose TIPOSHORT is "FAT" keeps its typed total, and linesTotal_ stands beside it for
    // comparison; for the others the sum of the lines becomes the document's total.
    if (type_.TIPOSHORT.trimmed() != QLatin1String("FAT") && head_.isOpen())
        setField(S("TOT_FATTURA"), QVariant::fromValue(linesTotal_));
}

// The pointer leads into the loaded lines, so it must not be used after they are read again; null
// means that no line has that number.
const db::Row* LoadingDocumentSession::lineRow(int progressivo) const {
    for (const db::Row& row : lines())
        if (row.integer(S("PROGRESSIVO")) == progressivo) return &row;
    return nullptr;
}

DocumentLine LoadingDocumentSession::LineFor(const db::Row& row) const {
    DocumentLine line = LineFromRow(row);
    // A line with no article and no amount is descriptive: its text is the extended description.
    if (row.text(S("CODART")).trimmed().isEmpty() && row.decimal(S("IMPORTO")) <= Decimal()) {
        line = DocumentLine();
        line.IsArticolo = false;
        line.DescrEstesa = row.text(S("DESCR_ESTESA"));
    }
    return line;
}

void LoadingDocumentSession::blankNewLine(DataSet& line) const {
    // What a receiving line keeps beside the shared line columns.
    Columns columns{{S("CODARTFOR"), QString()},     {S("N_ETICHETTE"), 0},
                    {S("D_NOTA"), BlankDate()},      {S("N_NOTA"), QString()},
                    {S("DADOCUMENTARE"), S("N")},    {S("DOCUMENTA"), S("N")},
                    {S("TIPODOCUMENTO"), QString()}, {S("DOCUMENTATA"), type_.DOCUMENTATO.trimmed()}};
    NewLineColumns references = NewLineDefaults(S("FDETT"), NoOrderMark::NumberAndOrder);
    SetLineColumn(references, S("CAUSALE"), field(S("CAUSALE")));
    SetLineColumn(references, S("MOVITRANS"), transNum_);
    columns.insert(columns.end(), references.begin(), references.end());
    // The values are set in list order, so where a column appears twice the later one holds: the
    // references from NewLineDefaults, with this session's CAUSALE and movement number, come after
    // the receiving columns.
    for (const auto& [column, value] : columns)
        line.setValue(column, value);
}

QString LoadingDocumentSession::insertLine(const DocumentLine& line, const Columns& own) {
    // The row as stored goes after the others: the lines are not read again for it (the first
    // line of the document reads them, in case they could not be read before).
    if (!lines_.isOpen()) RefreshLines();
    // Worked out before the append, while the last row is still the one preceding the new line.
    // With the counter at 7 and the last row numbered 7, the new line belongs at the end and its
    // amount can simply be added. With no lines, or a last row numbered above the counter,
    // everything is read and summed again.
    const bool appended = !lines().empty() && lines().back().integer(S("PROGRESSIVO")) < lineCounter_ + 1;
    if (const QString err = appendLine(line, own); !err.isEmpty()) return err;
    if (appended)
        addToLinesTotal(lines_.decimal(S("IMPORTO")));
    else
        RecalcLinesTotal();
    return QString();
}

QString LoadingDocumentSession::updateLine(int progressivo, const std::function<void(DocumentLine&)>& change,
                                           const Columns& own) {
    const db::Row* stored = lineRow(progressivo);
    if (!stored) return S("Record non trovato");
    // The stored line changed as asked and written back through the one mapping.
    DocumentLine line = LineFromRow(*stored);
    change(line);
    // The row's position is its distance from the start of the loaded lines, so it must be taken
    // before anything reloads them. The change was made on a copy: if the write fails, the loaded
    // row still shows what is stored.
    if (const QString err = writeLineAt(static_cast<int>(stored - lines().data()), line, own); !err.isEmpty())
        return err;
    RecalcLinesTotal();
    return QString();
}

QString LoadingDocumentSession::AddLine(const DocumentLine& line) {
    return insertLine(line, {});
}

QString LoadingDocumentSession::AddReceiptLine(const ReceiptLine& line) {
    // What the receipt-line editors refuse is refused here alike, nothing written.
    if (const auto refused = RefuseReceiptLine(line)) return refused->message;
    // A supplier line rests on its supplier-article link.
    if (!hasDocumenta() && supplierLines()) {
        try {
            if (!dm_.ReadOne(S("select CODART from FART1 where CODFOR = ? and CODARTFOR = ?"),
                             {field(S("C_CLIFOR")), line.codArtFor}))
                return S(" Articolo fornitore inesistente !");
        } catch (const db::DbError& e) {
            return e.message();
        }
    }
    return insertLine(asDocumentLine(line), {{S("CODARTFOR"), line.codArtFor},
                                             {S("N_ETICHETTE"), line.labels},
                                             {S("DOCUMENTA"), type_.DOCUMENTATO.trimmed()},
                                             {S("DOCUMENTATA"), S("N")}});
}

// Replaces the whole line, article and texts included, except that Cdc is written as 0;
// UpdateReceiptLine, by contrast, copies only chosen fields.
QString LoadingDocumentSession::UpdateLine(int progressivo, const DocumentLine& line) {
    return updateLine(progressivo, [&line](DocumentLine& stored) {
        stored = line;
        stored.Cdc = 0;
    });
}

QString LoadingDocumentSession::UpdateReceiptLine(int progressivo, const ReceiptLine& line) {
    if (const auto refused = RefuseReceiptLine(line)) return refused->message;
    // The article and its texts stay as stored: the editor changes quantity, price and VAT.
    const DocumentLine changed = asDocumentLine(line);
    return updateLine(progressivo,
                      [&changed](DocumentLine& stored) {
                          stored.Qta = changed.Qta;
                          stored.ListNetto = changed.ListNetto;
                          stored.Sconto1 = changed.Sconto1;
                          stored.Sconto2 = changed.Sconto2;
                          stored.Sconto3 = changed.Sconto3;
                          stored.Importo = changed.Importo;
                          stored.Iva = changed.Iva;
                          stored.CodIva = changed.CodIva;
                          stored.Cdc = changed.Cdc;
                          stored.Contropartita = changed.Contropartita;
                      },
                      {{S("N_ETICHETTE"), line.labels}});
}

// Prices a line with the rounding of received documents, where every step is rounded to the unit
// decimals. With two decimals, 3 pieces at 10.005 less 10% go 10.01, then 9.009 to 9.01, then
// 27.03; rounding only at the end would give 27.01.
StorablePrice LoadingDocumentSession::LineAmount(DataModule& dm, const Decimal& qta, const Decimal& listNetto,
                                                 const Decimal& sconto1, const Decimal& sconto2,
                                                 const Decimal& sconto3) {
    return PriceStorableLine(qta, listNetto, {sconto1, sconto2, sconto3}, UnitDecimalsRule(dm));
}

QString LoadingDocumentSession::UpdateLinePrice(int progressivo, const Decimal& listNetto,
                                                const Decimal& sconto1, const Decimal& sconto2,
                                                const Decimal& sconto3) {
    const db::Row* row = lineRow(progressivo);
    if (!row) return S("Record non trovato");
    const StorablePrice priced =
        LineAmount(dm_, row->decimal(S("QTA")), listNetto, sconto1, sconto2, sconto3);
    // An amount too large for its column stops here, before the write. The message is preceded by
    // the line and document it concerns, so it can be understood when several lines are repriced
    // in turn.
    if (!priced.refusal.isEmpty()) {
        const LoadingKey k = key();
        return S("riga %1 del documento %2 %3 del %4: ")
                   .arg(QString::number(progressivo), k.tipo.trimmed(), k.number.trimmed(),
                        DateText(k.date)) +
               priced.refusal;
    }
    const Decimal& amount = priced.price.amount;
    return updateLine(progressivo, [&](DocumentLine& stored) {
        stored.ListNetto = listNetto;
        stored.Sconto1 = sconto1;
        stored.Sconto2 = sconto2;
        stored.Sconto3 = sconto3;
        stored.Importo = amount;
    });
}

QString LoadingDocumentSession::deleteStoredLine(int progressivo) {
    return dm_.ExecSql(lineTable_,
                       S("delete from ") + lineTable_ + S(" where ") + keySql() + S(" and PROGRESSIVO = ?"),
                       lineKeyParams(progressivo));
}

// Removes the row alone, with no reverse movement and nothing given back to an order, so it suits
// only a line whose stock has not been posted; DeletePostedLine undoes those effects too.
docsteps::StepResult LoadingDocumentSession::DeleteNewLine(int progressivo) {
    const QString err = deleteStoredLine(progressivo);
    if (!err.trimmed().isEmpty()) return docsteps::StepFailed(S("Annullamento non possibile : FSCFATB 0004"));
    RecalcLinesTotal();
    return {};
}

// Undoes a posted line in steps: reverse stock movement, FIFO row, order row, then the line
// itself. A failed step rolls back the scope, except the FIFO one, which only fills the notice, if
// the caller gave one, and lets the rest go on. A line that is not found fails with an empty
// message.
docsteps::StepResult LoadingDocumentSession::DeletePostedLine(int progressivo, QString* notice) {
    const db::Row* found = lineRow(progressivo);
    if (!found) return docsteps::StepFailed(QString());
    // Copied, so that the steps below do not depend on the loaded lines staying as they are.
    const db::Row row = *found;
    const LoadingKey k = key();
    // The reverse movement and the delete are kept or dropped together.
    AllOrNothingScope scope(dm_, S("LOADING_LINE_DELETE"));
    if (!scope.ok()) return docsteps::StepFailed(scope.error());
    const QString article = row.text(S("CODART")).trimmed();
    const Decimal qta = row.decimal(S("QTA"));
    // The movement is posted with the opposite sign: a line of 5 pieces posts -5. Types that do
    // not move stock, lines without an article and zero quantities have nothing to reverse.
    if (is(type_.MOVIMAG, "S") && !article.isEmpty() && !qta.isZero()) {
        ++movements_;
        if (!PostStockMovement(dm_, transNum_, movements_, k.tipo, k.number, k.date, progressivo, k.cliFor,
                               article, type_.CAUSALE.trimmed(), -qta)) {
            scope.rollback();
            return docsteps::StepFailed(
                S("  Errore in aggiornamento magazzino !\r\n  Si consiglia di annullare l'operazione."));
        }
    }
    // The confirmation queues a client load's line whatever the FIFO switch: its row goes with it
    // the same way.
    {
        const QString err =
            dm_.ExecSql(S("FIFOCL"),
                        S("delete from FIFOCL where C_CLIFOR = ? and N_DOCUMENTO = ? and PROGRESSIVO = ? "
                          "and D_DOCUMENTO = ? and CODART = ?"),
                        {k.cliFor, k.number, progressivo, k.date.startOfDay(), article});
        if (!err.trimmed().isEmpty() && notice)
            *notice = S("  Errore in aggiornamento FIFO !\r\n  provvedere manualmente !.");
    }
    // A line taken from an order gives the order row back what it took, and reopens it.
    if (const QString err = GiveBackToOrder(row); !err.isEmpty()) {
        scope.rollback();
        return docsteps::StepFailed(err);
    }
    const QString err = deleteStoredLine(progressivo);
    if (!err.trimmed().isEmpty()) {
        scope.rollback();
        return docsteps::StepFailed(
            S("  Errore in cancellazione riga !!! !\r\n  Si consiglia di annullare l'operazione."));
    }
    const QString commitErr = scope.commit();
    if (!commitErr.isEmpty()) return docsteps::StepFailed(commitErr);
    RecalcLinesTotal();
    return {};
}

// ---- ending ----

bool LoadingDocumentSession::CancelDocument() {
    // The key as the head has it now: cancelled, a new head forgets it.
    const db::Params key = keyParams();
    // In the session's own transaction, the rollback drops the edit, and a new transaction is
    // begun for the deletes below, which is committed at the end. In a caller's transaction
    // nothing is rolled back here: the deletes themselves undo the entry, and keeping them is left
    // to the caller.
    if (editTransaction_) {
        dm_.RollbackDbTransaction();
        editTransaction_ = false;
    }
    if (head_.isOpen() && head_.state() != DataSet::State::Browse) {
        try {
            head_.cancel();
        } catch (const db::DbError&) {
            // The head goes with the transaction anyway: closed, it is read again as stored.
            head_.close();
        }
    }
    if (ownTransaction_ && !beginOwnEdit()) return false;
    db::Params params = key;
    QString sql = S("delete from FDETT where ") + keySql();
    if (loadingMode_ == LoadingMode::Existing) {
        sql += S(" and PROGRESSIVO > ?");
        params.push_back(firstNewLine_);
    }
    QString err = dm_.ExecSql(S("FDETT"), sql, params);
    // A new head goes with its lines (also one of a given date, entered inside another form's
    // transaction: it would stay behind otherwise).
    if (err.trimmed().isEmpty() && loadingMode_ != LoadingMode::Existing)
        err = dm_.ExecSql(S("FTEST"), S("delete from FTEST where ") + keySql(), key);
    const bool ok = err.trimmed().isEmpty();
    if (editTransaction_) {
        // Cleared before the commit or rollback, so a later Close does not take the transaction
        // for one still open.
        editTransaction_ = false;
        if (ok) return dm_.CommitDbTransaction().trimmed().isEmpty();
        dm_.RollbackDbTransaction();
    }
    return ok;
}

// Runs before each start, after a head that could not be opened and from the destructor, so it has
// to bear being called with nothing open. The staging is removed before the base class closes,
// while the session still knows its document.
void LoadingDocumentSession::Close() {
    // Inside the caller's transaction the staging would outlive the edit.
    if (!editTransaction_ && staged_ && !ownTransaction_ && dm_.InTransaction()) removeStaging();
    DocumentSession::Close();
    staged_ = false;
    sumLines();
    inLines_ = false;
}

} // namespace quarvo
