/*
 * Seeds the database for the backlog tests and reads the backlog back in a compact form. A test
 * writes an order with head and line, puts lines into production with inSchedule, then compares
 * what listed returns or addresses one line through key. These helpers share the same defaults,
 * customer C1 and date 2026-03-01, and a line belongs to its head only when type, customer, date
 * and number all agree, so a test that changes one of them must change it in each call.
 */
#pragma once

// What the backlog tests share: the customer order types offered (OC, OS), one not offered (OX,
// menu "XX"), the internal production orders (MIX), a second customer, and the order heads,
// lines and line-schedule rows of a test.

#include "OrderFixture.h"
#include "orders/OrderBacklog.h"

namespace quarvo::test {

class BacklogFixture : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        tdb->exec(L("update FTIPDOC set ORDINE = 'S' where CODICE in ('OC', 'OF')"));
        docType("OS", {{"CF", "C"}, {"ORDINE", "S"}, {"DESCRIZIONE", "ORDINE SPECIALE"}});
        // Not offered by the list (its menu is "XX"), still listed under "Tutti".
        docType("OX", {{"CF", "C"}, {"ORDINE", "S"}, {"MENU", "XX"}});
        docType("MIX", {{"CF", "C"}, {"ORDINE", "S"}});
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('C2', 'VERDI SPA', 'RD', 'N')"));
    }

    // The customer's reference is derived from the number: order "7" gets "VS 7".
    void head(const char* type, const char* number, const char* customer = "C1",
              QDate date = QDate(2026, 3, 1)) {
        tdb->exec(
            L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, NS_RIFERIMENTO, "
              "VS_RIFERIMENTO) values (?, ?, ?, ?, 'N', 'NS', ?)"),
            {L(type), L(customer), date, L(number), L("VS ") + L(number)});
    }
    // The price is fixed at 10 with a 10% discount, so the amount is the quantity times 9: "10"
    // gives 90. Quantities come as text to stay exact decimals. Note the order of the last two:
    // ese fills QTAESE, cons fills QTACONS.
    void line(const char* type, const char* number, int progressive, const char* article, const char* qta,
              QDate delivery = QDate(2026, 4, 1), const char* customer = "C1", QDate date = QDate(2026, 3, 1),
              const char* ese = "0", const char* cons = "0") {
        tdb->exec(
            L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
              "DATACONSEGNA, CODART, QTA, QTAESE, QTACONS, LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3, "
              "IMPORTO) values (?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, 10, 10, 0, 0, ?)"),
            {L(type), L(customer), date, L(number), progressive, delivery, L(article),
             QVariant::fromValue(D(qta)), QVariant::fromValue(D(ese)), QVariant::fromValue(D(cons)),
             QVariant::fromValue(D(qta) * D("9"))});
    }
    // Fits only OC orders of C1 dated 2026-03-01. Nothing is deposited yet and the row is not
    // settled, so the whole quantity is still in production.
    void inSchedule(const char* number, int progressive, const char* article, const char* qty, int id = 1) {
        tdb->exec(L("insert into FSPRODUZ (PS_ID, PS_TIPO, PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, "
                    "PS_PROGRESSIVO, PS_CODART, PS_QTA, PS_QTA_VERS, PS_SALDATO) "
                    "values (?, 'OC', 'C1', '2026-03-01', ?, ?, ?, ?, 0, 'N')"),
                  {id, L(number), progressive, L(article), QVariant::fromValue(D(qty))});
    }

    // Gives one "type/number/progressive" text per row, such as "OC/7/1", in the order LoadBacklog
    // returns them, so a comparison checks the sorting too.
    QStringList listed(const BacklogFilter& f) {
        QStringList out;
        for (const db::Row& r : LoadBacklog(*dm, f))
            out << r.text(L("TIPO")).trimmed() + L("/") + r.text(L("N_DOCUMENTO")).trimmed() + L("/") +
                       QString::number(r.integer(L("PROGRESSIVO")));
        return out;
    }
    // The date is fixed to the default of head and line; a line written with another date is not
    // found by this key.
    static OrderLineKey key(const char* type, const char* number, int progressive,
                            const char* customer = "C1") {
        return {L(type), L(customer), QDate(2026, 3, 1), L(number), progressive};
    }
};

} // namespace quarvo::test
