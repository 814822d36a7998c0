#pragma once

// Preparing a report definition into a document of pages, the document's
// primitives, painting them, the PDF export and the preview seam.
//
// Positions are in mm. Texts are measured with the report font (Liberation
// Sans, hinting off) on one reference device, and their lines are stored,
// so the preview, the PDF and the printer break them alike. [PAGE#] and
// [TotalPages#] are resolved when a page is painted, over the whole
// document, so a composite counts its earlier pages.

#include "results/ReportDefinition.h"

#include "common/HostSlot.h"

#include <QFont>
#include <QSizeF>

#include <vector>

struct TReportTextLine {
    double Baseline = 0; // mm from the primitive's top
    QString Text;        // may hold page references
    // The line ends within a word that goes on on the next line, with no
    // hyphen: what a reader reads as two words. The engine never breaks so;
    // the checks of layouts look for it.
    bool CutInWord = false;
};

struct TReportPrimitive {
    enum class TKind { Text, Html, Image, Chart, Line, Rect, CheckBox };
    TKind Kind = TKind::Text;
    QString ViewName;
    QRectF Rect; // mm on the page
    // Text: its lines; Html: the markup.
    std::vector<TReportTextLine> Lines;
    QString Html;
    TReportFont Font;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
    QImage Image;
    bool KeepAspect = true;
    bool Center = true;
    std::shared_ptr<const IReportChart> Chart;
    QColor Color = Qt::black; // lines and frames
    QColor Fill;
    double LineWidthMm = 0.2;
    bool Checked = false;
    // A text that did not fit its box and was cut to it.
    bool Clipped = false;
};

struct TReportPage {
    QSizeF SizeMm;
    std::vector<TReportPrimitive> Items;
};

// A prepared report, or several (a composite).
struct TReportDocument {
    QString Name;
    std::vector<TReportPage> Pages;
    void Clear() { Pages.clear(); }
    int PageCount() const { return int(Pages.size()); }
};

// The text a primitive shows on page `pageNo` (1-based) of `totalPages`:
// its lines joined with "\n", the page references resolved.
QString PrimitiveText(const TReportPrimitive &item, int pageNo, int totalPages);
// Every text of a page, in order, for tests and searches.
QStringList PageTexts(const TReportDocument &document, int pageIndex);

// One printed line of text: where its glyphs stand and the box of the view
// that printed it (mm on the page). For the checks of layouts: printed
// lines never stand on each other nor outside their view.
struct TPrintedLine {
    QString ViewName;
    QString Text;
    QRectF Box;
    QRectF View;
    int Item = 0; // the primitive's index on its page
};
std::vector<TPrintedLine> PrintedLines(const TReportDocument &document, int pageIndex);

// Where an image primitive's picture is painted: its box, or the part of it
// the picture takes in its own proportions.
QRectF PaintedImageRect(const TReportPrimitive &item);

// The report font: Liberation Sans at the size, in pixels of 0.01 mm.
QFont ReportQFont(const TReportFont &font);
constexpr double kReportFontUnitsPerMm = 100;

// Runs the report: rules, sources, templates, layout. The pages are
// appended to `document` (cleared first when `clear`), whose name becomes
// the report's name (objectName). A source that raises aborts the run with
// its error.
void PrepareReport(TReport &report, TReportDocument &document, bool clear = true);
TReportDocument PrepareReport(TReport &report);

// Paints one page; the painter's unit is the mm, origin at the page's top
// left.
void PaintReportPage(QPainter &painter, const TReportDocument &document, int pageIndex);
// Scales a painter on a device so that one unit is one mm.
void ScalePainterToMm(QPainter &painter);

// Writes the document as PDF (titled by its name) through a QSaveFile:
// raises EReportError with "ReportPdfNotWritten" and leaves no file when it
// fails.
void ExportReportPdf(const TReportDocument &document, const QString &fileName);

// How rich memos count resource requests (there must be none).
int ReportResourceRequests();

// The preview of prepared reports; the program installs the dialog, tests
// a recorder. Shows nothing while nothing is installed.
class IReportPreview
{
  public:
    virtual ~IReportPreview() = default;
    static THostSlot<IReportPreview> &Slot();
    // Modal; returns when the user closes it.
    virtual void ShowPreview(const TReportDocument & /*document*/) {}
};

// The modal preview of a report (prepared first) or of a document.
void ShowReport(TReport &report);
void ShowReport(const TReportDocument &document);

// Prepares `report` into the composite, keeping its earlier pages unless
// `clearLastReport`.
void AddToCompositeReport(TReportDocument &composite, TReport &report, bool clearLastReport);

// The footer variables every report shares.
enum class TCommonReportVariable { vfrAppTitle, vfrAppOwner, vfrProjfilename, vfrGlobalJust };
// "ApplicationNameVersion", "ApplicationOwner", "projectfilename" (the
// footer texts of the active language) and "GlobalJustification" (empty).
void AddFastReportVariables(TReport *report, const QList<TCommonReportVariable> &vars);
