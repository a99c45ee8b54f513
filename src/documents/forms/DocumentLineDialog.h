#pragma once

// The line editor "Riga documento" (TFRIGBOL) that every document editor opens to enter or
// change one line. The entries (see documents/DocumentLine.h for the whole API):
//
//   std::optional<DocumentLine> NewLine(head, line, parent)
//   std::optional<DocumentLine> NewLineArticleMode(head, line, parent)
//   std::optional<DocumentLine> EditLine(head, line, parent)
//   std::optional<DocumentLine> EditLineFromArticleCode(head, line, autoConfirm, parent)
//
// Each returns the confirmed line, or nullopt on cancel; the caller's line is only read.
// Fields the dialog does not handle in a case (defects without quality check, counter-account
// without its panel, agents without the agents' panel, the delivery date without
// ConDataConsegna, ClassePrezzo, Cdc) come back as the caller passed them.

#include "app/framework/forms/lookup/LookupForm.h"
#include "documents/DocumentLine.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quarvo {

class DataModule;
class DateEdit;

class DocumentLineDialog : public QDialog {
    Q_OBJECT
public:
    using Entry = DocumentLineEditor::Entry;

    // The pick lists of other subsystems, set once at start-up (ProgramAssembly). A picker left
    // empty keeps its button disabled; the article and VAT-code lists have defaults.
    struct Pickers {
        std::function<std::optional<LookupChoice>(const QString& party, QWidget* parent)> article;
        std::function<std::optional<QString>(const QString& supplier, QWidget* parent)> supplierArticle;
        std::function<std::optional<LookupChoice>(QWidget* parent)> unit;
        std::function<std::optional<LookupChoice>(QWidget* parent)> defect;
        std::function<std::optional<NumberedChoice>(const QString& title, QWidget* parent)> agent;
        std::function<std::optional<NumberedChoice>(QWidget* parent)> counterAccount;
    };
    static void setPickers(Pickers pickers);
    static Pickers& pickers();

    explicit DocumentLineDialog(DataModule& dm, QWidget* parent = nullptr);

    ~DocumentLineDialog() override;

    // Fills the dialog for an entry and runs it modally; the confirmed line or nullopt.
    std::optional<DocumentLine> run(Entry entry, const LineHead& head, const DocumentLine& line,
                                    bool autoConfirm = false);

    DocumentLineEditor& editor() { return editor_; }

    // Recomputes and, when every number could be read, confirms (INS, the confirm button and
    // the auto-confirmation).
    void confirmLine();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void pull(); // fields into the editor
    void push(); // editor into the fields
    void applyMode();
    void focusField(LineField field);
    QWidget* fieldWidget(LineField field) const;
    void pickFor(QObject* field);
    void articleCodeLeft();
    void amountsChanged(const std::function<void()>& step);
    void updateAgents();

    DataModule& dm_;
    DocumentLineEditor editor_;
    bool autoConfirm_ = false;
    bool syncing_ = false;
    QString loadedCode_;

    QRadioButton* articleRadio_;
    QRadioButton* descriptionRadio_;
    QWidget* articlePanel_;
    QWidget* descriptionPanel_;
    QLabel* descriptionCaption_;
    QLineEdit* codeEdit_;
    QPushButton* articleButton_;
    QPushButton* supplierButton_;
    QLineEdit* descriptionEdit_;
    QPlainTextEdit* articleMemo_;
    QLineEdit* unitEdit_;
    QPushButton* unitButton_;
    QLineEdit* qtyEdit_;
    QLineEdit* priceEdit_;
    QLineEdit* vatInclusiveEdit_;
    std::array<QLineEdit*, 3> discountEdits_;
    QLineEdit* amountEdit_;
    QLineEdit* vatRateEdit_;
    QLineEdit* vatCodeEdit_;
    QPushButton* vatButton_;
    QLabel* vatDescription_;
    QLabel* deliveryLabel_;
    DateEdit* deliveryEdit_;
    QWidget* defectPanel_;
    QLineEdit* defectEdit_;
    QPushButton* defectButton_;
    QLabel* defectDescription_;
    QWidget* counterPanel_;
    QLineEdit* counterEdit_;
    QPushButton* counterButton_;
    QLabel* counterDescription_;
    QWidget* supplierOrderPanel_;
    QLabel* referenceCostLabel_;
    QLabel* supplierPriceLabel_;
    QPlainTextEdit* descriptionMemo_;
    QWidget* agentsPanel_;
    std::array<QLineEdit*, 3> agentEdits_;
    std::array<QPushButton*, 3> agentButtons_;
    std::array<QLabel*, 3> agentNames_;
    std::array<QLineEdit*, 3> agentPercentEdits_;
    std::array<QLineEdit*, 3> agentAmountEdits_;
    std::array<QLineEdit*, 3> agentValueEdits_;
    QLabel* statusLabel_;
};

// The entries of the line editor (one dialog per call, on the data module of the program).
std::optional<DocumentLine> NewLine(const LineHead& head, const DocumentLine& line,
                                    QWidget* parent = nullptr);
std::optional<DocumentLine> NewLineArticleMode(const LineHead& head, const DocumentLine& line,
                                               QWidget* parent = nullptr);
std::optional<DocumentLine> EditLine(const LineHead& head, const DocumentLine& line,
                                     QWidget* parent = nullptr);
std::optional<DocumentLine> EditLineFromArticleCode(const LineHead& head, const DocumentLine& line,
                                                    bool autoConfirm, QWidget* parent = nullptr);

} // namespace quarvo
