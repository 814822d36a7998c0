// Every report the program makes, laid out as a reader reads it: for the
// sample project (the LCA report in each norm and unit, the construction
// report of the project and of one element, the element page's legend, the
// element report, the concrete and the Luxembourg reports) and for a
// generated project with long German names and texts. No printed text
// stands on another, none stands outside its view, none is cut, no line
// breaks within a word and every number reads as the language writes it.

#include "ProgramEnvironment.h"

#include "results/LCAElementXml.h"
#include "results/LCAReportXml.h"
#include "results/ReportEngine.h"
#include "results/ReportModelsModule.h"
#include "results/dmReportLCA.h"

#include "common/LanguageLocale.h"
#include "core/ReportServices.h"
#include "core/dmTormeli.h"
#include "meImpacts/LCAEnum.h"
#include "project/PirdItem.h"
#include "project/PirdProject.h"
#include "project/PirdWindow.h"
#include "support/PirdProjectGenerator.h"
#include "support/ReportLayoutCheck.h"
#include "support/TestSupport.h"
#include "ui/materials/ConcreteForm.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Keeps every document shown.
class DocumentsShown : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override { Documents.push_back(document); }
    std::vector<TReportDocument> Documents;
};

// The faults of a document, each line headed by what it is.
QStringList Faults(const QString &what, const TReportDocument &doc)
{
    QStringList out;
    if (doc.PageCount() == 0)
        out << what + QStringLiteral(": no page");
    for (const QString &f : ReportLayoutFaults(doc))
        out << what + QStringLiteral(", ") + f;
    // Its numbers read as the language it is printed in writes them.
    for (const QString &f : PrintedNumberFaults(doc, ProgramNumberSeparators()))
        out << what + QStringLiteral(", ") + f;
    // Nor does a reader see markup, a dictionary ident or "undefined".
    static const QRegularExpression raw(QStringLiteral("</?[A-Za-z]+>|&[a-z]+;|RPT_|undefined"));
    for (int p = 0; p < doc.PageCount(); ++p)
        for (const TPrintedLine &l : PrintedLines(doc, p))
            if (raw.match(l.Text).hasMatch())
                out << what +
                           QStringLiteral(", page %1: %2 prints \"%3\"").arg(p + 1).arg(l.ViewName, l.Text);
    return out;
}

TLCABuilding &CalculatedBuilding()
{
    TPirdProject *project = dmTormeli->project();
    project->CalcLCA(-1);
    return project->LCABuilding;
}

// The project's LCA report as the print command makes it.
TReportDocument LCAReport(int unitType, TIndPos ind1, TIndPos ind2)
{
    TLCABuilding &building = CalculatedBuilding();
    const TLCANorm norm = dmTormeli->LCAGetCalcNorm();
    const TLCACalcOptions options = dmTormeli->LCAGetCalcOptions();
    const QString xml =
        LCABuildingToReportXML(building, norm, options, ind1, dmTormeli->ActiveLang(), true, unitType);
    dmReportLCA->PrepareReport(xml, true, ind1, ind2, unitType, true, true, norm, options);
    return dmReportLCA->Prepared();
}

TReportChecks AllParts()
{
    TReportChecks all;
    for (TReportCheck c :
         {TReportCheck::RepConstr, TReportCheck::RepHum, TReportCheck::RepModUDyn, TReportCheck::RepModDeph,
          TReportCheck::RepModLCA, TReportCheck::RepPIRDFirst, TReportCheck::RepPIRDComments})
        all.insert(c);
    return all;
}

// The construction report of the open project, every part chosen.
TReportDocument ProjectConstructionReport(TProgramEnvironment &env)
{
    DocumentsShown shown;
    const TScopedHost<IReportPreview> installed(shown);
    env.Form().Results().PrepareReportModels(env.Form());
    ReportModelsModule()->ShowPirdMaterialReport(AllParts());
    return shown.Documents.empty() ? TReportDocument() : shown.Documents.back();
}

QList<TPirdItem *> Items()
{
    QList<TPirdItem *> items;
    for (TPirdElem *e : dmTormeli->project()->ElementsList())
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            items << item;
    return items;
}

// The texts of a page that are not the page header's.
QStringList BodyTexts(const TReportDocument &doc, int page)
{
    QStringList texts;
    for (const TReportPrimitive &p : doc.Pages[size_t(page)].Items) {
        if (p.Kind != TReportPrimitive::TKind::Text && p.Kind != TReportPrimitive::TKind::Html)
            continue;
        if (p.ViewName.startsWith(QLatin1String("Me__Report_")) ||
            p.ViewName.startsWith(QLatin1String("me__Report_")) ||
            p.ViewName == QLatin1String("meProjectName"))
            continue;
        texts << PrimitiveText(p, page + 1, doc.PageCount());
    }
    return texts;
}

// Every report of one element, and the element's LCA report, for the
// elements of the open project.
QStringList ElementReportFaults(const QString &what)
{
    QStringList faults;
    for (TPirdItem *item : Items()) {
        TdmReportModels &module = PrepareReportModels(true);
        if (!module.AddElementModel(*item))
            continue;
        const QString name = what + QStringLiteral(" / ") + item->caption();
        TReport *report = module.getMaterialReport2(TMatReportOption::matrptO_All, false);
        if (!report) {
            faults << name + QStringLiteral(": no report");
            continue;
        }
        const TReportDocument doc = PrepareReport(*report);
        faults << Faults(name, doc);
        // The report ends with what it has to say, never with a page of
        // its header alone.
        for (int p = 0; p < doc.PageCount(); ++p)
            if (BodyTexts(doc, p).isEmpty())
                faults << name + QStringLiteral(": page %1 is blank").arg(p + 1);
        faults << Faults(name + QStringLiteral(" (legend)"), PrepareReport(module.frMaterialsLegend()));
        module.EmptyTables();
    }
    // The element report of the LCA module, on the calculated elements.
    const TLCABuilding &building = CalculatedBuilding();
    for (const TLCAElement &element : building.elements) {
        DocumentsShown shown;
        const TScopedHost<IReportPreview> installed(shown);
        TdmReportLCA module;
        module.ShowPirdReport(LCAElementToXML(element, building.input.lifeSpan, building.input.workType,
                                              dmTormeli->LCAGetCalcNorm(), dmTormeli->LCAGetCalcOptions(),
                                              dmTormeli->ActiveLang()));
        for (const TReportDocument &doc : shown.Documents)
            faults << Faults(what + QStringLiteral(" / element report ") + element.input.name, doc);
    }
    return faults;
}

// The LCA report in each norm, and in every unit for the project's own.
QStringList LCAReportFaults(TProgramEnvironment &env, const QString &what)
{
    QStringList faults;
    const TLCANorm own = dmTormeli->LCAGetCalcNorm();
    for (int unit = 0; unit <= 3; ++unit)
        faults << Faults(what + QStringLiteral(" / LCA report, unit %1").arg(unit), LCAReport(unit, 1, 3));
    faults << Faults(what + QStringLiteral(" / LCA report, one indicator"), LCAReport(0, 2, 2));
    for (TLCANorm norm : EnumRange<TLCANorm>()) {
        env.Form().me__NormChangeClick(int(norm));
        faults << Faults(what + QStringLiteral(" / LCA report, norm %1").arg(int(norm)), LCAReport(0, 1, 3));
    }
    env.Form().me__NormChangeClick(int(own));
    return faults;
}

// The concrete calculator's report of its first recipe.
QStringList ConcreteReportFaults(TProgramEnvironment &env, const QString &what)
{
    DocumentsShown shown;
    const TScopedHost<IReportPreview> installed(shown);
    TfmConcrete form(&env.Form(), TConcreteEnvironment::FromProgram(&env.Form()));
    auto *report = form.findChild<QPushButton *>(QStringLiteral("bb__Report"));
    if (!report)
        return {what + QStringLiteral(" / concrete report: no button")};
    report->click();
    QStringList faults;
    if (shown.Documents.empty())
        faults << what + QStringLiteral(" / concrete report: nothing shown");
    for (const TReportDocument &doc : shown.Documents)
        faults << Faults(what + QStringLiteral(" / concrete report"), doc);
    return faults;
}

// The Luxembourg rating of the project's elements, new and renovated.
QStringList LuxReportFaults(const QString &what)
{
    TLuxEcoResult res;
    double area = 0;
    int i = 0;
    for (TPirdItem *item : Items()) {
        TLuxElemResult e;
        e.Id = QString::number(++i);
        e.Name = item->caption();
        e.Area = item->area;
        e.IBat = {12.5 * i, 30.0 + i, 4.5 * i};
        e.IRef = {11.0 * i, 31.0, 5.0 * i};
        e.Ieco12Pts = 1.5;
        area += e.Area;
        res.elems << e;
    }
    res.IBat_tot = res.IElem_tot = {120, 80, 45};
    res.IRef_tot = res.IElemRef_tot = {100, 100, 50};
    res.IPts = {22, 12, 30};
    res.Qp = 55.5;
    res.QpRef = 60;
    QStringList faults;
    for (bool reno : {false, true}) {
        DocumentsShown shown;
        const TScopedHost<IReportPreview> installed(shown);
        dmReportLCA->ShowLenozReport(res, 250, area, reno, TLCALuxOpts());
        for (const TReportDocument &doc : shown.Documents)
            faults << Faults(what + QStringLiteral(" / Luxembourg report%1").arg(reno ? ", renovation" : ""),
                             doc);
    }
    return faults;
}

QStringList EveryReportFaults(TProgramEnvironment &env, const QString &what)
{
    QStringList faults;
    faults << LCAReportFaults(env, what);
    const TReportDocument constructions = ProjectConstructionReport(env);
    faults << Faults(what + QStringLiteral(" / construction report"), constructions);
    // Every page shows the program logo, once.
    for (int p = 0; p < constructions.PageCount(); ++p) {
        int logos = 0;
        for (const TReportPrimitive &item : constructions.Pages[size_t(p)].Items)
            if (item.ViewName.startsWith(QLatin1String("imLogo")) && !item.Image.isNull())
                ++logos;
        if (logos != 1)
            faults << what +
                          QStringLiteral(" / construction report, page %1: %2 logos").arg(p + 1).arg(logos);
    }
    faults << ElementReportFaults(what);
    faults << ConcreteReportFaults(env, what);
    faults << LuxReportFaults(what);
    return faults;
}

QString Joined(const QStringList &faults)
{
    return faults.mid(0, 60).join('\n') +
           (faults.size() > 60 ? QStringLiteral("\n... %1 more").arg(faults.size() - 60) : QString());
}

// Long German names everywhere a project lets the user write.
void GenerateLongGermanProject(const QStringList &constructions, TLCANorm norm,
                               const TLCACalcOptions &options)
{
    TPirdProject *project = dmTormeli->NewProject(0);
    ASSERT_NE(project, nullptr);
    TPirdProjectGenOptions gen;
    gen.elements = 9;
    gen.windowEvery = 3;
    gen.groups = 1;
    gen.constructionIds = constructions;
    gen.norm = norm;
    gen.energyVectorId = QStringLiteral("{B6EAB89A-FC73-6D33-4E58-18205243B5A7}");
    GeneratePirdProject(*project, gen);
    project->LCACalcNorm = norm;
    project->LCACalcOpts = options;
    project->ProjectAddr.company = QStringLiteral(
        "Mehrfamilienhaus Sonnenhalde – Ersatzneubau mit Tiefgarage und Gemeinschaftsräumen, Baufeld Nord");
    project->ProjectAddr.anAdresse = QStringLiteral("Oberdorfstrasse 123, Hinterhaus, Treppenaufgang B");
    project->OwnerAddr.company = QStringLiteral("Wohnbaugenossenschaft Zürcher Oberland-Unterland");
    project->AuthorAddr.company = QStringLiteral("Architekturbüro Müller-Lüdenscheidt & Partner AG");
    project->CommentTitle0 = QStringLiteral("Bemerkungen zur Bauphysik und zur Ökobilanz des Gebäudes");
    project->CommentContain0 = QStringLiteral(
        "Die Aussenwände werden mit einer hinterlüfteten Fassadenbekleidung aus unbehandelter Lärche "
        "ausgeführt. "
        "Die Wärmebrücken der Balkonanschlüsse sind mit thermisch getrennten Kragplattenanschlüssen "
        "gelöst.\r\n");
    // A comment longer than a page.
    project->CommentContain0 = project->CommentContain0.repeated(45);
    int n = 0;
    for (TPirdElem *e : project->ElementsList()) {
        ++n;
        if (auto *item = dynamic_cast<TPirdItem *>(e))
            item->Name = QStringLiteral("Aussenwandkonstruktion Erdgeschoss Nordostfassade mit "
                                        "Holzschalungsverkleidung und Mineralwolldämmung, Achse %1")
                             .arg(n);
        else if (auto *w = dynamic_cast<TPirdWindow *>(e))
            w->name = QStringLiteral("Holz-Metall-Fensterelement mit Dreifachverglasung und "
                                     "Rafflamellenstoren, Wohnzimmer Süd %1")
                          .arg(n);
    }
}

} // namespace

// On today's layouts this check finds texts printed over each other in
// every report; it runs over all of them, for the sample and for long
// German texts.
TEST(ReportLayout, EveryReportOfTheSampleIsLaidOutAsAPrintedDocument)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    ASSERT_NE(dmTormeli->project(), nullptr);
    const QStringList faults = EveryReportFaults(env, QStringLiteral("sample"));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Joined(faults).toStdString();
    env.OpenSample();
}

TEST(ReportLayout, AGeneratedProjectWithLongGermanTextsIsLaidOutAsAPrintedDocument)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    QStringList constructions;
    for (TPirdItem *item : Items())
        constructions << item->ConsOrVariationId();
    const TLCANorm norm = dmTormeli->project()->LCACalcNorm;
    const TLCACalcOptions options = dmTormeli->project()->LCACalcOpts;
    dmTormeli->CloseProject(false);
    GenerateLongGermanProject(constructions, norm, options);
    env.Form().meOptionsLangAnyClick(1);
    const QStringList faults = EveryReportFaults(env, QStringLiteral("generated, German"));
    // The lifespan's unit is translated too.
    const TReportDocument lca = LCAReport(0, 1, 3);
    const QStringList texts = PageTexts(lca, 0);
    env.Form().meOptionsLangAnyClick(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("[Jahre]"))) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("[ans]")));
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << Joined(faults).toStdString();
    dmTormeli->CloseProject(false);
    env.OpenSample();
}

// A construction page prints the markup of its information block, not its
// tags, and a database text with "&" as it stands, escaped once.
TEST(ConstructionReport, APagePrintsItsMarkupAndNotItsTags)
{
    TProgramEnvironment &env = TProgramEnvironment::Instance();
    env.OpenSample();
    dmTormeli->project()->ProjectAddr.company = QStringLiteral("Dupont & Fils");
    TPirdItem *facade = Items().value(0);
    ASSERT_NE(facade, nullptr);
    ASSERT_TRUE(facade->LoadMatDB(true));
    QString country, entryName;
    int variation = 0;
    TBasicMaterialDB *entry = facade->getMatDBInfos(country, entryName, variation);
    ASSERT_NE(entry, nullptr);
    const QString company = entry->company();
    entry->setCompany(QStringLiteral("Bois & Fils"));
    const TReportDocument doc = ProjectConstructionReport(env);
    entry->setCompany(company);
    ASSERT_GT(doc.PageCount(), 2);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("constructions.pdf"));
    ExportReportPdf(doc, pdf);
    const QString text = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    for (const char *shown : {"Capacités thermiques", "Géometrie", "Bois & Fils", "Dupont & Fils"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
    EXPECT_FALSE(text.contains(QLatin1Char('<'))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("&amp;")));
    EXPECT_FALSE(text.contains(QStringLiteral("&lt;")));
    env.OpenSample();
}
