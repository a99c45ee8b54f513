/*
 * Lists delivery-note lines still to be invoiced, in two steps. UninvoicedGroups reads the master
 * rows, UninvoicedGroupOf turns one of them into a key, and UninvoicedGroupLines reads the lines
 * behind that key. Both statements are built from the same from and where texts, so a change there
 * affects groups and lines together; the caller has to pass the same period to both.
 */
#include "documents/UninvoicedDeliveryNotes.h"

#include "app/data/DataModule.h"
#include "app/util/Literal.h"

namespace quarvo {

namespace {

// The lines of delivery notes waiting for their invoice, with their head, the summary invoice
// types whose patterns they match, and their customer.
const char* const OpenLinesFrom =
    " from FDETS d"
    " join FTESS h on h.TIPO = d.TIPO and h.C_CLIFOR = d.C_CLIFOR and h.N_DOCUMENTO = d.N_DOCUMENTO"
    "   and h.D_DOCUMENTO = d.D_DOCUMENTO"
    " join FTIPDOC t on t.TIPOSHORT = 'FAT' and coalesce(t.MENU, '') <> 'XX'"
    "   and ((t.DOCUMENTA > ' ' and d.TIPO like t.DOCUMENTA) or (t.COLLEGATO > ' ' and d.TIPO like "
    "t.COLLEGATO)"
    "     or (t.COLLEGATO1 > ' ' and d.TIPO like t.COLLEGATO1)"
    "     or (t.COLLEGATO2 > ' ' and d.TIPO like t.COLLEGATO2))"
    " join FANAC c on c.C_CLIFOR = h.C_CLIFOR ";
// The two date marks come first in both statements, so their parameter lists start with from and
// to. Both end dates are included.
const char* const OpenLinesWhere =
    " where d.N_DOCUMENTO not starting with 'FSV' and d.D_DOCUMENTO between ? and ? and d.DOCUMENTATA = 'N' ";

} // namespace

std::vector<db::Row> UninvoicedGroups(DataModule& dm, const QString& customer, const QDate& from,
                                      const QDate& to) {
    // FPAGA is joined from the left so that a group whose payment code is not in that table is
    // still listed, without a description.
    QString sql = S("select c.RAGIONESOCIALE as CLIENTE, h.C_CLIFOR, t.CODICE as CFATTURA,"
                    " trim(t.CODICE) || ' ->' || trim(coalesce(t.DESCRIZIONE, '')) as TFATTURA,"
                    " h.CO_PAGAMENTO as PAGAMENTO, p.D_PAGAMENTO as DPAGAMENTO, h.BANCA_APPOGGIO as BANCA,"
                    " h.BANCA_ABI_CAB as ABICAB") +
                  S(OpenLinesFrom) + S(" left join FPAGA p on p.C_PAGAMENTO = h.CO_PAGAMENTO ") +
                  S(OpenLinesWhere);
    db::Params params{from, to};
    if (!customer.trimmed().isEmpty()) {
        // Added after the shared conditions and before the group by, so its value is the third
        // parameter.
        sql += S(" and h.C_CLIFOR = ? ");
        params.push_back(customer.trimmed());
    }
    // The numbers are positions in the select list, so reordering the columns means renumbering
    // here. The order is customer name, customer code, invoice type, payment, bank and ABI-CAB.
    sql += S(" group by 1, 2, 3, 4, 5, 6, 7, 8 order by 1, 2, 3, 5, 7, 8");
    return dm.ReadRows(sql, params);
}

UninvoicedGroup UninvoicedGroupOf(const db::Row& r) {
    UninvoicedGroup g;
    g.customer = r.text(S("C_CLIFOR")).trimmed();
    g.customerName = r.text(S("CLIENTE")).trimmed();
    g.invoiceType = r.text(S("CFATTURA")).trimmed();
    g.invoiceTypeText = r.text(S("TFATTURA")).trimmed();
    g.payment = r.text(S("PAGAMENTO")).trimmed();
    g.paymentText = r.text(S("DPAGAMENTO")).trimmed();
    g.bank = r.text(S("BANCA")).trimmed();
    g.abiCab = r.text(S("ABICAB")).trimmed();
    return g;
}

std::vector<db::Row> UninvoicedGroupLines(DataModule& dm, const UninvoicedGroup& group, const QDate& from,
                                          const QDate& to) {
    // Blank and missing are one value, so that a group read with a null payment or bank finds
    // its lines.
    const QString sql =
        S("select d.TIPO, d.N_DOCUMENTO, d.D_DOCUMENTO, d.PROGRESSIVO, d.CODART, d.DESCART, d.DESCR_ESTESA,"
          " d.QTA, d.SCONTO_P1, d.SCONTO_P2, d.SCONTO_P3, d.IVA, d.LIST_NETTO, d.IMPORTO, h.C_CLIFOR,"
          " t.CODICE as CFATTURA, h.CO_PAGAMENTO as PAGAMENTO, h.BANCA_APPOGGIO as BANCA,"
          " h.BANCA_ABI_CAB as ABICAB") +
        S(OpenLinesFrom) + S(OpenLinesWhere) +
        S(" and (d.LIST_NETTO <> 0 or d.CODART > ' ') and t.CODICE = ? and h.C_CLIFOR = ?"
          " and coalesce(h.CO_PAGAMENTO, '') = ? and coalesce(h.BANCA_APPOGGIO, '') = ?"
          " and coalesce(h.BANCA_ABI_CAB, '') = ?"
          " order by d.TIPO, d.N_DOCUMENTO, d.D_DOCUMENTO, d.PROGRESSIVO");
    // The values follow the question marks: the period from OpenLinesWhere, then invoice type,
    // customer, payment, bank and ABI-CAB.
    return dm.ReadRows(
        sql, {from, to, group.invoiceType, group.customer, group.payment, group.bank, group.abiCab});
}

} // namespace quarvo
