#pragma once

// What the editors of customer quotes and of purchase proposals share, over their session: the
// head page (party, date, delivery date, contact and notes, nationality, transport means,
// carriage, head discount, payment and bank), the lines page, the bottom with its line commands
// and the move panel ("Sposta riga"), the entries, the line commands and the end of a save.
// Each editor keeps what is its own: its names and captions (ProposalEditorLook), the line head
// handed to the line editor, its extra commands, the refusal of a line and its save.

#include "documents/forms/DocumentEditorBase.h"

#include <QString>

class QHBoxLayout;

namespace quarvo {

class DataModule;
struct DocumentEditKey;
struct LineHead;

// Where the two editors' names and captions differ.
struct ProposalEditorLook {
    QString objectName;
    QString title;
    QString articlesButton;  // the object name of "Articoli  (INS)"
    QString discountCaption; // the head discount's caption
    QString deliveryCaption; // the delivery date's caption in the detail strip
    QString cancelCaption;   // "Annulla operazione (ALT-F4)" as the editor writes it
    QString updateCaption;   // "&Aggiorna Senza Stampa  (F4)" as the editor writes it
    bool agentRow = false;   // the agent's code on the head
};

template <class Session> class ProposalEditorBase : public DocumentEditorBase {
public:
    ~ProposalEditorBase() override;

    Session& session() { return session_; }

    // ---- entries ----
    bool OpenNew(const records::TFTIPDOCRecord& type);
    bool OpenExisting(const DocumentEditKey& key);

    // ---- actions ----
    void AddArticles();       // "Articoli  (INS)"
    void ModifyCurrentLine(); // "Modifica dett. (F9)"
    void DeleteCurrentLine(); // "Elimina dett.", Ctrl+Del
    void StartMove();         // "Sposta riga"
    void ConfirmMove();       // "&OK" of the move panel
    void AbortMove();         // "&Annulla" of the move panel
    bool moving() const { return moving_; }

    void refresh() override;
    void refreshLines() override;

protected:
    ProposalEditorBase(DataModule& dm, QWidget* parent, ProposalEditorLook look);
    // Builds the editor; the derived editor's constructor calls it, so that its hooks are its own.
    void build();

    // ---- what each editor adds ----
    // What the line editor is given.
    virtual LineHead editorLineHead() const = 0;
    // Why a new line is refused before it is stored (told, the entry goes on); empty when taken.
    virtual QString lineRefusal(const DocumentLine&) const { return {}; }
    // Commands of the editor's own, after "Modifica dett." on the bottom bar, and their state.
    virtual void addOwnCommands(QWidget*, QHBoxLayout*) {}
    virtual void enableOwnCommands(bool) {}
    // "Stampa  (F7)" (`print` true) and "&Aggiorna Senza Stampa  (F4)" (`print` false).
    virtual void saveAsked(bool print) = 0;
    // After the save: closes the editor when it ended, else shows the document again and what
    // the validation refused.
    void finishSave(const DocumentSaveResult& result);

    void keyPressEvent(QKeyEvent* event) override;
    void showMovePanel(bool shown);
    void updateButtons();
    void showLines(int current) override;

    DataModule& dm_;
    Session session_;
    QWidget* commandPanel_ = nullptr;
    QWidget* movePanel_ = nullptr;
    QPushButton* articlesButton_ = nullptr;
    QPushButton* updateButton_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* moveAction_ = nullptr;
    bool moving_ = false;
    int moveFrom_ = 0;

private:
    void buildHeadPage(QWidget* page) override;
    void buildBodyPage(QWidget* page) override;
    void buildBottom(QBoxLayout* layout) override;
    EditorKeyButtons keyButtons() const override {
        return {nullptr, printButton_, articlesButton_, modifyButton_, deleteButton_};
    }
    void afterEntry() override;
    void LockDocumentKey(bool lock) override;
    ColumnCheck checkOwnColumn(const QString& column) override;
    bool taxedRateLeft(QString& message) override { return session_.rules().TaxedRateLeft(message); }

    ProposalEditorLook look_;
};

} // namespace quarvo
