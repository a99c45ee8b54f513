#pragma once

// Question card of the configurator (TFMdomande, "Scheda domanda"): a new question, one viewed
// and changed, or one deleted; "Risposte" lists its answers in every mode (during an insert,
// those of the code drawn for it).

#include "app/framework/forms/browse/CodeTableCard.h"

#include <optional>

class QLineEdit;

namespace quarvo {

// Question card (TFMdomande).
class ConfiguratorQuestionCard : public CodeTableCard {
    Q_OBJECT
public:
    explicit ConfiguratorQuestionCard(QWidget* parent = nullptr);
    bool InsertDomanda();
    bool EditDomanda(int code);
    bool DeleteDomanda(int code);
    // The code of the question shown (the one drawn during an insert).
    int questionCode() const;

protected:
    void validate(const db::Row& changed) override;
    QString save(const db::Row& row) override;
    std::optional<db::Row> rowForModify() override;
    void modeApplied() override;
    void confirmDelete() override;

private:
    std::optional<db::Row> readQuestion(int code, const QString& failure);
    void showAnswers();
    QLineEdit* descriptionEdit;
};

} // namespace quarvo
