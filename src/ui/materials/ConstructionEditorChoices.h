#pragma once

// The choices the construction editor asks of other dialogs: a material
// (and thickness) from the material browser, a replacement material and
// the options of one layer. One small interface, so that the program gives
// its dialogs and tests script the answers.

#include "materials/MatSections.h"
#include "meImpacts/BaseDatatypes.h"

#include <QList>
#include <QString>

#include <memory>

class QWidget;
class TConstructionMaterialDB;
class TMaterial;
struct TPirdCalcOptions;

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
    // A construction of the constructions database, its construction string
    // written to construction; false when cancelled (always, until the
    // constructions browser offers the choice).
    virtual bool SelectConstructionFromDB(QWidget * /*parent*/, const TPirdCalcOptions & /*options*/,
                                          QString & /*construction*/)
    {
        return false;
    }
    // Adds the entry to the user's library and saves the changed libraries;
    // a library that cannot be written raises its error. By default the
    // program's material list.
    virtual void AddUserConstruction(std::unique_ptr<TConstructionMaterialDB> entry);
    // A line of text asked in an input box, pre-filled with value; false
    // when cancelled.
    virtual bool InputText(QWidget *parent, const QString &caption, const QString &prompt, QString &value);
    // A file to write, through the save dialog (filter "Name|mask", the
    // proposed name in fileName); false when cancelled.
    virtual bool ChooseSaveFile(QWidget *parent, const QString &filter, const QString &extension,
                                QString &fileName);
};
