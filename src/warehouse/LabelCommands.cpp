/*
 * Turns an article's data into byte commands for the label printer. ReadLabelData collects the
 * data, the caller sets the count, and one of the two builders writes the records, joins them with
 * CR and converts them to bytes. LabelRecords cuts such a command back into records, and
 * LabelBatches splits a large count beforehand.
 */
#include "warehouse/LabelCommands.h"

#include "app/data/BarcodeServices.h"
#include "app/data/DataModule.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace quarvo {

namespace {

constexpr char CR = '\r';

// Cut or padded with blanks to n characters.
QString fixed(const QString& text, int n) {
    return text.left(n).leftJustified(n, QLatin1Char(' '));
}

// Speeds 1 to 7 become PA to PG. Other values, 0 included, give an empty text, and the builders
// then leave the record out.
QString speedRecord(int speed) {
    if (speed < 1 || speed > 7) return {};
    return QStringLiteral("P") + QChar(QLatin1Char('A').unicode() + speed - 1);
}

// The printer takes single-byte text.
QByteArray bytesOf(const QString& text) {
    return text.toLatin1();
}

} // namespace

// The break is a blank right after the 20th character, else the last blank before that if the rest
// fits in 20, else a plain cut. With that blank at index 15, 25 characters split into 15 and 9; 40
// characters would leave 24, so they are cut into 20 and 20.
std::pair<QString, QString> SplitLabelDescription(const QString& description) {
    const QString d = description.trimmed();
    if (d.size() <= 20) return {d, {}};
    if (d.at(20) == QLatin1Char(' ')) return {d.left(20), d.mid(21)};
    const int blank = d.lastIndexOf(QLatin1Char(' '), 19);
    if (blank < 0 || d.size() - blank - 1 > 20) return {d.left(20), d.mid(20)};
    return {d.left(blank), d.mid(blank + 1)};
}

// Price 12.50, factor 3, addend 100 in March 2024: 1250 * 3 + 100 = 3850, giving 000038500324. The
// sign of the price is dropped. The code must stay within 8 digits to fill exactly the 12
// characters BuildLabel45x25 prints.
QString CodedLabelPrice(const Decimal& standardPrice, const QDate& today, int factor, int addend) {
    const std::int64_t cents = standardPrice.abs().round(2).units();
    const std::int64_t code = cents * factor + addend;
    return QString::number(code).rightJustified(8, QLatin1Char('0')) +
           QString::number(today.month()).rightJustified(2, QLatin1Char('0')) +
           QString::number(today.year() % 100).rightJustified(2, QLatin1Char('0'));
}

// 25 becomes 0025. Above 9999 the last digits would be lost (12345 gives 1234), so the count must
// stay within MaxLabelsPerCommand.
QString LabelCountText(int count) {
    return QString::number(count).rightJustified(4, QLatin1Char('0')).left(4);
}

std::vector<int> LabelBatches(int count, int perCommand) {
    // The lower bound of 1 lets the loop end, as a size of 0 would never lower what is left. 25
    // labels by 10 give 10, 10, 5; a count of 0 or less gives no batch.
    const int size = std::clamp(perCommand, 1, MaxLabelsPerCommand);
    std::vector<int> out;
    for (int left = count; left > 0; left -= size)
        out.push_back(std::min(left, size));
    return out;
}

QByteArray BuildLabel45x25(const LabelData& data, int speed, bool withPrice) {
    const auto [line1, line2] = SplitLabelDescription(data.description);
    QStringList r;
    r << QStringLiteral("\x02L");
    if (!speedRecord(speed).isEmpty()) r << speedRecord(speed);
    r << QStringLiteral("H07") << QStringLiteral("Q") + LabelCountText(data.count) << QStringLiteral("D12");
    // In DPL the A and D records set the state for the fields after them, so their order among the
    // fields matters.
    r << QStringLiteral("1911A0600730010") + fixed(data.codedPrice, 12) << QStringLiteral("D22");
    r << QStringLiteral("1911A0600730075") + fixed(data.shopName, 9) << QStringLiteral("A2");
    r << QStringLiteral("1a2103000460008") + data.internalBarcode << QStringLiteral("A1");
    r << QStringLiteral("1911A0600290006") + fixed(data.article, 12) << QStringLiteral("D11");
    r << QStringLiteral("1911A0600070006") + fixed(line1, 20)
      << QStringLiteral("1911A0600000006") + fixed(line2, 20) << QStringLiteral("D22");
    // Without the price the record stays, blank, so the label keeps its look.
    const QString price = withPrice ? data.priceText : QString(data.priceText.size(), QLatin1Char(' '));
    r << QStringLiteral("1911A0800000096E. ") + price;
    r << QStringLiteral("D22") << QStringLiteral("E");
    return bytesOf(r.join(QLatin1Char(CR)) + QLatin1Char(CR));
}

QByteArray BuildLabelMn4(const LabelData& data, int speed, const QString& fixedShopName) {
    const auto [line1, line2] = SplitLabelDescription(data.description);
    const QString code = data.article.trimmed();
    // Shop name and code share 22 characters: lengths 10 and 8 get 4 blanks between them. If
    // together they exceed 22, they follow each other uncut, with no blank.
    const int blanks = std::max(0, 22 - static_cast<int>(fixedShopName.size() + code.size()));
    QStringList r;
    r << QStringLiteral("\x02L");
    if (!speedRecord(speed).isEmpty()) r << speedRecord(speed);
    r << QStringLiteral("H07") << QStringLiteral("Q") + LabelCountText(data.count) << QStringLiteral("D11");
    r << QStringLiteral("191100301200005") + fixedShopName + QString(blanks, QLatin1Char(' ')) + code;
    r << QStringLiteral("1a0003000900015") + data.internalBarcode;
    r << QStringLiteral("191100300720005") + line1;
    r << QStringLiteral("191100300540005") + line2;
    r << QStringLiteral("191100700190005Eu. ") + data.priceText;
    r << QStringLiteral("E");
    return bytesOf(r.join(QLatin1Char(CR)) + QLatin1Char(CR));
}

std::vector<QByteArray> LabelRecords(const QByteArray& command) {
    std::vector<QByteArray> out;
    // A built command ends with CR, so the split leaves an empty last piece, dropped here.
    for (const QByteArray& r : command.split(CR))
        if (!r.isEmpty()) out.push_back(r);
    return out;
}

std::optional<LabelData> ReadLabelData(DataModule& dm, const QString& article, const QDate& today) {
    const auto a = GetArticolo(dm, article.trimmed());
    if (!a) return std::nullopt;
    const ProgramSettings& s = Settings();
    LabelData d;
    d.article = a->CODART.trimmed();
    d.description = a->DESCART.trimmed();
    d.shopName = s.LabelShopName;
    d.priceText = a->PZ_LISTINO.toString(2).trimmed();
    d.unit = a->UMACQ.trimmed();
    d.codedPrice = CodedLabelPrice(a->PZ_STD, today, s.LabelPriceCodeFactor, s.LabelPriceCodeAddend);
    QString barcode;
    if (FindInternalBarcode(dm, d.article, barcode)) d.internalBarcode = barcode;
    return d;
}

} // namespace quarvo
