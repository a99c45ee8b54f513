#pragma once

// Web data import form (TfrmNF_LOAD_UTENTI): the counts of the web shop's ten tables
// ("Aggiorna situazione"), then the run that downloads them into the staging tables and makes
// the conversions ("Scarica e aggiorna"), with the rows read, appended and overwritten per table,
// the status of the run and its memo; the download log opens at the end of a run. "Interrompi"
// cancels a count or a download under way; "Cambia password" replaces or forgets the password
// of the service's user kept in this workstation's keyring.

#include "webimport/StagingDownload.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quarvo::webimport {

class WebDataClient;
class WebImportRun;

class WebImportForm : public QDialog, private ImportObserver {
    Q_OBJECT
public:
    explicit WebImportForm(QWidget* parent = nullptr);
    ~WebImportForm() override;

    // "Aggiorna situazione".
    void updateCounts();
    // "Scarica e aggiorna".
    void runImport();
    // "Interrompi".
    void cancelRequest();
    // "Cambia password".
    void changePassword();
    bool running() const { return running_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    struct Boxes {
        QLineEdit* count = nullptr;
        QLineEdit* inserted = nullptr;
        QLineEdit* updated = nullptr;
    };
    // The client of this form's life (its cookies last as long), made at first use.
    WebDataClient* client();
    void setRunning(bool on);
    // After a failed count or run: a password the server refused is forgotten, so that the
    // next attempt asks for it. The message to add, empty when nothing was forgotten.
    QString forgetRefusedPassword();

    void statusLine(const QString& text) override;
    void memoLine(const QString& text) override;
    void clearMemo() override;
    void progressRange(int maximum) override;
    void progress(int position) override;
    void tableCounters(const StagingTable& table, int inserted, int updated) override;
    void breathe() override;
    void cancellable(bool on) override;

    std::unique_ptr<WebDataClient> client_;
    QHash<QString, Boxes> boxes_; // by staging table name
    QLabel* statusLabel = nullptr;
    QPlainTextEdit* memo = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* countsButton = nullptr;
    QPushButton* runButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* passwordButton = nullptr;
    bool running_ = false;
    bool countsDone_ = false;
};

// The menu command: the form, modal.
void ShowWebImport(QWidget* parent);

} // namespace quarvo::webimport
