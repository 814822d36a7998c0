/*
 * Lets a report walk the models at one of four nesting levels by passing each call to the cursor
 * operation of TMatModels that belongs to FLevel. The position lives in the models, so two sources
 * with the same level over the same models move one shared cursor. A report loop calls First, then
 * reads Value and calls Next until Eof returns true. A new level needs a branch in every method
 * here.
 */
#include "results/MatModelSources.h"

#include "results/MatModels.h"

QString TMatModelsSource::Name() const
{
    switch (FLevel) {
    case TMatModelsLevel::Models:
        return QStringLiteral("dfModelsWall");
    case TMatModelsLevel::Sections:
        return QStringLiteral("dfModelsSections");
    case TMatModelsLevel::Layers:
        return QStringLiteral("dfModelsLayers");
    case TMatModelsLevel::Glaser:
        break;
    }
    // Glaser leaves the switch by break, so the function still ends in a return. With no default
    // branch, a compiler can warn when a new level is not handled.
    return QStringLiteral("dfModelsGlaser");
}

QStringList TMatModelsSource::FieldNames() const
{
    switch (FLevel) {
    case TMatModelsLevel::Models:
        return FModels.ModelFieldNames();
    case TMatModelsLevel::Sections:
        return FModels.SectionFieldNames();
    case TMatModelsLevel::Layers:
        return FModels.LayerFieldNames();
    case TMatModelsLevel::Glaser:
        break;
    }
    // The condensation names are built here instead of coming from the models: five fixed names,
    // then a1, b1 up to a12, b12, which makes 29.
    QStringList names{QStringLiteral("display"), QStringLiteral("sFirstMonth"),
                      QStringLiteral("SecureFactor"), QStringLiteral("adisplay"), QStringLiteral("bdisplay")};
    for (int m = 1; m <= 12; ++m)
        names << QStringLiteral("a%1").arg(m) << QStringLiteral("b%1").arg(m);
    return names;
}

void TMatModelsSource::First()
{
    switch (FLevel) {
    case TMatModelsLevel::Models:
        FModels.First();
        break;
    case TMatModelsLevel::Sections:
        FModels.Sections_First();
        break;
    case TMatModelsLevel::Layers:
        FModels.Layers_First();
        break;
    case TMatModelsLevel::Glaser:
        FModels.Glaser_First();
        break;
    }
}

void TMatModelsSource::Next()
{
    switch (FLevel) {
    case TMatModelsLevel::Models:
        FModels.Next();
        break;
    case TMatModelsLevel::Sections:
        FModels.Sections_Next();
        break;
    case TMatModelsLevel::Layers:
        FModels.Layers_Next();
        break;
    case TMatModelsLevel::Glaser:
        FModels.Glaser_Next();
        break;
    }
}

void TMatModelsSource::Prior()
{
    switch (FLevel) {
    case TMatModelsLevel::Models:
        FModels.Prior();
        break;
    case TMatModelsLevel::Sections:
        FModels.Sections_Prior();
        break;
    case TMatModelsLevel::Layers:
        FModels.Layers_Prior();
        break;
    case TMatModelsLevel::Glaser:
        FModels.Glaser_Prior();
        break;
    }
}

bool TMatModelsSource::Eof() const
{
    switch (FLevel) {
    case TMatModelsLevel::Models:
        return FModels.eof();
    case TMatModelsLevel::Sections:
        return FModels.Sections_eof();
    case TMatModelsLevel::Layers:
        return FModels.Layers_eof();
    case TMatModelsLevel::Glaser:
        break;
    }
    return FModels.Glaser_eof();
}

QVariant TMatModelsSource::Value(const QString &fieldName) const
{
    // Starts invalid and is passed by reference, so a lookup that sets nothing returns an invalid
    // QVariant.
    QVariant value;
    switch (FLevel) {
    case TMatModelsLevel::Models:
        FModels.GetFieldValue(fieldName, value);
        break;
    case TMatModelsLevel::Sections:
        FModels.Sections_GetFieldValue(fieldName, value);
        break;
    case TMatModelsLevel::Layers:
        FModels.Layers_GetFieldValue(fieldName, value);
        break;
    case TMatModelsLevel::Glaser:
        FModels.Glaser_GetFieldValue(fieldName, value);
        break;
    }
    return value;
}
