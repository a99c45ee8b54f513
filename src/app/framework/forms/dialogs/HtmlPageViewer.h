#pragma once

// A page of HTML shown in the program's own window (Qt draws it: no browser is needed), with the
// files it comes from named under it.

#include <QDialog>

class QLabel;
class QTextBrowser;

namespace quarvo {

class HtmlPageViewer : public QDialog {
    Q_OBJECT
public:
    explicit HtmlPageViewer(QWidget* parent = nullptr);
    // Loads the page of `htmlPath`; false (and the file system's message shown) when it cannot
    // be read. `files` is the line under the page that names where it comes from.
    bool loadPage(const QString& title, const QString& htmlPath, const QString& files);
    // Shows the page modally; nothing when it cannot be read (the message is shown).
    static void ShowPage(const QString& title, const QString& htmlPath, const QString& files,
                         QWidget* parent = nullptr);

private:
    QTextBrowser* pageView;
    QLabel* filesLabel;
};

} // namespace quarvo
