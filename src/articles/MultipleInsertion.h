#pragma once

// Several new articles that share a code prefix, VAT code, class, type, procurement kind and
// phantom flag, entered one after the other with their codes numbered on: the values of the
// dialog, the next progressive after the highest code of a prefix, the dialog's checks and the
// loop that opens the article card for each new article.

#include <QString>

#include <functional>
#include <optional>

namespace quarvo {

class DataModule;

// What the dialog fills (TMultiInsRec).
struct MultiInsRec {
    QString Prefisso;
    QString Progressivo; // the numeric part of the next code, leading zeros included
    QString Unused;
    QString CodIva;
    QString ClasseProd;
    QString ProduzPropria = QStringLiteral("M");
    QString Movimenta = QStringLiteral("A");
    QString Clavoro = QStringLiteral("N");
};

// The code of the next article: trimmed prefix and trimmed progressive.
[[nodiscard]] QString MultiInsCode(const MultiInsRec& rec);

// "Ultimo Progr .+1": the progressive after the highest code that begins with the prefix, as wide
// as that code's numeric part ("000001" when no code has the prefix). nullopt with the message
// in `errorText` when the prefix is empty or the rest of that code is not a whole number. Throws
// db::DbError.
[[nodiscard]] std::optional<QString> NextProgressive(DataModule& dm, const QString& prefix,
                                                     QString& errorText);

// The progressive after a saved article: its value + 1 with leading zeros up to `width`
// characters (a longer number stays as it is).
[[nodiscard]] QString AdvanceProgressive(const QString& progressive, int width);

// The dialog's checks, in its order.
enum class MultiInsField { None, Phantom, Vat, Prefix, Progressive };
struct MultiInsCheck {
    MultiInsField field = MultiInsField::None;
    QString message;
    bool ok() const { return field == MultiInsField::None; }
};
// The phantom flag, the VAT code and the code are checked and the last failure is the one
// answered; then the progressive must be a whole number. Throws db::DbError.
[[nodiscard]] MultiInsCheck CheckMultiIns(DataModule& dm, const MultiInsRec& rec);

// The card of one new article (code and values of the record): the saved code, empty when
// cancelled.
using MultiInsCard = std::function<QString(const MultiInsRec&)>;

// The loop: for each article a transaction of its own unless one is open, committed when the
// card saves, rolled back when it does not (which ends the loop); the progressive advances after
// each article. Answers the last saved code (empty when none); a failed start or commit is shown
// and ends the loop.
QString RunMultipleInsertion(DataModule& dm, MultiInsRec rec, const MultiInsCard& card);

} // namespace quarvo
