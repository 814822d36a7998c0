/*
 * Edits the descriptive texts of one climate station in a modal dialog and shows its design values
 * and position read-only. EditMeteo builds the dialog, has it translated and runs it. The
 * constructor fills the fields from the station through FormShow, and from then on every text
 * change goes to AnyChange, which compares the fields with the station to enable Ok. The station
 * is written to in bb__OkClick alone, so Cancel leaves it as it was. The dialog holds a plain
 * pointer, and the station must live as long as the dialog does.
 */
#include "ui/editing/MeteoEditDialog.h"

#include "ui/editing/MeteoDetails.h"

#include "core/dmTormeli.h"
#include "project/Meteos.h"

#include "common/Translater.h"
#include "common/widgets/Guarded.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QLineEdit *Edit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(240);
    return e;
}

QLabel *Caption(const char *name, const char *text, QWidget *parent)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The dashes stay visible until FormShow sets a value, and for good when there is no station.
QLabel *Value(const char *name, QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("---"), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TfmMeteoEdit::TfmMeteoEdit(TMeteo *meteo, QWidget *parent) : QDialog(parent), FMeteo(meteo)
{
    setObjectName(QStringLiteral("fmMeteoEdit"));
    setWindowTitle(QStringLiteral("Edition d'une météo"));
    auto *lay = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edCountry = Edit("edCountry", this);
    edCity = Edit("edCity", this);
    edState = Edit("edState", this);
    edClimRegion = Edit("edClimRegion", this);
    edSituation = Edit("edSituation", this);
    form->addRow(Caption("la__MeteoCountry", "Pays", this), edCountry);
    form->addRow(Caption("la__MeteoStationName", "Nom de la station", this), edCity);
    form->addRow(Caption("la__MeteoState", "State", this), edState);
    form->addRow(Caption("la__MeteoClimRegion", "Région climatique", this), edClimRegion);
    form->addRow(Caption("la__MeteoSituation", "Situation", this), edSituation);
    laTe_min = Value("laTe_min", this);
    laTem = Value("laTem", this);
    laLatitude = Value("laLatitude", this);
    laLongitude = Value("laLongitude", this);
    laAltitude = Value("laAltitude", this);
    // Puts a value and its unit in one widget, since a form row takes a single field. Adding the
    // label to the layout moves it from the dialog to the row widget, and the stretch keeps the
    // unit next to the number.
    const auto withUnit = [this](QLabel *value, const char *unit) {
        auto *row = new QWidget(this);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(value);
        h->addWidget(new QLabel(QString::fromUtf8(unit), row));
        h->addStretch(1);
        return row;
    };
    form->addRow(Caption("la__MeteoTe_min", "Température minimum", this), withUnit(laTe_min, "[°C]"));
    form->addRow(Caption("la__MeteoTem", "Température moyene", this), withUnit(laTem, "[°C]"));
    form->addRow(Caption("la__MeteoLatitude", "Latitude", this), laLatitude);
    form->addRow(Caption("la__MeteoLongitude", "Longitude", this), laLongitude);
    form->addRow(Caption("la__MeteoAltitude", "Altitude", this), laAltitude);
    lay->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bb__Ok = new QPushButton(QStringLiteral("&Ok"), this);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    // Enter in a text field then presses Ok, but not while AnyChange has it disabled.
    bb__Ok->setDefault(true);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    buttons->addWidget(bb__Ok);
    buttons->addWidget(bb__Cancel);
    lay->addLayout(buttons);

    for (QLineEdit *e : {edCountry, edCity, edState, edClimRegion, edSituation})
        connect(e, &QLineEdit::textChanged, this, [this] { AnyChange(); });
    // Ok isn't tied to accept() directly, because bb__OkClick has to store the texts first and
    // closes the dialog itself.
    connect(bb__Ok, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__OkClick(); }); });
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, as it writes to the fields and, through AnyChange, to the Ok button, which must
    // all exist by now.
    FormShow();
}

void TfmMeteoEdit::FormShow()
{
    if (!FMeteo)
        return;
    edCountry->setText(FMeteo->Country());
    edCity->setText(FMeteo->station());
    edState->setText(FMeteo->State());
    edClimRegion->setText(FMeteo->ClimRegion());
    edSituation->setText(FMeteo->Situation());
    laTe_min->setText(MeteoDetailText(FMeteo->Data().Te_min));
    laTem->setText(MeteoDetailText(FMeteo->Tem()));
    laLatitude->setText(MeteoDetailText(FMeteo->Latitude()));
    laLongitude->setText(MeteoDetailText(FMeteo->Longitude()));
    laAltitude->setText(MeteoDetailText(FMeteo->Altitude()));
    // The setText calls above already trigger AnyChange, but with some fields still unfilled, and
    // not at all for a text that stays empty. This call settles the Ok button on the complete
    // form, where nothing differs yet.
    AnyChange();
}

void TfmMeteoEdit::AnyChange()
{
    // Compares with the station and not with a changed flag: "Bern" edited to "Berne" enables Ok,
    // and going back to "Bern" disables it again. The comparison is exact, so case and a trailing
    // space count as a change.
    bb__Ok->setEnabled(FMeteo &&
                       (edCountry->text() != FMeteo->Country() || edCity->text() != FMeteo->station() ||
                        edState->text() != FMeteo->State() || edClimRegion->text() != FMeteo->ClimRegion() ||
                        edSituation->text() != FMeteo->Situation()));
}

void TfmMeteoEdit::bb__OkClick()
{
    if (!FMeteo)
        return;
    // The station name goes before the country here, the reverse of their order on the form.
    FMeteo->SetInfos(edCity->text(), edCountry->text(), edState->text(), edClimRegion->text(),
                     edSituation->text(), 1, false);
    // The station has taken the new texts by now; without dmTormeli just this further update is
    // left out, and the dialog still closes as accepted.
    if (dmTormeli)
        dmTormeli->UpdateMeteo(FMeteo);
    // Last on purpose: if a call above throws, the dialog isn't accepted and EditMeteo doesn't
    // report a change.
    accept();
}

bool EditMeteo(TMeteo *station, QWidget *parent)
{
    TfmMeteoEdit dlg(station, parent);
    // Translation needs the finished widgets and must come before exec(), which returns only when
    // the dialog closes. Without dmTormeli or its dictionary the texts stay as written in the
    // constructor.
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(&dlg);
    return dlg.exec() == QDialog::Accepted;
}
