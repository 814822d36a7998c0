#pragma once

// The comparison of buildings with the files the user chooses in its open
// dialog given beforehand.

#include "results/ui/BuildingsCompare.h"

#include <QStringList>

class TComparedBuildings : public TfmBuildingsCompare
{
  public:
    using TfmBuildingsCompare::TfmBuildingsCompare;
    QStringList Files;

  protected:
    QStringList ChooseFiles() override { return Files; }
};
