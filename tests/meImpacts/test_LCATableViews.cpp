/*
 * Checks helpers that write grids to files, fill and rearrange table rows, and recolour images. A
 * scripted chooser takes the place of the save dialog, while small models and an in-memory table
 * supply the cells and fields. Export tests read the files back as raw bytes, because separators,
 * line ends and encoding are part of the expected result. The table tests reuse one table through
 * fill, refill, check, sort and reset, so their steps depend on the order in which they stand.
 */
#include "meImpacts/LCATableViews.h"

#include "FakeLCAServices.h"
#include "common/MemTable.h"
#include "meImpacts/LCAPrefs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <memory>

namespace
{

QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lambda copies its arguments, so the name may go out of scope, but the target of seenFilter
// must outlive the call. An empty fileName plays a cancelled dialog: the filter is still recorded,
// then false is returned with chosen and index untouched.
TSaveFileChooser Answer(const QString &fileName, int filterIndex, QString *seenFilter = nullptr)
{
    return [=](const QString &filter, QString &chosen, int &index) {
        if (seenFilter)
            *seenFilter = filter;
        if (fileName.isEmpty())
            return false;
        chosen = fileName;
        index = filterIndex;
        return true;
    };
}

std::unique_ptr<QStandardItemModel> Grid(const QList<QStringList> &rows)
{
    auto m = std::make_unique<QStandardItemModel>(int(rows.size()), int(rows.value(0).size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            m->setItem(r, c, new QStandardItem(rows[r][c]));
    return m;
}

std::unique_ptr<TMemTable> LayerTable()
{
    auto t = std::make_unique<TMemTable>();
    for (const char *n : {"pird_id", "name", "matname", "guid", "area", "thickness", "massFinish", "imp1",
                          "imp2", "imp3", "imp4"})
        t->AddField(n, TFieldType::ftString, 100);
    for (const char *n : {"section_id", "layer_id", "category", "structure", "color"})
        t->AddField(n, TFieldType::ftInteger);
    t->AddField("checked", TFieldType::ftBoolean);
    for (const char *n : {"num_area", "num_thickness", "num_weight", "num_massFinish", "num_imp1", "num_imp2",
                          "num_imp3", "num_imp4"})
        t->AddField(n, TFieldType::ftFloat);
    t->Open();
    return t;
}

TLCAMaterial Layer(const char *id, const char *name, double thickness, double imp1, double mass = 0)
{
    TLCAMaterial m;
    m.id = QString::fromLatin1(id);
    m.input.name = QString::fromUtf8(name);
    m.input.thickness = thickness;
    m.input.mass = mass;
    m.input.guid = TGUID::fromString(QStringLiteral("{11111111-aaaa-0000-0000-000000000001}"));
    m.info.area = 12.5;
    m.info.massFinish = 1234.56789;
    m.output.impTotal[1] = imp1;
    m.output.impTotal[3] = imp1 / 10;
    return m;
}

} // namespace

TEST(LCATableViews, ExportFileNames)
{
    // The extension is matched inside the last path component, not just at its end, and case
    // matters: report.html.bak is kept, report.HTML gains .html, and the .xml of the folder a.xml
    // does not count for data.
    const struct {
        const char *chosen, *ext, *expected;
    } grid[] = {
        {"report", "html", "report.html"},
        {"report.html.bak", "html", "report.html.bak"},
        {"report.HTML", "html", "report.HTML.html"},
        {"/tmp/a.xml/data", "xml", "/tmp/a.xml/data.xml"},
    };
    for (const auto &r : grid)
        EXPECT_EQ(GridExportFileName(r.chosen, r.ext), r.expected) << r.chosen;

    // Expectations differ from the grid helper above: costs.csv is kept, costs.v2.csv gains a
    // further suffix, and so does the upper-case costs.CSV.
    const struct {
        const char *chosen, *expected;
    } csv[] = {
        {"costs", "costs.csv"},
        {"costs.csv", "costs.csv"},
        {"costs.v2.csv", "costs.v2.csv.csv"},
        {"costs.CSV", "costs.CSV.csv"},
        {"/tmp/a.b/costs", "/tmp/a.b/costs.csv"},
    };
    for (const auto &r : csv)
        EXPECT_EQ(StringGridCSVFileName(r.chosen), r.expected) << r.chosen;
}

TEST(LCATableViews, StringGridLinesKeepDecimalCommas)
{
    // The separator is a semicolon, so 1,5 needs no quotes. Semicolons, quotes and line breaks
    // cause quoting, with inner quotes doubled; a space does not. An empty last cell leaves just
    // the separator before it.
    const struct {
        QStringList cells;
        const char *line;
    } rows[] = {
        {{"1,5", "2"}, "1,5;2"},
        {{"a;b", "two words"}, "\"a;b\";two words"},
        {{"say \"hi\"", ""}, "\"say \"\"hi\"\"\";"},
        {{"x\r\ny"}, "\"x\r\ny\""},
    };
    for (const auto &r : rows)
        EXPECT_EQ(StringGridCSVLine(r.cells), QString::fromLatin1(r.line));
}

TEST(LCATableViews, ExportStringGridToCSV)
{
    QTemporaryDir dir;
    auto grid = Grid({{"Béton", "1,5"}, {"x;y", "2"}});
    grid->setHorizontalHeaderLabels({"Matériau", "GWP"});
    QString filter;
    ASSERT_TRUE(ExportStringGridToCSV(grid.get(), Answer(dir.filePath("out"), 1, &filter)));
    EXPECT_EQ(filter, "CSV files|*.csv");
    // Letters take one byte each here, é being 0xE9, with no byte order mark. CR LF ends each row,
    // the last one included.
    EXPECT_EQ(ReadFile(dir.filePath("out.csv")),
              QByteArray("Mat\xe9riau;GWP\r\nB\xe9ton;1,5\r\n\"x;y\";2\r\n"));

    ASSERT_TRUE(ExportStringGridToCSV(grid.get(), Answer(dir.filePath("bare.csv"), 1), false));
    EXPECT_TRUE(ReadFile(dir.filePath("bare.csv")).startsWith("B\xe9ton;"));

    EXPECT_FALSE(ExportStringGridToCSV(grid.get(), Answer(QString(), 1)));
    EXPECT_FALSE(ExportStringGridToCSV(nullptr, Answer(dir.filePath("none"), 1)));
    EXPECT_FALSE(QFile::exists(dir.filePath("none.csv")));
}

TEST(LCATableViews, ExportDBGridByFilter)
{
    QTemporaryDir dir;
    auto grid = Grid({{"Béton", "<1>"}});
    grid->setHorizontalHeaderLabels({"name", "value"});
    QString filter;
    // The filter index counts from 1 in the order of the filter string: 1 is CSV, 2 is HTML, 3 is
    // XML. It selects both the format and the extension, so report with 2 becomes report.html.
    ASSERT_TRUE(ExportDBGrid(*grid, "Résultats", Answer(dir.filePath("report"), 2, &filter)));
    EXPECT_EQ(filter, "CSV file|*.csv|HTML file|*.html|XML file|*.xml");
    const QString html = QString::fromUtf8(ReadFile(dir.filePath("report.html")));
    EXPECT_TRUE(html.contains("<title>Résultats</title>"));
    EXPECT_TRUE(html.contains("<td>&lt;1&gt;</td>"));

    ASSERT_TRUE(ExportDBGrid(*grid, "t", Answer(dir.filePath("report.html.bak"), 2)));
    EXPECT_TRUE(QFile::exists(dir.filePath("report.html.bak")));
    ASSERT_TRUE(ExportDBGrid(*grid, "t", Answer(dir.filePath("r"), 1)));
    // Unlike the string grid export, this CSV starts with the UTF-8 byte order mark and stores é
    // as C3 A9. Angle brackets stay plain here, while HTML and XML escape them.
    EXPECT_EQ(ReadFile(dir.filePath("r.csv")), QByteArray("\xEF\xBB\xBFname;value\r\nB\xC3\xA9ton;<1>\r\n"));
    ASSERT_TRUE(ExportDBGrid(*grid, "t", Answer(dir.filePath("r"), 3)));
    EXPECT_TRUE(ReadFile(dir.filePath("r.xml")).contains("<field name=\"value\">&lt;1&gt;</field>"));
    EXPECT_FALSE(ExportDBGrid(*grid, "t", Answer(QString(), 1)));
}

TEST(LCATableViews, FillGridRowImpacts)
{
    FakeIndicatorSource ind({{{"NRE", 1}, {"CED", 1}, {"GWP", 2}, {"UBP", 0}}});
    auto grid = Grid({{"", "", "", "", "", "keep"}});
    TLCAImpacts imp;
    imp[1] = 10;
    imp[2] = 20;
    imp[3] = 1.5;
    imp[4] = 400;
    // Values start at column 1, and with 0.5 as last argument they appear undivided: 10 in column
    // 1, 400 in column 4. The -1 writes no extra value, so the text in column 5, right after the
    // four impacts, survives.
    FillGridRowImpacts(*grid, imp, 0, -1, 1, 0.5);
    EXPECT_EQ(grid->item(0, 1)->text(), QLocale().toString(10));
    EXPECT_EQ(grid->item(0, 4)->text(), "400");
    EXPECT_EQ(grid->item(0, 5)->text(), "keep");
    // Values now start at column 0 and are divided by 4, so position 4 shows 400 / 4 = 100 in
    // column 3. The 7 lands in the column after the impacts.
    FillGridRowImpacts(*grid, imp, 0, 7, 0, 4);
    EXPECT_EQ(grid->item(0, 3)->text(), "100");
    EXPECT_EQ(grid->item(0, 4)->text(), "7");
}

TEST(LCATableViews, FillLayersTableKeepsUncheckedRows)
{
    FakeIndicatorSource ind({{{"NRE", 1}, {"CED", 1}, {"GWP", 2}, {"UBP", 0}}});
    FakeTranslator tr(0, {{"Section", "Sect."}});
    TLCAElement el;
    TLCASection s1;
    s1.materials << Layer("L1", "Plâtre", 0.015, 200) << Layer("L2", "Béton", 0.2, 2400);
    TLCASection s2;
    TLCAMaterial gone = Layer("L3", "Tôle", 0.001, 50, 7.5);
    // The return code decides how this row is shown: its name gives way to the unavailable text
    // and its area and thickness to dashes, but the numeric weight is still filled.
    gone.output.returnCode = TLCAReturn::lca_matNotExists;
    s2.materials << gone;
    el.sections << s1 << s2;
    TLCAPrefs prefs;

    auto t = LayerTable();
    FillLayersTable(*t, el, prefs, &tr, 2);
    ASSERT_EQ(t->RecordCount(), 3);
    // Locate also moves the current record, so the reads below come from L2. Its thickness 0.2 is
    // shown times 100, its impact 2400 is divided by the last argument 2, and massFinish is
    // rounded to four decimals. Section ids start at 1, layer ids at 0.
    ASSERT_TRUE(t->Locate("pird_id", QStringLiteral("L2")));
    EXPECT_EQ(t->FieldByName("name")->AsString(), "Sect. 1 - Béton");
    EXPECT_EQ(t->FieldByName("thickness")->AsString(), "20");
    EXPECT_EQ(t->FieldByName("area")->AsString(), "12.5");
    EXPECT_EQ(t->FieldByName("massFinish")->AsString(), "1234.5679");
    EXPECT_EQ(t->FieldByName("color")->AsInteger(), prefs.colors[1]);
    EXPECT_EQ(t->FieldByName("section_id")->AsInteger(), 1);
    EXPECT_EQ(t->FieldByName("layer_id")->AsInteger(), 1);
    EXPECT_EQ(t->FieldByName("guid")->AsString(), "{11111111-AAAA-0000-0000-000000000001}");
    EXPECT_DOUBLE_EQ(t->FieldByName("num_imp1")->AsFloat(), 1200);
    EXPECT_EQ(t->FieldByName("imp1")->AsString(), "1200");
    EXPECT_TRUE(t->FieldByName("checked")->AsBoolean());
    ASSERT_TRUE(t->Locate("pird_id", QStringLiteral("L3")));
    EXPECT_EQ(t->FieldByName("name")->AsString(), "Sect. 2 - Plus disponible");
    EXPECT_EQ(t->FieldByName("area")->AsString(), "-");
    EXPECT_EQ(t->FieldByName("thickness")->AsString(), "-");
    EXPECT_DOUBLE_EQ(t->FieldByName("num_weight")->AsFloat(), 7.5);

    // L3 is still the current record after the last Locate, so this unchecks that row. The refill
    // must keep that choice, while the newly added L4 starts checked.
    t->Edit();
    t->FieldByName("checked")->SetAsBoolean(false);
    t->Post();
    el.sections[1].materials << Layer("L4", "Bois", 0.02, 10);
    FillLayersTable(*t, el, prefs, nullptr, 1);
    ASSERT_EQ(t->RecordCount(), 4);
    ASSERT_TRUE(t->Locate("pird_id", QStringLiteral("L3")));
    EXPECT_FALSE(t->FieldByName("checked")->AsBoolean());
    ASSERT_TRUE(t->Locate("pird_id", QStringLiteral("L4")));
    EXPECT_TRUE(t->FieldByName("checked")->AsBoolean());
    EXPECT_TRUE(t->FieldByName("name")->IsNull()) << "no translator, no name";
}

TEST(LCATableViews, CheckRowsAndSorting)
{
    auto t = LayerTable();
    const double values[] = {5, 50, 20};
    for (int i = 0; i < 3; ++i) {
        t->Append();
        t->FieldByName("pird_id")->SetAsString(QStringLiteral("L%1").arg(i));
        t->FieldByName("num_imp2")->SetAsFloat(values[i]);
        t->FieldByName("imp2")->SetAsString(QString::number(values[i]));
        t->FieldByName("checked")->SetAsBoolean(false);
        t->Post();
    }
    auto checkedIds = [&] {
        QStringList ids;
        for (int r = 0; r < t->RecordCount(); ++r)
            if (t->RecordAt(r).AsBoolean("checked"))
                ids << t->RecordAt(r).AsString("pird_id");
        ids.sort();
        return ids;
    };
    // With true the highest values are checked, with false the lowest: the top one is 50 (L1), the
    // bottom two are 5 and 20 (L0 and L2). Each call replaces the earlier selection, and asking
    // for 10 of three rows checks them all.
    CheckTopRowsByImpact(*t, true, 1, 2);
    EXPECT_EQ(checkedIds(), QStringList({"L1"}));
    CheckTopRowsByImpact(*t, false, 2, 2);
    EXPECT_EQ(checkedIds(), QStringList({"L0", "L2"}));
    CheckTopRowsByImpact(*t, true, 10, 2);
    EXPECT_EQ(checkedIds(), QStringList({"L0", "L1", "L2"}));
    UncheckAllRows(*t);
    EXPECT_TRUE(checkedIds().isEmpty());
    CheckAllRows(*t);
    EXPECT_EQ(checkedIds().size(), 3);

    // Column 4 shows "imp2" and sorts by its numeric twin.
    auto firstId = [&] { return t->RecordAt(0).AsString("pird_id"); };
    SortMemTableByColumn(*t, 4, "imp2", {0}, {4});
    EXPECT_EQ(firstId(), "L1") << "first click: descending";
    SortMemTableByColumn(*t, 4, "imp2", {0}, {4});
    EXPECT_EQ(firstId(), "L0") << "second click: ascending";
    // A "_str" column sorts by the field without the suffix.
    SortMemTableByColumn(*t, 5, "num_imp2_str", {}, {5});
    EXPECT_EQ(firstId(), "L1");

    SortMemTableByFields(*t, "num_imp2");
    const QString first = firstId();
    SortMemTableByFields(*t, "num_imp2");
    EXPECT_NE(firstId(), first);

    // The filter hides L0, whose value is 5. The reset must drop both filter and sort for three
    // rows to return in insertion order.
    t->SetFilter([](const TMemRecordRef &r) { return r.AsFloat("num_imp2") > 10; });
    t->SetFiltered(true);
    ResetMemTableView(*t);
    EXPECT_EQ(t->RecordCount(), 3);
    EXPECT_TRUE(t->SortFieldNames().isEmpty());
    EXPECT_EQ(firstId(), "L0") << "back to the order rows were added";
}

TEST(LCATableViews, ReplaceBitmapColor)
{
    QImage img(2, 1, QImage::Format_RGB888);
    img.setPixelColor(0, 0, QColor(240, 240, 240));
    img.setPixelColor(1, 0, QColor(240, 240, 239));
    // Only exact matches change: 0xF0F0F0 is 240 in each channel, so the second pixel, one lower
    // in blue, stays. The last argument is a grey level for all three channels.
    ReplaceBitmapColor(img, 0xF0F0F0, 255);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(img.pixelColor(1, 0), QColor(240, 240, 239));

    QImage bgr(1, 1, QImage::Format_BGR888);
    bgr.setPixelColor(0, 0, QColor(10, 20, 30));
    // The searched colour holds red in its lowest byte, then green, then blue, although this image
    // stores its bytes as BGR. The level 0x1FF exceeds a byte and ends up as 255.
    ReplaceBitmapColor(bgr, 10 | (20 << 8) | (30 << 16), 0x1FF);
    EXPECT_EQ(bgr.pixelColor(0, 0), QColor(255, 255, 255));

    QImage argb(1, 1, QImage::Format_ARGB32);
    argb.fill(QColor(240, 240, 240));
    // A format with an alpha channel is refused by an exception, and the pixel keeps its colour.
    EXPECT_THROW(ReplaceBitmapColor(argb, 0xF0F0F0, 255), std::invalid_argument);
    EXPECT_EQ(argb.pixelColor(0, 0), QColor(240, 240, 240));
}
