// The fill of the project page from the open project, and the description
// of the analysis mode with the LCA norm's characteristics, targets and
// versions.

#include "ui/editing/EditingPages.h"

#include "ui/editing/DescriptionTabs.h"
#include "ui/editing/HomeTab.h"
#include "ui/editing/LCAOptionsTab.h"
#include "ui/editing/PageUtils.h"
#include "ui/editing/PhysicsOptionsTab.h"

#include "core/dmTormeli.h"
#include "core/ui/PageHost.h"

#include "meImpacts/LCADataVersions.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCANorms.h"
#include "project/PirdProject.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>

namespace
{
// Builds one table row of two cells. The label is an identifier that also serves as its own
// fallback text. The value is translated the same way only when translateValue is set; names,
// numbers and text already translated must be passed with false.
QString DescriptionRow(const QString &labelIdent, const QString &value, bool translateValue)
{
    const QString cell = QStringLiteral("<td style=\"padding:2px 10px 2px 10px;\">");
    const QString shown = translateValue ? Tr(value, value) : value;
    return QStringLiteral("<tr>") + cell + Tr(labelIdent, labelIdent) + QStringLiteral("</td>") + cell +
           shown + QStringLiteral("</td>") + QStringLiteral("</tr>");
}

// The action caption of the mode, else its French text.
QString ModeCaption(IPageHost &host, TPirdMode mode)
{
    // Starts from the combined mode, so a mode that is neither modPHB nor modECO gets the combined
    // caption.
    const char *name = "me__PHBEcobilan";
    QString french = QStringLiteral("Physique du bâtiment + Ecobilan");
    if (mode == TPirdMode::modPHB) {
        name = "me__PHB";
        french = QStringLiteral("Physique du bâtiment");
    } else if (mode == TPirdMode::modECO) {
        name = "me__ecobilan";
        french = QStringLiteral("Ecobilan");
    }
    // Using the action's text keeps the caption the same as the command in the window, in its
    // current language; the French text serves when the host has no such action.
    const QAction *a = host.WindowAction(QString::fromLatin1(name));
    return a ? a->text() : french;
}
} // namespace

// Depends on its arguments, the norm tables and the translations, and not on the open project. The
// mode's text comes first; the norm's table follows only when lca is set.
QString ModeDescriptionHtml(TPirdMode mode, TLCANorm norm, bool lca, const QString &normCaption)
{
    QString ident = QStringLiteral("PirdModeDescPHBECO");
    if (mode == TPirdMode::modPHB)
        ident = QStringLiteral("PirdModeDescElemsPHB");
    else if (mode == TPirdMode::modECO)
        ident = QStringLiteral("PirdModeDescECO");
    QString html = Tr(ident, ident);
    if (!lca)
        return html;
    // The flags are read by position: F[2] decides whether operation is described, F[9] whether
    // the evaluation span is free, F[12] the quick calculation and F[13] whether replacement is
    // free. A change to the layout of LCANormFlags has to be carried over here.
    const TLCANormFlags &F = LCANormFlags[norm];
    const TLCANormDefault &info = LCANormDefaults[norm];
    html += QStringLiteral("<hr>");
    html += QStringLiteral("<h3><font color=\"blue\">") + normCaption + QStringLiteral("</font></h3>");
    html += QStringLiteral("<table style=\"border-width:1px; border-style:solid; border-color:DarkGray;\">");

    QStringList bases;
    for (TLCADataBase b : LCANormDataBasesShown[norm])
        bases << LCADataBaseNames[b];
    html += DescriptionRow(QStringLiteral("lcadata"), bases.join(QStringLiteral(", ")), false);
    html += DescriptionRow(QStringLiteral("indicators"), LCANormIndicatorsText[norm], false);
    // The identifier is assembled from the norm's number: an areaRefKind of 2 gives lcaAreaRef_2,
    // which is then translated. A new kind needs a text under its own identifier.
    html += DescriptionRow(QStringLiteral("areaRef"), QStringLiteral("lcaAreaRef_%1").arg(info.areaRefKind),
                           true);
    QString zones;
    if (norm == TLCANorm::cnMinergieEco || norm == TLCANorm::cnSNBS)
        zones = Tr(QStringLiteral("OnlyMecoZones"), QStringLiteral("meco"));
    else if (norm == TLCANorm::cn2000W)
        zones = Tr(QStringLiteral("Only2040Zones"), QStringLiteral("2040"));
    else
        zones = Tr(QStringLiteral("AllZoneTypes"), QStringLiteral("Tous types d'affectations"));
    // zones has already been translated above, hence false.
    html += DescriptionRow(QStringLiteral("zoneTypes"), zones, false);
    html += DescriptionRow(QStringLiteral("info_materials"),
                           norm == TLCANorm::cnLux ? QStringLiteral("lca_info_materials_lenoz")
                                                   : QStringLiteral("lca_info_materials"),
                           true);
    // The general transport text stays for any kind other than none and standard, which become a
    // plain no or yes.
    QString transport = QStringLiteral("lca_info_transport");
    if (info.transport == TLCATransportType::LCATransportNone)
        transport = QStringLiteral("no");
    else if (info.transport == TLCATransportType::LCATRansportStd)
        transport = QStringLiteral("yes");
    html += DescriptionRow(QStringLiteral("matTransport"), transport, true);
    // When operation is covered, the text is specific to the norm, chosen by its ordinal.
    // Renumbering TLCANorm would therefore point at other texts.
    html += DescriptionRow(
        QStringLiteral("operation"),
        F[2] ? QStringLiteral("lca_info_operations_%1").arg(Ord(norm)) : QStringLiteral("no"), true);
    // A fixed span is shown as the bare number from the norm's defaults, so that branch is not
    // translated.
    if (F[9])
        html += DescriptionRow(QStringLiteral("evalspan"), QStringLiteral("lca_info_evalspan_any"), true);
    else
        html += DescriptionRow(QStringLiteral("evalspan"), QString::number(info.period), false);
    // A free choice takes precedence; otherwise the text is picked by the ordinal of the norm's
    // default replacement type.
    html += DescriptionRow(QStringLiteral("matrepl"),
                           F[13] ? QStringLiteral("lca_info_matrepl_any")
                                 : QStringLiteral("LCAnbReplType_%1").arg(Ord(info.nbReplType)),
                           true);
    html += DescriptionRow(QStringLiteral("quickcalc"),
                           F[12] ? QStringLiteral("lca_info_quickcalc") : QStringLiteral("no"), true);
    html += QStringLiteral("</table>");
    return html;
}

// Fills the tabs from the current project and ends with the LCA results. Without a project it
// returns before touching the updating flag, so a flag set elsewhere stays as it was.
void TEditingPages::UpdateFormData(IPageHost &)
{
    TPirdProject *p = FHost.CurrentProject();
    if (!p)
        return;
    // The guard ends with the first fill, also when an outer routine set it
    // or the fill fails.
    struct TEndGuard {
        IPageHost &Host;
        ~TEndGuard() { Host.SetUpdatingFromData(false); }
    } end{FHost};
    // Set only after the end object exists, so that every way out from here, an exception
    // included, clears it.
    FHost.SetUpdatingFromData(true);
    ConnectResultControls();

    HomeTab->rb__ConstrElements->setChecked(p->Content == TPirdContent::contElems);
    HomeTab->rb__CompleteBuiding->setChecked(p->Content == TPirdContent::contBuilding);
    CommentTab->ShowComments(*p);
    PhysicsTab->ShowClimate(*p);
    PhysicsTab->FillGroupsTable();
    PhysicsTab->ShowGroupOptions();
    // May replace the threshold and the versions in the project's options with ones the norm
    // offers. Running it before the options page and the LCA refresh means they come after those
    // values are settled.
    UpdateModeDescription(FHost);
    LCATab->UpdateLCAOptionsPage();
    AddressTab->ShowAuthorAddress();
    AddressTab->ShowProjectAddresses();
    UpdateProjectPage(FHost);
    FHost.Results().RefreshProjectLCA(FHost, true);
}

// Shows the mode and norm texts, then rebuilds the target and version lists for the project's
// norm. It also writes to the project: a threshold or version that the lists do not offer is
// replaced in LCACalcOpts.
void TEditingPages::UpdateModeDescription(IPageHost &)
{
    TPirdProject *p = FHost.CurrentProject();
    if (!p)
        return;
    // Clearing and refilling combos emits their change signals, so the scope has to cover the
    // whole routine.
    TUpdatingScope guard(FHost);
    const TProjectState s = TProjectState::Of(*p);
    // A reference, so the assignments to o below change the project itself.
    TLCACalcOptions &o = p->LCACalcOpts;

    QString normName;
    GetNormDisplayName(s.norm, normName);
    HomeTab->sbNorm->setText(normName);
    HomeTab->sbMode->setText(ModeCaption(FHost, p->Mode));
    HomeTab->htmlMode->setHtml(ModeDescriptionHtml(p->Mode, s.norm, s.lca, HomeTab->sbNorm->text()));
    HomeTab->ShowModeImage(p->Mode);

    // Targets: the project's threshold, or the norm's first one, which the
    // project takes without being marked.
    QWidget *results = FHost.InfoSheet(QStringLiteral("tsProjectLCA"));
    // The results sheet or its combo may be absent; then only the list on the options tab is
    // filled.
    QComboBox *limits = results ? results->findChild<QComboBox *>(QStringLiteral("cbLimits")) : nullptr;
    QList<QComboBox *> targets{LCATab->cbLimits__1};
    if (limits)
        targets << limits;
    bool known = false;
    TLCAThreshold first = TLCAThreshold::limNone;
    bool haveFirst = false;
    for (QComboBox *c : targets)
        c->clear();
    // Both lists get the same items with the threshold's ordinal as item data, which is what the
    // selection below searches for. The same pass notes the first threshold and whether the
    // project's own is among them.
    for (TLCAThreshold t : LCANormThresholds[s.norm]) {
        for (QComboBox *c : targets)
            c->addItem(LCAThresholdNames[t], Ord(t));
        if (!haveFirst) {
            first = t;
            haveFirst = true;
        }
        known = known || t == o.threshold;
    }
    // With no thresholds for the norm, haveFirst stays false and the project keeps its value.
    if (!known && haveFirst)
        o.threshold = first;
    for (QComboBox *c : targets)
        SelectComboData(c, Ord(o.threshold));

    // Targets are refreshed in every mode, but the version lists below keep their content when the
    // project has no LCA.
    if (!s.lca)
        return;
    // Calculation versions of the norm; a version the norm does not offer
    // becomes its last one (the norm cnLux offers none and keeps its own).
    QComboBox *calc = LCATab->cbCalcVersion;
    calc->clear();
    for (TLCACalcVersion v : LCANormCalcVersions[s.norm])
        calc->addItem(LCACalcVersionNames[v], Ord(v));
    // If a norm offers three versions and the project holds a fourth, index 2 is selected and
    // stored. An empty list leaves the project's version alone.
    if (!SelectComboData(calc, Ord(o.calcVersion)) && calc->count() > 0) {
        o.calcVersion = TLCACalcVersion(calc->itemData(calc->count() - 1).toInt());
        calc->setCurrentIndex(calc->count() - 1);
    }
    // Data versions of the norm, restricted by the calculation version,
    // sorted by name.
    const TLCACalcVersion calcV =
        IsValidOrd<TLCACalcVersion>(Ord(o.calcVersion)) ? o.calcVersion : TLCACalcVersion::verMECO2011;
    // Indexed with the checked calcV, because a stored ordinal outside the enumeration has no
    // entry in the table. The substitute serves this lookup only and is not written to the
    // project.
    const TLCADataVersions &restriction = LCACalcVersionDataVersions[s.norm][calcV];
    QList<QPair<QString, TLCADataVersion>> data;
    // An empty restriction means that every data version of the norm is allowed, not that none is.
    for (TLCADataVersion v : LCANormDataVersions[s.norm])
        if (restriction.isEmpty() || restriction.contains(v))
            data.append({LCADataVersionNames[v], v});
    // Case is ignored, and the stable sort keeps the norm's own order between names that compare
    // equal.
    std::stable_sort(data.begin(), data.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    QComboBox *dataCombo = LCATab->cbDataVersion;
    dataCombo->clear();
    for (const auto &[name, v] : data)
        dataCombo->addItem(name, Ord(v));
    // The data module decides which version is in effect; the project's stored one is used only
    // when there is no data module.
    const TLCADataVersion effective = dmTormeli ? dmTormeli->LCAGetDataVersion() : o.dataVersion;
    // The fallback is the last entry after sorting by name, so it depends on the version names.
    // When the effective version is found, the project's stored value is left unchanged even if it
    // differs.
    if (!SelectComboData(dataCombo, Ord(effective)) && dataCombo->count() > 0) {
        o.dataVersion = TLCADataVersion(dataCombo->itemData(dataCombo->count() - 1).toInt());
        dataCombo->setCurrentIndex(dataCombo->count() - 1);
    }
    // Comes last, once the calculation and data versions are settled.
    FillPrepWorkTypeLists();
}
