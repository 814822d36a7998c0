#include "ui/materials/MaterialReplace.h"

#include "ui/materials/ConstructionEditorChoices.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "common/widgets/Guarded.h"
#include "materials/Material.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

QString MaterialName(const TMaterial *material, const char *missing)
{
    return material ? material->TranslatedName() : QString::fromLatin1(missing);
}

} // namespace

TfmMaterialReplace::TfmMaterialReplace(IConstructionEditorChoices &browser, QWidget *parent)
    : QDialog(parent), FBrowser(browser)
{
    setObjectName(QStringLiteral("fmMaterialReplace"));
    setWindowTitle(QStringLiteral("Remplacement de materiaux"));
    setSizeGripEnabled(false);

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    la__MatToReplace = new QLabel(QString::fromUtf8("Matériel à remplacer"), this);
    la__MatToReplace->setObjectName(QStringLiteral("la__MatToReplace"));
    la__MatToReplace->setMinimumWidth(160);
    laMatReplaced = new QLabel(this);
    laMatReplaced->setObjectName(QStringLiteral("laMatReplaced"));
    top->addWidget(la__MatToReplace);
    top->addWidget(laMatReplaced, 1);
    lay->addLayout(top);

    auto *with = new QHBoxLayout;
    bb__ReplaceWith = new QPushButton(QString::fromUtf8("Matériel remplacé par..."), this);
    bb__ReplaceWith->setObjectName(QStringLiteral("bb__ReplaceWith"));
    bb__ReplaceWith->setAutoDefault(false);
    bb__ReplaceWith->setMinimumWidth(160);
    laMatReplaceWith = new QLabel(this);
    laMatReplaceWith->setObjectName(QStringLiteral("laMatReplaceWith"));
    with->addWidget(bb__ReplaceWith);
    with->addWidget(laMatReplaceWith, 1);
    lay->addLayout(with);

    la__ThicknessWarning = new QLabel(
        QString::fromUtf8("Attention: les anciennes épaisseurs seront adapté à celle de ce matériel"), this);
    la__ThicknessWarning->setObjectName(QStringLiteral("la__ThicknessWarning"));
    la__ThicknessWarning->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    la__ThicknessWarning->setWordWrap(true);
    lay->addWidget(la__ThicknessWarning);

    rg__ReplaceWhere = new QGroupBox(QString::fromUtf8("Remplacer ce matériel:"), this);
    rg__ReplaceWhere->setObjectName(QStringLiteral("rg__ReplaceWhere"));
    auto *rg = new QVBoxLayout(rg__ReplaceWhere);
    rgReplaceWhere__ReplaceWhere_items_0 =
        new QRadioButton(QStringLiteral("dans la section courante uniquement"), rg__ReplaceWhere);
    rgReplaceWhere__ReplaceWhere_items_0->setObjectName(
        QStringLiteral("rgReplaceWhere__ReplaceWhere_items_0"));
    rgReplaceWhere__ReplaceWhere_items_1 =
        new QRadioButton(QStringLiteral("dans toute la construction"), rg__ReplaceWhere);
    rgReplaceWhere__ReplaceWhere_items_1->setObjectName(
        QStringLiteral("rgReplaceWhere__ReplaceWhere_items_1"));
    rgReplaceWhere__ReplaceWhere_items_0->setChecked(true);
    rg->addWidget(rgReplaceWhere__ReplaceWhere_items_0);
    rg->addWidget(rgReplaceWhere__ReplaceWhere_items_1);
    lay->addWidget(rg__ReplaceWhere);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bb__Ok = new QPushButton(QStringLiteral("&Ok"), this);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Ok->setDefault(true);
    bb__Cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    buttons->addWidget(bb__Ok);
    buttons->addWidget(bb__Cancel);
    lay->addLayout(buttons);

    connect(bb__Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bb__ReplaceWith, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bb__ReplaceWithClick(); }); });

    TranslateMaterialsForm(this);
    la__ThicknessWarning->hide();
    setMinimumWidth(480);
    adjustSize();
}

void TfmMaterialReplace::SetMaterials(TMaterial *replaced, const QList<TMaterial *> &held)
{
    FMatReplaced = replaced;
    FMatReplaceWith = replaced;
    FHeld = held;
}

bool TfmMaterialReplace::Everywhere() const
{
    return rgReplaceWhere__ReplaceWhere_items_1->isChecked();
}

void TfmMaterialReplace::showEvent(QShowEvent *event)
{
    laMatReplaced->setText(MaterialName(FMatReplaced, "---"));
    RefreshReplacement();
    QDialog::showEvent(event);
}

void TfmMaterialReplace::bb__ReplaceWithClick()
{
    TMaterial *chosen = FMatReplaceWith;
    double thickness = 0;
    QList<TMaterial *> held = FHeld;
    for (TMaterial *m : {FMatReplaced, FMatReplaceWith})
        if (m && !held.contains(m))
            held << m;
    if (FBrowser.SelectLayerMaterial(this, chosen, thickness, true, held)) {
        FMatReplaceWith = chosen;
        RefreshReplacement();
    }
}

void TfmMaterialReplace::RefreshReplacement()
{
    if (!FMatReplaceWith) {
        laMatReplaceWith->setText(QStringLiteral("???"));
        la__ThicknessWarning->hide();
        bb__Ok->setEnabled(false);
        return;
    }
    laMatReplaceWith->setText(FMatReplaceWith->TranslatedName());
    bb__Ok->setEnabled(FMatReplaceWith != FMatReplaced);
    const double fixed = FMatReplaceWith->FixedThickness();
    const double old = FMatReplaced ? FMatReplaced->FixedThickness() : 0;
    la__ThicknessWarning->setVisible(fixed != 0 && fixed != old);
}

TMaterial *ReplaceMaterialDialog(QWidget *parent, TMaterial *replaced, bool &everywhere,
                                 const QList<TMaterial *> &held, IConstructionEditorChoices &browser)
{
    TfmMaterialReplace dialog(browser, parent);
    dialog.SetMaterials(replaced, held);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    everywhere = dialog.Everywhere();
    return dialog.MatReplaceWith();
}
