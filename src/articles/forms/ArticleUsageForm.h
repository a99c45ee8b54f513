#pragma once

// Where an article is used (TFDOCCHKXART), shown before it is deleted: the documents that hold
// it and the bill-of-materials lines in which it is parent or component, with a word on each
// list. It deletes nothing: "&Elimina" lets the list go on, "Chiudi (ALT-F4)" stops it.

#include <QDialog>

class QLabel;
class QPushButton;

namespace quarvo {

class DataGrid;

class ArticleUsageForm : public QDialog {
    Q_OBJECT
public:
    explicit ArticleUsageForm(QWidget* parent = nullptr);

    // Shows the article's usage modally: true when the operator chose "&Elimina".
    bool CheckArticolo(const QString& code, const QString& description);
    // Reads both lists (as showing does).
    void load(const QString& code, const QString& description);

    void done(int result) override;

private:
    DataGrid* documentsGrid;
    DataGrid* bomGrid;
    QLabel* documentsLabel;
    QLabel* bomLabel;
    QPushButton* deleteButton;
    QPushButton* closeButton;
};

// The check on a form of its own.
bool CheckArticolo(const QString& code, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
