/*
 * Writes the texts of grids to CSV, HTML and XML files, and fills, checks, sorts and recolours
 * what grids show. An export builds its whole text in memory from the model's display texts and
 * then hands it to WriteBytes in one piece. The table functions work directly on the caller's
 * TMemTable and may move its current record. Rows are matched between a table and its temporary
 * copy by pird_id, which is how checked states survive a refill. CheckTopRowsByImpact ranks by the
 * num_imp fields, so FillLayersTable has to have filled them first.
 */
#include "meImpacts/LCATableViews.h"

#include "common/FileUtils.h"
#include "common/MemTable.h"
#include "common/Win1252.h"
#include "meImpacts/LCAFormat.h"
#include "meImpacts/LCAIndicatorSource.h"
#include "meImpacts/LCAPrefs.h"
#include "meImpacts/LCAResults.h"

#include <QAbstractItemModel>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{

// The exports end here, so a failed write reaches their callers as an exception carrying the
// reason, and they need no result to test.
void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QString reason;
    if (!WriteFileAtomically(fileName, bytes, &reason))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
}

QStringList HeaderTexts(const QAbstractItemModel &model)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// A cell without display data becomes an empty text, not a gap, so each row has as many entries as
// the header and the columns stay aligned.
QStringList RowTexts(const QAbstractItemModel &model, int row)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.data(model.index(row, c), Qt::DisplayRole).toString();
    return out;
}

// Replaces the angle brackets, the ampersand and the double quote. XML predefines the same
// entities, so the XML export can use this for element texts and for attributes in double quotes.
QString HtmlEscaped(const QString &s)
{
    return s.toHtmlEscaped();
}

// The hourglass while a file is written, when there is a screen to show it.
class TWaitCursor
{
  public:
    TWaitCursor()
    {
        // An override cursor needs a QGuiApplication. The cast gives null for a console program's
        // QCoreApplication and also when there is no application object.
        m_on = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (m_on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TWaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    // Override cursors form a stack, so a copy would restore one more than was set.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

  private:
    bool m_on = false;
};

bool NeedsQuotes(const QString &cell)
{
    for (QChar c : cell)
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return true;
    return false;
}

// Inner quotes are doubled before the outer pair is added; the other way round would double the
// outer pair as well. The cell 5" pipe becomes "5"" pipe".
QString Quoted(const QString &cell)
{
    QString s = cell;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString Pattern4(double v)
{
    QString text;
    FormatFloatLCA(QStringLiteral("0.####"), text, v);
    return text;
}

// Lets the filling code serve tables with different columns: a field the table lacks is passed
// over. It is used between Append and Post, so the value goes into the row being added.
void SetIfField(TMemTable &t, const QString &name, const QVariant &value)
{
    if (TMemField *f = t.FindField(name))
        f->SetValue(value);
}

// Looks in the copy made before the table was emptied. A layer that was not there before, a copy
// without the field and a null value all count as checked, so new layers start out checked.
bool CheckedOf(TMemTable &copy, const QString &pirdId)
{
    if (!copy.Locate(QStringLiteral("pird_id"), pirdId))
        return true;
    const TMemField *f = copy.FindField(QStringLiteral("checked"));
    return f == nullptr || f->IsNull() || f->AsBoolean();
}

// Opens a closed table first. The current record is left at the end of the table, not put back
// where it was.
void SetCheckedAll(TMemTable &table, bool checked)
{
    if (!table.Active())
        table.Open();
    TMemField *f = table.FieldByName(QStringLiteral("checked"));
    for (table.First(); !table.Eof(); table.Next()) {
        table.Edit();
        f->SetAsBoolean(checked);
        table.Post();
    }
}

} // namespace

QString GridExportFileName(const QString &chosen, const QString &ext)
{
    // Only the file name counts: a dot in a folder name is no extension.
    const QString dotExt = QLatin1Char('.') + ext;
    // The extension may stand anywhere in the name and must match in case: "a.csv.bak" stays as it
    // is, while "A.CSV" becomes "A.CSV.csv".
    return QFileInfo(chosen).fileName().contains(dotExt, Qt::CaseSensitive) ? chosen : chosen + dotExt;
}

void ExportModelToCSV(const QAbstractItemModel &model, const QString &fileName)
{
    QString text = StringGridCSVLine(HeaderTexts(model)) + QLatin1String("\r\n");
    for (int r = 0; r < model.rowCount(); ++r)
        text += StringGridCSVLine(RowTexts(model, r)) + QLatin1String("\r\n");
    // The byte-order mark lets spreadsheet programs recognise UTF-8; without it many would misread
    // accented letters.
    WriteBytes(fileName, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
}

void ExportModelToHTML(const QAbstractItemModel &model, const QString &fileName, const QString &title)
{
    QString html =
        QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>") +
        HtmlEscaped(title) + QStringLiteral("</title>\r\n</head>\r\n<body>\r\n<table border=\"1\">\r\n<tr>");
    for (const QString &h : HeaderTexts(model))
        html += QStringLiteral("<th>") + HtmlEscaped(h) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\r\n");
    for (int r = 0; r < model.rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (const QString &c : RowTexts(model, r))
            html += QStringLiteral("<td>") + HtmlEscaped(c) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\r\n");
    }
    html += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    WriteBytes(fileName, html.toUtf8());
}

void ExportModelToXML(const QAbstractItemModel &model, const QString &fileName, const QString &title)
{
    const QStringList headers = HeaderTexts(model);
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<grid title=\"") +
                  HtmlEscaped(title) + QStringLiteral("\">\r\n");
    for (int r = 0; r < model.rowCount(); ++r) {
        xml += QStringLiteral("  <row>\r\n");
        const QStringList cells = RowTexts(model, r);
        // value() returns an empty name for an index beyond the headers, where the [] operator
        // would be an out-of-range access.
        for (int c = 0; c < cells.size(); ++c)
            xml += QStringLiteral("    <field name=\"") + HtmlEscaped(headers.value(c)) +
                   QStringLiteral("\">") + HtmlEscaped(cells[c]) + QStringLiteral("</field>\r\n");
        xml += QStringLiteral("  </row>\r\n");
    }
    xml += QStringLiteral("</grid>\r\n");
    WriteBytes(fileName, xml.toUtf8());
}

bool ExportDBGrid(const QAbstractItemModel &grid, const QString &title, const TSaveFileChooser &chooser)
{
    // Calling an empty std::function throws, so a missing chooser is treated like a cancelled
    // dialog.
    if (!chooser)
        return false;
    QString chosen;
    int filterIndex = 1;
    if (!chooser(QString::fromLatin1(GridExportFilter), chosen, filterIndex))
        return false;
    static const char *const exts[] = {"csv", "html", "xml"};
    // The filter index counts from 1 and is forced into range before it selects an array entry: 0
    // gives CSV and 7 gives XML. The order of exts must match both TGridExportKind and
    // GridExportFilter.
    const int kind = std::clamp(filterIndex, 1, 3) - 1;
    const QString fileName = GridExportFileName(chosen, QString::fromLatin1(exts[kind]));
    switch (TGridExportKind(kind)) {
    case TGridExportKind::gekCSV:
        ExportModelToCSV(grid, fileName);
        break;
    case TGridExportKind::gekHTML:
        ExportModelToHTML(grid, fileName, title);
        break;
    case TGridExportKind::gekXML:
        ExportModelToXML(grid, fileName, title);
        break;
    }
    return true;
}

QString StringGridCSVLine(const QStringList &cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const QString &c : cells)
        out << (NeedsQuotes(c) ? Quoted(c) : c);
    return out.join(QLatin1Char(';'));
}

QString StringGridCSVFileName(const QString &chosen)
{
    // The extension is read in the file name only: dots in folder names do
    // not count.
    const QString name = QFileInfo(chosen).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    // Here the extension starts at the first dot, unlike in GridExportFileName: "a.b.csv" has the
    // extension ".b.csv" and becomes "a.b.csv.csv".
    return ext == QLatin1String(".csv") ? chosen : chosen + QLatin1String(".csv");
}

bool ExportStringGridToCSV(const QAbstractItemModel *grid, const TSaveFileChooser &chooser,
                           bool includeHeader)
{
    if (grid == nullptr || !chooser)
        return false;
    QString chosen;
    int filterIndex = 1;
    if (!chooser(QStringLiteral("CSV files|*.csv"), chosen, filterIndex))
        return false;
    const QString fileName = StringGridCSVFileName(chosen);
    // Created only after the dialog has closed, so the user chooses with the normal cursor. Its
    // destructor restores the cursor even when WriteBytes throws.
    TWaitCursor wait;
    QString text;
    if (includeHeader)
        text += StringGridCSVLine(HeaderTexts(*grid)) + QLatin1String("\r\n");
    for (int r = 0; r < grid->rowCount(); ++r)
        text += StringGridCSVLine(RowTexts(*grid, r)) + QLatin1String("\r\n");
    WriteBytes(fileName, Win1252::fromUnicode(text));
    return true;
}

void FillGridRowImpacts(QAbstractItemModel &grid, const TLCAImpacts &impacts, int row, int count,
                        int firstCol, double area)
{
    // Areas below 1, including 0, leave the values undivided; DivideImpacts alone would turn them
    // into zeros for an area of 0.
    const TLCAImpacts divided = DivideImpacts(impacts, std::max(1.0, area));
    for (TIndPos p = IndPosFirst; p <= IndPosLast; ++p) {
        QString text;
        FormatImpact(divided, p, false, text, 1);
        // Positions start at 1, so position 1 lands in firstCol itself.
        grid.setData(grid.index(row, firstCol + p - 1), text);
    }
    // A negative count means there is none, and the cell keeps its content.
    if (count >= 0)
        grid.setData(grid.index(row, firstCol + 4), QString::number(count));
}

void FillImpactFields(TMemTable &table, const QString &prefix, const TLCAImpacts &impacts, double area)
{
    for (TIndPos i = IndPosFirst; i <= IndPosLast; ++i) {
        // There is no guard on the divisor, so the caller must pass an area other than 0.
        const double v = impacts[i] / area;
        // The number is kept beside the text because sorting needs it: as texts, "10" would come
        // before "9". For prefix "imp" and position 2 the fields are num_imp2 and imp2.
        if (TMemField *f = table.FindField(QStringLiteral("num_") + prefix + QString::number(i)))
            f->SetAsFloat(v);
        if (TMemField *f = table.FindField(prefix + QString::number(i))) {
            QString text;
            FormatIndicatorValue(i, false, text, v);
            f->SetAsString(text);
        }
    }
}

void FillLayersTable(TMemTable &table, const TLCAElement &element, const TLCAPrefs &prefs,
                     const ILCATranslator *translator, double area)
{
    if (!table.Active())
        table.Open();
    // The copy must be taken before EmptyTable, as it is then the only place that still holds the
    // user's checked states.
    auto copy = std::make_unique<TMemTable>();
    copy->LoadFromDataSet(table, true);
    if (!copy->Active())
        copy->Open();
    table.EmptyTable();
    // Sort and index fields left from an earlier view are dropped, and the rows are then appended
    // section by section, layer by layer.
    table.SetSortFieldNames(QString());
    table.SetIndexFieldNames(QString());

    // Counts layers across all sections, while j restarts in each one. Colours therefore continue
    // from one section into the next and repeat once the palette is used up.
    int c = 0;
    for (int s = 0; s < element.sections.size(); ++s) {
        const TLCASection &section = element.sections.at(s);
        for (int j = 0; j < section.materials.size(); ++j) {
            const TLCAMaterial &layer = section.materials.at(j);
            table.Append();
            SetIfField(table, QStringLiteral("pird_id"), layer.id);
            // Sections are numbered from 1 but layers from 0: the third layer of the second
            // section gets section_id 2 and layer_id 2.
            SetIfField(table, QStringLiteral("section_id"), s + 1);
            SetIfField(table, QStringLiteral("layer_id"), j);
            SetIfField(table, QStringLiteral("category"), j);
            SetIfField(table, QStringLiteral("structure"), Ord(layer.input.structure));
            SetIfField(table, QStringLiteral("color"), prefs.colors[size_t(c % LCAPrefsPaletteSize)]);
            SetIfField(table, QStringLiteral("matname"), layer.input.name);
            SetIfField(table, QStringLiteral("guid"), layer.input.guid.toString(QUuid::WithBraces).toUpper());
            if (translator != nullptr) {
                // A layer whose calculation did not return lca_ok shows the translated notice in
                // the name field; matname still holds its own name.
                const QString last = layer.output.returnCode == TLCAReturn::lca_ok
                                         ? layer.input.name
                                         : translator->translate(QStringLiteral("MatNoLongerAvailable"),
                                                                 QStringLiteral("Plus disponible"));
                SetIfField(table, QStringLiteral("name"),
                           translator->translate(QStringLiteral("Section"), QStringLiteral("Section")) +
                               QLatin1Char(' ') + QString::number(s + 1) + QStringLiteral(" - ") + last);
            }
            // A layer entered by mass shows dashes for area and thickness, but the num_ fields
            // below receive their numbers all the same.
            if (layer.input.mass != 0) {
                SetIfField(table, QStringLiteral("area"), QStringLiteral("-"));
                SetIfField(table, QStringLiteral("thickness"), QStringLiteral("-"));
            } else {
                SetIfField(table, QStringLiteral("area"), Pattern4(layer.info.area));
                // Only the shown text is multiplied by 100: a thickness of 0.2 appears as 20,
                // while num_thickness stays 0.2.
                SetIfField(table, QStringLiteral("thickness"), Pattern4(layer.input.thickness * 100));
            }
            SetIfField(table, QStringLiteral("massFinish"), Pattern4(layer.info.massFinish));
            SetIfField(table, QStringLiteral("num_area"), layer.info.area);
            SetIfField(table, QStringLiteral("num_thickness"), layer.input.thickness);
            SetIfField(table, QStringLiteral("num_weight"), layer.input.mass);
            SetIfField(table, QStringLiteral("num_massFinish"), layer.info.massFinish);
            SetIfField(table, QStringLiteral("checked"), CheckedOf(*copy, layer.id));
            // The division by area is done here, with 1 as the smallest divisor, so
            // FillImpactFields gets 1 and does not divide a second time.
            FillImpactFields(table, QStringLiteral("imp"),
                             DivideImpacts(layer.output.impTotal, std::max(1.0, area)), 1);
            table.Post();
            ++c;
        }
    }
    table.First();
}

void CheckTopRowsByImpact(TMemTable &table, bool descending, int N, TIndPos k)
{
    if (!table.Active())
        table.Open();
    // The ranking is done on a sorted copy, so the table being shown keeps its own row order and
    // only its checked fields change.
    auto copy = std::make_unique<TMemTable>();
    copy->LoadFromDataSet(table, true);
    if (!copy->Active())
        copy->Open();
    copy->SortOn(QStringLiteral("num_imp") + QString::number(k),
                 descending ? TMemCompareOptions(mtcoDescending) : TMemCompareOptions());
    const int total = table.RecordCount();
    TMemField *checked = table.FieldByName(QStringLiteral("checked"));
    int n = 0;
    // n is the rank counted from 0. With N = 3 the ranks 0, 1 and 2 are checked and the rest
    // unchecked; N = 0 unchecks every row that is found.
    for (copy->First(); !copy->Eof() && n < total; copy->Next(), ++n) {
        const QVariant id = copy->FieldByName(QStringLiteral("pird_id"))->Value();
        // A row that cannot be found is skipped but still uses up its rank, because the loop
        // header advances n.
        if (!table.Locate(QStringLiteral("pird_id"), id))
            continue;
        table.Edit();
        checked->SetAsBoolean(n < N);
        table.Post();
    }
    table.First();
}

void CheckAllRows(TMemTable &table)
{
    SetCheckedAll(table, true);
}

void UncheckAllRows(TMemTable &table)
{
    SetCheckedAll(table, false);
}

void SortMemTableByColumn(TMemTable &table, int columnIndex, const QString &columnField,
                          const QSet<int> &textColumns, const QSet<int> &numberColumns)
{
    if (!table.Active())
        table.Open();
    // Must be paired with the EnableControls at the end; in between, attached views do not follow
    // each single step.
    table.DisableControls();
    table.SetSortFieldNames(QString());
    QString sortField;
    if (textColumns.contains(columnIndex))
        sortField = columnField;
    // Reached with an empty or unknown field name, so a column listed in both sets sorts as text
    // if its field exists. Otherwise a number column "mass" tries "num_mass" first.
    if (table.FindField(sortField) == nullptr && numberColumns.contains(columnIndex))
        sortField = QStringLiteral("num_") + columnField;
    // Without a num_ twin, "price_str" falls back to "price"; a name without the suffix is used as
    // it stands.
    if (table.FindField(sortField) == nullptr && numberColumns.contains(columnIndex)) {
        sortField = columnField;
        const qsizetype at = sortField.indexOf(QLatin1String("_str"));
        if (at >= 0)
            sortField.remove(at, 4);
    }
    TMemCompareOptions options = table.SortOptions();
    // The direction is flipped before sorting and stored in the table, not per column. If the flag
    // was clear, the first click sorts descending, and a click on another column then sorts
    // ascending.
    options.setFlag(mtcoDescending, !options.testFlag(mtcoDescending));
    table.SetSortOptions(options);
    // A column in neither set leaves the name empty: nothing is sorted, yet the direction has
    // already been flipped.
    if (!sortField.isEmpty() && table.FindField(sortField) != nullptr)
        table.SortOn(sortField, options);
    table.EnableControls();
}

void SortMemTableByFields(TMemTable &table, const QString &fieldNames)
{
    table.DisableControls();
    if (!table.Active())
        table.Open();
    table.SetSortFieldNames(fieldNames);
    // Builds a new set of options, so flags other than descending are dropped, whereas
    // SortMemTableByColumn keeps them.
    const TMemCompareOptions options = table.SortOptions().testFlag(mtcoDescending)
                                           ? TMemCompareOptions()
                                           : TMemCompareOptions(mtcoDescending);
    table.SetSortOptions(options);
    table.Sort();
    table.EnableControls();
}

void ResetMemTableView(TMemTable &table)
{
    // Filtering is switched off before the filter itself is replaced by an empty one.
    table.SetFiltered(false);
    table.SetFilter(TMemFilter());
    table.SetSortFieldNames(QString());
    table.SetIndexFieldNames(QString());
    table.ClearSort();
    // A closed table has no current record to move, and it is not opened just for this.
    if (table.Active())
        table.First();
}

void ReplaceBitmapColor(QImage &bitmap, int color, int replacement)
{
    if (bitmap.format() != QImage::Format_RGB888 && bitmap.format() != QImage::Format_BGR888)
        throw std::invalid_argument("ReplaceBitmapColor needs a 24-bit image");
    // Windows colours hold red in the lowest byte: 0x0040C0FF gives red 255, green 192 and blue
    // 64.
    const int red = color & 0xFF;
    const int green = (color >> 8) & 0xFF;
    const int blue = (color >> 16) & 0xFF;
    const uchar grey = uchar(replacement & 0xFF);
    // The two accepted formats differ only in whether red or blue comes first in memory; green is
    // the middle byte in both.
    const bool rgb = bitmap.format() == QImage::Format_RGB888;
    for (int y = 0; y < bitmap.height(); ++y) {
        // Each row is fetched separately because QImage pads rows to a multiple of four bytes: 5
        // pixels use 15 bytes, but the next row starts at 16.
        uchar *line = bitmap.scanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            uchar *p = line + 3 * x;
            const int r = rgb ? p[0] : p[2];
            const int b = rgb ? p[2] : p[0];
            // All three bytes receive the same grey, so the write does not depend on the channel
            // order.
            if (r == red && p[1] == green && b == blue)
                p[0] = p[1] = p[2] = grey;
        }
    }
}
