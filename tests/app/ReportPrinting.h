#pragma once

// Printing a report as the user does: the print command of the main window,
// the report selection dialog, and a preview that keeps the documents it is
// given so that a test reads what was printed.

#include "results/ReportEngine.h"

#include "core/ReportServices.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;
class TfmConcrete;
class TProgramEnvironment;

// The report types of the selection dialog.
inline constexpr const char *kConstructionReportType = "rgReportType__ReportType_items_0";
inline constexpr const char *kLCAReportType = "rgReportType__ReportType_items_1";

// A preview that shows nothing and keeps every document it is given.
class TRecordingPreview : public IReportPreview
{
  public:
    void ShowPreview(const TReportDocument &document) override { Documents.push_back(document); }
    std::vector<TReportDocument> Documents;
};

// The report options are the user's: the next tests find them as they were.
class TKeptReportOptions
{
  public:
    TKeptReportOptions();
    ~TKeptReportOptions();
    TKeptReportOptions(const TKeptReportOptions &) = delete;
    TKeptReportOptions &operator=(const TKeptReportOptions &) = delete;

  private:
    TReportChecks FChecks;
    TReportOpts FOpts;
};

// Prints through the menu: in the selection dialog, the report type, then
// whatever `choose` sets on the dialog, then its OK. False when the dialog
// did not come or its OK refused the choice.
bool PrintChoosing(TProgramEnvironment &env, const char *reportType,
                   const std::function<void(QWidget &dialog)> &choose = {});
// The same through another command that opens the selection dialog (the
// element page's print button); a null reportType leaves the type as the
// dialog offers it.
bool PrintChoosing(const std::function<void()> &command, const char *reportType,
                   const std::function<void(QWidget &dialog)> &choose = {});

// The LCA report printed through the menu with the indicators of those
// abbreviations, per m² and year; no page when it did not print.
TReportDocument PrintLCAReportPerM2AndYear(TProgramEnvironment &env, const QStringList &abbreviations);

// Opens the concrete calculator from the Tools menu and runs `act` on it;
// the window is closed afterwards (Cancel or Close) when `act` left it
// open. False when the calculator did not open.
[[nodiscard]] bool InConcreteCalculator(TProgramEnvironment &env,
                                        const std::function<void(TfmConcrete &form)> &act);
// The same with the calculator another command opens.
[[nodiscard]] bool InConcreteCalculator(const std::function<void()> &command,
                                        const std::function<void(TfmConcrete &form)> &act);

// Every text of a document in print order, an HTML view as its HTML.
QStringList DocumentTexts(const TReportDocument &doc);

// The texts one view printed, in order over the pages.
QStringList ViewTexts(const TReportDocument &doc, const QString &view);

// A printed number with its grouping taken out and its decimal point made
// ".": "41'568,5" printed with "," before the decimals reads "41568.5".
QString PlainNumber(const QString &text, QChar decimalPoint);
