#pragma once

// The dialog in which the construction editor's "replace this material"
// command asks which material takes the place of a layer's material, and
// whether in the current section only or in the whole construction. The
// dialog changes nothing: the editor replaces the layers.

#include <QDialog>
#include <QList>

class IConstructionEditorChoices;
class QLabel;
class QPushButton;
class QRadioButton;
class QGroupBox;
class TMaterial;

class TfmMaterialReplace : public QDialog
{
    Q_OBJECT

  public:
    // browser: where "Matériel remplacé par..." chooses the replacement.
    explicit TfmMaterialReplace(IConstructionEditorChoices &browser, QWidget *parent = nullptr);

    // The material to replace; the replacement starts equal to it. held:
    // the materials the caller points at, passed on to the browser.
    void SetMaterials(TMaterial *replaced, const QList<TMaterial *> &held);
    TMaterial *MatReplaced() const { return FMatReplaced; }
    TMaterial *MatReplaceWith() const { return FMatReplaceWith; }
    // The radio group's choice: the whole construction.
    bool Everywhere() const;

    // "Matériel remplacé par...": the browser on the replacement so far.
    void bb__ReplaceWithClick();
    // Name, OK button and thickness warning after the replacement.
    void RefreshReplacement();

    QLabel *la__MatToReplace, *laMatReplaced, *laMatReplaceWith, *la__ThicknessWarning;
    QPushButton *bb__ReplaceWith, *bb__Ok, *bb__Cancel;
    QGroupBox *rg__ReplaceWhere;
    QRadioButton *rgReplaceWhere__ReplaceWhere_items_0, *rgReplaceWhere__ReplaceWhere_items_1;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    IConstructionEditorChoices &FBrowser;
    TMaterial *FMatReplaced = nullptr;
    TMaterial *FMatReplaceWith = nullptr;
    QList<TMaterial *> FHeld;
};

// Shows the dialog modally on replaced: the replacement on OK, with
// everywhere set when the whole construction was chosen; nullptr on cancel,
// everywhere then untouched.
TMaterial *ReplaceMaterialDialog(QWidget *parent, TMaterial *replaced, bool &everywhere,
                                 const QList<TMaterial *> &held, IConstructionEditorChoices &browser);
