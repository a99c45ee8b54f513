#pragma once

// The label printer's commands (Datamax DPL) for the label queue: the two layouts, "Marca
// Articolo" (45x25) and "Segna Prezzo" (Mn4), built as the bytes the serial port sends, with the
// label data read from the article master. No widgets, no port.

#include "app/db/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quarvo {

class DataModule;

enum class LabelLayout {
    MarcaArticolo, // 45x25
    SegnaPrezzo,   // Meto Mn4
};

// What one label command prints.
struct LabelData {
    QString internalBarcode;
    QString article;
    QString shopName; // 45x25 only: Mn4 prints its own fixed name
    QString description;
    int count = 0;
    QString priceText; // the list price, 2 decimals
    QString unit;
    QString codedPrice;
};

// The two description lines of a label (at most 20 characters each, but the second may be
// longer when the 21st character is a blank).
std::pair<QString, QString> SplitLabelDescription(const QString& description);

// The standard price in code: cents x factor + addend as 8 digits, then the month and the year
// of `today` ("MMYY").
QString CodedLabelPrice(const Decimal& standardPrice, const QDate& today, int factor, int addend);

// The count as four digits.
QString LabelCountText(int count);

// The most labels one command can ask for: its count has four digits.
constexpr int MaxLabelsPerCommand = 9999;

// The commands a count of labels is sent in: at most `perCommand` labels each (10 when the whole
// queue is printed), never more than one command can ask for.
std::vector<int> LabelBatches(int count, int perCommand = 10);

// One command of `data.count` labels. `speed` 0..7 (0: no speed record); `withPrice` false prints
// blanks in place of the price (45x25 only: the Mn4 always has it). Every record ends with CR.
QByteArray BuildLabel45x25(const LabelData& data, int speed, bool withPrice);
QByteArray BuildLabelMn4(const LabelData& data, int speed, const QString& fixedShopName);

// The records of a command, each without its CR, in order (for the port, which writes them one by
// one).
std::vector<QByteArray> LabelRecords(const QByteArray& command);

// The data of the labels of `article` from its current master row and its internal barcode:
// nullopt when the article is missing. The count is left 0. Throws db::DbError.
std::optional<LabelData> ReadLabelData(DataModule& dm, const QString& article, const QDate& today);

} // namespace quarvo
