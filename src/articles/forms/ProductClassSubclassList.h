#pragma once

// The product subclass browse (TFTBSottoClassi), "Gestione SottoClassi": lists the subclasses
// with the notes of the current one beside them, sorts them by subclass, class or description
// (the search box follows the sorted column), lets the operator add, change and delete them
// through the subclass card, and picks one of a class for the callers (SelectSottoClasse).

#include "app/framework/forms/list/RecordListForm.h"
#include "app/records/ArticleRecords.h"

#include <optional>

class QPlainTextEdit;

namespace quarvo {

// Product subclass browse (TFTBSottoClassi).
class ProductClassSubclassList : public RecordListForm {
    Q_OBJECT
public:
    explicit ProductClassSubclassList(BrowseState* kept = nullptr, QWidget* parent = nullptr);

    // Lists the subclasses of `classCode` only (the filter shows "Filtrata !"; "&Visualizza
    // tutto" lists every class's) and inserts new ones into that class.
    void limitToClass(const QString& classCode);
    // The class given to limitToClass.
    const QString& selectedClass() const { return selectedClass_; }

private:
    void showNotes();

    QString selectedClass_;
    QPlainTextEdit* notesView;
};

// The subclass browse in its select mode over the subclasses of `classCode`; the picked
// subclass, or nullopt when none was picked.
std::optional<records::TSOTTOCLASSIRecord> SelectSottoClasse(const QString& classCode,
                                                             QWidget* parent = nullptr);

// The filter and sort the subclass browse keeps for the whole run.
BrowseState& ProductSubclassBrowseState();

} // namespace quarvo
