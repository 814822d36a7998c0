// The drawing page of the construction editor: every change of the working
// copy ends here, in the recalculation of the U value and the LCA element
// and the drawing with its percentage labels; the edits of the selected
// section, the surface resistances, the click on the drawing and the two
// developer texts.

#include "ui/materials/EditMaterials.h"

#include "ui/materials/ConstructionDetails.h"
#include "ui/materials/EditMaterialsWidgets.h"
#include "ui/materials/MaterialsFormUtils.h"

#include "core/MainFormHost.h"
#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/widgets/NumericEdit.h"
#include "materials/Construction.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdElem.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>

namespace
{

// Widths of the tree's columns at 96 dots per inch; the name column takes
// the free width.
constexpr std::array<int, SectionsColumnCount> ColumnWidths = {100, 18, 18, 18, 18, 18, 18, 18, 85,  150,
                                                               75,  75, 35, 80, 75, 75, 50, 50, 120, 70};

QString PlainFloat(double value)
{
    return QLocale().toString(value, 'g', 15);
}

} // namespace

// Gives the name column what the other visible columns leave free: with a viewport of 900 pixels
// and 500 pixels of other columns it gets 400. Hidden columns take no room and are left out of the
// sum, so visibility and the other widths must be settled before the call.
void TfmEditMaterials::FitNameColumn()
{
    if (!vtSections)
        return;
    QHeaderView *header = vtSections->header();
    int others = 0;
    for (int column = 0; column < header->count(); ++column)
        if (column != colName && !header->isSectionHidden(column))
            others += header->sectionSize(column);
    // Never narrower than its width at design: where the other columns
    // leave less, the list scrolls sideways.
    const int least = int(ColumnWidths[size_t(colName)] * logicalDpiX() / 96.0);
    const int width = std::max(vtSections->viewport()->width() - others, least);
    if (header->sectionSize(colName) != width)
        header->resizeSection(colName, width);
}

// With repaintOnly the figures, the warnings and the LCA element of the last calculation stay as
// they are, and just the controls, the columns and the picture are brought up to date. After a
// change of the sections or the options it has to be called with false, or the old U value stays
// on show.
void TfmEditMaterials::DrawConstruction(bool repaintOnly)
{
    // While the form fills its controls their handlers may call this many times. Code that raises
    // FLoading must lower it again before its own call, or nothing is recalculated.
    if (FLoading)
        return;
    const bool automatic = ckAutoResistances->isChecked();
    enUSerRsi->setVisible(!automatic);
    enUserRse->setVisible(!automatic);
    laRsiValue->setVisible(automatic);
    laRseValue->setVisible(automatic);
    UpdateOrientation();

    // One construction made from the current sections serves the column flags, the U value, the
    // LCA and the drawing, so that they all describe the same state.
    TConstruction cons(Materials(), FSections);
    bool air = false, airVoids = false, fasteners = false;
    TMatLayerOtherOptions options;
    cons.GetOptions(air, airVoids, fasteners, options);
    using O = TMatLayerOtherOption;
    // These columns depend on what the layers use. The flags must be set before
    // UpdateColumnVisibility runs.
    FOptionColumns[colHeating] = options.contains(O::layOptIntegratedHeating);
    FOptionColumns[colVentilatedAir] = air;
    FOptionColumns[colAirVoids] = airVoids;
    FOptionColumns[colFastener] = fasteners;
    FOptionColumns[colStructure] =
        options.contains(O::layOptSupStruct) || options.contains(O::layOptSupStructNonBearing);
    FOptionColumns[colNotRenewed] = options.contains(O::layOptNotRenewed);
    FOptionColumns[colLCAOnly] = options.contains(O::layOptNotInUValue);
    UpdateColumnVisibility();
    // At 144 dots per inch the scale is 1.5: a width of 18 becomes 27 pixels, and 75 becomes 112,
    // as the fraction is cut off.
    const double scale = logicalDpiX() / 96.0;
    // A header wider than its column at this font keeps its whole text.
    for (int column = 0; column < SectionsColumnCount; ++column)
        if (column != colName)
            vtSections->setColumnWidth(column, std::max(int(ColumnWidths[size_t(column)] * scale),
                                                        vtSections->header()->sectionSizeHint(column)));
    // Last of the column steps, since the free width depends on which columns are hidden and on
    // the widths just set.
    FitNameColumn();

    if (!repaintOnly) {
        // Emptied before the calculation fills it again, so that no figure of the previous
        // construction remains.
        ClearLambdaConstruction(FLambdaConstruction);
        // The layers' figures and the thickness stand on their own, also
        // where the U value does not compute.
        FConstructionWarnings = cons.GetLayerLambdaConstruction(
            FPirdCalcOpts.OwnerEnvAgainst, FPirdCalcOpts.OwnerEnvType, ck__ElemIsDoor->isChecked(),
            FPirdCalcOpts.NormForCalc, FPirdCalcOpts.isUserResistances, FPirdCalcOpts.userRsi,
            FPirdCalcOpts.userRse, FLambdaConstruction);
        FDefaultEccc.clear();
        const double Rsi = FLambdaConstruction.Rsi;
        const double Rse = FLambdaConstruction.Rse;
        const double U = FLambdaConstruction.U;
        const double thickness = FLambdaConstruction.TotalThickness;
        // The labels are filled in both modes, also while they are hidden.
        laRsiValue->setText(PlainFloat(Rsi));
        laRseValue->setText(PlainFloat(Rse));
        // With the computed resistances written into the edits, unticking the automatic box starts
        // from these values and not from older ones.
        if (automatic) {
            // The edits' handlers keep them as the options' user values.
            enUSerRsi->SetValue(Rsi);
            enUserRse->SetValue(Rse);
        }
        // The 0 the calculation gives for a construction it does not
        // compute is no U value: the words that say why stand in its place.
        const std::optional<TPirdNotComputed> notComputed =
            ConstructionNotComputed(cons, FPirdCalcOpts.isUserResistances);
        FUValueComputed = !notComputed;
        // The 0 written here is not seen, because the edit is hidden in the same case.
        enUValue->SetValue(notComputed ? 0 : U);
        enUValue->setVisible(!notComputed);
        laUUnit->setVisible(!notComputed);
        laUValueNotComputed->setText(notComputed ? PhysicsNotComputedText(*notComputed) : QString());
        laUValueNotComputed->setVisible(notComputed.has_value());
        // The test that follows asks for "not greater than zero" instead of "zero or less", so a
        // thickness that is not a number also shows the dashes.
        enTotalThickness->SetValue(thickness);
        // Without a layer of any thickness there is none to give: no 0,
        // the U line says why the construction is empty.
        if (!(thickness > 0))
            enTotalThickness->setText(QStringLiteral("---"));
        // Comes after the calculation, so that the tree repaints with the new figures.
        SectionsModel->Repaint();

        QString error;
        // Without the data module the calculation still runs, with the Minergie-Eco norm and the
        // default version belonging to it.
        const TLCANorm norm = dmTormeli ? dmTormeli->LCAGetCalcNorm() : TLCANorm::cnMinergieEco;
        const TLCACalcVersion version =
            dmTormeli ? dmTormeli->LCAGetCalcVersion() : LCANormDefaultCalcVersion[TLCANorm::cnMinergieEco];
        // The element is calculated even where the LCA is switched off; that switch decides just
        // on the label and the refresh below.
        FLCAElement = cons.FillAndCalcLCA(LCAContextOptions(), norm, version, error);
        const bool lca = dmTormeli && dmTormeli->IsLCA();
        laGreyEnergy->setVisible(lca);
        if (lca)
            RefreshItemLCA();
    }

    // The order matters: the labels are placed by the size of the image that RenderDrawing has
    // just made.
    RenderDrawing(cons);
    LayoutPercentLabels();
    // The IFC export handles one or two sections, so an empty construction or one of three
    // disables the button.
    bb__IFCgen->setEnabled(FSections.size() == 1 || FSections.size() == 2);
    UpdateGlaserView(!repaintOnly);
}

// Paints into an off-screen image and keeps the positions Draw2 returns, which pbDrawMouseDown
// later uses to find the layer under the mouse. Image and positions must come from the same run,
// or a click would select the wrong layer.
void TfmEditMaterials::RenderDrawing(const TConstruction &cons)
{
    // A widget not yet laid out can have no width or height; a painter cannot work on an empty
    // image, so each side is at least one pixel.
    const QSize size = pbDraw->size().expandedTo(QSize(1, 1));
    FDrawing = QImage(size, QImage::Format_RGB32);
    FDrawing.fill(Qt::white);
    ClearGraphicPositions(FGraphicPositions);
    {
        // The inner block ends the painter before the image is used elsewhere.
        QPainter painter(&FDrawing);
        FGraphicPositions =
            cons.Draw2(painter, size.width(), size.height(), FPirdCalcOpts.OwnerEnvType, false);
    }
    pbDraw->update();
}

// Whatever is neither roof nor floor is laid out as a wall, with its percentages on the right.
// Roof and floor have them at the bottom and differ in their captions: a floor shows
// la__Interior__1 and la__Exterior__3, a roof la__Exterior__2 and la__Interior__2.
void TfmEditMaterials::UpdateOrientation()
{
    const TParentEnveloppeType type = FPirdCalcOpts.OwnerEnvType;
    const bool roof = type == TParentEnveloppeType::evtp_roof;
    const bool floor = type == TParentEnveloppeType::evtp_floor;
    const bool wall = !roof && !floor;
    la__Interior__1->setVisible(wall || floor);
    la__exterior__1->setVisible(wall);
    la__Exterior__2->setVisible(roof);
    la__Interior__2->setVisible(roof);
    la__Exterior__3->setVisible(floor);
    paConstructionBottom->setVisible(!wall);
    paPercentsBottom->setVisible(!wall);
    paPercentsRight->setVisible(wall);
}

void TfmEditMaterials::LayoutPercentLabels()
{
    // Both panels are emptied, because the element type may have changed since the last layout and
    // moved the labels to the other one. The labels are deleted at once: a later deletion would
    // leave old and new ones under the same object names. Any label placed directly in these
    // panels goes too.
    for (QWidget *panel : {paPercentsRight, paPercentsBottom})
        for (QLabel *old : panel->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
            delete old;
    const TParentEnveloppeType type = FPirdCalcOpts.OwnerEnvType;
    const bool bottom = type == TParentEnveloppeType::evtp_roof || type == TParentEnveloppeType::evtp_floor;
    QWidget *panel = bottom ? paPercentsBottom : paPercentsRight;
    const QList<TPercentLabel> labels = PercentLabels(FSections, type, FDrawing.width(), FDrawing.height(),
                                                      paConstructionTop->height(), paPercentsRight->width());
    for (int i = 0; i < labels.size(); ++i) {
        auto *label = new QLabel(labels[i].Text, panel);
        // The names run from laSec0 without a gap; PercentLabelTexts relies on it.
        label->setObjectName(QStringLiteral("laSec%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setGeometry(labels[i].Left, labels[i].Top, labels[i].Width, labels[i].Height);
        // A child added to a parent that is already visible stays hidden until it is shown.
        label->show();
    }
}

// Reads the labels back by name, the right panel first, and leaves each panel at the first missing
// number.
QStringList TfmEditMaterials::PercentLabelTexts() const
{
    QStringList texts;
    for (QWidget *panel : {paPercentsRight, paPercentsBottom})
        for (int i = 0;; ++i) {
            auto *label =
                panel->findChild<QLabel *>(QStringLiteral("laSec%1").arg(i), Qt::FindDirectChildrenOnly);
            if (!label)
                break;
            texts << label->text();
        }
    return texts;
}

void TfmEditMaterials::pbDrawMouseDown(int x, int y)
{
    if (FSections.isEmpty())
        return;
    // The lookup uses the size of the image and not that of the widget, as the positions belong to
    // the image.
    const TLayerPlace place = LayerAtPoint(FGraphicPositions, FPirdCalcOpts.OwnerEnvType, FDrawing.width(),
                                           FDrawing.height(), x, y);
    // A click beside the layers leaves the selection as it was.
    if (place.IsLayer())
        SelectLayerNode(place.Section, place.Layer);
}

// ---------------------------------------------------------------------------
// The selected section's edits

void TfmEditMaterials::FillSectionEdits(int section)
{
    // For a section that does not exist the edits keep their contents.
    if (section < 0 || section >= FSections.size())
        return;
    const TMatSection &s = FSections[section];
    enProportion->SetValue(s.relativeProportion);
    // The limit is set before the value, so that the area is measured against this section's limit
    // and not that of the section shown before. A section after the first can at most have the
    // whole displayed area.
    enSectArea->SetMaxValue(section == 0 ? 10000 : SectionsDisplayArea(FSections));
    enSectArea->SetValue(SectionDisplayArea(FSections, section));
    enOffset->SetValue(s.offset);
    edSectionCaption->setText(s.caption);
}

// Takes the proportion as the leading value and derives the area from it: 0.25 of a displayed
// total of 4 gives 1. The first section's proportion is not edited here.
void TfmEditMaterials::enProportionChange()
{
    if (FLoading)
        return;
    const int section = SelectedPlace().Section;
    if (section <= 0)
        return;
    if (!ApplySectionProportion(FSections, section, enProportion->Value())) {
        balInvalidSectionProportion->ShowBalloon(
            enProportion,
            AppTexts().Translate(QStringLiteral("InvalidSectionProportion"),
                                 QStringLiteral("Erreur dans les proportions")),
            AppTexts().Translate(QStringLiteral("FirstSectionMustBeTheBigger"),
                                 QString::fromUtf8("La première section doit être la plus grande")),
            5000);
        // The refused entry gives way to the stored proportion; the flag keeps this write from
        // running the handler again.
        const TFlagScope loading(FLoading, true);
        enProportion->SetValue(FSections[section].relativeProportion);
    }
    {
        // The block ends before DrawConstruction, which would return at once with the flag still
        // up.
        const TFlagScope loading(FLoading, true);
        enSectArea->SetValueifDifferent(FSections[section].relativeProportion *
                                        SectionsDisplayArea(FSections));
    }
    DrawConstruction(false);
}

// The counterpart of enProportionChange, with the area leading. Here the first section may be
// edited as well.
void TfmEditMaterials::enSectAreaChange()
{
    if (FLoading)
        return;
    const int section = SelectedPlace().Section;
    if (section < 0)
        return;
    if (section > 0) {
        if (!ApplySectionArea(FSections, section, enSectArea->Value()))
            balInvalidSectionProportion->ShowBalloon(
                enSectArea,
                AppTexts().Translate(QStringLiteral("InvalidSectionProportion"),
                                     QStringLiteral("Erreur dans les proportions")),
                AppTexts().Translate(QStringLiteral("FirstSectionMustBeTheBigger"),
                                     QString::fromUtf8("La première section doit être la plus grande")),
                5000);
        // Both edits are written from the stored proportion, so the same lines follow an accepted
        // area and undo a refused one: a ratio of 0.25 and a total of 8 show an area of 2.
        const double ratio = FSections[section].relativeProportion;
        const TFlagScope loading(FLoading, true);
        enProportion->SetValueifDifferent(ratio);
        enSectArea->SetValueifDifferent(SectionsDisplayArea(FSections) * ratio);
    } else {
        // The other sections keep their proportions: their areas follow.
        ApplySectionArea(FSections, section, enSectArea->Value());
    }
    DrawConstruction(false);
}

void TfmEditMaterials::enOffsetChange()
{
    if (FLoading)
        return;
    const int section = SelectedPlace().Section;
    // The first section takes no offset, and without a selection the index is negative.
    if (section <= 0)
        return;
    FSections[section].offset = enOffset->Value();
    DrawConstruction(false);
}

void TfmEditMaterials::edSectionCaptionChange()
{
    if (FLoading)
        return;
    const int section = SelectedPlace().Section;
    if (section < 0)
        return;
    FSections[section].caption = edSectionCaption->text();
    // A caption enters no calculation, so repainting the tree is enough.
    SectionsModel->Repaint();
}

// ---------------------------------------------------------------------------
// Surface resistances (these run while the form fills its controls too)

void TfmEditMaterials::ckAutoResistancesClick()
{
    // The option is stored without asking FLoading, so that it also follows the box while the form
    // is being filled; DrawConstruction itself holds back the calculation then.
    FPirdCalcOpts.isUserResistances = !ckAutoResistances->isChecked();
    DrawConstruction(false);
}

void TfmEditMaterials::enUserRseChange()
{
    // Stored in automatic mode too; isUserResistances goes to the calculation along with the
    // value.
    FPirdCalcOpts.userRse = enUserRse->Value();
    DrawConstruction(false);
}

void TfmEditMaterials::enUSerRsiChange()
{
    FPirdCalcOpts.userRsi = enUSerRsi->Value();
    DrawConstruction(false);
}

// ---------------------------------------------------------------------------
// Developer texts

void TfmEditMaterials::meDisplayGraphicsDetailsClick()
{
    MainFormHost().ShowBigMessage(QString::fromUtf8("Détail du calcul"),
                                  GraphicsDetailsText(FSections, Materials()), {QStringLiteral("close")}, 0,
                                  0);
}

void TfmEditMaterials::meDisplayCalcDetailsClick()
{
    // Takes the same options and the same door box as DrawConstruction, so the text matches the
    // calculation on show.
    MainFormHost().ShowBigMessage(
        QString::fromUtf8("Détail du calcul"),
        CalcDetailsText(FSections, FPirdCalcOpts, ck__ElemIsDoor->isChecked(), Materials()),
        {QStringLiteral("close")}, 0, 0);
}
