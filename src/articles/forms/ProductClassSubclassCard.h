#pragma once

// The card of one product subclass (TFMSottoClassi), "Inserimento/Modifica Sottoclassi ": the
// class (picked with "?", its description beside it), the subclass code, the description and
// the notes. It inserts a subclass of any class, or of a given one, or shows one and, after
// "&Modifica (F9)", changes its description and notes.

#include "app/framework/forms/browse/CodeTableCard.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace quarvo {

class LookupField;

// Product subclass card (TFMSottoClassi).
class ProductClassSubclassCard : public CodeTableCard {
    Q_OBJECT
public:
    explicit ProductClassSubclassCard(QWidget* parent = nullptr);

    // The subclass in view mode; true when it was changed and saved. A subclass that cannot be
    // read shows "Errore di riposizionamento 01" and the card is not shown.
    bool ShowSottoClasse(const QString& classCode, const QString& subclass);
    // A new subclass of a class the operator enters; true when it was saved.
    bool InsertSottoClasse();
    // A new subclass of `classCode`; its code when it was saved, nullopt when the card was left.
    std::optional<QString> InsertSottoClasseDi(const QString& classCode);

    QString savedClass() const;
    QString savedCode() const;

protected:
    void validate(const db::Row& changed) override;
    QString save(const db::Row& row) override;
    std::optional<db::Row> rowForModify() override;
    void modeApplied() override;
    QString saveErrorPrefix() const override { return QStringLiteral("Errore in inserimento :"); }

private:
    std::optional<db::Row> readSubclass(const QString& classCode, const QString& subclass);
    bool insertInto(const QString& classCode, CodeTableCardMode mode);
    void showClassDescription();

    LookupField* classField;
    QLineEdit* codeEdit;
    QLineEdit* descriptionEdit;
    QPlainTextEdit* notesEdit;
};

} // namespace quarvo
