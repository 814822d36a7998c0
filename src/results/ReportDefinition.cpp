/*
 * Builds and searches report definitions: a tree of bands, each owning its views and sub-bands,
 * together with the variables, source bindings and locale that a run reads. Layout code grows the
 * tree through the Add methods, which return references for further setup. Lookups by name ignore
 * letter case. Searches and the translator's numbering share one depth-first walk, so an index
 * from TranslatableObject fits SetTranslatedText only while no band or view is added in between.
 */
#include "results/ReportDefinition.h"

#include "core/ReportServices.h"
#include "core/dmTormeli.h"

TReportView::TReportView(TReportViewKind kind, const QString &name, const QRectF &rectMm)
    : Kind(kind), Name(name), Rect(rectMm)
{
}

QString TReportValue::AsText() const
{
    // Text and markup share the default branch, so a markup value reads with its tags.
    switch (Kind) {
    case TKind::Flag:
        return Number != 0 ? QStringLiteral("1") : QStringLiteral("0");
    case TKind::Number:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads "0.3". From 1e15 on the
        // text takes the exponent form, "1e+15".
        return QString::number(Number, 'g', 15);
    default:
        return Text;
    }
}

void TReportVariables::Set(const QString &name, const TReportValue &value)
{
    // Keys are lower-cased here and in each lookup, so "Total" and "TOTAL" are one variable and
    // the later Set replaces the earlier.
    FValues.insert(name.toLower(), value);
}

TReportValue TReportVariables::Get(const QString &name) const
{
    // A missing name gives a default value, which looks like an empty text; a caller that must
    // tell them apart asks Contains first, as the engine does.
    return FValues.value(name.toLower());
}

TReportBand::TReportBand(TReportBandKind kind, const QString &name, double heightMm)
    : Kind(kind), Name(name), Height(heightMm)
{
}

// Views and Owned free what they hold; Details, HeaderBand, FooterBand and Child are plain
// pointers and free nothing.
TReportBand::~TReportBand() = default;

TReportView &TReportBand::AddView(TReportViewKind kind, const QString &name, const QRectF &rectMm)
{
    // The vector holds pointers, so the returned reference stays valid when later views make it
    // grow.
    Views.push_back(std::make_unique<TReportView>(kind, name, rectMm));
    return *Views.back();
}

TReportView &TReportBand::AddMemo(const QString &name, const QRectF &rectMm, const QString &text)
{
    TReportView &v = AddView(TReportViewKind::Memo, name, rectMm);
    v.Text = text;
    return v;
}

TReportView &TReportBand::AddMemo(const QString &name, double x, double y, double w, double h,
                                  const QString &text, double sizePt, bool bold)
{
    TReportView &v = AddMemo(name, QRectF(x, y, w, h), text);
    v.Font.SizePt = sizePt;
    v.Font.Bold = bold;
    return v;
}

TReportView &TReportBand::AddCaption(const QString &name, double x, double y, double w, double h,
                                     const char *text, double sizePt, bool bold)
{
    TReportView &v = AddMemo(name, x, y, w, h, QString::fromUtf8(text), sizePt, bold);
    v.Braces = true;
    return v;
}

TReportBand &TReportBand::AddHeader(const QString &name, double heightMm)
{
    Owned.push_back(std::make_unique<TReportBand>(TReportBandKind::Header, name, heightMm));
    // A second call leaves the earlier header in Owned, where it is still found and translated,
    // but the engine prints the one HeaderBand points to.
    HeaderBand = Owned.back().get();
    return *HeaderBand;
}

TReportBand &TReportBand::AddFooter(const QString &name, double heightMm)
{
    Owned.push_back(std::make_unique<TReportBand>(TReportBandKind::Footer, name, heightMm));
    FooterBand = Owned.back().get();
    return *FooterBand;
}

TReportBand &TReportBand::AddDetail(const QString &name, double heightMm, const QString &source)
{
    Owned.push_back(std::make_unique<TReportBand>(TReportBandKind::Data, name, heightMm));
    TReportBand &b = *Owned.back();
    b.Source = source;
    // The engine walks the details in the order they were added here.
    Details.push_back(&b);
    return b;
}

TReportBand &TReportBand::AddChildBand(const QString &name, double heightMm)
{
    Owned.push_back(std::make_unique<TReportBand>(TReportBandKind::Child, name, heightMm));
    TReportBand &b = *Owned.back();
    // The first child added is the one printed; later ones are merely owned until a rule points
    // Child at them. To chain children, call AddChildBand on the returned band.
    if (!Child)
        Child = &b;
    return b;
}

QLocale TReportLocale::Dates() const
{
    return FLocale ? *FLocale : ProgramLocale();
}

std::optional<TNumberSeparators> TReportLocale::Separators() const
{
    if (FLocale)
        return std::nullopt;
    return ProgramNumberSeparators();
}

QString TReportLocale::decimalPoint() const
{
    return FLocale ? FLocale->decimalPoint() : QString(ProgramNumberSeparators().Decimal);
}

QString TReportLocale::groupSeparator() const
{
    return FLocale ? FLocale->groupSeparator() : QString(ProgramNumberSeparators().Thousands);
}

TReport::TReport(QObject *parent) : QObject(parent) {}

TReport::~TReport() = default;

TReportBand &TReport::AddBand(TReportBandKind kind, const QString &name, double heightMm)
{
    FBands.push_back(std::make_unique<TReportBand>(kind, name, heightMm));
    return *FBands.back();
}

TReportBand &TReport::AddData(const QString &name, double heightMm, const QString &source)
{
    TReportBand &b = AddBand(TReportBandKind::Data, name, heightMm);
    b.Source = source;
    return b;
}

void TReport::SetDataSource(const QString &name, IReportDataSource *source)
{
    // Sources are borrowed: one that goes away before the next run has to be unbound first by
    // passing null.
    if (source)
        FSources.insert(name.toLower(), source);
    else
        FSources.remove(name.toLower());
}

IReportDataSource *TReport::DataSource(const QString &name) const
{
    return FSources.value(name.toLower(), nullptr);
}

namespace
{

// Follows Owned alone, not the header, footer, detail or child pointers, so a band reachable in
// two ways is still listed once, ahead of the bands it owns.
void CollectBands(const TReportBand &band, std::vector<const TReportBand *> &out)
{
    out.push_back(&band);
    for (const auto &owned : band.Owned)
        CollectBands(*owned, out);
}

std::vector<const TReportBand *> AllBands(const std::vector<std::unique_ptr<TReportBand>> &bands)
{
    std::vector<const TReportBand *> out;
    for (const auto &b : bands)
        CollectBands(*b, out);
    return out;
}

} // namespace

std::vector<TReportView *> TReport::AllViews() const
{
    std::vector<TReportView *> views;
    for (const TReportBand *b : AllBands(FBands))
        for (const auto &v : b->Views)
            views.push_back(v.get());
    return views;
}

void TReport::StretchAllBands()
{
    // The lambda receives itself as an argument because its own name cannot be used inside its
    // auto initializer.
    const auto stretch = [](TReportBand &band, const auto &self) -> void {
        band.Stretch = true;
        for (const auto &owned : band.Owned)
            self(*owned, self);
    };
    for (const auto &b : FBands)
        stretch(*b, stretch);
}

TReportView *TReport::FindView(const QString &name) const
{
    for (TReportView *v : AllViews())
        if (v->Name.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return nullptr;
}

TReportBand *TReport::FindBand(const QString &name) const
{
    // The walk hands out const pointers to bands that are not const themselves, so casting back is
    // allowed. With duplicate names the first in walk order wins.
    for (const TReportBand *b : AllBands(FBands))
        if (b->Name.compare(name, Qt::CaseInsensitive) == 0)
            return const_cast<TReportBand *>(b);
    return nullptr;
}

void TReport::RecordUnknown(const QString &reference)
{
    if (!FUnknown.contains(reference))
        FUnknown << reference;
}

// The translator sees the page, then each band followed by its views.
int TReport::TranslatableObjectCount() const
{
    // The page is object 0. One band with two views and one without any give 1 + 3 + 1 = 5
    // objects, indices 0 to 4.
    int n = 1;
    for (const TReportBand *b : AllBands(FBands))
        n += 1 + int(b->Views.size());
    return n;
}

ITranslatableReport::TTranslatableObject TReport::TranslatableObject(int index) const
{
    TTranslatableObject obj;
    if (index == 0) {
        obj.Name = QStringLiteral("Page1");
        return obj;
    }
    int i = 1;
    for (const TReportBand *b : AllBands(FBands)) {
        if (i == index) {
            obj.Name = b->Name;
            return obj;
        }
        ++i;
        for (const auto &v : b->Views) {
            if (i == index) {
                obj.Name = v->Name;
                obj.IsView = true;
                obj.IsMemo = v->Kind == TReportViewKind::Memo;
                obj.IsRich = v->Html;
                obj.Text = v->Text;
                return obj;
            }
            ++i;
        }
    }
    // An index outside the range ends here with a default object.
    return obj;
}

void TReport::SetTranslatedText(int index, const QString &text, bool /*rich*/)
{
    // Has to count exactly as TranslatableObject does. The index of the page or of a band matches
    // no view, so a text given for it is dropped.
    int i = 1;
    for (const TReportBand *b : AllBands(FBands)) {
        ++i;
        for (const auto &v : b->Views) {
            if (i == index) {
                // A memo that shows markup (a subscript in a unit) keeps
                // showing it: its translations carry the same tags. The
                // dictionary's rich flag is about rich-text documents.
                v->Text = text;
                return;
            }
            ++i;
        }
    }
}

namespace
{

// The default loader tests dmTormeli at each call, so a run before the module exists gets an empty
// picture without spoiling later runs.
TCustomerPictureLoader &LoaderSlot()
{
    static TCustomerPictureLoader loader = []() -> QImage {
        if (!dmTormeli)
            return {};
        return dmTormeli->ReportServices().LoadCustomerBMP();
    };
    return loader;
}

} // namespace

void SetCustomerPictureLoader(TCustomerPictureLoader loader)
{
    // An empty function is allowed: the engine tests the loader before calling it.
    LoaderSlot() = std::move(loader);
}

const TCustomerPictureLoader &CustomerPictureLoader()
{
    return LoaderSlot();
}
