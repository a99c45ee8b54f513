#pragma once

// The small card of a new customer-article link (TFMFCLIXART): shows the fixed side (a
// customer or an article) and asks for the other one, chosen only through its picker (F2 or
// the "..." button). It writes nothing: the caller adds the link.

#include "app/framework/forms/lookup/LookupForm.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace quarvo {

class CustomerArticleLinkCard : public QDialog {
    Q_OBJECT
public:
    // 35: an article for a customer; 16: a customer for an article.
    enum Mode { ArticleForCustomer = 35, CustomerForArticle = 16 };

    // The pickers: code and name of the party or article chosen. The customer picker belongs
    // to the partners' forms and is set where the program is put together; without it F2 opens
    // nothing. The article picker defaults to the article lookup.
    using Picker = std::function<std::optional<LookupChoice>(QWidget* parent)>;
    static void setCustomerPicker(Picker pick);
    static void setArticlePicker(Picker pick);

    explicit CustomerArticleLinkCard(QWidget* parent = nullptr);

    ~CustomerArticleLinkCard() override;

    // True and the chosen code on "&Conferma"; false and empty otherwise.
    bool SelectArticoloPerCliente(const QString& customer, const QString& name, QString& article);
    bool SelectClientePerArticolo(const QString& article, const QString& description, QString& customer);

    Mode mode() const { return mode_; }
    // What F2 and the button do.
    void pick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool run(Mode mode, const QString& code, const QString& name, QString& chosen);
    void confirm();

    Mode mode_ = ArticleForCustomer;
    QString result_;

    QLineEdit* fixedCode;
    QLineEdit* fixedName;
    QLabel* chosenLabel;
    QLineEdit* chosenCode;
    QToolButton* chosenButton;
    QLineEdit* chosenName;
    QStatusBar* statusBar;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
