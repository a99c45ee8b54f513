#include "orders/OrderSave.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/records/OrderRecords.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"
#include "documents/PurchasedArticles.h"
#include "orders/OrderSession.h"
#include "warehouse/StockPosting.h"

namespace quarvo {

using docvalue::is;
using docvalue::S;

namespace {

class Save : public docsteps::NumberedSave<OrderSession, OrderSaveOptions, OrderSaveResult> {
public:
    using NumberedSave::NumberedSave;

private:
    bool appendDescriptive(const DocumentLine& line) override {
        QString error;
        int number = s_.lastProgressivo();
        return s_.AppendDescriptiveLine(line.DescrEstesa, number, error);
    }
    void numbered() override { s_.setDocNumber(docNumber_); }
    // A number not taken, or refused CONAI lines: the edit starts over.
    OrderSaveResult notNumbered() override { return restart(); }
    // A new order is printed under its definitive number, so that the printout, its PDF and its
    // print copies carry the number it keeps; a refused print gives the number back.
    bool beforePrint() override { return !isNew_ || renumber(); }
    bool print() override;
    OrderSaveResult archiveConfirmed() override;
    // The head and lines under the definitive number.
    bool renumber();
    // The stock movements and register updates of the lines.
    bool moveStock();
    records::TFTORDRecord headRecord() const;

    int transNum_ = 0;

    db::Params linesKey(const QString& number) const {
        return {s_.field(S("TIPO")), s_.field(S("C_CLIFOR")), s_.head().date(S("D_DOCUMENTO")), number};
    }
};

records::TFTORDRecord Save::headRecord() const {
    records::TFTORDRecord head;
    ReadFTORDRecord(s_.head().row(), head);
    head.N_DOCUMENTO = docNumber_;
    return head;
}

OrderSaveResult Save::archiveConfirmed() {
    // stock movements
    if (isNew_ && !moveStock()) return rekeyFailed();
    // the head under its number, then the commit
    s_.setField(S("N_DOCUMENTO"), docNumber_);
    const records::TFTORDRecord stored = headRecord();
    if (!s_.PostAndReopenHead().isEmpty()) return rekeyFailed();
    if (!passed(docsteps::Commit(dm_))) return rekeyFailed();
    markSaved();
    // the schedule, in its own transaction, then the mail
    (void)addSchedule(S("Passaggio in scadenzario avvenuto con errori, controllare ! ! !"));
    mailStored(h_.dispatchOrderMail, stored);
    return r_;
}

bool Save::print() {
    if (is(type_.TIPOSTAMPA, "T") && !o_.fromUpdateButton) {
        inform(S("Stampa in modo testo non implementata !"));
        return true;
    }
    // The layouts read the order under the number it is stored with; they show the definitive one.
    const DocumentPrintRequest request = storedPrintRequest();
    const QString report = type_.REPORT.trimmed();
    bool printed = true;
    wait(true, S("STAMPA..."));
    if (report == QLatin1String("DDT") || report == QLatin1String("ORD_F") ||
        report == QLatin1String("ORD_C")) {
        printed = !h_.printLayout || h_.printLayout(report, request);
    } else if (report == QLatin1String("FATTACC")) {
        inform(S("Stamperei tipo report FATTACC !"));
    }
    wait(false, QString());
    return printed;
}

bool Save::renumber() {
    if (is(type_.MOVIMAG, "S")) {
        transNum_ = GetNextTransNum(dm_);
        if (transNum_ == -1) {
            tell(S("ERRORE GENERAZIONE MOVIMENTI:") + LastXtrError());
            return false;
        }
    }
    const db::Params key = linesKey(s_.startNumber());
    // A type that moves no stock draws no movement number: the lines keep the one they were
    // written with (the staging of the document they come from, or 0).
    const bool moves = is(type_.MOVIMAG, "S");
    db::Params params{docNumber_};
    if (moves) params.push_back(QVariant::fromValue(Decimal(transNum_)));
    params.insert(params.end(), key.begin(), key.end());
    const QString err =
        dm_.ExecSql(S("Rinumerazione righe"),
                    S("update FDORD set N_DOCUMENTO = ?") + (moves ? S(", MOVITRANS = ?") : QString()) +
                        S(" where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and "
                          "N_DOCUMENTO = ?"),
                    params);
    if (!err.isEmpty()) {
        tell(err);
        return false;
    }
    return passed(docsteps::NumberHead(s_, docNumber_));
}

bool Save::moveStock() {
    const bool moves = is(type_.MOVIMAG, "S");
    if (!moves) return true;
    const db::Params key = linesKey(docNumber_);
    std::vector<db::Row> lines;
    try {
        lines = dm_.ReadRows(S("select PROGRESSIVO, CODART, DESCART, QTA, IMPORTO, CAUSALE from FDORD where "
                               "TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? "
                               "order by PROGRESSIVO"),
                             key);
    } catch (const db::DbError& e) {
        tell(e.message());
        return false;
    }
    int counter = 0;
    for (const db::Row& line : lines)
        if (!PostOrderLineStock(dm_, type_, transNum_, counter,
                                {s_.field(S("TIPO")), docNumber_, s_.field(S("C_CLIFOR")),
                                 line.text(S("CODART")).trimmed(), line.text(S("CAUSALE")).trimmed(),
                                 line.text(S("DESCART")).trimmed(), s_.head().date(S("D_DOCUMENTO")),
                                 static_cast<int>(line.integer(S("PROGRESSIVO"))), line.decimal(S("QTA")),
                                 line.decimal(S("IMPORTO"))}))
            return false;
    return true;
}

} // namespace

bool PostOrderLineStock(DataModule& dm, const records::TFTIPDOCRecord& type, int transNum, int& counter,
                        const OrderLineStock& line) {
    if (!line.article.isEmpty() && !line.qty.isZero() &&
        !PostStockMovement(dm, transNum, ++counter, line.tipo, line.number, line.date, line.progressive,
                           line.party, line.article, line.causal, line.qty))
        return false;
    if (is(type.AGGIORNAVENDUTO, "S") && !line.qty.isZero())
        (void)UpdateVenduto(dm, line.party, line.article, line.description,
                            Decimal::divide(line.amount, line.qty, 6), line.qty, line.date);
    return true;
}

OrderSaveResult SaveOrder(OrderSession& session, const OrderSaveOptions& options,
                          const DocumentOutputHooks& hooks) {
    return docsteps::GuardedSave<OrderSaveResult>(
        session, [&] { return Save(session, options, hooks).run(); }, true);
}

} // namespace quarvo
