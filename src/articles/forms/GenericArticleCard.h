#pragma once

// Card of one specific article of a generic article (TFMFGENERICI), "Inserimento/Modifica
// specifici per generico ": the specific's code (F2 picks among the articles that are not
// generic), its priority and its validity. The row is written when confirmed, in the
// transaction the caller holds or in a short one of its own; a row the database refuses keeps
// the card open with the database's message.

#include "articles/GenericArticles.h"

#include <QDialog>

#include <optional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace quarvo {

class LookupField;

class GenericArticleCard : public QDialog {
    Q_OBJECT
public:
    explicit GenericArticleCard(QWidget* parent = nullptr);

    // A new specific of the generic: the key of the row written, or nullopt when left.
    std::optional<GenericSpecificKey> InsertSpecifico(const QString& generic,
                                                      const QString& genericDescription);
    // Changes the row of generic, specific, priority and end of validity; true when confirmed,
    // with the new priority and end of validity. A row that cannot be read shows "Errore di
    // riposizionamento 01" and gives false.
    bool EditSpecifico(const QString& generic, const QString& genericDescription, const QString& specific,
                       int& priority, QDate& validTo);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Mode { Insert = 1, Modify = 2 };
    void fill(const GenericSpecificRow& row, const QString& genericDescription);
    void confirm();

    Mode mode_ = Mode::Insert;
    GenericSpecificRow row_;
    GenericSpecificKey original_;
    std::optional<GenericSpecificKey> saved_;

    QLineEdit* genericCodeEdit;
    QLineEdit* genericDescriptionEdit;
    LookupField* specificField;
    QLineEdit* priorityEdit;
    QLineEdit* referenceEdit;
    QDateEdit* validFromEdit;
    QDateEdit* validToEdit;
    QStatusBar* statusBar;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
