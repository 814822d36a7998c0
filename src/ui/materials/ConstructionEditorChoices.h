#pragma once

// The choices the construction editor asks of other dialogs: a material
// (and thickness) from the material browser, a replacement material and
// the options of one layer. One small interface, so that the program gives
// its dialogs and tests script the answers.

#include "materials/MatSections.h"
#include "meImpacts/BaseDatatypes.h"

#include <QList>

class QWidget;
class TMaterial;

class IConstructionEditorChoices
{
  public:
    virtual ~IConstructionEditorChoices() = default;
    // The material browser on material (nullptr: none yet) and thickness
    // (m), the thickness box hidden with noThickness. True on OK, with the
    // chosen material and thickness written back. held: the materials the
    // caller still points at, which the browser must not delete.
    virtual bool SelectLayerMaterial(QWidget *parent, TMaterial *&material, double &thickness,
                                     bool noThickness, const QList<TMaterial *> &held) = 0;
    // The replacement dialog on a layer's material: the replacement chosen,
    // with everywhere set, or nullptr when cancelled (everywhere untouched).
    virtual TMaterial *ReplaceMaterialDialog(QWidget *parent, TMaterial *replaced, bool &everywhere,
                                             const QList<TMaterial *> &held) = 0;
    // The options of one layer; true when the dialog closed with OK and the
    // layer was written.
    virtual bool EditLayerOptions(QWidget *parent, TMatLayer &layer, TParentEnveloppeType envType) = 0;
};
