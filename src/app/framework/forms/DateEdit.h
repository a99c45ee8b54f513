#pragma once

// The program's date box: dd/mm/yyyy typed as over a mask. Digits fill the day, the month and
// the year in turn; a separator ("/", "." or "-") closes the section being typed (one digit is
// read as 0d) or is passed over where the section just filled itself. A whole date typed over a
// box that holds one is that date, however often it is typed. The program's empty date (the
// minimum, 1 January 1900) shows empty; clearing the whole text gives it.
//
// A text typed that makes no date (31/02, a year of less than four digits) is refused when the
// box is left: the date shown before stays, the message names the field (setFieldName) and
// the box takes the focus back with its text selected.

#include <QDateEdit>
#include <QString>

namespace quarvo {

class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    DateEdit(QDate date, QWidget* parent);

    // The caption of the field, named by the message of a refused date; without one, the label
    // the form shows for the box (its form-layout row, or a label with the box as buddy).
    void setFieldName(const QString& name) { fieldName_ = name; }
    const QString& fieldName() const { return fieldName_; }
    QString caption() const;

    // True while the box shows the empty date.
    bool isEmptyDate() const { return date() <= minimumDate(); }

    // The date typed and not yet taken is taken now (as on leaving the box): false when it makes
    // no date, after the message.
    bool takeTypedDate();

    // The message of a refused date of `field`.
    static QString RefusedText(const QString& field, const QString& typed);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // What the sections hold while a date is typed.
    struct Typing {
        QString parts[3];
        int section = 0;
        QString typed;           // the digits typed into the current section
        bool justFilled = false; // the previous section filled itself: a separator is passed over
    };
    void startTyping();
    void typeDigit(QChar digit);
    void typeSeparator();
    void closeSection();
    void showTyping();
    QString typingText() const;
    void refuse(const QString& typed);
    // The text of the date held, shown again.
    void showCurrentDate();

    QString fieldName_;
    bool typing_ = false;
    Typing t_;
    bool refusing_ = false;
};

} // namespace quarvo
