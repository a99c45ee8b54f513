#pragma once

// The code field of a card: the code edit, the lookup that F2 or the "..." button opens, and the
// code's description beside it.
//
//   auto* f = new LookupField(this);
//   f->setObjectNames("DBEPROVINCIA", "BTNPROVINCIA", "LDPROVINCIA");
//   f->setPicker([this] { return ZoomGenericTable("ISOPRV", "Province", this); });
//   f->setDescriber([](const QString& code) { return provinceName(code); });   // optional
//
// A choice writes the code (and the description) into the field; a read-only edit opens nothing.

#include "app/framework/forms/lookup/LookupForm.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

namespace quarvo {

// A code field with its lookup and description.
class LookupField : public QWidget {
    Q_OBJECT
public:
    using Picker = std::function<std::optional<LookupChoice>()>;
    // The description of a typed code; empty when the code is unknown.
    using Describer = std::function<QString(const QString& code)>;

    explicit LookupField(QWidget* parent = nullptr);
    ~LookupField() override;

    void setObjectNames(const QString& codeEdit, const QString& button, const QString& description);
    void setPicker(Picker picker);
    // Shows the description label and keeps it in step with the code when editing finishes.
    void setDescriber(Describer describer);

    QLineEdit* codeEdit() const { return codeEdit_; }
    // Hidden while the field has no describer.
    QLabel* descriptionLabel() const { return descriptionLabel_; }
    bool hasDescription() const { return static_cast<bool>(describer_); }

    // The description of the code now in the edit (empty for a blank code); a describer's failed
    // read is shown and leaves it empty.
    void refreshDescription();
    // What F2 and the button do. A lookup that fails shows its error and leaves the field as it was.
    void openLookup();

signals:
    // A row was chosen and its code written into the edit.
    void chosen(const LookupChoice& choice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* codeEdit_;
    QToolButton* lookupButton_;
    QLabel* descriptionLabel_;
    QAction* lookupAction_;
    Picker picker_;
    Describer describer_;
};

} // namespace quarvo
