#pragma once

// The building's operating energy: six yearly uses, each a consumption
// shared among energy vectors.

#include "meImpacts/LCATypes.h"
#include "project/PirdElem.h"

#include <QString>

class TPirdEnergy : public TPirdElem
{
  public:
    explicit TPirdEnergy(TPirdElem *aParent);
    ~TPirdEnergy() override;

    void Clear();

    QString name; // not used by the model
    TLCAEnergies input;

    TPirdStatus status();

    QString Getcaption() const override;
    TPirdElemType elemtype() const override { return TPirdElemType::eltPirdEnergy; }
    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;

    // Impacts of every use over the current project's lifespan; false
    // without current project or when the calculation failed.
    bool CalcLCA();
    // The input as the building counts it: a use that is not ready (its
    // readiness says why) counts nothing and is named in leftOut, one line
    // each, with its name in names.
    TLCAEnergies ComputedInput(QStringList &names, QStringList &leftOut) const;

  private:
    // Status of every use in the order heating, hot water, cooling,
    // lighting, ventilation, equipment; message lists the failing ones.
    TPirdStatus checkUses(QString &message);
};

// Status of one use; heatLike for heating, hot water and cooling. A failing
// use adds its bold name and reasons to message.
TPirdStatus EnergyUseStatus(const TLCAEnergy &energy, bool heatLike, const QString &useIdent,
                            QString &message);

// Whether a vector names its energy carrier. A file may hold one that does
// not (a null id): it is kept as it stands and counts nothing.
bool VectorChosen(const TLCAEnergyVector &vector);
// What is said of the vector of that row (from 1) of a use when it names no
// energy carrier: by the vectors dialog, which refuses such a row, and by
// the energy page.
QString RowWithoutVectorText(int row);

// "consumption;unit;{GUID} cover efficiency renovated;..." and back.
QString EnergyToText(const TLCAEnergy &energy);
TLCAEnergy EnergyFromText(const QString &text);
