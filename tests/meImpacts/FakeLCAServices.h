#pragma once

// Stand-ins for the reference data module in tests: four indicators with
// chosen abbreviations and digits, and a dictionary of a few texts. Each
// installs itself for its lifetime.

#include "meImpacts/LCAIndicatorSource.h"

#include <QHash>

#include <array>
#include <utility>

class FakeIndicatorSource : public ILCAIndicatorSource
{
  public:
    // (abbreviation, digits) for positions 1..4.
    explicit FakeIndicatorSource(std::array<std::pair<QString, int>, 4> indicators)
    {
        for (int i = 0; i < 4; ++i) {
            m_ind[size_t(i)].abr = indicators[size_t(i)].first;
            m_ind[size_t(i)].digits = indicators[size_t(i)].second;
        }
    }
    const TLCAIndicator *indicatorAtPos(TIndPos pos) const override
    {
        return pos >= 1 && pos <= 4 ? &m_ind[size_t(pos - 1)] : nullptr;
    }

  private:
    std::array<TLCAIndicator, 4> m_ind;
    TScopedHost<ILCAIndicatorSource> m_installed{*this};
};

class FakeTranslator : public ILCATranslator
{
  public:
    explicit FakeTranslator(int language = 0, QHash<QString, QString> texts = {})
        : m_language(language), m_texts(std::move(texts))
    {
    }
    QString translate(const QString &ident, const QString &frenchDefault) const override
    {
        return m_texts.value(ident, frenchDefault);
    }
    int language() const override { return m_language; }

  private:
    int m_language;
    QHash<QString, QString> m_texts;
    TScopedHost<ILCATranslator> m_installed{*this};
};
