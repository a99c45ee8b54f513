/*
 * Resolves scanned codes to articles and keeps the supplier and internal barcode links. The two
 * scan lookups share findArticleRow, which lets database errors out, and they catch them; the
 * other reads catch their own, show them and answer with their failure value. A caller therefore
 * sees the same false for "not there" and "could not read", except where a marker text tells them
 * apart. InsertSupplierBarcode writes only after CheckSupplierBarcodeFree agrees, while
 * GetMAxBarcodeInt reserves a number without storing it.
 */
#include "app/data/BarcodeServices.h"

#include "app/data/LookupSupport.h"
#include "app/data/Lookups.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

namespace quarvo {

using lookup::showUnexpected;

namespace {

// These two and the '[0-9]{6}' pattern in GetMAxBarcodeInt describe the same width, so they must
// change together.
constexpr int kBarcodeDigits = 6;
constexpr qint64 kBarcodeMax = 999999;

// Tells the caller which kind of search matched, because the net-price lookup reads a different
// price column for a barcode than for an article code.
enum class Hit { None, Barcode, Code };

// The three searches of an article by a scanned code, in their order; the row holds CODART,
// DESCART, PZ_LISTINO, PZ_IMPONIBILE and COD_IVA. Throws db::DbError.
Hit findArticleRow(DataModule& dm, const QString& rawCode, db::Row& found) {
    // Only the case is changed; blanks around the code stay in the parameter.
    const QString code = rawCode.toUpper();
    static const QString cols =
        QStringLiteral("a.codart, a.descart, a.pz_listino, a.pz_imponibile, a.cod_iva");
    // All three select the same columns, so callers read the row without knowing which search gave
    // it. The inner joins mean that a barcode whose article is absent from fart2 gives no row, and
    // the next search is tried.
    const QString searches[] = {
        QStringLiteral("select ") + cols +
            QStringLiteral(" from fbarcofor b join fart2 a on a.codart = b.bf_codart where b.bf_barco = ?"),
        QStringLiteral("select ") + cols +
            QStringLiteral(" from fbarcodes b join fart2 a on a.codart = b.bc_codart where b.bc_interno = ?"),
        QStringLiteral("select ") + cols + QStringLiteral(" from fart2 a where a.codart = ?"),
    };
    // The first hit ends the loop. The test i < 2 depends on the array order: entries 0 and 1 are
    // barcode searches, entry 2 is the article code.
    for (int i = 0; i < 3; ++i) {
        if (auto row = dm.ReadOne(searches[i], {code})) {
            found = *row;
            return i < 2 ? Hit::Barcode : Hit::Code;
        }
    }
    return Hit::None;
}

} // namespace

bool FindArticleBySupplierBarcode(DataModule& dm, const QString& barcode, QString& article) {
    // Cleared before the query, so the caller never keeps an earlier article after a miss or a
    // failure.
    article.clear();
    try {
        auto row = dm.ReadOne(QStringLiteral("select bf_codart from fbarcofor where bf_barco = ?"),
                              {barcode.trimmed()});
        if (!row) return false;
        article = row->text(QStringLiteral("bf_codart")).trimmed();
        return true;
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
}

bool GetInternalBarcode(DataModule& dm, const QString& article, QString& barcode) {
    barcode.clear();
    try {
        auto row = dm.ReadOne(QStringLiteral("select bc_interno from fbarcodes where bc_codart = ?"),
                              {article.trimmed()});
        if (!row) return false;
        barcode = row->text(QStringLiteral("bc_interno")).trimmed();
        return true;
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
}

// Unlike GetInternalBarcode it passes the article and returns the barcode untrimmed, and it leaves
// the caller's barcode as it was whenever it answers false.
bool FindInternalBarcode(DataModule& dm, const QString& article, QString& barcode) {
    try {
        auto row =
            dm.ReadOne(QStringLiteral("select bc_interno from fbarcodes where bc_codart = ?"), {article});
        if (!row || row->isNull(QStringLiteral("bc_interno"))) return false;
        barcode = row->text(QStringLiteral("bc_interno"));
        return true;
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
}

bool FindArticleByBarcode(DataModule& dm, const QString& code, QString& article, QString& description,
                          Decimal& listPrice, int& department) {
    // All outputs get their "nothing found" values first, so both early returns below leave them
    // consistent.
    article.clear();
    description.clear();
    listPrice = Decimal();
    department = -1;
    db::Row row;
    try {
        if (findArticleRow(dm, code, row) == Hit::None) return false;
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
    article = row.text(QStringLiteral("codart"));
    description = row.text(QStringLiteral("descart"));
    listPrice = row.decimal(QStringLiteral("pz_listino"));
    // The rate is only there to satisfy the call; it is dropped. The outcome of the department
    // lookup does not change the answer, which is true once the article is found.
    Decimal rate;
    GetVatDepartment(dm, row.text(QStringLiteral("cod_iva")), rate, department);
    return true;
}

bool FindArticleByBarcodeNetPrice(DataModule& dm, const QString& code, QString& article, QString& description,
                                  Decimal& price) {
    article.clear();
    description.clear();
    price = Decimal();
    db::Row row;
    // Needs no initial value: the catch branch returns, so the test below is reached only after
    // the assignment.
    Hit hit;
    try {
        hit = findArticleRow(dm, code, row);
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
    if (hit == Hit::None) return false;
    article = row.text(QStringLiteral("codart"));
    description = row.text(QStringLiteral("descart"));
    price = row.decimal(hit == Hit::Barcode ? QStringLiteral("pz_imponibile") : QStringLiteral("pz_listino"));
    return true;
}

// An existence test: one row is enough, so the query stops at the first. A database failure also
// answers false, after its message.
bool IsBomComponent(DataModule& dm, const QString& article) {
    try {
        return dm
            .ReadOne(
                QStringLiteral("select first 1 db_codice_figlio from disbase where db_codice_figlio = ?"),
                {article})
            .has_value();
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
}

bool GetOwnProductionArticleDescription(DataModule& dm, const QString& article, QString& description) {
    try {
        auto row =
            dm.ReadOne(QStringLiteral("select descart from fart2 where codart = ? and produz_propria = 'I'"),
                       {article.trimmed()});
        if (row) {
            description = row->text(QStringLiteral("descart"));
            return true;
        }
    } catch (const std::exception& e) {
        // An unreadable table is told and marked as such, never taken for a missing article.
        showUnexpected(e);
        description = marker::Err;
        return false;
    }
    // Reached only when the query ran and gave no row, which covers both an unknown code and an
    // article not flagged 'I'.
    description = marker::NotFound;
    return false;
}

QString GetMAxBarcodeInt(DataModule& dm) {
    const QString refused = marker::NoBarcode;
    qint64 next = 0;
    try {
        // Only six-digit numbers take part: another text in the column (an article code used as
        // its own barcode) must neither stop the numbering nor jump it forward.
        const auto top = dm.ReadOne(QStringLiteral("select max(trim(bc_interno)) as top from fbarcodes"
                                                   " where trim(bc_interno) similar to '[0-9]{6}'"));
        // An aggregate without matching rows still returns one row holding NULL, hence the NULL
        // test; the numbering then starts from 0.
        const qint64 highest =
            top && !top->isNull(QStringLiteral("top")) ? top->text(QStringLiteral("top")).toLongLong() : 0;
        // The generator hands each number out once, to whichever workstation asks first; a number
        // typed by hand or left by an older program moves it past the highest one in use.
        const QString step = QStringLiteral("select gen_id(G_BARCODE_INTERNO, cast(? as bigint)) as N "
                                            "from RDB$DATABASE");
        // RDB$DATABASE holds a single row, so gen_id runs once per query. A generator works
        // outside transactions: a number taken and not used is not given back, which leaves a gap.
        next = dm.ReadOne(step, {qint64(1)})->integer(QStringLiteral("N"));
        // Steps by the exact distance: with 000120 in use and the generator giving 5, it moves by
        // 116 to 121. If another workstation draws a number between the two calls, the result only
        // ends up higher, still unique.
        if (next <= highest) next = dm.ReadOne(step, {highest + 1 - next})->integer(QStringLiteral("N"));
    } catch (const std::exception& e) {
        showUnexpected(e);
        return refused;
    }
    // With 999999 already in use the step above gives at least 1000000, which no longer fits six
    // digits.
    if (next > kBarcodeMax) {
        Messages::error(QStringLiteral("GetMAxBarcodeInt:Overflow"));
        return refused;
    }
    return QStringLiteral("%1").arg(next, kBarcodeDigits, 10, QLatin1Char('0'));
}

bool CheckSupplierBarcodeFree(DataModule& dm, const QString& article, const QString& barcode) {
    try {
        // Rows of the same article are left out, so linking a barcode again to its own article is
        // not a conflict. A failed read answers false, which keeps InsertSupplierBarcode from
        // writing on an unchecked barcode.
        auto row = dm.ReadOne(QStringLiteral("select first 1 bf_codart from fbarcofor"
                                             " where bf_barco = ? and trim(bf_codart) <> ?"),
                              {barcode, article.trimmed()});
        if (!row) return true;
        Messages::warning(QStringLiteral("barcode:") + barcode + QStringLiteral(" gia' assegnato a:") +
                          row->text(QStringLiteral("bf_codart")).trimmed());
        return false;
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
}

bool InsertSupplierBarcode(DataModule& dm, const QString& article, const QString& supplier,
                           const QString& barcode) {
    if (!CheckSupplierBarcodeFree(dm, article, barcode)) return false;
    // The blank date at midnight fills bf_flag4 and bf_flag5, the two date values of a new link.
    const QDateTime unset(BlankDate(), QTime(0, 0));
    const QString error = dm.ExecSql(
        QString(),
        QStringLiteral("insert into fbarcofor (bf_codart, bf_codfor, bf_barco, bf_flag1, bf_flag2, bf_flag3,"
                       " bf_flag4, bf_flag5, bf_flag6) values (?, ?, ?, ' ', ' ', 0, ?, ?, 0)"),
        {article, supplier, barcode, unset, unset});
    // ExecSql reports a failure as text, and an empty text means the row was written.
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("Errore Inserimento Legame barcode/Fornitore/Articolo:") + error);
        return false;
    }
    return true;
}

} // namespace quarvo
