// The issued documents list ("Lista documenti emessi") on a firm's 200,000 delivery notes,
// invoices and credit notes over ten years: the time from "&Visualizza" to the first screen
// painted, on the current year as the list opens, then with each filter the operator sets
// (every year, one customer, settled, both, abroad, one type, the public administration's), and
// from "&Visualizza" to the count shown and to the totals of every year, open and of every
// document settled or not ("&Calcola" pressed as soon as the first screen is there). Target:
// first screen under 0.1 s (as the list opens, and of every document settled or not), any filter
// under 0.3 s, the count and the totals under 0.3 s from "&Visualizza". The heads are written a
// batch at a time, so that it runs on a server as well. The count of a list longer than its
// first page follows the first screen, read on a connection of its own: the longest the window
// was held meanwhile (from "&Visualizza" to the count, the first screen included) must stay
// under 0.3 s too.
// Usage: issued_documents_bench [--server] [--smoke] [heads=200000] [runs=3]

#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "orders/forms/IssuedDocumentList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

constexpr int Years = 10;
constexpr int Customers = 2000;
// Heads written by one statement.
constexpr int HeadBatch = 20000;

// Customers (one in twenty abroad, one in a hundred a public office) and the heads of `n`
// documents spread evenly over the last ten years up to today: half delivery notes, the rest
// immediate and deferred invoices and credit notes; the current year's mostly open, the older
// ones mostly settled; one in five hundred with a provisional number.
void seed(const QString& path, const QString& password, int n) {
    db::Database d;
    AttachDatabase(d, path, password);
    const int lastYear = Clock::today().year();
    const QDate first(lastYear - Years + 1, 1, 1);
    const int days = static_cast<int>(first.daysTo(Clock::today())) + 1;
    auto tx = d.begin();
    d.execute(*tx,
              QStringLiteral(
                  "execute block as declare i int = 0; begin while (i < %1) do begin "
                  "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, CITTA, PROVINCIA, NAZIONALITA, PAGAMENTO) "
                  "values ('C' || lpad(:i, 5, '0'), 'CLIENTE ' || lpad(:i, 5, '0'), 'BERGAMO', 'BG', "
                  "iif(mod(:i, 20) = 0, 'E', 'N'), 'RD'); "
                  "if (mod(:i, 100) = 7) then insert into FANAC_PA (C_CLIFOR, CODUFFICIO) values "
                  "('C' || lpad(:i, 5, '0'), 'UF' || :i); "
                  "i = i + 1; end end")
                  .arg(Customers));
    tx->commit();
    // The heads in batches, each a statement and a commit of its own: on a server every statement
    // must answer within the connection's answer limit (30 s), and a batch takes a second or two.
    for (int from = 0; from < n; from += HeadBatch) {
        tx = d.begin();
        d.execute(
            *tx,
            QStringLiteral(
                "execute block (first date = ?, lo int = ?, hi int = ?) as declare i int; declare c int; "
                "declare dd date; declare t char(3); declare k int; begin i = lo; while (i < hi) do begin "
                "c = mod(i * 7919, %2); dd = dateadd(day, cast(i as bigint) * %3 / %1, first); k = mod(i, "
                "10); "
                "t = iif(k < 5, 'DDT', iif(k < 8, 'FTI', iif(k = 8, 'FTD', 'NCC'))); "
                "insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, CO_PAGAMENTO, "
                "BANCA_APPOGGIO, BANCA_AGENZIA, BANCA_ABI_CAB, NS_RIFERIMENTO, VS_RIFERIMENTO, "
                "L_DESTINAZIONE, "
                "CAUSALE, N_COLLI, ASPETTOBENI, SCONTO, SPESE_NOIVA, SPESE_IVA, BOLLI, TOT_IMPONIBILE, "
                "TOT_DOCUMENTO, VALUTA, NOTA1, NOTA2, NAZIONALITA, RIF_BANCA, RIF_REGF, OPERATORE) values "
                "(:t, 'C' || lpad(:c, 5, '0'), iif(extract(year from :dd) < %4 and mod(:i, 7) <> 0 or "
                "mod(:i, 4) = 0, 'S', 'N'), :dd, iif(mod(:i, 500) = 499, 'FSV', '') || :i, 'RD', 'B01', "
                "'AGENZIA DI BERGAMO CENTRO', '0306911100', 'ORDINE ' || :i, 'VOSTRO ORDINE ' || mod(:i, "
                "977), "
                "iif(mod(:i, 3) = 0, 'D1', null), 'VEN', mod(:i, 9), 'SCATOLE', 0, 2, 5, "
                "iif(mod(:i, 11) = 0, 2, 0), mod(:i, 5000) + 0.25, (mod(:i, 5000) + 0.25) * 1.22, 'EU', "
                "'CONSEGNA AL MAGAZZINO PRINCIPALE, SCARICO CON SPONDA IDRAULICA, ORARIO 8-12', "
                "'PAGAMENTO CON RIMESSA DIRETTA A RICEVIMENTO FATTURA', iif(mod(:c, 20) = 0, 'E', 'N'), 'V', "
                "iif(:t = 'NCC', 4, 1), 'OPERATORE'); "
                "i = i + 1; end end")
                .arg(n)
                .arg(Customers)
                .arg(days)
                .arg(lastYear),
            {first, from, std::min(n, from + HeadBatch)});
        tx->commit();
    }
    d.detach();
}

struct Step {
    const char* what;
    double goalMs;
    std::function<void(IssuedDocumentList&)> set; // the filters before "&Visualizza"
    bool totals = false;                          // "&Calcola" pressed at once
};

struct Figures {
    std::vector<double> runs;
    std::vector<double> counted; // until the count of a long list is shown too
    std::vector<double> held;    // the longest the window did not answer meanwhile
    int rows = 0;
    QString listed;
};

template <class W> W* part(QWidget* form, const char* name) {
    return form->findChild<W*>(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char** argv) try {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 200000, 3000);
    const int runs = target.size(1, 3, 1);
    std::printf("issued documents list on %d heads over %d years on %s\n", n, Years,
                qPrintable(target.name()));

    const QString path = target.programDatabase(QStringLiteral("issued"));
    std::printf("  writing the heads: %.1f s\n", timeMs([&] { seed(path, target.password(), n); }) / 1000.0);
    std::fflush(stdout);
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    Settings().SwFatturePA = true;

    const QString customer = QStringLiteral("C00042");
    const QDate longAgo(Clock::today().year() - Years, 1, 1);
    auto allYears = [longAgo](IssuedDocumentList& l) {
        part<QDateEdit>(&l, "DateTimePickerDA")->setDate(longAgo);
    };
    std::vector<Step> steps = {
        {"first screen, current year", 100, [](IssuedDocumentList&) {}},
        {"every year", 300, allYears, true},
        {
            "one customer, every year",
            300,
            [&](IssuedDocumentList& l) {
                allYears(l);
                part<QLineEdit>(&l, "Edit1")->setText(customer);
            },
        },
        {
            "settled, every year",
            300,
            [&](IssuedDocumentList& l) {
                allYears(l);
                part<QRadioButton>(&l, "RBchiusi")->click();
            },
        },
        {
            "settled or not, every year",
            100,
            [&](IssuedDocumentList& l) {
                allYears(l);
                part<QRadioButton>(&l, "RBentrambi")->click();
            },
            true,
        },
        {
            "abroad, every year",
            300,
            [&](IssuedDocumentList& l) {
                allYears(l);
                part<QRadioButton>(&l, "RBentrambi")->click();
                part<QRadioButton>(&l, "RBEstero")->click();
            },
        },
        {
            "credit notes only, every year",
            300,
            [&](IssuedDocumentList& l) {
                allYears(l);
                part<QRadioButton>(&l, "RBentrambi")->click();
                QListWidget* types = l.documentTypes();
                for (int i = 0; i < types->count(); ++i)
                    if (types->item(i)->data(Qt::UserRole).toString() != QLatin1String("NCC"))
                        types->item(i)->setCheckState(Qt::Unchecked);
            },
        },
        {
            "public administration, every year",
            300,
            [&](IssuedDocumentList& l) {
                allYears(l);
                part<QRadioButton>(&l, "RBentrambi")->click();
                part<QCheckBox>(&l, "CBSoloDocPA")->click();
            },
        },
    };
    std::vector<Figures> figures(steps.size());
    for (int run = 0; run < runs; ++run) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            Figures& f = figures[i];
            IssuedDocumentList list(dm);
            list.resize(1280, 900);
            list.prepareAll();
            list.show();
            for (const char* t : {"DDT", "FTI", "FTD", "NCC"})
                list.checkType(QString::fromLatin1(t));
            s.set(list);
            QLineEdit* count = part<QLineEdit>(&list, "edDocVis");
            QAbstractButton* show = part<QAbstractButton>(&list, "BVisualizza");
            QAbstractButton* compute = part<QAbstractButton>(&list, "BBCalcola");
            if (!show || !compute) throw std::runtime_error("the list's buttons are missing");
            QElapsedTimer clock;
            clock.start();
            show->click();
            (void)list.grab();
            const double shown = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            f.runs.push_back(shown);
            // "&Calcola" at once: the totals come with the count.
            QLineEdit* taxable = part<QLineEdit>(&list, "TotEuro");
            const QString noTotals = taxable->text();
            if (s.totals) compute->click();
            // The window answers between two turns of its event loop.
            double held = shown;
            double turn = shown;
            while (count->text().isEmpty() || (s.totals && taxable->text() == noTotals)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                const double at = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                held = std::max(held, at - turn);
                turn = at;
            }
            f.counted.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            f.held.push_back(held);
            f.rows = list.grid()->model()->rowCountLoaded();
            f.listed = count->text();
            if (s.totals) f.listed += QStringLiteral(", taxable ") + taxable->text();
            list.reject();
        }
    }
    std::printf("best and median of %d runs (goal):\n", runs);
    auto line = [](const char* what, std::vector<double>& r, double goal, const QString& note) {
        std::sort(r.begin(), r.end());
        const double median = r[r.size() / 2];
        std::printf("  %-36s best %7.1f ms, median %7.1f ms (< %.0f ms) %s  %s\n", what, r.front(), median,
                    goal, median < goal ? "ok" : "OVER", qPrintable(note));
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        Figures& f = figures[i];
        line(steps[i].what, f.runs, steps[i].goalMs,
             QStringLiteral("[%1 listed, %2 read]").arg(f.listed).arg(f.rows));
        line("  ... the window held at most", f.held, steps[i].goalMs, QString());
        line(steps[i].totals ? "  ... the count and totals shown" : "  ... the count shown", f.counted, 300,
             QString());
    }
    std::fflush(stdout);
    dm.DataModuleDestroy();
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
