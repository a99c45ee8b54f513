#pragma once

// The answers of one configurator question (TFTBrisposte, "Lista risposte per la domanda:"),
// added, changed and deleted through the answer card, in the upkeep's transaction.

#include "app/framework/forms/list/RecordListForm.h"

namespace quarvo {

// Answers list (TFTBrisposte).
class ConfiguratorAnswerList : public RecordListForm {
    Q_OBJECT
public:
    ConfiguratorAnswerList(int question, const QString& questionText, QWidget* parent = nullptr);
};

// The answers of a question (TFTBrisposte.BrowseRisposte).
void BrowseRisposte(int question, const QString& questionText, QWidget* parent = nullptr);

} // namespace quarvo
