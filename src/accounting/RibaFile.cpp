/*
 * Turns the selected bank-receipt instalments into a fixed-width file for the bank, and moves them
 * from the schedule (FSCAD) to the first note (FPNBA). RibaSelectionFrom holds the one definition
 * of the selection, shared by the totals, the file and the move. WriteRibaCBI reads the
 * instalments merged into receipts, has RecordWriter lay out the records, builds the file and its
 * readable list in memory and writes both at the end. PassaInPrimaNota has to come after the file,
 * since moved instalments leave FSCAD and the selection no longer finds them.
 */
#include "accounting/RibaFile.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "app/util/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quarvo {

namespace {

// Left-aligned, blanks on the right; a longer value keeps its first characters.
QString blank(const QString& text, int n) {
    // The result has exactly n characters whatever the text, which keeps the fields after it in
    // their columns.
    return text.left(n).leftJustified(n, u' ');
}

// Right-aligned, zeros on the left; a longer value keeps its first characters.
QString zero(const QString& text, int n) {
    // Cutting keeps the leading digits, so a number too long would change its value:
    // zero("123456", 5) is "12345". Amounts and the receipt counter are therefore limited before
    // they get here.
    return text.left(n).rightJustified(n, u'0');
}

QString zero(qint64 value, int n) {
    return zero(QString::number(value), n);
}

QString ddmmyy(const QDate& d) {
    // An invalid date gives an empty text, which leaves record "14" six characters short, and
    // record() refuses it.
    return d.toString(QStringLiteral("ddMMyy"));
}

// The amount as the file carries it: rounded to the cent, as records "14" write it and the
// trailer sums it.
Decimal written(const Decimal& amount) {
    return amount.round(2);
}

// The amount in cents: two decimals, the point removed.
QString cents(const Decimal& amount) {
    // 12.5 becomes "12.50" and then "1250"; zero() pads it to the width of the field.
    return written(amount).toString(2).remove(u'.');
}

// The widest amount a field of `digits` cents holds.
Decimal widest(int digits) {
    // Thirteen digits give 9999999999999 units with two decimals, that is 99,999,999,999.99. The
    // callers ask for 13 and 15 digits; std::int64_t has room for 18 nines.
    std::int64_t units = 0;
    for (int i = 0; i < digits; ++i)
        units = units * 10 + 9;
    return Decimal::fromUnits(units, 2);
}

// An amount for the operator: Italian format with at least two decimals and every one it has.
QString shown(const Decimal& amount) {
    // Extra decimals stay visible, so an amount of 0.004 refused as zero in cents is shown as
    // 0,004 and not as 0,00.
    return FormatNumberIt(amount, 0, std::max(2, amount.normalized().scale()));
}

// Lines of at most n characters, split at blanks, each trimmed and blank-filled; missing lines
// blank.
QString lines(const QString& text, int width, int count) {
    // The result is width * count characters long for any text: missing lines are filled with
    // blanks, further ones are dropped.
    const QStringList parts = WrapToLines(text.trimmed(), width);
    QString out;
    for (int i = 0; i < count; ++i)
        out += blank(i < parts.size() ? parts.at(i).trimmed() : QString(), width);
    return out;
}

// One receipt: the selected rows of one customer, due date and customer bank.
struct Receipt {
    QString cliente;
    QDate scadenza;
    QString abiCab;
    Decimal amount;
    QString references = S("Fatt.");
    // False when no FANAC row matches; WriteRibaCBI then stops instead of writing a receipt
    // without the customer's data.
    bool customerFound = false;
    QString name, indirizzo, citta, provincia, cap, partitaIva, codiceFiscale;
};

// Why a receipt's amount cannot go into record "14" (13 digits of cents), empty when it can:
// nothing is cut from a longer amount, and a receipt of 0.00 collects nothing.
QString amountRefused(const Receipt& r) {
    const QString which = S(": cliente ") + (r.cliente + S(" ") + r.name.trimmed()).trimmed() +
                          S(", scadenza ") + r.scadenza.toString(QStringLiteral("dd/MM/yyyy")) +
                          S(", importo ") + shown(r.amount);
    // Both tests use the rounded amount, since that is what the record carries: 0.004 rounds to
    // 0.00 and is refused below.
    if (written(r.amount) > widest(13))
        return S("Importo troppo grande per il file RIBA (massimo ") + shown(widest(13)) + S(")") + which;
    if (written(r.amount).sign() <= 0) return S("Importo nullo al centesimo per il file RIBA") + which;
    return QString();
}

// The limit is tested before adding, so the text may pass it once: "Fatt." and six numbers of ten
// characters make 71, a seventh brings 82, an eighth is left out.
void addReference(Receipt& r, const QString& document) {
    // No more numbers once the text passes 75 characters: record "50" holds two lines of 40.
    if (r.references.trimmed().size() > 75) return;
    r.references += S(" ") + document.trimmed();
}

// The receipts of the selection, in the file's order, from one read of the rows.
std::vector<Receipt> readReceipts(DataModule& dm, const RibaSelection& s) {
    db::SqlFragment q;
    // The loop reads these columns by position: 0 to 4 come from the schedule, 5 tells whether the
    // customer exists, 6 to 12 are the customer's data. A column added or moved here shifts the
    // indexes below.
    q.add(S("select FSCAD.C_CLIENTE, FSCAD.D_SCADENZA, FSCAD.BANCA_ABI_CAB, FSCAD.IMPORTO_ATTIVO, "
            "FSCAD.N_DOCUMENTO, FANAC.C_CLIFOR as FOUND, FANAC.RAGIONESOCIALE, FANAC.INDIRIZZO, "
            "FANAC.CITTA, FANAC.PROVINCIA, FANAC.CAP, FANAC.PARTITA_IVA, FANAC.CODICE_FISCALE "));
    q.add(RibaSelectionFrom(s));
    // The first three sort columns are the grouping key. The loop compares each row only with the
    // receipt before it, so they must stay first.
    q.add(S(" order by FSCAD.C_CLIENTE, FSCAD.D_SCADENZA, FSCAD.BANCA_ABI_CAB, FSCAD.N_PROGRESSIVO"));
    // The customer joined after the selection: it must not narrow it.
    q.sql.replace(S("from FSCAD join FPAGA"),
                  S("from FSCAD left join FANAC on FANAC.C_CLIFOR = FSCAD.C_CLIENTE join FPAGA"));
    std::vector<Receipt> out;
    // One pass over a cursor, columns by position: the file's rows are read once and never kept.
    dm.InReadTransaction([&](db::Transaction& tx) {
        const auto cursor = dm.DB1().open(tx, q.sql, q.params);
        const auto text = [&cursor](int i) {
            const QVariant& v = cursor->row().value(i);
            return v.isNull() ? QString() : v.toString();
        };
        while (cursor->next()) {
            const db::Row& row = cursor->row();
            const QString cliente = text(0).trimmed();
            const QDate scadenza = row.value(1).toDate();
            const QString abiCab = text(2).trimmed();
            if (out.empty() || out.back().cliente != cliente || out.back().scadenza != scadenza ||
                out.back().abiCab != abiCab) {
                Receipt r;
                r.cliente = cliente;
                r.scadenza = scadenza;
                r.abiCab = abiCab;
                r.customerFound = !row.value(5).isNull();
                r.name = text(6);
                r.indirizzo = text(7);
                r.citta = text(8);
                r.provincia = text(9);
                r.cap = text(10);
                r.partitaIva = text(11);
                r.codiceFiscale = text(12);
                out.push_back(std::move(r));
            }
            Receipt& r = out.back();
            r.amount += row.decimal(S("IMPORTO_ATTIVO"));
            addReference(r, text(4));
        }
    });
    return out;
}

// The writer's records, each exactly 120 characters of printable ASCII.
class RecordWriter {
public:
    // Texts go to plain ASCII before they are placed: one character each, so none shifts a column.
    explicit RecordWriter(const RibaPresentation& p) : p_(p) {
        for (QString* t : {&p_.abi, &p_.cab, &p_.conto, &p_.sia, &p_.sinonimo, &p_.supporto, &p_.divisa,
                           &p_.esito, &p_.firmName, &p_.firmFiscalCode})
            *t = RibaAscii(*t);
    }

    // Each record must add up to 120 characters, because record() refuses a shorter one. Here 3 +
    // 5 + 5 + 6 + 20 + 74 + 1 + 6 = 120, which needs a creationDate of six characters.
    QString head() const {
        return S(" IB") + blank(p_.sia.trimmed(), 5) + zero(p_.abi, 5) + p_.creationDate +
               blank(p_.supporto.trimmed(), 20) + blank(QString(), 74) + blank(p_.divisa, 1) +
               blank(QString(), 6);
    }

    // Carries the due date, the amount and both banks, the firm's and the customer's. The amount
    // is in cents without a point: 150.25 is written as 0000000015025.
    QString r14(int n, const Receipt& raw) const {
        const Receipt r = ascii(raw);
        QString abi = r.abiCab.left(5).trimmed();
        const int dash = abi.indexOf(u'-');
        if (dash >= 0) abi.remove(dash, 1);
        return prefix(S("14"), n) + blank(QString(), 12) + ddmmyy(r.scadenza) + S("30000") +
               zero(cents(r.amount), 13) + S("-") + zero(p_.abi, 5) + zero(p_.cab, 5) + blank(p_.conto, 12) +
               zero(abi, 5) + zero(r.abiCab.mid(5, 5).trimmed(), 5) + blank(QString(), 12) +
               blank(p_.sia.trimmed(), 5) + S("4") + blank(r.cliente, 16) + blank(QString(), 6) +
               blank(p_.divisa, 1);
    }

    QString r20(int n) const { return prefix(S("20"), n) + lines(p_.firmName, 24, 4) + blank(QString(), 14); }

    QString r30(int n, const Receipt& raw) const {
        const Receipt r = ascii(raw);
        return prefix(S("30"), n) + lines(r.name, 30, 2) + blank(taxNumber(r), 16) + blank(QString(), 34);
    }

    QString r40(int n, const Receipt& raw) const {
        const Receipt r = ascii(raw);
        // The town is cut to 22 so that a blank and a province of two letters still fit in the 25
        // places.
        const QString place =
            (r.citta.trimmed().left(22).trimmed() + S(" ") + r.provincia.trimmed()).trimmed();
        return prefix(S("40"), n) + blank(r.indirizzo.trimmed(), 30) + blank(r.cap.trimmed(), 5) +
               blank(place.left(25), 25) + blank(QString(), 50);
    }

    QString r50(int n, const Receipt& raw) const {
        const Receipt r = ascii(raw);
        // 101-116 is the creditor's fiscal code: the firm's, not the customer's.
        return prefix(S("50"), n) + lines(r.references, 40, 2) + blank(QString(), 10) +
               blank(p_.firmFiscalCode.trimmed(), 16) + blank(QString(), 4);
    }

    QString r51(int n) const {
        // Six characters of date and four digits of counter fill the 10 places: receipt 12 gives
        // the date followed by 0012. Receipt 10000 would be cut to 1000 and repeat that number,
        // hence the limit in WriteRibaCBI.
        return prefix(S("51"), n) + zero(p_.creationDate + zero(n, 4), 10) + blank(p_.sinonimo, 20) +
               blank(QString(), 15) + S("0000000000") + S("000000") + blank(QString(), 49);
    }

    QString r70(int n) const {
        return prefix(S("70"), n) + blank(QString(), 90) + S("000") + S(" ") + blank(p_.esito, 1) +
               blank(QString(), 15);
    }

    // records counts the head, seven records per receipt and the trailer itself: three receipts
    // give 1 + 21 + 1 = 23. The total is the sum of the rounded receipts, so it agrees with the
    // records "14".
    QString trailer(int dispositions, const Decimal& total, int records) const {
        return S(" EF") + blank(p_.sia, 5) + zero(p_.abi, 5) + p_.creationDate + blank(p_.supporto, 20) +
               p_.abi.left(6).rightJustified(6, u' ') + zero(dispositions, 7) + zero(cents(total), 15) +
               zero(S("000000000000000"), 15) + zero(records, 7) + blank(QString(), 24) +
               blank(p_.divisa, 1) + blank(QString(), 6);
    }

private:
    // Converts a copy, because the same receipt also goes into the readable list, which keeps its
    // accented letters. The conversion has to precede blank() and zero(): a character that takes
    // two places in a QString becomes one blank, and converting it afterwards would shorten the
    // record.
    static Receipt ascii(const Receipt& raw) {
        Receipt r = raw;
        for (QString* t : {&r.cliente, &r.abiCab, &r.references, &r.name, &r.indirizzo, &r.citta,
                           &r.provincia, &r.cap, &r.partitaIva, &r.codiceFiscale})
            *t = RibaAscii(*t);
        return r;
    }
    // The ten characters that open records "14" to "70": a blank, the type and the receipt's
    // number, as in " 140000012" for receipt 12.
    static QString prefix(const QString& type, int n) { return S(" ") + type + zero(n, 7); }
    static QString taxNumber(const Receipt& r) {
        return r.partitaIva.trimmed().isEmpty() ? r.codiceFiscale.trimmed() : r.partitaIva.trimmed();
    }

    RibaPresentation p_;
};

} // namespace

// Gives the query from its "from" onwards; callers put their columns in front and the grouping or
// order behind. A blank customer or sub-account means no restriction. Each piece brings its own
// parameters, so they stay in the order of the question marks. The opening words "from FSCAD join
// FPAGA" must stay as they are: readReceipts and ReadDistinta search for them to add the customer
// table.
db::SqlFragment RibaSelectionFrom(const RibaSelection& s) {
    db::SqlFragment f;
    f.add(S("from FSCAD join FPAGA on FPAGA.C_PAGAMENTO = FSCAD.C_PAGAMENTO "
            "where FSCAD.CONTO = 'BANCA' and FSCAD.D_SCADENZA between ? and ? and FSCAD.IMPORTO_ATTIVO > 0 "
            "and FSCAD.VALUTA = ? and FPAGA.RI_BA = 'S'"),
          {s.from, s.to, s.valuta});
    if (!s.cliente.trimmed().isEmpty()) f.add(S(" and FSCAD.C_CLIENTE = ?"), {s.cliente.trimmed()});
    if (!s.sottoconto.trimmed().isEmpty()) f.add(S(" and FSCAD.C_SOTTOCONTO = ?"), {s.sottoconto.trimmed()});
    return f;
}

// Stops at the first missing value and returns the field to go to; ABI, CAB and account share one
// message and lead to the ABI field. Only blanks are tested, not the form of the codes.
std::optional<RibaCheckFailure> CheckDatiBanca(const RibaPresentation& p) {
    if (p.abi.trimmed().isEmpty() || p.cab.trimmed().isEmpty() || p.conto.trimmed().isEmpty())
        return RibaCheckFailure{S("ABI o CAB o CC non corretti (richiesti)!"), RibaField::Abi};
    if (p.sinonimo.trimmed().isEmpty())
        return RibaCheckFailure{S("Sinonimo (denominazione ditta in forma abbreviata) richiesto! "),
                                RibaField::Sinonimo};
    if (p.supporto.trimmed().isEmpty())
        return RibaCheckFailure{S("Nome supporto richiesto!"), RibaField::Supporto};
    if (p.sia.trimmed().isEmpty()) return RibaCheckFailure{S("Codice SIA richiesto!"), RibaField::Sia};
    if (p.sinonimoBanca.trimmed().isEmpty())
        return RibaCheckFailure{S("Sinonimo Banca richiesto!"), RibaField::SinonimoBanca};
    return std::nullopt;
}

// Lists the firm's own accounts. Agencies without CIN, IBAN or account number are left out;
// comparing with a blank excludes nulls too. The item is the "abicab|account|sia" text that
// ParseNsBanca takes apart, and the caption is made from the parsed parts, so the operator sees
// what the choice will yield.
std::vector<NsBancaChoice> LoadNsBancheChoices(DataModule& dm) {
    std::vector<NsBancaChoice> choices;
    const auto rows = dm.ReadRows(S(
        "select FBANAGEN.ABICAB, FBANAGEN.BANCA_N_CC, FBANAGEN.DESCRI, FTBKI.BASE, FTBKI.DESCRITAB "
        "from FBANAGEN, FTBKI "
        "where FBANAGEN.BANCA_CIN > ' ' and FBANAGEN.BANCA_IBAN > ' ' and FBANAGEN.BANCA_N_CC > ' ' "
        "and FTBKI.NUMTAB = 2 and FTBKI.CODTAB = FBANAGEN.BANCA order by FBANAGEN.BANCA, FBANAGEN.AGENZIA"));
    for (const db::Row& r : rows) {
        NsBancaChoice c;
        c.item = r.text(S("ABICAB")).trimmed() + S("|") +
                 (r.text(S("BANCA_N_CC")) + S("|") + r.text(S("BASE")).trimmed()).trimmed();
        const NsBanca b = ParseNsBanca(c.item);
        QStringList names;
        for (const char* column : {"DESCRITAB", "DESCRI"})
            if (const QString name = r.text(S(column)).trimmed(); !name.isEmpty()) names << name;
        names << S("ABI ") + b.abi + S(" CAB ") + b.cab + S(" C/C ") + b.conto;
        c.caption = names.join(S(" - "));
        choices.push_back(c);
    }
    // A single account needs no prompt. The leading ">" of the prompt makes ParseNsBanca return a
    // bank without ABI, CAB or account, values CheckDatiBanca requires.
    if (choices.size() > 1)
        choices.insert(choices.begin(), {S(">> Seleziona BANCA"), S(">> Seleziona BANCA")});
    return choices;
}

QStringList LoadNsBanche(DataModule& dm) {
    QStringList items;
    for (const NsBancaChoice& c : LoadNsBancheChoices(dm))
        items << c.item;
    return items;
}

NsBanca ParseNsBanca(const QString& item) {
    if (item.isEmpty() || item.startsWith(u'>')) return {};
    // "abicab|account|sia": the ABI and CAB have fixed places; the account and the code follow
    // the bars (an account shorter than its 12 places does not shift the code).
    const QStringList parts = item.split(u'|');
    NsBanca b;
    // "1111122222|333|ABCDE" gives ABI 11111, CAB 22222, account 333 and code ABCDE; missing parts
    // stay empty.
    b.abi = item.left(5);
    b.cab = item.mid(5, 5);
    b.conto = parts.size() > 1 ? parts.at(1).trimmed() : QString();
    b.sia = parts.size() > 2 ? parts.at(2).trimmed() : QString();
    return b;
}

QString RibaBankMissingText(const QString& bankName, bool toChoose) {
    const QString bank = bankName.trimmed().isEmpty() ? S("della ditta") : bankName.trimmed();
    const QString where = S("Archivi > Tabelle generali > Banche/Agenzie");
    if (toChoose)
        return S("ABI o CAB o CC non corretti (richiesti)!\nScegliere in \"Ns.Banca\" la banca ") + bank +
               S(". Banche, agenzie e conti della ditta si impostano in ") + where +
               S(" (pulsante \"Banche/Agenzie...\" di questa finestra).");
    return S("ABI o CAB o CC non corretti (richiesti)!\nLa banca ") + bank +
           S(" non ha ancora ABI, CAB e conto corrente. Si impostano in ") + where +
           S(": la banca con il suo Ns.Cod.SIA e, in una sua agenzia, ABI e CAB, Ns.IBAN, Ns.CIN e "
             "Ns.C/C. Il pulsante \"Banche/Agenzie...\" di questa finestra la apre su questa banca.");
}

// Picks the bank to complete, in this order: the one whose description equals the sub-account's
// name, ignoring case; the first without a complete agency; the first of all. The result is empty
// when the table has no banks. An agency is complete when CIN, IBAN and account are filled, the
// same test LoadNsBancheChoices applies.
QString RibaBankToComplete(DataModule& dm, const QString& subAccountName) {
    const auto rows = dm.ReadRows(
        S("select B.CODTAB, B.DESCRITAB, (select count(*) from FBANAGEN A where A.BANCA = B.CODTAB "
          "and A.BANCA_CIN > ' ' and A.BANCA_IBAN > ' ' and A.BANCA_N_CC > ' ') as READY "
          "from FTBKI B where B.NUMTAB = 2 order by B.CODTAB"));
    const QString name = subAccountName.trimmed();
    QString unready;
    for (const db::Row& r : rows) {
        const QString code = r.text(S("CODTAB")).trimmed();
        if (!name.isEmpty() && r.text(S("DESCRITAB")).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return code;
        // Only remembered here, because a later row may still match by name, which takes
        // precedence.
        if (unready.isEmpty() && r.integer(S("READY")) == 0) unready = code;
    }
    if (!unready.isEmpty()) return unready;
    return rows.empty() ? QString() : rows.front().text(S("CODTAB")).trimmed();
}

// count adds up instalments, not receipts, while total adds the rounded sum of each receipt. Three
// receipts of 10.004 give 30.00, as in the file; rounding their sum of 30.012 would give 30.01.
RibaTotals ComputeRibaTotals(DataModule& dm, const RibaSelection& s) {
    db::SqlFragment q;
    q.add(S("select count(*) as N, sum(FSCAD.IMPORTO_ATTIVO) as TOT "));
    q.add(RibaSelectionFrom(s));
    // Per receipt, as the file groups and rounds them: the total shown is the file's.
    q.add(S(" group by FSCAD.C_CLIENTE, FSCAD.D_SCADENZA, FSCAD.BANCA_ABI_CAB"));
    RibaTotals t;
    for (const db::Row& row : dm.ReadRows(q.sql, q.params)) {
        t.count += row.integer(S("N"));
        t.total += written(row.decimal(S("TOT")));
    }
    return t;
}

QString RibaFileName(const QString& programFolder, const QString& sinonimoBanca,
                     const QString& creationDate) {
    return programFolder + S("fileriba/") + sinonimoBanca.trimmed() + S("RB") + creationDate + S(".txt");
}

QString DistintaFileName(const QString& programFolder, const QString& sinonimoBanca,
                         const QString& creationDate) {
    return programFolder + S("fileriba/") + sinonimoBanca.trimmed() + S("RB") + creationDate + S("D.txt");
}

// Gives one character for each code point: "è" becomes "e", while "€", "ß", tabs and line ends
// become a blank. Text that is already plain comes back unchanged, so the second pass made by
// record() alters nothing.
QString RibaAscii(const QString& text) {
    if (std::all_of(text.begin(), text.end(),
                    [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; }))
        return text;
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x20 && c < 0x7F) {
            out += QChar(static_cast<char16_t>(c));
            continue;
        }
        // The base letter of an accented one: its canonical decomposition starts with it.
        const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
        const QChar base = decomposed.isEmpty() ? QChar() : decomposed.at(0);
        out += (decomposed.size() > 1 && base.unicode() < 0x7F && base.isLetter()) ? base : QChar(u' ');
    }
    return out;
}

RibaWriteResult WriteRibaCBI(DataModule& dm, const RibaSelection& s, const RibaPresentation& p,
                             const QString& ribaPath, const QString& distintaPath,
                             const std::function<void(int, int)>& progress) {
    RibaWriteResult result;
    std::vector<Receipt> receipts;
    try {
        receipts = readReceipts(dm, s);
    } catch (const db::DbError& e) {
        result.error = S("Archivio scadenze non disponibile:") + e.message();
        return result;
    }
    if (receipts.empty()) {
        result.error = S("Non esistono ricevute per la selezione richiesta !");
        return result;
    }
    QDir().mkpath(QFileInfo(ribaPath).absolutePath());
    QDir().mkpath(QFileInfo(distintaPath).absolutePath());
    QFile riba(ribaPath);
    if (!riba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = S("Errore apertura file: ") + p.supporto.trimmed() + S(".txt, contattare la Vortan");
        return result;
    }
    QFile distinta(distintaPath);
    if (!distinta.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = S("Errore apertura file DISTINTA, contattare la Vortan");
        return result;
    }
    if (progress) progress(0, int(receipts.size()));

    // Each record: 120 bytes of plain ASCII, then CR LF.
    // Room for the whole file at once: growing a large buffer record by record copies it over and over.
    QByteArray buffer;
    // Head and trailer plus seven records per receipt, each 120 characters and CR LF: one receipt
    // takes 9 * 122 = 1098 bytes.
    buffer.reserve(qsizetype(2 + 7 * receipts.size()) * 122);
    const auto record = [&](const QString& text) {
        ++result.records;
        // A text longer than 120 is cut; a shorter one is refused and stays out of the buffer.
        const QString r = RibaAscii(text.left(120));
        if (r.size() != 120) return false;
        buffer += r.toLatin1();
        buffer += "\r\n";
        return true;
    };
    QByteArray list;
    list.reserve(qsizetype(receipts.size() + 8) * 200);
    const auto line = [&](const QString& text) {
        list += text.toLatin1();
        list += "\r\n";
    };

    const RecordWriter w(p);
    QString kept;
    if (!record(w.head())) kept = S("Errore scrittura record di TESTA !");
    line(p.sinonimo + S("  Distinta presentazione RICEVUTE BANCARIE  Data: ") +
         p.today.toString(QStringLiteral("dd.MM.yyyy")));
    line(QString());
    line(S("Ragione sociale").leftJustified(40, u'_') + S("  ") + S("P.Iva").leftJustified(16, u'_') +
         S("  ") + S("ABI/CAB").leftJustified(10, u'_') + S("  ") + S("Scadenza").leftJustified(10, u'_') +
         S("  ") + S("Dv") + S(" ") + S("Importo").leftJustified(10, u'_') + S("  Rifer.____"));

    // Record "51" numbers a receipt by the day and four digits: a larger file would repeat numbers.
    if (receipts.size() > 9999)
        kept = S("Troppe ricevute per un file RIBA (massimo 9.999): ") + QString::number(receipts.size()) +
               S(", restringere la selezione");
    int counter = 0;
    for (const Receipt& r : receipts) {
        if (!kept.isEmpty()) break;
        if (!r.customerFound) {
            kept = S("Cliente inesistente in anagrafica: ") + r.cliente;
            break;
        }
        // Tested before the counter moves, so a refused receipt takes no number and none of its
        // records enters the buffer.
        kept = amountRefused(r);
        if (!kept.isEmpty()) break;
        ++counter;
        const struct {
            QString text;
            const char* failed;
        } records[] = {{w.r14(counter, r), "Errore scrittura record 14 !"},
                       {w.r20(counter), "Errore scrittura record 20 !"},
                       {w.r30(counter, r), "Errore scrittura record 30 !"},
                       {w.r40(counter, r), "Errore scrittura record 40 !"},
                       {w.r50(counter, r), "Errore scrittura record 50 !"},
                       {w.r51(counter), "Errore scrittura record 51 !"},
                       {w.r70(counter), "Errore scrittura record 70 !"}};
        for (const auto& rec : records)
            if (kept.isEmpty() && !record(rec.text)) kept = S(rec.failed);
        if (!kept.isEmpty()) break;
        line(blank(r.name.trimmed().left(40), 40) + S("  ") + blank(r.partitaIva.trimmed(), 16) + S("  ") +
             blank(r.abiCab, 10) + S("  ") + r.scadenza.toString(QStringLiteral("dd.MM.yyyy")) + S("  ") +
             s.valuta + S(" ") + FormatNumberIt(written(r.amount), 10, 2) + S("  ") + r.references.trimmed());
        result.receipts = counter;
        result.total += written(r.amount);
        if (progress) progress(counter, int(receipts.size()));
    }
    // Each amount has passed on its own, but the sum has its own limit: the trailer holds 15
    // digits of cents, and zero() would cut a longer one.
    if (kept.isEmpty() && result.total > widest(15))
        kept = S("Totale delle ricevute troppo grande per il file RIBA (massimo ") + shown(widest(15)) +
               S("): ") + shown(result.total);
    if (kept.isEmpty()) {
        // The trailer counts itself, hence the + 1; record() raises result.records only after this
        // argument is computed.
        if (!record(w.trailer(result.receipts, result.total, result.records + 1))) {
            kept = S("Errore scrittura record di CODA !");
        } else {
            line(QString());
            line(S("____ FINE ____   Totali   Num.disposiz.: ") + zero(result.receipts, 7) + S("   ") +
                 S("Imp.tot.disposiz.: ") + result.total.toString(2));
        }
    }
    // What was made stays on disk, also after a failure.
    const bool written = riba.write(buffer) == buffer.size() && distinta.write(list) == list.size();
    // QFile buffers its output, so a full disk may show only when close() flushes; the error state
    // is therefore read afterwards. A reason already in kept is not replaced.
    riba.close();
    distinta.close();
    if (kept.isEmpty() &&
        (!written || riba.error() != QFileDevice::NoError || distinta.error() != QFileDevice::NoError))
        kept = S("Errore: scrittura file RIBA !");
    result.error = kept;
    result.ok = kept.isEmpty();
    return result;
}

// Copies the selected instalments to the first note, then deletes them from the schedule, all
// inside one scope, so that a failure undoes both and no instalment ends up in both tables or in
// neither. Deleting by the N_PROGRESSIVO read at the start, instead of by the selection again,
// spares instalments entered in the meantime, which have no copy. Progress follows the deletions;
// a selection without rows moves nothing and still commits.
RibaDefinitiveResult PassaInPrimaNota(DataModule& dm, const RibaSelection& s,
                                      const std::function<void(int, int)>& progress) {
    RibaDefinitiveResult result;
    AllOrNothingScope scope(dm, S("SP_RIBA_DEFINITIVA"));
    if (!scope.ok()) {
        result.error = S("Errore inserimento in P.Note, ripetere l'operazione");
        return result;
    }
    try {
        db::SqlFragment q;
        q.add(S("select FSCAD.* "));
        q.add(RibaSelectionFrom(s));
        q.add(S(" order by FSCAD.N_PROGRESSIVO"));
        const std::vector<db::Row> rows = dm.ReadRows(q.sql, q.params);
        if (progress) progress(0, int(rows.size()));
        const QString insert = S(
            "insert into FPNBA (CONTO, C_SOTTOCONTO, DATA_MOVIMENTO, DATA_VALUTA, DESCRIZIONE1, "
            "DESCRIZIONE2, "
            "C_CLIENTE, C_FORNITORE, N_DOCUMENTO, N_PROTOCOLLO, DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, "
            "IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const db::Row& r : rows) {
            const QString protocollo = r.text(S("N_PROTOCOLLO"));
            const auto date = [&r](const char* column) {
                return r.isNull(S(column)) ? QVariant() : QVariant(r.date(S(column)));
            };
            const QString sottoconto = s.sottoconto.trimmed().isEmpty() ? r.text(S("C_SOTTOCONTO")).trimmed()
                                                                        : s.sottoconto.trimmed();
            scope.db().execute(scope.tx(), insert,
                               {r.text(S("CONTO")), sottoconto, date("DATA_MOVIMENTO"), date("DATA_VALUTA"),
                                r.text(S("DESCRIZIONE1")), r.text(S("DESCRIZIONE2")), r.text(S("C_CLIENTE")),
                                r.text(S("C_FORNITORE")), r.text(S("N_DOCUMENTO")),
                                protocollo.trimmed().isEmpty() ? S(" ") : protocollo, date("DATA_DOCUMENTO"),
                                dec(r.decimal(S("T_DOCUMENTO"))), dec(r.decimal(S("IMPORTO_ATTIVO"))),
                                dec(r.decimal(S("IMPORTO_PASSIVO"))), r.text(S("C_PAGAMENTO")),
                                r.text(S("T_INSERIMENTO")), r.text(S("VALUTA"))});
        }
        for (const db::Row& r : rows) {
            const qint64 id = r.integer(S("N_PROGRESSIVO"));
            const qint64 gone =
                scope.db().execute(scope.tx(), S("delete from FSCAD where N_PROGRESSIVO = ?"), {id});
            // A count of 0 means the instalment has gone since it was read, so its copy must not
            // stay: the whole move is undone.
            if (gone != 1) {
                scope.rollback();
                result.error = S("Errore eliminazione scadenze:") + S("scadenza %1 non trovata").arg(id) +
                               S("\r\nRipetere l'operazione ");
                return result;
            }
            ++result.moved;
            if (progress) progress(result.moved, int(rows.size()));
        }
    } catch (const db::DbError& e) {
        scope.rollback();
        result.moved = 0;
        result.error = S("Errore inserimento in P.Note, ripetere l'operazione") + S("\r\n") + e.message();
        return result;
    }
    // Nothing counts as done before the commit, which returns an empty text on success and
    // otherwise the reason to show.
    const QString committed = scope.commit();
    if (!committed.isEmpty()) {
        result.moved = 0;
        result.error = committed;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace quarvo
