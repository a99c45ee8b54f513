#pragma once

// "Lista documenti di carico" (TFDOKOENT): the received documents of customers or suppliers by
// type and date range, optionally of one party; "&Modifica" opens the chosen one in the editor
// its type names, and the list comes back on it. A record list read by its own filters.

#include "documents/forms/DocumentListForm.h"

#include <QStringList>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace quarvo {

class DataModule;

class LoadingDocumentList : public DocumentListForm {
public:
    explicit LoadingDocumentList(DataModule& dm, QWidget* parent = nullptr);

    // The browse mode: the customer side, the list empty, "A &Cliente" focused.
    void prepare();
    // The types of side `kind` ("C" or "F"), all unchecked, and the list emptied.
    void FillTypeList(const QString& kind);
    void ShowList();      // "&Visualizza"
    void ModifyCurrent(); // "&Modifica"

    QListWidget* types() const { return types_; }
    const QString& kind() const { return kind_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static RecordListConfig listConfig();
    void emptyList();
    void pickParty();
    void partyLeft();
    void showRowParty();
    bool supplierSide() const { return kind_ == QLatin1String("F"); }
    // The name of a party of the side shown; nullopt when there is none.
    std::optional<QString> partyName(const QString& code) const;

    DataModule& dm_;
    QString kind_ = QStringLiteral("C");
    QStringList shownCodes_;
    QRadioButton* customers_;
    QRadioButton* suppliers_;
    QListWidget* types_;
    QDateEdit* from_;
    QDateEdit* to_;
    QLabel* partyLabel_;
    QLineEdit* party_;
    QLineEdit* partyName_;
    QLineEdit* rowName_;
    QLabel* status_;
};

// The main menu's list (TFDOKOENT.ShowLoadDocuments).
void ShowLoadDocuments(QWidget* parent);

} // namespace quarvo
