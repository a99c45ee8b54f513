/*
 * Builds an order from the lines of another document and stores it in a single transaction. Open
 * starts an unnumbered head for a party, setField and AddLine complete it in memory, and Write
 * checks it and hands head and lines to DocumentWriter, which gets the number and posts stock
 * through two hooks. The three steps return an empty string on success and the reason otherwise. A
 * successful Write closes the head, so the next order begins with Open again.
 */
#include "orders/SourcedOrder.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/util/DateHelpers.h"
#include "app/util/TextHelpers.h"
#include "documents/ConaiLines.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "documents/NewLineDefaults.h"
#include "orders/OrderSave.h"
#include "orders/OrderSession.h"
#include "warehouse/StockPosting.h"

#include <optional>
#include <vector>

namespace quarvo {

using docvalue::dec;
using docvalue::is;
using docvalue::S;

namespace {

const QString TransNum = QStringLiteral("TRANSNUM");
const QString MoviTrans = QStringLiteral("MOVITRANS");

// Every line the order writes: its own and the template of its CONAI lines.
std::vector<LineToWrite*> linesOf(DocumentToWrite& doc) {
    // The pointers lead into `doc` itself, so they hold only while doc.lines is not resized.
    std::vector<LineToWrite*> out;
    for (LineToWrite& l : doc.lines)
        out.push_back(&l);
    out.push_back(&doc.conaiLine);
    return out;
}

} // namespace

SourcedOrder::SourcedOrder(DataModule& dm) : dm_(dm), head_(std::make_unique<OrderSession>(dm)) {}

SourcedOrder::~SourcedOrder() = default;

QString SourcedOrder::Open(const records::TFTIPDOCRecord& type, const QString& party,
                           const QString& partyRefusal) {
    // Lines left from an earlier order would otherwise be written with this one.
    lines_.clear();
    if (!head_->StartHead(type)) return S("l'ordine non puo' essere aperto !");
    head_->setField(S("C_CLIFOR"), party);
    if (!head_->PartyChanged()) {
        // A refused party leaves no open head behind; the wording of the refusal is the caller's.
        head_->Close();
        return partyRefusal;
    }
    return {};
}

void SourcedOrder::setField(const QString& column, const QVariant& value) {
    head_->setField(column, value);
}

LineValues SourcedOrder::lineDefaults(const QString& causal) const {
    NewLineColumns values = NewLineDefaults(S("FDORD"));
    SetLineColumn(values, S("CAUSALE"), causal);
    // No TRANSNUM: a line whose source gives none takes the order's number from the writer.
    DropLineColumn(values, TransNum);
    return values;
}

QString SourcedOrder::AddLine(qint64 row, const DocumentLine& line, const LineValues& source) {
    // A refused line is not kept, and the message starts with its row, as in "riga 3: ".
    if (const QString refusal = head_->SourcedLineRefusal(line); !refusal.isEmpty())
        return S("riga ") + QString::number(row) + S(": ") + refusal;
    LineToWrite l;
    l.line = line;
    if (line.IsArticolo) l.line.DescrEstesa = StoredExtendedDescription(l.line);
    l.line.DescrEstesa = l.line.DescrEstesa.trimmed();
    // Defaults first, then the source's columns over them: a TRANSNUM from the source stays with
    // its line, otherwise the column is absent and the writer fills it.
    l.own = lineDefaults(head_->field(S("CAUSALE")));
    for (const auto& [column, value] : source)
        SetLineColumn(l.own, column, value);
    // Its failure names the line, followed by the database's reason.
    l.error = S("riga ") + QString::number(row) + S(": ");
    lines_.push_back(std::move(l));
    // The head's taxable total follows its lines, as in the order editor.
    Decimal total;
    // Added up again from all the lines kept so far: amounts of 10, 20 and 5 give 35 to
    // KeepLineAmount after the third.
    for (const LineToWrite& taken : lines_)
        total += taken.line.Importo;
    head_->setField(S("TOT_IMPONIBILE"), QVariant::fromValue(KeepLineAmount(total)));
    return {};
}

QString SourcedOrder::Write(DocumentEditKey& written) {
    // Emptied at once, so a caller never finds an old key after a failure.
    written = {};
    // The order save's checks, the lines aside: they are written with the head, not before it.
    HeadCheck check = head_->CheckHeadTexts();
    if (check.ok) check = head_->ValidateHead(true, false);
    if (!check.ok) return check.message;

    const records::TFTIPDOCRecord type = head_->type();
    DocumentToWrite doc(HeadRowTable::Orders);
    doc.head = head_->HeadRow();
    doc.lineTable = S("FDORD");
    doc.lineColumns = LineTableColumns(doc.lineTable);
    doc.lineCommon = {{S("DOCUMENTATA"), head_->field(S("DOCUMENTATA"))}};
    // TRANSNUM is the order's own number, on the head and on each line whose source gives none:
    // the order has no provisional one.
    doc.headNumberColumns = {S("N_DOCUMENTO"), TransNum};
    doc.lineNumberColumns = {S("N_DOCUMENTO"), TransNum};
    doc.headError = S("FATAL ERROR:Errore inserimento testata:");
    // A copy, so the changes made to `doc` do not reach lines_, which stays as collected if the
    // write fails.
    doc.lines = lines_;
    // The CONAI lines as the order editor appends a descriptive line: no causal, no reference.
    doc.conai = is(type.RIGACONAI, "S");
    doc.conaiLine.own = lineDefaults(QString());
    doc.conaiLine.error = ConaiLinesError();

    // Everything from here to the commit belongs together; each earlier return leaves without
    // committing.
    TransactionScope scope(dm_);
    if (!scope.ok()) return scope.error();
    const bool moves = is(type.MOVIMAG, "S");
    int transNum = 0;
    if (moves) {
        // One movement number serves the whole order; -1 means none could be drawn.
        transNum = GetNextTransNum(dm_);
        if (transNum == -1) return S("ERRORE GENERAZIONE MOVIMENTI:") + LastXtrError();
        doc.lineCommon.emplace_back(MoviTrans, dec(Decimal(transNum)));
        // The common value must be the one written, so each line's own MOVITRANS is removed, the
        // CONAI template's included.
        for (LineToWrite* l : linesOf(doc))
            DropLineColumn(l->own, MoviTrans);
    }

    DocumentWriterHooks hooks;
    // The number is drawn only when the writer asks for it, after the checks have passed. A
    // message told meanwhile becomes the error; without one the fixed text is used.
    hooks.drawNumber = [this, &type](QString& error) -> std::optional<QString> {
        QString number;
        QString told;
        const Tell tell = [&told](const QString& text) { told = text; };
        if (!docsteps::TakeDocumentNumber(dm_, type, true, QString(), number, false, tell)) {
            error = told.isEmpty() ? S("Numerazione dell'ordine non disponibile: riprovare fra poco.") : told;
            return std::nullopt;
        }
        return number;
    };
    // Declared outside the hook and captured by reference, so the count runs on from line to line
    // instead of starting over.
    int movement = 0;
    if (moves)
        hooks.postStock = [this, &type, &doc, transNum, &movement](const DocumentLine& line,
                                                                   int progressive) {
            // The values are positional and must follow the fields of OrderLineStock. The head is
            // read at the moment of the call, because its number does not exist yet when the hook
            // is set up.
            if (!PostOrderLineStock(
                    dm_, type, transNum, movement,
                    {doc.head.text(S("TIPO")), doc.head.text(S("N_DOCUMENTO")), doc.head.text(S("C_CLIFOR")),
                     line.CodArt.trimmed(), doc.head.text(S("CAUSALE")), line.DescArt.trimmed(),
                     doc.head.value(S("D_DOCUMENTO")).toDate(), progressive, line.Qta, line.Importo}))
                return docsteps::StepFailed(S("ATTENZIONE !AGGIORNAMENTO QTA DI MAGAZZINO NON CORRETTA !!"));
            return docsteps::StepResult();
        };
    if (const docsteps::StepResult step = DocumentWriter(scope.db(), scope.tx()).write(doc, hooks); !step.ok)
        return step.message;
    if (const QString err = scope.commit(); !err.isEmpty()) return err;
    // Filled only after the commit, so a key handed back belongs to an order that is stored.
    written = {doc.head.text(S("TIPO")), doc.head.text(S("DOCUMENTATA")), doc.head.text(S("C_CLIFOR")),
               doc.head.text(S("N_DOCUMENTO")), doc.head.value(S("D_DOCUMENTO")).toDate()};
    head_->Close();
    return {};
}

} // namespace quarvo
