// The delivery-note and invoice editors as an operator meets them, on the offscreen platform over
// a database the program made, with a firm's month of data (a few hundred customers and
// articles, delivery notes with their stock, customer orders). Three documents a run: a delivery
// note (DDT), a deferred invoice taking the customer's notes (FTD), a delivery note from the
// customer's orders (DDO). Timed from the key or click to what the operator waits for:
//   customer code typed, Tab          the customer's payment shown (or the e-invoice data asked)
//   "Stampa (F7)"                     the print question up (the PDF written)
//   "Si" to the print question        the next new document's editor up
//   "Selezione e saldo"               the note or the order rows taken, the next pick up
//   the menu item                     the editor up, its first box ready
//   an article code typed, Tab        the line's article shown (the quantity next)
//   Ins on a line                     the line stored, the next line's window up
// Goal: each under 0.5 s (OVER when the median is above). Then a long quote typed by hand (2,000
// lines through the line window): Ins on a line to the next line's window over its first and its
// last hundred lines, whose ratio should stay near 1 (goal <= 1.5): the grid takes each new line
// alone. QUARVO_BENCH_MARKS=1 prints where each action starts (for a trace). `--smoke`: one run on
// a small month and a short quote, only to show it still works.
// Usage: document_editor_bench [--server] [--smoke] [customers=300] [articles=400] [notes=150] [runs=5]
// [earlier notes=0] [more customers=0] [more articles=0] (the firm's earlier years, written in bulk)
// [quote lines=2000]

#include "support/BenchSupport.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/framework/forms/TypedTextFilter.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "documents/DeliveryNoteSave.h"
#include "documents/DeliveryNoteSession.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/EInvoiceDataDialog.h"
#include "documents/forms/InvoiceEditor.h"
#include "documents/forms/OpenDeliveryNotePick.h"
#include "documents/forms/OrderLineSelection.h"
#include "orders/forms/OrderRowsEditor.h"
#include "output/forms/PrintConfirmDialog.h"
#include "program/forms/ProgramAssembly.h"
#include "sales/forms/QuoteEditor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

QString L(const char* text) {
    return QString::fromLatin1(text);
}

QElapsedTimer watch;

double now() {
    return static_cast<double>(watch.nsecsElapsed()) / 1e6;
}

// Runs each step on the next modal window of its kind, in the order given, polling as an
// operator's eye would; a step may add steps for the windows its own keys open.
class Modals {
public:
    Modals() { arm(); }
    template <class T> void when(std::function<void(T*)> step) {
        steps_.push_back({[](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; },
                          [step](QWidget* w) { step(dynamic_cast<T*>(w)); }});
    }
    bool idle() const { return steps_.empty(); }

private:
    struct Step {
        std::function<bool(QWidget*)> match;
        std::function<void(QWidget*)> run;
    };
    // A timer is not run again while its own handler runs: a new one is armed before each step,
    // so that the windows a step opens are seen from within their own modal loops.
    void arm() {
        QTimer::singleShot(1, [this] { poll(); });
    }
    void poll() {
        arm();
        QWidget* w = QApplication::activeModalWidget();
        if (steps_.empty() || !w || !w->isVisible() || w->property("benchDriven").toBool()) return;
        if (!steps_.front().match(w)) {
            if (++stray_ > 30000) {
                std::printf("stuck on %s \"%s\": %s\n", w->metaObject()->className(),
                            qPrintable(w->windowTitle()), qPrintable(Messages::shownTexts().join(u'|')));
                std::exit(1);
            }
            return;
        }
        // Up, not yet active: its keys would go nowhere.
        if (!w->isActiveWindow()) return;
        stray_ = 0;
        w->setProperty("benchDriven", true);
        const Step s = steps_.front();
        steps_.pop_front();
        s.run(w);
    }
    std::deque<Step> steps_;
    int stray_ = 0;
};

// When the action being timed started; the windows it ends on may outlive the step that started it.
double started = 0;
// With QUARVO_BENCH_MARKS set, each action's start is printed too (to find it in a trace).
void start() {
    static const bool marks = !qEnvironmentVariableIsEmpty("QUARVO_BENCH_MARKS");
    if (marks) {
        std::printf("  >\n");
        std::fflush(stdout);
    }
    started = now();
}

template <class T = QWidget> T* part(QWidget* form, const char* name) {
    T* p = form->findChild<T*>(L(name));
    if (!p) {
        std::printf("no %s in %s\n", name, qPrintable(form->objectName()));
        std::exit(1);
    }
    return p;
}

void typeText(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Types into a box and leaves it with Tab; answers the milliseconds the Tab took.
double typeAndTab(QWidget* form, const char* name, const QString& text) {
    typeText(form, name, text);
    start();
    QTest::keyClick(part<QLineEdit>(form, name), Qt::Key_Tab);
    return now() - started;
}

QString customerCode(int i) {
    return QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
}
QString articleCode(int i) {
    return QStringLiteral("ART-%1").arg(i, 5, 10, QLatin1Char('0'));
}

void check(const QString& err, const char* what) {
    if (err.isEmpty()) return;
    std::printf("%s: %s\n(shown: %s)\n", what, qPrintable(err),
                qPrintable(Messages::shownTexts().join(u'|')));
    std::exit(1);
}

// What the firm entered in its first month: its data, a payment term, the customers, the
// articles with their prices, and delivery notes of a few lines each for some of the customers.
void seed(DataModule& dm, int customers, int articles, int notes) {
    check(dm.ExecSql(L("firm"), L("update FDITT set RAGIONESOCIALE = 'OFFICINE MECCANICHE OROBICHE S.R.L.', "
                                  "INDIRIZZO = 'VIA DEI MILLE 12', LOCALITA = 'BERGAMO', CAP = '24100', "
                                  "PROVINCIA = 'BG', CFISCALE = '12345678903', PIVA = '12345678903', "
                                  "REGIMEFISCALE = 'RF01' where CODDITTA = 1")),
          "firm");
    SetIntesta(dm);
    check(dm.ExecSql(L("payment"),
                     L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, "
                       "GG1, P1) values ('R30', 'RIMESSA DIRETTA 30 GG', 'N', 'S', 1, 30, 100)")),
          "payment");
    // One transaction for the cards, as an import would write them.
    check(dm.BeginDbTransaction(), "cards");
    for (int i = 0; i < customers; ++i) {
        const QString code = customerCode(i);
        check(dm.ExecSql(
                  L("customer"),
                  L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, "
                    "PARTITA_IVA, PAGAMENTO, NAZIONALITA, NAZIONE, PERSONA_FISICA, CONTO, C_SOTTOCONTO) "
                    "values (?, ?, ?, '22100', 'COMO', 'CO', ?, 'R30', 'N', 'IT', 'N', 'BANCA', '01')"),
                  {code, QStringLiteral("CLIENTE %1 SNC").arg(i), QStringLiteral("VIA ROMA %1").arg(i + 1),
                   QStringLiteral("0765432%1").arg(i, 4, 10, QLatin1Char('0'))}),
              "customer");
        check(dm.ExecSql(L("customer e-invoice"),
                         L("insert into FANAC_FE (C_CLIFOR, CODDESTI) values (?, 'ABC1234')"), {code}),
              "customer e-invoice");
    }
    for (int i = 0; i < articles; ++i) {
        records::TFART2Record a = NewArticleRow(Clock::now());
        a.CODART = articleCode(i);
        a.DESCART = QStringLiteral("ARTICOLO %1 ZINCATO").arg(i);
        a.PRODUZ_PROPRIA = L("C");
        a.COD_IVA = L("A1");
        a.UMACQ = L("PZ");
        a.PZ_IMPONIBILE = Decimal::fromString(QStringLiteral("%1.50").arg(1 + i % 40));
        check(InsertArticleRow(dm, a), "article");
    }
    check(dm.CommitDbTransaction(), "cards");
    const auto type = GetTipoDoc(dm, L("DDT"));
    if (!type) check(L("no DDT type"), "type");
    for (int n = 0; n < notes; ++n) {
        DeliveryNoteSession s(dm);
        if (!s.StartNew(*type)) check(Messages::lastText(), "note");
        s.setField(L("C_CLIFOR"), customerCode(n % 60));
        if (!s.PartyChanged()) check(Messages::lastText(), "note customer");
        s.setField(L("ASPETTOBENI"), L("SCATOLE"));
        s.setField(L("A_MEZZO"), L("V"));
        for (int k = 0; k < 4; ++k) {
            const int art = (n * 7 + k * 13) % articles;
            DocumentLine l;
            l.CodArt = articleCode(art);
            l.DescArt = QStringLiteral("ARTICOLO %1 ZINCATO").arg(art);
            l.UnMisura = L("PZ");
            l.Qta = Decimal(1 + (n + k) % 9);
            l.ListNetto = Decimal::fromString(QStringLiteral("%1.50").arg(1 + art % 40));
            l.Importo = l.Qta * l.ListNetto;
            l.CodIva = L("A1");
            l.Iva = Decimal(22);
            if (!s.StoreNewLine(l)) check(Messages::lastText(), "note line");
        }
        DeliveryNoteSaveOptions o;
        o.noPrint = true;
        const auto r = SaveDeliveryNote(s, o, DocumentOutputHooks{});
        if (r.outcome != DeliveryNoteSaveResult::Outcome::Saved) check(Messages::lastText(), "note save");
    }
}

// The firm's earlier years beside the month, written in bulk: `customers` more customers,
// `articles` more articles and `notes` earlier delivery notes of four lines each, already
// invoiced, spread over the month's customers.
void seedYears(DataModule& dm, int monthCustomers, int monthArticles, int customers, int articles,
               int notes) {
    check(dm.BeginDbTransaction(), "years");
    const auto exec = [](DataModule& d, const QString& sql) { check(d.ExecSql(L("years"), sql), "years"); };
    if (customers > 0)
        exec(dm,
             QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                            "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, "
                            "PARTITA_IVA, PAGAMENTO, NAZIONALITA, NAZIONE, PERSONA_FISICA) values ('H' || "
                            "lpad(:i, 7, '0'), 'CLIENTE STORICO ' || :i, 'VIA MAZZINI ' || :i, '24100', "
                            "'BERGAMO', 'BG', lpad(:i, 11, '0'), 'R30', 'N', 'IT', 'N'); i = i + 1; end end")
                 .arg(customers));
    if (articles > 0)
        exec(dm, QStringLiteral(
                     "execute block as declare i int = 0; begin while (i < %1) do begin "
                     "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, MOVIMENTA, COD_IVA, UMACQ, "
                     "PZ_LISTINO, PZ_IMPONIBILE) values ('CAT-' || lpad(:i, 7, '0'), 'RICAMBIO ' || "
                     "mod(:i, 977) || ' INOX SERIE ' || :i, 'C', 'A', 'A1', 'PZ', mod(:i, 1000) + 0.5, "
                     "mod(:i, 1000) * 0.82); i = i + 1; end end")
                     .arg(articles));
    if (notes > 0)
        exec(dm,
             QStringLiteral(
                 "execute block as declare i int = 0; declare j int; declare c char(15); declare d date; "
                 "begin while (i < %1) do begin c = 'C' || lpad(mod(:i, %2), 4, '0'); "
                 "d = dateadd(-(40 + mod(:i, 1400)) day to current_date); "
                 "insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, "
                 "BOLLI, NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA, CO_PAGAMENTO, TOT_IMPONIBILE, "
                 "TOT_DOCUMENTO) values ('DDT', :c, 'S', :d, 'H' || :i, 'EU', 0, 0, 'N', 0, 0, 0, 'R30', "
                 "100, 122); j = 1; while (j <= 4) do begin insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, "
                 "D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, DESCART, UNMISURA, QTA, LIST_NETTO, "
                 "IMPORTO, IVA, COD_IVA) values ('DDT', :c, 'S', :d, 'H' || :i, :j, 'ART-' || "
                 "lpad(mod(:i * 7 + :j * 13, %3), 5, '0'), 'ARTICOLO', 'PZ', 5, 5, 25, 22, 'A1'); "
                 "j = j + 1; end i = i + 1; end end")
                 .arg(notes)
                 .arg(monthCustomers)
                 .arg(monthArticles));
    check(dm.CommitDbTransaction(), "years");
}

// Two customer orders of five rows each, as the order editor stores them.
void seedOrders(DataModule& dm, int customer, int articles) {
    for (int o = 1; o <= 2; ++o) {
        const QString number = QStringLiteral("%1").arg(customer * 10 + o);
        check(dm.ExecSql(L("order"),
                         L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
                           "CO_PAGAMENTO) values ('OC', ?, ?, ?, 'N', 'R30')"),
                         {customerCode(customer), Clock::today(), number}),
              "order");
        for (int n = 1; n <= 5; ++n) {
            const int art = (customer * 11 + o * 5 + n) % articles;
            check(
                dm.ExecSql(L("order row"),
                           L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                             "DOCUMENTATA, CODART, DESCART, UNMISURA, QTA, QTACONS, QTAESE, LIST_NETTO, "
                             "SCONTO_P1, SCONTO_P2, SCONTO_P3, IMPORTO, IVA, COD_IVA) values ('OC', ?, ?, ?, "
                             "?, 'N', ?, ?, 'PZ', 100, 0, 0, 2, 0, 0, 0, 200, 22, 'A1')"),
                           {customerCode(customer), Clock::today(), number, n, articleCode(art),
                            QStringLiteral("ARTICOLO %1 ZINCATO").arg(art)}),
                "order row");
        }
    }
}

QAction* documentItem(MainWindow& w, const char* code, const char* menu = "Doc_") {
    for (QAction* a : w.findChildren<QAction*>())
        if (a->objectName().startsWith(L(menu)) && a->data().toString().trimmed() == L(code)) return a;
    for (QMenu* m : w.findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->objectName().startsWith(L(menu)) && a->data().toString().trimmed() == L(code)) return a;
    std::printf("no menu item for %s\n", code);
    std::exit(1);
}

std::map<std::string, std::vector<double>> figures;

void note(const char* what, double ms) {
    std::printf("    %-42s %7.1f ms\n", what, ms);
    std::fflush(stdout);
    figures[what].push_back(ms);
}

// A new delivery note: customer, three lines through the line window, F7, "Si".
void deliveryNoteRun(Modals& m, MainWindow& w, int customer, int run) {
    m.when<DeliveryNoteEditor>([&m, customer, run](DeliveryNoteEditor* f) {
        note("DDT  menu item to the editor", now() - started);
        note("DDT  customer code, Tab", typeAndTab(f, "EditC_Clifor", customerCode(customer)));
        if (part<QLineEdit>(f, "EditCo_Pagamento")->text().trimmed() != L("R30"))
            check(L("the customer's payment is not shown"), "customer");
        // Each box is left for the next one, as the operator's Tab does.
        typeAndTab(f, "DBCA_Mezzo", L("V"));
        typeAndTab(f, "DBCAspettoBeni", L("scatole"));
        for (int k = 0; k < 3; ++k)
            m.when<DocumentLineDialog>([k, run](DocumentLineDialog* d) {
                if (k > 0) note("DDT  line Ins to the next line", now() - started);
                const int art = (run * 31 + k * 17) % 300;
                note("DDT  article code, Tab", typeAndTab(d, "cxCodArt", articleCode(art)));
                if (part<QLineEdit>(d, "cxDescArt")->text() != QStringLiteral("ARTICOLO %1 ZINCATO").arg(art))
                    check(L("the article is not shown"), "article");
                typeText(d, "cxQta", QString::number(k + 2));
                QTest::keyClick(part<QLineEdit>(d, "cxQta"), Qt::Key_Tab);
                start();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
            });
        m.when<DocumentLineDialog>([](DocumentLineDialog* d) {
            note("DDT  line Ins to the next line", now() - started);
            part<QPushButton>(d, "cancelButton")->click();
        });
        QTest::keyClick(f, Qt::Key_Insert);
        m.when<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            note("DDT  F7 to the print question", now() - started);
            start();
            part<QPushButton>(d, "yesButton")->click();
        });
        m.when<DeliveryNoteEditor>([](DeliveryNoteEditor* next) {
            note("DDT  Si to the next note", now() - started);
            Messages::setNextAnswer(Messages::Answer::Yes);
            next->reject();
        });
        start();
        QTest::keyClick(f, Qt::Key_F7);
        if (f->isVisible()) check(L("the note was not saved: ") + Messages::lastText(), "note");
    });
    start();
    documentItem(w, "DDT")->trigger();
}

// A deferred invoice: customer, the e-invoice data, the customer's notes taken by "Selezione e
// saldo" one after the other, F7, "Si".
void invoiceRun(Modals& m, MainWindow& w, int customer) {
    m.when<InvoiceEditor>([&m, customer](InvoiceEditor* f) {
        note("FTD  menu item to the editor", now() - started);
        m.when<EInvoiceDataDialog>([](EInvoiceDataDialog* d) {
            note("FTD  customer code, Tab", now() - started);
            part<QLineEdit>(d, "editEmailPec")->setText(L("cliente@pec.it"));
            part<QPushButton>(d, "BBok")->click();
        });
        typeText(f, "EditC_CliFor", customerCode(customer));
        start();
        QTest::keyClick(part<QLineEdit>(f, "EditC_CliFor"), Qt::Key_Tab);
        // The first pick opens on "Bolle (INS)"; each note taken opens the next pick.
        const std::function<void(OpenDeliveryNotePick*)> take = [&m, &take](OpenDeliveryNotePick* pick) {
            if (started != 0) note("FTD  Selezione e saldo to the next pick", now() - started);
            auto* sel = part<QPushButton>(pick, "BBsel");
            if (part<QTableWidget>(pick, "DbGrid1")->rowCount() == 0) {
                part<QPushButton>(pick, "BBcancel")->click();
                return;
            }
            m.when<OpenDeliveryNotePick>(take);
            start();
            sel->click();
        };
        m.when<OpenDeliveryNotePick>(take);
        started = 0;
        part<QPushButton>(f, "Bdaproduzione")->click();
        m.when<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            note("FTD  F7 to the print question", now() - started);
            start();
            part<QPushButton>(d, "yesButton")->click();
        });
        m.when<InvoiceEditor>([](InvoiceEditor* next) {
            note("FTD  Si to the next invoice", now() - started);
            Messages::setNextAnswer(Messages::Answer::Yes);
            next->reject();
        });
        start();
        QTest::keyClick(f, Qt::Key_F7);
        if (f->isVisible()) check(L("the invoice was not saved: ") + Messages::lastText(), "invoice");
    });
    start();
    documentItem(w, "FTD")->trigger();
}

// A delivery note from the customer's orders: customer, the order rows taken by "OK Selezione e
// saldo", F7, "Si".
void orderRowsRun(Modals& m, MainWindow& w, int customer) {
    m.when<OrderRowsEditor>([&m, customer](OrderRowsEditor* f) {
        note("DDO  menu item to the editor", now() - started);
        m.when<EInvoiceDataDialog>([](EInvoiceDataDialog* d) {
            note("DDO  customer code, Tab", now() - started);
            part<QLineEdit>(d, "editEmailPec")->setText(L("cliente@pec.it"));
            part<QPushButton>(d, "BBok")->click();
        });
        typeText(f, "EditC_CliFor", customerCode(customer));
        start();
        QTest::keyClick(part<QLineEdit>(f, "EditC_CliFor"), Qt::Key_Tab);
        // The window may have lost its activation to the dialog: the boxes are left by their signal.
        for (const auto& [name, text] :
             {std::pair{"DBCAspettoBeni", "SCATOLE"}, std::pair{"DBCA_Mezzo", "V"}}) {
            auto* e = part<QLineEdit>(f, name);
            e->setText(L(text));
            e->setModified(true);
            emit e->editingFinished();
        }
        m.when<OrderLineSelection>([&m](OrderLineSelection* d) {
            m.when<OrderLineSelection>([](OrderLineSelection* again) {
                note("DDO  OK Selezione e saldo to the next pick", now() - started);
                part<QPushButton>(again, "cancelButton")->click();
            });
            start();
            part<QPushButton>(d, "confirmButton")->click();
        });
        QTest::keyClick(f, Qt::Key_Insert);
        m.when<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            note("DDO  F7 to the print question", now() - started);
            start();
            part<QPushButton>(d, "yesButton")->click();
        });
        m.when<OrderRowsEditor>([](OrderRowsEditor* next) {
            note("DDO  Si to the next note", now() - started);
            Messages::setNextAnswer(Messages::Answer::Yes);
            next->reject();
        });
        start();
        QTest::keyClick(f, Qt::Key_F7);
        if (f->isVisible()) check(L("the note from orders was not saved: ") + Messages::lastText(), "orders");
    });
    start();
    documentItem(w, "DDO", "Doc_DDT1")->trigger();
}

// A quote typed by hand: the customer, then `lines` article lines one after the other through the
// line window (code, Tab, quantity, Tab, Ins); the quote left with "Annulla operazione". Each
// line's time from its Ins to the next line's window goes to `perLine`.
void quoteRun(Modals& m, MainWindow& w, int customer, int articles, int lines, std::vector<double>& perLine) {
    m.when<QuoteEditor>([&m, customer, articles, lines, &perLine](QuoteEditor* f) {
        typeAndTab(f, "EditC_Clifor", customerCode(customer));
        int entered = 0;
        const std::function<void(DocumentLineDialog*)> enter = [&](DocumentLineDialog* d) {
            if (entered > 0) perLine.push_back(now() - started);
            if (entered == lines) {
                part<QPushButton>(d, "cancelButton")->click();
                return;
            }
            const int art = (entered * 7) % articles;
            typeAndTab(d, "cxCodArt", articleCode(art));
            typeText(d, "cxQta", QString::number(1 + entered % 9));
            QTest::keyClick(part<QLineEdit>(d, "cxQta"), Qt::Key_Tab);
            ++entered;
            m.when<DocumentLineDialog>(enter);
            start();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        };
        m.when<DocumentLineDialog>(enter);
        QTest::keyClick(f, Qt::Key_Insert);
        const int rows = part<QTableWidget>(f, "linesGrid")->rowCount();
        if (rows != lines)
            check(QStringLiteral("the quote shows %1 lines of %2").arg(rows).arg(lines), "quote");
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(f, "cancelButton")->click();
    });
    QAction* item = w.menuItem(L("Generazionepreventivo1"));
    if (!item || !item->isEnabled()) check(L("no quote menu item"), "quote");
    item->trigger();
    if (!m.idle()) check(L("steps left waiting"), "quote");
}

// The first and the last hundred lines of a long quote (a tenth of a short one), their mean times
// and their ratio.
void reportQuote(int lines, std::vector<double> perLine) {
    if (perLine.empty()) return;
    const size_t block = std::max<size_t>(1, std::min<size_t>(100, perLine.size() / 10));
    const auto mean = [&](size_t from) {
        double sum = 0;
        for (size_t i = from; i < from + block; ++i)
            sum += perLine[i];
        return sum / static_cast<double>(block);
    };
    const double first = mean(0);
    const double last = mean(perLine.size() - block);
    double total = 0;
    for (double ms : perLine)
        total += ms;
    const double ratio = first > 0 ? last / first : 0;
    std::printf(
        "quote of %d lines typed: Ins to the next line, first %zu lines %.1f ms, last %zu lines %.1f ms "
        "each, ratio %.2f (goal <= 1.5): %s; every line %.1f s\n",
        lines, block, first, block, last, ratio, ratio <= 1.5 ? "ok" : "OVER", total / 1000);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program does at start.
    InstallTypedTextFilter(app);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int customers = std::max(80, target.size(0, 300, 80));
    const int articles = std::max(300, target.size(1, 400, 300));
    const int notes = target.size(2, 150, 10);
    const int runs = target.size(3, 5, 1);
    const int earlierNotes = target.number(4, 0);
    const int moreCustomers = target.number(5, 0);
    const int moreArticles = target.number(6, 0);
    const int quoteLines = target.size(7, 2000, 30);
    std::printf("document editors, %d customers, %d articles, %d notes, on %s\n", customers, articles, notes,
                qPrintable(target.name()));
    watch.start();

    // The program folder: on the embedded engine the program makes its database there at its
    // first start; on the server, a database made from the same schema.
    QTemporaryDir own;
    QString folder = own.path() + QLatin1Char('/');
    if (target.isServer()) folder = target.programFolderFor(target.programDatabase(L("editors")));
    for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
        QDir(folder).mkpath(L(sub));
    DataModule dm;
    if (!dm.DataModuleCreate(folder + L("quarvo"), {})) check(L("no data module"), "start");
    dm.DB1();
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().CurrencyInitialised = true;

    if (earlierNotes + moreCustomers + moreArticles > 0)
        std::printf("  earlier years: %d notes, %d more customers, %d more articles: %.0f ms\n", earlierNotes,
                    moreCustomers, moreArticles, timeMs([&] {
                        seedYears(dm, customers, articles, moreCustomers, moreArticles, earlierNotes);
                    }));
    std::printf("  seeding: %.0f ms\n", timeMs([&] {
                    seed(dm, customers, articles, notes);
                    for (int run = 0; run < runs; ++run)
                        seedOrders(dm, 70 + run, articles);
                }));

    // Quotes are turned on (the long quote at the end).
    Settings().SwPreventivi = true;
    MainWindow w;
    AssembleCommands(w);
    w.BuildDocumentMenus();
    w.show();
    app.processEvents();
    w.FinishStartUp();
    // No printer, viewer or preview here: the PDFs are still written.
    report::SetReportPrinter([](const report::ReportDocument&, const QString&) { return QString(); });
    report::SetPdfOpener([](const QString&) {});
    report::SetReportPreviewer([](const report::ReportDocument&) {});
    Messages::clear();

    Modals m;
    for (int run = 0; run < runs; ++run) {
        deliveryNoteRun(m, w, 70 + run, run);
        invoiceRun(m, w, run);
        orderRowsRun(m, w, 70 + run);
        if (!m.idle()) check(L("steps left waiting"), "run");
        std::printf("  run %d done\n", run + 1);
        std::fflush(stdout);
    }
    std::vector<double> quoteLineTimes;
    quoteRun(m, w, 1, articles, quoteLines, quoteLineTimes);
    for (const QString& t : Messages::shownTexts())
        if (t.startsWith(L("ERRORE")) || t.startsWith(L("FATAL")))
            std::printf("  shown: %s\n", qPrintable(t));

    std::printf(
        "PDFs written: %lld\n",
        static_cast<long long>(QDir(folder + L("PDFDocs")).entryList({L("*.pdf")}, QDir::Files).size()));
    std::printf("best and median against the goal:\n");
    for (auto& [what, v] : figures) {
        std::sort(v.begin(), v.end());
        const double median = v[v.size() / 2];
        constexpr double goal = 500;
        std::printf("  %-42s best %7.1f ms, median %7.1f ms (%zu times), goal %.0f ms: %s\n", what.c_str(),
                    v.front(), median, v.size(), goal, median <= goal ? "ok" : "OVER");
    }
    reportQuote(quoteLines, quoteLineTimes);
    w.forceClose();
    return 0;
}
