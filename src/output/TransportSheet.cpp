/*
 * Makes the transport sheet for goods handed to a carrier. The operator's selection is checked
 * first, then the matching documents are listed, and the ones marked as selected decide both the
 * goods and the references on the sheet. BuildTransportSheetData reads the parties and sums the
 * goods into one plain structure; build() then only lays that structure out in bands, without
 * going back to the database. The check has to come before the listing, because the listing's
 * query needs at least one document type. Positions and sizes are in millimetres.
 */
#include "output/TransportSheet.h"

#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/TextHelpers.h"

namespace quarvo {

using report::ReportBand;
using report::ReportDocument;
using report::ReportFont;
using report::ReportItem;
using report::ReportText;

namespace {

// Only "F", in either case and with or without blanks around it, means the FANAF table; any other
// value, the empty one included, goes to FANAC.
QString partyTable(const QString& cf) {
    return cf.trimmed().toUpper() == QLatin1String("F") ? S("FANAF") : S("FANAC");
}

// A blank code gives nothing without a query, and so does a code not in the table. A party found
// with an empty name gives an empty text instead, so the answer tells whether the party exists.
std::optional<QString> nameIn(DataModule& dm, const QString& table, const QString& code) {
    if (code.trimmed().isEmpty()) return std::nullopt;
    const auto row =
        dm.ReadOne(S("select RAGIONESOCIALE from ") + table + S(" where C_CLIFOR = ?"), {code.trimmed()});
    if (!row) return std::nullopt;
    return row->text(S("RAGIONESOCIALE")).trimmed();
}

// The ten values are given by position, in the same order as in firmParty; a change in the order
// of TransportParty's fields must be followed in both.
TransportParty partyOf(const db::Row& r) {
    const auto t = [&r](const char* column) { return r.text(S(column)).trimmed(); };
    return {t("RAGIONESOCIALE"), t("INDIRIZZO"),  t("NAZIONE"),  t("CITTA"),
            t("PROVINCIA"),      t("CAP"),        t("TELEFONO"), t("FAX"),
            t("CODICE_FISCALE"), t("PARTITA_IVA")};
}

TransportParty partyRow(DataModule& dm, const QString& table, const QString& code) {
    const auto row =
        dm.ReadOne(S("select RAGIONESOCIALE, INDIRIZZO, NAZIONE, CITTA, PROVINCIA, CAP, TELEFONO, "
                     "FAX, CODICE_FISCALE, PARTITA_IVA from ") +
                       table + S(" where C_CLIFOR = ?"),
                   {code.trimmed()});
    // A code that is not found gives an empty party: its section is still printed, with captions
    // and no values.
    return row ? partyOf(*row) : TransportParty{};
}

TransportParty firmParty() {
    const TFDITTRecord& f = DittaRec();
    return {f.RagioneSociale.trimmed(), f.Indirizzo.trimmed(), f.Nazione.trimmed(),  f.Localita.trimmed(),
            f.Provincia.trimmed(),      f.Cap.trimmed(),       f.Telefono.trimmed(), f.Fax.trimmed(),
            f.CFiscale.trimmed(),       f.PIva.trimmed()};
}

QString townLine(const TransportParty& p) {
    // Trimming drops the blank left over when the postcode or the town is missing: "20100",
    // "Milano" and "MI" give "20100 Milano (MI)", and "Milano" alone stays "Milano".
    QString line = (p.postCode + QLatin1Char(' ') + p.town).trimmed();
    if (!p.province.isEmpty()) line += S(" (") + p.province + QLatin1Char(')');
    return line;
}

} // namespace

std::optional<QString> TransportPartyName(DataModule& dm, const QString& cf, const QString& code) {
    return nameIn(dm, partyTable(cf), code);
}

std::optional<QString> TransportCarrierName(DataModule& dm, const QString& code) {
    return nameIn(dm, S("FANAF"), code);
}

// The first check that fails decides the answer, which carries the message and the name of the
// field it concerns; nothing means that the selection can be used.
std::optional<TransportRefusal> CheckTransportSelection(DataModule& dm, const TransportSelection& s) {
    if (!TransportPartyName(dm, s.cf, s.party))
        return TransportRefusal{S("Selezionare il cliente !"), S("party")};
    if (!TransportCarrierName(dm, s.carrier))
        return TransportRefusal{S("Selezionare il vettore !"), S("carrier")};
    if (!s.from.isValid()) return TransportRefusal{S("Data iniziale non valida !"), S("from")};
    if (!s.to.isValid()) return TransportRefusal{S("Data finale non valida !"), S("to")};
    // Both dates are valid by this point, so they can be compared and written in the message.
    // Equal dates pass and select a single day.
    if (s.from > s.to)
        return TransportRefusal{S("La data iniziale (") + DateText(s.from) +
                                    S(") è successiva alla finale (") + DateText(s.to) + S(") !"),
                                S("from")};
    if (s.types.isEmpty()) return TransportRefusal{S("Nessun documento selezionato !!!"), S("types")};
    return std::nullopt;
}

TransportDocuments ListTransportDocuments(DataModule& dm, const TransportSelection& s) {
    QString types;
    // The values follow the order of the question marks in the query: the two dates, the carrier,
    // the party, then one value per type. Two types make `types` "?, ?" and six values in all.
    db::Params params{s.from, s.to, s.carrier.trimmed(), s.party.trimmed()};
    for (const QString& t : s.types) {
        types += types.isEmpty() ? S("?") : S(", ?");
        params.push_back(t.trimmed());
    }
    // One row more than is listed tells that the selection was cut.
    const QString sql = S("select first %1 TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                          "TOT_IMPONIBILE, TOT_DOCUMENTO, VS_RIFERIMENTO from FTESS where N_DOCUMENTO not "
                          "starting with 'FSV' and D_DOCUMENTO between ? and ? and C_VETTORE = ? and "
                          "C_CLIFOR = ? and TIPO in (%2) order by C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO")
                            .arg(TransportSheetMaxDocuments + 1)
                            .arg(types);
    TransportDocuments out;
    for (const db::Row& r : dm.ReadRows(sql, params)) {
        // The extra row is not listed: it only shows that there are more. With exactly the maximum
        // number of rows the loop ends by itself and nothing is marked as cut.
        if (static_cast<int>(out.rows.size()) == TransportSheetMaxDocuments) {
            out.truncated = true;
            break;
        }
        TransportDocument d;
        d.tipo = r.text(S("TIPO")).trimmed();
        d.cliFor = r.text(S("C_CLIFOR")).trimmed();
        d.documentata = r.text(S("DOCUMENTATA")).trimmed();
        d.date = r.date(S("D_DOCUMENTO"));
        d.number = r.text(S("N_DOCUMENTO")).trimmed();
        d.taxable = r.decimal(S("TOT_IMPONIBILE"));
        d.total = r.decimal(S("TOT_DOCUMENTO"));
        d.reference = r.text(S("VS_RIFERIMENTO")).trimmed();
        out.rows.push_back(std::move(d));
    }
    return out;
}

// Numbers 12 and 15, both of 05/03/24, give "(Rf.Doc. 12-05/03/24 15-05/03/24)". The blank between
// references is where linesOf can later break the text. With none selected the brackets are still
// printed.
QString TransportDocumentsText(const std::vector<TransportDocument>& documents) {
    QStringList parts;
    for (const TransportDocument& d : documents)
        if (d.selected) parts << d.number + QLatin1Char('-') + d.date.toString(S("dd/MM/yy"));
    return S("(Rf.Doc. ") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

std::vector<TransportGoods> TransportSheetGoods(DataModule& dm, const QString& party,
                                                const std::vector<TransportDocument>& documents) {
    // Every key is bound: the documents are picked by their own values, never by text.
    QString which;
    // The party comes first because its question mark stands before the document conditions in the
    // query; each selected document then adds three values in the order of its own condition. Two
    // selected documents bind seven values.
    db::Params params{party.trimmed()};
    for (const TransportDocument& d : documents) {
        if (!d.selected) continue;
        which += which.isEmpty() ? S("") : S(" or ");
        which += S("(D.TIPO = ? and D.N_DOCUMENTO = ? and D.D_DOCUMENTO = ?)");
        params.push_back(d.tipo);
        params.push_back(d.number);
        params.push_back(d.date);
    }
    // Without a selected document the condition would be an empty pair of brackets, which is not
    // valid SQL, so the answer is no goods.
    if (which.isEmpty()) return {};
    // The join with FART2 drops lines whose article is not in it, while the left joins keep
    // articles without a class or sub-class, under an empty name. The brackets around the document
    // conditions are needed because "and" binds tighter than "or". Rows are summed by the two
    // descriptions, not by the codes, so classes and sub-classes with the same descriptions end up
    // in one row.
    const QString sql =
        S("select coalesce(C.DESCRIZIONE, '') as CLASSE, coalesce(SC.DESCRIZIONE, '') as SCLASSE, "
          "sum(D.QTA) as QTA from FDETS D join FART2 A on A.CODART = D.CODART "
          "left join CLASSIPROD C on C.CODICE = A.CLASSEPROD "
          "left join SOTTOCLASSI SC on SC.CATEGORIA = A.CLASSEPROD and SC.CODICE = A.SOTTOCLASSE "
          "where D.C_CLIFOR = ? and (") +
        which + S(") and coalesce(trim(D.CODART), '') <> '' group by 1, 2 order by 1, 2");
    std::vector<TransportGoods> goods;
    for (const db::Row& r : dm.ReadRows(sql, params))
        goods.push_back({r.text(S("CLASSE")).trimmed(), r.text(S("SCLASSE")).trimmed(), r.decimal(S("QTA"))});
    return goods;
}

TransportSheetData BuildTransportSheetData(DataModule& dm, const TransportSelection& s, bool principalIsParty,
                                           const std::vector<TransportDocument>& documents) {
    TransportSheetData data;
    data.firm = firmParty();
    data.carrier = partyRow(dm, S("FANAF"), s.carrier);
    // The firm must be read before this line, since it is the principal whenever the party is not.
    // The typed notes are not filled here.
    data.principal = principalIsParty ? partyRow(dm, partyTable(s.cf), s.party) : data.firm;
    data.goods = TransportSheetGoods(dm, s.party, documents);
    data.documentsText = TransportDocumentsText(documents);
    return data;
}

namespace {

const ReportFont kCaption = ReportFont::bolded(8);
const ReportFont kField = ReportFont::normal(8);
const ReportFont kNote = ReportFont::normal(6);

// A framed section: its title, then the party's name, address, town and numbers.
ReportBand partySection(const QString& title, const TransportParty& p, bool withRegister) {
    // The last row ends on the frame: with the register row it runs from 27 to 32 in a frame 34 -
    // 2 = 32 high, without it from 22 to 27 in a frame of 27. The remaining 2 keep the sections
    // apart.
    ReportBand b(withRegister ? 34 : 29);
    b.add(report::ReportBox({0, 0, 190, b.height - 2}));
    b.add(ReportText::at({2, 1, 186, 5}, title, kCaption));
    b.add(ReportText::at({2, 7, 30, 5}, S("Denominazione (1)"), kField));
    b.add(ReportText::at({34, 7, 154, 5}, p.name, ReportFont::bolded(9)));
    b.add(ReportText::at({2, 12, 30, 5}, S("Indirizzo"), kField));
    b.add(ReportText::at({34, 12, 154, 5}, p.address, kField));
    b.add(ReportText::at({34, 17, 154, 5}, townLine(p) + (p.nation.isEmpty() ? S("") : S("  ") + p.nation),
                         kField));
    b.add(ReportText::at({2, 22, 30, 5}, S("Partita Iva"), kField));
    b.add(ReportText::at({34, 22, 50, 5}, p.vatNumber, kField));
    b.add(ReportText::at({90, 22, 98, 5},
                         (p.phone.isEmpty() ? S("") : S("Tel. ") + p.phone) +
                             (p.fax.isEmpty() ? S("") : S("  Fax ") + p.fax),
                         kField));
    if (withRegister)
        b.add(ReportText::at({2, 27, 80, 5}, S("Numero iscrizione albo trasportatori"), kField));
    return b;
}

// A framed box with its caption and what the operator typed in it, shrunk and wrapped to fit whole.
ReportBand freeField(const QString& caption, const QString& text) {
    ReportBand b(17);
    b.add(report::ReportBox({0, 0, 190, b.height - 1}));
    b.add(ReportText::at({2, 1, 186, 5}, caption, kField));
    if (!text.isEmpty())
        b.add(ReportText::fitted({2, 6, 186, 9.5}, text, kField, 6, Qt::AlignLeft | Qt::AlignTop));
    return b;
}

// A quantity with two decimals, or as many more (up to the lines' four) as it needs: the sheet
// states what was carried, never a rounded figure.
QString quantityText(const Decimal& q) {
    int decimals = 2;
    // Stops at the first rounding that changes nothing: 12.5 keeps two decimals, 1.125 takes
    // three, 0.0625 takes four.
    while (decimals < 4 && q.round(decimals) != q)
        ++decimals;
    return FormatNumberIt(q, 0, decimals).trimmed();
}

// The text broken between words into lines no wider than `widthMm`.
QStringList linesOf(const QString& text, const ReportFont& font, double widthMm) {
    // A little room for the difference between the screen's metrics and the printer's.
    const double room = widthMm * 0.97;
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // A line is closed only if it already holds a word, so a word wider than the room gets a
        // line to itself instead of leaving an empty one before it. For a width of 186 the room is
        // 180.42.
        if (!line.isEmpty() && report::TextWidthMm(longer, font) > room) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

// A typed value beside its caption, whole in its room.
ReportItem typed(const QRectF& mm, const QString& text) {
    return ReportText::fitted(mm, text, kField, 6);
}

} // namespace

ReportDocument TransportSheetReport::build() const {
    ReportDocument doc;
    doc.name = S("STAMPA SCHEDA DI TRASPORTO");
    ReportBand& t = doc.title;
    t.height = 16;
    t.add(ReportText::at({0, 0, 190, 7}, S("SCHEDA DI TRASPORTO"), ReportFont::bolded(14), Qt::AlignCenter));
    t.add(ReportText::at(
        {0, 8, 190, 6},
        S("(da compilarsi a cura del committente e conservare dal vettore a bordo del veicolo: "
          "art.7-bis. D.Lgs.286/2005)"),
        ReportFont::normal(7), Qt::AlignCenter));

    doc.detail.push_back(partySection(S("A - DATI DEL VETTORE (art.2, comma 1, lett.b - D.Lgs.286/2005)"),
                                      data_.carrier, true));
    doc.detail.push_back(partySection(S("B - DATI DEL COMMITTENTE (art.2, comma 1, lett.c - D.Lgs.286/2005)"),
                                      data_.principal, false));
    // The firm fills two sections, as the loader here and as the owner of the goods in the next,
    // whoever the principal is.
    doc.detail.push_back(partySection(S("C - DATI DEL CARICATORE (art.2, comma 1, lett.d - D.Lgs.286/2005)"),
                                      data_.firm, false));
    doc.detail.push_back(
        partySection(S("D - DATI DEL PROPRIETARIO DELLA MERCE (art.2, comma 1, lett.e - D.Lgs.286/2005)"),
                     data_.firm, false));
    doc.detail.push_back(freeField(S("Eventuali dichiarazioni (2)"), data_.notes.declarations));

    ReportBand goodsHead(13);
    // Keeps the heading from being left alone at the foot of a page: the next band is the first
    // goods row or, with no goods, the loading places.
    goodsHead.keepWithNext = true;
    goodsHead.add(ReportText::at(
        {2, 1, 186, 5}, S("E - DATI MERCE TRASPORTATA (art.2, comma 1, lett.e - D.Lgs.286/2005)"), kCaption));
    goodsHead.add(ReportText::at({2, 7, 120, 5}, S("Tipologia"), kCaption));
    goodsHead.add(
        ReportText::at({130, 7, 58, 5}, S("Quantita' / Peso"), kCaption, Qt::AlignRight | Qt::AlignVCenter));
    goodsHead.add(report::ReportLine({0, 12.5}, {190, 12.5}));
    doc.detail.push_back(std::move(goodsHead));
    for (const TransportGoods& g : data_.goods) {
        ReportBand b(5);
        // The class alone: two sub-classes of one class print two rows of the same name.
        b.add(ReportText::at({2, 0, 126, 5}, g.classe, kField));
        b.add(ReportText::at({130, 0, 58, 5}, quantityText(g.quantity), kField,
                             Qt::AlignRight | Qt::AlignVCenter));
        doc.detail.push_back(std::move(b));
    }
    ReportBand places(7);
    places.add(report::ReportLine({0, 1}, {190, 1}));
    places.add(ReportText::at({2, 2, 22, 5}, S("Luogo carico "), kField));
    places.add(typed({24, 2, 70, 5}, data_.notes.loadingPlace));
    places.add(ReportText::at({96, 2, 22, 5}, S("Luogo scarico"), kField));
    places.add(typed({118, 2, 70, 5}, data_.notes.unloadingPlace));
    doc.detail.push_back(std::move(places));
    // Many documents take as many lines as their references need.
    for (const QString& line : linesOf(data_.documentsText, kField, 186)) {
        ReportBand b(5);
        b.add(ReportText::at({2, 0, 186, 5}, line, kField));
        doc.detail.push_back(std::move(b));
    }
    doc.detail.push_back(freeField(S("Osservazioni varie (3)"), data_.notes.remarks));
    doc.detail.push_back(freeField(S("Eventuali istruzioni (4)"), data_.notes.instructions));

    ReportBand sign(14);
    sign.add(ReportText::at({2, 1, 60, 5}, S("Luogo e data compilazione"), kField));
    sign.add(typed({2, 7, 60, 5}, data_.notes.placeAndDate));
    sign.add(ReportText::at({66, 1, 60, 5}, S("Dati compilatore (5)"), kField));
    sign.add(typed({66, 7, 60, 5}, data_.notes.compiler));
    // Caption only: the room below stays empty for the signature.
    sign.add(ReportText::at({130, 1, 58, 5}, S("Firma"), kField));
    doc.detail.push_back(std::move(sign));

    // Five notes of 5 each take 25 of the 26, so one more note needs a higher band. The numbers in
    // brackets must match those in the captions above, from "Denominazione (1)" to "Dati
    // compilatore (5)".
    ReportBand notes(26);
    const char* footnotes[] = {
        "(1) Per le societa' la ragione sociale, per le societa' di persone e le ditte individuali la "
        "denominazione e il nome del titolare.",
        "(2) Da compilare quando il proprietario della merce non e' identificabile.",
        "(3) A cura del vettore o del conducente quando cambiano le prime indicazioni della scheda (luogo di "
        "carico, tipologia o quantita' della merce).",
        "(4) Istruzioni date al vettore dal committente o da un altro soggetto della filiera del trasporto.",
        "(5) Generalita' di chi firma per il committente."};
    double y = 0;
    for (const char* n : footnotes) {
        notes.add(ReportText::at({0, y, 190, 5}, S(n), kNote, Qt::AlignLeft | Qt::AlignVCenter, true));
        y += 5;
    }
    doc.detail.push_back(std::move(notes));
    return doc;
}

} // namespace quarvo
