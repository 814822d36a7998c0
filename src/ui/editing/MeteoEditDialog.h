#pragma once

// The descriptive data of one of the user's climate stations: country,
// name, state, climate region and situation. The climate itself is shown
// read-only.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TMeteo;

class TfmMeteoEdit : public QDialog
{
    Q_OBJECT
  public:
    // The station is not owned.
    explicit TfmMeteoEdit(TMeteo *meteo, QWidget *parent = nullptr);

    // The station's values into the boxes and labels.
    void FormShow();
    // OK is enabled exactly when a box differs from the station (case and
    // blanks count).
    void AnyChange();
    // Stores the trimmed texts (level 1, same id) and writes the station
    // to its file.
    void bb__OkClick();

    QLineEdit *edCountry;
    QLineEdit *edCity;
    QLineEdit *edState;
    QLineEdit *edClimRegion;
    QLineEdit *edSituation;
    QLabel *laTe_min;
    QLabel *laTem;
    QLabel *laLatitude;
    QLabel *laLongitude;
    QLabel *laAltitude;
    QPushButton *bb__Ok;
    QPushButton *bb__Cancel;

  private:
    TMeteo *FMeteo;
};

// Edits the station modally; true when it was closed with OK.
bool EditMeteo(TMeteo *station, QWidget *parent = nullptr);
