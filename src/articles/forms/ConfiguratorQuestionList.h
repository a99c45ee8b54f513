#pragma once

// Questions list of the configurator (TFTBdomande): only ever a pick (from the path editor and
// the answer card), which also adds, changes and deletes questions through the question card.

#include "app/framework/forms/list/RecordListForm.h"
#include "articles/Configurator.h"

#include <optional>

namespace quarvo {

// Questions list (TFTBdomande).
class ConfiguratorQuestionList : public RecordListForm {
    Q_OBJECT
public:
    explicit ConfiguratorQuestionList(QWidget* parent = nullptr);
};

// The questions list as a pick captioned for the path of `description`; nullopt when nothing
// was picked.
std::optional<TDOMANDERecord> SelectDomanda(const QString& description, QWidget* parent = nullptr);
// The filter and sort the questions list keeps for the whole run.
BrowseState& QuestionBrowseState();

} // namespace quarvo
