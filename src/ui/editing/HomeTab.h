#pragma once

// The home tab of the project page: the analysis mode, LCA norm and content
// switches with the description of the mode, and one tile per part of the
// building that tells whether that part is entered, complete or faulty and
// leads to it.

#include "meImpacts/LCATypes.h"
#include "project/PirdElem.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QRadioButton;
class QTextBrowser;
class QToolButton;
class TEditingPages;
class TPirdProject;
struct TProjectState;

// One tile: a coloured panel, the image button that leads to the part and,
// for most tiles, a button that adds it.
struct TTile {
    QFrame *Panel = nullptr;
    QToolButton *Image = nullptr;
    QToolButton *Add = nullptr;
};

// The panel colour of a status: light green complete, coral faulty, silver
// nothing entered.
QColor TileColor(TPirdStatus status);
// Shows or hides the tile; it is enabled unless nothing is entered, and its
// add button shows only on a visible tile with nothing entered.
void SetTileState(const TTile &tile, bool visible, TPirdStatus status);
// Complete when length, width and height are all above 0, nothing entered
// when all three are 0, faulty otherwise.
TPirdStatus ExcavationStatus(const TPirdProject &project);
// The description of the analysis mode (HTML); with the LCA, the table of
// the norm's characteristics under its caption.
QString ModeDescriptionHtml(TPirdMode mode, TLCANorm norm, bool lca, const QString &normCaption);

class THomeTab : public QWidget
{
    Q_OBJECT

  public:
    // Takes the window's own switches of the tab from the sheet (made there
    // when the sheet has none).
    THomeTab(TEditingPages &pages, QWidget *sheet, QWidget *parent);

    // Gives the window its switches back (hidden in its sheet), before the
    // tab goes.
    void ReturnWindowControls();
    // The rules of the project page for this tab.
    void ApplyState(const TProjectState &s);
    // The mode image: the tool image of the mode (10, 4 or 13).
    void ShowModeImage(TPirdMode mode);

    // ---- controls (object names are the translation idents) ----------------------
    QLabel *imMode;
    QToolButton *sbMode, *sbNorm;
    QRadioButton *rb__ConstrElements, *rb__CompleteBuiding;
    QLabel *laWarningZones;
    QTextBrowser *htmlMode;
    TTile ThermalEnvelope, InternalElements, ElementsNH, TecProduction, TecDistribution, TecSanitary,
        TecElectrical, TecVentilation, TecPV, TecSTC, EnergyConso, Excavation;
    // The seven technical tiles in the order of their kinds (tags 0 ... 6).
    std::array<TTile *, 7> TecTiles();

  private:
    // The tile's widgets in a holder of its own, which the grid places.
    QWidget *MakeTile(TTile &tile, QWidget *parent, const QString &panel, const QString &image,
                      const QString &caption, const QString &add);
    void cd__ThermalEnvelopeClick();
    void cd__EnergyConsoClick();
    void cd__ExcavationClick();
    void AddTechnical(int tag);

    TEditingPages &FPages;
    QWidget *FSheet;
    QList<QWidget *> FWindowControls;
};
