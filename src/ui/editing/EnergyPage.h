#pragma once

// The operating-energy page (sheet tsEnergy): the yearly need of each of the
// six uses with its unit, the buttons that edit the energy vectors of
// heating, hot water, cooling and electricity, and the pre-dimensioning
// calculator that estimates the needs.

#include "meImpacts/LCATypes.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class IPageHost;
class QComboBox;
class QLabel;
class QPushButton;
class TEditingPages;
class TNumericEdit;
class TPirdEnergy;

class TEnergyEditPage : public QWidget
{
    Q_OBJECT

  public:
    TEnergyEditPage(TEditingPages &pages, QWidget *parent = nullptr);

    void ShowEnergyPage(TPirdEnergy *energy);
    // The energy when it is the focused element.
    TPirdEnergy *FocusedEnergy() const;

    void edConsoHeatingChange(int tag);
    void cbHeating__ConsoUnitChange(int tag);
    // The captions whose names carry no ident.
    void AfterTranslate();
    void cmdAddVectorHeatingClick(int tag);
    void cd__PredimClick();

    // The record of a use by tag (0 heating ... 5 equipment).
    static TLCAEnergy &Use(TLCAEnergies &uses, int tag);

    // The vectors dialog on one use; answers the names of its vectors when
    // it was confirmed, none when it was cancelled. Tests replace it.
    std::function<std::optional<QString>(TLCAEnergy &use, TLCAConsumer consumer, TLCANorm norm)> EditVectors;
    // The pre-dimensioning calculator, run modally. Tests replace it.
    std::function<void()> ShowPredim;

    std::array<TNumericEdit *, 6> edConso{};
    std::array<QComboBox *, 6> cbUnits{};
    std::array<QPushButton *, 4> cmdAddVector{};
    QPushButton *cd__Predim;

  private:
    TEditingPages &FPages;
    IPageHost &FHost;
};
