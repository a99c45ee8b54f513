#pragma once

// The document lines of one article and one party (TFFDETTD): a supplier's loading lines or a
// customer's sale lines within two dates, read-only. Opened by the suppliers and the customers
// of an article.

#include <QDate>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class DataGrid;

class ArticleDocumentLineList : public QDialog {
    Q_OBJECT
public:
    explicit ArticleDocumentLineList(QWidget* parent = nullptr);

    // Prepares the form for the party and article and reads the lines (kind "F": a supplier;
    // table "FDETT" or "FDETS"). The caller shows it.
    void prepare(const QString& party, const QString& article, const QString& kind, const QString& table,
                 const QDate& from, const QDate& to);
    // Reads the lines of the stored party and article again.
    void OpenDettaglio(const QString& table, const QDate& from, const QDate& to);

    DataGrid* grid() const { return linesGrid; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString party_;
    QString article_;

    QLabel* partyLabel;
    QLineEdit* partyCode;
    QLineEdit* partyName;
    DataGrid* linesGrid;
    QPushButton* exitButton;
};

// Shows the lines modally (TFFDETTD.ShowListDETT).
void ShowListDETT(const QString& party, const QString& article, const QString& kind, const QString& table,
                  const QDate& from, const QDate& to, QWidget* parent = nullptr);

} // namespace quarvo
