#pragma once

// The four nested sources of the construction report over the models:
// "dfModelsWall" walks the models, "dfModelsSections" the sections of the
// current model, "dfModelsLayers" the layers of the current section and
// "dfModelsGlaser" the condensation rows of the current section. Each move
// and each value goes to the cursor operation of the models; a source
// holds nothing of its own.

#include "results/ReportDataSource.h"

class TMatModels;

enum class TMatModelsLevel { Models, Sections, Layers, Glaser };

class TMatModelsSource : public IReportDataSource
{
  public:
    // The models are not owned and must outlive the source.
    TMatModelsSource(TMatModels &models, TMatModelsLevel level) : FModels(models), FLevel(level) {}

    QString Name() const override;
    QStringList FieldNames() const override;
    void First() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;
    // Off a record the value is left invalid.
    QVariant Value(const QString &fieldName) const override;

  private:
    TMatModels &FModels;
    TMatModelsLevel FLevel;
};

// The four sources of a set of models, by their names.
struct TMatModelsSources {
    explicit TMatModelsSources(TMatModels &models)
        : dfModelsWall(models, TMatModelsLevel::Models), dfModelsSections(models, TMatModelsLevel::Sections),
          dfModelsLayers(models, TMatModelsLevel::Layers), dfModelsGlaser(models, TMatModelsLevel::Glaser)
    {
    }
    TMatModelsSource dfModelsWall;
    TMatModelsSource dfModelsSections;
    TMatModelsSource dfModelsLayers;
    TMatModelsSource dfModelsGlaser;
};
