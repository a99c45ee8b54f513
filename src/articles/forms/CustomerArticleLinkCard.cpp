/*
 * Asks for the missing half of a customer-article link, with the other half shown fixed. Both
 * public Select methods go through run(), which resets the fields, sets the mode and blocks in
 * exec() until the card closes. The mode decides the label, the picker and the warning text. The
 * chosen code moves from the picker to chosenCode, from there to result_ on confirm, and out to
 * the caller only if the card was accepted. The two pickers are shared by all cards and can be
 * replaced through the static setters.
 */
#include "articles/forms/CustomerArticleLinkCard.h"

#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/util/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

// Being local to the function, the picker is built on first use, so it can be set at any point of
// the program's start. It is empty until then, a case pick() has to handle.
CustomerArticleLinkCard::Picker& customerPicker() {
    static CustomerArticleLinkCard::Picker pick;
    return pick;
}

CustomerArticleLinkCard::Picker& articlePicker() {
    static CustomerArticleLinkCard::Picker pick = [](QWidget* parent) {
        return ZoomFart2Article(QString(), QStringLiteral("Articoli"), parent);
    };
    return pick;
}

// Read-only but still enabled: the field can take the focus and receive F2, yet its text changes
// only from code.
QLineEdit* edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

} // namespace

void CustomerArticleLinkCard::setCustomerPicker(Picker pick) {
    customerPicker() = std::move(pick);
}

void CustomerArticleLinkCard::setArticlePicker(Picker pick) {
    articlePicker() = std::move(pick);
}

CustomerArticleLinkCard::CustomerArticleLinkCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FMFCLIXART"));
    fixedCode = edit(this, "fixedCode");
    fixedName = edit(this, "fixedName");
    chosenLabel = new QLabel(this);
    chosenLabel->setObjectName(QStringLiteral("chosenLabel"));
    chosenCode = edit(this, "chosenCode");
    // A read-only line edit has no list key of its own, so F2 and the focus hints are caught in
    // eventFilter.
    chosenCode->installEventFilter(this);
    chosenButton = new QToolButton(this);
    chosenButton->setObjectName(QStringLiteral("chosenButton"));
    chosenButton->setText(QStringLiteral("..."));
    // A click on the button leaves the focus, and with it the F2 hint, on the code field.
    chosenButton->setFocusPolicy(Qt::NoFocus);
    chosenName = edit(this, "chosenName");
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);

    auto* fields = new QGridLayout;
    fields->addWidget(fixedCode, 0, 0);
    fields->addWidget(fixedName, 0, 1, 1, 2);
    fields->addWidget(chosenLabel, 1, 0, 1, 3);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(chosenCode);
    codeRow->addWidget(chosenButton);
    fields->addLayout(codeRow, 2, 0);
    fields->addWidget(chosenName, 2, 1, 1, 2);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    confirmButton = AddBarButton(this, bar, QStringLiteral("confirmButton"), QStringLiteral("&Conferma"));
    cancelButton = AddBarButton(this, bar, QStringLiteral("cancelButton"), QStringLiteral("Annulla"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(bar);
    layout->addWidget(statusBar);
    resize(560, 180);

    connect(chosenButton, &QToolButton::clicked, this, [this] { pick(); });
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        result_.clear();
        reject();
    });
}

bool CustomerArticleLinkCard::SelectArticoloPerCliente(const QString& customer, const QString& name,
                                                       QString& article) {
    return run(ArticleForCustomer, customer, name, article);
}

bool CustomerArticleLinkCard::SelectClientePerArticolo(const QString& article, const QString& description,
                                                       QString& customer) {
    return run(CustomerForArticle, article, description, customer);
}

// Clears what an earlier call left behind, so one card can be shown again and again, as the link
// list does after a refused link. The caller's string is overwritten in both outcomes: with the
// code on confirm, with an empty text otherwise.
bool CustomerArticleLinkCard::run(Mode mode, const QString& code, const QString& name, QString& chosen) {
    mode_ = mode;
    result_.clear();
    chosenCode->clear();
    chosenName->clear();
    fixedCode->setText(code);
    fixedName->setText(name);
    chosenLabel->setText(mode == ArticleForCustomer ? QStringLiteral(" Codice Articolo")
                                                    : QStringLiteral(" Codice Cliente"));
    chosenCode->setFocus();
    const bool ok = exec() == QDialog::Accepted;
    chosen = ok ? result_ : QString();
    return ok;
}

void CustomerArticleLinkCard::pick() {
    try {
        const Picker& picker = mode_ == CustomerForArticle ? customerPicker() : articlePicker();
        // An empty std::function would throw when called, so an unset picker ends here quietly.
        if (!picker) return;
        // A picker closed without a choice leaves the previous code and name in place.
        if (const auto choice = picker(this)) {
            chosenCode->setText(choice->code.trimmed());
            chosenName->setText(choice->description.trimmed());
        }
    } catch (const std::exception& e) {
        // Qt does not support exceptions leaving a slot or event handler, and both lead here, so
        // the error becomes a message.
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

// An empty code keeps the card open with a warning, so an accepted card always carries a code.
void CustomerArticleLinkCard::confirm() {
    result_ = chosenCode->text().trimmed();
    if (!result_.isEmpty()) {
        accept();
        return;
    }
    Messages::warning(mode_ == CustomerForArticle ? QStringLiteral(" Codice Cliente Richiesto")
                                                  : QStringLiteral(" Codice Articolo Richiesto"));
    chosenCode->setFocus();
}

bool CustomerArticleLinkCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == chosenCode) {
        if (event->type() == QEvent::FocusIn) statusBar->showMessage(QStringLiteral(">>>>>F2=LISTA"));
        if (event->type() == QEvent::FocusOut) statusBar->clearMessage();
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // The keypad flag is masked out before the comparison: plain F2 opens the list, while
            // Shift+F2 or Ctrl+F2 goes on to the normal handling.
            if (k->key() == Qt::Key_F2 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                pick();
                // Returning true consumes the key, so the line edit does not see it as well.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Qt deletes the child widgets later, in the base class destructor, when this class's members are
// already gone. A signal sent by a child at that stage must not reach handlers that use them.
CustomerArticleLinkCard::~CustomerArticleLinkCard() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
