/*
 * Runs a small modal dialog that yields an article with a number of labels, or the number alone
 * when the caller has fixed the article. The static entries build it, let prepare set its state,
 * run it and read the result after acceptance. While the article is free, leaving its field or
 * Enter from a barcode reader goes to lookUpArticle, which turns a barcode into the article's
 * code, and F2 fills the field from a list. accept checks article and count again and stores them
 * in article_ and count_, which stay empty and 0 until then.
 */
#include "warehouse/forms/LabelRowDialog.h"

#include "warehouse/LabelQueue.h"

#include "app/framework/forms/FormTeardown.h"

#include "app/data/BarcodeServices.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace quarvo {

LabelRowDialog::LabelRowDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFNEWLAB"));
    setWindowTitle(QStringLiteral("Aggiungi riga etichette"));
    articleEdit = NewUpperCaseEdit(this, QStringLiteral("articleEdit"), 26, false);
    descriptionEdit = new QLineEdit(this);
    descriptionEdit->setObjectName(QStringLiteral("descriptionEdit"));
    descriptionEdit->setReadOnly(true);
    countEdit = new QLineEdit(this);
    countEdit->setObjectName(QStringLiteral("countEdit"));
    statusLabel = new QLabel(QStringLiteral("F2=Lista"), this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Articolo"), articleEdit);
    fields->addRow(QString(), descriptionEdit);
    fields->addRow(QStringLiteral("N.Etich."), countEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    AddConfirmCancelBar(this, layout, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    layout->addWidget(statusLabel);
    articleEdit->installEventFilter(this);
    countEdit->installEventFilter(this);
    descriptionEdit->installEventFilter(this);
    // A locked article field can still lose the focus and report its end of editing; the test on
    // entry_ keeps that from looking up the given article and rewriting its description.
    connect(articleEdit, &QLineEdit::editingFinished, this, [this] {
        if (entry_ == Entry::Free) RunGuarded([this] { lookUpArticle(); });
    });
    resize(460, 160);
}

// The article field reports its end of editing while the dialog is destroyed.
LabelRowDialog::~LabelRowDialog() {
    // Has to happen here, while the dialog's own members exist: the base class destructor deletes
    // the child widgets later, and the editingFinished handler reads entry_.
    DisconnectFromChildren(this);
}

// Call before exec. Setting the text from code does not emit editingFinished, so filling the
// article starts no look-up. The former result is wiped, so a reused dialog cannot hand out an old
// article or count.
void LabelRowDialog::prepare(Entry entry, const QString& article, const QString& description, int count) {
    entry_ = entry;
    articleEdit->setText(article.trimmed());
    descriptionEdit->setText(description.trimmed());
    countEdit->setText(QString::number(count));
    articleEdit->setReadOnly(entry == Entry::Locked);
    article_.clear();
    count_ = 0;
}

void LabelRowDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored; the focus then stays where the user left it.
    if (e->spontaneous()) return;
    if (entry_ == Entry::Free) {
        articleEdit->setFocus();
    } else {
        countEdit->setFocus();
        countEdit->selectAll();
    }
}

bool LabelRowDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == articleEdit && event->type() == QEvent::FocusIn)
        statusLabel->setText(QStringLiteral(">>>>>F2=LISTA"));
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F2 && watched == articleEdit && entry_ == Entry::Free) {
            RunGuarded([this] { pickArticle(); });
            return true;
        }
        // A barcode reader ends its code with Enter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Settings().BarcodeEnabled &&
            entry_ == Entry::Free) {
            RunGuarded([this] { lookUpArticle(); });
            // Enter is swallowed in the article field, so the reader's closing Enter does not
            // press the default button and confirm the row too early. From the other watched
            // fields it goes on to the dialog after the look-up.
            return watched == articleEdit;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LabelRowDialog::pickArticle() {
    const std::optional<LookupChoice> chosen = ZoomFart2Article(QString(), QStringLiteral("Articoli"), this);
    if (!chosen) return;
    articleEdit->setText(chosen->code.trimmed());
    descriptionEdit->setText(chosen->description.trimmed());
    countEdit->setFocus();
}

void LabelRowDialog::lookUpArticle() {
    const QString typed = articleEdit->text().trimmed().toUpper();
    // An empty field is passed over silently, so the user can leave it without a warning; accept
    // still refuses it.
    if (typed.isEmpty()) return;
    QString article;
    QString description;
    Decimal price;
    // The searches of FindArticleByBarcode without its till department, which a label needs not.
    if (FindArticleByBarcodeNetPrice(*DataModule::instance(), typed, article, description, price)) {
        // The field now holds the article's code instead of the barcode typed, which is what
        // accept needs, as it searches with GetArticolo by code. The price is an output of the
        // search that the dialog does not use.
        articleEdit->setText(article.trimmed());
        descriptionEdit->setText(description.trimmed());
        return;
    }
    // The typed text stays in the field for correction; the marker in the description blocks
    // nothing, and accept makes its own check.
    Messages::warning(QStringLiteral("NESSUN ARTICOLO trovato con il barcode inserito "));
    descriptionEdit->setText(QStringLiteral("--INESISTENTE---"));
}

void LabelRowDialog::accept() {
    const auto refuse = [](const QString& text, QWidget* field) {
        Messages::warning(text);
        field->setFocus();
    };
    const QString article = articleEdit->text().trimmed();
    // An empty article skips the read and stays false, so it gets the same refusal as an unknown
    // one. When RunGuarded reports a failed read, accept ends with the dialog open and does not
    // claim that the article is missing.
    bool exists = false;
    if (!article.isEmpty() &&
        !RunGuarded([&] { exists = GetArticolo(*DataModule::instance(), article).has_value(); }))
        return;
    if (!exists) return refuse(QStringLiteral("Articolo inesistente !"), articleEdit);
    bool whole = false;
    // Empty text, a fraction such as 2.5 and a number too large for int all leave whole false.
    // Zero is caught next, before the queue's check, so it gets its own message.
    const int count = countEdit->text().trimmed().toInt(&whole);
    if (!whole) return refuse(QStringLiteral("Errore conversione Quantità"), countEdit);
    if (count == 0) return refuse(QStringLiteral("Numero Etichette  a 0 !!!"), countEdit);
    // The queue's own check: what it refuses from the terminal it refuses here.
    if (const QString error = LabelCountError(count); !error.isEmpty()) return refuse(error, countEdit);
    article_ = article;
    count_ = count;
    QDialog::accept();
}

namespace {

// Gives nullopt both when the dialog could not be built and when it was cancelled. The result is
// taken while the dialog is still alive, since the unique_ptr destroys it on return.
template <class Result>
std::optional<Result> runDialog(QWidget* parent, const std::function<void(LabelRowDialog&)>& prepare,
                                const std::function<Result(LabelRowDialog&)>& result) {
    std::unique_ptr<LabelRowDialog> dialog;
    if (!MakeGuarded(QStringLiteral("FNEWLAB"), [&] { dialog = std::make_unique<LabelRowDialog>(parent); }))
        return std::nullopt;
    prepare(*dialog);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return result(*dialog);
}

} // namespace

// The count starts at 0, which accept refuses, so a row cannot be confirmed without entering a
// number.
std::optional<std::pair<QString, int>> LabelRowDialog::AddRow(QWidget* parent) {
    return runDialog<std::pair<QString, int>>(
        parent, [](LabelRowDialog& d) { d.prepare(Entry::Free, {}, {}, 0); },
        [](LabelRowDialog& d) { return std::make_pair(d.article(), d.count()); });
}

std::optional<int> LabelRowDialog::AddRowForArticle(const QString& article, const QString& description,
                                                    QWidget* parent) {
    return runDialog<int>(
        parent, [&](LabelRowDialog& d) { d.prepare(Entry::Locked, article, description, 0); },
        [](LabelRowDialog& d) { return d.count(); });
}

// Starts from the present count, which showEvent selects so that typing replaces it. The article
// is locked, yet accept still checks that it exists.
std::optional<int> LabelRowDialog::EditCount(const QString& article, const QString& description, int count,
                                             QWidget* parent) {
    return runDialog<int>(
        parent, [&](LabelRowDialog& d) { d.prepare(Entry::Locked, article, description, count); },
        [](LabelRowDialog& d) { return d.count(); });
}

} // namespace quarvo
