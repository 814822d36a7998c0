#pragma once

// What every report of the program shares: the sections and options the
// user chose last (kept in the options), the footer texts in the four
// languages, the customer logo, and the print command of a project up to
// the report engine, which sits above the core and is reached through
// IReportEngine.

#include "common/HostSlot.h"
#include "meImpacts/BaseDatatypes.h"
#include "meImpacts/LCATypes.h"

#include <QImage>
#include <QString>

class TdmTormeli;

// The one row of the bitmap report.
struct TBitmapReportRow {
    QString ApplicationNameVersion;
    QString ApplicationOwner;
    QString projectfilename;
    QString GlobalJustification;
    QString Title;
    QString ProjectName;
    QString subtitle;
    QImage imBitmap;
    QImage imLogo;
};

// The report engine as the print command sees it. The engine is installed
// with TScopedHost; until then nothing is selected and nothing is shown.
class IReportEngine
{
  public:
    virtual ~IReportEngine() = default;
    static THostSlot<IReportEngine> &Slot();

    // The report selection dialog on the given choices; false when it was
    // cancelled (checks and opts are then left as they came).
    virtual bool SelectReportOptions(TReportChecks & /*checks*/, TReportOpts & /*opts*/, bool /*choices*/,
                                     bool /*LCArep*/)
    {
        return false;
    }
    // The LCAreport XML text of a calculated building.
    virtual QString LCABuildingToReportXML(const TLCABuilding & /*building*/, TLCANorm /*norm*/,
                                           const TLCACalcOptions & /*options*/, int /*unitType*/,
                                           int /*flag*/, int /*language*/, int /*indicator*/)
    {
        return {};
    }
    // Shows the LCA report of that text.
    virtual void ShowLCAReport(const QString & /*xml*/, bool /*full*/, int /*indpos1*/, int /*indpos2*/,
                               int /*unitType*/, bool /*showAllTotals*/, bool /*showLimits*/,
                               TLCANorm /*norm*/, const TLCACalcOptions & /*options*/)
    {
    }
    // Shows the construction report of the open project for the sections.
    virtual void ShowPirdMaterialReport(TReportChecks /*checks*/) {}
    // Shows a picture as a one-page report with the footer texts, the
    // project name, the title and subtitle and the logo.
    virtual void ShowBitmapReport(const TBitmapReportRow & /*row*/) {}
    // The LCAreportElement XML text of one element.
    virtual QString LCAElementToXML(const TLCAElement & /*element*/, int /*bls*/, TLCAWorkType /*workType*/,
                                    TLCANorm /*norm*/, const TLCACalcOptions & /*options*/, int /*lang*/)
    {
        return {};
    }
    // Shows the element report of that text.
    virtual void ShowLCAElementReport(const QString & /*xml*/) {}
};

// The stored form of a section set: the names of its sections in position
// order, joined by commas; and back (names compared ignoring case, unknown
// names ignored).
QString ReportChecksToText(TReportChecks checks);
TReportChecks ReportChecksFromText(const QString &text);

class TReportServices
{
  public:
    explicit TReportServices(TdmTormeli &dm);

    // The installed engine, else the one that shows nothing.
    static IReportEngine &ReportEngine() { return IReportEngine::Slot().Get(); }

    // [Reports] pird, indicator1 (default 1), indicator2 (default 3),
    // unitType (default 0) of the options.
    TReportChecks GetReportChecks() const;
    void SetReportChecks(TReportChecks value);
    TReportOpts GetReportOpts() const;
    void SetReportOpts(const TReportOpts &value);

    // The selection dialog on the last choices; on OK they are stored and
    // the answer is true.
    bool SelectPirdReportOptions(bool choices, bool LCArep);
    // The print command of the open project: the selection dialog, then the
    // LCA report or the construction report. Never raises: false when the
    // dialog was cancelled or something failed; a building whose calculation
    // fails, and a report that fails, show one error message (with the
    // engine's error) and give false.
    bool ShowPirdReport();

    // Footer texts; a language below 0 is the active one.
    QString FormatRPTApplicationTitle(int IdLanguage) const;
    QString FormatRPTApplicationOwner(int IdLanguage) const;
    // aFilename is not used: it is always the open project's file name.
    QString FormatRPTProjectFilename(const QString &aFilename, int IdLanguage) const;

    // -- the customer logo
    // Reads the picture file, keeps it as the customer logo and stores it
    // as the customer logo file. Raises EFileError when the picture cannot
    // be read or stored.
    void ImportCustBMP(const QString &aFilename);
    // Keeps the user's customer.bmp, else the program's custbmp.bmp; true
    // when the user's file was there. Raises EFileError when neither reads.
    bool LoadCustBMP();
    // The customer logo file, else the program's custbmp.bmp. Raises
    // EFileError when neither reads.
    QImage LoadCustomerBMP() const;
    // Prints a picture as a one-page report (the engine's bitmap report):
    // nothing without a project.
    void ShowBitmapReport(const QImage &bitmap, const QString &title, const QString &subtitle);
    // The program's logo.
    static QImage GetLogo();
    // With a project: the element's LCAreportElement text (the project's
    // stored norm and options, the active language) handed to the element
    // report.
    void GetLCAElementReportXML(const TLCAElement &elem, int bls, TLCAWorkType workType);

    // The customer logo kept by the last import or load.
    const QImage &LogoCust() const { return FLogoCust; }

  private:
    int LanguageOf(int IdLanguage) const;

    TdmTormeli &FDm;
    QImage FLogoCust;
};
