#pragma once

// The search box above a list: finds rows of its grid (DataSource) by one column (DataField)
// while the operator types. It never changes the data: its text is only the search key.
// The search runs when the typing pauses (timer, IntTimeSearch ms), on every change
// (AutoSearch), on Enter and when the box loses the focus. Kinds: locate the first row that
// begins with the text (UseLocate), keep only the rows in the key range of the text (UseRange),
// filter the rows (UseFilter), or go to the nearest key (none of them).

#include <QLineEdit>
#include <QPointer>

class QTimer;

namespace quarvo {

class DataGrid;

// The incremental search edit (TDBEditSearch).
class SearchEdit : public QLineEdit {
    Q_OBJECT
public:
    // How a search finds rows: the first row that begins with the text, the rows in the key
    // range of the text, a filter on the text, or the nearest key.
    enum class SearchKind { Locate, Range, Filter, NearestKey };

    explicit SearchEdit(QWidget* parent = nullptr);
    ~SearchEdit() override;

    void setDataSource(DataGrid* grid) { grid_ = grid; }
    DataGrid* DataSource() const { return grid_; }
    void setDataField(const QString& field) { field_ = field; }
    QString DataField() const { return field_; }

    bool ActiveTimer() const { return activeTimer_; }
    void setActiveTimer(bool on);
    bool AutoSearch() const { return autoSearch_; }
    void setAutoSearch(bool on);
    int IntTimeSearch() const { return interval_; }
    void setIntTimeSearch(int ms);
    SearchKind searchKind() const { return kind_; }
    void setSearchKind(SearchKind kind) { kind_ = kind; }
    // The switches of the kinds exclude each other: setting one sets the others false; with all
    // three false the search goes to the nearest key.
    bool UseLocate() const { return kind_ == SearchKind::Locate; }
    void setUseLocate(bool on) { setKindSwitch(SearchKind::Locate, on); }
    bool UseRange() const { return kind_ == SearchKind::Range; }
    void setUseRange(bool on) { setKindSwitch(SearchKind::Range, on); }
    bool UseFilter() const { return kind_ == SearchKind::Filter; }
    void setUseFilter(bool on) { setKindSwitch(SearchKind::Filter, on); }
    bool ClearOnEnter() const { return clearOnEnter_; }
    void setClearOnEnter(bool on) { clearOnEnter_ = on; }

    void SearchNow();
    void StopSearchTimer();
    QString GetSearchText() const { return text(); }
    void SetSearchText(const QString& t) { setText(t); }
    void DoSearch();

    bool timerActive() const;
    // The filter expression of UseFilter (" CODART = 'AB*'"), empty when none.
    QString filterExpression() const { return filterExpr_; }

signals:
    // After every search, with the trimmed text searched.
    void searched(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool datasetOpen() const;
    int fieldColumn() const;
    void restartTimer();
    void setKindSwitch(SearchKind kind, bool on);

    QPointer<DataGrid> grid_;
    QString field_;
    QTimer* timer_;
    bool activeTimer_ = true;
    bool autoSearch_ = false;
    int interval_ = 1000;
    SearchKind kind_ = SearchKind::Locate;
    bool clearOnEnter_ = false;
    bool searching_ = false;
    QString filterExpr_;
};

} // namespace quarvo
