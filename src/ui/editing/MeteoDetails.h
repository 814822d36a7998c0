#pragma once

// What the climate station dialogs show of a station: its design values,
// position and description as a panel of labels, and its monthly climate
// as a table.

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QStringList>
#include <QTreeView>
#include <QWidget>

#include <functional>

class QLabel;
class TMeteo;

// A station value as the dialogs show it: rounded to one decimal, "---"
// for 0 and for a coordinate that is not given.
QString MeteoDetailText(double value);

// The design minimum, the humidity design minimum, the mean temperature,
// the position, the climate region and the situation of a station.
class TMeteoDetailsPanel : public QWidget
{
    Q_OBJECT
  public:
    explicit TMeteoDetailsPanel(QWidget *parent = nullptr);
    // Every value "---" when there is no station.
    void ShowStation(const TMeteo *meteo);

    QLabel *laTe_min;
    QLabel *laHumTe_min;
    QLabel *laTem;
    QLabel *laLatitude;
    QLabel *laLongitude;
    QLabel *laAltitude;
    QLabel *laRegion;
    QLabel *laSituation;
};

// The twelve months of a station: the monthly mean temperature, the global
// radiation on the horizontal and on the south, east, north and west
// sides, and the temperature and relative humidity (percent) of the
// humidity series.
class TMeteoMonthlyModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    // With zeroAsDash a temperature or radiation of 0 reads "---".
    explicit TMeteoMonthlyModel(bool zeroAsDash, QObject *parent = nullptr);
    // nullptr empties the table. The station must outlive its showing.
    void SetMeteo(const TMeteo *meteo);
    // Month names and column titles in the active language.
    void Translate();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    const TMeteo *FMeteo = nullptr;
    bool FZeroAsDash;
    QStringList FMonthText;
    QStringList FTitles;
};

// The hourly table: its rows have no text.
class TMeteoHourlyModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRowCount(int rows);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  private:
    int FRows = 0;
};

// A list whose typed search looks for the row FindRow answers for the text
// typed so far (keys typed in quick succession add up).
class TIncrementalSearchTree : public QTreeView
{
    Q_OBJECT
  public:
    using QTreeView::QTreeView;
    // The row whose text matches, -1 when none.
    std::function<int(const QString &typed)> FindRow;
    void keyboardSearch(const QString &search) override;

  private:
    QString FTyped;
    QElapsedTimer FLastKey;
};

// Whether name and typed agree over the length of the shorter one, case
// ignored.
bool IncrementalMatch(const QString &name, const QString &typed);
