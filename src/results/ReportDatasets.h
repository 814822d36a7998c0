#pragma once

// The report sources that walk a report document record by record: the
// construction models of an LCAreport (envelope, internal-element and door
// models with their sections and layers; window models with their frame,
// glazing and shutter parts) and the sections and layers of an
// LCAreportElement. The report engine binds its bands to them by name
// (dfLCAModEnv ... dfLCAPirdLayers).
//
// The document and every cursor live in one TLCAReportDatasets; the sources
// read them. A detail source is not reset when its master moves: the report
// engine calls First on it for each master record. Values are the texts of
// the document as written (numbers already formatted with "."); only
// "renovated" of models and model layers becomes a Boolean. A record or
// attribute that is not there reads "unknown"; a missing indicator value of
// a layer reads "0".

#include "results/ReportDataSource.h"

#include "meImpacts/LCATypes.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class XmlDocument;
class XmlElement;

class TLCAReportDatasets
{
  public:
    TLCAReportDatasets();
    ~TLCAReportDatasets();
    TLCAReportDatasets(const TLCAReportDatasets &) = delete;
    TLCAReportDatasets &operator=(const TLCAReportDatasets &) = delete;

    // Loads the text of a report document, replacing the previous one, and
    // takes the model groups of an LCAreport ("mod_envelope", "mod_internal",
    // "mod_Door", "mod_Window" under "models", names matched without case).
    // Cursors keep their values; every report run starts with First. Raises
    // EXmlError when the text is not XML (the previous document is then
    // kept).
    void Load(const QString &xml);
    const XmlDocument &Document() const;

    // The data version of the open project: Luxembourg window models have no
    // glazing record, and only KBOB 2016 and 2022 window models have a
    // shutter record.
    void SetDataVersion(TLCADataVersion version);
    TLCADataVersion DataVersion() const;

    // The fifteen sources, in the order dfLCAModEnv, dfLCAModEnvSections,
    // dfLCAModEnvLayers, the same three for Int and Door, dfLCAModWindow and
    // its frame, glazing and shutter, dfLCAPirdSections, dfLCAPirdLayers.
    QList<IReportDataSource *> Sources() const;
    // The source of that name (case ignored), nullptr when there is none.
    IReportDataSource *Source(const QString &name) const;

    // The document, the model groups and the cursors the sources share.
    struct TState;

  private:
    std::unique_ptr<TState> FState;
    std::vector<std::unique_ptr<IReportDataSource>> FSources;
};
