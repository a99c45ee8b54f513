/*
 * Lists the phases of one article and lets the operator insert, change and delete them. Most of
 * the behaviour is handed to the base list as a configuration: the query, the key and the
 * callbacks that open a WorkPhaseCard or delete a phase. When the current row changes, a callback
 * comes back to showWorkedArticle(), which copies two columns of that row into the boxes above the
 * grid. ShowCicliArticolo() builds the list and runs it until it closes.
 */
#include "production/forms/WorkCycleList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "production/WorkCycles.h"
#include "production/forms/WorkPhaseCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace quarvo {

namespace {

const QString Phase = QStringLiteral("FC_FASE");

// The callbacks capture article and description by value, because they are kept in the
// configuration and run after this function's arguments are gone.
RecordListConfig cycleConfig(const QString& article, const QString& description) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFCICLIXART");
    c.caption = QStringLiteral("Cicli di Lavorazione per Articolo ");
    c.table = QStringLiteral("FCICLIXART");
    // The outer join keeps phases whose worked article is blank or missing from FART2; their
    // DESCART is then null.
    c.sql = {QStringLiteral("select C.*, A.DESCART from FCICLIXART C left outer join FART2 A on A.CODART = "
                            "C.FC_ART_LAV where C.FC_CODART = ? "),
             {article}};
    c.columns = {{Phase, QStringLiteral("N.FASE"), 70},
                 {QStringLiteral("FC_CODICE"), QStringLiteral("Fase"), 90},
                 {QStringLiteral("FC_DESCRI"), QStringLiteral("Descrizione Fase"), 240},
                 {QStringLiteral("FC_MAK"), QStringLiteral("Macchina"), 120},
                 {QStringLiteral("FC_MAK_FASE"), QStringLiteral("Mac.Lav."), 70},
                 {QStringLiteral("FC_CADENZA"), QStringLiteral("Cadenza"), 90, ColFormat::Decimal}};
    // The phase number alone is enough as key because the query is bound to one article.
    c.keyColumns = {Phase};
    c.defaultSortColumn = Phase;
    c.insertKeyAdds = true;
    c.insertRepeats = true;
    c.insertReturnsToRow = true;
    c.gridButton = true;
    c.gridCaption = QStringLiteral("Cicli di Lavorazione per Articolo ") + article + QLatin1Char('-') +
                    description + QLatin1Char('-');
    c.texts.close = QStringLiteral("&Esci (ALT- F4)");
    c.texts.insert = QStringLiteral("&Nuovo (INS o F8 )");
    c.texts.modify = QStringLiteral("&Modifica (F9)");
    c.texts.remove = QStringLiteral("&Elimina ");
    c.texts.openFailed = QStringLiteral("Archivio Cicli per Articolo non disponibile:");
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione fase ?");
    c.texts.deleteFailed = QStringLiteral("Errore in cancellazione record:\n");
    // Each insertion gets a card of its own. It returns the number actually saved, in the form of
    // the list's one-column key, or nothing when the card gives none.
    c.insertWithCard = [article, description](RecordListForm& list) -> std::optional<db::Params> {
        WorkPhaseCard card(&list);
        const auto phase = card.InsertPhase(article, description);
        if (!phase) return std::nullopt;
        return db::Params{*phase};
    };
    c.modifyWithCard = [article, description](RecordListForm& list, const db::Row& row) {
        WorkPhaseCard card(&list);
        return card.ShowPhase(article, description, static_cast<int>(row.integer(Phase)));
    };
    c.activated = [](RecordListForm& list) { list.modifyRow(); };
    c.currentRowChanged = [](RecordListForm& list) {
        // While the base constructor runs, the object is not yet a WorkCycleList for Qt, so the
        // cast gives null and a row change at that moment is ignored.
        if (auto* cycle = qobject_cast<WorkCycleList*>(&list)) cycle->showWorkedArticle();
    };
    c.deleteRow = [article](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(
            DeletePhase(*DataModule::instance(), article, static_cast<int>(row.integer(Phase))));
    };
    return c;
}

} // namespace

WorkCycleList::WorkCycleList(const QString& article, const QString& description, QWidget* parent)
    : RecordListForm(cycleConfig(article.trimmed(), description.trimmed()), nullptr, parent) {
    // The worked article of the current phase, above the grid.
    QWidget* strip = headPanel();
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Articolo Lavorato "), strip));
    workedCodeEdit = NewNamedEdit(strip, QStringLiteral("workedCodeEdit"));
    workedDescriptionEdit = NewNamedEdit(strip, QStringLiteral("workedDescriptionEdit"));
    for (QLineEdit* e : {workedCodeEdit, workedDescriptionEdit}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        row->addWidget(e);
    }
    workedDescriptionEdit->setMinimumWidth(320);
    row->addStretch();
    strip->setVisible(true);
}

void WorkCycleList::showWorkedArticle() {
    // The boxes are null until the constructor has made them, and a call before that does nothing.
    // Later, with no current row, both boxes are emptied, so no article of a former row stays on
    // show.
    if (!workedCodeEdit) return;
    const db::Row* row = currentRecord();
    workedCodeEdit->setText(row ? row->text(QStringLiteral("FC_ART_LAV")).trimmed() : QString());
    workedDescriptionEdit->setText(row ? row->text(QStringLiteral("DESCART")).trimmed() : QString());
}

void ShowCicliArticolo(const QString& article, const QString& description, QWidget* parent) {
    std::unique_ptr<WorkCycleList> list;
    if (!MakeGuarded(QStringLiteral("FFCICLIXART REPORT"),
                     [&] { list = std::make_unique<WorkCycleList>(article, description, parent); }))
        return;
    list->exec();
}

} // namespace quarvo
