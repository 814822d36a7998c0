/*
 * Answers the program's climate, options, core and text interfaces from plain containers that a
 * test fills. A test adds stations and gets TMeteo handles back; FillPirdOptions copies a
 * station's values into the options, and the GetPird methods then compute monthly values from the
 * options alone. FakeDictionary owns no texts but refers to two maps, in practice those of
 * FakeAppOptions and FakeTranslatingCore, so both must be built before it and outlive it. Every
 * fake ties its registration to a TScopedHost member built on the object itself.
 */
#pragma once

// Stand-in climate stations, options store and dictionary for the tests of
// the calculation options. Each installs itself for its lifetime.

#include "common/AppTexts.h"
#include "materials/AppOptions.h"
#include "materials/MaterialServices.h"
#include "materials/PirdClimate.h"
#include "meImpacts/BaseDatatypes.h"

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

// A station given by its monthly arrays. The options hold it as an opaque
// TMeteo pointer that only this fake dereferences.
struct FakeStation {
    QString id;
    QString name;
    QString country;
    QString humRef;
    double altitude = 0;
    double teMin = 0;
    // Indexed by month number, 1 to 12. Index 0 stays at zero unless a test sets it.
    TAExtended12 te{};
    TAExtended12 hre{};
};

class FakePirdClimate : public IPirdClimate
{
  public:
    FakePirdClimate() = default;
    // The registration in m_installed is bound to this very object, so copying is ruled out.
    FakePirdClimate(const FakePirdClimate &) = delete;
    FakePirdClimate &operator=(const FakePirdClimate &) = delete;

    // The first station added is the default one unless noDefault is set.
    TMeteo *add(const FakeStation &s)
    {
        // Each station is a separate heap object, so the handles given out earlier stay valid when
        // the vector grows. They end with this fake.
        stations.push_back(std::make_unique<FakeStation>(s));
        return handle(stations.back().get());
    }
    // Te = -2 + 2*m + shift, Hre = 0.5 + m/100.
    TMeteo *addSimple(const QString &id, const QString &name, double shift = 0, double altitude = 455)
    {
        FakeStation s;
        s.id = id;
        s.name = name;
        s.country = QStringLiteral("CH");
        s.humRef = QStringLiteral("SIA 2028");
        s.altitude = altitude;
        // The shift moves the minimum along with the monthly values: a shift of 1.5 gives -8.5
        // here.
        s.teMin = -10 + shift;
        for (int m = 1; m <= 12; ++m) {
            // Without a shift, January gets 0 and December 22 degrees; the humidity runs from 0.51
            // to 0.62.
            s.te[size_t(m)] = -2 + 2 * m + shift;
            s.hre[size_t(m)] = 0.5 + m / 100.0;
        }
        return add(s);
    }
    static FakeStation *station(const TMeteo *m)
    {
        // Reverses handle(). The pointer must come from handle() and must not be null where the
        // caller dereferences the result, as the text methods and FillPirdOptions do.
        return reinterpret_cast<FakeStation *>(const_cast<TMeteo *>(m));
    }
    static TMeteo *handle(FakeStation *s) { return reinterpret_cast<TMeteo *>(s); }

    TMeteo *GetDefaultMeteo() const override
    {
        // Null is a regular answer here: it lets tests run the options without any station.
        if (noDefault || stations.empty())
            return nullptr;
        return handle(stations.front().get());
    }
    TMeteo *GetMeteoById(const QString &Id) const override
    {
        // The comparison is exact, including case. With duplicate ids the station added first
        // wins.
        for (const auto &s : stations)
            if (s->id == Id)
                return handle(s.get());
        return nullptr;
    }
    QString MeteoId(const TMeteo *Station) const override { return station(Station)->id; }
    QString DisplayNameWithCountry(const TMeteo *Station) const override
    {
        return station(Station)->name + QStringLiteral(" (") + station(Station)->country +
               QStringLiteral(")");
    }
    QString HumReferenceText(const TMeteo *Station) const override { return station(Station)->humRef; }
    void FillPirdOptions(TMeteo *Station, TPirdCalcOptions &Opts) const override
    {
        // The values are copied, so a later change to the station reaches the options only through
        // another call.
        const FakeStation *s = station(Station);
        Opts.meteo = Station;
        Opts.TeMin = s->teMin;
        Opts.StationAltitude = s->altitude;
        // An altitude entered for the building survives a change of station, because it is
        // replaced only while DefaultAltitude is on.
        if (Opts.DefaultAltitude)
            Opts.BldAltitude = s->altitude;
        Opts.Humref = s->humRef;
        Opts.TeMetoMth = s->te;
        Opts.HreMth = s->hre;
    }
    // Plain rules on the options' own values, enough to tell modes apart.
    double GetPirdTe(const TMeteo *, const TPirdCalcOptions &O, int M, bool) const override
    {
        // The station argument is ignored, so the options must have been filled first. M indexes
        // the arrays unchecked. The default branch also serves the climate mode with its offset:
        // 22 in December with an offset of -1.5 gives 20.5.
        switch (O.TeType) {
        case TPirdTempType::pirdTT_Constant:
            return O.TeConst;
        case TPirdTempType::pirdTT_varCustom:
            return O.TeCustMth[size_t(M)];
        default:
            return O.TeMetoMth[size_t(M)] + O.TeVarDelta;
        }
    }
    double GetPirdTi(const TMeteo *S, const TPirdCalcOptions &O, int M) const override
    {
        switch (O.TiType) {
        case TPirdTempType::pirdTT_Constant:
            return O.TiConst;
        case TPirdTempType::pirdTT_varCustom:
            return O.TiCustMth[size_t(M)];
        default:
            // The indoor offset is added to the outdoor temperature after its own mode is applied.
            // With an outdoor value of 0 and an indoor offset of 10, the result is 10.
            return GetPirdTe(S, O, M, false) + O.TiVarDelta;
        }
    }
    double GetPirdHre(const TMeteo *, const TPirdCalcOptions &O, int M) const override
    {
        switch (O.HreType) {
        case TPirdHrType::pirdHT_Constant:
            return O.HreConst;
        case TPirdHrType::pirdHT_varCustom:
            return O.HreCust[size_t(M)];
        default:
            return O.HreMth[size_t(M)];
        }
    }
    double GetPirdHri(const TMeteo *, const TPirdCalcOptions &O, int M) const override
    {
        switch (O.HriType) {
        case TPirdHrType::pirdHT_Constant:
            return O.HriConst;
        case TPirdHrType::pirdHT_varCustom:
            return O.HriCust[size_t(M)];
        default:
            // Builds on the station's humidity and not on GetPirdHre, so a constant or custom
            // outdoor humidity leaves this value unchanged. For 0.51 outdoors the result is 0.61.
            return O.HreMth[size_t(M)] + 0.1;
        }
    }

    // Hides the default only; GetMeteoById still finds the stations.
    bool noDefault = false;
    std::vector<std::unique_ptr<FakeStation>> stations;

  private:
    // Declared after the stations, so it is destroyed before them and the registration ends while
    // they still exist.
    TScopedHost<IPirdClimate> m_installed{*this};
};

// In-memory options store ("section/name" keys), with the texts of the idents
// used as given (read by FakeDictionary).
class FakeAppOptions : public IMaterialAppOptions
{
  public:
    FakeAppOptions() = default;
    FakeAppOptions(const FakeAppOptions &) = delete;
    FakeAppOptions &operator=(const FakeAppOptions &) = delete;

    QString GetConfString(const QString &Name, const QString &Section, const QString &Default) const override
    {
        // The default applies only when the key is absent; a stored empty text is returned as it
        // is.
        return store.value(Section + QLatin1Char('/') + Name, Default);
    }
    void SetConfString(const QString &Name, const QString &Section, const QString &Value) override
    {
        // Setting a key again replaces the value but adds a further entry to the log, which holds
        // the name without its section.
        store.insert(Section + QLatin1Char('/') + Name, Value);
        writes.append(Name);
    }
    void DelConf(const QString &Name, const QString &Section) override
    {
        // Removing an unknown key does nothing, and removals are not logged in writes.
        store.remove(Section + QLatin1Char('/') + Name);
    }

    QMap<QString, QString> texts;
    QMap<QString, QString> store;
    QStringList writes; // names in the order of writing

  private:
    TScopedHost<IMaterialAppOptions> m_installed{*this};
};

// The application core, with the texts of the manual idents (read by
// FakeDictionary).
class FakeTranslatingCore : public IMaterialAppCore
{
  public:
    FakeTranslatingCore() = default;
    FakeTranslatingCore(const FakeTranslatingCore &) = delete;
    FakeTranslatingCore &operator=(const FakeTranslatingCore &) = delete;

    std::optional<TLCADataVersion> LCAGetDataVersion() const override { return TLCADataVersion::datKBOB2011; }
    int LCAGetLifespanMode() const override { return 0; }

    QMap<QString, QString> texts;

  private:
    TScopedHost<IMaterialAppCore> m_installed{*this};
};

// The dictionary: idents used as given from one map, manual idents from
// another; French, and the default text when a map has none.
class FakeDictionary : public IAppTexts
{
  public:
    FakeDictionary(const QMap<QString, QString> &asGiven, const QMap<QString, QString> &manual)
        : m_asGiven(asGiven), m_manual(manual)
    {
    }
    QString Translate(const QString &ident, const QString &defaultText) const override
    {
        return m_manual.value(ident, defaultText);
    }
    QString TranslateNM(const QString &ident, const QString &defaultText) const override
    {
        return m_asGiven.value(ident, defaultText);
    }
    int ActiveLang() const override { return 0; }

  private:
    // Held by reference, so texts inserted after construction are found. A temporary map must not
    // be passed to the constructor.
    const QMap<QString, QString> &m_asGiven;
    const QMap<QString, QString> &m_manual;
    TScopedHost<IAppTexts> m_installed{*this};
};
