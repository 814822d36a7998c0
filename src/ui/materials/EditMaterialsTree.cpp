// The sections and layers tree of the construction editor: filling it from
// the working copy, the selection, the commands on sections and layers, drag
// and drop, the layer options of the popup and the columns shown.

#include "ui/materials/EditMaterials.h"

#include "ui/materials/ConstructionEditorChoices.h"
#include "ui/materials/EditMaterialsWidgets.h"

#include "core/dmTormeli.h"

#include "common/AppTexts.h"
#include "common/UserPrompts.h"
#include "common/widgets/NumericEdit.h"
#include "materials/Material.h"

#include <QAction>
#include <QActionGroup>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolButton>

// ---------------------------------------------------------------------------
// Filling and selection

TLayerPlace TfmEditMaterials::FillSectionsTree()
{
    // The reset makes the view drop its expanded rows and its selection, so both are set again
    // below.
    SectionsModel->Rebuild();
    // FCollapsed can be shorter than FSections, and a section without an entry is opened. With
    // FCollapsed = {true} and three sections, the first row is closed and the other two are open.
    for (int s = 0; s < FSections.size(); ++s)
        vtSections->setExpanded(SectionsModel->IndexOf({s, -1}), !(s < FCollapsed.size() && FCollapsed[s]));
    vtSections->selectionModel()->clearCurrentIndex();
    vtSections->clearSelection();
    // Called directly so that the actions and fields match the empty selection even if clearing it
    // changed nothing.
    vtSectionsFocusChanged();
    // The result only proposes a row and selects nothing: the first layer of the first section
    // that has layers, else the first section, else an empty place. AfterStructureChange ignores
    // it and selects its own row.
    for (int s = 0; s < FSections.size(); ++s)
        if (!FSections[s].layers.isEmpty())
            return {s, 0};
    if (!FSections.isEmpty())
        return {0, -1};
    return {};
}

TLayerPlace TfmEditMaterials::SelectedPlace() const
{
    // The selected rows are read here, not the current index. The numbers in an index are compared
    // with the present sizes because the sections can change before the model is rebuilt; callers
    // take a negative Section as nothing selected.
    const QModelIndexList rows = vtSections->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return {};
    const TLayerPlace place = TSectionsTreeModel::PlaceOf(rows.first());
    if (place.Section < 0 || place.Section >= FSections.size())
        return {};
    // A section row has Layer -1 and passes this test, since list sizes are signed.
    if (place.Layer >= FSections[place.Section].layers.size())
        return {};
    return place;
}

void TfmEditMaterials::SelectPlace(TLayerPlace place)
{
    // A place that no longer exists leaves the selection as it was.
    const QModelIndex index = SectionsModel->IndexOf(place);
    if (!index.isValid())
        return;
    // Sets the current index and the selected row together. SelectedPlace reads the selection
    // while acLayer__ModifyLayerExecute reads the current index, so the two must name the same
    // row.
    vtSections->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    vtSections->scrollTo(index);
}

void TfmEditMaterials::SelectLayerNode(int section, int layer)
{
    SelectPlace({section, layer});
}

void TfmEditMaterials::vtSectionsFocusChanged()
{
    {
        // The inner block confines the loading flag to the filling of the controls;
        // UpdateGlaserView is called after the block has ended.
        const TFlagScope loading(FLoading, true);
        const TLayerPlace place = SelectedPlace();
        const int s = place.Section;
        const int l = place.Layer;
        // Proportion and offset are offered from the second section on. Section 0 has them
        // disabled, as has an empty selection, where s is negative.
        enProportion->setEnabled(s > 0);
        enOffset->setEnabled(s > 0);
        enSectArea->setEnabled(s >= 0);
        const bool sectionRow = s >= 0 && l < 0;
        const bool layerRow = s >= 0 && l >= 0;
        for (QAction *a : {acSection__AddSection, acSection__DuplicateSection, acSection__DeleteSection,
                           acSection__InvertLayers})
            a->setEnabled(sectionRow);
        // These three work from a section row as well as a layer row: adding needs only the
        // section, and acLayer__MoveExecute moves whichever kind of row is selected.
        for (QAction *a : {acLayer__AddLayer, acLayer__MoveInter, acLayer__MoveExter})
            a->setEnabled(s >= 0);
        for (QAction *a : {acLayer__InsertLayerBefore, acLayer__ModifyLayer, acLayer__DeleteLayer,
                           acLayer__ReplaceMaterial})
            a->setEnabled(layerRow);
        tb__LayerProperties->setEnabled(layerRow);
        UpdateLayerLCAAction();
        if (s >= 0)
            FillSectionEdits(s);
    }
    // A new section to analyse: the condensation result is out of date.
    UpdateGlaserView(true);
}

// ---------------------------------------------------------------------------
// Structure changes

void TfmEditMaterials::AfterStructureChange(TLayerPlace select, bool recalculate)
{
    // Filling comes first because it clears the selection; selecting before it would be lost. A
    // negative select.Section leaves no row selected.
    FillSectionsTree();
    if (select.Section >= 0)
        SelectPlace(select);
    // Recalculation comes last, when the tree and the selection already match the changed
    // sections.
    if (recalculate)
        DrawConstruction(false);
}

int TfmEditMaterials::GetSectionNode(bool add)
{
    // Without add, an existing section is reused: the selected one, or the first when none is
    // selected. A new section is appended only on request or when there is none at all.
    if (!add && !FSections.isEmpty()) {
        const TLayerPlace place = SelectedPlace();
        return place.Section >= 0 ? place.Section : 0;
    }
    const int index = AppendEmptySection(FSections);
    // The rebuild also loses the selection, which is not restored here. Both callers finish with
    // AfterStructureChange, which selects the new layer.
    SectionsModel->Rebuild();
    for (int s = 0; s < FSections.size(); ++s)
        vtSections->setExpanded(SectionsModel->IndexOf({s, -1}), !(s < FCollapsed.size() && FCollapsed[s]));
    return index;
}

void TfmEditMaterials::DeleteSectionNode(int section, bool select, bool skipConfirmation, bool recalculate)
{
    if (section < 0 || section >= FSections.size())
        return;
    // The index counts from 0 and the question from 1, so section 0 is announced as number 1.
    if (!skipConfirmation &&
        AskUser(NumberedText(QStringLiteral("deleteSection"),
                             QStringLiteral("Voulez-vous vraiment effacer la section n°%1"), section + 1),
                mtConfirmation, mbYesNo) != mrYes)
        return;
    // Taken before the deletion, because the size may differ afterwards. The open or closed entry
    // is removed only if there were at least two sections, which keeps the later entries in step
    // with their sections.
    const bool several = FSections.size() >= 2;
    const int next = ::DeleteSection(FSections, section);
    if (several && section < FCollapsed.size())
        FCollapsed.removeAt(section);
    AfterStructureChange(select && next >= 0 ? TLayerPlace{next, -1} : TLayerPlace{}, recalculate);
}

void TfmEditMaterials::DeleteLayerNode(TLayerPlace place, bool selectNeighbour, bool recalculate)
{
    if (!place.IsLayer() || place.Section >= FSections.size() ||
        place.Layer >= FSections[place.Section].layers.size())
        return;
    TMatLayers &layers = FSections[place.Section].layers;
    // The later layers move up one place. Of three layers, deleting row 1 selects row 1 again,
    // which is the former row 2; deleting row 2 selects row 1; deleting the sole layer of a
    // section selects nothing.
    layers.removeAt(place.Layer);
    TLayerPlace select;
    if (selectNeighbour) {
        if (place.Layer < layers.size())
            select = place;
        else if (place.Layer > 0)
            select = {place.Section, place.Layer - 1};
    }
    AfterStructureChange(select, recalculate);
}

void TfmEditMaterials::MoveSection(int section, int step)
{
    // The scope operator is needed: without it the name would find this method and not the free
    // function. An unchanged index means the section could not move, and nothing is redrawn.
    const int target = ::MoveSection(FSections, section, step);
    if (target == section)
        return;
    // The open or closed state of a section row moves with it.
    while (FCollapsed.size() < FSections.size())
        FCollapsed << false;
    // The list was padded just above because move needs both indexes to be inside it.
    FCollapsed.move(section, target);
    AfterStructureChange({target, -1}, true);
}

void TfmEditMaterials::MoveLayer(TLayerPlace place, int step)
{
    if (!place.IsLayer() || place.Section >= FSections.size())
        return;
    // The row returned is selected, so that repeating the command keeps moving the same layer.
    const int target = ::MoveLayer(FSections[place.Section], place.Layer, step);
    AfterStructureChange({place.Section, target}, true);
}

void TfmEditMaterials::DropLayer(TLayerPlace source, TLayerPlace target, TLayerDropMode mode, bool copy)
{
    // The source is recorded only while the free function runs and is cleared before the tree is
    // refilled.
    FDragLayerSrc = source;
    const TLayerPlace dropped = ::DropLayer(FSections, source, target, mode, copy);
    FDragLayerSrc = {};
    // A negative section means that nothing was dropped, so neither the tree nor the calculation
    // is touched.
    if (dropped.Section < 0)
        return;
    AfterStructureChange(dropped, true);
}

bool TfmEditMaterials::ChooseMaterial(TMaterial *&material, double &thickness)
{
    // Without the service the answer is the same as for a cancelled choice. material and thickness
    // go in as the starting choice and come back as the user's, so callers set both beforehand.
    if (!FServices.Choices)
        return false;
    return FServices.Choices->SelectLayerMaterial(this, material, thickness, false, HeldMaterials());
}

// ---------------------------------------------------------------------------
// Commands

void TfmEditMaterials::acSection__AddSectionExecute()
{
    TMaterial *material = nullptr;
    double thickness = 0;
    // The choice is made before the section is created, so a cancelled dialog leaves no empty
    // section behind.
    if (!ChooseMaterial(material, thickness) || !material)
        return;
    const int section = GetSectionNode(true);
    // Position -1 names no layer to insert before; acLayer__InsertLayerBeforeExecute passes a real
    // row instead.
    const int layer = InsertLayer(FSections[section], -1, NewLayerOfMaterial(material, thickness));
    AfterStructureChange({section, layer}, true);
    vtSections->setFocus();
}

void TfmEditMaterials::acSection__DuplicateSectionExecute()
{
    const TLayerPlace place = SelectedPlace();
    if (!place.IsSection())
        return;
    // The copy's own index comes back and its section row becomes the selected one.
    const int copy = DuplicateSection(FSections, place.Section);
    AfterStructureChange({copy, -1}, true);
}

void TfmEditMaterials::acSection__DeleteSectionExecute()
{
    const TLayerPlace place = SelectedPlace();
    // The third argument keeps the confirmation question, which deleting a layer does not have.
    if (place.IsSection())
        DeleteSectionNode(place.Section, true, false, true);
}

void TfmEditMaterials::acSection__InvertLayersExecute()
{
    const TLayerPlace place = SelectedPlace();
    if (!place.IsSection())
        return;
    // Only the order inside the section changes, so the same place still names the same section
    // afterwards.
    InvertLayers(FSections[place.Section]);
    AfterStructureChange(place, true);
}

void TfmEditMaterials::acLayer__AddLayerExecute()
{
    // With sections present, one must be selected. With none, the command goes on and
    // GetSectionNode creates the first section for the layer.
    if (SelectedPlace().Section < 0 && !FSections.isEmpty())
        return;
    TMaterial *material = nullptr;
    double thickness = 0;
    if (!ChooseMaterial(material, thickness) || !material)
        return;
    const int section = GetSectionNode(false);
    const int layer = InsertLayer(FSections[section], -1, NewLayerOfMaterial(material, thickness));
    AfterStructureChange({section, layer}, true);
}

void TfmEditMaterials::acLayer__InsertLayerBeforeExecute()
{
    const TLayerPlace place = SelectedPlace();
    if (!place.IsLayer())
        return;
    TMaterial *material = nullptr;
    double thickness = 0;
    if (!ChooseMaterial(material, thickness) || !material)
        return;
    // The selected layer's row is the insertion position, and the new layer's row, as returned, is
    // selected.
    const int layer =
        InsertLayer(FSections[place.Section], place.Layer, NewLayerOfMaterial(material, thickness));
    AfterStructureChange({place.Section, layer}, true);
}

void TfmEditMaterials::acLayer__ModifyLayerExecute()
{
    // Reads the current index, not the selection. The double clicks in the tree and in the drawing
    // both lead here.
    const TLayerPlace place = TSectionsTreeModel::PlaceOf(vtSections->currentIndex());
    if (!place.IsLayer())
        return;
    // PlaceOf only decodes the index, so both numbers are checked before the lists are accessed.
    if (place.Section >= FSections.size()) {
        InformUser(QStringLiteral("rec.SectionId>=Length(FSections)"));
        return;
    }
    if (place.Layer >= FSections[place.Section].layers.size()) {
        InformUser(QStringLiteral("node.index >= Length(FSections[rec.SectionId].layers)"));
        return;
    }
    TMatLayer &layer = FSections[place.Section].layers[place.Layer];
    if (!layer.material) {
        InformUser(QStringLiteral("not Assigned(mat)"));
        return;
    }
    // The present material and thickness are the starting values of the choice; the layer itself
    // is not changed until the choice is confirmed.
    TMaterial *material = layer.material;
    double thickness = LayerDisplayThickness(layer);
    if (!ChooseMaterial(material, thickness) || !material)
        return;
    // The layer is looked up again rather than through the reference above, which would dangle if
    // the list had been reallocated while the dialog was open.
    ApplyMaterialChoice(FSections[place.Section].layers[place.Layer], material, thickness);
    // No row is added or removed, so a repaint is enough and keeps the selection and the open
    // rows.
    SectionsModel->Repaint();
    vtSections->setFocus();
    DrawConstruction(false);
}

void TfmEditMaterials::acLayer__DeleteLayerExecute()
{
    const TLayerPlace place = SelectedPlace();
    if (!place.IsLayer())
        return;
    DeleteLayerNode(place, true, true);
    vtSections->setFocus();
}

void TfmEditMaterials::acLayer__MoveExecute(int step)
{
    const TLayerPlace place = SelectedPlace();
    // One pair of actions serves both kinds of row; step is passed on as it is.
    if (place.IsSection())
        MoveSection(place.Section, step);
    else if (place.IsLayer())
        MoveLayer(place, step);
}

void TfmEditMaterials::acLayer__ReplaceMaterialExecute()
{
    const TLayerPlace place = SelectedPlace();
    if (!place.IsLayer() || !FServices.Choices)
        return;
    TMaterial *old = FSections[place.Section].layers[place.Layer].material;
    if (!old)
        return;
    bool everywhere = false;
    // The dialog also sets everywhere, which is passed on with the section below. Cancelling, or
    // choosing the same material, changes nothing.
    TMaterial *replacement = FServices.Choices->ReplaceMaterialDialog(this, old, everywhere, HeldMaterials());
    if (!replacement || replacement == old)
        return;
    ReplaceMaterial(FSections, place.Section, old, replacement, everywhere);
    SectionsModel->Repaint();
    DrawConstruction(false);
}

void TfmEditMaterials::ac__AllLayersNotInLCAExecute()
{
    // Works on the whole construction, whatever is selected.
    SetAllLayersNotRenewed(FSections);
    SectionsModel->Repaint();
    DrawConstruction(false);
}

// Common frame of the layer option commands: fn changes the selected layer in place and returns
// whether there is something to redraw. On false, the repaint and the recalculation are skipped.
// The reference passed to fn is meant for the duration of the call only.
template <class F> void TfmEditMaterials::WithSelectedLayer(F &&fn)
{
    const TLayerPlace place = SelectedPlace();
    if (!place.IsLayer())
        return;
    if (!fn(FSections[place.Section].layers[place.Layer]))
        return;
    SectionsModel->Repaint();
    DrawConstruction(false);
}

void TfmEditMaterials::AirOptionExecute(TMatLayerAirOption option)
{
    // SetLayerAirOption's own answer decides whether a recalculation follows, unlike the two
    // commands below, which always report a change.
    WithSelectedLayer([option](TMatLayer &layer) { return SetLayerAirOption(layer, option); });
}

void TfmEditMaterials::LayerOptionExecute(TMatLayerOtherOption option, bool on)
{
    WithSelectedLayer([option, on](TMatLayer &layer) {
        SetLayerOption(layer, option, on);
        return true;
    });
}

void TfmEditMaterials::LayerStructureExecute(bool bearing, bool on)
{
    WithSelectedLayer([bearing, on](TMatLayer &layer) {
        SetLayerStructure(layer, bearing, on);
        return true;
    });
}

void TfmEditMaterials::ac__LayerAllOptionsExecute()
{
    if (!FServices.Choices)
        return;
    WithSelectedLayer([this](TMatLayer &layer) {
        // A false answer from the dialog ends the command without repaint or recalculation.
        return FServices.Choices->EditLayerOptions(this, layer, FPirdCalcOpts.OwnerEnvType);
    });
}

void TfmEditMaterials::vtSectionsKeyDelete()
{
    const TLayerPlace place = SelectedPlace();
    // A section is deleted after a question, a layer at once, just as with the menu commands.
    if (place.IsSection())
        DeleteSectionNode(place.Section, true, false, true);
    else if (place.IsLayer())
        DeleteLayerNode(place, true, true);
}

// ---------------------------------------------------------------------------
// Popups and columns

QMenu *TfmEditMaterials::vtSectionsGetPopupMenu(int column)
{
    // Two columns have a menu of their own; the others share the materials menu.
    if (column == colEcccBat)
        return pmECCCbat;
    if (column == colLifespan)
        return pmLifespan;
    return pmMaterials;
}

void TfmEditMaterials::pmPopup()
{
    using O = TMatLayerOtherOption;
    // The order of this group must follow the values of TMatLayerAirOption, because the checks
    // below compare an action's position with the stored value.
    const QList<QAction *> air = agAirOptions->actions();
    const QList<QAction *> others = {
        ac__LayerWithIntegratedHeating, ac__LayerNotrenewed,  ac__LayerSuppStruct,
        ac__LayerSuppStructNonP,        ac__LayerNotInUValue, ac__LayerAllOptions};
    // Everything is hidden first and shown again by kind of layer, so nothing remains from the row
    // for which the menu was last opened. For a section row, or no row, it all stays hidden.
    for (QAction *a : air + others)
        a->setVisible(false);
    for (QAction *a : {meOptSep, meOptSep2, meOptSep3})
        a->setVisible(false);

    UpdateLayerLCAAction();
    const TLayerPlace place = SelectedPlace();
    if (!place.IsLayer())
        return;
    const TMatLayer &layer = FSections[place.Section].layers[place.Layer];
    ac__LayerWithIntegratedHeating->setChecked(layer.OtherOptions.contains(O::layOptIntegratedHeating));
    ac__LayerNotrenewed->setChecked(layer.OtherOptions.contains(O::layOptNotRenewed));
    ac__LayerSuppStruct->setChecked(layer.OtherOptions.contains(O::layOptSupStruct));
    ac__LayerSuppStructNonP->setChecked(layer.OtherOptions.contains(O::layOptSupStructNonBearing));
    ac__LayerNotInUValue->setChecked(layer.OtherOptions.contains(O::layOptNotInUValue));

    const bool isAir = layer.material && layer.material->IsAir();
    if (isAir) {
        const QList<bool> enabled = AirOptionsEnabled(FSections, place);
        for (int i = 0; i < air.size(); ++i) {
            air[i]->setVisible(true);
            // A position beyond the end of the returned list counts as enabled.
            air[i]->setEnabled(enabled.value(i, true));
            // For example, a stored value of 2 checks the third action and unchecks the rest.
            air[i]->setChecked(int(layer.AirOption) == i);
        }
        meOptSep->setVisible(true);
        meOptSep2->setVisible(true);
    } else {
        const bool lca = dmTormeli && dmTormeli->IsLCA();
        ac__LayerWithIntegratedHeating->setVisible(true);
        ac__LayerAllOptions->setVisible(true);
        ac__LayerNotrenewed->setVisible(lca);
        ac__LayerSuppStruct->setVisible(lca);
        // The non-bearing structure has further conditions: it is not offered for doors or
        // internal constructions, even in LCA mode.
        ac__LayerSuppStructNonP->setVisible(lca && !FPirdCalcOpts.IsDoor && !FPirdCalcOpts.IsInternal);
    }
    meOptSep3->setVisible(true);
    ac__LayerNotInUValue->setVisible(true);
}

void TfmEditMaterials::UpdateLayerLCAAction()
{
    // Selection changes call this too, so it tolerates the action not existing yet.
    if (!acLayer__MaterialLCA)
        return;
    const TLayerPlace place = SelectedPlace();
    const TMaterial *material =
        place.IsLayer() ? FSections[place.Section].layers[place.Layer].material : nullptr;
    // A layer of air has no LCA of its own.
    acLayer__MaterialLCA->setVisible(dmTormeli && dmTormeli->IsLCA() && material && !material->IsAir());
}

void TfmEditMaterials::UpdateColumnVisibility()
{
    // Must come before the next statement, which reads the enabled state. The check mark is kept
    // while the entry is disabled: checked but disabled hides the column, and it returns once LCA
    // is on again.
    me__LifespanLayer->setEnabled(dmTormeli && dmTormeli->IsLCA());
    vtSections->setColumnHidden(colLifespan,
                                !(me__LifespanLayer->isChecked() && me__LifespanLayer->isEnabled()));
    const std::pair<int, QAction *> entries[] = {{colEcccBat, me__CodeECCCbat},
                                                 {colLCAOk, meLCAOK},
                                                 {colDensity, me__Density},
                                                 {colEmissivity, me__Emissivity},
                                                 {colMuMin, me__MuMin},
                                                 {colMuMax, me__MuMax},
                                                 {colThermalCapacity, me__ThermalCapacity},
                                                 {colResistance, me__Resistance}};
    for (const auto &[column, entry] : entries)
        vtSections->setColumnHidden(column, !entry->isChecked());
    ApplyOptionColumns();
}

void TfmEditMaterials::ApplyOptionColumns()
{
    // Relies on the icon columns from colHeating to colLCAOnly being consecutive; a column
    // inserted between them is governed by FOptionColumns too.
    for (int column = colHeating; column <= colLCAOnly; ++column)
        vtSections->setColumnHidden(column, !FOptionColumns[column]);
    // Last, because the width left for the names depends on which columns are hidden.
    FitNameColumn();
}
