#pragma once

// Answer card of the configurator (TFMrisposte, "Risposta"): the answer's text, its code and
// description fragments, the next question ("?" picks it), the two components and the two
// partial codes with their positions (1 to 26).

#include "app/framework/forms/browse/CodeTableCard.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace quarvo {

// Answer card (TFMrisposte).
class ConfiguratorAnswerCard : public CodeTableCard {
    Q_OBJECT
public:
    explicit ConfiguratorAnswerCard(QWidget* parent = nullptr);
    bool InsertRisposta(int question);
    bool EditRisposta(int code);
    bool DeleteRisposta(int code);

protected:
    void validate(const db::Row& changed) override;
    QString save(const db::Row& row) override;
    std::optional<db::Row> rowForModify() override;
    void modeApplied() override;
    void confirmDelete() override;

private:
    std::optional<db::Row> readAnswer(int code, const QString& failure);
    void showNextQuestion();
    void pickNextQuestion();
    QLineEdit* descriptionEdit;
    QLineEdit* nextEdit;
    QLineEdit* partial1Edit;
    QLineEdit* partial2Edit;
    QLabel* nextText;
};

} // namespace quarvo
