/*
 * Builds a two-half article label as ZPL text and sends it to a printer or file as bytes.
 * StampaEtichetta takes the printing kind first, then has LabelFirmData and FitLabelHalf read and
 * fit the texts, ArticleLabelText put them into the template, and EncodeLabel turn the result into
 * bytes. The code page goes both into a command inside the label and into the encoding, so the two
 * must agree. StampaEtichettaArticolo is the shorter way in: it reads one article and prints it on
 * both halves.
 */
#include "articles/ArticleLabel.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/Decimal.h"
#include "app/shell/FirmData.h"
#include "app/util/Clock.h"
#include "app/util/PrinterCodePages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "articles/PriceListTextOutput.h"

#include <utility>
#include <vector>

namespace quarvo {

namespace {

// Gives exactly `width` characters, cutting or padding on the right: "PZ" fitted to 15 is followed
// by 13 blanks.
QString fit(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

// The printer takes "^" and "~" as the start of a command, whatever field they stand in.
QString clean(QString text) {
    text.remove(QLatin1Char('^'));
    text.remove(QLatin1Char('~'));
    return text;
}

const QString Rule = QString(45, QLatin1Char('-'));

// Both halves use the same #FIRM and #ADDR tokens, so one pair of values fills them; only the
// positions differ.
QString firmPieces(const char* nameAt, const char* addressAt) {
    return QString::fromLatin1(nameAt) + QStringLiteral("^AR,27,16^FD#FIRM^FS") +
           QString::fromLatin1(addressAt) + QStringLiteral("^AB,27,16^FD#ADDR^FS");
}

// The text has no opening ^XA, which ArticleLabelText puts before it, but it does end with ^XZ. In
// the numbered tokens the first digit is the half and a second one the line or the year: #D21 is
// the lower half's first description line. "#U1Tipo Prodotto" has no blank between the two, so the
// caption is kept apart from the unit only by the padding FitLabelHalf gives it.
QString labelTemplate() {
    return firmPieces("^FO20,20", "^FO20,60") + QStringLiteral("^FO20,120^BY2") +
           QStringLiteral("^B3N,N,90,N,N^FD#B1^FS") + QStringLiteral("^FO170,220^AB,27,16^FD#C1^FS") +
           QStringLiteral("^FO20,270^AB,27,16^FD#D11^FS") + QStringLiteral("^FO20,300^AB,27,16^FD#D12^FS") +
           QStringLiteral("^FO20,350^AB,27,16^FDUM:#U1Tipo Prodotto:#T1^FS") +
           QStringLiteral("^FO20,410^AB,27,16^FD") + Rule + QStringLiteral("^FS") +
           QStringLiteral("^FO20,440^AB,27,16^FDQt.INV.#Y11:#Q11   Qt.INV.#Y12:#Q12^FS") +
           QStringLiteral("^FO20,470^AB,27,16^FD") + Rule + QStringLiteral("^FS") +
           QStringLiteral("^FO20,585^AB,27,16^FD") + QString(45, QLatin1Char('.')) + QStringLiteral("^FS") +
           firmPieces("^FO20,630", "^FO20,670") + QStringLiteral("^FO20,730^BY2") +
           QStringLiteral("^B3N,N,90,N,N^FD#B2^FS") + QStringLiteral("^FO170,830^AB,27,16^FD#C2^FS") +
           QStringLiteral("^FO20,880^AB,27,16^FD#D21^FS") + QStringLiteral("^FO20,910^AB,27,16^FD#D22^FS") +
           QStringLiteral("^FO20,950^AB,27,16^FDUM:#U2Tipo Prodotto:#T2^FS") +
           QStringLiteral("^FO20,1020^AB,27,16^FD") + Rule + QStringLiteral("^FS") +
           QStringLiteral("^FO20,1050^AB,27,16^FDQt.INV.#Y21:#Q21   Qt.INV.#Y22:#Q22^FS") +
           QStringLiteral("^FO20,1080^AB,27,16^FD") + Rule + QStringLiteral("^FS") +
           QStringLiteral("^FD0000^SFAAdddd,1") + QStringLiteral("^PQ1,0,1,Y") + QStringLiteral("^XZ");
}

// Every placeholder of the template replaced in one pass over it.
QString substitute(const QString& tmpl, const std::vector<std::pair<QString, QString>>& values) {
    QString out;
    out.reserve(tmpl.size() + 512);
    qsizetype i = 0;
    while (i < tmpl.size()) {
        bool replaced = false;
        if (tmpl.at(i) == QLatin1Char('#')) {
            for (const auto& [token, value] : values) {
                // The first token that matches wins, so no token may be the beginning of a later
                // one: a "#D1" listed before "#D11" would leave a stray "1" on the label.
                if (QStringView(tmpl).mid(i).startsWith(token)) {
                    out += value;
                    i += token.size();
                    replaced = true;
                    break;
                }
            }
        }
        // A "#" that begins no known token is copied like any other character.
        if (!replaced) out += tmpl.at(i++);
    }
    return out;
}

// The year shown is that of the inventory row found, not of the date asked for.
void inventory(DataModule& dm, const QString& code, const QDate& date, QString& year, QString& quantity) {
    Decimal cost, qty;
    QDate day;
    QString flag;
    if (GetLastYearInventory(dm, code, date, cost, qty, day, flag)) {
        quantity = qty.toString(2);
        year = QString::number(day.year());
    } else {
        quantity = QString(9, QLatin1Char(' '));
        year.clear();
    }
}

} // namespace

std::optional<QString> LabelMediaCode(const QString& kind) {
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("TERMICA")) return QStringLiteral("MTD");
    if (k == QLatin1String("FOIL")) return QStringLiteral("MTT");
    return std::nullopt;
}

// Normalises the name as EncodeLabel does and falls back to the CP850 command where that falls
// back to CP850 bytes. A page added to one must be added to the other, or the printer reads the
// bytes in the wrong character set.
QString LabelCodePageCommand(const QString& codePage) {
    const QString page = codePage.trimmed().toUpper();
    if (page == QLatin1String("UTF-8")) return QStringLiteral("^CI28");
    if (page == QLatin1String("CP1252")) return QStringLiteral("^CI27");
    return QStringLiteral("^CI13");
}

QByteArray EncodeLabel(const QString& text, const QString& codePage) {
    const QString page = codePage.trimmed().toUpper();
    if (page == QLatin1String("UTF-8")) return text.toUtf8();
    // The parameter is also called `text`, but a name before "::" is looked up without regard to
    // variables, so this reaches the namespace.
    if (page != QLatin1String("CP1252")) return text::EncodeForPrinter(text, QStringLiteral("CP850"));
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // CP1252 has the same values as Unicode below 0x80 and from 0xA0 to 0xFF. Outside those
        // ranges only the euro sign is mapped, to 0x80; a character beyond U+FFFF is two QChars
        // and gives two question marks.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            out.append(static_cast<char>(u));
        else
            out.append(u == 0x20AC ? '\x80' : '?');
    }
    return out;
}

QString ArticleLabelText(const QString& mediaCode, const LabelFirm& firm, const LabelHalf& a,
                         const LabelHalf& b, const QString& codePage) {
    // The scanner reads every character of the bars: the code without the blanks that pad it.
    auto bars = [](const QString& code) {
        // Command characters go first, then the blanks: "A1 ^" becomes "A1 " and then "A1".
        // Chopping first would leave the blank in the bars. Blanks inside the code stay.
        QString c = clean(code);
        while (c.endsWith(QLatin1Char(' ')))
            c.chop(1);
        return c;
    };
    const std::vector<std::pair<QString, QString>> values = {
        {QStringLiteral("#B1"), bars(a.code)},           {QStringLiteral("#B2"), bars(b.code)},
        {QStringLiteral("#FIRM"), clean(firm.name)},     {QStringLiteral("#ADDR"), clean(firm.address)},
        {QStringLiteral("#C1"), clean(a.code)},          {QStringLiteral("#D11"), clean(a.description1)},
        {QStringLiteral("#D12"), clean(a.description2)}, {QStringLiteral("#U1"), clean(a.unit)},
        {QStringLiteral("#T1"), clean(a.typeText)},      {QStringLiteral("#Y11"), clean(a.year1)},
        {QStringLiteral("#Y12"), clean(a.year2)},        {QStringLiteral("#Q11"), clean(a.quantity1)},
        {QStringLiteral("#Q12"), clean(a.quantity2)},    {QStringLiteral("#C2"), clean(b.code)},
        {QStringLiteral("#D21"), clean(b.description1)}, {QStringLiteral("#D22"), clean(b.description2)},
        {QStringLiteral("#U2"), clean(b.unit)},          {QStringLiteral("#T2"), clean(b.typeText)},
        {QStringLiteral("#Y21"), clean(b.year1)},        {QStringLiteral("#Y22"), clean(b.year2)},
        {QStringLiteral("#Q21"), clean(b.quantity1)},    {QStringLiteral("#Q22"), clean(b.quantity2)},
    };
    // For "MTD" and CP850 the label begins "^XA^CI13^MTD".
    return QStringLiteral("^XA") + LabelCodePageCommand(codePage) + QLatin1Char('^') + mediaCode +
           substitute(labelTemplate(), values);
}

LabelHalf FitLabelHalf(DataModule& dm, const LabelArticle& article, const QDate& today) {
    LabelHalf h;
    QString typeText;
    if (!GetGenericTableDescription(dm, QStringLiteral("TPARTICOLI"), article.type.trimmed(), typeText) ||
        typeText.trimmed().isEmpty())
        typeText = QStringLiteral("???");
    // Cleaned before fitting, so that the widths hold on the label.
    h.typeText = fit(clean(typeText), 15);
    h.unit = fit(clean(article.unit), 15);
    h.code = fit(clean(article.code), 26);
    // Splits at 45 characters: a description of 60 gives lines of 45 and 15, the second padded to
    // 26. One of 100 leaves 55 for the second line, which `line` cuts to 45, so the last 10 are
    // not printed.
    QString first = clean(article.description), second;
    if (first.size() > 45) {
        second = first.mid(45);
        first = first.left(45);
    }
    auto line = [](const QString& text) {
        return text.size() > 45 ? text.left(45) : text.leftJustified(26, QLatin1Char(' '));
    };
    h.description1 = line(first);
    h.description2 = line(second);
    // The lookups take the code as the caller gave it, not the cleaned and padded h.code, which
    // might no longer match the stored one.
    inventory(dm, article.code, today, h.year1, h.quantity1);
    // From 29 February, addYears(-1) gives 28 February.
    inventory(dm, article.code, today.addYears(-1), h.year2, h.quantity2);
    return h;
}

// Joins only the parts that are filled in: "Via Roma 1", "00100", "Roma" and "RM" give "Via Roma 1
// - 00100 Roma (RM)", and without a street the " - " is left out too.
LabelFirm LabelFirmData(DataModule& dm) {
    records::TFDITTRecord rec;
    LoadDittaRec(dm, rec);
    LabelFirm f;
    f.name = rec.RagioneSociale.trimmed();
    QString town = rec.Cap.trimmed();
    if (!rec.Localita.trimmed().isEmpty())
        town += (town.isEmpty() ? QString() : QStringLiteral(" ")) + rec.Localita.trimmed();
    if (!rec.Provincia.trimmed().isEmpty())
        town += QStringLiteral(" (") + rec.Provincia.trimmed() + QLatin1Char(')');
    f.address = rec.Indirizzo.trimmed();
    if (!town.isEmpty()) f.address += (f.address.isEmpty() ? QString() : QStringLiteral(" - ")) + town;
    return f;
}

QString StampaEtichetta(DataModule& dm, const QString& kind, const QString& target, const LabelArticle& first,
                        const LabelArticle& second) {
    const auto media = LabelMediaCode(kind);
    // Checked before anything is read from the database or written.
    if (!media) return LabelKindError;
    // Read once, so that both halves ask for the same inventory dates even if midnight passes
    // meanwhile.
    const QDate today = Clock::today();
    const QString codePage = Settings().LabelPrinterCodePage;
    const QString text = ArticleLabelText(*media, LabelFirmData(dm), FitLabelHalf(dm, first, today),
                                          FitLabelHalf(dm, second, today), codePage);
    // The label text has no line end of its own; CR LF is added as bytes after the encoding.
    return SendRawToPrinter(target, EncodeLabel(text, codePage) + "\r\n");
}

// The article is looked up before the kind is checked, so a missing article with a wrong kind
// reports the missing article.
QString StampaEtichettaArticolo(DataModule& dm, const QString& code, const QString& kind,
                                const QString& target) {
    const auto article = GetArticolo(dm, code);
    if (!article) return QStringLiteral("Articolo inesistente");
    const LabelArticle a{article->CODART.trimmed(), article->DESCART.trimmed(), article->UNMISURA.trimmed(),
                         article->PRODUZ_PROPRIA.trimmed()};
    return StampaEtichetta(dm, kind, target, a, a);
}

} // namespace quarvo
