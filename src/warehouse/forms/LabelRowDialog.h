#pragma once

// The row of the label queue (TFNEWLAB), "Aggiungi riga etichette": an article (typed, read as a
// barcode or picked with F2) and its number of labels; or, for an article already chosen, the
// number alone.

#include <QDialog>
#include <QString>

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;

namespace quarvo {

class LabelRowDialog : public QDialog {
    Q_OBJECT
public:
    // Free: the article is typed; Locked: article and description are given and only the count
    // is entered.
    enum class Entry { Free, Locked };

    explicit LabelRowDialog(QWidget* parent = nullptr);
    ~LabelRowDialog() override;

    // Prepares the dialog as its entries do, without showing it.
    void prepare(Entry entry, const QString& article, const QString& description, int count);

    // "&Conferma": refused with its message and the cursor on the faulty field.
    void accept() override;

    QString article() const { return article_; }
    int count() const { return count_; }

    // The entries: true results when confirmed.
    static std::optional<std::pair<QString, int>> AddRow(QWidget* parent = nullptr);
    static std::optional<int> AddRowForArticle(const QString& article, const QString& description,
                                               QWidget* parent = nullptr);
    static std::optional<int> EditCount(const QString& article, const QString& description, int count,
                                        QWidget* parent = nullptr);

    // Looks the typed article up as a barcode or a code (leaving the field does it).
    void lookUpArticle();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickArticle();

    Entry entry_ = Entry::Free;
    QString article_;
    int count_ = 0;
    QLineEdit* articleEdit;
    QLineEdit* descriptionEdit;
    QLineEdit* countEdit;
    QLabel* statusLabel;
};

} // namespace quarvo
