#include "materials/AppOptions.h"

#include "common/StrUtils.h"

namespace
{
IMaterialAppOptions *g_options = nullptr;
}

IMaterialAppOptions *MaterialAppOptions()
{
    return g_options;
}

void SetMaterialAppOptions(IMaterialAppOptions *Options)
{
    g_options = Options;
}

int IMaterialAppOptions::GetConfInt(const QString &Name, const QString &Section, int Default) const
{
    bool ok = false;
    const int v = GetConfString(Name, Section, QString()).trimmed().toInt(&ok, 10);
    return ok ? v : Default;
}

double IMaterialAppOptions::GetConfFloat(const QString &Name, const QString &Section, double Default) const
{
    double v = Default;
    if (!TryStrToFloatInv(GetConfString(Name, Section, QString()).trimmed(), v))
        return Default;
    return v;
}

void IMaterialAppOptions::SetConfInt(const QString &Name, const QString &Section, int Value)
{
    SetConfString(Name, Section, QString::number(Value));
}

void IMaterialAppOptions::setConfFloat(const QString &Name, const QString &Section, double Value)
{
    SetConfString(Name, Section, FloatToStrInv(Value));
}

void IMaterialAppOptions::SetConfBool(const QString &Name, const QString &Section, bool Value)
{
    SetConfString(Name, Section, Value ? QStringLiteral("1") : QStringLiteral("0"));
}
