#include "documents/forms/DocumentListForm.h"

#include "app/framework/forms/grid/DataGrid.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace quarvo {

namespace {

RecordListConfig documentList(RecordListConfig c) {
    // Read with filters of its own: no search box, filter popup or coloured titles, and a title
    // click orders the rows already read.
    c.browsePopup = false;
    c.columnSearchBox = false;
    c.colouredTitles = false;
    c.titleSorts = false;
    c.loadsOnShow = false;
    c.hidesUnusedButtons = true;
    c.texts.close = QStringLiteral("&Esci (ALT-F4)");
    c.texts.openFailed = QStringLiteral("Archivio non disponibile:");
    return c;
}

} // namespace

DocumentListForm::DocumentListForm(RecordListConfig config, const QString& closeName, QWidget* parent)
    : RecordListForm(documentList(std::move(config)), nullptr, parent) {
    QPushButton* close = closeButton();
    close->setObjectName(closeName);
    buttonBar()->removeWidget(close);
    buttonBar()->addWidget(close);
}

bool DocumentListForm::readList(db::SqlFragment sql) {
    setQuery(std::move(sql));
    if (loadList()) return true;
    grid()->close();
    return false;
}

} // namespace quarvo
