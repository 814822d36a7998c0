#pragma once

// Small stations and a stand-in application host for the climate tests.

#include "common/UserPrompts.h"
#include "project/Meteos.h"

#include <QStringList>

// The application as the station list sees it; the warnings shown to the
// user are kept (other prompts are not answered). Installed for its
// lifetime, as the meteo host and as the user prompts.
class FakeMeteoHost : public IMeteoHost, public IUserPrompts
{
  public:
    explicit FakeMeteoHost(
        QString cipherText = QStringLiteral("Our own test text that keys the MET bodies!!!!"))
        : m_cipherText(std::move(cipherText))
    {
    }
    FakeMeteoHost(const FakeMeteoHost &) = delete;
    FakeMeteoHost &operator=(const FakeMeteoHost &) = delete;
    QString MetCipherText() const override { return m_cipherText; }
    TMeteo *GetDefaultMeteo() override { return defaultMeteo; }
    int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons) override
    {
        if (type == mtWarning)
            warnings.append(text);
        return mrNone;
    }

    QStringList warnings;
    TMeteo *defaultMeteo = nullptr;

  private:
    QString m_cipherText;
    TScopedHost<IMeteoHost> m_installed{*this};
    TScopedHost<IUserPrompts> m_prompts{*this};
};

// A station with distinct values in every series.
inline TMeteo *makeStation(const QString &id, const QString &name, double shift = 0,
                           TMeteoList *list = nullptr, int fileIndex = -1)
{
    auto *m = new TMeteo(list, fileIndex);
    m->UpdateWithNewData(id, QStringLiteral("ABV"), name, QStringLiteral("VD"), QStringLiteral("CH"),
                         QStringLiteral("C"), QStringLiteral("urbain"), 455, 6.63, 46.52, 0, true,
                         TMetDataDescs::All(),
                         MakeMetReference(QStringLiteral("SIA 2028"), QStringLiteral("2010"), 2, 1), {});
    m->SetHumReference(MakeMetReference(QStringLiteral("Test"), QString(), 0, 0));
    TMonthlyCli d;
    d.Te_min = -8.5 + shift;
    d.Te_avr = 10.25 + shift;
    d.HumTeMin = -9.5 + shift;
    d.HumTeMin2 = -11 + shift;
    for (int i = 1; i <= 12; ++i) {
        const size_t m = size_t(i);
        d.Te_Mth[m] = -1 + 1.75 * i + shift;
        d.GH_Mth[m] = 30 + 12.5 * i;
        d.GS_Mth[m] = 60 + i;
        d.GE_Mth[m] = 40 + i;
        d.GN_Mth[m] = 20 + i;
        d.GW_Mth[m] = 45 + i;
        d.HumTeMth[m] = -0.5 + 1.5 * i + shift;
        d.HumRelHum[m] = (60 + 2 * i) / 100.0; // exact in 15 digits
    }
    m->SetData(d);
    return m;
}
