#include "documents/DeliveryNoteSave.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/records/DocumentRecords.h"
#include "app/util/Settings.h"
#include "documents/DeliveryNoteSession.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentTotals.h"
#include "documents/DocumentValues.h"
#include "documents/PurchasedArticles.h"
#include "warehouse/FifoQueue.h"
#include "warehouse/StockPosting.h"

#include <optional>

namespace quarvo {

using docvalue::is;
using docvalue::S;

namespace {

class Save : docsteps::DocumentSave<DeliveryNoteSession, DeliveryNoteSaveOptions, DeliveryNoteSaveResult> {
public:
    using DocumentSave::DocumentSave;

    DeliveryNoteSaveResult run();

private:
    bool addAutomaticLines();
    bool destinationFound() const;
    // The print stage: false on a failure that was already handled (the save stops as it is).
    docsteps::PrintEnd print();
    // Lines and head under the definitive number (new document).
    bool renumber();
    // The sold register and the stock movements of the lines (new document).
    bool moveStock();
    void afterCommit();
};

DeliveryNoteSaveResult Save::run() {
    // 1. validation
    if (!headValid()) return r_;
    // 3. the head as edited
    if (!s_.PostAndReopenHead().isEmpty()) {
        tell(S("FATAL ERROR:Errore inserimento testata"));
        return r_;
    }
    // The transport charge is asked about before the number is taken: no series stays held
    // while the operator answers.
    const QString tipoShort = type_.TIPOSHORT.trimmed();
    if (isNew_ && (tipoShort == QLatin1String("FAT") || tipoShort == QLatin1String("BOL")))
        proposeTransportCharge(linesAmount(), !s_.noPrices());
    // 6-8. a new document is committed under its provisional number, then numbered
    if (!commitProvisionalAndNumber()) return restart();
    s_.setDocNumber(docNumber_);
    // 9. automatic lines
    if (isNew_ && !addAutomaticLines()) return restart();

    // A new document is printed under its definitive number, so that the printout, its PDF and
    // its print copies carry the number it keeps.
    if (isNew_ && !openArchive(S("DDT_ARCHIVE"), [this] { return renumber(); })) return rekeyFailed();

    // 11. print
    if (!docsteps::PrintWentOut(print(), teller())) return backToProvisional();
    // 12. confirmation
    askConfirmation();
    if (!answer_.confirmed) {
        if (!isNew_) {
            // The changes stay in the open transaction.
            warn(S("ATTENZIONE modifiche non archiviate !\rconfermare o ristampare e convalidare la "
                   "stampa."));
            return r_;
        }
        warn(S("ATTENZIONE documento non archiviato !\rristampare e convalidare la stampa."));
        return backToProvisional();
    }
    // 13. job orders, every one tried
    if (!docsteps::SettleJobOrders(dm_, s_.jobOrders(), teller())) return backToProvisional();
    // 14. monthly plan: its answer does not stop the save
    if (h_.updateMonthlyPlan) {
        records::TFTESSRecord stored;
        ReadFTESSRecord(s_.head().row(), stored);
        (void)h_.updateMonthlyPlan(dm_, stored);
    }
    // 15-17. stock moved and the sold register, the head with its totals
    if (isNew_ && !moveStock()) return archiveFailed();
    if (!s_.PostAndReopenHead().isEmpty()) return isNew_ ? archiveFailed() : restart();
    if (!commitArchive()) return archiveFailed();
    // 18. commit
    if (!commitStored()) return isNew_ ? rekeyFailed() : restart();
    markSaved();
    afterCommit();
    return r_;
}

bool Save::addAutomaticLines() {
    const QString tipoShort = type_.TIPOSHORT.trimmed();
    int counter = std::max(s_.lineCounter(), s_.GetLastLineNumber());
    QString error;
    if (tipoShort == QLatin1String("FAT") || tipoShort == QLatin1String("BOL")) {
        error = transportRefused_;
        if (error.isEmpty() && transport_) (void)s_.AddTransportLine(*transport_, error, counter);
        if (!error.isEmpty()) {
            tell(error);
            return false;
        }
    }
    if (is(type_.RIGACONAI, "S") && tipoShort == QLatin1String("FAT") && is(type_.TIPOSTAMPA, "T")) {
        if (!addConaiLines([&](const DocumentLine& line) {
                return s_.AddDescriptiveLine(line.DescrEstesa, counter, error);
            }))
            return false;
    }
    if (s_.isCustomerType()) {
        if (s_.exemption().notes.isEmpty())
            s_.ReadExemption(s_.field(S("C_CLIFOR")), s_.head().date(S("D_DOCUMENTO")));
        for (const QString& text : docsteps::ExemptionNoteLines(s_.exemption(), tipoShort)) {
            if (!s_.AddDescriptiveLine(text, counter, error)) {
                tell(S("Errore inserimento descrizioni esenzione/regime sostitutivo IVA:") + error);
                return false;
            }
        }
    }
    return true;
}

bool Save::destinationFound() const {
    const QString destination = s_.field(S("L_DESTINAZIONE")).trimmed();
    if (destination.isEmpty() || !s_.isCustomerType()) return true;
    try {
        return dm_
            .ReadOne(S("select CODDEST from FLUDE where CODCLI = ? and CODDEST = ?"),
                     {s_.field(S("C_CLIFOR")), destination})
            .has_value();
    } catch (const db::DbError& e) {
        // A destination that cannot be read is never taken for a missing one.
        tell(e.message());
        return false;
    }
}

docsteps::PrintEnd Save::print() {
    // The calculator's totals: the report mode's, and the text mode's when nothing prints.
    Printout p(dm_);
    preparePrint(p);
    p.request.noPrices = !o_.printPrices;

    if (is(type_.TIPOSTAMPA, "T") && !o_.noPrint) {
        if (!partyChecked()) return docsteps::PrintEnd::Stopped;
        if (!destinationFound()) {
            tell(S("Errore in destinazione alternativa !"));
            return docsteps::PrintEnd::Stopped;
        }
        (void)docsteps::SetTextTitle(p.request, type_);
        printText(p, Settings().InstallVariant == 9 && is(type_.REPORT, "FATTACC") ? S("FA") : S("BO"));
    } else {
        p.request.totals = &p.calc;
        wait(true, S("STAMPA..."));
        const auto layout = [&](const char* name) {
            return !h_.printLayout || h_.printLayout(S(name), p.request);
        };
        const QString report = type_.REPORT.trimmed();
        if (report == QLatin1String("DDT") || report == QLatin1String("ORD_C") ||
            report == QLatin1String("FATTACC"))
            p.failed = !layout(report.toLatin1().constData());
        else if (report == QLatin1String("ORD_F"))
            inform(S("Stamperei tipo report ORD_F !"));
        if (is(type_.CODICE, "FPF")) (void)layout("FPF");
        if (report == QLatin1String("RICFISC") && !layout("RICFISC")) p.failed = true;
        wait(false, QString());
    }
    return endPrint(p, isNew_ && !is(type_.MOVISCAD, "N"));
}

bool Save::renumber() {
    return passed(docsteps::RenumberLines(dm_, S("N_DOCUMENTO = ?, MOVITRANS = ?"),
                                          {docNumber_, QVariant::fromValue(Decimal(s_.stockTransNum()))},
                                          key(s_.startNumber()))) &&
           passed(docsteps::NumberHead(s_, docNumber_));
}

bool Save::moveStock() {
    std::vector<db::Row> lines;
    if (!passed(docsteps::ReadLines(dm_, S("PROGRESSIVO, CODART, DESCART, QTA, IMPORTO, CAUSALE"),
                                    key(docNumber_), lines)))
        return false;
    const bool sold = is(type_.AGGIORNAVENDUTO, "S");
    const bool moves = is(type_.MOVIMAG, "S");
    if (sold || moves) {
        const QString headCausal = s_.field(S("CAUSALE"));
        for (const db::Row& line : lines) {
            const QString article = line.text(S("CODART")).trimmed();
            const Decimal qty = line.decimal(S("QTA"));
            // The register is a statistic: a failure is shown and the save goes on.
            if (sold && !qty.isZero())
                (void)UpdateVenduto(dm_, s_.field(S("C_CLIFOR")), article, line.text(S("DESCART")).trimmed(),
                                    Decimal::divide(line.decimal(S("IMPORTO")), qty, 6), qty,
                                    s_.head().date(S("D_DOCUMENTO")));
            if (!moves || article.isEmpty() || qty.isZero()) continue;
            const QString causal = line.text(S("CAUSALE")).trimmed();
            ++s_.moveRowCounterRef();
            if (!PostStockMovement(dm_, s_.stockTransNum(), s_.moveRowCounterRef(), s_.field(S("TIPO")),
                                   docNumber_, s_.head().date(S("D_DOCUMENTO")),
                                   static_cast<int>(line.integer(S("PROGRESSIVO"))), s_.field(S("C_CLIFOR")),
                                   article, causal.isEmpty() ? headCausal : causal, qty))
                return false;
        }
    }
    return true;
}

void Save::afterCommit() {
    if (own_) docsteps::MailDocument(h_, o_.showWait, type_, head_, answer_, teller());
    if (!isNew_) return;
    (void)addSchedule(S("Passaggio in scadenzario avvenuto con errori, controllare ! ! !"));
    // The document is committed: a failing FIFO unload is reported and the save still stands.
    if (Settings().SwFifoContoLavoro != 0 && s_.plannedFifoUnloads().count() > 0) {
        TransactionScope scope(dm_);
        if (!scope.ok()) {
            tell(S("Scarico FIFO non eseguito, documento archiviato:") + scope.error());
            return;
        }
        (void)ApplyFifoUnload(dm_, s_.plannedFifoUnloads());
        const QString err = scope.commit();
        if (!err.isEmpty()) tell(S("Scarico FIFO non eseguito, documento archiviato:") + err);
    }
}

} // namespace

DeliveryNoteSaveResult SaveDeliveryNote(DeliveryNoteSession& session, const DeliveryNoteSaveOptions& options,
                                        const DocumentOutputHooks& hooks) {
    return docsteps::GuardedSave<DeliveryNoteSaveResult>(
        session, [&] { return Save(session, options, hooks).run(); }, true);
}

} // namespace quarvo
