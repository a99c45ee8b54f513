#pragma once

// The coding of a new article by the configurator (TFinsDaMot, "Codifica tramite motore"): the
// family's root answers, then the questions of the chosen path, one answer each; the code, the
// description lines, the components and the two partial codes grow as answers are chosen. The
// article list's "Nuovo (Ins)" calls CodificaArticolo when SwManutenzioneMotore is on.

#include "articles/Configurator.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace quarvo {

// Coding form (TFinsDaMot).
class ConfiguratorCodingDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConfiguratorCodingDialog(QWidget* parent = nullptr);

    // Starts the walk on the family picked.
    void start(const TMOTOFAMRecord& family);
    ArticleCoding& coding() { return coding_; }

    // "&Selez.  >>": the current answer (none on an empty list) is applied and the walk goes on;
    // the form ends with OK when the walk is done.
    void select();
    // "&Annulla": the walk stops, the form ends with cancel.
    void cancelCoding();

    void reject() override;

private:
    void refresh();
    void search(const QString& text);

    ArticleCoding coding_;
    QLineEdit* questionEdit_;
    QTableWidget* answersGrid_;
    QLineEdit* searchEdit_;
    QLineEdit* codeEdit_;
    QListWidget* descriptionList_;
    QListWidget* componentList_;
    QLineEdit* partial1Edit_;
    QLineEdit* partial2Edit_;
    QPushButton* selectButton_;
    QPushButton* cancelButton_;
};

// One coding: the family pick, the walk and, at its end, the article with its bill of
// materials. ok and the code as the coding gives them; false with an empty code when the family
// pick or the walk was abandoned.
CodingResult CodificaArticolo(QWidget* parent = nullptr);

} // namespace quarvo
