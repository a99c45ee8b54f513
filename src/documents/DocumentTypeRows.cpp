/*
 * Handles the rows of the document type table FTIPDOC: defaults for a new type, reading by code,
 * the texts and choices for its columns, the checks and the writes. The decoding texts double as
 * validation, since CheckTipoDoc refuses a row when NotaText or InContoText gives an empty string.
 * SaveTipoDoc does not run that check itself, so it is up to the caller to do so first. The
 * writing functions return an error text, empty on success. A save also creates the numbering
 * series in FNUMDOC when the row names a new one, in the same unit of work.
 */
#include "documents/DocumentTypeRows.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/records/FirmRecords.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"

#include <QHash>

namespace quarvo {

namespace {

// The insert and the update take the table name from here; the select and the delete spell it out
// in their SQL, so a change of name concerns them too.
const QString Table = QStringLiteral("FTIPDOC");

// Values are read as Latin-1, which suits the plain ASCII codes used here; an accented letter in a
// UTF-8 source would come out garbled.
QStringList list(std::initializer_list<const char*> values) {
    QStringList out;
    for (const char* v : values)
        out << QString::fromLatin1(v);
    return out;
}

// A column missing from the row reads the same as a blank one, so CheckTipoDoc reports it as an
// ordinary error. Trimming lets codes padded with blanks still match.
QString trimmedText(const db::Row& row, const QString& column) {
    return row.has(column) ? row.text(column).trimmed() : QString();
}

// The writes of one save stay together: in a transaction of their own, or under a savepoint of
// the transaction the caller holds, so that a failure leaves nothing of them in the caller's work.
class AllOrNothing {
public:
    // A savepoint is needed when the scope has joined a transaction held by the caller; a
    // transaction of its own is enough by itself. ExecSql returns its error text, so savepoint_
    // becomes true only when there is something to roll back to. A constructor cannot return a
    // failure: look at error() before writing.
    explicit AllOrNothing(DataModule& dm) : dm_(dm), scope_(dm) {
        if (!scope_.ok() || scope_.owns()) return;
        error_ = dm_.ExecSql(QStringLiteral("SAVEPOINT"), QStringLiteral("savepoint DOCUMENT_TYPE"));
        savepoint_ = error_.isEmpty();
    }
    // Leaving without commit() while the savepoint is set undoes the writes made since. The result
    // is dropped, as a destructor has no way to hand it on.
    ~AllOrNothing() {
        if (savepoint_) (void)dm_.ExecSql(QString(), QStringLiteral("rollback to savepoint DOCUMENT_TYPE"));
    }
    AllOrNothing(const AllOrNothing&) = delete;
    AllOrNothing& operator=(const AllOrNothing&) = delete;

    QString error() const { return scope_.ok() ? error_ : scope_.error(); }
    TransactionScope& scope() { return scope_; }

    [[nodiscard]] QString commit() {
        if (savepoint_) {
            // Cleared before the release, so that the destructor does not roll back to a savepoint
            // that is gone. The release makes nothing permanent: the writes become part of the
            // caller's transaction and stand or fall with it.
            savepoint_ = false;
            return dm_.ExecSql(QStringLiteral("SAVEPOINT"),
                               QStringLiteral("release savepoint DOCUMENT_TYPE only"));
        }
        return scope_.commit();
    }

private:
    DataModule& dm_;
    // The destructor body runs before the members are destroyed, so this scope still exists when
    // the savepoint is rolled back.
    TransactionScope scope_;
    QString error_;
    bool savepoint_ = false;
};

} // namespace

// ---- the row ----

db::Row NewTipoDocRow() {
    // Lays the defaults over the columns of the TFTIPDOCRecord layout. CODICE, DESCRIZIONE and
    // NUME get none although CheckTipoDoc asks for them, so a new row must be completed before it
    // passes. The defaults for INCONTO, NOTA, RESO, DOCUMENTATO and GEST_AGE already satisfy their
    // checks.
    db::Row row = records::emptyRow(records::layoutColumns<records::TFTIPDOCRecord>());
    const QHash<QString, QString> texts{
        {QStringLiteral("TIPOSHORT"), QStringLiteral("BOL")},
        {QStringLiteral("TIPOFORM"), QStringLiteral("BOL")},
        {QStringLiteral("MENU"), QStringLiteral("BU")},
        {QStringLiteral("DOCUMENTATO"), QStringLiteral("N")},
        {QStringLiteral("REPORT"), QStringLiteral("DDT")},
        {QStringLiteral("INCONTO"), QStringLiteral("XX")},
        {QStringLiteral("CF"), QStringLiteral("C")},
        {QStringLiteral("MOVISCAD"), QStringLiteral("N")},
        {QStringLiteral("MOVIMAG"), QStringLiteral("N")},
        {QStringLiteral("IVA"), QStringLiteral("S")},
        {QStringLiteral("PREZZI"), QStringLiteral("S")},
        {QStringLiteral("PZDEF"), QStringLiteral("X")},
        {QStringLiteral("TIPOSTAMPA"), QStringLiteral("P")},
        {QStringLiteral("UTENTE"), QString()},
        {QStringLiteral("RIGACONAI"), QStringLiteral("S")},
        {QStringLiteral("AGGIORNAVENDUTO"), QStringLiteral("S")},
        {QStringLiteral("LEGGEPROD"), QStringLiteral("S")},
        {QStringLiteral("CQ"), QStringLiteral("X")},
        {QStringLiteral("CQIN"), QStringLiteral("X")},
        {QStringLiteral("SEGUEFATTURA"), QStringLiteral("X")},
        {QStringLiteral("ENTRATA"), QStringLiteral("X")},
        {QStringLiteral("USCITA"), QStringLiteral("X")},
        {QStringLiteral("BOLLE"), QStringLiteral("X")},
        {QStringLiteral("FATTURA"), QStringLiteral("X")},
        {QStringLiteral("ORDINE"), QStringLiteral("X")},
        {QStringLiteral("CLAVORO"), QStringLiteral("X")},
        {QStringLiteral("PREVENTIVO"), QStringLiteral("X")},
        {QStringLiteral("APERTO"), QStringLiteral("X")},
        {QStringLiteral("DAPROD"), QStringLiteral("X")},
        {QStringLiteral("RESO"), QStringLiteral("N")},
        {QStringLiteral("NOTA"), QStringLiteral("N")},
        {QStringLiteral("GEST_AGE"), QStringLiteral("N")},
        {QStringLiteral("CONTROPARTITA"), QStringLiteral("N")},
    };
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        row.set(it.key(), it.value());
    // Set apart from the hash because these values are not texts. The 2 in FLGINT1 is what
    // PayerText shows as DESTINATARIO DOCUM.
    row.set(QStringLiteral("MENORD"), 100);
    row.set(QStringLiteral("FLGINT1"), 2);
    row.set(QStringLiteral("DATAREG"), Clock::now());
    return row;
}

std::optional<db::Row> ReadTipoDocRow(DataModule& dm, const QString& code) {
    // The cast gives the parameter a width of its own rather than the column's, so that a code too
    // long for CODICE can still be compared. The code is matched as given, without trimming.
    return dm.ReadOne(QStringLiteral("select * from FTIPDOC where CODICE = cast(? as varchar(8191))"),
                      {code});
}

// ---- captions, choices and decoded texts ----

QString TipoDocCaption(const QString& column) {
    static const QHash<QString, QString> captions{
        {QStringLiteral("CODICE"), QStringLiteral("Codice")},
        {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione")},
        {QStringLiteral("TIPOEFF"), QStringLiteral("Sottotipo")},
        {QStringLiteral("TIPOSHORT"), QStringLiteral("Genere documento")},
        {QStringLiteral("TIPOFORM"), QStringLiteral("Maschera di gestione")},
        {QStringLiteral("MENU"), QStringLiteral("Voce di menu")},
        {QStringLiteral("MENORD"), QStringLiteral("Ordine nel menu")},
        {QStringLiteral("INCONTO"), QStringLiteral("In conto")},
        {QStringLiteral("CF"), QStringLiteral("Cliente/Fornitore")},
        {QStringLiteral("MOVISCAD"), QStringLiteral("Scadenze")},
        {QStringLiteral("MOVIMAG"), QStringLiteral("Movimenta magazzino")},
        {QStringLiteral("CAUSALE"), QStringLiteral("Causale di magazzino")},
        {QStringLiteral("DOCUMENTATO"), QStringLiteral("Documentato")},
        {QStringLiteral("DOCUMENTA"), QStringLiteral("Documenta (tipo di origine)")},
        {QStringLiteral("COLLEGATO"), QStringLiteral("Altro tipo di origine 1")},
        {QStringLiteral("COLLEGATO1"), QStringLiteral("Altro tipo di origine 2")},
        {QStringLiteral("COLLEGATO2"), QStringLiteral("Altro tipo di origine 3")},
        {QStringLiteral("CONTRSOR"), QStringLiteral("Dati trasporto obbligatori")},
        {QStringLiteral("IVA"), QStringLiteral("Con IVA")},
        {QStringLiteral("PREZZI"), QStringLiteral("Con prezzi")},
        {QStringLiteral("PZDEF"), QStringLiteral("Prezzi Def.")},
        {QStringLiteral("REPORT"), QStringLiteral("Modulo di stampa")},
        {QStringLiteral("TIPOSTAMPA"), QStringLiteral("Tipo stampa")},
        {QStringLiteral("NIM"), QStringLiteral("Indicatore carichi")},
        {QStringLiteral("UTENTE"), QStringLiteral("Utente")},
        {QStringLiteral("DATAREG"), QStringLiteral("Data registrazione")},
        {QStringLiteral("NUME"), QStringLiteral("Numerazione")},
        {QStringLiteral("RIGACONAI"), QStringLiteral("Nota CONAI")},
        {QStringLiteral("AGGIORNAVENDUTO"), QStringLiteral("Aggiorna venduto")},
        {QStringLiteral("LEGGEPROD"), QStringLiteral("Legge produzione")},
        {QStringLiteral("CQ"), QStringLiteral("Controllo qualità in uscita")},
        {QStringLiteral("CQIN"), QStringLiteral("Controllo qualità in entrata")},
        {QStringLiteral("SEGUEFATTURA"), QStringLiteral("Segue Fatt.")},
        {QStringLiteral("ENTRATA"), QStringLiteral("Merce in entrata")},
        {QStringLiteral("USCITA"), QStringLiteral("Merce in uscita")},
        {QStringLiteral("BOLLE"), QStringLiteral("Documento di trasporto")},
        {QStringLiteral("FATTURA"), QStringLiteral("Fattura")},
        {QStringLiteral("ORDINE"), QStringLiteral("Ordine")},
        {QStringLiteral("CLAVORO"), QStringLiteral("Conto lavoro")},
        {QStringLiteral("PREVENTIVO"), QStringLiteral("Preventivo")},
        {QStringLiteral("APERTO"), QStringLiteral("Ordine aperto")},
        {QStringLiteral("DAPROD"), QStringLiteral("Da produzione")},
        {QStringLiteral("RESO"), QStringLiteral("Reso")},
        {QStringLiteral("NOTA"), QStringLiteral("Nota")},
        {QStringLiteral("TIPDOC_IVA"), QStringLiteral("Tipo doc. Iva")},
        {QStringLiteral("GEST_AGE"), QStringLiteral("Gestione agenti")},
        {QStringLiteral("CONTROPARTITA"), QStringLiteral("Contropartita sulle righe")},
        {QStringLiteral("FLGINT1"), QStringLiteral("Pagatore")},
        {QStringLiteral("FLGINT2"), QStringLiteral("Prezzo a costo")},
        {QStringLiteral("FLGCHAR1"), QStringLiteral("Merce in partenza da")},
        {QStringLiteral("FLGCHAR2"), QStringLiteral("Testo libero")},
        {QStringLiteral("FLGDATA1"), QStringLiteral("Data libera 1")},
        {QStringLiteral("FLGDATA2"), QStringLiteral("Data libera 2")},
        {QStringLiteral("FLGFLOAT1"), QStringLiteral("Valore libero 1")},
        {QStringLiteral("FLGFLOAT2"), QStringLiteral("Valore libero 2")},
    };
    // A column without a caption is shown by its own name in upper case: codice gives Codice,
    // while an unlisted abc gives ABC.
    const QString c = column.toUpper();
    return captions.value(c, c);
}

// Gives an empty string for a column without a hint, unlike TipoDocCaption, which falls back to
// the name. The codes explained here repeat those of TipoDocChoices and have to change with them.
QString TipoDocHint(const QString& column) {
    static const QHash<QString, QString> hints{
        {QStringLiteral("TIPOSHORT"), QStringLiteral("BOL documento di trasporto, FAT fattura, NOT nota di "
                                                     "credito/debito, ORD ordine")},
        {QStringLiteral("TIPOFORM"),
         QStringLiteral("BOL maschera DDT, FAT maschera fatture e note, ORD ordini, "
                        "MOR documenti da righe d'ordine, COE carichi")},
        {QStringLiteral("MENU"),
         QStringLiteral("BU DDT di uscita, FU fatture di uscita, NO note, OC/OF ordini, "
                        "BE/FE carichi, XX in nessun menu")},
        {QStringLiteral("CF"), QStringLiteral("C cliente, F fornitore")},
        {QStringLiteral("MOVISCAD"),
         QStringLiteral("N nessuna scadenza, + o - segno delle scadenze scritte")},
        {QStringLiteral("MOVIMAG"), QStringLiteral("S le righe movimentano il magazzino con la causale")},
        {QStringLiteral("DOCUMENTATO"), QStringLiteral("N il documento resta da fatturare, S già chiuso")},
        {QStringLiteral("DOCUMENTA"), QStringLiteral("Tipo dei documenti ripresi (per una fattura differita: "
                                                     "il tipo dei DDT)")},
        {QStringLiteral("CONTRSOR"), QStringLiteral("1 dati di trasporto visibili e obbligatori")},
        {QStringLiteral("TIPOSTAMPA"),
         QStringLiteral("P PDF, G anteprima, M programma di stampa esterno, T modo "
                        "testo, R report con nome, N nessuna")},
        {QStringLiteral("REPORT"), QStringLiteral("DDT, FAT, FATTACC, ORD_C, ORD_F, PREV, RICFISC, NESSUNO")},
        {QStringLiteral("NUME"), QStringLiteral("Serie di numerazione: creata al salvataggio se non esiste")},
        {QStringLiteral("FLGINT1"), QStringLiteral("0 nessuno, 1 mittente, 2 destinatario del documento")},
        {QStringLiteral("TIPDOC_IVA"), QStringLiteral("Tipo documento SDI (F2 = lista)")},
    };
    return hints.value(column.toUpper());
}

// An empty list means that no fixed codes are known for the column, as for DESCRIZIONE.
// CheckTipoDoc does not read these lists: a new code for INCONTO or NOTA also needs a text in
// InContoText or NotaText, and one for RESO or DOCUMENTATO must be added to the comparisons in the
// check, or the row is refused.
QStringList TipoDocChoices(const QString& column) {
    const QString c = column.toUpper();
    const QStringList yesNo = list({"S", "N"});
    const QStringList yesNoX = list({"S", "N", "X"});
    if (c == QLatin1String("TIPOEFF"))
        return list({"",   "BC", "BL", "BS", "FV", "FA", "FU", "FC", "FD", "FB",
                     "FG", "NC", "ND", "OA", "OL", "OM", "OP", "OR", "RC", "RF"});
    if (c == QLatin1String("TIPOSHORT")) return list({"BOL", "FAT", "NOT", "ORD"});
    if (c == QLatin1String("TIPOFORM")) return list({"BOL", "COE", "FAT", "MOR", "ORD"});
    if (c == QLatin1String("MENU")) return list({"BE", "BU", "FE", "FU", "NO", "OC", "OF", "XX"});
    if (c == QLatin1String("INCONTO")) return list({"LA", "VI", "PU", "RG", "RN", "VE", "AC", "NO", "XX"});
    if (c == QLatin1String("CF")) return list({"C", "F"});
    if (c == QLatin1String("MOVISCAD")) return list({"N", "+", "-"});
    if (c == QLatin1String("REPORT"))
        return list({"DDT", "ORD_C", "ORD_F", "NESSUNO", "FAT", "FATTACC", "PREV", "RICFISC"});
    if (c == QLatin1String("TIPOSTAMPA")) return list({"G", "T", "N", "R", "P", "M"});
    if (c == QLatin1String("NOTA")) return list({"C", "D", "N"});
    if (c == QLatin1String("GEST_AGE")) return list({"N", "E", "C", "B"});
    if (c == QLatin1String("CONTRSOR")) return list({"", "1"});
    // These flags take S or N. The group below also has X, the value NewTipoDocRow gives to those
    // columns.
    for (const char* flag : {"MOVIMAG", "DOCUMENTATO", "IVA", "PREZZI", "RIGACONAI", "AGGIORNAVENDUTO",
                             "LEGGEPROD", "RESO", "CONTROPARTITA"})
        if (c == QLatin1String(flag)) return yesNo;
    for (const char* flag : {"PZDEF", "CQ", "CQIN", "SEGUEFATTURA", "ENTRATA", "USCITA", "BOLLE", "FATTURA",
                             "ORDINE", "CLAVORO", "PREVENTIVO", "APERTO", "DAPROD"})
        if (c == QLatin1String(flag)) return yesNoX;
    return {};
}

// N gives one space and not an empty string, because CheckTipoDoc takes an empty result as an
// unknown code. Trimming the result before that test would refuse ordinary documents.
QString NotaText(const QString& nota) {
    const QString n = nota.trimmed();
    if (n == QLatin1String("D")) return QStringLiteral(" NOTA DEDITO");
    if (n == QLatin1String("C")) return QStringLiteral(" NOTA CREDITO");
    if (n == QLatin1String("N")) return QStringLiteral(" ");
    return QString();
}

// An unknown code gives an empty string, which CheckTipoDoc turns into an error. XX therefore
// needs a text of its own, being the default of a new row. The argument is trimmed but not
// upper-cased, so xx is not found.
QString InContoText(const QString& inConto) {
    static const QHash<QString, QString> texts{
        {QStringLiteral("NO"), QStringLiteral("DA NOLEGGIO")},
        {QStringLiteral("AC"), QStringLiteral("DA ACQUISTO")},
        {QStringLiteral("LA"), QStringLiteral("C/LAVORAZIONE")},
        {QStringLiteral("VI"), QStringLiteral("C/VISIONE")},
        {QStringLiteral("PU"), QStringLiteral("PRESTITO D'USO ")},
        {QStringLiteral("RG"), QStringLiteral("C/RIPAR.GARANZIA")},
        {QStringLiteral("RN"), QStringLiteral("C/RIPAR. NON GARANZIA")},
        {QStringLiteral("VE"), QStringLiteral("C/VENDITA")},
        {QStringLiteral("XX"), QStringLiteral("- NON DEFINITO -")},
    };
    return texts.value(inConto.trimmed());
}

// An unknown or blank value still gives a visible text here, so the result cannot serve as a
// validity test the way those of NotaText and InContoText do. CheckTipoDoc looks at GEST_AGE
// itself and asks that it not be blank.
QString GestAgeText(const QString& gestAge) {
    const QString g = gestAge.trimmed();
    if (g == QLatin1String("N")) return QStringLiteral("NESSUNA GESTIONE ");
    if (g == QLatin1String("E")) return QStringLiteral("SOLO ENTRATA AGENTI");
    if (g == QLatin1String("C")) return QStringLiteral("SOLO CONTABILIZZAZIONE AGENTI");
    if (g == QLatin1String("B")) return QStringLiteral("ENTRATA/CONTABILIZZAZIONE AGENTI");
    return QStringLiteral("--?--");
}

// Blank counts as 0. The nullopt marks a value outside 0 to 2, such as 3, and keeps it apart from
// the valid answer NESSUNO.
std::optional<QString> PayerText(const QString& flgInt1) {
    const QString v = flgInt1.trimmed();
    if (v.isEmpty() || v == QLatin1String("0")) return QStringLiteral("NESSUNO");
    if (v == QLatin1String("1")) return QStringLiteral("MITTENTE DOCUM.");
    if (v == QLatin1String("2")) return QStringLiteral("DESTINATARIO DOCUM.");
    return std::nullopt;
}

// ---- checks ----

TipoDocCheck CheckTipoDoc(DataModule& dm, const db::Row& row) {
    // The tests run to the end and a later failure overwrites an earlier one, so the last failing
    // test decides message and column: a row with both NOTA and CODICE wrong reports CODICE. In an
    // untouched new row NUME, CODICE and DESCRIZIONE fail in turn, and the message is the one for
    // DESCRIZIONE. Moving a test therefore changes its priority.
    TipoDocCheck check;
    auto failing = [&check](const char* message, const char* column) {
        check.message = QString::fromUtf8(message);
        check.column = QString::fromLatin1(column);
    };
    const QString shortKind = trimmedText(row, QStringLiteral("TIPOSHORT"));
    // A null VAT type is accepted. An unknown one is an error for FAT and NOT; for other kinds the
    // result of the lookup is ignored.
    if (!row.isNull(QStringLiteral("TIPDOC_IVA"))) {
        QString description;
        const bool found = GetVatDocTypeDescription(
            dm, static_cast<int>(row.integer(QStringLiteral("TIPDOC_IVA"))), description);
        if (!found && (shortKind == QLatin1String("FAT") || shortKind == QLatin1String("NOT")))
            failing(" Tipo Documento Iva errato!", "TIPDOC_IVA");
    }
    if (trimmedText(row, QStringLiteral("GEST_AGE")).isEmpty())
        failing(" tipo Gestione Agente errato!", "GEST_AGE");
    if (InContoText(trimmedText(row, QStringLiteral("INCONTO"))).isEmpty())
        failing(" In Conto Errato!", "INCONTO");
    if (NotaText(trimmedText(row, QStringLiteral("NOTA"))).isEmpty()) failing(" Tipo Nota Errato!", "NOTA");
    const QString reso = trimmedText(row, QStringLiteral("RESO"));
    if (reso != QLatin1String("S") && reso != QLatin1String("N")) failing(" Reso Errato !", "RESO");
    const QString documentato = trimmedText(row, QStringLiteral("DOCUMENTATO"));
    if (documentato != QLatin1String("S") && documentato != QLatin1String("N"))
        failing(" Documentato errato (S o N) !", "DOCUMENTATO");
    if (trimmedText(row, QStringLiteral("NUME")).isEmpty()) failing(" Numerazione richiesta !", "NUME");
    if (trimmedText(row, QStringLiteral("CODICE")).isEmpty()) failing(" Codice errato !", "CODICE");
    if (trimmedText(row, QStringLiteral("DESCRIZIONE")).isEmpty())
        failing(" Descrizione errato !", "DESCRIZIONE");
    return check;
}

// ---- writes ----

QString SaveTipoDoc(DataModule& dm, const db::Row& row, bool isNew) {
    // Declared outside the try block, so that a return from the catch, or the one for a row not
    // found, destroys it without commit() and a series inserted just before does not stay behind.
    AllOrNothing work(dm);
    if (!work.error().isEmpty()) return work.error();
    TransactionScope& s = work.scope();
    try {
        // A new series starts with a blank prefix and counter 0, so InsertNumerazione need not be
        // called beforehand. An existing one is left as it is, counter included.
        const QString series = trimmedText(row, QStringLiteral("NUME"));
        if (!series.isEmpty() &&
            !s.db().queryOne(s.tx(), QStringLiteral("select 1 from FNUMDOC where ND_CODICE = ?"), {series}))
            s.db().execute(s.tx(),
                           QStringLiteral("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, "
                                          "ND_FITTIZIO) values (?, ' ', 0, 0)"),
                           {series});
        // An update that touches no row raises no database error, hence the test for 0. The key is
        // the row's own CODICE, so an update cannot rename a type: with a changed code it looks
        // for the new one.
        if (isNew) {
            records::insertRow(s.db(), s.tx(), Table, row);
        } else if (records::updateRow(s.db(), s.tx(), Table, row, {QStringLiteral("CODICE")},
                                      {row.value(QStringLiteral("CODICE"))}) == 0) {
            return QStringLiteral("Tipo documento ") + trimmedText(row, QStringLiteral("CODICE")) +
                   QStringLiteral(" non trovato");
        }
    } catch (const db::DbError& e) {
        return e.message();
    }
    return work.commit();
}

// A single statement, so no scope is opened here. It leaves the series named by the row's NUME in
// FNUMDOC.
QString DeleteTipoDocRow(DataModule& dm, const QString& code) {
    return dm.ExecSql(QStringLiteral("DoDelete"), QStringLiteral("delete from FTIPDOC where CODICE = ?"),
                      {code});
}

// An existing code is refused with a message here, whereas SaveTipoDoc quietly keeps the series it
// finds. There is one write at most, so a plain TransactionScope does without the savepoint of
// AllOrNothing.
QString InsertNumerazione(DataModule& dm, const QString& code, const QString& prefix, int progressive) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    try {
        if (scope.db().queryOne(scope.tx(), QStringLiteral("select 1 from FNUMDOC where ND_CODICE = ?"),
                                {code}))
            return QStringLiteral("Numerazione ") + code + QStringLiteral(" già esistente !");
        scope.db().execute(scope.tx(),
                           QStringLiteral("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, "
                                          "ND_FITTIZIO) values (?, ?, ?, 0)"),
                           {code, prefix, progressive});
    } catch (const db::DbError& e) {
        return e.message();
    }
    return scope.commit();
}

} // namespace quarvo
