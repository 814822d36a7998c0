/*
 * Builds the page of six energy uses and keeps it in step with the focused energy element. A use
 * is addressed by its tag, its row number, which picks the same entry in the field arrays, in the
 * signal handlers and in Use. ShowEnergyPage copies the data into the fields; the handlers copy
 * one field back, refresh the LCA results and mark the energy modified. They do nothing while the
 * host reports that it is filling from data, so a fill must run inside a TUpdatingScope.
 */
#include "ui/editing/EnergyPage.h"

#include "ui/editing/EditingPages.h"
#include "ui/editing/EnergyVectorsDialog.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/PredimForm.h"

#include "core/ui/PageHost.h"

#include "common/widgets/Guarded.h"
#include "common/widgets/NumericEdit.h"
#include "project/PirdEnergy.h"
#include "project/PirdProject.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TEnergyEditPage::TEnergyEditPage(TEditingPages &pages, QWidget *parent)
    : QWidget(parent), FPages(pages), FHost(pages.Host())
{
    setObjectName(QStringLiteral("paEnergyInput"));
    auto *g = new QGridLayout(this);
    g->setContentsMargins(4, 4, 4, 4);
    struct TUseRow {
        const char *label, *french, *edit, *combo;
    };
    // The row order is the tag order that Use decodes: row 1 is hot water there and here. Moving a
    // row without changing Use would write one use's need into another.
    const TUseRow rows[6] = {
        {"la__ConsoHeating", "Chauffage", "edConsoHeating", "cbHeating__ConsoUnit"},
        {"la__ConsoDHW", "ECS", "edConsoDHW", "cbDHW__ConsoUnit"},
        {"la__ConsoCooling", "Climatisation", "edConsoCooling", "cbCooling__ConsoUnit"},
        {"la__ConsoLighting", "Eclairage", "edConsoLighting", "cbLighting__ConsoUnit"},
        {"la__ConsoVentilation", "Ventilation", "edConsoVentilation", "cbVentil__ConsoUnit"},
        {"la__ConsoEquipment", "Equip. électrique", "edConsoEquipment", "cbEquip__ConsoUnit"},
    };
    // The fourth button stands on the lighting row and edits the vectors of all electric uses, so
    // ventilation and equipment get no button of their own.
    const char *buttons[4] = {"cmdAddVectorHeating", "cmdAddVectorDHW", "cmdAddVectorCooling",
                              "cmdAddVectorElectricity"};
    QWidget *window = this;
    for (int i = 0; i < 6; ++i) {
        g->addWidget(MakeLabel(this, QString::fromLatin1(rows[i].label), QString::fromUtf8(rows[i].french)),
                     i, 0);
        TNumericEdit *e = MakeNumEdit(this, QString::fromLatin1(rows[i].edit), true, 1);
        SetFieldKind(e, TFieldKind::Energy);
        e->setProperty("tag", i);
        e->setMaximumWidth(120);
        edConso[std::size_t(i)] = e;
        g->addWidget(e, i, 1);
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(rows[i].combo));
        c->addItems({QStringLiteral("[MJ/an]"), QStringLiteral("[MJ/(m² an)]"), QStringLiteral("[kWh/an]"),
                     QStringLiteral("[kWh/(m² an)]")});
        c->setProperty("tag", i);
        cbUnits[std::size_t(i)] = c;
        g->addWidget(c, i, 2);
        connect(e, &TNumericEdit::OnChange, this,
                [this, i, window] { Guarded(window, [this, i] { edConsoHeatingChange(i); }); });
        // activated fires only on a pick by the user, so setCurrentIndex in ShowEnergyPage does
        // not come back through this handler.
        connect(c, &QComboBox::activated, this,
                [this, i, window] { Guarded(window, [this, i] { cbHeating__ConsoUnitChange(i); }); });
        if (i < 4) {
            auto *b = new QPushButton(QStringLiteral("Vecteurs..."), this);
            b->setObjectName(QString::fromLatin1(buttons[i]));
            b->setProperty("tag", i);
            cmdAddVector[std::size_t(i)] = b;
            g->addWidget(b, i, 3);
            connect(b, &QPushButton::clicked, this,
                    [this, i, window] { Guarded(window, [this, i] { cmdAddVectorHeatingClick(i); }); });
        }
    }
    cd__Predim = new QPushButton(QStringLiteral("Pré-dimensionnement"), this);
    cd__Predim->setObjectName(QStringLiteral("cd__Predim"));
    g->addWidget(cd__Predim, 0, 5);
    g->setColumnStretch(4, 1);
    connect(cd__Predim, &QPushButton::clicked, this,
            [this, window] { Guarded(window, [this] { cd__PredimClick(); }); });

    // An empty optional means cancelled, while an empty string is a confirmed dialog whose use has
    // no vectors left; the click handler relies on that difference.
    EditVectors = [this](TLCAEnergy &use, TLCAConsumer consumer, TLCANorm norm) -> std::optional<QString> {
        TfmEnergyVectors dialog(this->window());
        QString names;
        if (!dialog.EditVectors(use, consumer, names, norm))
            return std::nullopt;
        return names;
    };
    ShowPredim = [this] {
        Tfm__Predim form(this->window());
        form.ShowPredim();
    };
}

// A tag outside 1 to 5 falls back to heating, so the handlers check the range before they write
// through the reference.
TLCAEnergy &TEnergyEditPage::Use(TLCAEnergies &uses, int tag)
{
    switch (tag) {
    case 1:
        return uses.dhw;
    case 2:
        return uses.cooling;
    case 3:
        return uses.lighting;
    case 4:
        return uses.ventilation;
    case 5:
        return uses.equipment;
    default:
        return uses.heating;
    }
}

TPirdEnergy *TEnergyEditPage::FocusedEnergy() const
{
    // Null both without a focused element and when the focus is of another type.
    return dynamic_cast<TPirdEnergy *>(FHost.GetFocusedElement(false));
}

void TEnergyEditPage::ShowEnergyPage(TPirdEnergy *energy)
{
    if (!energy)
        return;
    {
        // The scope ends before the results are refreshed. Within it edConsoHeatingChange returns
        // early, so showing an energy does not mark it modified.
        TUpdatingScope fill(FHost);
        for (int i = 0; i < 6; ++i) {
            const TLCAEnergy &use = Use(energy->input, i);
            edConso[std::size_t(i)]->ImmediateSetValue(false, use.consumption);
            // The clamp only affects what is shown: a unit beyond the fourth entry selects the
            // last one and the stored unit stays.
            cbUnits[std::size_t(i)]->setCurrentIndex(std::clamp(Ord(use.unity), 0, 3));
        }
    }
    FHost.Results().RefreshEnergyLCA(FHost, energy);
    FHost.UpdateIndicatorLabels();
}

void TEnergyEditPage::edConsoHeatingChange(int tag)
{
    TPirdEnergy *energy = FocusedEnergy();
    if (FHost.UpdatingFromData() || !energy || tag < 0 || tag > 5)
        return;
    Use(energy->input, tag).consumption = edConso[std::size_t(tag)]->Value();
    FHost.Results().RefreshEnergyLCA(FHost, energy);
    energy->SetModified();
}

void TEnergyEditPage::cbHeating__ConsoUnitChange(int tag)
{
    TPirdEnergy *energy = FocusedEnergy();
    if (FHost.UpdatingFromData() || !energy || tag < 0 || tag > 5)
        return;
    // The combo's index is taken as the enum's ordinal, so the four entries must keep the enum's
    // order. Without a selection the index is -1, which must not be cast.
    const int index = cbUnits[std::size_t(tag)]->currentIndex();
    if (!IsValidOrd<TLCAEnergyUnity>(index))
        return;
    // Only the unit changes and the number is not converted: 5000 in [MJ/an] becomes 5000 in
    // [kWh/an] when entry 2 is picked.
    Use(energy->input, tag).unity = TLCAEnergyUnity(index);
    FHost.Results().RefreshEnergyLCA(FHost, energy);
    energy->SetModified();
}

void TEnergyEditPage::AfterTranslate()
{
    for (QPushButton *b : cmdAddVector)
        b->setText(Tr(QStringLiteral("EnergyVectorsButton"), QStringLiteral("Vecteurs...")));
}

void TEnergyEditPage::cmdAddVectorHeatingClick(int tag)
{
    TPirdProject *project = FHost.CurrentProject();
    TPirdEnergy *energy = FocusedEnergy();
    if (FHost.UpdatingFromData() || !project || !energy || tag < 0 || tag > 3)
        return;
    const TLCAConsumer consumers[4] = {TLCAConsumer::enHeating, TLCAConsumer::enDHW, TLCAConsumer::enCooling,
                                       TLCAConsumer::enELectricity};
    const char *labels[4] = {"laCategHeating", "laCategDHW", "laCategCooling", "laCategElectricity"};
    TLCAEnergies &uses = energy->input;
    // The dialog writes straight into the energy, so this copy is what tells afterwards whether
    // confirming changed anything.
    const TLCAEnergies before = uses;
    // Tag 3 hands over the lighting record, but with the consumer for electricity in general. The
    // norm comes from the project, which is why a current project is required above.
    const std::optional<QString> names = EditVectors(Use(uses, tag), consumers[tag], project->LCACalcNorm);
    // Cancelled: the energy, its results and the project stay as they were.
    if (!names)
        return;
    if (QWidget *sheet = FHost.InfoSheet(QStringLiteral("tsEnergy")))
        if (auto *label = sheet->findChild<QLabel *>(QString::fromLatin1(labels[tag])))
            label->setText(*names);
    if (tag == 3) {
        // The three electric uses share one set of vectors.
        uses.ventilation.vectors = uses.lighting.vectors;
        uses.equipment.vectors = uses.lighting.vectors;
    }
    // Refreshed after the vectors have been copied to the other electric uses, so that the results
    // include them.
    FHost.Results().RefreshEnergyLCA(FHost, energy);
    if (!(uses == before))
        energy->SetModified();
}

void TEnergyEditPage::cd__PredimClick()
{
    // The focused energy is looked up once the calculator has closed, and the fields are filled
    // again from its data.
    ShowPredim();
    if (TPirdEnergy *energy = FocusedEnergy())
        ShowEnergyPage(energy);
}
