/*
 * Builds typed options on top of a text store: numbers and Booleans are turned to and from text
 * here and pass through GetConfString and SetConfString, so an implementation has to supply the
 * text methods alone. Without an installed store, MaterialAppOptions reaches the neutral class,
 * which hands back the default and drops writes.
 */
#include "materials/AppOptions.h"

#include "common/StrUtils.h"

namespace
{

class TNeutralMaterialAppOptions final : public IMaterialAppOptions
{
  public:
    QString GetConfString(const QString &, const QString &, const QString &Default) const override
    {
        return Default;
    }
    void SetConfString(const QString &, const QString &, const QString &) override {}
    void DelConf(const QString &, const QString &) override {}
};

} // namespace

THostSlot<IMaterialAppOptions> &IMaterialAppOptions::Slot()
{
    return StaticHostSlot<IMaterialAppOptions, TNeutralMaterialAppOptions>();
}

IMaterialAppOptions &MaterialAppOptions()
{
    return IMaterialAppOptions::Slot().Get();
}

int IMaterialAppOptions::GetConfInt(const QString &Name, const QString &Section, int Default) const
{
    bool ok = false;
    // The empty default makes a missing option fail the parse, so missing and malformed texts both
    // end in Default. Base 10 with no fraction: " 12 " gives 12, "12.5" gives Default.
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
