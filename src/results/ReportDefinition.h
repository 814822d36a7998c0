#pragma once

// The program's reports are defined in C++: a TReport holds pages, bands on
// data sources and named views laid out in millimetres. Preparing a report
// walks its sources, fills the templates of its views from typed variables
// and fields, and lays everything out into a TReportDocument: pages of
// drawing primitives in mm, which the PDF writer, the printer and the
// preview paint alike.
//
// Nothing is ever evaluated: a template holds references and formats only,
// and values are inserted after the template is parsed, so a value prints as
// it stands whatever characters it holds. Rules are C++ callbacks.

#include "common/Errors.h"
#include "common/LanguageLocale.h"
#include "common/TranslatableReport.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QMetaType>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IReportDataSource;
class IClock;
class QPainter;
class TReport;
class TReportBand;
struct TReportDocument;

// 96 report units per inch: a view's size in pixels is its size in units.
constexpr double kReportUnitsPerMm = 3.7795;

class EReportError : public EAppError
{
  public:
    using EAppError::EAppError;
};

// A typed report variable. Flags read "1" or "0"; markup is inserted as it
// stands into rich memos, every other value is escaped there.
struct TReportValue {
    enum class TKind { Text, Number, Flag, Markup };
    TKind Kind = TKind::Text;
    QString Text;
    double Number = 0;

    static TReportValue FromText(const QString &text) { return {TKind::Text, text, 0}; }
    static TReportValue FromNumber(double value) { return {TKind::Number, QString(), value}; }
    static TReportValue FromFlag(bool value) { return {TKind::Flag, QString(), value ? 1.0 : 0.0}; }
    static TReportValue FromMarkup(const QString &html) { return {TKind::Markup, html, 0}; }
    // The text rules read: "1"/"0" for a flag, the number in invariant form.
    QString AsText() const;
};

// A field value that is markup: a few inline tags around texts escaped
// once already, CR LF for its line breaks. A rich memo shows it as it
// stands; a plain memo prints its text.
struct TReportMarkup {
    QString Html;
};

// Variables by name, letter case ignored; kept between runs of a report.
class TReportVariables
{
  public:
    void Set(const QString &name, const TReportValue &value);
    void SetText(const QString &name, const QString &text) { Set(name, TReportValue::FromText(text)); }
    bool Contains(const QString &name) const { return FValues.contains(name.toLower()); }
    // The value, or an empty text when there is none.
    TReportValue Get(const QString &name) const;
    void Remove(const QString &name) { FValues.remove(name.toLower()); }
    void Clear() { FValues.clear(); }
    int Count() const { return int(FValues.size()); }

  private:
    QHash<QString, TReportValue> FValues;
};

Q_DECLARE_METATYPE(TReportMarkup)

// What a chart picture view paints: the chart layer, behind this interface.
class IReportChart
{
  public:
    virtual ~IReportChart() = default;
    // Paints the chart into `rect` (report mm) with the report font given.
    virtual void PaintChart(QPainter &painter, const QRectF &rect, const QFont &font) const = 0;
};

struct TReportFont {
    double SizePt = 9;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Color = Qt::black;
};

enum class TReportViewKind { Memo, Picture, CheckBox, Line, Frame };

class TReportView
{
  public:
    TReportView(TReportViewKind kind, const QString &name, const QRectF &rectMm);

    TReportViewKind Kind;
    QString Name;
    QRectF Rect; // mm, relative to the band
    bool Visible = true;

    // -- memo
    QString Text; // the template
    // What prints where the template gives nothing (a missing figure's dash).
    QString EmptyText;
    QString DisplayFormat;
    bool HideZeros = false;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
    TReportFont Font;
    bool WordWrap = true;
    bool Html = false;
    // The memo grows with its text, and what stands under it in its band
    // moves down as much; its band grows with it. A memo that does not
    // grow (nor any memo of a stretching band) cuts its text to its box.
    bool Stretch = false;
    // References are written {name} instead of [name], so brackets print.
    bool Braces = false;
    QColor Fill; // invalid: none
    bool Border = false;

    // -- picture: static, per record, or a chart painted at the view's size
    QImage Picture;
    std::function<QImage(TReportView &)> PictureCallback;
    std::shared_ptr<const IReportChart> Chart;
    bool KeepAspect = true;
    bool Center = true;
    // Colours painted as transparent (window colours of captured controls).
    QList<QRgb> TransparentColors;

    // -- check box on a field
    QString DataSource;
    QString DataField;

    // -- line (from the rect's top left to its bottom right) and frame
    QColor LineColor = Qt::black;
    double LineWidthMm = 0.2;

    // -- rules
    std::function<void(TReportView &)> BeforePrint;
    std::function<void(TReportView &)> AfterPrint;
};

enum class TReportBandKind {
    PageHeader,  // top of every page
    ReportTitle, // once, first
    PageFooter,  // bottom of every page
    Header,      // before the records of its data band
    Data,        // once per record of its source (master, detail, sub-detail)
    Footer,      // after the records of its data band
    Child,       // after the band that names it
    Summary      // once, last
};

class TReportBand
{
  public:
    TReportBand(TReportBandKind kind, const QString &name, double heightMm);
    ~TReportBand();

    TReportView &AddView(TReportViewKind kind, const QString &name, const QRectF &rectMm);
    TReportView &AddMemo(const QString &name, const QRectF &rectMm, const QString &text);
    // A memo of the layouts built in code: placed in millimetres, in the
    // given size (points) and weight.
    TReportView &AddMemo(const QString &name, double x, double y, double w, double h, const QString &text,
                         double sizePt = 8, bool bold = false);
    // The same for a fixed caption, whose brackets print as they stand.
    TReportView &AddCaption(const QString &name, double x, double y, double w, double h, const char *text,
                            double sizePt = 8, bool bold = false);
    // Bands under a data band: its header, footer, detail data bands.
    TReportBand &AddHeader(const QString &name, double heightMm);
    TReportBand &AddFooter(const QString &name, double heightMm);
    TReportBand &AddDetail(const QString &name, double heightMm, const QString &source);
    // A child band, printed after this band when Child points to it.
    TReportBand &AddChildBand(const QString &name, double heightMm);

    TReportBandKind Kind;
    QString Name;
    double Height;
    QString Source; // data bands: the name of their source
    bool Visible = true;
    // Every memo of the band grows with its text (rows of a table grow to
    // their tallest cell).
    bool Stretch = false;
    bool KeepTogether = false;
    bool StartNewPage = false;
    bool PrintIfDetailEmpty = false;
    // Headers: printed again at the top of each page the records go on.
    bool ReprintOnNewPage = false;
    // The child printed after this band; rules may change it per record.
    TReportBand *Child = nullptr;

    std::vector<std::unique_ptr<TReportView>> Views;
    std::vector<TReportBand *> Details; // owned in Owned
    TReportBand *HeaderBand = nullptr;
    TReportBand *FooterBand = nullptr;
    std::vector<std::unique_ptr<TReportBand>> Owned;

    std::function<void(TReportBand &)> BeforePrint;
    std::function<void(TReportBand &)> AfterPrint;
};

struct TReportPageDef {
    QSizeF SizeMm{210, 297};
    // Top, right, bottom, left.
    QMarginsF MarginsMm{10, 10, 10, 10};
    // The page grows with its content instead of breaking.
    bool EndlessHeight = false;
};

// The forms a report prints its dates, times and numbers in: those of a
// locale given to it, else those of the interface language it is prepared
// in (common/LanguageLocale.h), never the machine's.
class TReportLocale
{
  public:
    TReportLocale() = default;
    // Giving a locale fixes the forms to its own.
    TReportLocale(const QLocale &locale) : FLocale(locale) {} // NOLINT(google-explicit-constructor)

    // The locale of the dates and times.
    QLocale Dates() const;
    // The separators of the numbers; none where the given locale's apply.
    std::optional<TNumberSeparators> Separators() const;
    // The separators the numbers are printed with.
    QString decimalPoint() const;
    QString groupSeparator() const;

  private:
    std::optional<QLocale> FLocale;
};

// A report definition. It is a QObject child of its data module, so the
// translator meets it and translates its memos ("RPT_" idents).
class TReport : public QObject, public ITranslatableReport
{
    Q_OBJECT
  public:
    explicit TReport(QObject *parent = nullptr);
    ~TReport() override;

    TReportPageDef Page;
    // The name the preview shows and the PDF takes; the object name when
    // empty.
    QString ReportName;
    TReportVariables Variables;
    // [DATE] and [TIME]: the preparation time from this clock (the
    // program's clock when null).
    const IClock *DateClock = nullptr;
    TReportLocale Locale;

    TReportBand &AddBand(TReportBandKind kind, const QString &name, double heightMm);
    // A data band on a source at the top level (a master).
    TReportBand &AddData(const QString &name, double heightMm, const QString &source);
    const std::vector<std::unique_ptr<TReportBand>> &Bands() const { return FBands; }

    // Binds a band source name to a source for the next runs (borrowed).
    void SetDataSource(const QString &name, IReportDataSource *source);
    IReportDataSource *DataSource(const QString &name) const;

    // Every band grows with its memos: a report whose texts come from the
    // user, the data or a translation lets none of them be cut.
    void StretchAllBands();
    TReportView *FindView(const QString &name) const;
    TReportBand *FindBand(const QString &name) const;

    std::function<void(TReport &)> OnStartReport;

    // The references of the last run that named no variable or field.
    const QStringList &UnknownReferences() const { return FUnknown; }
    void RecordUnknown(const QString &reference);
    void ClearUnknown() { FUnknown.clear(); }

    // The current band and view of a run, for rules.
    int RecordNo() const { return FRecordNo; }
    void SetRecordNo(int n) { FRecordNo = n; }

    // ITranslatableReport
    int TranslatableObjectCount() const override;
    TTranslatableObject TranslatableObject(int index) const override;
    void SetTranslatedText(int index, const QString &text, bool rich) override;

  private:
    std::vector<TReportView *> AllViews() const;

    std::vector<std::unique_ptr<TReportBand>> FBands;
    QHash<QString, IReportDataSource *> FSources;
    QStringList FUnknown;
    int FRecordNo = 0;
};

// Where a picture view named "imCustomer…" takes the customer logo from:
// the report services of the program by default. A failure leaves the view
// empty.
using TCustomerPictureLoader = std::function<QImage()>;
void SetCustomerPictureLoader(TCustomerPictureLoader loader);
const TCustomerPictureLoader &CustomerPictureLoader();
