#pragma once

// The dialog "Préférences": the colours of every chart (phases, technical
// installations, energy uses, totals and the 25 numbered series) edited on
// a copy of the LCA display preferences, written back only on "Ok".

#include "meImpacts/LCAPrefs.h"

#include <QComboBox>
#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;

// A drop-down list of colours: the standard colours, the custom colours
// chosen so far and "..." to choose another. Colours are Windows colour
// values (0x00BBGGRR).
class TColorBox : public QComboBox
{
    Q_OBJECT
  public:
    explicit TColorBox(QWidget *parent = nullptr);
    int Selected() const;
    // A colour not in the list is added as a custom one.
    void SetSelected(int colour);
    // Never narrower than its colours' names: the layout gives it the
    // width of the name of a custom colour too.
    QSize minimumSizeHint() const override { return sizeHint(); }

  private:
    int IndexOf(int colour) const;
    void AddColour(int colour, const QString &name, int at);
    int FLast = 0;
};

class Tfm__PrefsLCA : public QDialog
{
    Q_OBJECT
  public:
    explicit Tfm__PrefsLCA(QWidget *parent = nullptr);

    // Edits a copy of prefs; prefs takes the copy only when the dialog
    // closed with "Ok". True then.
    bool EditPrefs(TLCAPrefs &prefs);
    void PrefsToControls();
    void ControlsToPrefs();
    void AfterTranslate();
    const TLCAPrefs &Prefs() const { return Fprefs; }
    bool ChangesValidated() const { return FChangesValidated; }

    QTabWidget *pcPrefs;
    QWidget *ts__LifeCycle, *ts__ElementsAndMaterials;
    TColorBox *colorBoxConstruction, *colorBoxTransport, *colorBoxReplacement, *colorBoxElimination,
        *ColorBoxTotalMaterials;
    TColorBox *colorboxHEating, *colorBoxCooling, *colorBoxECS, *colorBoxLighting, *colorBoxVentilation,
        *colorBoxEquipment, *colorBoxTotalEnergies;
    TColorBox *colorBoxEquipProd, *colorBoxEquipDistrib, *colorBoxEquipSanitary, *colorBoxEquipElectrical,
        *colorBoxEquipVentilation, *colorBoxEquipSTC, *colorBoxEquipPV, *ColorBoxTotalEquipment;
    QList<TColorBox *> colorBoxMateriau; // entries 1 to 25
    QList<QLabel *> laColor;             // laColor1 .. laColor25
    TColorBox *ColorBoxTotal;
    QPushButton *cmd__Defaut, *bb__Ok, *bb__Cancel;

  protected:
    // The modal loop; tests drive the window instead.
    virtual void ExecWindow();

  private:
    // The named colours and their boxes.
    QList<std::pair<TColorBox *, int TLCAPrefs::*>> NamedBoxes() const;
    TLCAPrefs Fprefs;
    bool FChangesValidated = false;
};
