#pragma once

// Root-answer card of the configurator (TFMrisp0): the description and the two fragments a root
// answer gives a coding; its codes stay locked.

#include "app/framework/forms/browse/CodeTableCard.h"

#include <optional>

class QLineEdit;

namespace quarvo {

// Root-answer card (TFMrisp0).
class ConfiguratorRootAnswerCard : public CodeTableCard {
    Q_OBJECT
public:
    explicit ConfiguratorRootAnswerCard(QWidget* parent = nullptr);
    // The root answer in view mode; true when it was changed and saved.
    bool EditRisp0(int code, const QString& familyDescription);

protected:
    void validate(const db::Row& changed) override;
    QString save(const db::Row& row) override;
    std::optional<db::Row> rowForModify() override;
    void modeApplied() override;

private:
    std::optional<db::Row> readAnswer(int code);
    QLineEdit* descriptionEdit;
};

} // namespace quarvo
