/*
 * Runs a modal choice between the values in a document's head and the alternatives found in the
 * selected orders or delivery notes, one head item at a time. The constructor builds the widgets
 * once; each call to ChooseHeaderValue resets the answer, fills the boxes and the list, and blocks
 * in exec(). The buttons leave their answer in outcome_ and the chosen fields, which are read only
 * once exec() has returned. The caller's HeaderValues change only when an alternative was
 * selected, and then only in the fields of the requested item.
 */
#include "documents/forms/HeaderValueChoiceDialog.h"

#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

// Builds a read-only bold box, so the head values can be seen but not edited here. A width of 0
// sets no fixed width, which lets the description boxes take the stretching column of the grid.
QLineEdit* newValueEdit(QWidget* parent, const QString& name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    if (width > 0) e->setFixedWidth(width);
    return e;
}

// The code of a "code=description" line: the text before its first "=".
QString codeOf(const QString& line) {
    // "01=Contanti" gives "01"; a line with no "=" is taken whole as the code.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

} // namespace

HeaderValueChoiceDialog::HeaderValueChoiceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFCHOICE"));
    setWindowTitle(QStringLiteral("Scelta valori di testata"));

    auto* head = new QGroupBox(QStringLiteral("TESTATA DOCUMENTO"), this);
    head->setObjectName(QStringLiteral("headBox"));
    paymentCodeEdit = newValueEdit(head, QStringLiteral("paymentCodeEdit"), 70);
    paymentDescriptionEdit = newValueEdit(head, QStringLiteral("paymentDescriptionEdit"), 0);
    bankCodeEdit = newValueEdit(head, QStringLiteral("bankCodeEdit"), 70);
    bankDescriptionEdit = newValueEdit(head, QStringLiteral("bankDescriptionEdit"), 0);
    agencyCodeEdit = newValueEdit(head, QStringLiteral("agencyCodeEdit"), 70);
    agencyDescriptionEdit = newValueEdit(head, QStringLiteral("agencyDescriptionEdit"), 0);
    discountEdit = newValueEdit(head, QStringLiteral("discountEdit"), 70);
    portCodeEdit = newValueEdit(head, QStringLiteral("portCodeEdit"), 70);
    portDescriptionEdit = newValueEdit(head, QStringLiteral("portDescriptionEdit"), 0);
    destinationCodeEdit = newValueEdit(head, QStringLiteral("destinationCodeEdit"), 70);
    destinationDescriptionEdit = newValueEdit(head, QStringLiteral("destinationDescriptionEdit"), 0);
    portLabel = new QLabel(QStringLiteral("Porto"), head);
    portLabel->setObjectName(QStringLiteral("portLabel"));

    auto* grid = new QGridLayout(head);
    int r = 0;
    // The row counter is captured by reference, so the order of the calls is the order on screen.
    // A null description leaves the third column empty, as for the discount, which has a value but
    // no text.
    auto addRow = [&](QLabel* label, QLineEdit* code, QLineEdit* description) {
        grid->addWidget(label, r, 0);
        grid->addWidget(code, r, 1);
        if (description) grid->addWidget(description, r, 2);
        ++r;
    };
    addRow(new QLabel(QStringLiteral("Pagamento"), head), paymentCodeEdit, paymentDescriptionEdit);
    addRow(new QLabel(QStringLiteral("Banca"), head), bankCodeEdit, bankDescriptionEdit);
    addRow(new QLabel(QStringLiteral("Agenzia"), head), agencyCodeEdit, agencyDescriptionEdit);
    addRow(new QLabel(QStringLiteral("Sconto"), head), discountEdit, nullptr);
    addRow(portLabel, portCodeEdit, portDescriptionEdit);
    addRow(new QLabel(QStringLiteral("Dest.Alter."), head), destinationCodeEdit, destinationDescriptionEdit);
    grid->setColumnStretch(2, 1);

    keepHeadButton =
        NewBarButton(this, QStringLiteral("keepHeadButton"), QStringLiteral("&Conferma Valori di Testata"));
    cancelButton = NewBarButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Annulla"));
    auto* left = new QVBoxLayout;
    left->addWidget(head);
    left->addWidget(keepHeadButton);
    left->addWidget(cancelButton);
    left->addStretch();

    promptLabel = new QLabel(this);
    promptLabel->setObjectName(QStringLiteral("promptLabel"));
    headingLabel = new QLabel(QStringLiteral(" Valori alternativi presenti :"), this);
    headingLabel->setObjectName(QStringLiteral("headingLabel"));
    alternativesList = new QListWidget(this);
    alternativesList->setObjectName(QStringLiteral("alternativesList"));
    alternativesList->setSelectionMode(QAbstractItemView::SingleSelection);
    selectButton = NewBarButton(this, QStringLiteral("selectButton"), QStringLiteral("&Seleziona"));
    skipButton = NewBarButton(this, QStringLiteral("skipButton"), QStringLiteral(">> &Prosegui"));
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addWidget(selectButton);
    rightButtons->addWidget(skipButton);
    auto* right = new QVBoxLayout;
    right->addWidget(promptLabel);
    right->addWidget(headingLabel);
    right->addWidget(alternativesList, 1);
    right->addLayout(rightButtons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    // Keeping the head values and skipping both close the dialog as accepted; only the outcome
    // tells them apart. Cancelling goes through reject() and so never reaches finish().
    connect(keepHeadButton, &QPushButton::clicked, this, [this] { finish(ChoiceOutcome::KeepHeadValues); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(skipButton, &QPushButton::clicked, this, [this] { finish(ChoiceOutcome::Skip); });
    connect(selectButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { selectAlternative(); }); });
}

QString HeaderValueChoiceDialog::promptOf(HeaderItem item) {
    switch (item) {
    case HeaderItem::Payment:
        return QStringLiteral("Selezionare la forma di pagamento  d'interesse! ");
    case HeaderItem::Discount:
        return QStringLiteral("Selezionare il valore dello Sconto  ");
    case HeaderItem::Bank:
        return QStringLiteral("Selezionare la Banca d'Appoggio d'interesse! ");
    case HeaderItem::Agency:
        return QStringLiteral("Selezionare l'Agenzia  d'interesse! ");
    case HeaderItem::Port:
        return QStringLiteral("Selezionare il Porto d'interesse! ");
    case HeaderItem::Destination:
        return QStringLiteral("Selezionare la Destinazione d'interesse! ");
    }
    // Reached only by a value outside the cases above, which gets an empty prompt.
    return QString();
}

void HeaderValueChoiceDialog::showValues(const HeaderValues& v) {
    paymentCodeEdit->setText(v.paymentCode);
    paymentDescriptionEdit->setText(v.paymentDescription);
    bankCodeEdit->setText(v.bankCode);
    bankDescriptionEdit->setText(v.bankDescription);
    agencyCodeEdit->setText(v.agencyCode);
    agencyDescriptionEdit->setText(v.agencyDescription);
    discountEdit->setText(FloatToDotText(v.discount));
    portCodeEdit->setText(v.portCode);
    portDescriptionEdit->setText(v.portDescription);
    destinationCodeEdit->setText(v.destinationCode);
    destinationDescriptionEdit->setText(v.destinationDescription);
}

// Shows the dialog for one item and returns both whether it was accepted and which outcome closed
// it. The sources decide the heading and whether the port row appears; the item decides the
// prompt, how the selected line is read and which fields are written back.
ChoiceAnswer HeaderValueChoiceDialog::ChooseHeaderValue(ChoiceSources sources, HeaderItem item,
                                                        const QStringList& alternatives,
                                                        HeaderValues& values) {
    // The dialog object can be used for several items in turn, so whatever the previous call left
    // is cleared first. Starting from Cancel means that closing without a button gives no choice.
    sources_ = sources;
    item_ = item;
    outcome_ = ChoiceOutcome::Cancel;
    chosenCode_.clear();
    chosenDescription_.clear();
    chosenDiscount_ = Decimal(0);

    // The port is not a matter of delivery notes.
    const bool showPort = sources != ChoiceSources::DeliveryNotes;
    portLabel->setVisible(showPort);
    portCodeEdit->setVisible(showPort);
    portDescriptionEdit->setVisible(showPort);
    portCodeEdit->setFocusPolicy(showPort ? Qt::StrongFocus : Qt::NoFocus);

    // Without the clear, the alternatives of an earlier item would stay above the new ones.
    alternativesList->clear();
    alternativesList->addItems(alternatives);
    promptLabel->setText(promptOf(item));
    showValues(values);
    headingLabel->setText(
        sources == ChoiceSources::DeliveryNotes
            ? QStringLiteral(" Valori alternativi presenti nelle \r\n bolle selezionate :")
            : QStringLiteral(" Valori alternativi presenti negli \r\n ordini selezionati :"));
    // Preselecting the first row lets the select button work at once. With an empty list there is
    // no current item, and selectAlternative does nothing.
    if (alternativesList->count() > 0) alternativesList->setCurrentRow(0);
    alternativesList->setFocus();

    const bool accepted = exec() == QDialog::Accepted;
    // KeepHeadValues and Skip are accepted too, but leave the values untouched; the caller acts on
    // the returned outcome.
    if (accepted && outcome_ == ChoiceOutcome::Selected) {
        switch (item_) {
        case HeaderItem::Payment:
            values.paymentCode = chosenCode_;
            values.paymentDescription = chosenDescription_;
            break;
        case HeaderItem::Discount:
            values.discount = chosenDiscount_;
            break;
        case HeaderItem::Bank:
            values.bankCode = chosenCode_;
            values.bankDescription = chosenDescription_;
            break;
        case HeaderItem::Agency:
            values.agencyCode = chosenCode_;
            values.agencyDescription = chosenDescription_;
            break;
        case HeaderItem::Port:
            values.portCode = chosenCode_;
            values.portDescription = chosenDescription_;
            break;
        case HeaderItem::Destination:
            values.destinationCode = chosenCode_;
            values.destinationDescription = chosenDescription_;
            break;
        }
    }
    // Keeps the pair consistent: an answer that is not accepted always carries Cancel.
    if (!accepted) outcome_ = ChoiceOutcome::Cancel;
    return ChoiceAnswer{accepted, outcome_};
}

// Turns the current line into the chosen fields and closes the dialog. With no current line, or a
// discount that does not parse, it returns before finish(), so the dialog stays open for another
// try.
void HeaderValueChoiceDialog::selectAlternative() {
    QListWidgetItem* current = alternativesList->currentItem();
    if (!current) return;
    const QString line = current->text();
    if (item_ == HeaderItem::Discount) {
        QString text = line.trimmed();
        // The decimal comma becomes a dot before parsing: "12,5" is read as "12.5".
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        const auto discount = Decimal::parse(text);
        if (!discount) {
            Messages::error(QStringLiteral("Sconto errato !"));
            return;
        }
        chosenCode_ = line;
        chosenDescription_.clear();
        chosenDiscount_ = *discount;
    } else {
        chosenCode_ = codeOf(line);
        chosenDescription_.clear();
        // The description paired with the code: that of the first line with the same code.
        for (int i = 0; i < alternativesList->count(); ++i) {
            const QString other = alternativesList->item(i)->text();
            const qsizetype eq = other.indexOf(QLatin1Char('='));
            // Codes match without regard to case, and the search starts from the top rather than
            // from the selected row. With "A1=Nord" above "a1=Sud", selecting the second gives
            // code "a1" with description "Nord". Lines without "=" are passed over, so a code
            // found only on such lines keeps an empty description.
            if (eq >= 0 && QString::compare(other.left(eq), chosenCode_, Qt::CaseInsensitive) == 0) {
                // Only the first "=" separates, so "01=A=B" gives the description "A=B".
                chosenDescription_ = other.mid(eq + 1);
                break;
            }
        }
    }
    finish(ChoiceOutcome::Selected);
}

// The outcome is stored before accept(), because accept() ends the exec() loop and
// ChooseHeaderValue then reads outcome_.
void HeaderValueChoiceDialog::finish(ChoiceOutcome outcome) {
    outcome_ = outcome;
    accept();
}

} // namespace quarvo
