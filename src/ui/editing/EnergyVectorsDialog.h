#pragma once

// The energy vectors of one use of the operating energy: for each vector the
// energy carrier's dataset, the share of the use it covers and the
// efficiency of its conversion, in per cent. The use changes only on OK.

#include "meImpacts/LCATypes.h"

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QPushButton;
class QTableWidget;
class TComboItemHint;

class TfmEnergyVectors : public QDialog
{
    Q_OBJECT

  public:
    explicit TfmEnergyVectors(QWidget *parent = nullptr);

    // Fills the dialog, shows it modally; aNames gets the names of the
    // vectors of the table joined with " - ". True when it was closed with
    // OK (en changed only then).
    bool EditVectors(TLCAEnergy &en, TLCAConsumer consumer, QString &aNames, TLCANorm norm);
    // The filling of EditVectors without showing the dialog.
    void Prepare(TLCAEnergy &en, TLCAConsumer consumer, TLCANorm norm);
    // The names of the table's vectors joined with " - ".
    QString Names() const;

    // The entries offered: (guid text, name, is a category header).
    struct TChoice {
        QString guid, name, desc, categID;
        bool isHeader = false;
    };
    const QList<TChoice> &Choices() const { return FChoices; }
    // The entries of the vector list a use is offered: never category "88";
    // for the electric uses only categories "28" and "29".
    static QList<TChoice> ChoicesFor(const QList<TLCAMatInfo *> &list, TLCAConsumer consumer);

    void bb__AddClick();
    void bb__DeleteClick();
    // Chooses the entry of the list for a row (a header takes the entry
    // after it).
    void ChooseVector(int row, int choice);
    void SetCover(int row, double percent);
    void SetEfficiency(int row, double percent);
    // Checks and writes the vectors; false (and the error shown) when the
    // table is refused: a row added without its energy vector is, one the
    // use held so is kept as it stands.
    bool bb__OkClick();
    int RowCount() const;

    QTableWidget *dgVectors;
    QPushButton *bb__Ok, *bb__Cancel, *bb__Add, *bb__Delete;

  private:
    struct TRow {
        QString uqid;
        double cover = 0, efficiency = 0;
        // The vector of the use the row shows; -1 for a row added here.
        int stored = -1;
    };
    // The row written back: what the user changed in the vector it shows,
    // the rest as the use held it.
    TLCAEnergyVector RowVector(const TRow &row) const;
    void FillGrid();
    void UpdateButtons();
    QString ShortName(const QString &guid) const;

    TLCAEnergy *Foriginal = nullptr;
    TLCANorm FlcaNorm = TLCANorm::cnMinergieEco;
    TLCAConsumer FConsumer = TLCAConsumer::enHeating;
    QList<TChoice> FChoices;
    QList<TLCAEnergyVector> FStored;
    QList<TRow> FRows;
    bool FFilling = false;
};
