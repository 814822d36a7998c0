/*
 * Edits the energy vectors of one use as grid rows with a vector, a share and an efficiency.
 * Prepare copies the use into FRows, in per cent, and keeps the untouched vectors in FStored; the
 * grid is only a view that FillGrid rebuilds from FRows after each added, deleted or chosen row.
 * The use itself is written in bb__OkClick alone, once its checks have passed, so cancelling
 * leaves it as it was. The use handed to Prepare is held by pointer and must outlive the editing.
 */
#include "ui/editing/EnergyVectorsDialog.h"

#include "ui/editing/PageUtils.h"

#include "core/dmTormeli.h"
#include "project/PirdEnergy.h"

#include "common/AppTexts.h"
#include "common/GuidUtils.h"
#include "common/MemTable.h"
#include "common/Translater.h"
#include "common/UserPrompts.h"
#include "common/widgets/Guarded.h"
#include "common/widgets/NumberCellDelegate.h"
#include "common/widgets/NumericEdit.h"
#include "meImpacts/LCAFixedLifespans.h"
#include "meImpacts/dmLCA.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace
{
// Appends the active language's suffix to a column prefix: "short_" with language 2 gives
// "short_eng". A language outside 0 to 3 is clamped, so 7 reads the "it" column.
QString NameField(const char *prefix)
{
    const char *suffixes[] = {"fr", "de", "eng", "it"};
    const int lang = std::clamp(AppTexts().ActiveLang(), 0, 3);
    return QString::fromLatin1(prefix) + QString::fromLatin1(suffixes[lang]);
}

QString Percent(double v)
{
    // Ten significant digits hide the noise of the conversion from fractions: 0.07 * 100 is
    // 7.000000000000001 as a double and shows as 7. The full value stays in FRows.
    return QString::number(v, 'g', 10);
}
} // namespace

TfmEnergyVectors::TfmEnergyVectors(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmEnergyVectors"));
    setWindowTitle(QStringLiteral("Chauffage"));
    resize(720, 320);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    bb__Add = new QPushButton(QStringLiteral("Ajouter"), this);
    bb__Add->setObjectName(QStringLiteral("bb__Add"));
    bb__Delete = new QPushButton(QStringLiteral("Supprimer"), this);
    bb__Delete->setObjectName(QStringLiteral("bb__Delete"));
    top->addWidget(bb__Add);
    top->addWidget(bb__Delete);
    top->addStretch(1);
    layout->addLayout(top);
    dgVectors = new QTableWidget(0, 4, this);
    dgVectors->setObjectName(QStringLiteral("dgVectors"));
    dgVectors->setHorizontalHeaderLabels({QStringLiteral("Catégorie"), QStringLiteral("Vecteur énergétique"),
                                          QStringLiteral("Couverture [%]"),
                                          QStringLiteral("Efficacité [%]")});
    dgVectors->verticalHeader()->hide();
    EditAsGrid(*dgVectors);
    dgVectors->setColumnWidth(0, 150);
    dgVectors->setColumnWidth(1, 300);
    dgVectors->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(dgVectors, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bb__Ok = new QPushButton(QStringLiteral("OK"), this);
    bb__Ok->setObjectName(QStringLiteral("bb__Ok"));
    bb__Cancel = new QPushButton(QStringLiteral("Annuler"), this);
    bb__Cancel->setObjectName(QStringLiteral("bb__Cancel"));
    // Return confirms the vectors, as OK does: left to Qt, the first button
    // made ("Ajouter") would take it and add a row unseen.
    bb__Ok->setDefault(true);
    bottom->addWidget(bb__Ok);
    bottom->addWidget(bb__Cancel);
    layout->addLayout(bottom);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbVectors"));
    status->setSizeGripEnabled(false);
    layout->addWidget(status);

    connect(bb__Add, &QPushButton::clicked, this, [this] { Guarded(this, [this] { bb__AddClick(); }); });
    connect(bb__Delete, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { bb__DeleteClick(); }); });
    // The dialog closes only when bb__OkClick has accepted and stored the rows; after a refusal it
    // stays open with the rows as typed.
    connect(bb__Ok, &QPushButton::clicked, this, [this] {
        Guarded(this, [this] {
            if (bb__OkClick())
                accept();
        });
    });
    connect(bb__Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A share covers at most the whole use; an efficiency is above 0 and
    // may pass 100 % (a heat pump). The cells' editors let nothing else
    // through; OK still refuses the 0 a row is added with.
    dgVectors->setItemDelegateForColumn(2, new TNumberCellDelegate(TFieldKind::Percent, false, dgVectors));
    dgVectors->setItemDelegateForColumn(3, new TNumberCellDelegate(TFieldKind::Efficiency, false, dgVectors));
    // Typed shares and efficiencies reach FRows here. Changes made by FillGrid itself are skipped
    // through FFilling, and a text that is no number leaves the row's former value in place.
    connect(dgVectors, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (FFilling || !item || item->row() >= FRows.size())
            return;
        double v = 0;
        if ((item->column() != 2 && item->column() != 3) ||
            !TNumericEdit::TryStrToFloatAnySep(item->text(), v))
            return;
        if (item->column() == 2)
            FRows[item->row()].cover = v;
        else
            FRows[item->row()].efficiency = v;
    });
}

// Entries of category 88 are left out for every consumer. The four electric consumers keep only
// categories 28 and 29, and this applies to the headings too, since they pass the same tests. The
// order of the list is kept, which ChooseVector needs to step from a heading to the entry below
// it.
QList<TfmEnergyVectors::TChoice> TfmEnergyVectors::ChoicesFor(const QList<TLCAMatInfo *> &list,
                                                              TLCAConsumer consumer)
{
    const bool electric = consumer == TLCAConsumer::enVentilation || consumer == TLCAConsumer::enLighting ||
                          consumer == TLCAConsumer::enEquipment || consumer == TLCAConsumer::enELectricity;
    QList<TChoice> choices;
    for (const TLCAMatInfo *info : list) {
        if (!info || info->categID == QLatin1String("88"))
            continue;
        if (electric && info->categID != QLatin1String("28") && info->categID != QLatin1String("29"))
            continue;
        choices.append({info->guid, info->name, info->desc, info->categID, !info->isMat});
    }
    return choices;
}

// Loads the dialog without running it and must come before any other use of the rows. Without
// dmTormeli the list of choices stays empty, but the rows of the use are still shown.
void TfmEnergyVectors::Prepare(TLCAEnergy &en, TLCAConsumer consumer, TLCANorm norm)
{
    Foriginal = &en;
    FConsumer = consumer;
    FlcaNorm = norm;
    FChoices.clear();
    if (dmTormeli) {
        dmTormeli->LCALoadVectorsList();
        FChoices = ChoicesFor(dmTormeli->LCAVectorsList(), consumer);
    }
    FRows.clear();
    // A copy, because the use's own list is cleared on OK while RowVector still reads the stored
    // vectors.
    FStored = en.vectors;
    for (int i = 0; i < FStored.size(); ++i) {
        const TLCAEnergyVectorInput &v = FStored[i].input;
        // Fractions become per cents, 0.25 showing as 25. The last value is the row's index in
        // FStored, which ties it to the vector it came from.
        FRows.append({LCAGuidKeyText(v.guid), v.cover * 100.0, v.efficiency * 100.0, i});
    }
    // The form is translated before the title and the column headers are set, so that the texts
    // chosen below are the ones that remain.
    if (dmTormeli && dmTormeli->dico())
        dmTormeli->dico()->TranslateForm(this);
    struct TCaption {
        const char *ident, *french;
    };
    // Heating is the preset; the default branch gives the ventilation, lighting, equipment and
    // general electricity consumers one common title.
    TCaption caption{"heating", "Chauffage"};
    switch (consumer) {
    case TLCAConsumer::enDHW:
        caption = {"dhw", "Eau chaude sanitaire"};
        break;
    case TLCAConsumer::enCooling:
        caption = {"cooling", "Climatisation"};
        break;
    case TLCAConsumer::enHeating:
        break;
    default:
        caption = {"electricity", "Electricité"};
        break;
    }
    setWindowTitle(Tr(QString::fromLatin1(caption.ident), QString::fromUtf8(caption.french)));
    dgVectors->horizontalHeaderItem(1)->setText(
        Tr(QStringLiteral("EnergyVector"), QStringLiteral("Vecteur énergétique")));
    // The other titles are the labels of the vector table's fields.
    const std::pair<int, std::pair<const char *, const char *>> fields[] = {
        {0, {"fld_categ", "Catégorie"}},
        {2, {"fld_cover", "Couverture [%]"}},
        {3, {"fld_efficiency", "Efficacité [%]"}}};
    for (const auto &[column, field] : fields)
        dgVectors->horizontalHeaderItem(column)->setText(
            TranslateNM(QString::fromLatin1(field.first), QString::fromUtf8(field.second)));
    FillGrid();
}

bool TfmEnergyVectors::EditVectors(TLCAEnergy &en, TLCAConsumer consumer, QString &aNames, TLCANorm norm)
{
    Prepare(en, consumer, norm);
    // On acceptance bb__OkClick has already written the vectors into en. The names are built from
    // the rows in either case, so after a cancel they can describe edits that were dropped, and
    // the caller must go by the result.
    const bool accepted = exec() == QDialog::Accepted;
    aNames = Names();
    return accepted;
}

// Serves as the tooltip of a row whose vector is not among the choices, where no description is at
// hand. Empty when the energy table is not available.
QString TfmEnergyVectors::ShortName(const QString &guid) const
{
    if (!dmLCA || !dmLCA->mtEnergy())
        return {};
    const QVariant v = dmLCA->mtEnergy()->Lookup(QStringLiteral("uqid"), guid, NameField("short_"));
    return v.toString();
}

QString TfmEnergyVectors::Names() const
{
    QStringList names;
    // One name per row, in row order. Without dmLCA the names are empty but the separators remain,
    // so two rows give " - ".
    for (const TRow &r : FRows)
        names << (dmLCA ? dmLCA->GetName(r.uqid, TLCAObjectType::LCAenergy, AppTexts().ActiveLang(), false,
                                         false)
                        : QString());
    return names.join(QStringLiteral(" - "));
}

int TfmEnergyVectors::RowCount() const
{
    return int(FRows.size());
}

void TfmEnergyVectors::FillGrid()
{
    // While this is set the itemChanged handler returns at once. Otherwise filling the cells could
    // write their ten-digit texts back over the full values in FRows.
    FFilling = true;
    dgVectors->setRowCount(int(FRows.size()));
    for (int r = 0; r < FRows.size(); ++r) {
        const TRow &row = FRows[r];
        auto *categ = new QTableWidgetItem(
            dmLCA ? dmLCA->GetCategory(row.uqid, TLCAObjectType::LCAenergy, AppTexts().ActiveLang())
                  : QString());
        // The category follows from the chosen vector, so its cell cannot be edited.
        categ->setFlags(categ->flags() & ~Qt::ItemIsEditable);
        dgVectors->setItem(r, 0, categ);
        auto *combo = new QComboBox(dgVectors);
        combo->setObjectName(QStringLiteral("cbVectors"));
        // Stays -1 when the row has no vector yet or one that the choices lack; the combo then
        // shows no selection. Headings are never preselected, even if their guid matches.
        int selected = -1;
        for (int i = 0; i < FChoices.size(); ++i) {
            const TChoice &c = FChoices[i];
            // Every choice is added, headings included, so a combo index is also an index into
            // FChoices, as ChooseVector expects.
            combo->addItem(c.isHeader ? QStringLiteral(" ") + c.name : QStringLiteral("  ") + c.name);
            if (c.isHeader)
                combo->setItemData(i, QColor(Qt::gray), Qt::BackgroundRole);
            if (selected < 0 && !c.isHeader && c.guid.compare(row.uqid, Qt::CaseInsensitive) == 0)
                selected = i;
        }
        combo->setCurrentIndex(selected);
        combo->setToolTip(selected >= 0 ? FChoices[selected].desc : ShortName(row.uqid));
        connect(combo, &QComboBox::activated, this, [this, combo](int index) {
            Guarded(this, [this, combo, index] {
                // The row is found by looking for the combo in the grid at the moment of the pick,
                // instead of being fixed when the combo is made.
                for (int r2 = 0; r2 < dgVectors->rowCount(); ++r2)
                    if (dgVectors->cellWidget(r2, 1) == combo)
                        ChooseVector(r2, index);
            });
        });
        dgVectors->setCellWidget(r, 1, combo);
        dgVectors->setItem(r, 2, new QTableWidgetItem(Percent(row.cover)));
        dgVectors->setItem(r, 3, new QTableWidgetItem(Percent(row.efficiency)));
    }
    FFilling = false;
    UpdateButtons();
}

void TfmEnergyVectors::UpdateButtons()
{
    // A list holding nothing but headings counts as no choice, since a row added then could not be
    // given a vector.
    EnableAddWhileChoices(
        bb__Add,
        std::any_of(FChoices.cbegin(), FChoices.cend(), [](const TChoice &c) { return !c.isHeader; }),
        dgVectors->horizontalHeaderItem(1)->text());
    bb__Delete->setEnabled(!FRows.isEmpty());
}

void TfmEnergyVectors::bb__AddClick()
{
    // The new row has no vector and zero per cents. OK refuses it until a vector is chosen and the
    // efficiency is above 0.
    FRows.append({QString(), 0, 0});
    FillGrid();
    dgVectors->setCurrentCell(int(FRows.size()) - 1, 1);
}

void TfmEnergyVectors::bb__DeleteClick()
{
    // currentRow is -1 when no cell is current, and then nothing is deleted.
    const int row = dgVectors->currentRow();
    if (row < 0 || row >= FRows.size())
        return;
    // The stored indexes of the other rows stay right because they point into FStored, which does
    // not shrink: deleting the second of three leaves 0 and 2.
    FRows.removeAt(row);
    FillGrid();
}

void TfmEnergyVectors::ChooseVector(int row, int choice)
{
    if (row < 0 || row >= FRows.size() || choice < 0 || choice >= FChoices.size())
        return;
    // Picking a heading takes the entry right after it, so a heading at index 4 selects choice 5.
    // A heading at the very end has nothing after it and leaves the row unchanged.
    if (FChoices[choice].isHeader) {
        if (choice + 1 >= FChoices.size())
            return;
        ++choice;
    }
    FRows[row].uqid = FChoices[choice].guid;
    FillGrid();
    // FillGrid has replaced the combos, so the current cell is set again on the row just changed.
    dgVectors->setCurrentCell(row, 1);
}

// Takes per cent, as the cell shows it, and redraws the grid. A row out of range is ignored.
void TfmEnergyVectors::SetCover(int row, double percent)
{
    if (row >= 0 && row < FRows.size()) {
        FRows[row].cover = percent;
        FillGrid();
    }
}

void TfmEnergyVectors::SetEfficiency(int row, double percent)
{
    if (row >= 0 && row < FRows.size()) {
        FRows[row].efficiency = percent;
        FillGrid();
    }
}

// Checks the rows and stores them only if every check passes; false leaves the use untouched. The
// errors come before the question about an incomplete sum, so the user is asked only about rows
// that could be stored.
bool TfmEnergyVectors::bb__OkClick()
{
    double sum = 0;
    for (const TRow &r : FRows)
        sum += r.cover;
    // Shares typed with decimals add up to 100 only within the rounding of
    // their sum (33.4 + 33.3 + 33.3).
    constexpr double kSumTolerance = 1e-9;
    // Snapping to exactly 100 serves both tests below: a sum a hair above is not refused, and one
    // a hair below does not raise the question.
    if (std::abs(sum - 100) <= kSumTolerance)
        sum = 100;
    if (sum > 100) {
        ShowUserError(Tr(QStringLiteral("msgPercentSumInvalid"),
                         QStringLiteral("la somme des % doit être inférieure ou égale à 100%")));
        return false;
    }
    // Only whole rows are stored: one the use held without its vector stays
    // as it stands.
    for (int i = 0; i < FRows.size(); ++i)
        if (FRows[i].stored < 0 && !VectorChosen(RowVector(FRows[i]))) {
            ShowUserError(RowWithoutVectorText(i + 1));
            return false;
        }
    for (const TRow &r : FRows)
        if (!(r.efficiency > 0)) {
            ShowUserError(Tr(QStringLiteral("msgEff0"), QStringLiteral("L'efficacité doit être > 0%")));
            return false;
        }
    // What no vector covers counts nothing: the user says whether that is
    // meant.
    if (!FRows.isEmpty() && sum < 100 &&
        AskUser(
            Tr(QStringLiteral("msgPercentSumBelow"),
               QStringLiteral("La somme des % est de %1%: le reste de la consommation n'est couvert par "
                              "aucun vecteur et n'est pas compté. Continuer ?"))
                .arg(QLocale().toString(std::round(sum * 100) / 100, 'f', QLocale::FloatingPointShortest)),
            mtWarning, mbYesNo) != mrYes)
        return false;
    if (Foriginal) {
        // The whole list is replaced, in grid order, so deleted rows vanish and the order of the
        // rows becomes the order of the vectors.
        Foriginal->vectors.clear();
        for (const TRow &r : FRows)
            Foriginal->vectors.append(RowVector(r));
    }
    return true;
}

// Turns a row back into a vector with fractions, 40 becoming 0.4. A row from the use starts from
// its stored vector, and only the fields that differ from it are overwritten.
TLCAEnergyVector TfmEnergyVectors::RowVector(const TRow &row) const
{
    TLCAEnergyVector v;
    const bool stored = row.stored >= 0 && row.stored < FStored.size();
    if (stored)
        v.input = FStored[row.stored].input;
    // The shown per cents of a stored share are no typing: the share keeps
    // its digits.
    if (!stored || row.uqid != LCAGuidKeyText(v.input.guid))
        v.input.guid = StrToGUIDLoose(row.uqid);
    // The exact comparison works because Prepare made the row's value by the same multiplication:
    // an untouched efficiency compares equal and skips the division, which might change its last
    // digits.
    if (!stored || row.efficiency != v.input.efficiency * 100.0)
        v.input.efficiency = row.efficiency / 100.0;
    if (!stored || row.cover != v.input.cover * 100.0)
        v.input.cover = row.cover / 100.0;
    return v;
}
