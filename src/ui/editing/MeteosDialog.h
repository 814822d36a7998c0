#pragma once

// The climate stations: every station of the station list, filtered by
// reference, country and name, with the selected station's data and
// monthly climate. New stations are made with the new-station wizard; the
// user's own stations can be edited and deleted.

#include <QDialog>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTreeView;
class TMeteo;
class TMeteoDetailsPanel;
class TMeteoHourlyModel;
class TMeteoMonthlyModel;
class TStationsModel;

class TfmMeteos : public QDialog
{
    Q_OBJECT
  public:
    explicit TfmMeteos(QWidget *parent = nullptr);
    ~TfmMeteos() override;

    // The station selected on show, and the one chosen with OK.
    TMeteo *Meteo() const { return FMeteo; }
    void SetMeteo(TMeteo *meteo) { FMeteo = meteo; }

    Q_INVOKABLE void AfterTranslate(int ActiveLang);
    // Fills the list and selects the station to show (done on show).
    void FormShow();
    // Rebuilds the list; the row of the station to select.
    int ReloadStations();
    void FillStationTree();
    // Hides the stations the filters refuse and shows again those they
    // accept, without rebuilding the list.
    void ApplyFilter();
    void SelectStationNode(int row);
    void ShowStationDetails();
    // The station of the current row; nullptr when none.
    TMeteo *SelectedStation() const;

    void bb__addClick();
    void bb__deleteClick();
    void bb__editClick();
    void bb__OkClick();

    // The rows shown and the stations the filters hide.
    const std::vector<TMeteo *> &ShownStations() const;
    const std::vector<TMeteo *> &HiddenStations() const { return FHiddenNodes; }
    // How many times the list was built from the station list.
    int FillCount() const { return FFillCount; }
    // Sorts the list by a column (clicking the sort column reverses it).
    void SortByColumn(int column);

    QGroupBox *gb__Filter;
    QComboBox *cbCountries;
    QComboBox *cbReferences;
    QLineEdit *edFind;
    QTreeView *vtMeteos;
    TMeteoDetailsPanel *paDetails;
    QLabel *laOriginalFile;
    QPushButton *bb__add;
    QPushButton *bb__delete;
    QPushButton *bb__edit;
    QTabWidget *pcMeteo;
    QTableView *vtMonthly;
    QTableView *vtHourly;
    QWidget *paBotOkCancel;
    QPushButton *bb__Ok;
    QPushButton *bb__Cancel;
    QWidget *paBotClose;
    QPushButton *bb__close;
    QPushButton *bbSaveAsCSV;
    QPushButton *bbLoadFromCSV;
    QStatusBar *StatusBar;
    QLabel *laCount;

    // Closing tells the other lists of stations to fill themselves again.
    void done(int result) override;

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void BuildForm();
    void ShowCount();

    TMeteo *FMeteo = nullptr;
    bool FLoading = true;
    bool FShown = false;
    std::vector<TMeteo *> FHiddenNodes;
    TStationsModel *FModel;
    TMeteoMonthlyModel *FMonthly;
    TMeteoHourlyModel *FHourly;
    int FFillCount = 0;
};

// Shows the stations dialog modally with its Close button.
void ShowMeteosDialog(QWidget *parent = nullptr);

// Tells the lists of stations shown elsewhere that the stations dialog has
// closed: stations may have been added, edited or deleted there.
class TStationsNotifier : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;
  signals:
    void StationsDialogClosed();
};
// The one notifier, owned by the application object.
TStationsNotifier &StationsNotifier();
