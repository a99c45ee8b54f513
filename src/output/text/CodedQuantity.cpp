/*
 * Turns the digits of a quantity into letters through a ten-character table kept in the shared
 * TextPrint() state.
 */
#include "output/text/CodedQuantity.h"

#include "app/util/TextOutput.h"

namespace quarvo::text {

void LoadBolCodQtaTable(const records::TFSTATRecord& stat) {
    const QString joined =
        (stat.BOLCODQTA0.trimmed() + stat.BOLCODQTA1.trimmed() + stat.BOLCODQTA2.trimmed() +
         stat.BOLCODQTA3.trimmed() + stat.BOLCODQTA4.trimmed() + stat.BOLCODQTA5.trimmed() +
         stat.BOLCODQTA6.trimmed() + stat.BOLCODQTA7.trimmed() + stat.BOLCODQTA8.trimmed() +
         stat.BOLCODQTA9.trimmed())
            .left(10);
    // A short table is dropped whole, since each digit needs its own position.
    TextPrint().BolCodQta = joined.size() < 10 ? DefaultBolCodQta : joined;
}

void EncodeBolCodQta(QString& text) {
    // Covers a table that was not loaded. With the default, "12.50" becomes "UA.RQ".
    const QString& table = TextPrint().BolCodQta.size() == 10 ? TextPrint().BolCodQta : DefaultBolCodQta;
    for (QChar& c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) c = table.at(c.unicode() - '0');
}

} // namespace quarvo::text
