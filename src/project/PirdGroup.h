#pragma once

// A situation: a set of opaque elements with their own interior and exterior
// climate and envelope situation, while the climate station, the norm and
// the altitudes stay those of the project.

#include "meImpacts/BaseDatatypes.h"
#include "project/PirdElem.h"

#include <QString>

class TPirdGroup : public TPirdElem
{
  public:
    explicit TPirdGroup(TPirdElem *aParent);
    // A situation with the source's parent, name and effective options;
    // without a source, a plain new situation without parent.
    static TPirdGroup *CreateCopyOf(const TPirdGroup *source);
    ~TPirdGroup() override;

    void Clear();

    QString name;

    // The effective options: the stored ones with the project's station,
    // norm, altitudes and condensation switch.
    TPirdCalcOptions calcoptions() const;
    const TPirdCalcOptions &storedCalcoptions() const { return Fcalcoptions; }
    void setCalcoptions(const TPirdCalcOptions &value) { Fcalcoptions = value; }

    TPirdElemType elemtype() const override { return TPirdElemType::eltPirdGroup; }
    bool IsReadyForCalculus(QString &message) override;
    void WriteToProjectFile(TPirdFileWriter &file, const QString &indent) override;
    void ReadFromProjectFile(TPirdFileReader &file) override;

  private:
    TPirdCalcOptions Fcalcoptions;
};
