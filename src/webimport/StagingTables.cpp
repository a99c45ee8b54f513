/*
 * Builds, once and on first use, the fixed list that tells the import which tables to request and
 * how to read their rows. Each entry is written as one text of name and type pairs, which table()
 * cuts into a column map; buildTables() puts the entries in the order of a run, and
 * StagingTables() keeps the result unchanged until the program ends. FindStagingTable() searches
 * that same list. The maps are positional: adding, dropping or moving a column shifts the meaning
 * of the fields after it, so a map has to follow the service's reply.
 */
#include "webimport/StagingTables.h"

#include <QStringList>

namespace quarvo::webimport {

namespace {

// Each entry needs a name and a type letter, since the second piece is read without a check.
// Adjacent literals are joined before the split, so a pair that ends a literal needs its comma:
// "US_SESSO S" followed by "US_FAX S" would read as "US_SESSO SUS_FAX S", one column of type S,
// and US_FAX would vanish from the map.
StagingTable table(const char* request, int mode, const char* columns) {
    StagingTable t;
    t.requestName = QString::fromLatin1(request);
    t.tableName = t.requestName.toUpper();
    t.mode = mode;
    const QStringList entries = QString::fromLatin1(columns).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& e : entries) {
        // simplified() trims the entry and reduces runs of blanks to one, so the split gives the
        // name first and the type second whatever the spacing.
        const QStringList nameType = e.simplified().split(QLatin1Char(' '));
        t.columns.push_back({nameType.at(0), nameType.at(1).at(0)});
    }
    return t;
}

std::vector<StagingTable> buildTables() {
    std::vector<StagingTable> out;
    // ID leads each map because a row's key is read from its first field. The user conversion
    // takes the party code from US_COD_CONTAB and the roles from US_RUOLI.
    out.push_back(table(
        "um_utenti", 3,
        "ID I, US_EMAIL S, US_PASSWORD S, US_LOGIN S, US_PERSONA_FISICA S, US_NOME S, US_COGNOME S, US_SESSO "
        "S,"
        "US_RAGIONE_SOCIALE S, US_CODICE_FISCALE S, US_PARTITA_IVA S, US_VIA S, US_ZIPCODE S, US_CITTA S,"
        "US_PROVINCIA S, ID_NAZIONE I, US_TELEFONO S, US_TEL_UFFICIO S, US_FAX S, US_CELLULARE S,"
        "US_CELLULARE1 S, US_SKYPE_NAME S, ID_LINGUA I, US_NASCITA_LUOG S, US_NASCITA_PROV S, "
        "ID_NASCITA_NAZI I,"
        "US_NASCITA_DATA D, US_DOC_RIC_TIPO S, US_DOC_RIC_NUM S, US_DOC_RIC_DATA D, US_DOC_RIC_SCAD D,"
        "US_COD_CONTAB S, US_NOME_BANCA S, US_IBAN S, US_SWIFT S, ID_TIPO_CARTA I, US_CARTA_CREDITO S,"
        "US_CC_TIT_NOME S, US_CC_TIT_CF S, US_CC_TIT_L_NASCITA S, US_CC_TIT_P_NASCITA S, US_CC_TIT_N_NASCITA "
        "I,"
        "US_CC_TIT_D_NASCITA D, ID_ACCR_TIPO I, US_RUOLI I, ID_SPONSOR I, US_FORN_MIN_ORDINE F,"
        "US_FORN_MIN_SPED F, US_FORN_COST_SPED F, US_FORN_NOME_VETRINA S, US_FORN_LOGO_NAME S, US_REG_MARK S,"
        "US_FOLDER_NAME S, US_TO_COMPLETE S, US_ATTIVO S, US_MAIL_CHECKED I, US_DATA_INI_VAL D,"
        "US_DATA_FIN_VAL D, US_FLAG1 S, US_FLAG2 S, US_FLAG3 D, US_FLAG4 I, US_FLAG5 F, US_LAST_LOGIN D,"
        "US_UTENTE_ID I, US_DATA_INS D, US_DATA_VAR D, US_CNT_ORD I, WB_SINC I, WB_LAST_SINC D"));
    // ID_FORNITORE is matched with UM_UTENTI.ID, and that user's US_COD_CONTAB becomes the
    // supplier code of the article.
    out.push_back(table(
        "um_articoli", 3,
        "ID I, ID_FORNITORE I, ID_FORN_REALE I, AR_CODICE_INTERNO S, AR_CODICE_FORNITORE S, ID_CAT0 I,"
        "ID_CAT1 I, AR_NOME_PRODOTTO S, AR_DESCRI_BREVE S, AR_DESCRI_ESTESA S, AR_IMAGENAME S, AR_IVA F,"
        "AR_COSTO_ACQ F, AR_SCONTO_IN_VALORE F, AR_PESO_KG F, AR_COSTO_IMBALLO F, AR_COSTO_SPEDIZIONE F,"
        "AR_PZ_LISTINO F, AR_PZ_SCONTATO F, AR_VP_TOTALE F, AR_OPZ1_TEXT S, AR_OPZ1_VALUES S, AR_OPZ2_TEXT S,"
        "AR_OPZ2_VALUES S, AR_OPZ3_TEXT S, AR_OPZ3_VALUES S, AR_OPZ4_TEXT S, AR_OPZ4_VALUES S, AR_OPZ5_TEXT "
        "S,"
        "AR_OPZ5_VALUES S, AR_EXTRA_BOOK_PATH S, AR_KEYWORDS S, AR_DISPONIBILE S, ID_STATO I, AR_UTENTE_ID I,"
        "AR_DATA_INS D, AR_DATA_VAR D, AR_DATA_INI_VAL D, AR_DATA_FIN_VAL D, AR_LIST_IVATO F,"
        "AR_SCONTATO_IVATO F, AR_UN_MISURA S, WB_SINC I, WB_LAST_SINC D"));
    // The customer order conversion finds its customer through ID_FATTDETS, not through
    // ID_CLIENTE.
    out.push_back(table(
        "um_tord", 3,
        "ID I, ID_CLIENTE I, TO_DATA_ORD D, TO_NUM_ORD S, TO_COD_PAGAMENTO S, TO_DATA_PAGAMENTO D,"
        "TO_TRANSAZIONE S, TO_CLI_ZIPCODE S, TO_IN_FNOME S, TO_IN_FCOGNOME S, TO_IN_FRAGIONE_SOCIALE S,"
        "TO_IN_FCODICE_FISCALE S, TO_IN_FPARTITA_IVA S, TO_IN_FVIA S, TO_IN_FZIPCODE S, TO_IN_FCITTA S,"
        "TO_IN_FPROVINCIA S, TO_IN_FNAZIONE S, TO_IN_SNOME S, TO_IN_SCOGNOME S, TO_IN_SRAGIONE_SOCIALE S,"
        "TO_IN_SCODICE_FISCALE S, TO_IN_SPARTITA_IVA S, TO_IN_SVIA S, TO_IN_SZIPCODE S, TO_IN_SCITTA S,"
        "TO_IN_SPROVINCIA S, TO_IN_SNAZIONE S, TO_TOT_VP F, TO_TOT_IMPONIBILE F, TO_TOT_DOCUMENTO F,"
        "TO_TOT_PAGATO F, TO_STATO_ONLINE S, TO_STATO_CICLO S, TO_STATO_CONTABILE S, TO_DATA_INS D,"
        "TO_DATA_VAR D, TO_UTENTE_ID I, ID_FATTDETS I, WB_SINC I, WB_LAST_SINC D"));
    out.push_back(
        table("um_ordf", 3,
              "ID I, ID_TORD I, ID_FORN I, OF_NUM_ORD S, OF_DATA_ORD D, OF_DATA_EMAIL D, OF_TOT_VP F,"
              "OF_TOT_IMPONIBILE_CLI F, OF_TOT_IMPONIBILE_FORN F, OF_STATO_CICLO S,"
              "OF_STATO_CONTABILE_FORN S, OF_DATA_SPEDIZIONE D, OF_NUM_FATTURA_FORN S,"
              "OF_DATA_FATTURA_FORN D, WEB_NEW I, OF_DATA_INS D, OF_DATA_VAR D, OF_UTENTE_ID I,"
              "WB_SINC I, WB_LAST_SINC D"));
    // Lines belong to a customer order by ID_TORD; a supplier order reaches them through its own
    // ID_TORD.
    out.push_back(
        table("um_dord", 3,
              "ID I, ID_TORD I, ID_ARTICOLO I, ID_FORNITORE I, DO_COD_INTERNO S, DO_COD_FORN S,"
              "DO_DESC_ART S, DO_OPZIONI S, DO_PZ_IMPON_UNI F, DO_IVA F, DO_PZ_IVATO_UNI F, DO_QTA F,"
              "DO_PZ_IMPON_TOT F, DO_PZ_IVATO_TOT F, DO_TOT_VP F, DO_CST_IMPON_UNI F,"
              "DO_CST_IMPON_TOT F, DO_DATA_INS D, DO_DATA_VAR D, DO_UTENTE_ID I, WB_SINC I,"
              "WB_LAST_SINC D"));
    // From here on the tables have no WB_SINC to mark a row converted, so the class and subclass
    // conversions read their whole table at each run.
    out.push_back(table("um_cat0", 9, "ID I, CT0_DESCRI S, CT0_ATTIVO S, CTO_DATA_INS D, CT0_DATA_VAR D"));
    out.push_back(table("um_cat1", 9, "ID I, ID_CAT0 I, CT1_DESCRI S, CT1_DATA_INS D, CT1_DATA_VAR D"));
    out.push_back(
        table("um_accr_tipi", 9,
              "ID I, AT_CODICE S, AT_DESCRI S, AT_DATI_BANCA S, AT_NUMERO_CARTA S, AT_COSTO F,"
              "AT_DATA_INI_VAL D, AT_DATA_FIN_VAL D, AT_UTENTE_ID I, AT_DATA_INS D, AT_DATA_VAR D"));
    out.push_back(table("um_carc_tipi", 9,
                        "ID I, CT_CODICE S, CT_DESCRI S, CT_UTENTE_ID I, CT_DATA_INS D, CT_DATA_VAR D"));
    out.push_back(table("um_pmatu_view", 9, "ID I, PM_TOT_DA_PAGARE F, PM_MIN_MESE D, PM_MAX_MESE D"));
    return out;
}

} // namespace

const std::vector<StagingTable>& StagingTables() {
    // Initialised at the first call, once even with several threads; the list is const afterwards,
    // so references and pointers into it stay valid.
    static const std::vector<StagingTable> tables = buildTables();
    return tables;
}

const StagingTable* FindStagingTable(const QString& name) {
    const QString upper = name.toUpper();
    // The pointer leads into the static list: the caller does not own it and must test it for
    // null.
    for (const StagingTable& t : StagingTables())
        if (t.tableName == upper) return &t;
    return nullptr;
}

} // namespace quarvo::webimport
