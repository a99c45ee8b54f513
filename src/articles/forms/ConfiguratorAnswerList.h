#pragma once

// The answers of one configurator question (TFTBrisposte, "Lista risposte per la domanda:"),
// added, changed and deleted through the answer card. It holds no transaction of its own.

#include "app/framework/forms/browse/CodeTableBrowse.h"

namespace quarvo {

// Answers list (TFTBrisposte).
class ConfiguratorAnswerList : public CodeTableBrowse {
    Q_OBJECT
public:
    ConfiguratorAnswerList(int question, const QString& questionText, QWidget* parent = nullptr);

protected:
    void insertRow() override;
    void modifyRow() override;
    void deleteRow() override;

private:
    int question_;
};

// The answers of a question (TFTBrisposte.BrowseRisposte).
void BrowseRisposte(int question, const QString& questionText, QWidget* parent = nullptr);

} // namespace quarvo
