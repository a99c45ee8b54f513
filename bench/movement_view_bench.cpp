// The first screen of the stock movement view on 1,000,000 movements of one article: the view's
// statement (movements, causal, document type and the running balance computed in the same
// pass) opened through the list model, which reads its first chunk, against a bare object-API
// cursor that reads the same first rows in the same order without the balance. The balance
// costs no statement per row: the model side runs one statement in all.
// Usage: movement_view_bench [--server] [--smoke] [movements=1000000] [runs=5]
#include "support/BenchSupport.h"

#include "app/db/Database.h"
#include "app/framework/QueryTableModel.h"
#include "warehouse/StockMovements.h"

#include <QCoreApplication>
#include <QDate>
#include <QVariant>

#include <cstdio>
#include <cstring>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

// The view's rows without the balance, in the view's order.
const char* kBareSql =
    "select m.dm_transazione, m.dm_sequenza, m.dm_seq_causale, m.dm_codice_causale, m.dm_data_reg,"
    " c.te_descri_causale, m.dm_tipo_doc, d.descrizione, m.dm_num_doc, m.dm_data_doc, m.dm_codice_clifor,"
    " d.cf, m.dm_codice_art, m.dm_codice_mag, m.dm_tipomag, m.dm_qta, m.dm_codice_mov"
    " from fmovi m left join tecau c on c.te_codice_causale = m.dm_codice_causale"
    " left join ftipdoc d on d.codice = m.dm_tipo_doc"
    " where m.dm_codice_art = 'VITE' and m.dm_tipo_doc <> 'INV'"
    " and m.dm_data_reg between date '2020-01-01' and date '2030-12-31'"
    " order by m.dm_codice_art, m.dm_data_reg, m.dm_transazione, m.dm_sequenza, m.dm_seq_causale";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 1000000, 2000);
    const int runs = target.size(1, 5, 1);
    std::printf("movement view on %d movements on %s\n", n, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("movements"));
    db::Database d;
    AttachDatabase(d, path, target.password());
    {
        auto tx = d.begin();
        d.execute(
            *tx,
            QStringLiteral(
                "execute block as declare i int = 0; begin while (i < %1) do begin "
                "insert into FMOVI (DM_TRANSAZIONE, DM_SEQUENZA, DM_SEQ_CAUSALE, DM_CODICE_CAUSALE,"
                " DM_CODICE_MOV, DM_CODICE_ART, DM_CODICE_MAG, DM_TIPOMAG, DM_CODICE_CLIFOR, DM_TIPO_DOC,"
                " DM_NUM_DOC, DM_DATA_DOC, DM_DATA_REG, DM_QTA) values (:i + 1, 1, 1,"
                " iif(mod(:i, 2) = 0, 'IRP', 'IRN'), iif(mod(:i, 2) = 0, 'CAR', 'SCA'), 'VITE',"
                " iif(mod(:i, 3) = 0, 'SEDE2', 'GF-CMP'), 'I', 'GF-CMP', 'IVR', :i,"
                " dateadd(mod(:i, 3650) day to date '2020-01-01'),"
                " dateadd(mod(:i, 3650) day to date '2020-01-01'), iif(mod(:i, 2) = 0, 5, -3)); "
                "i = i + 1; end end")
                .arg(n));
        tx->commit();
    }

    MovementSelection s;
    s.article = QStringLiteral("VITE");
    s.from = QDate(2020, 1, 1);
    s.to = QDate(2030, 12, 31);
    const db::SqlFragment view = MovementListQuery(s);
    int chunk = 0;
    auto model = [&]() -> double {
        QueryTableModel m;
        int rows = 0;
        const double ms = timeMs([&] {
            m.open(d, view.sql, view.params);
            rows = m.rowCountLoaded();
        });
        chunk = m.chunkSize();
        std::printf("    view: first screen of %d rows, balance on the last %s, 1 statement\n", rows,
                    rows ? qPrintable(m.row(rows - 1).decimal(QStringLiteral("DM_QTA_SCALARE")).toString())
                         : "-");
        m.close();
        return ms;
    };

    Bare bare(path, target.password());
    auto cursor = [&]() -> double {
        std::vector<std::vector<QVariant>> rows;
        const double ms = timeMs([&] {
            ITransaction* tr = bare.begin(true);
            IStatement* st =
                bare.att->prepare(&bare.status, tr, 0, kBareSql, 3, IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata* out = st->getOutputMetadata(&bare.status);
            BareRow row(bare, out);
            IResultSet* rs = st->openCursor(&bare.status, tr, nullptr, nullptr, out, 0);
            while (static_cast<int>(rows.size()) < chunk &&
                   rs->fetchNext(&bare.status, row.buffer()) == IStatus::RESULT_OK) {
                rows.push_back(row.values());
            }
            rs->close(&bare.status);
            out->release();
            st->free(&bare.status);
            tr->commit(&bare.status);
        });
        std::printf("    bare cursor: %zu rows read\n", rows.size());
        return ms;
    };

    (void)model(); // sets the chunk the bare side reads
    compare("movement view first screen vs bare cursor", "view", model, "bare", cursor, runs);
    return 0;
}
