/*
 * Sets up a two-level grid editor, with classes above and the subclasses of the current class
 * below, and adds this pair of tables' defaults, checks and captions to the base form. The link
 * runs from CODICE of CLASSIPROD to CATEGORIA of SOTTOCLASSI. The overrides call the base step and
 * add their own work, and a refusal by the base check ends the override at once. Two free
 * functions open the form, one to maintain the tables and one to pick a class with its current
 * subclass.
 */
#include "articles/forms/ProductClassEditor.h"

#include "app/data/DataModule.h"
#include "app/data/DataSetHelpers.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/ProductClasses.h"

#include <QTableView>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

// CODICE and DESCRIZIONE name columns in both tables; CATEGORIA is the class code as stored in a
// subclass row.
const QString Codice = QStringLiteral("CODICE");
const QString Descrizione = QStringLiteral("DESCRIZIONE");
const QString Categoria = QStringLiteral("CATEGORIA");

// Writes a text back only when it changed, so that an untouched NULL stays NULL.
void putText(DataSet& ds, const QString& name, const QString& value) {
    if (ds.text(name) != value) ds.setValue(name, value);
}

} // namespace

ProductClassEditor::ProductClassEditor(QWidget* parent) : MasterDetailEditForm(parent) {
    setObjectName(QStringLiteral("TfrmClassi"));
    setWindowTitle(QStringLiteral("Classi/Sottoclassi prodotto"));
    GridEditConfig classes;
    // The condition that is always true lets further conditions be appended with "and".
    classes.baseSql.add(QStringLiteral(" select * from classiProd where 1 = 1 "));
    classes.table = QStringLiteral("CLASSIPROD");
    classes.selectSql = QStringLiteral(" select * from classiProd where 1 = 1 $KEYS ");
    classes.keyColumns = {Codice};
    classes.columns = {{Codice, QStringLiteral("Codice Classe"), 90},
                       {Descrizione, QStringLiteral("Descrizione "), 320}};
    classes.caption = QStringLiteral("CLASSI");
    classes.inGridEdit = true;
    classes.duplicate = false;
    configure(classes);

    // The class code is part of the subclass key but stays out of sight, since the current class
    // row already tells it and initNewDetailRow fills it in.
    GridColumn categoria{Categoria, QStringLiteral("Classe"), 60};
    categoria.visible = false;
    DetailGridConfig subclasses;
    subclasses.table = QStringLiteral("SOTTOCLASSI");
    // The key needs both columns because a subclass code is distinct only inside its class: "01"
    // may stand under class "A" and under class "B".
    subclasses.keyColumns = {Codice, Categoria};
    subclasses.linkColumn = Categoria;
    subclasses.masterColumn = Codice;
    subclasses.columns = {categoria,
                          {Codice, QStringLiteral("Sottoclasse"), 90},
                          {Descrizione, QStringLiteral("Descrizione Sottoclasse"), 320}};
    subclasses.inGridEdit = true;
    configureDetail(subclasses);
}

void ProductClassEditor::afterMainOpened() {
    masterGrid()->view()->setFocus();
    // Any earlier sort is dropped first, so the grid opens by column 0, the class code, before the
    // base step runs.
    masterGrid()->clearSort();
    masterGrid()->sortByColumn(0, Qt::AscendingOrder);
    MasterDetailEditForm::afterMainOpened();
}

void ProductClassEditor::initNewRow(DataSet& q) {
    MasterDetailEditForm::initNewRow(q);
    // Texts start empty and not NULL. This runs after the base step, so these values win where
    // both set the same column.
    for (const char* c : {"CODICE", "DESCRIZIONE", "NOTES", "FRIGO", "MOVIMENTA", "TIPO", "CODSOT"})
        q.setValue(QLatin1String(c), QString());
    q.setValue(QStringLiteral("DATAREG"), Clock::now());
    q.setValue(QStringLiteral("UTENTE"), QStringLiteral("ADMIN"));
}

bool ProductClassEditor::validateRow(DataSet& q) {
    if (!MasterDetailEditForm::validateRow(q)) return false;
    // The code is compared and stored trimmed and in capitals: " ab1 " becomes "AB1", so codes
    // that differ only in case or outer spaces count as the same class.
    const QString code = q.text(Codice).trimmed().toUpper();
    const QString message = CheckClasseRow(code, q.text(Descrizione));
    if (!message.isEmpty()) {
        Messages::warning(message);
        return false;
    }
    putText(q, Codice, code);
    // Only a new row is looked up: an edited row is already in the table and would be found as its
    // own duplicate. The code was written back just before, so a refused row already shows its
    // normalised form.
    if (q.state() == DataSet::State::Insert && ExistsClasse(*DataModule::instance(), code)) {
        Messages::warning(ClasseEsistenteText(code));
        masterEditRow()->focusColumn(Codice);
        return false;
    }
    return true;
}

bool ProductClassEditor::mayDeleteRow() {
    if (!MasterDetailEditForm::mayDeleteRow()) return false;
    // The database is asked about subclasses only when masterInUse() holds. A class that still has
    // some is then refused with a message, so that they are not left without their class.
    if (masterInUse() && HasSottoClassi(*DataModule::instance(), mainQuery().text(Codice))) {
        Messages::warning(SottoClassiEsistentiText());
        return false;
    }
    return true;
}

void ProductClassEditor::afterDetailOpened() {
    MasterDetailEditForm::afterDetailOpened();
    // With no class row there is nothing to name, so the caption is cleared. Otherwise it carries
    // the trimmed description: " Pasta " gives "SOTTOCLASSI DI: Pasta".
    detailGrid()->setCaption(IsDataSetEmpty(mainQuery()) ? QString()
                                                         : QStringLiteral("SOTTOCLASSI DI: ") +
                                                               mainQuery().text(Descrizione).trimmed());
}

void ProductClassEditor::initNewDetailRow(DataSet& q) {
    MasterDetailEditForm::initNewDetailRow(q);
    // Ties the new subclass to the class row current above it. The column is hidden in the grid,
    // so the operator has no cell to enter it in.
    q.setValue(Categoria, mainQuery().text(Codice));
    for (const char* c : {"CODICE", "DESCRIZIONE", "MOVIMENTA", "TIPO", "FRIGO"})
        q.setValue(QLatin1String(c), QString());
    q.setValue(QStringLiteral("ARROTONDAMENTO"), QVariant::fromValue(Decimal(0)));
    q.setValue(QStringLiteral("DATAREG"), Clock::now());
    q.setValue(QStringLiteral("UTENTE"), QStringLiteral("ADMIN"));
}

bool ProductClassEditor::validateDetailRow(DataSet& q) {
    if (!MasterDetailEditForm::validateDetailRow(q)) return false;
    const QString code = q.text(Codice).trimmed().toUpper();
    // Used in this form for the checks; only the subclass code is written back to the row.
    const QString classCode = q.text(Categoria).trimmed().toUpper();
    const QString message = CheckSottoClasseRow(code, classCode, q.text(Descrizione));
    if (!message.isEmpty()) {
        Messages::warning(message);
        detailEditRow()->setFocus();
        return false;
    }
    putText(q, Codice, code);
    // The lookup takes class and code together, so the same code under another class is no
    // duplicate. As with classes, it is made for new rows only.
    if (q.state() == DataSet::State::Insert && ExistsSottoClasse(*DataModule::instance(), classCode, code)) {
        Messages::warning(SottoClasseEsistenteText(code));
        return false;
    }
    return true;
}

void BrowseClassiProdotto(QWidget* parent) {
    std::unique_ptr<ProductClassEditor> frm;
    // Covers the construction of the form alone; browse() runs outside the try block.
    try {
        frm = std::make_unique<ProductClassEditor>(parent);
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("errore create..") + QString::fromLocal8Bit(e.what()));
        return;
    }
    frm->browse();
}

std::optional<ProductClassChoice> SelectClasseSottoclasse(const QString& currentClass, QWidget* parent) {
    std::unique_ptr<ProductClassEditor> frm;
    try {
        frm = std::make_unique<ProductClassEditor>(parent);
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("errore create..") + QString::fromLocal8Bit(e.what()));
        return std::nullopt;
    }
    // Opens on the current class by its trimmed code, and leaving without a pick returns before
    // the choice is filled.
    if (!frm->pickRowAt(QStringLiteral("Codice"), currentClass.trimmed())) return std::nullopt;
    ProductClassChoice choice;
    choice.classCode = frm->selection().text(Codice).trimmed();
    choice.classDescription = frm->selection().text(Descrizione).trimmed();
    // A class without subclasses leaves subclassCode as nullopt, which callers can tell apart from
    // a subclass with an empty code. The detail row is read while the form still exists, since the
    // query belongs to it.
    if (!IsDataSetEmpty(frm->detailQuery())) {
        choice.subclassCode = frm->detailQuery().text(Codice).trimmed();
        choice.subclassDescription = frm->detailQuery().text(Descrizione).trimmed();
    }
    return choice;
}

} // namespace quarvo
