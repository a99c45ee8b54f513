// The delivery-note editor on a stored note of 400 lines: the time to open it for modification
// (head, lines, grid filled and shown) and to add one line to it with its stock movement (the
// line stored, the taxable total read again, the grid shown again). Targets: under 0.2 s to
// open, under 20 ms per line.
// Usage: delivery_note_bench [--server] [--smoke] [lines=400] [runs=5]

#include "support/BenchSupport.h"
#include "support/DocumentParties.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "articles/Warehouses.h"
#include "documents/DeliveryNoteSession.h"
#include "documents/DocumentTypeRows.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "warehouse/forms/CausalRows.h"

#include <QApplication>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

QString L(const char* text) {
    return QString::fromLatin1(text);
}

// Builds the same line for the same i, with quantities cycling from 1 to 7 at a price of 12: i = 9
// gives quantity 1 + 2 = 3 and an amount of 36.
DocumentLine line(int i) {
    DocumentLine l;
    l.CodArt = DocumentArticleCode(i);
    l.DescArt = QStringLiteral("ARTICOLO ") + l.CodArt;
    l.UnMisura = L("PZ");
    l.Qta = Decimal(1 + i % 7);
    l.ListNetto = Decimal(12);
    l.Importo = l.Qta * l.ListNetto;
    l.CodIva = L("22");
    l.Iva = Decimal(22);
    return l;
}

// What a user enters before the first note: the sale causal, the main warehouse, the type, a
// customer and the articles.
bool seed(DataModule& dm) {
    // The records are only filled in memory here. The writes follow further down as a chain in
    // which each step runs only while err is empty, so the message printed is that of the first
    // step that failed.
    records::TTECAURecord causal = NewCausale();
    causal.TE_CODICE_CAUSALE = L("VE");
    causal.TE_DESCRI_CAUSALE = L("VENDITA");
    records::TTABMAGRecord main = NewWarehouse(QDateTime::currentDateTime());
    main.TG_STABILIMENTO = L("SEDE");
    main.TG_CODICE_MAG = L("GF-CMP");
    main.TG_DESCR = L("MAGAZZINO PRINCIPALE");
    db::Row type = NewTipoDocRow();
    for (const auto& [column, value] :
         std::vector<std::pair<const char*, const char*>>{{"CODICE", "DDT"},
                                                          {"DESCRIZIONE", "DDT A CLIENTE"},
                                                          {"TIPOFORM", "BOL"},
                                                          {"TIPOSHORT", "BOL"},
                                                          {"CF", "C"},
                                                          {"NUME", "DDT"},
                                                          {"DOCUMENTATO", "N"},
                                                          {"MOVIMAG", "S"},
                                                          {"CAUSALE", "VE"}})
        type.set(L(column), L(value));
    // Set apart from the loop above because this value is a number, while the pairs carry text.
    type.set(L("FLGINT1"), 2);
    QString err = InsertCausaleRow(dm, causal);
    // The steps of a causal have no card of their own yet.
    if (err.isEmpty())
        err = dm.ExecSql(L("step"), L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, "
                                      "TC_CODICE_MAG) values ('VE', 1, 'SCA', 'GF-CMP')"));
    if (err.isEmpty()) err = InsertWarehouse(dm, main);
    if (err.isEmpty()) err = SaveTipoDoc(dm, type, true);
    if (!err.isEmpty()) {
        std::printf("seeding failed: %s\n", qPrintable(err));
        return false;
    }
    return SeedDocumentParties(dm);
}

// A note of `count` lines stored by the editor's own routines.
std::optional<DeliveryNoteKey> storedNote(DataModule& dm, int count) {
    // The session lives only inside this function; what the caller keeps is the key, with which
    // the editor later finds the note in the database.
    DeliveryNoteSession s(dm);
    // Relies on seed having stored the type DDT, since the result of the lookup is dereferenced at
    // once.
    if (!s.StartNew(*GetTipoDoc(dm, L("DDT")))) return std::nullopt;
    // The customer goes into the head first, because PartyChanged takes no argument and has to
    // work from what the head holds.
    s.setField(L("C_CLIFOR"), L("C1"));
    if (!s.PartyChanged()) return std::nullopt;
    s.head().post();
    for (int i = 0; i < count; ++i)
        if (!s.StoreNewLine(line(i))) return std::nullopt;
    // The number and the date are taken from the session itself, so the key matches what was
    // stored even though neither is known beforehand. It is handed out only if the commit reports
    // no error.
    const DeliveryNoteKey key{L("DDT"), L("N"), L("C1"), s.startNumber(), s.head().date(L("D_DOCUMENTO"))};
    if (!dm.CommitDbTransaction().isEmpty()) return std::nullopt;
    return key;
}

// Takes its own copy, so sorting leaves the caller's run order alone. The list must not be empty;
// with an even count it returns the upper of the two middle values, for example the third of four.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

// The try block is the whole function body, so an exception from the set-up as well as from a run
// ends in the handler at the bottom, which turns it into the exit code.
int main(int argc, char** argv) try {
    // Qt picks its platform plugin when the application object is built, so this has to come
    // first. A platform chosen by the user is left in place.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int lines = target.size(0, 400, 20);
    const int runs = target.size(1, 5, 1);
    const int added = 20;
    std::printf("delivery note of %d lines on %s\n", lines, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("delivery_note"));
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    if (!seed(dm)) return 1;
    std::optional<DeliveryNoteKey> key;
    // The lambda hands the key out by reference. This time is printed for information and is not
    // held against a target.
    std::printf("  writing the note: %.0f ms\n", timeMs([&] { key = storedNote(dm, lines); }));
    if (!key) {
        std::printf("the note could not be written: %s\n", qPrintable(Messages::lastText()));
        return 1;
    }

    std::vector<double> open, add;
    for (int run = 0; run < runs; ++run) {
        // A new editor for each run, so every opening pays for building and filling the grid again
        // instead of reusing the widgets of the run before.
        DeliveryNoteEditor editor(dm);
        bool ok = false;
        // show() only queues the painting; processEvents carries it out inside the timed block, so
        // the figure covers what a user waits for.
        open.push_back(timeMs([&] {
            ok = editor.OpenExisting(*key, true);
            editor.show();
            app.processEvents();
        }));
        // The row count guards the measurement: a quick but incomplete opening stops the
        // benchmark, and so would lines left behind by an earlier run.
        const int shown = part<QTableWidget>(editor, "linesGrid").rowCount();
        if (!ok || shown != lines) {
            std::printf("open failed: %d rows shown; %s\n", shown, qPrintable(Messages::lastText()));
            return 1;
        }
        // Remembered so that the check after the additions can tell whether each of the 20 lines
        // also produced its stock movement.
        const int moves = editor.session().moveRowCounter();
        const double ms = timeMs([&] {
            for (int i = 0; i < added; ++i) {
                // StoreLine stands to the left of && so that it still runs after a failure, and
                // one failed line keeps ok false to the end. The index goes on from the note's own
                // lines: with 400 lines the added ones are 400 to 419.
                ok = editor.StoreLine(line(lines + i)) && ok;
                app.processEvents();
            }
        });
        // Stored as the average per line, so that it compares directly with the target: 300 ms for
        // 20 lines gives 15 ms.
        add.push_back(ms / added);
        if (!ok || editor.session().moveRowCounter() != moves + added) {
            std::printf("a line failed: %s\n", qPrintable(Messages::lastText()));
            return 1;
        }
        std::printf("  run %d: open %.1f ms, %.2f ms per added line\n", run + 1, open.back(), add.back());
        // The edit is not saved: the next run opens the same note.
        editor.session().Close();
    }
    std::printf("best and median of %d runs (target):\n", runs);
    // The verdict rests on the median, so a single slow run does not turn it to SLOW. It is only
    // printed: the exit code stays 0 either way.
    std::printf("  open %d lines              best %6.1f ms, median %6.1f ms (< 200 ms) %s\n", lines,
                *std::min_element(open.begin(), open.end()), median(open),
                median(open) < 200 ? "ok" : "SLOW");
    std::printf("  add a line with its stock  best %6.2f ms, median %6.2f ms (< 20 ms) %s\n",
                *std::min_element(add.begin(), add.end()), median(add), median(add) < 20 ? "ok" : "SLOW");
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
