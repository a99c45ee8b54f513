/*
 * Runs a modal dialog that creates, shows or changes one link between a supplier, the supplier's
 * article code and the internal article code. Each insert or show call sets a mode and goes
 * through startNew or startShown, which fill the fields, let applyMode enable what the mode may
 * change, and wait in exec. Typing a figure feeds recomputeNet, leaving a changed supplier or
 * internal code looks up its name, and confirm checks, posts and accepts. The outcome is left in
 * savedKey_ or savedSupplier_, cleared at each start and again on cancel or close. modify turns a
 * shown link into a changeable one in place.
 */
#include "articles/forms/SupplierArticleLinkCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "articles/SupplierArticleLinks.h"
#include "articles/forms/ArticlePicker.h"
#include "articles/forms/SupplierArticleLinkParts.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/SupplierLookup.h"

#include <QCloseEvent>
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

// Text of spaces only counts as blank and gives 0, so nullopt is left for text that
// ParseTypedNumber does not take.
std::optional<Decimal> LinkNumber(const QString& text) {
    if (text.trimmed().isEmpty()) return Decimal(0);
    return ParseTypedNumber(text);
}

namespace {

const QString F2Hint = QStringLiteral(">>>>>F2=LISTA");

// Gives the field its caption and number format through SetNumberField: 18 digits with 6 decimals
// for the two amounts and 4 for the discounts. record() reads these fields back with
// NumberFieldValue, so a new figure should be built here too.
QLineEdit* numberEdit(QWidget* parent, const QString& name, const QString& caption, int decimals) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    SetNumberField(e, caption, NumberFormat::numeric(18, decimals));
    return e;
}

} // namespace

// Builds the widgets once; which of them are enabled depends on the mode and is settled later by
// applyMode. The slots run inside RunGuarded because an exception must not escape into Qt's event
// loop.
SupplierArticleLinkCard::SupplierArticleLinkCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFORART"));
    setWindowTitle(QStringLiteral("Legami cod-forn cod-art."));
    supplierEdit = NewUpperCaseEdit(this, QStringLiteral("EditCodFor"), 15, false);
    supplierButton = new QToolButton(this);
    supplierButton->setText(QStringLiteral("..."));
    // Tab passes over the button and a click on it leaves the focus where it was.
    supplierButton->setFocusPolicy(Qt::NoFocus);
    supplierName = new QLabel(this);
    supplierName->setObjectName(QStringLiteral("EDescCodFor"));
    supplierArticleEdit = NewUpperCaseEdit(this, QStringLiteral("EditCodArtFor"), 26, false);
    articleEdit = NewUpperCaseEdit(this, QStringLiteral("editCodart"), 26, false);
    articleButton = new QToolButton(this);
    articleButton->setText(QStringLiteral("..."));
    articleButton->setFocusPolicy(Qt::NoFocus);
    articleDescription = new QLabel(this);
    articleDescription->setObjectName(QStringLiteral("EDescCodArt"));
    listPriceEdit =
        numberEdit(this, QStringLiteral("DBEUltimo_List_netto"), QStringLiteral("Ultimo Listino Netto"), 6);
    discount1Edit = numberEdit(this, QStringLiteral("DBEUltimo_sconto_P1"), QStringLiteral("Ultimo Sc1"), 4);
    discount2Edit = numberEdit(this, QStringLiteral("DBEUltimo_Sconto_P2"), QStringLiteral("Ultimo Sc2"), 4);
    discount3Edit = numberEdit(this, QStringLiteral("DBEUltimo_Sconto_P3"), QStringLiteral("Ultimo Sc3"), 4);
    netEdit = numberEdit(this, QStringLiteral("DBEUltimo_Importo"), QStringLiteral("Ultimo Importo"), 6);
    // The net amount is a result of the other four figures, yet record() reads it from this field
    // like the rest, so it has to be recomputed before a link is posted.
    netEdit->setReadOnly(true);

    auto* grid = new QGridLayout;
    auto addRow = [&](const QString& caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) {
        AddLinkCardRow(grid, this, caption, a, b, c);
    };
    addRow(QStringLiteral("Codice fornitore"), supplierEdit, supplierButton, supplierName);
    addRow(QStringLiteral("Codice articolo fornitore"), supplierArticleEdit);
    addRow(QStringLiteral("Codice articolo interno"), articleEdit, articleButton, articleDescription);
    addRow(QStringLiteral("Ultimo Listino Netto"), listPriceEdit);
    addRow(QStringLiteral("Ultimo Sc1 "), discount1Edit);
    addRow(QStringLiteral("Ultimo Sc2 "), discount2Edit);
    addRow(QStringLiteral("Ultimo Sc3 "), discount3Edit);
    addRow(QStringLiteral("Ultimo Importo"), netEdit);
    grid->setColumnStretch(3, 1);

    auto* bar = new QHBoxLayout;
    confirmButton =
        AddBarButton(this, bar, QStringLiteral("BBCOnferma"), QStringLiteral("&Conferma (INS/F9) "));
    cancelButton =
        AddBarButton(this, bar, QStringLiteral("BBAnnulla"), QStringLiteral("&Annulla (ALT - F4)"));
    modifyButton = AddBarButton(this, bar, QStringLiteral("BBModifica"), QStringLiteral("&Modifica (F9)"));
    bar->addStretch();
    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("stb1"));
    statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bar);
    layout->addWidget(statusBar);

    // INS and F9 must work wherever the focus is, so the filter sits on the edits and the bar
    // buttons. The two "..." buttons take no focus and need none.
    for (QWidget* w : {static_cast<QWidget*>(supplierEdit), static_cast<QWidget*>(articleEdit),
                       static_cast<QWidget*>(supplierArticleEdit), static_cast<QWidget*>(listPriceEdit),
                       static_cast<QWidget*>(discount1Edit), static_cast<QWidget*>(discount2Edit),
                       static_cast<QWidget*>(discount3Edit), static_cast<QWidget*>(netEdit),
                       static_cast<QWidget*>(confirmButton), static_cast<QWidget*>(cancelButton),
                       static_cast<QWidget*>(modifyButton)})
        w->installEventFilter(this);
    // textEdited fires for typing but not for setText, so filling the card leaves the stored net
    // amount as it was read. editingFinished computes it once more when a field is left or Enter
    // is pressed.
    for (QLineEdit* e : {listPriceEdit, discount1Edit, discount2Edit, discount3Edit}) {
        connect(e, &QLineEdit::textEdited, this, [this] { RunGuarded([this] { recomputeNet(); }); });
        connect(e, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { recomputeNet(); }); });
    }
    connect(confirmButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { cancel(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { modify(); }); });
    connect(supplierButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { pickSupplier(); }); });
    connect(articleButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { pickArticle(); }); });
}

// True for the three new modes and the two changing ones. A mode added to the enum counts as
// editing unless it is excluded here.
bool SupplierArticleLinkCard::editing() const {
    return mode_ != Showing && mode_ != ShowingFromArticle;
}

// Loads a link into the fields. It runs before applyMode, and check at the end fills the two names
// and may also copy the internal code into a blank supplier article code.
void SupplierArticleLinkCard::fill(const records::TFART1Record& l) {
    // The whole row is kept, so that record() can carry along the columns that have no field on
    // the card.
    row_ = l;
    supplierEdit->setText(l.CODFOR.trimmed());
    supplierArticleEdit->setText(l.CODARTFOR.trimmed());
    articleEdit->setText(l.CODART.trimmed());
    listPriceEdit->setText(l.ULTIMO_LIST_NETTO.normalized().toString());
    discount1Edit->setText(l.ULTIMO_SCONTO_P1.toString(2));
    discount2Edit->setText(l.ULTIMO_SCONTO_P2.normalized().toString());
    discount3Edit->setText(l.ULTIMO_SCONTO_P3.normalized().toString());
    netEdit->setText(l.ULTIMO_IMPORTO.normalized().toString());
    // The names only: no message while a card opens.
    check(false, false);
}

// Starts from the row last filled in and overlays the three trimmed codes and the five figures, so
// the other columns keep their values. The figures should have passed the number checks first, as
// in recomputeNet and confirm.
records::TFART1Record SupplierArticleLinkCard::record() const {
    records::TFART1Record l = row_;
    l.CODFOR = supplierEdit->text().trimmed();
    l.CODARTFOR = supplierArticleEdit->text().trimmed();
    l.CODART = articleEdit->text().trimmed();
    l.ULTIMO_LIST_NETTO = NumberFieldValue(listPriceEdit);
    l.ULTIMO_SCONTO_P1 = NumberFieldValue(discount1Edit);
    l.ULTIMO_SCONTO_P2 = NumberFieldValue(discount2Edit);
    l.ULTIMO_SCONTO_P3 = NumberFieldValue(discount3Edit);
    l.ULTIMO_IMPORTO = NumberFieldValue(netEdit);
    return l;
}

// Rebuilds the net amount from the list price and the discounts as they stand in the fields. While
// a link is only shown it does nothing, so the stored amount stays on screen even when a field
// signals that editing finished.
void SupplierArticleLinkCard::recomputeNet() {
    // A figure that is not taken is named by the confirmation; nothing is computed from it.
    if (!editing() || !NumberFieldsValid(this)) return;
    const records::TFART1Record l = record();
    const Decimal net = NetLastPurchase(*DataModule::instance(), l.ULTIMO_LIST_NETTO, l.ULTIMO_SCONTO_P1,
                                        l.ULTIMO_SCONTO_P2, l.ULTIMO_SCONTO_P3);
    netEdit->setText(net.normalized().toString());
}

// Common path of the three inserts; returns once the dialog is closed, true only after a
// confirmation.
bool SupplierArticleLinkCard::startNew(Mode mode, const records::TFART1Record& link) {
    mode_ = mode;
    // InsertArticoloPerFornitore sets this flag just before the call. The other modes drop it, so
    // a card used twice does not keep the earlier choice.
    if (mode != NewForSupplier) supplierFree_ = false;
    // Without an original, confirm hands PostLink an empty one, which tells a new link from a
    // changed one.
    original_.reset();
    savedKey_.clear();
    savedSupplier_.clear();
    fill(link);
    applyMode();
    return exec() == QDialog::Accepted;
}

// Common path of the two show calls. The link is read from the database by its three codes, and
// false comes back both when it cannot be read and when the card is closed without a confirmation.
bool SupplierArticleLinkCard::startShown(Mode mode, const QString& supplier, const QString& supplierArticle,
                                         const QString& article) {
    mode_ = mode;
    savedKey_.clear();
    savedSupplier_.clear();
    // A link removed meanwhile opens no empty card that "&Modifica" would turn into a new one.
    const std::optional<records::TFART1Record> link = ReadShownLink(supplier, supplierArticle, article);
    if (!link) return false;
    // Kept apart from the edited fields: modify uses its codes to read the row again, and confirm
    // passes it to PostLink beside the new values.
    original_ = link;
    fill(*link);
    applyMode();
    return exec() == QDialog::Accepted;
}

// The article code is proposed as the supplier's code too, so for article X the operator only has
// to name the supplier if that one also calls it X. The date is today at midnight.
QString SupplierArticleLinkCard::InsertFornitorePerArticolo(const QString& article) {
    const records::TFART1Record l =
        NewLegame(QString(), article, article, QDateTime(Clock::today(), QTime(0, 0)));
    if (!startNew(NewForArticle, l)) return QString();
    return savedSupplier_;
}

bool SupplierArticleLinkCard::InsertArticoloPerFornitore(const QString& supplier) {
    // The list of all suppliers gives none: the operator names it then.
    supplierFree_ = supplier.trimmed().isEmpty();
    return startNew(NewForSupplier,
                    NewLegame(supplier, QString(), QString(), QDateTime(Clock::today(), QTime(0, 0))));
}

// The supplier stays fixed and both article codes start as `supplierArticle`, but only the
// supplier's one can be retyped. Neither savedKey_ nor savedSupplier_ is filled in this mode; the
// result is the return value.
bool SupplierArticleLinkCard::InsertLegameFornitore(const QString& supplierArticle, const QString& supplier) {
    return startNew(NewFromSupplierCode, NewLegame(supplier, supplierArticle, supplierArticle,
                                                   QDateTime(Clock::today(), QTime(0, 0))));
}

// `article` is read to find the link and written only after a confirmed change, when savedKey_
// holds supplier, supplier article and internal code in that order; index 2 is the internal one.
bool SupplierArticleLinkCard::ShowLegame(const QString& supplier, const QString& supplierArticle,
                                         QString& article) {
    if (!startShown(Showing, supplier, supplierArticle, article)) return false;
    if (savedKey_.size() == 3) article = savedKey_.at(2);
    return true;
}

bool SupplierArticleLinkCard::ShowLegameDaArticolo(const QString& article, const QString& supplier,
                                                   const QString& supplierArticle) {
    return startShown(ShowingFromArticle, supplier, supplierArticle, article);
}

// Sets the enabled state of the fields and buttons from mode_ and supplierFree_, then puts the
// focus on the first thing to fill in. It must run after each change of mode_, since the pick
// methods trust the enabled state of the code fields.
void SupplierArticleLinkCard::applyMode() {
    const bool edit = editing();
    // The supplier can be typed when the card starts from an article, or when a new link starts
    // from the list of all suppliers. An existing link never changes supplier here.
    const bool supplierOn = mode_ == NewForArticle || (mode_ == NewForSupplier && supplierFree_);
    // The internal code is open when the card starts from the supplier's side. From the article's
    // side it is the given value and stays locked.
    const bool articleOn = mode_ == NewForSupplier || mode_ == Changing;
    supplierEdit->setEnabled(supplierOn);
    supplierButton->setEnabled(supplierOn);
    articleEdit->setEnabled(articleOn);
    articleButton->setEnabled(articleOn);
    supplierArticleEdit->setEnabled(edit);
    for (QLineEdit* e : {listPriceEdit, discount1Edit, discount2Edit, discount3Edit})
        e->setEnabled(edit);
    confirmButton->setEnabled(edit);
    modifyButton->setEnabled(!edit || mode_ == NewFromSupplierCode);
    cancelButton->setEnabled(true);
    switch (mode_) {
    case NewForArticle:
        supplierEdit->setFocus();
        break;
    case NewForSupplier:
    case Changing:
        articleEdit->setFocus();
        break;
    case NewFromSupplierCode:
        supplierArticleEdit->setFocus();
        break;
    case ChangingFromArticle:
        listPriceEdit->setFocus();
        break;
    default:
        cancelButton->setFocus();
        break;
    }
}

// Refreshes the supplier name and, when the code is not found, reports through the two pointers
// instead of showing a message, so that the caller decides whether the operator sees it.
void SupplierArticleLinkCard::checkSupplier(QString* failure, QWidget** field) {
    if (!ShowLinkSupplierName(supplierEdit, supplierName)) {
        *failure = QStringLiteral("Codice fornitore errato");
        *field = supplierEdit;
    }
}

// Refreshes the description and reports an unknown or blank internal code through the pointers. It
// also changes a field: a blank supplier article code takes the internal code, whether or not that
// code was found.
void SupplierArticleLinkCard::checkArticle(QString* failure, QWidget** field) {
    const QString code = articleEdit->text().trimmed();
    std::optional<QString> description;
    if (!code.isEmpty()) description = GetDescArt(*DataModule::instance(), code);
    articleDescription->setText(description ? description->trimmed() : QString());
    if (!description) {
        *failure = QStringLiteral("Codice articolo errato");
        *field = articleEdit;
    }
    if (supplierArticleEdit->text().trimmed().isEmpty()) supplierArticleEdit->setText(code);
}

// Both lookups run even if the first fails, so both names are brought up to date. Each failure
// overwrites the one before: with supplier and article both wrong, the article message is the one
// shown.
bool SupplierArticleLinkCard::check(bool confirming, bool show) {
    QString failure;
    QWidget* field = nullptr;
    checkSupplier(&failure, &field);
    checkArticle(&failure, &field);
    // checkArticle has just copied the internal code into a blank supplier article code, so this
    // can only be true when both are blank. With internal code X and no supplier code, the link is
    // confirmed with X for both.
    if (confirming && supplierArticleEdit->text().trimmed().isEmpty()) {
        failure = QStringLiteral("Codice articolo fornitore richiesto !");
        field = supplierArticleEdit;
    }
    if (failure.isEmpty()) return true;
    if (show) {
        Messages::error(failure);
        // A field locked by the mode cannot take the focus, for example the supplier while an
        // existing link is changed.
        if (field && field->isEnabled()) field->setFocus();
    }
    return false;
}

// The order matters: the figures must be valid before the net amount is computed from them, and
// that amount and the supplier article code filled in by check must be in the fields before
// record() reads them. Each step that fails leaves the card open with what was typed.
void SupplierArticleLinkCard::confirm() {
    if (!editing()) return;
    if (!CheckNumberFields(this)) return;
    recomputeNet();
    if (!check(true, true)) return;
    const records::TFART1Record l = record();
    if (!PostLink(l, original_)) return;
    // Each caller reads its own result: the list of a supplier needs the full key to find the row
    // again, the article's side needs only the supplier code.
    if (mode_ == Changing || mode_ == NewForSupplier)
        savedKey_ = QStringList{l.CODFOR, l.CODARTFOR, l.CODART};
    if (mode_ == NewForArticle || mode_ == ChangingFromArticle) savedSupplier_ = l.CODFOR;
    accept();
}

// The saved values are cleared before closing, so a caller that reads them after a refusal finds
// nothing.
void SupplierArticleLinkCard::cancel() {
    savedKey_.clear();
    savedSupplier_.clear();
    reject();
}

// Leaves the showing modes only; in any other mode it does nothing. The fields are filled again
// from the fresh row, so the change starts from the current values and not from those first
// displayed.
void SupplierArticleLinkCard::modify() {
    if (mode_ != Showing && mode_ != ShowingFromArticle) return;
    // The row is read again: the one shown may have gone meanwhile.
    const std::optional<records::TFART1Record> link =
        ReadShownLink(original_->CODFOR, original_->CODARTFOR, original_->CODART);
    if (!link) {
        cancel();
        return;
    }
    // From here on, the row just read is what PostLink receives as the original.
    original_ = link;
    mode_ = mode_ == Showing ? Changing : ChangingFromArticle;
    fill(*link);
    applyMode();
}

void SupplierArticleLinkCard::pickSupplier() {
    if (!supplierEdit->isEnabled()) return;
    PickLinkSupplier(this, supplierEdit, supplierName);
}

// Takes code and description from the picked row without another lookup. A supplier article code
// already typed is kept; only a blank one gets the picked code.
void SupplierArticleLinkCard::pickArticle() {
    if (!articleEdit->isEnabled()) return;
    const auto article = ArticlePicker::SelectArticolo(this);
    if (!article) return;
    articleEdit->setText(article->CODART.trimmed());
    articleDescription->setText(article->DESCART.trimmed());
    if (supplierArticleEdit->text().trimmed().isEmpty())
        supplierArticleEdit->setText(article->CODART.trimmed());
}

// Handles the keys and focus changes of the watched widgets before they do. Returning true stops
// an event there; the focus events go on to the widget, which needs them itself.
bool SupplierArticleLinkCard::eventFilter(QObject* watched, QEvent* event) {
    const bool codeField = watched == supplierEdit || watched == articleEdit;
    if (codeField && event->type() == QEvent::FocusIn) {
        statusBar->showMessage(F2Hint);
        // Remembered so that leaving the field without a change costs no database lookup.
        enteredText_ = static_cast<QLineEdit*>(watched)->text();
    } else if (codeField && event->type() == QEvent::FocusOut) {
        statusBar->clearMessage();
        auto* edit = static_cast<QLineEdit*>(watched);
        // Only the name beside the code is refreshed. The failure is dropped here, as an unknown
        // code is reported at confirmation and the operator can still move freely between fields.
        if (edit->text() != enteredText_) {
            QString failure;
            QWidget* field = nullptr;
            RunGuarded([&] {
                if (edit == supplierEdit)
                    checkSupplier(&failure, &field);
                else
                    checkArticle(&failure, &field);
            });
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (codeField && k->key() == Qt::Key_F2 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            RunGuarded([&] {
                if (watched == supplierEdit)
                    pickSupplier();
                else
                    pickArticle();
            });
            return true;
        }
        // The key is offered to the card first and goes on to the widget if ignored there.
        // Shift+Insert is ignored this way and still pastes into an edit.
        if (k->key() == Qt::Key_F9 || k->key() == Qt::Key_Insert) {
            keyPressEvent(k);
            if (k->isAccepted()) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// INS and F9 press whichever button fits the mode: "&Modifica" while showing, "&Conferma" while
// entering. One key thus first opens a shown link for changes and then confirms them.
void SupplierArticleLinkCard::keyPressEvent(QKeyEvent* e) {
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (e->key() == Qt::Key_F9 || e->key() == Qt::Key_Insert)) {
        QPushButton* b = nullptr;
        if (mode_ == Showing || mode_ == ShowingFromArticle)
            b = modifyButton;
        else if (mode_ == Changing || mode_ == NewForSupplier || mode_ == NewForArticle)
            b = confirmButton;
        if (b) {
            e->accept();
            if (b->isEnabled()) {
                // Moving the focus first makes the edit being typed in finish, with its name
                // lookup and net amount, before the click acts on the fields.
                b->setFocus();
                b->click();
            }
            return;
        }
        e->ignore();
        return;
    }
    // Escape goes through cancel() and not straight to the dialog's own reject, so that the saved
    // values are cleared too.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        RunGuarded([this] { cancel(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

// Closing from the window frame does not pass through cancel(), so the saved values are cleared
// here as well.
void SupplierArticleLinkCard::closeEvent(QCloseEvent* e) {
    savedKey_.clear();
    savedSupplier_.clear();
    QDialog::closeEvent(e);
}

// The base class deletes the child widgets after this class's members are gone, so a signal sent
// by a child at that point would reach slots that use them.
SupplierArticleLinkCard::~SupplierArticleLinkCard() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
