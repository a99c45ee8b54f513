#pragma once

// The choice of one head value among the values found in the source documents (TFCHOICE): when
// a document is built from several orders or delivery notes that disagree on the payment terms,
// the discount, the bank, the agency, the port or the destination, the builder asks one item at
// a time. The head's current values are shown on the left, the alternatives on the right; the
// user takes one alternative, keeps the head's values, skips the item, or cancels.
//
//     HeaderValueChoiceDialog choice(this);
//     HeaderValues head = ...;
//     auto answer = choice.ChooseHeaderValue(ChoiceSources::DeliveryNotes, HeaderItem::Payment,
//                                            {"RB30=RIBA 30 GG", "RD=RIMESSA DIRETTA"}, head);
//     if (!answer.accepted || answer.outcome == ChoiceOutcome::KeepHeadValues) stop asking

#include "app/db/Decimal.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quarvo {

// What the document is built from.
enum class ChoiceSources { Orders = 1, DeliveryNotes = 2 };

// The head item asked for ("PA", "SC", "BA", "AG", "PO", "DE").
enum class HeaderItem { Payment, Discount, Bank, Agency, Port, Destination };

enum class ChoiceOutcome {
    KeepHeadValues = 0, // "&Conferma Valori di Testata": ask no further item
    Cancel = 1,         // "&Annulla" or the window closed: stop building
    Skip = 2,           // ">> &Prosegui": this item stays as it is, go on
    Selected = 3        // "&Seleziona": the chosen alternative replaces this item
};

// The head values the dialog shows and may change.
struct HeaderValues {
    QString paymentCode;
    QString paymentDescription;
    QString bankCode;
    QString bankDescription;
    QString agencyCode;
    QString agencyDescription;
    Decimal discount;
    QString portCode;
    QString portDescription;
    QString destinationCode;
    QString destinationDescription;
};

struct ChoiceAnswer {
    bool accepted = false; // closed with OK: outcomes KeepHeadValues, Skip, Selected
    ChoiceOutcome outcome = ChoiceOutcome::Cancel;
};

// Header-value choice dialog (TFCHOICE).
class HeaderValueChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit HeaderValueChoiceDialog(QWidget* parent = nullptr);

    // Shows the head `values` and the `alternatives` of one item ("code=description" lines; for
    // the discount one number a line) and waits for the user. With the outcome Selected the
    // item's values (for the discount the discount alone) become the chosen alternative; any
    // other outcome leaves `values` as they were. Callers pass a non-empty list.
    ChoiceAnswer ChooseHeaderValue(ChoiceSources sources, HeaderItem item, const QStringList& alternatives,
                                   HeaderValues& values);

    // The prompt of an item.
    static QString promptOf(HeaderItem item);

private:
    void showValues(const HeaderValues& values);
    void selectAlternative();
    void finish(ChoiceOutcome outcome);

    ChoiceSources sources_ = ChoiceSources::DeliveryNotes;
    HeaderItem item_ = HeaderItem::Payment;
    ChoiceOutcome outcome_ = ChoiceOutcome::Cancel;
    QString chosenCode_;
    QString chosenDescription_;
    Decimal chosenDiscount_;

    QLineEdit* paymentCodeEdit;
    QLineEdit* paymentDescriptionEdit;
    QLineEdit* bankCodeEdit;
    QLineEdit* bankDescriptionEdit;
    QLineEdit* agencyCodeEdit;
    QLineEdit* agencyDescriptionEdit;
    QLineEdit* discountEdit;
    QLabel* portLabel;
    QLineEdit* portCodeEdit;
    QLineEdit* portDescriptionEdit;
    QLineEdit* destinationCodeEdit;
    QLineEdit* destinationDescriptionEdit;
    QPushButton* keepHeadButton;
    QPushButton* cancelButton;
    QLabel* promptLabel;
    QLabel* headingLabel;
    QListWidget* alternativesList;
    QPushButton* selectButton;
    QPushButton* skipButton;
};

} // namespace quarvo
