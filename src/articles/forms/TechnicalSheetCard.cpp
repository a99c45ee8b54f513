/*
 * Shows, creates and changes the technical sheet of one article in a modal card. SchedaTecnica
 * asks whether a sheet exists and opens the card in view or insert mode accordingly. sheet_ holds
 * the record throughout: showSheet copies it into the controls, collect copies the controls back,
 * and confirm has it checked and written. mode_ decides which steps are open: modify works only
 * from View and leads to Modify, while confirm works only in Insert and Modify. The card ends as
 * accepted only after a write that reported no failure.
 */
#include "articles/forms/TechnicalSheetCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/ShownRead.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "articles/ArticleServices.h"
#include "articles/ProductClasses.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

// Twelve significant digits hide binary rounding and drop trailing zeros: 1250.0 shows as "1250",
// and the sum of 0.1 and 0.2 as "0.3".
QString number(double v) {
    return QString::number(v, 'g', 12);
}

// A typed measure by the rule of typed numbers ("NaN", "inf" and exponents are no measure),
// empty as 0.
std::optional<double> parseMeasure(const QString& text) {
    // Blank and wrong input are kept apart: a blank field gives 0.0, whereas nullopt means the
    // text is no number and makes collect stop.
    if (text.trimmed().isEmpty()) return 0.0;
    const std::optional<Decimal> v = ParseTypedNumber(text);
    return v ? std::optional<double>(v->toDouble()) : std::nullopt;
}

} // namespace

TechnicalSheetCard::TechnicalSheetCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FMFARTEC"));
    setWindowTitle(QStringLiteral("Scheda Tecnica per Articolo"));

    // These six fields describe the article, not the sheet, so they are read-only in every mode
    // and setEditable leaves them alone.
    codeEdit = edit(this, "codeEdit", true);
    descriptionEdit = edit(this, "descriptionEdit", true);
    classEdit = edit(this, "classEdit", true);
    classDescription = edit(this, "classDescription", true);
    subclassEdit = edit(this, "subclassEdit", true);
    subclassDescription = edit(this, "subclassDescription", true);
    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    // The fixed size is also the box into which showSheet scales the image. The placeholder text
    // stays as long as no image can be decoded.
    picture->setFixedSize(160, 120);
    picture->setFrameShape(QFrame::Box);
    picture->setAlignment(Qt::AlignCenter);
    picture->setText(QStringLiteral("IMMAGINE"));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Articolo  "), this), 0, 0);
    top->addWidget(codeEdit, 0, 1);
    top->addWidget(descriptionEdit, 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Classe Prod."), this), 1, 0);
    top->addWidget(classEdit, 1, 1);
    top->addWidget(classDescription, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Sotto Classe"), this), 2, 0);
    top->addWidget(subclassEdit, 2, 1);
    top->addWidget(subclassDescription, 2, 2);
    top->addWidget(picture, 0, 3, 3, 1);

    heightEdit = edit(this, "heightEdit");
    depthEdit = edit(this, "depthEdit");
    widthEdit = edit(this, "widthEdit");
    weightEdit = edit(this, "weightEdit");
    radiusEdit = edit(this, "radiusEdit");
    kitchenTopEdit = edit(this, "kitchenTopEdit");
    kitchenTopEdit->setMaxLength(2);
    shapeCombo = new QComboBox(this);
    shapeCombo->setObjectName(QStringLiteral("shapeCombo"));
    for (const char* s : SheetShapes)
        shapeCombo->addItem(QLatin1String(s));
    shapeWord = edit(this, "shapeWord", true);
    descriptionMemo = new QPlainTextEdit(this);
    descriptionMemo->setObjectName(QStringLiteral("descriptionMemo"));
    // Connected only after the combo is filled and shapeWord exists. Adding the first item already
    // changes the current text, and an earlier connection would have called refreshShapeWord with
    // no field to write to.
    connect(shapeCombo, &QComboBox::currentTextChanged, this, [this] { refreshShapeWord(); });

    auto* body = new QFormLayout;
    body->addRow(QStringLiteral("Altezza ( in mm )"), heightEdit);
    body->addRow(QStringLiteral("Profondita ( in mm )"), depthEdit);
    body->addRow(QStringLiteral("Larghezza ( in mm )"), widthEdit);
    body->addRow(QStringLiteral("Peso ( in Kg. )"), weightEdit);
    body->addRow(QStringLiteral("Raggio ( in mm )"), radiusEdit);
    body->addRow(QStringLiteral("Componente Piano Cucina (S/N)"), kitchenTopEdit);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->addWidget(shapeCombo);
    shapeRow->addWidget(shapeWord, 1);
    body->addRow(QStringLiteral("Geometria Componente"), shapeRow);
    body->addRow(QStringLiteral("Descrizione  Tecnica"), descriptionMemo);

    auto* bar = new QHBoxLayout;
    loadButton = AddBarButton(this, bar, QStringLiteral("loadButton"), QStringLiteral("&Carica"));
    loadButton->setEnabled(false);
    bar->addStretch();
    modifyButton =
        AddBarButton(this, bar, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (INS o F9)"));
    confirmButton =
        AddBarButton(this, bar, QStringLiteral("confirmButton"), QStringLiteral("&Conferma  (INS o F9)"));
    cancelButton =
        AddBarButton(this, bar, QStringLiteral("cancelButton"), QStringLiteral("&Annulla  (ALT-F4)"));
    connect(modifyButton, &QPushButton::clicked, this, [this] { modify(); });
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addLayout(bar);
    resize(760, 520);
}

void TechnicalSheetCard::refreshShapeWord() {
    shapeWord->setText(ShapeWord(shapeCombo->currentText()));
}

// Confirm and modify are enabled in opposition, so only one of them can be clicked at a time.
// Cancel stays available in both states.
void TechnicalSheetCard::setEditable(bool on) {
    for (QLineEdit* e : {heightEdit, depthEdit, widthEdit, weightEdit, radiusEdit, kitchenTopEdit})
        e->setEnabled(on);
    shapeCombo->setEnabled(on);
    descriptionMemo->setEnabled(on);
    confirmButton->setEnabled(on);
    modifyButton->setEnabled(!on);
}

// Fills the head of the card. The lookups are not essential: an article, class or subclass that is
// not found leaves its fields blank on a new card. A database error skips the remaining lookups
// and is shown, but the callers are not told and open the card all the same.
void TechnicalSheetCard::prepare(const QString& code) {
    DataModule& dm = *DataModule::instance();
    codeEdit->setText(code.trimmed());
    try {
        if (const auto a = GetArticolo(dm, code.trimmed())) {
            descriptionEdit->setText(a->DESCART.trimmed());
            classEdit->setText(a->CLASSEPROD.trimmed());
            subclassEdit->setText(a->SOTTOCLASSE.trimmed());
            if (!a->CLASSEPROD.trimmed().isEmpty()) {
                if (const auto c = GetClasse(dm, a->CLASSEPROD.trimmed()))
                    classDescription->setText(c->Descrizione.trimmed());
            }
            if (!a->SOTTOCLASSE.trimmed().isEmpty()) {
                // The subclass is looked up with the class code as well, so its code alone does
                // not select the description.
                if (const auto s = GetSottoClasse(dm, a->CLASSEPROD.trimmed(), a->SOTTOCLASSE.trimmed()))
                    subclassDescription->setText(s->Descrizione.trimmed());
            }
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
}

void TechnicalSheetCard::showSheet() {
    heightEdit->setText(number(sheet_.FT_ALTEZZA));
    depthEdit->setText(number(sheet_.FT_PROFONDITA));
    widthEdit->setText(number(sheet_.FT_LARGHEZZA));
    weightEdit->setText(number(sheet_.FT_PESO));
    radiusEdit->setText(number(sheet_.FT_RAGGIO));
    kitchenTopEdit->setText(sheet_.FT_FLAG_PC);
    // The selector shows the stored shape, so that confirming keeps it; a code outside the three
    // is offered as it is.
    int at = shapeCombo->findText(sheet_.FT_GEOMETRIA.trimmed());
    // modify calls showSheet a second time; by then an added code is found in the list and is not
    // added twice. Trimming before both the search and the insertion is what makes the two match.
    if (at < 0) {
        shapeCombo->addItem(sheet_.FT_GEOMETRIA.trimmed());
        at = shapeCombo->count() - 1;
    }
    shapeCombo->setCurrentIndex(at);
    // Called directly because the combo sends no signal when the wanted entry is already the
    // current one.
    refreshShapeWord();
    descriptionMemo->setPlainText(sheet_.FT_DESCR_TECNICA);
    const QImage image = QImage::fromData(sheet_.FT_IMAGE);
    // The image keeps its proportions within the 160 by 120 box: one of 1600 by 900 becomes 160 by
    // 90. Data that give no image leave the label as it was.
    if (!image.isNull())
        picture->setPixmap(QPixmap::fromImage(image.scaled(picture->size(), Qt::KeepAspectRatio)));
}

bool TechnicalSheetCard::InsertSchedaTecnica(const QString& code) {
    mode_ = SheetMode::Insert;
    // sheet_ has to be set before showSheet reads it. prepare matters beyond display, since
    // collect later takes the article code from codeEdit.
    sheet_ = NewTechnicalSheet(code);
    prepare(code);
    showSheet();
    setEditable(true);
    heightEdit->setFocus();
    return exec() == QDialog::Accepted;
}

bool TechnicalSheetCard::ShowSchedaTecnica(const QString& code) {
    mode_ = SheetMode::View;
    const std::optional<TechnicalSheetRecord> read =
        ReadShownRow(QStringLiteral("Errore di riposizionamento 01"),
                     [&] { return ReadTechnicalSheet(*DataModule::instance(), code); });
    // With no row to show, the card is not opened at all and the caller gets false, just as after
    // a cancel.
    if (!read) return false;
    sheet_ = *read;
    prepare(code);
    showSheet();
    setEditable(false);
    modifyButton->setFocus();
    return exec() == QDialog::Accepted;
}

void TechnicalSheetCard::modify() {
    // In Insert, or on a second call in Modify, going on would replace what the user has typed
    // with the stored values.
    if (mode_ != SheetMode::View) return;
    std::optional<TechnicalSheetRecord> read;
    try {
        // The sheet is read again so that editing starts from the row as it is stored now, not as
        // it was when the card opened. If the read fails or finds nothing, the card remains in
        // View with its old content.
        read = ReadTechnicalSheet(*DataModule::instance(), sheet_.FT_CODART);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    if (!read) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return;
    }
    sheet_ = *read;
    showSheet();
    // The mode changes only once the fresh record is on screen, so confirm cannot write before
    // that.
    mode_ = SheetMode::Modify;
    setEditable(true);
    heightEdit->setFocus();
}

// Copies the controls into sheet_ and returns false at the first measure that is not a number.
// Fields without a control here, such as FT_IMAGE, keep the value they had in sheet_ and so go
// along with the write.
bool TechnicalSheetCard::collect() {
    struct Measure {
        QLineEdit* edit;
        double* value;
    };
    // Pairs each field with its target, so that the five measures share one check and one message.
    // The order decides which wrong field gets the focus first.
    const Measure measures[] = {{heightEdit, &sheet_.FT_ALTEZZA},
                                {depthEdit, &sheet_.FT_PROFONDITA},
                                {widthEdit, &sheet_.FT_LARGHEZZA},
                                {weightEdit, &sheet_.FT_PESO},
                                {radiusEdit, &sheet_.FT_RAGGIO}};
    // Values are stored one by one: if the third is wrong, the first two are already in sheet_.
    // The next confirm collects everything afresh, and nothing is written to the database in
    // between.
    for (const Measure& m : measures) {
        const auto v = parseMeasure(m.edit->text());
        if (!v) {
            Messages::warning(QStringLiteral("Valore numerico errato"));
            m.edit->setFocus();
            return false;
        }
        *m.value = *v;
    }
    sheet_.FT_CODART = codeEdit->text().trimmed();
    sheet_.FT_FLAG_PC = kitchenTopEdit->text();
    sheet_.FT_GEOMETRIA = shapeCombo->currentText();
    sheet_.FT_DESCR_TECNICA = descriptionMemo->toPlainText();
    return true;
}

void TechnicalSheetCard::confirm() {
    // The mode is tested first, so in View the controls are not even copied into sheet_. A failed
    // collect has already shown its own message.
    if (mode_ == SheetMode::View || !collect()) return;
    const SheetCheck check = CheckTechnicalSheet(sheet_);
    if (!check.ok()) {
        Messages::warning(check.message);
        // The focus goes to the field the check complains about; whatever is neither weight nor
        // height leads to the kitchen top field. The card stays open and nothing has been written.
        switch (check.field) {
        case SheetField::Weight:
            weightEdit->setFocus();
            break;
        case SheetField::Height:
            heightEdit->setFocus();
            break;
        default:
            kitchenTopEdit->setFocus();
            break;
        }
        return;
    }
    QString failure;
    try {
        DataModule& dm = *DataModule::instance();
        // Failures come in two ways, as a returned text or as an exception. Both end up in
        // failure, where empty means the write succeeded.
        failure =
            mode_ == SheetMode::Insert ? InsertTechnicalSheet(dm, sheet_) : UpdateTechnicalSheet(dm, sheet_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Errore in inserimento :") + failure);
        // Unlike a failed check, a failed write closes the card. Ending as rejected makes the
        // caller see false, as it would after a cancel.
        reject();
        return;
    }
    accept();
}

bool SchedaTecnica(const QString& code, const QString& description, QWidget* parent) {
    Q_UNUSED(description);
    std::unique_ptr<TechnicalSheetCard> card;
    // The card is built before the database is asked, and if that fails no query is made. The
    // unique_ptr deletes the card on each way out, after its modal run has ended.
    if (!MakeGuarded(QStringLiteral("FMFARTEC REPORT"),
                     [&] { card = std::make_unique<TechnicalSheetCard>(parent); }))
        return false;
    bool exists = false;
    try {
        // Only the existence is asked here; ShowSchedaTecnica reads the record itself and copes
        // with a sheet that cannot be found by then. If the query fails neither mode can be
        // chosen, so the card is not shown and the answer is false.
        exists = HasTechnicalSheet(*DataModule::instance(), code);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio FARTEC non disponibile !") + e.message());
        return false;
    }
    return exists ? card->ShowSchedaTecnica(code) : card->InsertSchedaTecnica(code);
}

} // namespace quarvo
