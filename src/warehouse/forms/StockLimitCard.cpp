/*
 * Runs the dialog that creates or edits one stock limit of an article in a warehouse. Both entry
 * points turn their data into a row and hand it to open, which fills the form and runs it modally.
 * Confirming goes through accept, which checks the two quantities before the base class carries
 * on, and save writes the row it receives. The insert_ flag, set before the dialog opens, decides
 * between insert and update.
 */
#include "warehouse/forms/StockLimitCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/ShownRead.h"
#include "app/util/Messages.h"
#include "warehouse/StockLimits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include <memory>

namespace quarvo {

namespace {

// The match is exact, so a code with blanks around it, or any code but these three, gives an empty
// caption.
QString typeText(const QString& type) {
    if (type == QLatin1String("I")) return QStringLiteral("INTERNO");
    if (type == QLatin1String("F")) return QStringLiteral("FORNITORE");
    if (type == QLatin1String("C")) return QStringLiteral("CLIENTE");
    return {};
}

db::Row limitRow(const StockLimit& l) {
    static const auto columns = std::make_shared<const db::Columns>(
        QStringList{QStringLiteral("CODART"), QStringLiteral("CODMAG"), QStringLiteral("TIPOMAG"),
                    QStringLiteral("MINSCORTA"), QStringLiteral("MAXSCORTA")});
    // Values pair with the column names by position, so a column added or moved above needs the
    // same change here.
    return db::Row(columns, {l.article, l.warehouse, l.type, QVariant::fromValue(l.minimum),
                             QVariant::fromValue(l.maximum)});
}

} // namespace

StockLimitCard::StockLimitCard(QWidget* parent) : CodeTableCard(parent) {
    setObjectName(QStringLiteral("TFMFSCXMAG"));
    setWindowTitle(QStringLiteral("Inserimento/Modifica dati"));
    confirmButton()->setText(QStringLiteral("&Conferma"));
    exitButton()->setText(QStringLiteral("&Annulla"));
    modifyButton()->hide();
    // The labels come before the boxes because each key box takes its label as an argument.
    articleLabel = newDescription(QStringLiteral("articleDescription"));
    warehouseLabel = newDescription(QStringLiteral("warehouseDescription"));
    typeLabel = newDescription(QStringLiteral("typeDescription"));
    addTextBox(QStringLiteral("CODART"), QStringLiteral("Codice Art."), 26, BoxRole::Key, articleLabel);
    addTextBox(QStringLiteral("CODMAG"), QStringLiteral("Codice Mag."), 26, BoxRole::Key, warehouseLabel);
    addTextBox(QStringLiteral("TIPOMAG"), QStringLiteral("Tipo Mag."), 3, BoxRole::Key, typeLabel);
    minimumEdit = addDecimalBox(QStringLiteral("MINSCORTA"), QStringLiteral("Scorta Minima"));
    maximumEdit = addDecimalBox(QStringLiteral("MAXSCORTA"), QStringLiteral("Qta Reintegro"));
    // Limits are quantities kept as NUMERIC(18,4), never below zero.
    const NumberFormat quantity = NumberFormat::numeric(18, 4).nonNegative();
    // The format set here is what accept relies on when it reads the field: 12.5 fits, while
    // 1.23456 has one decimal too many.
    SetNumberField(minimumEdit, QStringLiteral("Scorta Minima"), quantity);
    SetNumberField(maximumEdit, QStringLiteral("Qta Reintegro"), quantity);
}

bool StockLimitCard::open(const db::Row& row, const QString& warehouseDescription,
                          const QString& articleDescription) {
    setRow(row);
    articleLabel->setText(articleDescription.trimmed());
    warehouseLabel->setText(warehouseDescription.trimmed());
    // Trimmed first because typeText compares exactly: a padded "F  " still shows FORNITORE.
    typeLabel->setText(typeText(row.text(QStringLiteral("TIPOMAG")).trimmed()));
    // The key stays read only in both modes; the focus starts on the minimum stock.
    applyMode(CodeTableCardMode::Modify);
    setModeFocus(minimumEdit);
    return exec() == QDialog::Accepted;
}

bool StockLimitCard::InsertScorta(const QString& warehouse, const QString& type,
                                  const QString& warehouseDescription, const QString& article,
                                  const QString& articleDescription) {
    // open applies the Modify mode to new rows too, so this flag alone tells save that the row
    // must be inserted.
    insert_ = true;
    return open(limitRow({article.trimmed(), warehouse.trimmed(), type.trimmed(), Decimal(), Decimal()}),
                warehouseDescription, articleDescription);
}

bool StockLimitCard::ModifyScorta(const QString& warehouse, const QString& type,
                                  const QString& warehouseDescription, const QString& article,
                                  const QString& articleDescription) {
    insert_ = false;
    // The limit is read again by its key, so the card starts from the stored quantities and not
    // from those the caller has on screen.
    const std::optional<StockLimit> limit =
        ReadShownRow(QStringLiteral("Errore di riposizionamento 01"),
                     [&] { return ReadStockLimit(*DataModule::instance(), article, warehouse, type); });
    // The caller gets the same false as for a cancelled card, and the dialog never opens.
    if (!limit) return false;
    return open(limitRow(*limit), warehouseDescription, articleDescription);
}

void StockLimitCard::accept() {
    // The reorder quantity first, then the minimum: what is no number keeps its old message, what
    // the field cannot take (a negative quantity, too many decimals) is refused naming the field,
    // and 0 asks.
    const auto check = [](QLineEdit* edit, const QString& notNumber,
                          const QString& zeroQuestion) -> std::optional<Decimal> {
        const TypedNumber n = ReadNumberField(edit);
        // Text that does not parse takes the caller's message, otherwise the field's own error is
        // used; an empty refusal means the number is accepted. So "abc" gives notNumber, and -5
        // gives n.error.
        const QString refusal = !ParseTypedNumber(edit->text()) ? notNumber : n.error;
        if (!refusal.isEmpty()) {
            Messages::warning(refusal);
            edit->setFocus();
            return std::nullopt;
        }
        // Asked only once the number has been accepted. Answering no puts the focus back in the
        // field, so the user can type another quantity.
        if (n.value.isZero() && !Messages::confirm(zeroQuestion)) {
            edit->setFocus();
            return std::nullopt;
        }
        return n.value;
    };
    const std::optional<Decimal> maximum =
        check(maximumEdit, QStringLiteral("Errore in Conversione Qta Riordino"),
              QStringLiteral("Attenzione! Qta di Riordino  a 0 ! Confermare?"));
    // Returning before the base accept keeps the dialog open, and the minimum is not checked until
    // the reorder quantity has passed, so one problem is shown at a time.
    if (!maximum) return;
    const std::optional<Decimal> minimum =
        check(minimumEdit, QStringLiteral("Errore in Conversione Scorta Minima"),
              QStringLiteral("Attenzione! Scorta Minima a 0 ! Confermare?"));
    if (!minimum) return;
    // The boxes read back as plain numbers for the base's own reading.
    minimumEdit->setText(minimum->toString());
    // Both boxes are rewritten only after both checks have passed; a refusal leaves the typed text
    // as it was.
    maximumEdit->setText(maximum->toString());
    CodeTableCard::accept();
}

// Rebuilds the limit from the row, with the key parts trimmed, and hands back the storage
// function's text unchanged as the result.
QString StockLimitCard::save(const db::Row& row) {
    const StockLimit l{row.text(QStringLiteral("CODART")).trimmed(),
                       row.text(QStringLiteral("CODMAG")).trimmed(),
                       row.text(QStringLiteral("TIPOMAG")).trimmed(),
                       row.decimal(QStringLiteral("MINSCORTA")), row.decimal(QStringLiteral("MAXSCORTA"))};
    DataModule& dm = *DataModule::instance();
    return insert_ ? InsertStockLimit(dm, l) : UpdateStockLimit(dm, l);
}

} // namespace quarvo
