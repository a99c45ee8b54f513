#pragma once

// The card shared by the plants and the warehouses: one row in insert, modify, view or delete
// mode, with "&Conferma" (F9), "&Modifica" (F9 while viewing) and "&Esci". The table's card gives
// its fields, checks and statements; the caller owns the transaction of an insert or a change.

#include <QDialog>

#include <optional>

class QGridLayout;
class QPushButton;

namespace quarvo {

class PlantWarehouseCard : public QDialog {
    Q_OBJECT
public:
    enum class CardMode { Insert = 1, Modify = 2, View = 7, Delete = 10 };

    CardMode mode() const { return mode_; }

    // "&Conferma": checks and saves (insert, modify) or deletes after a question.
    void accept() override;
    // "&Esci": the pending row is dropped.
    void reject() override;

protected:
    PlantWarehouseCard(const QString& objectName, const QString& caption, const QString& modifyCaption,
                       QWidget* parent);

    // Where the table's card lays out its fields (label in column 0).
    QGridLayout* fieldsLayout() const { return fields_; }
    QPushButton* exitButton() const { return exitButton_; }

    // Shows the card in `mode` over the fields as filled; true when it closes with OK.
    bool run(CardMode mode);

    // The fields by mode (insert: all; modify: all but the key; view and delete: none) and the
    // focus (insert: the first key field; modify: the first other field).
    virtual void enableFields(CardMode mode) = 0;
    struct Failure {
        QString message;
        QWidget* field;
    };
    // The table's checks; the failure to report, or nullopt.
    virtual std::optional<Failure> check() = 0;
    // Writes the row (insert or update): the error text, empty on success.
    virtual QString post(bool insert) = 0;
    // Deletes the row shown: the error text, empty on success.
    virtual QString deleteRow() = 0;
    // "&Modifica": reads the row again into the fields; false when it cannot be read.
    virtual bool readAgain() = 0;
    // The key handed back to the list: set after a save, cleared when the card is left.
    virtual void keepKey(bool saved) = 0;

    void keyPressEvent(QKeyEvent* e) override;

private:
    void showMode();
    void modify();
    void confirm();

    CardMode mode_ = CardMode::View;
    QGridLayout* fields_;
    QPushButton* confirmButton;
    QPushButton* modifyButton;
    QPushButton* exitButton_;
};

} // namespace quarvo
