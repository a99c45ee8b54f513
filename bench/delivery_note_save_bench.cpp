// The save of a delivery note of 400 lines, end to end without printing (validation, provisional
// commit, definitive number, lines re-keyed, one stock movement per line, head, commit), against
// the same rows written by a bare isql-fb script (the number drawn, the lines re-keyed, the
// register of sold articles, the movements posted through the same procedure, the head
// re-keyed). Target: within 2x.
// Usage: delivery_note_save_bench [--server] [--smoke] [lines=400] [runs=3]

#include "support/BenchSupport.h"
#include "support/DocumentParties.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/util/Messages.h"
#include "articles/ArticleCard.h"
#include "articles/Warehouses.h"
#include "documents/DeliveryNoteSave.h"
#include "documents/DeliveryNoteSession.h"
#include "documents/DocumentTypeRows.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

QString L(const char* text) {
    return QString::fromLatin1(text);
}

// Used by both sides: the session stores these lines and the script takes article, description and
// quantity from them again. The script writes the price as a literal 12, so a change to ListNetto
// here has to be made there too.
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

// What a user enters before the first note: causal, warehouse, payment, type, customer, articles.
bool seed(DataModule& dm) {
    // From here on each write runs only while err is empty, so the text printed at the end belongs
    // to the first step that failed.
    QString err = dm.ExecSql(L("causal"), L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values "
                                            "('VE', 'VENDITA')"));
    if (err.isEmpty())
        err = dm.ExecSql(L("step"), L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, "
                                      "TC_CODICE_MAG) values ('VE', 1, 'SCA', 'GF-CMP')"));
    records::TTABMAGRecord main = NewWarehouse(QDateTime::currentDateTime());
    main.TG_STABILIMENTO = L("SEDE");
    main.TG_CODICE_MAG = L("GF-CMP");
    main.TG_DESCR = L("MAGAZZINO PRINCIPALE");
    if (err.isEmpty()) err = InsertWarehouse(dm, main);
    if (err.isEmpty())
        err = dm.ExecSql(L("payment"), L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, "
                                         "RIMESSA_DIRETTA, N_RATE, GG1, P1) values ('RD', 'RIMESSA DIRETTA', "
                                         "'N', 'S', 1, 0, 100)"));
    // The row is filled even after an earlier failure, which does no harm because SaveTipoDoc
    // below is called only while err is empty.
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
                                                          {"CAUSALE", "VE"},
                                                          {"CONTRSOR", "0"},
                                                          {"MOVISCAD", "N"},
                                                          {"REPORT", "DDT"}})
        type.set(L(column), L(value));
    type.set(L("FLGINT1"), 2);
    if (err.isEmpty()) err = SaveTipoDoc(dm, type, true);
    if (!err.isEmpty()) {
        std::printf("seeding failed: %s\n", qPrintable(err));
        return false;
    }
    // RD is the payment inserted above, so this call has to come after it.
    return SeedDocumentParties(dm, QStringLiteral("RD"));
}

// A new note of `count` lines entered through the editor's routines, not yet saved.
std::unique_ptr<DeliveryNoteSession> enteredNote(DataModule& dm, int count) {
    // Held by pointer so that a caller can end the session at a chosen moment, which both sides do
    // before they shut the data module down. A null result means that a step was refused.
    auto s = std::make_unique<DeliveryNoteSession>(dm);
    if (!s->StartNew(*GetTipoDoc(dm, L("DDT")))) return nullptr;
    s->setField(L("C_CLIFOR"), L("C1"));
    if (!s->PartyChanged()) return nullptr;
    // The head is left unposted and nothing is committed here; the script side does both itself
    // before it reads the number.
    for (int i = 0; i < count; ++i)
        if (!s->StoreNewLine(line(i))) return nullptr;
    return s;
}

// The query must name its result N. -1 stands for no row at all, so it can't be mistaken for a
// real count of 0.
qint64 count(DataModule& dm, const char* sql) {
    const auto row = dm.ReadOne(L(sql));
    return row ? row->integer(L("N")) : -1;
}

} // namespace

int main(int argc, char** argv) {
    // Must precede the application object, which chooses the platform plugin as it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int lines = target.size(0, 400, 20);
    const int runs = target.size(1, 3, 1);
    std::printf("delivery-note save of %d lines on %s\n", lines, qPrintable(target.name()));

    // Each run gets a fresh database, because a save changes the note and draws a number and so
    // can't be repeated on the same data. Seeding and entering the lines stay outside the time; if
    // either fails, the run returns 0.
    auto save = [&]() -> double {
        const QString path = target.freshDatabase(QStringLiteral("dn-save"));
        DataModule dm;
        dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
        dm.DB1();
        double ms = 0;
        if (seed(dm)) {
            // Declared inside this block so that the session is gone before DataModuleDestroy is
            // called on the module it refers to.
            auto s = enteredNote(dm, lines);
            if (!s) {
                std::printf("    the note could not be entered: %s\n", qPrintable(Messages::lastText()));
            } else {
                DeliveryNoteSaveResult r;
                ms = timeMs([&] { r = SaveDeliveryNote(*s, {true, true, {}, {}}, DocumentOutputHooks{}); });
                // Printed as proof that the timed call did the whole work: a complete save of 400
                // lines should show 400 movements and 0 provisional lines, those whose number
                // still begins with FSV.
                std::printf("    save: %s, %lld movements, %lld provisional lines left\n",
                            r.outcome == DeliveryNoteSaveResult::Outcome::Saved ? "saved" : "NOT SAVED",
                            static_cast<long long>(count(dm, "select count(*) as N from FMOVI")),
                            static_cast<long long>(count(
                                dm, "select count(*) as N from FDETS where N_DOCUMENTO starting 'FSV'")));
            }
        }
        dm.DataModuleDestroy();
        return ms;
    };

    // Lets the program enter the note, then leaves the save itself to a script. Only the isql-fb
    // run is timed, not the seeding or the writing of the script; a failed preparation returns 0.
    auto isql = [&]() -> double {
        const QString path = target.freshDatabase(QStringLiteral("dn-isql"));
        QString start;
        int trans = 0;
        QDate date;
        {
            DataModule dm;
            dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
            dm.DB1();
            if (!seed(dm)) return 0;
            auto s = enteredNote(dm, lines);
            if (!s) return 0;
            // The note as the save's first commit leaves it.
            s->head().post();
            (void)dm.CommitDbTransaction();
            // Copied out now because the script needs them after the session and the data module
            // are gone.
            start = s->startNumber();
            trans = s->stockTransNum();
            date = s->head().date(L("D_DOCUMENTO"));
            // The session refers to dm, so it is released first. The module is then shut down
            // before the script connects to the same database.
            s.reset();
            dm.DataModuleDestroy();
        }
        const QString day = date.toString(Qt::ISODate);
        // Finds the note by the number it had when it was entered. The same condition serves the
        // lines at the start of the script and the head at its end; it still matches the head
        // then, because the statements in between don't touch FTESS.
        const QString key = QStringLiteral("TIPO = 'DDT' and C_CLIFOR = 'C1' and DOCUMENTATA = 'N' and "
                                           "D_DOCUMENTO = '%1' and N_DOCUMENTO = '%2'")
                                .arg(day, start);
        // Keeps what follows the last colon, so a host prefix is dropped: "host:/tmp/x.fdb" gives
        // "/tmp/x.fdb.sql". A path without a colon is kept whole, and the script then lies beside
        // the database.
        const QString script = path.section(QLatin1Char(':'), -1) + QStringLiteral(".sql");
        {
            QFile f(script);
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral(
                        "connect '%1' user 'SYSDBA' password '%2';\nset autoddl off;\nset heading off;\n")
                        .arg(path, target.password())
                        .toUtf8());
            // The counter is advanced as a save would do, but the new number isn't read back: B1
            // is written out in the lines, the movements and the head, and has to be the same in
            // all of them.
            f.write("update FNUMDOC set ND_PROGRESSIVO = ND_PROGRESSIVO + 1 where ND_CODICE = 'DDT';\n");
            f.write(QStringLiteral("update FDETS set N_DOCUMENTO = 'B1', MOVITRANS = %1 where %2;\n")
                        .arg(trans)
                        .arg(key)
                        .toUtf8());
            // Calls line(i) again, so the script works with the quantities the session stored. For
            // i = 9 the register gets 12 * 3 = 36 of spending and a quantity of 3, added to the
            // old totals if the article is already there.
            for (int i = 0; i < lines; ++i) {
                const DocumentLine l = line(i);
                // The register of sold articles.
                f.write(QStringLiteral(
                            "merge into FCLAR t using (select 'C1' as C, '%1' as A, '%2' as D, 12 as P, "
                            "%3 as Q from RDB$DATABASE) s on t.C_CLIFOR = s.C and t.CODART = s.A and "
                            "t.DESCART = s.D when matched then update set U_NETTO = s.P, U_QTA = s.Q, "
                            "U_DATA = '%4', T_SPESA = coalesce(t.T_SPESA, 0) + s.P * s.Q, T_QTA = "
                            "coalesce(t.T_QTA, 0) + s.Q when not matched then insert (C_CLIFOR, CODART, "
                            "DESCART, U_NETTO, U_QTA, U_DATA, D_PRIMO_ACQ, T_SPESA, T_QTA, VALUTA) values "
                            "(s.C, s.A, s.D, s.P, s.Q, '%4', '%4', s.P * s.Q, s.Q, 'EU');\n")
                            .arg(l.CodArt, l.DescArt, l.Qta.toString(), day)
                            .toUtf8());
                // Each arg call fills the lowest marker left, so their order matters: movement
                // transaction, line number, day, line number again, then article and quantity
                // together. The day fills both places marked %3.
                f.write(QStringLiteral(
                            "select ERRORE from SP_DOCARICASCARICA(%1, %2, 'DDT', 'B1', '%3', %4, 'C1', "
                            "'%5', 'VE', %6, '', '%3');\n")
                            .arg(trans)
                            .arg(i + 1)
                            .arg(day)
                            .arg(i + 1)
                            .arg(l.CodArt, l.Qta.toString())
                            .toUtf8());
            }
            // The head comes last and the only commit of the script follows it, so all the
            // statements form a single transaction.
            f.write(
                QStringLiteral("update FTESS set N_DOCUMENTO = 'B1' where %1;\ncommit;\n").arg(key).toUtf8());
        }
        bool ok = true;
        // The block above has ended by now, which closed the file and flushed it, so isql-fb reads
        // the complete script.
        const double ms = timeMs([&] { ok = runIsql(script); });
        QFile::remove(script);
        if (!ok) std::printf("    isql-fb failed\n");
        return ms;
    };

    compare("save of a delivery note vs isql-fb script", "save", save, "isql-fb", isql, runs);
    return 0;
}
