#pragma once

// The reference data as the result tests see it: four indicators with their
// abbreviation, unit and digits, and an LCA dictionary of a few texts; both
// installed for the fixture's lifetime. Numbers are written in the C locale.

#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCATypes.h"

#include <QHash>
#include <QLocale>

#include <array>

struct TestIndicator {
    QString abr;
    QString unit;
    int digits;
};

class ResultsIndicators : public ILCAIndicatorSource, public ILCATranslator
{
  public:
    // UBP, NRE, GWP, CED by default.
    explicit ResultsIndicators(std::array<TestIndicator, 4> indicators = {{{"UBP", "pt", 0},
                                                                           {"NRE", "MJ", 1},
                                                                           {"GWP", "kg CO2-eq", 2},
                                                                           {"CED", "MJ", 1}}},
                               QHash<QString, QString> texts = {})
        : m_texts(std::move(texts))
    {
        QLocale::setDefault(QLocale::c());
        for (std::size_t i = 0; i < 4; ++i) {
            m_ind[i].abr = indicators[i].abr;
            m_ind[i].unity = indicators[i].unit;
            m_ind[i].digits = indicators[i].digits;
        }
    }
    ~ResultsIndicators() override { QLocale::setDefault(QLocale::system()); }

    const TLCAIndicator *indicatorAtPos(TIndPos pos) const override
    {
        return pos >= 1 && pos <= 4 && !m_ind[std::size_t(pos - 1)].abr.isEmpty()
                   ? &m_ind[std::size_t(pos - 1)]
                   : nullptr;
    }
    QString translate(const QString &ident, const QString &frenchDefault) const override
    {
        return m_texts.value(ident, frenchDefault);
    }
    int language() const override { return 0; }

    // The indicators as the chart routines take them.
    TLCAIndicators List() { return {&m_ind[0], &m_ind[1], &m_ind[2], &m_ind[3]}; }
    TLCAIndicator &At(TIndPos pos) { return m_ind[std::size_t(pos - 1)]; }

  private:
    std::array<TLCAIndicator, 4> m_ind;
    QHash<QString, QString> m_texts;
    TScopedHost<ILCAIndicatorSource> m_source{*this};
    TScopedHost<ILCATranslator> m_translator{*this};
};

// Impacts 1..4 from four numbers.
inline TLCAImpacts Imp(double a, double b, double c, double d)
{
    TLCAImpacts i;
    i[1] = a;
    i[2] = b;
    i[3] = c;
    i[4] = d;
    return i;
}
