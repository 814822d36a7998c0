/*
 * A developer's dialog for trying out the construction code on a construction typed as a string.
 * The buttons for editing, section matrix, inhomogeneous calculation and Glaser check first parse
 * that string with ReadConstruction; the editor writes its result back into the line, the others
 * print theirs into Memo1. The LCA import works apart from this: it merges a CSV file into the
 * table given to the constructor and saves the result elsewhere. File choice and editing go
 * through function members set in the constructor, so a caller can replace them. Each handler that
 * parses sections also has to clear them.
 */
#include "ui/materials/TestForm.h"

#include "ui/materials/ConstructionDialogs.h"
#include "ui/materials/EditMaterials.h"

#include "core/dmTormeli.h"
#include "core/ui/ElementCommands.h"

#include "common/MemTable.h"
#include "common/MemTableCsv.h"
#include "common/StrUtils.h"
#include "common/widgets/Guarded.h"
#include "materials/ConsString.h"
#include "materials/Glaser.h"
#include "materials/Material.h"
#include "materials/UValue.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Fills the input line at the start, so it has to remain readable by StrToConstruction. The second
// bracket has one entry more than the first, and that entry names its material by a GUID in braces
// instead of a number.
const char *const TestFormDefaultConstruction =
    "001[1;0:0.013@170;0.14@11;0.01@145;0.045@279;][0.1;0:0.013@170;0.003@{F9520D13-4D47-47BB-9989-"
    "C8B080D04FF8};0.137@11;0.01@145;0.045@279;]";

// Used for reading the file to import; the merged table is saved with TdmTormeli::fmtLCA instead.
TMemTableCsvFormat kbmFormatForOldLCA()
{
    TMemTableCsvFormat f;
    f.FieldDelimiter = QLatin1Char(',');
    f.RecordDelimiter = QLatin1Char(',');
    f.QuoteChar = QLatin1Char('"');
    f.EscapeChar = QLatin1Char('%');
    f.SaveDefinitions = true;
    f.LoadDefinitions = true;
    return f;
}

namespace
{

// The fixed test climate of the Glaser check, months 1 to 12.
const double TestTe[12] = {-1, 0, 4, 9, 14, 18, 19, 19, 15, 10, 5, 1};
// Humidities are fractions, not percent, and are indexed by month minus one: month 12 reads entry
// 11, here 0.59.
const double TestHri[12] = {0.57, 0.58, 0.54, 0.51, 0.51, 0.50, 0.56, 0.52, 0.56, 0.57, 0.57, 0.59};
const double TestHre[12] = {0.85, 0.84, 0.78, 0.72, 0.68, 0.69, 0.73, 0.75, 0.79, 0.83, 0.88, 0.88};

QString Num(double v)
{
    return FloatToStrInv(v);
}

// The parent owns the button, and the object name allows finding it with findChild. Push buttons
// in a dialog are auto-default, so without switching that off, Enter in the construction line
// would press one of them.
QPushButton *Button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// "Name|mask|Name|mask" as the file dialogs take it.
QString DialogFilter(const QString &filter)
{
    // "*.csv|*.csv|*.*|*.*" becomes "*.csv (*.csv);;*.* (*.*)". A name at the end without its mask
    // is dropped.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

} // namespace

// The material list and the LCA table are kept as plain pointers and must outlive the dialog. The
// table may be null, which turns the import into a no-op.
TfmTest::TfmTest(const IMaterialList *materials, TMemTable *lcaTable, const TPirdCalcOptions &options,
                 QWidget *parent)
    : QDialog(parent), FMaterials(materials), FLCATable(lcaTable), FPirdCalcOpts(options)
{
    setObjectName(QStringLiteral("fmTest"));
    setWindowTitle(QStringLiteral("fmTest"));
    resize(820, 560);
    auto *lay = new QVBoxLayout(this);
    edConstruction = new QLineEdit(QString::fromLatin1(TestFormDefaultConstruction), this);
    edConstruction->setObjectName(QStringLiteral("edConstruction"));
    lay->addWidget(edConstruction);
    auto *row = new QHBoxLayout;
    bbImportLCA = Button(this, "bbImportLCA", "Import LCA from csv");
    bbRestoreNonLCAValues = Button(this, "bbRestoreNonLCAValues", "Restore non LCA values");
    bbEditConstruction = Button(this, "bbEditConstruction", "Edit construction");
    bbMatSectionMatrix = Button(this, "bbMatSectionMatrix", "MatSectionMatrix");
    bbInhomogeneous = Button(this, "bbInhomogeneous", "Inhomogeneous calculus");
    bbGlaser = Button(this, "bbGlaser", "Glaser");
    for (QPushButton *b : {bbImportLCA, bbRestoreNonLCAValues, bbEditConstruction, bbMatSectionMatrix,
                           bbInhomogeneous, bbGlaser})
        row->addWidget(b);
    row->addStretch(1);
    lay->addLayout(row);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The results are tab-separated columns, which wrapped lines would tear apart.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lay->addWidget(Memo1, 1);

    // Qt returns an empty name when the dialog is cancelled, which the caller sees as false.
    ChooseOpenFile = [this](const QString &filter, const QString &caption, QString &fileName) {
        fileName = QFileDialog::getOpenFileName(this, caption, QString(), DialogFilter(filter));
        return !fileName.isEmpty();
    };
    // Here fileName goes both ways: it is the path suggested on entry and the chosen one on
    // return.
    ChooseSaveFile = [this](const QString &filter, const QString &caption, QString &fileName) {
        fileName = QFileDialog::getSaveFileName(this, caption, fileName, DialogFilter(filter));
        return !fileName.isEmpty();
    };
    Edit = [this](const QString &title, TPirdCalcOptions &opts, TConstructionEditInfo &info) {
        // The editor as an element's editor has it: material choices, the
        // window's page services and storage.
        TProgramEditorChoices choices;
        TConstructionEditorServices services = ProgramEditorServices(choices, this);
        // The editor must offer the same list that ReadConstruction resolves materials from, so
        // the one from ProgramEditorServices is replaced.
        services.Materials = FMaterials;
        return EditConstruction(title, opts, info, services);
    };

    // The handlers report bad input by throwing EAppError, and exceptions must not leave a Qt
    // slot, so each click runs inside Guarded. The method pointer is captured by value because the
    // connection outlives this constructor.
    const auto run = [this](QPushButton *b, void (TfmTest::*fn)()) {
        connect(b, &QPushButton::clicked, this, [this, fn] { Guarded(this, [this, fn] { (this->*fn)(); }); });
    };
    run(bbImportLCA, &TfmTest::bbImportLCAClick);
    run(bbEditConstruction, &TfmTest::bbEditConstructionClick);
    run(bbMatSectionMatrix, &TfmTest::bbMatSectionMatrixClick);
    run(bbInhomogeneous, &TfmTest::bbInhomogeneousClick);
    run(bbGlaser, &TfmTest::bbGlaserClick);
}

// The caller takes over the sections and has to release them with ClearSections. On a parse
// failure, whatever was read so far is cleared before the exception leaves.
TMatSections TfmTest::ReadConstruction() const
{
    TMatSections sections;
    if (!StrToConstruction(FMaterials, edConstruction->text(), sections)) {
        ClearSections(sections);
        throw EAppError(QStringLiteral("Invalid construction string"));
    }
    return sections;
}

void TfmTest::bbImportLCAClick()
{
    if (!FLCATable)
        return;
    QString fileName;
    if (!ChooseOpenFile(QStringLiteral("*.csv|*.csv|*.*|*.*"), bbImportLCA->text(), fileName))
        return;
    TMemTable taOrgLCA;
    if (!taOrgLCA.LoadFromFile(fileName, kbmFormatForOldLCA()))
        throw EAppError(taOrgLCA.LastError().isEmpty() ? QStringLiteral("Cannot read \"%1\"").arg(fileName)
                                                       : taOrgLCA.LastError());
    TMemTable &ta = *FLCATable;
    if (!ta.Active())
        ta.Open();
    for (int r = 0; r < taOrgLCA.RecordCount(); ++r) {
        const TMemRecordRef row = taOrgLCA.RecordAt(r);
        const QString guid = row.AsString(QStringLiteral("GUID"));
        // An existing record with this GUID is changed, otherwise a new one is added. A GUID that
        // occurs twice in the file therefore ends with the values of its later row.
        if (ta.Locate(QStringLiteral("uqId"), guid))
            ta.Edit();
        else
            ta.Append();
        ta.FieldByName(QStringLiteral("UqId"))->SetAsString(guid);
        ta.FieldByName(QStringLiteral("Unit"))->SetAsString(row.AsString(QStringLiteral("Unit")));
        ta.FieldByName(QStringLiteral("Category"))
            ->SetAsInteger(int(row.AsInteger(QStringLiteral("Category"))));
        ta.FieldByName(QStringLiteral("Name_Fr"))->SetAsString(row.AsString(QStringLiteral("name_fr")));
        ta.FieldByName(QStringLiteral("Name_De"))->SetAsString(row.AsString(QStringLiteral("name_de")));
        // The imported rows supply French and German only; the Italian and English names are
        // emptied, also in a record that had them.
        ta.FieldByName(QStringLiteral("Name_It"))->SetAsString(QString());
        ta.FieldByName(QStringLiteral("Name_En"))->SetAsString(QString());
        // A plain value is the manufacturing value and the total; nothing
        // for the elimination.
        for (const char *ind : {"ubp", "nre", "gwp"}) {
            // The indicator gives both the source column and the prefix of three target columns: a
            // gwp of 2.5 sets gwp_total and gwp_manuf to 2.5 and gwp_elim to 0.
            const QString name = QString::fromLatin1(ind);
            const double value = row.AsFloat(name);
            ta.FieldByName(name + QStringLiteral("_total"))->SetAsFloat(value);
            ta.FieldByName(name + QStringLiteral("_manuf"))->SetAsFloat(value);
            ta.FieldByName(name + QStringLiteral("_elim"))->SetAsFloat(0);
        }
        // Posting completes the record before the next Locate moves through the table.
        ta.Post();
    }
    // The merged table goes where the developer says, never over the input.
    QString target;
    // The table in memory is already merged at this point; cancelling here only means that no file
    // is written.
    if (!ChooseSaveFile(QStringLiteral("*.csv|*.csv"), bbImportLCA->text(), target))
        return;
    if (!ta.SaveToFile(target, TdmTormeli::fmtLCA()))
        throw EAppError(ta.LastError().isEmpty() ? QStringLiteral("Cannot write \"%1\"").arg(target)
                                                 : ta.LastError());
}

void TfmTest::bbEditConstructionClick()
{
    TConstructionEditInfo info;
    info.Sections = ReadConstruction();
    info.IsDoor = false;
    info.DisplayKindsChoice = false;
    // The editor gets a copy, so options changed in it do not reach FPirdCalcOpts.
    TPirdCalcOptions opts = FPirdCalcOpts;
    const bool accepted = Edit(QStringLiteral("Test edit construction"), opts, info);
    if (accepted)
        edConstruction->setText(ConstructionToStr(info.Sections));
    // Runs after acceptance and cancellation alike, and only once the text has been made from the
    // sections.
    ClearSections(info.Sections);
}

void TfmTest::bbMatSectionMatrixClick()
{
    TMatSections sections = ReadConstruction();
    QStringList lines;
    // Prints a title and then one line per section: its index from 0, a heading value and one cell
    // per layer. The callbacks choose what is shown, so the three tables below share one layout
    // and can be compared column by column.
    const auto perSection = [&](const QString &title, auto &&head, auto &&cell) {
        lines << title;
        for (int s = 0; s < sections.size(); ++s) {
            QString line =
                QStringLiteral("Layer ") + QString::number(s) + QLatin1Char('\t') + head(sections[s]);
            // The position passed on is the far edge of a layer, as its thickness is added first:
            // offset 0 with layers of 0.013 and 0.14 gives 0.013 and 0.153.
            double pos = sections[s].offset;
            for (const TMatLayer &l : sections[s].layers) {
                pos += l.Thickness;
                line += QLatin1Char('\t') + cell(l, pos);
            }
            lines << line;
        }
    };
    perSection(
        QStringLiteral("construction thicknesses:"), [](const TMatSection &s) { return Num(s.offset); },
        [](const TMatLayer &l, double) { return Num(l.Thickness); });
    // The proportion is a fraction, so 0.1 is printed as 10%. A layer without material leaves an
    // empty cell, which keeps later columns in place.
    perSection(
        QStringLiteral("construction materials:"),
        [](const TMatSection &s) { return Num(s.relativeProportion * 100) + QLatin1Char('%'); },
        [](const TMatLayer &l, double) { return l.material ? l.material->id() : QString(); });
    perSection(
        QStringLiteral("construction positions:"), [](const TMatSection &s) { return Num(s.offset); },
        [](const TMatLayer &, double pos) { return Num(pos); });
    TMatSectionsMatrix matrix;
    BuildSectionsMatrix(sections, matrix);
    lines << QStringLiteral("matrix positions");
    QString x = QStringLiteral("X:"), y = QStringLiteral("Y:");
    for (double v : matrix.XPositions)
        x += QLatin1Char('\t') + Num(v);
    for (double v : matrix.YPositions)
        y += QLatin1Char('\t') + Num(v);
    lines << x << y;
    // Positions are edges and cells lie between them, so there is one row fewer than Y positions:
    // four positions print rows 1 to 3 from Cells[0] to Cells[2]. With no position or a single
    // one, nothing is printed.
    for (std::size_t j = 1; j < matrix.YPositions.size(); ++j) {
        QString line = QString::number(j) + QLatin1Char(':');
        if (j - 1 < matrix.Cells.size())
            for (const TMatCell &c : matrix.Cells[j - 1])
                line += QLatin1Char('\t') + QString::number(c.LayerId);
        lines << line;
    }
    ClearSectionsMatrix(matrix);
    ClearSections(sections);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void TfmTest::bbInhomogeneousClick()
{
    TMatSections sections = ReadConstruction();
    // Both values are filled by GetSurfaceResistances through its reference arguments.
    double Rsi = 0, Rse = 0;
    GetSurfaceResistances(TPirdAgainst::pag_ext, TParentEnveloppeType::evtp_wall, false,
                          TPirdNorm::pirdnorm_ISO, false, SurfResPurposeTransmission, Rsi, Rse, false, 0, 0);
    TLambdaConstruction lc;
    // The two resistances go in as Rse, Rsi here, but as Rsi, Rse in the call above. Both are
    // doubles, so the compiler would not notice a swap.
    GetLambdaSections(sections, false, TParentEnveloppeType::evtp_wall, lc, Rse, Rsi);
    QStringList lines;
    lines << QStringLiteral("U\t") + Num(lc.U) << QStringLiteral("R1\t") + Num(lc.R1)
          << QStringLiteral("R2\t") + Num(lc.R2) << QStringLiteral("LamdaSections");
    // Gives two lines per set of layers, thicknesses above and lambdas below, with the same layer
    // in the same column.
    const auto layerLines = [&lines](const TLambdaLayers &layers) {
        QStringList d, l;
        for (const TLambdaLayer &layer : layers) {
            d << Num(layer.Thickness);
            l << Num(layer.lambda);
        }
        lines << d.join(QLatin1Char('\t')) << l.join(QLatin1Char('\t'));
    };
    // Sections are numbered from 1 in this output, whereas the matrix output counts its layers
    // lines from 0.
    for (int i = 0; i < int(lc.ls.size()); ++i) {
        lines << QString::number(i + 1);
        layerLines(lc.ls[i].layers);
    }
    lines << QStringLiteral("Section eq");
    layerLines(lc.eqSect);
    // The results have already been turned into text, so both structures can be released before
    // the memo is filled.
    ClearLambdaConstruction(lc);
    ClearSections(sections);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfmTest::bbGlaserClick()
{
    TMatSections sections = ReadConstruction();
    for (const TMatSection &section : sections) {
        TGlaserSection gs;
        BuildGlaserLayers(section, TParentEnveloppeType::evtp_wall, gs, GlaserMaxSliceR, 0.04, 0.13);
        // All twelve months are calculated before the search for the first one, which reads them
        // from gs.
        for (int m = 1; m <= 12; ++m)
            CalcGlaserMonth(m, gs, 20, TestTe[m - 1], TestHri[m - 1], TestHre[m - 1]);
        // A result of 0 means that no month starts condensation; otherwise it is a month from 1 to
        // 12.
        const int first = FindGlaserFirstMonth(gs, GlaserStartMonth);
        QString dump;
        QString text;
        if (first != 0) {
            // The balance runs over a full year from the first month and wraps after December:
            // with first = 11 the months are 11, 12, 1 and so on up to 10.
            for (int i = 0; i < 12; ++i)
                CalcGlaserMonthBalance((first - 1 + i) % 12 + 1, gs);
            text = QStringLiteral("Le composant a de la condensation");
        } else
            text = QStringLiteral("Le composant est exempt de condensation");
        // The dump has to come after the balance, to include its results, and before gs is
        // cleared.
        DumpGlaserSection(gs, 3, dump);
        Memo1->setPlainText(text + QLatin1Char('\n') + dump);
        ClearGlaserSection(gs);
    }
    ClearSections(sections);
}
