/*
 * Wires the program's subsystems together, so that the forms of one area reach the pickers,
 * editors, prints and mail of another through callbacks. AssembleCommands is the entry point: it
 * registers the commands on the main window and fills the static hooks, partly itself and partly
 * through the Assemble helpers and ConnectPlanAndBacklog. Many callbacks only translate one area's
 * choice struct into another's, and an empty optional stands for a pick that gave nothing.
 * Callbacks that need the database call DM1() when they run, not when they are installed.
 */
#include "program/forms/ProgramAssembly.h"

#include "accounting/ScheduleService.h"
#include "accounting/forms/AccountingCommands.h"
#include "accounting/forms/AccountingPickers.h"
#include "accounting/forms/AccountingTextPrints.h"
#include "accounting/forms/ChartAccountLookup.h"
#include "accounting/forms/FirstNoteBrowser.h"
#include "accounting/forms/FirstNoteEntryForm.h"
#include "accounting/forms/InvoiceEntryForm.h"
#include "accounting/forms/ScheduleBrowserForm.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/framework/forms/report/ReportPreview.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/ShellCommands.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextOutput.h"
#include "articles/forms/ArticleCardForm.h"
#include "articles/forms/ArticleCustomerList.h"
#include "articles/forms/ArticleLabelPrint.h"
#include "articles/forms/ArticleList.h"
#include "articles/forms/ArticlePicker.h"
#include "articles/forms/ArticleSupplierList.h"
#include "articles/forms/ArticlesCommands.h"
#include "articles/forms/BarcodeCommands.h"
#include "articles/forms/BomEditor.h"
#include "articles/forms/BomWhereUsedList.h"
#include "articles/forms/CodeTableEditor.h"
#include "articles/forms/ConfiguratorCodingDialog.h"
#include "articles/forms/CustomerArticleLinkCard.h"
#include "articles/forms/PriceListParamsDialog.h"
#include "articles/forms/ProductClassEditor.h"
#include "articles/forms/ProductClassList.h"
#include "articles/forms/ProductClassSubclassList.h"
#include "articles/forms/SupplierArticleLinkCard.h"
#include "articles/forms/SupplierArticleLinkList.h"
#include "articles/forms/SupplierBarcodeCard.h"
#include "articles/forms/SupplierBarcodeList.h"
#include "articles/forms/SupplierPriceIncreaseDialog.h"
#include "articles/forms/TechnicalSheetCard.h"
#include "articles/forms/WarehouseCard.h"
#include "articles/forms/WarehouseList.h"
#include "documents/DocumentOutputHooks.h"
#include "documents/DocumentTotals.h"
#include "documents/LoadingDocument.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/DeliveryNoteSourceActions.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/DocumentsCommands.h"
#include "documents/forms/EInvoiceDataDialog.h"
#include "documents/forms/FullReceiptLineDialog.h"
#include "documents/forms/InvoiceEditor.h"
#include "documents/forms/LoadingDocumentEditor.h"
#include "documents/forms/PurchasedArticlesList.h"
#include "documents/forms/ReceiptLineDialog.h"
#include "documents/forms/StoredDocumentEditors.h"
#include "documents/forms/SummaryInvoiceForm.h"
#include "documents/forms/TransitImportForm.h"
#include "einvoice/forms/EInvoiceCommands.h"
#include "einvoice/forms/RefDocumentList.h"
#include "orders/forms/IssuedDocumentList.h"
#include "orders/forms/OrderBacklogForm.h"
#include "orders/forms/OrderEditor.h"
#include "orders/forms/OrderRowsEditor.h"
#include "orders/forms/OrdersCommands.h"
#include "output/AccountingTextLists.h"
#include "output/DocumentPrint.h"
#include "output/MailDispatch.h"
#include "output/PackageLabels.h"
#include "output/SummaryInvoiceOutput.h"
#include "output/forms/OutputCommands.h"
#include "output/forms/PrintConfirmDialog.h"
#include "output/forms/QuoteReportPreview.h"
#include "output/text/DocumentTextPrint.h"
#include "output/text/TotalsTextPrint.h"
#include "partners/PaymentTerms.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/BranchList.h"
#include "partners/forms/CustomerLookup.h"
#include "partners/forms/CustomerPriceDialog.h"
#include "partners/forms/PartnerExtensionLookup.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/PartnersCommands.h"
#include "partners/forms/PaymentTermList.h"
#include "partners/forms/SupplierLookup.h"
#include "production/forms/CalendarCommands.h"
#include "production/forms/CalendarYearForm.h"
#include "production/forms/LineScheduleForm.h"
#include "production/forms/PlanCommands.h"
#include "production/forms/ProductionPlanForm.h"
#include "production/forms/ScheduleCommands.h"
#include "production/forms/ScheduleLineList.h"
#include "production/forms/WorkCentreCommands.h"
#include "purchasing/forms/PlanningCommands.h"
#include "purchasing/forms/PurchaseProposalCommands.h"
#include "purchasing/forms/PurchaseProposalList.h"
#include "sales/forms/QuoteCommands.h"
#include "sales/forms/QuoteListForm.h"
#include "warehouse/forms/ArticleStockForm.h"
#include "warehouse/forms/DepotPlanGenerationForm.h"
#include "warehouse/forms/DepotPlanList.h"
#include "warehouse/forms/FifoQueueList.h"
#include "warehouse/forms/LabelQueueForm.h"
#include "warehouse/forms/MovementView.h"
#include "warehouse/forms/StockLimitList.h"
#include "warehouse/forms/TerminalReadDialog.h"
#include "warehouse/forms/WarehouseCommands.h"
#include "warehouse/forms/WarehouseStockForm.h"
#include "webimport/forms/WebImportCommands.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace quarvo {

namespace {

// The terminal reading dialog behind the delivery note's reader.
class DialogTerminalReader : public TerminalReader {
public:
    explicit DialogTerminalReader(QWidget* parent) : parent_(parent) {}
    // Fills rows_ and reports whether the reading succeeded. Call rows() after a true result; it
    // returns a copy, which stays valid after the reader is destroyed.
    bool Execute() override { return TerminalReadDialog::Execute(parent_, DM1(), rows_); }
    std::vector<TerminalRow> rows() const override { return rows_; }

private:
    // Becomes null if the widget is destroyed between the creation of the reader and Execute, so
    // the dialog is then opened without a parent and not with a dangling one.
    QPointer<QWidget> parent_;
    std::vector<TerminalRow> rows_;
};

// Adapts a customer or supplier pick to the type the article forms expect. An empty pick stays
// empty, so the form sees a cancelled pick as such and not as a partner with blank fields; the
// third member of LookupChoice is left at its default.
std::optional<LookupChoice> asChoice(const std::optional<PartnerChoice>& c) {
    if (!c) return std::nullopt;
    return LookupChoice{c->code, c->name, {}};
}

// What the article forms open in other subsystems, and the article views the list opens.
void AssembleArticleHooks() {
    // A hook's bool is its answer to ArticleList. The bill of materials and where-used hooks
    // answer true unconditionally; the supplier, purchase, stock and stock-limit hooks answer
    // false; the technical sheet and label hooks further down pass on the result of the function
    // they call. A new hook has to choose its value by what ArticleList does with it.
    ArticleList::setCommandHook(ArticleListCommand::BillOfMaterials,
                                [](const QString& code, const QString& description, QWidget* parent) {
                                    ShowDistinta(code, description, true, parent);
                                    return true;
                                });
    ArticleList::setCommandHook(ArticleListCommand::WhereUsed,
                                [](const QString& code, const QString& description, QWidget* parent) {
                                    ShowImplosione(code, description, parent);
                                    return true;
                                });
    ArticleList::setCommandHook(ArticleListCommand::BestSuppliers,
                                [](const QString& code, const QString& description, QWidget* parent) {
                                    BrowseFornitoriArticolo(code, description, parent);
                                    return false;
                                });
    ArticleList::setCommandHook(ArticleListCommand::CustomerPurchases,
                                [](const QString& code, const QString& description, QWidget* parent) {
                                    ShowClientiArticolo(code, description, parent);
                                    return false;
                                });
    ArticleList::setCommandHook(ArticleListCommand::Stock,
                                [](const QString& code, const QString& description, QWidget* parent) {
                                    ShowGiacenzeArticolo(code, description, parent);
                                    return false;
                                });
    ArticleList::setCommandHook(ArticleListCommand::StockLimits,
                                [](const QString& code, const QString& description, QWidget* parent) {
                                    ShowScorteArticolo(code, description, parent);
                                    return false;
                                });
    // "Barcode EAN" of the article card: the article's supplier barcodes.
    ArticleCardForm::setBarcodeLinksHook(
        [](const QString& code, const QString& description, const QString& internal, QWidget* parent) {
            ShowSupplierBarcodesForArticle(code, description, internal, parent);
        });
    ArticleCardForm::setStockLimitsHook([](const QString& code, const QString& description, QWidget* parent) {
        ShowScorteArticolo(code, description, parent);
    });
    WarehouseList::setStockBrowser(
        [](const QString& code, const QString& description, const QString& type, const QString& plant,
           QWidget* parent) { ShowGiacenzeMagazzinoPreset(code, description, type, plant, parent); });
    // The class picker comes first and the subclass picker second. The second receives the class
    // code, so the subclass list can be opened for the class already chosen.
    WarehouseStockForm::setClassPickers(
        [](QWidget* parent) -> std::optional<LookupChoice> {
            const auto c = SelectClasse(parent);
            if (!c) return std::nullopt;
            // Code and description are trimmed here, as in the subclass picker below, so blanks
            // that pad the record's texts do not reach the stock form.
            return LookupChoice{c->Codice.trimmed(), c->Descrizione.trimmed(), {}};
        },
        [](const QString& classCode, QWidget* parent) -> std::optional<LookupChoice> {
            const auto s = SelectSottoClasse(classCode, parent);
            if (!s) return std::nullopt;
            return LookupChoice{s->Codice.trimmed(), s->Descrizione.trimmed(), {}};
        });
    // Customer picker first, supplier picker second. Both have the same signature, so exchanging
    // them would still compile and would offer the wrong kind of party.
    MovementView::setPartyPickers(
        [](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
            const auto c = SelectCliente(parent);
            if (!c) return std::nullopt;
            return std::make_pair(c->code, c->name);
        },
        [](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
            const auto c = SelectFornitore(parent);
            if (!c) return std::nullopt;
            return std::make_pair(c->code, c->name);
        });
    ArticleList::setCommandHook(ArticleListCommand::TechnicalSheet,
                                [](const QString& code, const QString& description, QWidget* parent) {
                                    return SchedaTecnica(code, description, parent);
                                });
    ArticleList::setCommandHook(ArticleListCommand::Label,
                                [](const QString& code, const QString& description, QWidget* parent) {
                                    return StampaEtichettaArticolo(code, description, parent);
                                });
    // This hook returns a plain string and has no separate sign for a cancelled pick: an empty
    // code is what tells the dialog that no customer was chosen.
    PriceListParamsDialog::setCustomerPicker([](QWidget* parent) {
        const auto c = SelectClienteReadOnly(parent);
        return c ? c->code : QString();
    });
    // The unnamed third argument is not used: the customer's price is opened by customer, article
    // code and currency alone.
    ArticleList::setCustomerPriceHook(
        [](const QString& customer, const QString& code, const QString&, const QString& currency,
           QWidget* parent) { ShowPrezzoCliente(customer, code, currency, parent); });
    // A new article coded by the configurator (with SwManutenzioneMotore).
    ArticleList::setEngineInsertHook([](QWidget* parent) {
        // The code is passed on only when the configurator reports ok. In the other case the list
        // receives an empty string, even if the result holds a partly built code.
        const CodingResult r = CodificaArticolo(parent);
        return r.ok ? r.code : QString();
    });
    SupplierArticleLinkList::setPriceIncrease(
        [](const QString& supplier, const QString& name, QWidget* parent) {
            ShowAumentoListino(supplier, name, parent);
        });
    CustomerArticleLinkCard::setCustomerPicker(
        [](QWidget* parent) { return asChoice(SelectCliente(parent)); });
    SupplierPriceIncreaseDialog::setSupplierPicker(
        [](QWidget* parent) { return asChoice(SelectFornitore(parent)); });
    SupplierBarcodeCard::setSupplierPicker([](QWidget* parent) { return asChoice(SelectFornitore(parent)); });
}

// The pick lists the document line dialog opens in other subsystems.
void AssembleDocumentHooks() {
    // The pickers are collected in a local and handed over in one go at the end of the function,
    // so a picker added here must be assigned before the setPickers call.
    DocumentLineDialog::Pickers pickers;
    // The string the dialog passes is ignored, because ArticlePicker is opened with nothing but
    // the parent.
    pickers.article = [](const QString&, QWidget* parent) -> std::optional<LookupChoice> {
        if (const auto a = ArticlePicker::SelectArticolo(parent))
            return LookupChoice{a->CODART, a->DESCART, {}};
        return std::nullopt;
    };
    // The link list fills two codes, the supplier's and the article's own. The line dialog gets
    // only the article's; the loading document's pickLink in AssembleCommands uses the same list
    // but returns both.
    pickers.supplierArticle = [](const QString& supplier, QWidget* parent) -> std::optional<QString> {
        QString supplierArticle, article;
        if (SelectLegameFornitore(supplier, supplierArticle, article, false, parent)) return article;
        return std::nullopt;
    };
    pickers.unit = [](QWidget* parent) { return CodeTableEditor::SelectUnitaMisura(parent); };
    pickers.defect = [](QWidget* parent) { return CodeTableEditor::SelectDifetto(parent); };
    // The first date is yesterday, worked out each time the list opens and not when the hook is
    // set: opened on 1 March 2023 it passes 28 February 2023. A program left running overnight
    // therefore moves on with the calendar.
    pickers.agent = [](const QString& title, QWidget* parent) {
        return ZoomFctanExtension(QString(), QStringLiteral("11"), title, Clock::today().addDays(-1),
                                  BlankDate(), QString(), parent);
    };
    // The receipt line's account picker in AssembleCommands passes these same arguments. Change
    // both calls together if the two dialogs are to go on offering the same accounts.
    pickers.counterAccount = [](QWidget* parent) {
        return ZoomFcdgmAccount(QStringLiteral("ZURIZUZ"), QStringLiteral("00"), QStringLiteral("@@"),
                                QStringLiteral("CH"), QString(), QStringLiteral("CONTI MOVIMENTABILI"),
                                parent);
    };
    DocumentLineDialog::setPickers(std::move(pickers));
}

// What the document editors print, confirm and mail through the output subsystem.
void AssembleDocumentOutput(QWidget* window) {
    // A reference to the one shared set of hooks, so each assignment below takes effect at once
    // for whoever calls DocumentOutput().
    DocumentOutputHooks& out = DocumentOutput();
    out.printLayout = [](const QString& layout, const DocumentPrintRequest& r) {
        DataModule& dm = DM1();
        // The layout key chooses the print routine by an exact, case-sensitive comparison. The
        // FATTACC, FPF, FATTURA and RICFISC branches dereference r.totals, so a request for one of
        // these must carry totals; DDT, the two orders and the quote do not read them.
        if (layout == QLatin1String("DDT"))
            return PrintDdt(dm, r.cf, r.tipo, r.cliFor, r.documentata, r.date, r.storedNumber,
                            r.displayNumber, r.toPrinter);
        if (layout == QLatin1String("ORD_C"))
            return PrintCustomerOrder(dm, r.cf, r.tipo, r.cliFor, r.date, r.storedNumber, r.displayNumber,
                                      r.toPrinter);
        if (layout == QLatin1String("ORD_F"))
            return PrintSupplierOrder(dm, r.cf, r.tipo, r.cliFor, r.date, r.storedNumber, r.displayNumber,
                                      r.toPrinter);
        if (layout == QLatin1String("FATTACC"))
            return PrintFattAcc(dm, r.cf, r.tipo, r.cliFor, r.documentata, r.date, r.storedNumber,
                                r.displayNumber, *r.totals, r.toPrinter);
        // The pro forma routine receives no toPrinter value, and neither does RICFISC below, so
        // the request's choice of output has no influence on these two.
        if (layout == QLatin1String("FPF"))
            return PrintProForma(dm, r.cf, r.tipo, r.cliFor, r.documentata, r.date, r.storedNumber,
                                 r.displayNumber, *r.totals);
        if (layout == QLatin1String("FATTURA"))
            return PrintInvoice(dm, r.cf, r.tipo, r.cliFor, r.documentata, r.date, r.storedNumber,
                                r.displayNumber, *r.totals, true, r.toPrinter, false);
        if (layout == QLatin1String("PREV")) {
            // A quote does not use the request's totals. It gets a calculator of its own, built on
            // the same data module and dropped when the print returns.
            DocumentTotals calc(dm);
            return PrintQuote(dm, r.cf, r.tipo, r.cliFor, r.date, r.storedNumber, r.displayNumber, calc,
                              r.toPrinter);
        }
        if (layout == QLatin1String("RICFISC"))
            return PrintRicevutaFiscale(dm, r.cf, r.tipo, r.cliFor, r.documentata, r.date, r.storedNumber,
                                        r.displayNumber, *r.totals);
        // A key without a branch above counts as success although nothing was printed, so a new
        // layout has to get its own branch or the caller will take it as done.
        return true;
    };
    out.printText = [](const QString& layoutKey, const DocumentPrintRequest& r) {
        // Every way out of this lambda returns this object. A document that is not found or an
        // Init that fails leaves it with its default values.
        TextPrintOutcome result;
        DataModule& dm = DM1();
        try {
            auto doc =
                text::LoadTextPrintDocument(dm, r.tipo, r.cliFor, r.documentata, r.date, r.storedNumber);
            // A missing document ends the print without a message; the caller learns of it only
            // from the result. A failed Init below does show one.
            if (!doc) return result;
            // The stored number is what finds the document; the display number is what gets
            // printed. The head is changed in memory only, after loading and before the print
            // object sees it.
            doc->head.N_DOCUMENTO = r.displayNumber;
            // The choice to leave out prices travels through the shared settings and not as an
            // argument. It is written for each text print, so the value of the previous document
            // does not carry over into this one.
            Settings().CurrentDocNoPrezzi = r.noPrices;
            text::TotalsTextPrint obj(dm);
            if (!obj.Init({}, QByteArray("\f"), layoutKey, true, false)) {
                Messages::error(text::WithTextPrintReason(QStringLiteral("Errore init oggetto di stampa")));
                return result;
            }
            obj.setDocumentTitle(r.documentTitle);
            obj.setDocumentKind(r.documentKind);
            // The steps report why they ended. Only None counts as a complete print; any other
            // value makes ok false, whether an output failed or the layout itself stopped.
            const text::TextPrintStop stop = text::PrintTextDocumentSteps(obj, *doc, r.lineAfter);
            result.ok = stop == text::TextPrintStop::None;
            // An output that failed says where and why before the save says the print stopped; a
            // layout that stopped it has said its own message.
            if (!result.ok && text::TextPrint().TextPrintError)
                Messages::error(text::TextPrintStopText(stop));
            // The totals are copied even when the print was stopped, so a caller has to look at ok
            // before relying on them.
            result.totDocumento = obj.totals().document;
            result.totImponibile = obj.totals().taxable;
            result.totIva = obj.totals().vat;
        } catch (const db::DbError& e) {
            // A database error while loading or printing is shown here and goes no further. The
            // totals are copied last, so after an error in an earlier step they still have their
            // defaults.
            Messages::error(e.message());
        }
        return result;
    };
    // The hooks belong to the window they were assembled for: they go with it, and meanwhile a
    // question never takes a parent that is already gone.
    const QPointer<QWidget> owner(window);
    // Assigning a fresh object clears all the hooks at once. The lambda captures nothing, so it
    // does not touch the window that is being destroyed. Without a window there is no signal to
    // wait for, and the hooks stay until something replaces them.
    if (window)
        QObject::connect(window, &QObject::destroyed, [] { DocumentOutput() = DocumentOutputHooks(); });
    out.confirmPrint = [owner](const records::TFTIPDOCRecord& type, bool newDocument, const QString& party) {
        // The send mode leaves the output subsystem as an int. The three dispatch hooks below cast
        // it back to SendMode, so whoever holds the answer in between must pass the number on
        // unchanged.
        const PrintConfirmResult a = ConfirmPrintAndMail(DM1(), type, newDocument, party, owner.data());
        return PrintConfirmationAnswer{a.confirmed, static_cast<int>(a.sendMode), a.email};
    };
    out.dispatchMail = [](const QString& cf, const records::TFTESSRecord& head, const QString& address,
                          int mode) {
        return DispatchDocumentMail(DM1(), cf, static_cast<SendMode>(mode), address, head);
    };
    out.dispatchOrderMail = [](const QString& cf, const records::TFTORDRecord& head, const QString& address,
                               int mode) {
        return DispatchOrderMail(DM1(), cf, static_cast<SendMode>(mode), address, head);
    };
    out.dispatchQuoteMail = [](const QString& cf, const records::TFTPREVCRecord& head, const QString& address,
                               int mode) {
        return DispatchQuoteMail(DM1(), cf, static_cast<SendMode>(mode), address, head);
    };
    // The quote report: the one quote layout, previewed with its own print, PDF and mail.
    out.printQuoteReport = [owner](const QString&, const DocumentPrintRequest& r) {
        DataModule& dm = DM1();
        std::optional<records::TFTIPDOCRecord> type;
        try {
            // The request carries only the type's code, while the preview needs the whole type
            // record, so it is read here first.
            type = GetTipoDoc(dm, r.tipo);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            return false;
        }
        // An unknown type returns false without a message, whereas the database error above has
        // already shown one. A caller that wants to explain the refusal cannot tell the two apart
        // by the result.
        if (!type) return false;
        return QuoteReportPreview::ShowQuote(
            dm, *type, {r.tipo, r.cliFor, r.date, r.storedNumber, r.displayNumber}, owner.data());
    };
    // First of the two steps of mailing a document as PDF. A database error is shown here and
    // answered with false, so the caller knows not to go on to mailPdf.
    out.preparePdfMail = [](const records::TFTIPDOCRecord& type, const records::TFTESSRecord& head) {
        try {
            return PreparePdfForMail(DM1(), type, type.CF, head.C_CLIFOR, head.TIPO, head.D_DOCUMENTO.date(),
                                     head.N_DOCUMENTO);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            return false;
        }
    };
    out.mailPdf = [](const records::TFTIPDOCRecord& type, const records::TFTESSRecord& head) {
        const QDate date = head.D_DOCUMENTO.date();
        // The path is worked out again from the type, party, date and number and is not handed
        // over by preparePdfMail. The head must therefore have the same values in both calls for
        // them to mean the same document.
        const QString pdf = DocumentPdfPath(type.CF, head.TIPO, head.C_CLIFOR, date, head.N_DOCUMENTO);
        return MailPdfDocument(DM1(), type, type.CF, head.C_CLIFOR, head.TIPO, date, head.N_DOCUMENTO, pdf)
            .error;
    };
    // The schedule of a saved document: all its instalments or none, in a transaction of its
    // own after the document's commit, so that a refused schedule leaves the document saved.
    out.addSchedule = [](const ScheduleRequest& q, QString& error) {
        // The request's fields go into the schedule record under other names, so follow the
        // assignments and not the names: totalAgain fills ImportoRate beside total in TotDoc,
        // plusSign fills Attivo, and blank1 and blank2 fill NumProtocollo and NumDistinta.
        TRecXScad r;
        r.TipoCliFor = q.cf;
        r.CodCliFor = q.cliFor;
        r.DataDoc = q.date;
        r.NumDoc = q.number;
        r.NumProtocollo = q.blank1;
        r.TotDoc = q.total;
        r.CodPagamento = q.payment;
        r.TipoInserimento = q.kind;
        r.ImportoRate = q.totalAgain;
        r.Imponibile = q.taxable;
        r.Imposta = q.vat;
        r.Attivo = q.plusSign;
        r.TipoDoc = q.tipo;
        r.BancaSwift = q.swift;
        r.BancaAbiCab = q.abiCab;
        r.BancaBBAN = q.bban;
        r.NumDistinta = q.blank2;
        r.NumSorgente = q.zero;
        // The error text is shared between calls. It is emptied first so that a message left by an
        // earlier call cannot be returned as the reason for this refusal.
        ScadenzeErrorText().clear();
        if (ScheduleService(DM1()).addInstallments(r)) return true;
        error = ScadenzeErrorText();
        return false;
    };
    out.printPackageLabels = [](const QString& cliFor, const QString& tipo, const QString& number,
                                const QDate& date, int packages, const QString& destination) {
        // The hook returns nothing, so the caller cannot tell whether labels came out. A database
        // error is shown here because it would otherwise travel up into the editor that asked for
        // the labels.
        try {
            (void)PrintDocumentPackageLabels(DM1(), cliFor, tipo, number, date, packages, destination);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
        }
    };
    // updateMonthlyPlan: H16's depot plan routine, (DataModule&, const records::TFTESSRecord&) -> bool.
}

// The order backlog hands an order line to a production plan ("In produ&Z.", "Sit.&Prod.") and
// the plan's "Nuovo Ordine" picks one from the backlog.
PendingOrderLine PendingOrderLineOf(const BacklogOrderLine& l) {
    PendingOrderLine o;
    o.tipo = l.tipo;
    o.cliFor = l.cliFor;
    o.number = l.number;
    o.date = l.date;
    o.delivery = l.delivery;
    o.line = l.line;
    o.article = l.article;
    o.typeDescription = l.typeDescription;
    o.customerName = l.customerName;
    o.articleDescription = l.articleDescription;
    o.customerReference = l.customerReference;
    // The backlog's one open quantity fills both fields: a line with 120 still to produce reaches
    // the plan with residual 120 and toProduce 120.
    o.residual = l.toProduce;
    o.toProduce = l.toProduce;
    o.rule = l.rule;
    return o;
}

// Links the forms in both directions. The backlog receives hooks to show a line's plan status and
// to send an order to the plan; the line schedule and the production plan receive pickers that
// open a backlog of their own for a single choice.
void ConnectPlanAndBacklog() {
    OrderBacklogForm::ProductionHooks hooks;
    hooks.showPlanStatus = [](const QString& lineCode, QWidget* parent) {
        ProductionPlanForm::ShowLinePlanStatus(lineCode, parent);
    };
    // The backlog's line is converted to the plan's own type on the way, and the plan's answer
    // goes straight back to the backlog.
    hooks.sendToPlan = [](const BacklogOrderLine& order, QWidget* parent) {
        return ProductionPlanForm::SendToPlan(PendingOrderLineOf(order), parent);
    };
    OrderBacklogForm::setProductionHooks(std::move(hooks));
    // The line schedule's new orders pick their order line from the backlog too.
    LineScheduleForm::setOrderLinePicker([](const QString& customer, const QString& customerName,
                                            const QString& article, const QString& articleDescription,
                                            QWidget* parent) -> std::optional<ScheduleOrderLine> {
        OrderBacklogForm backlog(DM1(), parent);
        // PickOrderLine takes the article before the customer, while this hook receives the
        // customer first. All four are strings, so a wrong order would compile and filter by the
        // wrong values.
        const auto picked = backlog.PickOrderLine(OrderBacklogForm::Mode::PickForSchedule, article,
                                                  articleDescription, customer, customerName);
        if (!picked) return std::nullopt;
        // The schedule has a line type of its own, which is why PendingOrderLineOf does not serve
        // here. The backlog's line goes into progressivo and its toProduce into residual; a field
        // added to one conversion usually needs adding to the other.
        ScheduleOrderLine o;
        o.tipo = picked->tipo;
        o.cliFor = picked->cliFor;
        o.number = picked->number;
        o.date = picked->date;
        o.delivery = picked->delivery;
        o.progressivo = picked->line;
        o.article = picked->article;
        o.typeDescription = picked->typeDescription;
        o.customerName = picked->customerName;
        o.articleDescription = picked->articleDescription;
        o.customerReference = picked->customerReference;
        o.residual = picked->toProduce;
        o.rule = picked->rule;
        return o;
    });
    ProductionPlanForm::setOrderLinePicker([](QWidget* parent) -> std::optional<PendingOrderLine> {
        OrderBacklogForm backlog(DM1(), parent);
        // Unlike the schedule's picker, this one is given no article or customer to pass on. The
        // mode tells the backlog which of the two forms is asking.
        const auto picked = backlog.PickOrderLine(OrderBacklogForm::Mode::PickForPlan, QString(), QString(),
                                                  QString(), QString());
        if (!picked) return std::nullopt;
        return PendingOrderLineOf(*picked);
    });
}

} // namespace

// Registers the commands on w and sets the hooks that connect the subsystems. The hooks are
// static, so they hold for the whole program and a second call would replace them. The lambdas
// that capture the window keep a plain pointer or reference to it, so w must live as long as its
// commands and editors can be called.
void AssembleCommands(MainWindow& w) {
    report::InstallReportOutputs();
    RegisterShellCommands(w.commands(), &w);
    RegisterPartnersCommands(w.commands(), &w);
    RegisterArticlesCommands(w.commands(), &w);
    RegisterBarcodeCommands(w.commands(), &w);
    RegisterDocumentsCommands(w.commands(), &w);
    RegisterWarehouseCommands(w.commands(), &w);
    RegisterOutputCommands(w.commands(), &w);
    RegisterAccountingCommands(w.commands(), &w);
    RegisterEInvoiceCommands(w.commands(), &w);
    RegisterWorkCentreCommands(w.commands(), &w);
    RegisterCalendarCommands(w.commands(), &w);
    // The close request is put on the event queue with a zero timer, so the command that asked for
    // it returns before the window starts to close. Since w is also the timer's context object, Qt
    // drops the call if the window is gone by then. The purchase proposals get the same callback.
    RegisterQuoteCommands(w.commands(), &w, [&w] { QTimer::singleShot(0, &w, &MainWindow::requestClose); });
    RegisterPurchaseProposalCommands(w.commands(), &w,
                                     [&w] { QTimer::singleShot(0, &w, &MainWindow::requestClose); });
    RegisterScheduleCommands(w.commands(), &w);
    // The schedule lines' calendar buttons open the line's calendar years.
    ScheduleLineList::setCalendarOpener([](const QString& line, const QString& description, QWidget* parent) {
        ShowCalendar(line, description, parent);
    });
    RegisterPlanCommands(w.commands(), &w);
    ConnectPlanAndBacklog();
    RegisterWebImportCommands(w.commands(), &w);
    // The backlog of customer-order lines and the open orders, with the article and customer picks.
    RegisterOrdersCommands(w.commands(), &w,
                           {[](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
                                // The three pickers go by position: article, customer, supplier.
                                // Their signatures are identical, so the order is all that tells
                                // them apart.
                                if (const auto a = SelectArticolo(QString(), parent))
                                    return std::pair{a->code, a->description};
                                return std::nullopt;
                            },
                            [](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
                                if (const auto c = SelectCliente(parent)) return std::pair{c->code, c->name};
                                return std::nullopt;
                            },
                            [](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
                                if (const auto f = SelectFornitore(parent))
                                    return std::pair{f->code, f->name};
                                return std::nullopt;
                            }});
    // Orders from the planned stock-outs and the material to request from clients.
    RegisterPlanningCommands(w.commands(), &w,
                             [](QWidget* parent) -> std::optional<std::pair<QString, QString>> {
                                 if (const auto c = SelectCliente(parent)) return std::pair{c->code, c->name};
                                 return std::nullopt;
                             });
    // By position: customer, supplier, payment. A payment has no name, so its description takes
    // the second place of the CodeChoice.
    FirstNoteEntryForm::setPickers({[](QWidget* parent) -> std::optional<CodeChoice> {
                                        if (const auto c = SelectCliente(parent))
                                            return CodeChoice{c->code, c->name};
                                        return std::nullopt;
                                    },
                                    [](QWidget* parent) -> std::optional<CodeChoice> {
                                        if (const auto c = SelectFornitore(parent))
                                            return CodeChoice{c->code, c->name};
                                        return std::nullopt;
                                    },
                                    [](QWidget* parent) -> std::optional<CodeChoice> {
                                        if (const auto c = SelectPagamento(parent))
                                            return CodeChoice{c->code, c->description};
                                        return std::nullopt;
                                    }});
    // The pick lists of the commission rules and payments.
    TextPrints() = {PrintScheduleTextList, PrintFirstNoteTextList, PrintBankReceiptForms,
                    PrintBankReceiptTextList};
    // Replaces the shared set of pickers as a whole. The entries go by position: customer,
    // article, class with subclass, payment, bank, branch. Several have the same signature, so a
    // new one must be put exactly where the struct declares it.
    CommissionPickers() = {
        [](QWidget* parent) -> std::optional<CodeChoice> {
            if (const auto c = SelectCliente(parent)) return CodeChoice{c->code, c->name};
            return std::nullopt;
        },
        [](QWidget* parent) -> std::optional<CodeChoice> {
            if (const auto a = SelectArticolo(QString(), parent)) return CodeChoice{a->code, a->description};
            return std::nullopt;
        },
        [](const QString& currentClass, QWidget* parent) -> std::optional<ClassPick> {
            // One pick returns class and subclass together, each with its description, so the form
            // can fill four texts without a second list.
            if (const auto c = SelectClasseSottoclasse(currentClass, parent))
                return ClassPick{c->classCode, c->classDescription, c->subclassCode, c->subclassDescription};
            return std::nullopt;
        },
        [](QWidget* parent) -> std::optional<CodeChoice> {
            if (const auto c = SelectPagamento(parent)) return CodeChoice{c->code, c->description};
            return std::nullopt;
        },
        [](const QString& currentBank, QWidget* parent) -> std::optional<CodeChoice> {
            if (const auto b = SelectBanca(currentBank, parent)) return CodeChoice{b->codTab, b->descriTab};
            return std::nullopt;
        },
        [](const QString& bank, const QString& bankName, QWidget* parent) -> std::optional<BranchPick> {
            // The list object lives only for this pick. What goes back is the branch's abicab and
            // swift, not its name.
            BranchList list(parent);
            if (const auto b = list.SelectAgenzia(bank, bankName)) return BranchPick{b->abicab, b->swift};
            return std::nullopt;
        }};
    // The queue of one component or one customer: its picker first.
    w.commands().add(QStringLiteral("fifoQueueByArticle"), [parent = &w] {
        // The picker comes first and a cancelled pick ends the command, so the queue is not opened
        // without an article. The customer command below works the same way.
        if (const auto a = ZoomFart2Article(QString(), QStringLiteral("Articoli"), parent))
            ShowFifoArticolo(a->code, a->description, parent);
    });
    w.commands().add(QStringLiteral("fifoQueueByCustomer"), [parent = &w] {
        if (const auto c = SelectCliente(parent)) ShowFifoCliente(c->code, c->name, parent);
    });
    // The monthly depot supply plans: of every customer, or of the customer picked first.
    SetDepotPlanPickers({[](QWidget* parent) -> std::optional<LookupChoice> {
                             // By position: customer, depot, article, all three of the same type.
                             if (const auto c = SelectCliente(parent))
                                 return LookupChoice{c->code, c->name, {}};
                             return std::nullopt;
                         },
                         [](QWidget* parent) -> std::optional<LookupChoice> {
                             // Code and description come from a table record and are trimmed here;
                             // the customer and article picks pass their texts on as they are.
                             if (const auto m = SelectMagazzino(QStringLiteral("F"), QString(), parent))
                                 return LookupChoice{m->TG_CODICE_MAG.trimmed(), m->TG_DESCR.trimmed(), {}};
                             return std::nullopt;
                         },
                         [](QWidget* parent) -> std::optional<LookupChoice> {
                             if (const auto a = SelectArticolo(QString(), parent))
                                 return LookupChoice{a->code, a->description, {}};
                             return std::nullopt;
                         }});
    // The delivery note's "?" picks among its depot's plans in the plan list.
    DeliveryNoteSourceActions::planPicker() = [](const QString& depot,
                                                 QWidget* parent) -> std::optional<DepotPlanKey> {
        // The list returns a whole plan head, of which the delivery note needs only the key.
        // D_Documento is reduced to its date, and the date stands before the number in
        // DepotPlanKey.
        const auto head = SelectPianificaDeposito(depot, parent);
        if (!head) return std::nullopt;
        return DepotPlanKey{head->Tipo, head->C_CliFor, head->D_Documento.date(), head->N_Documento,
                            head->act_week};
    };
    // Two commands open the same list of all customers' plans. The command after the loop differs
    // in asking for a customer first and in opening nothing when none is picked.
    for (const char* command : {"monthlyPlan", "depotSupplyPlanAll"})
        w.commands().add(QLatin1String(command),
                         [parent = &w] { BrowsePianifiche(QString(), QString(), parent); });
    w.commands().add(QStringLiteral("depotSupplyPlanByCustomer"), [parent = &w] {
        if (const auto c = SelectCliente(parent)) BrowsePianifiche(c->code, c->name, parent);
    });
    // New delivery notes from the documents menu (types whose form is "BOL").
    MainWindow::setDocumentEditor(
        QStringLiteral("BOL"), [parent = &w](const QString& code) { return NewDeliveryNote(code, parent); });
    // Direct and deferred invoices, debit and credit notes (types whose form is "FAT").
    MainWindow::setDocumentEditor(QStringLiteral("FAT"),
                                  [parent = &w](const QString& code) { return NewInvoice(code, parent); });
    // Customer and supplier orders (types whose form is "ORD").
    MainWindow::setDocumentEditor(QStringLiteral("ORD"),
                                  [parent = &w](const QString& code) { return NewOrder(code, parent); });
    // Delivery notes and invoices made from open order rows (types whose form is "MOR").
    MainWindow::setDocumentEditor(QStringLiteral("MOR"), [parent = &w](const QString& code) {
        return NewOrderRowsDocument(code, parent);
    });
    // A stored one, opened from the lists of documents.
    SetStoredDocumentEditor(QStringLiteral("MOR"), [](const DocumentEditKey& key, QWidget* parent) {
        return OrderRowsEditor::EditDocument(key, parent);
    });
    // Received documents from the warehouse menu (types whose form is "COE").
    MainWindow::setDocumentEditor(QStringLiteral("COE"), [parent = &w](const QString& code) {
        return NewLoadingDocument(code, parent);
    });
    // setDocumentEditor serves new documents and SetStoredDocumentEditor reopens stored ones,
    // under the same form key. A form needs both to be usable from the menu and from the lists;
    // BOL, FAT, ORD, MOR and COE each get the two registrations in this function.
    SetStoredDocumentEditor(QStringLiteral("COE"), [](const DocumentEditKey& key, QWidget* parent) {
        // The loading editor has a key type of its own, filled by position with type, party,
        // number and date. Here the number comes before the date, the reverse of DepotPlanKey
        // above.
        return LoadingDocumentEditor::EditDocument({key.tipo, key.cliFor, key.number, key.date}, parent);
    });
    // The issued documents of every party.
    w.commands().add(QStringLiteral("issuedDocuments"), [parent = &w] { BrowseDocumenti(parent); });
    // The form is given a factory and not finished outputs, so they are built on the data module
    // it passes at that moment.
    SummaryInvoiceForm::setOutputs([](DataModule& dm) { return SummaryInvoiceOutputs(dm); });
    // Stored documents opened from the lists, by their type's form.
    SetStoredDocumentEditor(QStringLiteral("BOL"), [](const DocumentEditKey& key, QWidget* parent) {
        return DeliveryNoteEditor::EditDocument(key, parent);
    });
    SetStoredDocumentEditor(QStringLiteral("FAT"), [](const DocumentEditKey& key, QWidget* parent) {
        return InvoiceEditor::EditDocument(key, parent);
    });
    SetStoredDocumentEditor(QStringLiteral("ORD"), [](const DocumentEditKey& key, QWidget* parent) {
        return OrderEditor::EditDocument(key, parent);
    });
    // The client delivery notes and invoices of returned goods, also in the run's transaction.
    TransitImportForm::setEditors(
        {[](const DocumentEditKey& key, bool callers, QWidget* parent) {
             // With callers true the editor works inside the transaction the caller has already
             // opened, so the edited document stands or falls with the caller's run. With false
             // the ordinary edit is used. The three entries go by position: order rows, invoice,
             // delivery note.
             return callers ? OrderRowsEditor::EditDocumentInCallerTransaction(key, parent)
                            : OrderRowsEditor::EditDocument(key, parent);
         },
         [](const DocumentEditKey& key, bool callers, QWidget* parent) {
             return callers ? InvoiceEditor::EditDocumentInCallerTransaction(key, parent)
                            : InvoiceEditor::EditDocument(key, parent);
         },
         [](const DocumentEditKey& key, bool callers, QWidget* parent) {
             return callers ? DeliveryNoteEditor::EditDocumentInCallerTransaction(key, parent)
                            : DeliveryNoteEditor::EditDocument(key, parent);
         }});
    // The loading document's hooks are collected here, in between other registrations, and reach
    // the editor only with the setHooks call further down.
    LoadingDocumentEditor::Hooks loading;
    loading.pickParty = [](bool supplier, QWidget* parent) -> std::optional<std::pair<QString, QString>> {
        // Both pickers return the same type, so one test and one conversion serve customer and
        // supplier alike.
        const auto c = supplier ? SelectFornitore(parent) : SelectCliente(parent);
        if (!c) return std::nullopt;
        return std::pair{c->code, c->name};
    };
    loading.pickLink = [](const QString& supplier,
                          QWidget* parent) -> std::optional<std::pair<QString, QString>> {
        QString supplierArticle, article;
        if (!SelectLegameFornitore(supplier, supplierArticle, article, true, parent)) return std::nullopt;
        // The supplier's own code comes first and the article second. Both are strings, so the
        // editor has to unpack the pair in this order.
        return std::pair{supplierArticle, article};
    };
    loading.newLine = [](const LineHead& head, const DocumentLine& line, QWidget* parent) {
        return NewLine(head, line, parent);
    };
    loading.editLine = [](const LineHead& head, const DocumentLine& line, QWidget* parent) {
        return EditLine(head, line, parent);
    };
    loading.readTerminal = [](QWidget* parent) -> std::optional<std::vector<TerminalRow>> {
        std::vector<TerminalRow> rows;
        // A reading that fails or is cancelled returns nullopt, while one that succeeds without
        // rows returns an empty vector, so the editor can tell the two apart.
        if (!TerminalReadDialog::Execute(parent, DM1(), rows)) return std::nullopt;
        return rows;
    };
    // The other readers of the terminal: the delivery note's "Da terminale" and the label queue's.
    DeliveryNoteSourceActions::defaultTerminalReaderFactory() = []() -> std::unique_ptr<TerminalReader> {
        // A new reader is made for each call. Its parent is the window active at that moment and
        // not the main window, so the terminal dialog opens over the editor that asked for it. If
        // no window is active, the parent is null.
        return std::make_unique<DialogTerminalReader>(QApplication::activeWindow());
    };
    FullReceiptLineDialog::setLabelQueueOpener(
        [](const QString& article, const QString& description, int count, QWidget* parent) {
            ShowArticleQueueRow(parent, DM1(), article, description, count);
        });
    LabelQueueForm::setTerminalReader([](QWidget* parent) -> std::optional<std::vector<TerminalLabelRead>> {
        std::vector<TerminalRow> rows;
        if (!TerminalReadDialog::Execute(parent, DM1(), rows)) return std::nullopt;
        std::vector<TerminalLabelRead> reads;
        // The label queue needs only article and quantity. Rows keep their order and are not added
        // up: two rows of one article with 3 and 5 stay two reads, and summing them is left to the
        // queue.
        for (const TerminalRow& row : rows)
            reads.push_back({row.article, row.quantity});
        return reads;
    });
    loading.insertLink = [](const QString& article, const QString& supplier, QWidget* parent) {
        // The card exists only for this call and the hook returns nothing, so the editor gets no
        // word here on whether a link was saved.
        SupplierArticleLinkCard card(parent);
        card.InsertLegameFornitore(article, supplier);
    };
    // The hooks are moved into the editor here. One assigned to the local after this line would
    // never reach it.
    LoadingDocumentEditor::setHooks(std::move(loading));
    // After a received invoice's head, the supplier's invoice into the schedule.
    LoadingDocumentSession::setSupplierInvoiceEntry(
        [parent = &w](const SupplierInvoiceRequest& r) -> std::optional<TRecXScad> {
            // The request brings no window, so the entry form takes the main window as its parent.
            // Supplier, date, number and type come from the request, while the two decimals start
            // at zero. An empty result passes through to the session unchanged.
            InvoiceEntryForm form(parent);
            return form.EnterSupplierInvoice(r.supplier, r.supplierName, Decimal(0), Decimal(0), r.date,
                                             r.number, r.typeCode);
        });
    ReceiptLineDialog::setAccountPicker([](QWidget* parent) -> std::optional<std::pair<qint64, QString>> {
        const auto c =
            ZoomFcdgmAccount(QStringLiteral("ZURIZUZ"), QStringLiteral("00"), QStringLiteral("@@"),
                             QStringLiteral("CH"), QString(), QStringLiteral("CONTI MOVIMENTABILI"), parent);
        // The account number goes on as a 64-bit integer and not as text, with the description
        // second.
        if (!c) return std::nullopt;
        return std::pair{c->number, c->description};
    });
    // These helpers set static hooks of the article and document forms. Only the output helper
    // takes the window, both as the parent of its questions and as the signal for when its hooks
    // must go.
    AssembleArticleHooks();
    AssembleDocumentHooks();
    AssembleDocumentOutput(&w);
    // The parent the table editor offers is not passed on, as the branch list is called with bank
    // and name alone.
    CodeTableEditor::setBranchBrowser(
        [](const QString& bank, const QString& name, QWidget*) { BrowseAgenzieBanca(bank, name); });
    PartnerList::setSuppliedArticlesBrowser(
        [](const QString& supplier, QWidget* parent) { BrowseLegamiFornitore(supplier, parent); });
    PartnerList::setPurchasedArticlesBrowser(
        [](const QString& customer, const QString& name, QWidget* parent) {
            ShowForCustomer(customer, name, parent);
        });
    // The schedule and the first notes of the current customer or supplier.
    PartnerList::setOpenItemsBrowser(
        [](bool customer, const QString& code, const QString& name, QWidget* parent) {
            // The code alone does not say what kind of party it belongs to. The flag does, and
            // false means supplier here and in the other PartnerList hooks that carry it.
            if (customer)
                ScheduleBrowserForm::ShowScadenzarioCliente(code, name, parent);
            else
                ScheduleBrowserForm::ShowScadenzarioFornitore(code, name, parent);
        });
    PartnerList::setClosedItemsBrowser([](bool bank, bool customer, const QString& code, QWidget* parent) {
        // The flag becomes the letter the first-note browser expects: C for a customer, F for a
        // supplier. The hook takes two bools side by side, bank before customer, and exchanging
        // them would compile without a warning.
        FirstNoteBrowser::ShowPrimaNotaCliFor(bank, customer ? QStringLiteral("C") : QStringLiteral("F"),
                                              code, parent);
    });
    PartnerList::setQuotesBrowser(
        [](const QString& customer, const QString& name, bool confirmed, QWidget* parent) {
            QuoteListForm::BrowsePreventivi(customer, name, confirmed, parent);
        });
    PartnerList::setPurchaseProposalsBrowser([](const QString& supplier, bool confirmed, QWidget* parent) {
        BrowseProposals(supplier, confirmed, parent);
    });
    PartnerList::setIssuedDocumentsBrowser([](bool customer, const QString& code, QWidget* parent) {
        // One hook serves both kinds of party because the two document lists are separate
        // functions; the flag picks which one receives the code.
        if (customer)
            BrowseDocumentiCliente(code, parent);
        else
            BrowseDocumentiFornitore(code, parent);
    });
    PartnerList::setInvoiceReferencesBrowser(
        [](const QString& customer, const QString& name, QWidget* parent) {
            ShowRefDocumentsForCustomer(customer, name, parent);
        });
    EInvoiceDataDialog::setRefDocumentPicker(
        [](const QString& customer, const QString& name,
           QWidget* parent) -> std::optional<records::TFANAC_DATXDOCRecord> {
            // The list returns only a key; the full record is then read from the database. The
            // dialog gets nullopt after a cancelled pick and after a database error, and only the
            // error has shown a message.
            const auto key = SelectRefDocument(customer, name, parent);
            if (!key) return std::nullopt;
            try {
                return ReadRefDocument(DM1(), *key);
            } catch (const db::DbError& e) {
                Messages::error(e.message());
                return std::nullopt;
            }
        });
    // Customer picker first, supplier picker second. Their results go back as they are, without
    // asChoice, so the card works directly with the type the two lookups return.
    WarehouseCard::setPartyPickers(
        [](QWidget* parent) { return ZoomFanacCustomer(QStringLiteral("Magazzino"), parent); },
        [](QWidget* parent) {
            return ZoomFanafSupplier(QStringLiteral("10"), QStringLiteral("ANAGRAFICA FORNITORI"), parent);
        });
}

} // namespace quarvo
