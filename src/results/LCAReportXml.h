#pragma once

// The LCAreport document: everything the project LCA report prints about a
// calculated building, as one XML text. The report layer never reads the
// calculation records, only this document, so this writer is the single
// definition of its format: names, order, conditions and value forms.
//
// Numbers are written with "." whatever the locale; user texts come from the
// LCA dictionary in the report language; indicator values are named by the
// abbreviations of the current data version. The LCA reference data module
// (dmLCA) must be connected for the building's norm and options, and the
// building calculated for its lifespan.

#include "meImpacts/LCATypes.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <memory>

class IClock;
class XmlElement;

// What the writer takes from its surroundings: the date of the document and
// the message box of the two failures it survives.
struct TLCAReportXmlContext {
    // The clock of "date"; the program's clock when null.
    const IClock *clock = nullptr;
    // The locale whose short date form "date" takes.
    QLocale locale = QLocale::system();
    // Shows "problem in bld parameters" and "problem in element " + n; the
    // program's error prompt when empty.
    std::function<void(const QString &)> showMessage;
    // The document the printed report is filled from: every indicator
    // figure is the engine's value rounded to its indicator's digits, in
    // fixed form. Otherwise (the document as kept and exchanged) figures
    // above 999999 and below the indicator's last digit take the short
    // exponent form, three significant digits.
    bool printedFigures = false;
};

// The document as XML text. `unitType` is the report unit: 0 per m² and
// year, 1 per year, 2 per m², 3 (and any other value) over the lifespan.
// `indicator1`, the report's first indicator, does not change the document.
// With `full` false only the first indicator and no detail blocks are kept.
// A failure outside the two guarded parts raises and returns nothing.
QString LCABuildingToReportXML(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options,
                               TIndPos indicator1, int lang, bool full, int unitType,
                               const TLCAReportXmlContext &context = {});

// The writer behind LCABuildingToReportXML; one object writes one document.
// The meta, params and quickParams blocks are written under one guard, each
// element row under its own: a failure there shows its message and writing
// goes on.
class TLCAReportXmlWriter
{
  public:
    TLCAReportXmlWriter(const TLCABuilding &building, TLCANorm norm, const TLCACalcOptions &options, int lang,
                        bool full, int unitType, const TLCAReportXmlContext &context = {});
    virtual ~TLCAReportXmlWriter();
    TLCAReportXmlWriter(const TLCAReportXmlWriter &) = delete;
    TLCAReportXmlWriter &operator=(const TLCAReportXmlWriter &) = delete;

    QString Write();

    // What the unit type divides every value of the building by (at least 1),
    // and what turns the stored limits per m² and year into that unit.
    static double ReportDivisor(int unitType, int lifeSpan, double refArea);
    static double LimitFactor(int unitType, int lifeSpan, double refArea);

  protected:
    // "meta", "params" and "quickParams".
    virtual void WriteBuildingParams(XmlElement &root);
    // The attributes of one element row; `index` is the element's position
    // in the report element list.
    virtual void WriteElementRow(XmlElement &row, int index, const TLCAElement &element);

  private:
    struct TState;

    void WriteMeta(XmlElement &root);
    void WriteParams(XmlElement &root);
    void WriteCatFloorAreas(XmlElement &params);
    void WriteQuickParams(XmlElement &root);
    void WriteResults(XmlElement &root);
    void WriteElements(XmlElement &root);
    void WriteEquipments(XmlElement &parent, const TLCAEquipments &equipments);
    void WritePrepWork(XmlElement &root);
    void WriteQuickResults(XmlElement &root);
    void WriteLuxQuickResults(XmlElement &root);
    void WriteModels(XmlElement &root);
    void WriteModel(XmlElement &group, const QString &id, const TLCAElement &element);
    void WriteEnergy(XmlElement &root);
    void WriteTotals(XmlElement &root);
    void ShowMessage(const QString &text) const;

    // Attributes IND1 (and IND2..IND4 when `all`) of the impacts divided by
    // the report divisor.
    void SetImpactAttrs(XmlElement &e, const TLCAImpacts &impacts, bool all) const;
    QString ImpactText(const TLCAImpacts &impacts, TIndPos pos) const;
    // One indicator figure in the document's form; "-" for a divisor of 0.
    QString FigureText(TIndPos pos, double value, double divisor = 1) const;
    QString Tr(const QString &ident, const QString &french = QString()) const;
    QString TrNM(const QString &ident, const QString &french = QString()) const;

    const TLCABuilding &FBuilding;
    const TLCANorm FNorm;
    const TLCACalcOptions FOptions;
    const int FLang;
    const bool FFull;
    const int FUnitType;
    const TLCAReportXmlContext FContext;
    std::unique_ptr<TState> FState;
};
